// login.cpp: construction of the login window.
#include "mainwin/login.h"

#include "core/basedata.h"
#include "net/records/kcaclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

Login::Login(R4prog *prog, QWidget *parent) : QWidget(parent), prog(prog)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("r4dwo Login"));
    auto *layout = new QVBoxLayout(this);
    const QString target = baseData.login.host.isEmpty()
                               ? QString()
                               : baseData.login.host + QLatin1Char(':') + QString::number(baseData.login.port);
    auto *server = new QLabel(target, this);
    server->setObjectName(QStringLiteral("loginServer"));
    layout->addWidget(server);
    resize(360, 240);
    if (prog && prog->sercom)
        connect(prog->sercom, &Sercom::loginResult, this, &Login::onLoginResult);
}

Login::~Login() = default;

void Login::onLoginResult(int retc)
{
    if (retc == 0) {
        close();
        return;
    }
    // the reply was stored before the result was signalled
    const auto reply = baseData.loginReply();
    const QString message = reply ? reply->message : QString();
    if (retc >= 2 && retc <= 4) {
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("r4dwo"), message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return;
    }
    if (prog)
        prog->showMsg(29, message);
}
