// loginkeeper.h: slot 0's login window, made the first time it is needed. A client that
// logs in at once needs it only when a login fails, when the connection asks for it or
// when the main window's profiles change; otherwise building it is start-up time spent
// on a window nobody sees.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class Login;
class R4prog;

class LoginKeeper : public QObject {
    Q_OBJECT
public:
    // Takes slot 0's login results, the main window's profile changes and the
    // controller's order to show the login window from now on: made before the login
    // is posted, after the main window is registered in the global data.
    explicit LoginKeeper(R4prog *prog);
    ~LoginKeeper() override;

    // The window, made now when it is still missing. Results and profile changes
    // reach it through the keeper, in the order they came.
    Login *window();
    Login *existing() const { return login.get(); }

    bool eventFilter(QObject *watched, QEvent *ev) override;

private:
    void onLoginResult(int retc);
    void onProfileDataChanged();

    QPointer<R4prog> prog;
    std::unique_ptr<Login> login;
    bool succeeded = false;   // a login succeeded before the window was made
};
