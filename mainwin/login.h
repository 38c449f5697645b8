// login.h: the login window of slot 0: the user picks a connection profile, edits
// server and credentials, and asks slot 0's connection to log in, to reset a
// forgotten password or to change the password.
#pragma once

#include "core/loginprofil.h"

#include <QSize>
#include <QWidget>
#include <memory>

class FPasswordEdit;
class QComboBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QImage;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class R4prog;

class Login : public QWidget {
    Q_OBJECT
public:
    // The login window for slot 0's controller. Start-up makes it without parent and
    // shows it unless the client logs in at once. The window never talks to the
    // server: it fills the login block and posts the request to slot 0's connection.
    explicit Login(R4prog *prog, QWidget *parent = nullptr);
    ~Login() override;

    R4prog *getProg() const { return prog; }

    void ProfileFillCBox();
    // The selected profile takes the fields' values and becomes the active one; the
    // settings file is rewritten.
    void saveToProfile();
    bool eventFilter(QObject *watched, QEvent *ev) override;
    // Return or Enter logs in; true when the key was one of them.
    bool checkKeyEvent(QKeyEvent *ev);
    void startMessageService() {}

    // The port the port field holds: 1001..65535, else 0 (refused).
    static quint16 portOf(const QString &text);

    QComboBox *getProfileBox() const { return profileBox; }
    QLineEdit *getHostEdit() const { return hostEdit; }
    QLineEdit *getDomainEdit() const { return domainEdit; }
    QLineEdit *getPortEdit() const { return portEdit; }
    QLineEdit *getUserEdit() const { return userEdit; }
    FPasswordEdit *getPasswdEdit() const { return passwdEdit; }
    QPushButton *getLoginButton() const { return loginBtn; }
    QPushButton *getEndButton() const { return endBtn; }
    QPushButton *getOptionButton() const { return optionBtn; }
    QPushButton *getChangePwdButton() const { return changePwdBtn; }
    QPushButton *getForgotPwdButton() const { return forgotPwdBtn; }
    QWidget *getFormContainer() const { return formContainer; }
    QFormLayout *getForm() const { return form; }
    QLabel *getLogoLabel() const { return logoLabel; }
    QSize getIconSize() const { return iconSize; }
    bool isLoggedIn() const { return loggedIn; }
    bool isProfileEdited() const { return profileEdited; }

public slots:
    void onLoginBtn();
    void onCancelBtn();
    void onOptionBtn();
    void onchangePwdBtn();
    void onforgotPwdBtn();
    void onProfilChange(int index = -2);
    void onProfileDataChanged();
    void onHostname(const QString &text);
    void onDomain(const QString &text);
    void onPort(const QString &text);
    void onUser(const QString &text);
    void onPasswdEdited();
    void onLoginResult(int retc);

private:
    void buildButtons();
    void buildForm();
    void placeButtons();
    void connectAll();
    // Message 23 when the login block's port is not above 1000; true when it passes.
    bool checkPort();
    void postLogin();
    void saveGeometry();
    void scaleLogo();
    profileEntryTyp *activeEntry();
    // An edited field's text into the login block and the active profile.
    void storeEdit(QString loginProfilTyp::*block, QString logindataTyp::*entry, const QString &text);
    void restoreActiveProfile();
    // The change-password dialog's request button: toasts 735 and 734, or the request.
    void requestPasswordChange(QDialog *dialog, QLineEdit *current, QLineEdit *newPw, QLineEdit *confirm);

    R4prog *prog;
    QComboBox *profileBox = nullptr;
    QLineEdit *hostEdit = nullptr;
    QLineEdit *domainEdit = nullptr;
    QLineEdit *portEdit = nullptr;
    QLineEdit *userEdit = nullptr;
    FPasswordEdit *passwdEdit = nullptr;
    QSize iconSize;
    std::unique_ptr<QImage> logo;
    QLabel *logoLabel = nullptr;
    QVBoxLayout *mainLayout = nullptr;
    QFormLayout *form = nullptr;
    QPushButton *loginBtn = nullptr;
    QPushButton *endBtn = nullptr;
    QPushButton *optionBtn = nullptr;
    QPushButton *changePwdBtn = nullptr;
    QPushButton *forgotPwdBtn = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *formContainer = nullptr;
    QHBoxLayout *buttonRow1 = nullptr;
    QHBoxLayout *buttonRow2 = nullptr;
    profileEntryTyp savedProfile;   // the selected profile as it was when chosen
    bool resetProfile = false;      // restore savedProfile after the next result
    bool profileEdited = false;
    bool loggedIn = false;
    bool changePending = false;
};
