// login_actions.cpp: the login window's profiles, field edits and requests, and the
// result of a login.
#include "mainwin/login.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/winpos.h"
#include "fields/fpasswordedit.h"
#include "mainwin/mwtext.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Keeps three places in step: the fields, the login block in baseData.login and the active
// profile. Typing goes through the edit slots into block and profile, and choosing a profile goes
// the other way. A request needs a port above 1000, completes the block and then posts one event
// to the connection, with loginMode telling a password reset or change apart. The answer comes
// back later in onLoginResult, which closes the window or shows the message, and puts an edited
// profile back if the user asked for that.
void logScrambleError()
{
    DwoPrt::write(QStringLiteral("Passwort kann nicht gesetzt werden, Maximale Zeichen überschritten(32)"), 'F');
}

} // namespace

// Returns 0 for text that is empty or no number, and for numbers out of range: "1000" and "65536"
// give 0, "1001" gives 1001.
quint16 Login::portOf(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 1000 && v <= 65535 ? quint16(v) : 0;
}

// The pointer leads into the profile list, so it must not be used after an append or other change
// to the list. Null when no valid profile is active.
profileEntryTyp *Login::activeEntry()
{
    QList<profileEntryTyp> &profiles = baseData.login.profiles;
    const int i = baseData.login.activeprofile;
    return i >= 0 && i < profiles.size() ? &profiles[i] : nullptr;
}

// Fits only while activeprofile is still the entry savedProfile was copied from.
void Login::restoreActiveProfile()
{
    if (profileEntryTyp *e = activeEntry())
        *e = savedProfile;
}

// Once the box is connected, refilling it reports row -1 and then row 0, so onProfilChange makes
// the first profile active. A caller that wants another row selects it afterwards.
void Login::ProfileFillCBox()
{
    profileBox->clear();
    for (const profileEntryTyp &p : qAsConst(baseData.login.profiles))
        profileBox->addItem(p.profilename);
}

// An index outside the list, such as -1 from an emptied box or the default -2, loads nothing and
// only sets the two flags at the end.
void Login::onProfilChange(int index)
{
    loginProfilTyp &l = baseData.login;
    if (index >= 0 && index < l.profiles.size()) {
        l.activeprofile = index;
        profileEntryTyp &p = l.profiles[index];
        hostEdit->setText(p.data.host);
        domainEdit->setText(p.data.domain);
        userEdit->setText(p.data.user);
        portEdit->setText(QString::number(p.data.port));
        l.domain = p.data.domain;
        l.host = p.data.host;
        l.port = p.data.port;
        l.user = p.data.user;
        if (p.data.savepasswd) {
            int err = 0;
            // The flag false turns the stored password back into the text for the field;
            // onPasswdEdited passes true for the way in.
            l.password = Conv::pwcrypt(&p.data.password, false, err);
            if (err != 0)
                logScrambleError();
            passwdEdit->setText(l.password);
        } else {
            // Otherwise the password of the profile chosen before would go to this profile's host.
            l.password.clear();
            passwdEdit->clear();
        }
        l.autologin = p.data.autologin;
        savedProfile = p;
    }
    l.changed = true;
    profileEdited = false;
}

// The member pointers name the same field in block and profile, so one function serves host,
// domain and user.
void Login::storeEdit(QString loginProfilTyp::*block, QString logindataTyp::*entry, const QString &text)
{
    baseData.login.*block = text;
    if (profileEntryTyp *p = activeEntry())
        p->data.*entry = text;
    baseData.login.changed = true;
    profileEdited = true;
}

void Login::onHostname(const QString &text)
{
    storeEdit(&loginProfilTyp::host, &logindataTyp::host, text);
}

void Login::onDomain(const QString &text)
{
    storeEdit(&loginProfilTyp::domain, &logindataTyp::domain, text);
}

void Login::onUser(const QString &text)
{
    storeEdit(&loginProfilTyp::user, &logindataTyp::user, text);
}

// Runs at each key: on the way to 8080, "808" stores 0 and only the full number stores 8080.
void Login::onPort(const QString &text)
{
    // a number outside 1001..65535 becomes 0, which the login refuses
    const quint16 port = portOf(text);
    baseData.login.port = port;
    if (port > 1000)
        baseData.login.changed = true;
    if (profileEntryTyp *p = activeEntry())
        p->data.port = port;
    profileEdited = true;
}

// The block holds the typed password; the profile gets the scrambled form, and only if it saves
// passwords. profileEdited stays as it is, so a new password alone does not raise the question in
// onLoginBtn.
void Login::onPasswdEdited()
{
    loginProfilTyp &l = baseData.login;
    l.password = passwdEdit->text();
    profileEntryTyp *p = activeEntry();
    if (p && p->data.savepasswd) {
        int err = 0;
        p->data.password = Conv::pwcrypt(&l.password, true, err);
        if (err != 0)
            logScrambleError();
    }
    l.changed = true;
}

void Login::saveToProfile()
{
    loginProfilTyp &l = baseData.login;
    const int index = profileBox->currentIndex();
    if (index >= 0 && index < l.profiles.size()) {
        logindataTyp &d = l.profiles[index].data;
        d.host = hostEdit->text();
        d.domain = domainEdit->text();
        d.user = userEdit->text();
        d.port = portOf(portEdit->text());
        l.activeprofile = index;
    }
    l.changed = true;
    if (baseData.platform)
        baseData.platform->writeSettings();
}

