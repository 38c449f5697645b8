// login.h: the login window of slot 0: the user logs in with a saved connection
// profile or with the data typed in.
#pragma once

#include <QWidget>

class R4prog;

class Login : public QWidget {
    Q_OBJECT
public:
    // The login window for slot 0's controller. Start-up makes it without parent and
    // shows it unless the client logs in at once.
    explicit Login(R4prog *prog, QWidget *parent = nullptr);
    ~Login() override;

    R4prog *getProg() const { return prog; }

public slots:
    // The login's result from slot 0's connection (queued into the GUI thread):
    // 0 closes the window; 2, 3 and 4 show the server's message of its reply;
    // any other value shows message 29 with that message.
    void onLoginResult(int retc);

private:
    R4prog *prog;
};
