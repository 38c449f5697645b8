// loginkeeper.cpp: the login window made on first need.
#include "mainwin/loginkeeper.h"

#include "core/basedata.h"
#include "mainwin/login.h"
#include "mainwin/mainwins.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "program/r4prog.h"

LoginKeeper::LoginKeeper(R4prog *prog) : prog(prog)
{
    if (prog && prog->sercom)
        connect(prog->sercom, &Sercom::loginResult, this, &LoginKeeper::onLoginResult);
    if (baseData.mainwin)
        connect(baseData.mainwin, &Mainwins::profileDataChanged, this, &LoginKeeper::onProfileDataChanged);
    // the controller shows the login window by its name; it must exist by then
    if (prog)
        prog->installEventFilter(this);
}

LoginKeeper::~LoginKeeper()
{
    if (prog) {
        prog->removeEventFilter(this);
        if (prog->login == login.get())
            prog->login = nullptr;
    }
}

Login *LoginKeeper::window()
{
    if (login)
        return login.get();
    login = std::make_unique<Login>(prog.data());
    // the window's own connections would miss what came before it: all goes through here
    if (prog && prog->sercom)
        disconnect(prog->sercom, &Sercom::loginResult, login.get(), &Login::onLoginResult);
    if (baseData.mainwin)
        disconnect(baseData.mainwin, &Mainwins::profileDataChanged, login.get(), &Login::onProfileDataChanged);
    if (prog)
        prog->login = login.get();
    // what a window made at start-up would have learnt by now
    if (succeeded)
        login->onLoginResult(0);
    return login.get();
}

void LoginKeeper::onLoginResult(int retc)
{
    if (!login && retc == 0) {
        succeeded = true;   // an unseen window would only take note of it
        return;
    }
    window()->onLoginResult(retc);
}

void LoginKeeper::onProfileDataChanged() { window()->onProfileDataChanged(); }

bool LoginKeeper::eventFilter(QObject *watched, QEvent *ev)
{
    if (watched == prog && int(ev->type()) == R4Ev::ShowLogin)
        window();
    return QObject::eventFilter(watched, ev);
}