void Login::onProfileDataChanged()
{
    // The fields must be reloaded before saveToProfile, which copies them into the profile: old
    // field text would overwrite the new profile data.
    ProfileFillCBox();
    onProfilChange(profileBox->currentIndex());
    saveToProfile();
}

bool Login::checkPort()
{
    if (baseData.login.port > 1000)
        return true;
    if (prog)
        prog->showMsg(23, QString(), 0, 1, 0, QString());
    return false;
}

void Login::postLogin()
{
    // Returns at once and Qt deletes the event, so the login block must be complete before this
    // call.
    if (prog && prog->sercom)
        QCoreApplication::postEvent(prog->sercom, new EventType(R4Ev::Login, 0));
}

void Login::onLoginBtn()
{
    if (!checkPort())
        return;
    const profileEntryTyp *active = activeEntry();
    if (profileEdited && active && !active->data.user.isEmpty() && !active->data.host.isEmpty()) {
        QMessageBox ask(QMessageBox::Question, mwTx(0), mwLtx(757), QMessageBox::NoButton, this);
        QPushButton *asNew = ask.addButton(mwTx(744), QMessageBox::YesRole);
        QPushButton *keep = ask.addButton(mwTx(758), QMessageBox::YesRole);
        QPushButton *reset = ask.addButton(mwTx(759), QMessageBox::NoRole);
        ask.setDefaultButton(keep);
        ask.exec();
        if (ask.clickedButton() == asNew) {
            // Copied by value first, because the append may move the entry active points to.
            profileEntryTyp copy = *active;
            copy.profilename += QStringLiteral("copy");
            baseData.login.profiles.append(copy);
            // Must come before the refill, which changes activeprofile and savedProfile through
            // onProfilChange.
            restoreActiveProfile();
            resetProfile = false;
            ProfileFillCBox();
            profileBox->setCurrentIndex(profileBox->count() - 1);
        } else if (ask.clickedButton() == reset) {
            // The edits stay in force for this login; onLoginResult puts the old profile back,
            // whether it succeeds or fails.
            resetProfile = true;
        }
    }
    saveGeometry();
    saveToProfile();
    postLogin();
}

void Login::onforgotPwdBtn()
{
    if (!checkPort())
        return;
    saveGeometry();
    baseData.login.loginMode = 1;
    postLogin();
}

void Login::onchangePwdBtn()
{
    if (!checkPort())
        return;
    saveGeometry();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("changePassword"));
    auto *rows = new QFormLayout(&dialog);
    auto *current = new QLineEdit(&dialog);
    current->setEchoMode(QLineEdit::Password);
    auto *newPw = new QLineEdit(&dialog);
    newPw->setEchoMode(QLineEdit::Password);
    newPw->setMaxLength(32);
    auto *confirm = new QLineEdit(&dialog);
    confirm->setEchoMode(QLineEdit::Password);
    confirm->setMaxLength(32);
    rows->addRow(mwLtx(15), current);
    rows->addRow(mwTx(749), newPw);
    rows->addRow(mwTx(750), confirm);
    auto *buttons = new QHBoxLayout;
    auto *request = new QPushButton(mwTx(747), &dialog);
    auto *cancel = new QPushButton(mwTx(698), &dialog);
    buttons->addWidget(request, 1, Qt::AlignRight);
    buttons->addWidget(cancel, 0, Qt::AlignRight);
    rows->addRow(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Capturing the local dialog by reference works because exec() below does not return before
    // the dialog is done.
    connect(request, &QPushButton::clicked, &dialog,
            [this, &dialog, current, newPw, confirm] { requestPasswordChange(&dialog, current, newPw, confirm); });
    dialog.exec();
}

void Login::requestPasswordChange(QDialog *dialog, QLineEdit *current, QLineEdit *newPw, QLineEdit *confirm)
{
    KKPlatform *platform = baseData.platform;
    // Tested first, since two empty fields would pass as equal below. Both refusals leave the
    // dialog open.
    if (newPw->text().isEmpty()) {
        if (platform)
            platform->doShowToast(mwLtx(735), 1);
        return;
    }
    if (newPw->text() != confirm->text()) {
        if (platform)
            platform->doShowToast(mwLtx(734), 1);
        return;
    }
    loginProfilTyp &l = baseData.login;
    l.password = current->text();
    l.newPasswd = newPw->text();
    l.loginMode = 2;
    changePending = true;
    postLogin();
    dialog->accept();
}

void Login::onLoginResult(int retc)
{
    if (retc == 0) {
        loggedIn = true;
        close();
    } else {
        if (!isVisible())
            show();
        const QString title = mwTx(0);
        // the reply was stored before the result was signalled
        const auto reply = baseData.loginReply();
        const QString message = reply ? reply->message : QString();
        KKPlatform *platform = baseData.platform;
        if (retc >= 2 && retc <= 4) {
            if (platform)
                platform->doShowNativeMsg(title, message);
        } else if (changePending) {
            const QString failed = QStringLiteral("Login fehlgeschlagen.");
            // A failed password change is no failed login, so that closing sentence is cut off:
            // "Text. Login fehlgeschlagen." becomes "Text. ".
            QString text = message;
            if (text.endsWith(failed))
                text.chop(failed.size());
            if (platform)
                platform->doShowNativeMsg(title, text);
            changePending = false;
        } else if (prog) {
            prog->showMsg(29, message, 0, 1, 0, QString());
        }
    }
    if (resetProfile) {
        resetProfile = false;
        restoreActiveProfile();
    }
}
