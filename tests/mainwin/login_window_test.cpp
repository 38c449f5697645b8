// login_window_test.cpp: the login window: its rows and button rows by flags and
// screen size, the port check, profiles chosen and edited (the save question with its
// three answers), the change of password, the results of a login and the window's end.
#include "mainwin/login.h"
#include "mainwin/loginkeeper.h"

#include "mwfixture.h"

#include "core/passwordstore.h"
#include "fields/fpasswordedit.h"
#include "mainwin/mainwins.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

namespace {

// Keeps the login requests posted to slot 0's connection instead of letting them reach it.
class LoginRequests : public QObject {
public:
    // Runs when an event is delivered to the connection, not when it is posted. Returning true
    // swallows a login request, and all other events go on to their receiver. The mode comes from
    // the shared baseData at delivery time, so a mode changed between posting and delivery shows
    // up as the later value.
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (int(ev->type()) != R4Ev::Login)
            return false;
        modes.append(baseData.login.loginMode);
        return true;
    }
    QList<int> modes;   // the login mode at each request
};

// Derives the domain from the name, so "Buero" gets "dom-Buero" and a test can tell from the
// domain field which profile filled it. The password and its save flag keep the defaults of the
// type.
profileEntryTyp profile(const QString &name, const QString &host, const QString &user, quint16 port)
{
    profileEntryTyp p;
    p.profilename = name;
    p.data.host = host;
    p.data.user = user;
    p.data.domain = QStringLiteral("dom-") + name;
    p.data.port = port;
    return p;
}

// Runs action on the next modal window once it is open (the caller then opens it).
void onModal(std::function<void(QWidget *)> action)
{
    // The timer has no parent and deletes itself after the action. It must be running before the
    // modal window opens, because the call that opens the window blocks, and only the window's own
    // event loop then lets the timer fire.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        // Nothing modal is open yet, so the timer simply tries again 10 ms later.
        if (!modal)
            return;
        // Stopped before the action runs, since the action may spin the event loop and a second
        // tick would run it again. The deletion is deferred because this lambda belongs to the
        // timer's connection and is still executing.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Matches the visible text exactly, so a renamed or translated button ends in a recorded failure
// here. The first match wins, and the search stops because the click may already have closed the
// window.
void clickButtonNamed(QWidget *modal, const QString &text)
{
    for (QPushButton *b : modal->findChildren<QPushButton *>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Base for the tests of the window with slot 0 faked up to the network. The connection object
// lives in the test's own thread, so a login request posted to it stays queued until
// sentRequests() delivers it into the filter. A test that ends the client must set prog and com to
// null itself, as TearDown still uses com.
class LoginTest : public MwTest {
protected:
    // Does not build the window. Tests first set flags, screen data or profiles in baseData and
    // then call build(), so that the constructor finds them.
    void SetUp() override
    {
        MwTest::SetUp();
        baseData.platform = &platform;
        prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
        baseData.progList = {prog};
        com = new Sercom(0, prog, &baseData);     // stays in this thread; the controller deletes it
        prog->sercom = com;
        com->installEventFilter(&requests);
    }

    // The window goes first, while the program, the connection and the main window it was built on
    // still exist. The filter is taken off before the base class cleans up, because it is a member
    // of this fixture. A null com means the test has already ended the client.
    void TearDown() override
    {
        login.reset();
        if (com)
            com->removeEventFilter(&requests);
        main.reset();
        baseData.mainwin = nullptr;
        MwTest::TearDown();
    }

    // The main window must be registered in baseData before the login window is constructed, so
    // the order of these lines matters.
    void build()
    {
        main = std::make_unique<Mainwins>();
        baseData.mainwin = main.get();
        login = std::make_unique<Login>(prog, nullptr);
    }

    // Delivers the events waiting for the connection at once, without running the whole event
    // loop. The list grows over the test and is not cleared by reading, so a second request gives
    // a size of 2, not 1.
    QList<int> sentRequests()
    {
        QCoreApplication::sendPostedEvents(com);
        return requests.modes;
    }

    // Uses real key strokes because QLineEdit emits textEdited for them but not for setText().
    // Selecting everything and pressing Backspace empties the field first, so the new text
    // replaces the old one.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Collects the label texts from top to bottom. Rows without a label widget, such as the button
    // rows, are skipped, so the result can be compared directly with the expected field rows.
    QStringList rowLabels() const
    {
        QStringList out;
        QFormLayout *form = login->getForm();
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem *item = form->itemAt(r, QFormLayout::LabelRole);
            // itemAt() gives null for a row with nothing in the label column, hence the test
            // before the cast.
            if (auto *l = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                out.append(l->text());
        }
        return out;
    }

    RecordingPlatform platform;
    // Installed on com as an event filter, so it has to stay alive until TearDown removes it.
    LoginRequests requests;
    // Plain pointers without ownership: the slot list owns prog, and com is deleted along with its
    // slot.
    R4prog *prog = nullptr;
    Sercom *com = nullptr;
    std::unique_ptr<Mainwins> main;
    std::unique_ptr<Login> login;
};

// A port as typed text and whether a login request may result from it.
struct PortCase {
    const char *name;
    const char *typed;
    bool sent;
};

// The cases sit on both sides of each limit: 1000 and 1001 below, 65535 and 70000 above. 70000 is
// a useful value because cut to 16 bits it would be 4464, which passes a check for more than 1000.
// It is refused only if the range is checked before the number is narrowed.
const PortCase portCases[] = {
    {"thousandRefused", "1000", false},
    {"zeroRefused", "0", false},
    {"aboveSixteenBitsRefused", "70000", false},
    {"lowestTaken", "1001", true},
    {"highestTaken", "65535", true},
};

class PortTest : public LoginTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortTest, OnlyPortsAboveThousandAreSent)
{
    const PortCase &c = GetParam();
    build();
    typeInto(login->getPortEdit(), QString::fromLatin1(c.typed));
    QTest::mouseClick(login->getLoginButton(), Qt::LeftButton);
    // A refused port must leave the queue empty and a valid one must leave exactly one request.
    EXPECT_EQ(sentRequests().size(), c.sent ? 1 : 0);
    // Counted before the second button is clicked, since a refusal there may add the message to
    // the log again.
    EXPECT_EQ(logCount(QStringLiteral("(23)Bitte Portnummer >1000 eingeben")), c.sent ? 0 : 1);
    if (c.sent) {
        // Compared as text, so a value changed on its way into the 16-bit field would show.
        EXPECT_EQ(QString::number(baseData.login.port), QString::fromLatin1(c.typed));
    }
    // the other two requests check the port the same way
    QTest::mouseClick(login->getForgotPwdButton(), Qt::LeftButton);
    // The count includes the request of the first click: two in all for a valid port, still none
    // for a refused one.
    EXPECT_EQ(sentRequests().size(), c.sent ? 2 : 0);
}

// The case name becomes the last part of the test name, for example "lowestTaken". GoogleTest
// accepts only letters, digits and underscores there, and each name must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Login, PortTest, ::testing::ValuesIn(portCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The flags are bits: 1 drops the profile row and 2 drops the domain row, so 3 drops both. The
// rows are listed in the order they have on screen.
struct FlagCase {
    const char *name;
    quint8 flags;
    QStringList rows;
};

const FlagCase flagCases[] = {
    {"allRows", 0, {"Profilname", "Server", "Domäne", "Port", "Benutzer", "Passwort"}},
    {"noProfile", 1, {"Server", "Domäne", "Port", "Benutzer", "Passwort"}},
    {"noDomain", 2, {"Profilname", "Server", "Port", "Benutzer", "Passwort"}},
    {"neither", 3, {"Server", "Port", "Benutzer", "Passwort"}},
};

class FlagTest : public LoginTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagTest, FlagsDropTheirRows)
{
    const FlagCase &c = GetParam();
    // Must be set before build(), as the form's rows are checked right after construction.
    baseData.loginFlags = c.flags;
    build();
    EXPECT_EQ(rowLabels(), c.rows);
    login->show();
    // Visibility can be asked only after show(), because a child of a hidden window is never
    // visible. The getters are used even for dropped rows, so the widgets must exist although
    // their rows are missing.
    EXPECT_EQ(login->getProfileBox()->isVisible(), (c.flags & 1) == 0);
    EXPECT_EQ(login->getDomainEdit()->isVisible(), (c.flags & 2) == 0);
}

INSTANTIATE_TEST_SUITE_P(Login, FlagTest, ::testing::ValuesIn(flagCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct ScreenCase {
    const char *name;
    quint8 hwFlags;
    double iconMm;
    int iconPx;
    // The sums are 5 in each case, as the same five buttons are only spread over more rows when
    // the screen gets smaller.
    QList<int> buttonsPerRow;   // the rows after the six field rows
    bool wraps;
};

// 0.25 mm per pixel across
const ScreenCase screenCases[] = {
    {"wide", 0, 8.0, 32, {3, 2}, false},
    {"small", 0x40, 8.0, 32, {2, 1, 1, 1}, false},
    {"verySmall", 0x20, 8.0, 21, {1, 1, 1, 1, 1}, true},     // 8 x 0.675 = 5.4 mm
    {"verySmallAtLeast16", 0x20, 5.0, 16, {1, 1, 1, 1, 1}, true},
};

class ScreenTest : public LoginTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenTest, ButtonRowsAndIconsFollowTheScreen)
{
    const ScreenCase &c = GetParam();
    baseData.hwinfo = quarterMm(c.hwFlags);
    // The program was created in SetUp with the earlier screen data, so it has to be given the new
    // data as well before the window is built.
    prog->setHwinfo(baseData.hwinfo);
    setIconMm(c.iconMm);
    build();
    EXPECT_EQ(login->getIconSize(), QSize(c.iconPx, c.iconPx));
    EXPECT_EQ(login->getLoginButton()->iconSize(), QSize(c.iconPx, c.iconPx));
    EXPECT_EQ(login->getForgotPwdButton()->iconSize(), QSize(c.iconPx, c.iconPx));
    QFormLayout *form = login->getForm();
    QList<int> perRow;
    QList<QPushButton *> order;
    // Starts behind the six field rows. This index is right only while no login flag drops the
    // profile or domain row.
    for (int r = 6; r < form->rowCount(); ++r) {
        // A row may span both columns or sit in the field column, so both places are tried before
        // the row counts as empty.
        QLayoutItem *item = form->itemAt(r, QFormLayout::SpanningRole);
        if (!item)
            item = form->itemAt(r, QFormLayout::FieldRole);
        ASSERT_NE(item, nullptr);
        // A row with one button holds the button itself, while a row with several holds a layout
        // of them. Both forms are flattened into one list, in reading order.
        if (auto *b = qobject_cast<QPushButton *>(item->widget())) {
            perRow.append(1);
            order.append(b);
        } else {
            QLayout *l = item->layout();
            ASSERT_NE(l, nullptr);
            perRow.append(l->count());
            for (int i = 0; i < l->count(); ++i)
                order.append(qobject_cast<QPushButton *>(l->itemAt(i)->widget()));
        }
    }
    EXPECT_EQ(perRow, c.buttonsPerRow);
    // The order is the same for every screen and only the line breaks differ. With {2, 1, 1, 1}
    // the login and end buttons share the first row and the other three follow one by one.
    const QList<QPushButton *> expected{login->getLoginButton(), login->getEndButton(), login->getOptionButton(),
                                        login->getChangePwdButton(), login->getForgotPwdButton()};
    EXPECT_EQ(order, expected);
    login->show();
    EXPECT_EQ(form->rowWrapPolicy() == QFormLayout::WrapAllRows, c.wraps);
}

INSTANTIATE_TEST_SUITE_P(Login, ScreenTest, ::testing::ValuesIn(screenCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Adds two profiles and makes the first one active. The current login data is a copy of that
// profile, so the window starts out with nothing edited.
class ProfileTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        baseData.login.profiles = {profile(QStringLiteral("Haus"), QStringLiteral("haus.example"), QStringLiteral("anna"), 4800),
                                   profile(QStringLiteral("Buero"), QStringLiteral("buero.example"), QStringLiteral("ben"), 4900)};
        baseData.login.activeprofile = 0;
        // A reference into the list is enough here, because the list is not changed while the four
        // values are copied from it.
        const logindataTyp &d = baseData.login.profiles.at(0).data;
        baseData.login.host = d.host;
        baseData.login.user = d.user;
        baseData.login.port = d.port;
        baseData.login.domain = d.domain;
    }
};

TEST_F(ProfileTest, NewAddsTheEditedCopyAndSelectsIt)
{
    build();
    EXPECT_EQ(login->getProfileBox()->count(), 2);
    EXPECT_EQ(login->getHostEdit()->text(), QStringLiteral("haus.example"));
    typeInto(login->getHostEdit(), QStringLiteral("neu.example"));
    EXPECT_TRUE(login->isProfileEdited());
    QString question;
    // Has to be set up before the click, because mouseClick() returns only after the question has
    // been answered.
    onModal([&](QWidget *w) {
        // If some other kind of window opens, the question stays empty and the comparison below
        // fails instead of reading from a wrong type.
        question = qobject_cast<QMessageBox *>(w) ? static_cast<QMessageBox *>(w)->text() : QString();
        clickButtonNamed(w, QStringLiteral("Neu"));
    });
    QTest::mouseClick(login->getLoginButton(), Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("Das Profil wurde geändert, sollen die Änderungen gespeichert werden?"));
    const QList<profileEntryTyp> &p = baseData.login.profiles;
    // Ends the test when no copy was added, since the checks below read index 2.
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p.at(0).data.host, QStringLiteral("haus.example"));   // the chosen one is unchanged
    EXPECT_EQ(p.at(2).profilename, QStringLiteral("Hauscopy"));
    EXPECT_EQ(p.at(2).data.host, QStringLiteral("neu.example"));
    EXPECT_EQ(p.at(2).data.user, QStringLiteral("anna"));
    EXPECT_EQ(login->getProfileBox()->currentIndex(), 2);
    EXPECT_EQ(login->getProfileBox()->currentText(), QStringLiteral("Hauscopy"));
    // The list, the box and the active index must agree on the copy, and the login data must carry
    // the edited host, because the request is sent with the new profile.
    EXPECT_EQ(baseData.login.activeprofile, 2);
    EXPECT_EQ(baseData.login.host, QStringLiteral("neu.example"));
    // One request, with login mode 0, the plain login.
    EXPECT_EQ(sentRequests(), QList<int>{0});
    EXPECT_GE(platform.writes, 1);
}

// With "Nein" the edits are put into the profile only for the time of the login. The profile holds
// "anders.example" while the request is under way and gets "haus.example" back when the result
// arrives.
TEST_F(ProfileTest, NoLogsInWithTheEditsAndRestoresAfterTheResult)
{
    build();
    typeInto(login->getHostEdit(), QStringLiteral("anders.example"));
    onModal([](QWidget *w) { clickButtonNamed(w, QStringLiteral("Nein")); });
    QTest::mouseClick(login->getLoginButton(), Qt::LeftButton);
    EXPECT_EQ(sentRequests(), QList<int>{0});
    EXPECT_EQ(baseData.login.host, QStringLiteral("anders.example"));
    EXPECT_EQ(baseData.login.profiles.at(0).data.host, QStringLiteral("anders.example"));
    // Shown first, so that the check for a hidden window at the end proves that the result closed
    // it.
    login->show();
    login->onLoginResult(0);   // also a successful login restores it
    EXPECT_EQ(baseData.login.profiles.at(0).data.host, QStringLiteral("haus.example"));
    EXPECT_EQ(baseData.login.profiles.size(), 2);
    EXPECT_TRUE(login->isLoggedIn());
    EXPECT_FALSE(login->isVisible());
}

TEST_F(ProfileTest, YesKeepsTheEditsInTheProfile)
{
    build();
    typeInto(login->getUserEdit(), QStringLiteral("carla"));
    onModal([](QWidget *w) { clickButtonNamed(w, QStringLiteral("Ja")); });
    QTest::mouseClick(login->getLoginButton(), Qt::LeftButton);
    // The result is needed to tell "Ja" from "Nein": until it arrives, both answers leave the
    // edits in the profile. Only after it does the kept user name prove that nothing was restored.
    login->onLoginResult(0);
    EXPECT_EQ(baseData.login.profiles.at(0).data.user, QStringLiteral("carla"));
    EXPECT_EQ(baseData.login.profiles.size(), 2);
}

TEST_F(ProfileTest, ChoosingAProfileFillsFieldsAndClearsAnUnsavedPassword)
{
    // Neither profile has its save flag set, so this password belongs to no profile and must not
    // be carried over to the host of another one.
    baseData.login.password = QStringLiteral("Geheim-1");
    build();
    EXPECT_EQ(login->getPasswdEdit()->text(), QStringLiteral("Geheim-1"));
    // Changing the index from code stands in for the user's choice. Fields, login data and active
    // index all have to follow it, and the edit state must remain clear.
    login->getProfileBox()->setCurrentIndex(1);
    EXPECT_EQ(login->getHostEdit()->text(), QStringLiteral("buero.example"));
    EXPECT_EQ(login->getDomainEdit()->text(), QStringLiteral("dom-Buero"));
    EXPECT_EQ(login->getPortEdit()->text(), QStringLiteral("4900"));
    EXPECT_EQ(baseData.login.user, QStringLiteral("ben"));
    EXPECT_EQ(baseData.login.port, 4900);
    EXPECT_EQ(baseData.login.activeprofile, 1);
    EXPECT_TRUE(login->getPasswdEdit()->text().isEmpty());
    EXPECT_TRUE(baseData.login.password.isEmpty());
    EXPECT_FALSE(login->isProfileEdited());
    // a chosen profile logs in without the question
    QTest::mouseClick(login->getLoginButton(), Qt::LeftButton);
    EXPECT_EQ(sentRequests(), QList<int>{0});
}

TEST_F(ProfileTest, ProfilePageChangeRefillsAndSelectsTheFirst)
{
    build();
    // Moves away from the first entry, so that ending up at index 0 shows a real selection and not
    // just the starting state.
    login->getProfileBox()->setCurrentIndex(1);
    baseData.login.profiles.prepend(profile(QStringLiteral("Neu"), QStringLiteral("neu.example"), QStringLiteral("nina"), 5000));
    // The test raises the signal itself after changing the list, in the place of the settings
    // page. The order matters because the window refills from the list when the signal comes.
    emit main->profileDataChanged();
    EXPECT_EQ(login->getProfileBox()->count(), 3);
    EXPECT_EQ(login->getProfileBox()->currentIndex(), 0);
    EXPECT_EQ(login->getHostEdit()->text(), QStringLiteral("neu.example"));
    EXPECT_EQ(baseData.login.activeprofile, 0);
    EXPECT_EQ(baseData.login.user, QStringLiteral("nina"));
}

// An unreachable keyring: every call fails.
class NoKeyring : public PasswordStore {
public:
    // The output string is left untouched, so a caller has to go by the return value.
    int readPassword(const QString &, QString *) override { return Unavailable; }
    int writePassword(const QString &, const QString &) override { return Unavailable; }
    int deletePassword(const QString &) override { return Unavailable; }
};

TEST_F(ProfileTest, SavedPasswordWithoutKeyringTellsTheUserAndStaysOutOfFileAndLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.path() + QStringLiteral("/r4dwo.ini");
    QSettings settings(ini, QSettings::IniFormat);
    baseData.settings = &settings;
    platform.setPasswordStore(std::make_unique<NoKeyring>());
    platform.realWrites = true;
    // Asks for the password to be stored, which brings the keyring into play and makes its failure
    // matter.
    baseData.login.profiles[0].data.savepasswd = true;
    build();
    typeInto(login->getPasswdEdit(), QStringLiteral("Xy-Geheim-42"));
    // Typing does not emit editingFinished; QLineEdit does that on Return or on loss of focus. It
    // is raised by hand so that the typed password reaches the login data.
    emit login->getPasswdEdit()->editingFinished();
    EXPECT_EQ(baseData.login.password, QStringLiteral("Xy-Geheim-42"));
    login->saveToProfile();
    // The settings object is local to this test, so the shared pointer is cleared before the
    // object goes out of scope.
    baseData.settings = nullptr;
    // Exactly one native message tells the user that the password could not be stored.
    EXPECT_EQ(platform.natives.size(), 1);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Proves that the profile really was written. Without this, the missing password below could
    // just mean an empty file.
    EXPECT_TRUE(written.contains("haus.example"));
    EXPECT_FALSE(written.contains("Xy-Geheim-42"));
    EXPECT_EQ(logCount(QStringLiteral("Xy-Geheim-42")), 0);
}

// A result code with the server's text and where that text must appear: in a native box, in the
// log as message 29, or in neither. The box is given as title and text with a bar between them.
struct ResultCase {
    const char *name;
    int retc;
    bool changePending;
    const char *message;
    const char *nativeBox;   // null: none
    int msg29;
};

// Codes 2 and 4 open a native box, while 5 logs message 29. For a failed change of password the
// ending "Login fehlgeschlagen." is cut off, and the blank in front of it stays: "Passwort zu
// kurz. ". A text without that ending is shown unchanged.
const ResultCase resultCases[] = {
    {"refusedTwoNative", 2, false, "Benutzer gesperrt", "r4dwo|Benutzer gesperrt", 0},
    {"refusedFourNative", 4, false, "Lizenz", "r4dwo|Lizenz", 0},
    {"refusedFiveMessage", 5, false, "Falsches Passwort", nullptr, 1},
    {"changeFailedDropsTheEnding", 7, true, "Passwort zu kurz. Login fehlgeschlagen.", "r4dwo|Passwort zu kurz. ", 0},
    {"changeFailedOtherText", 7, true, "Passwort zu kurz", "r4dwo|Passwort zu kurz", 0},
};

class ResultTest : public LoginTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, RefusalShowsTheServersText)
{
    const ResultCase &c = GetParam();
    build();
    // The password change checks the port too, so it needs a value above 1000 or its request would
    // be refused.
    baseData.login.port = 4800;
    if (c.changePending) {
        // An ASSERT in this lambda leaves only the lambda, not the test. The index order of the
        // edits is old password, new password, repetition.
        onModal([](QWidget *w) {
            const QList<QLineEdit *> edits = w->findChildren<QLineEdit *>();
            ASSERT_EQ(edits.size(), 3);
            edits.at(0)->setText(QStringLiteral("alt"));
            edits.at(1)->setText(QStringLiteral("neu-1"));
            edits.at(2)->setText(QStringLiteral("neu-1"));
            clickButtonNamed(w, QStringLiteral("Passwort ändern"));
        });
        QTest::mouseClick(login->getChangePwdButton(), Qt::LeftButton);
    }
    // Builds the reply as raw bytes and has it parsed by the record class, so the text takes the
    // same way in as one from the network. The 48 bytes are only filler.
    const QByteArray wire = TestRec::kcaslogin(quint8(c.retc), QStringLiteral("anna"), QStringLiteral("h"),
                                               QByteArray(48, 'T'), QString::fromUtf8(c.message));
    // Must be stored before the signal is emitted. The signal carries just the code, and the text
    // is read from this reply.
    baseData.setLoginReply(std::make_shared<const KcasloginClass>(reinterpret_cast<const uchar *>(wire.constData()),
                                                                  quint32(wire.size())));
    // Hidden first, so that being visible afterwards shows that the refusal brought the window
    // back.
    login->hide();
    emit com->loginResult(c.retc);
    QCoreApplication::processEvents();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), QStringLiteral("r4dwo Login"));
    EXPECT_EQ(platform.natives, c.nativeBox ? QStringList{QString::fromUtf8(c.nativeBox)} : QStringList{});
    EXPECT_EQ(logCount(QStringLiteral("(29)Fehler beim Anmelden:") + QString::fromUtf8(c.message)), c.msg29);
    EXPECT_FALSE(login->isLoggedIn());
    // baseData outlives this check, so the reply is dropped rather than left for whatever runs
    // next.
    baseData.setLoginReply(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Login, ResultTest, ::testing::ValuesIn(resultCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Goes through three attempts in one dialog: an empty new password, two that differ, and two that
// match. The first two must each show a notice, keep the dialog open and send nothing.
TEST_F(LoginTest, ChangeOfPasswordChecksBothEntriesFirst)
{
    build();
    baseData.login.port = 4800;
    onModal([this](QWidget *w) {
        const QList<QLineEdit *> edits = w->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 3);
        EXPECT_EQ(edits.at(0)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edits.at(1)->maxLength(), 32);
        edits.at(0)->setText(QStringLiteral("Alt-Pw"));
        clickButtonNamed(w, QStringLiteral("Passwort ändern"));   // new one empty
        EXPECT_TRUE(w->isVisible());
        edits.at(1)->setText(QStringLiteral("Neu-Pw1"));
        edits.at(2)->setText(QStringLiteral("Neu-Pw2"));
        clickButtonNamed(w, QStringLiteral("Passwort ändern"));   // they differ
        EXPECT_TRUE(w->isVisible());
        // Checked while the dialog is still open, so a request sent too early cannot hide behind
        // the valid one that follows.
        EXPECT_TRUE(sentRequests().isEmpty());
        edits.at(2)->setText(QStringLiteral("Neu-Pw1"));
        clickButtonNamed(w, QStringLiteral("Passwort ändern"));
    });
    QTest::mouseClick(login->getChangePwdButton(), Qt::LeftButton);
    EXPECT_EQ(platform.toasts, (QStringList{QStringLiteral("Das Passwort darf nicht leer sein"),
                                            QStringLiteral("Die eingegeben Passwörter sind nicht identisch")}));
    // Mode 2 marks the request as a change of password. The old password travels in the password
    // field and the new one in newPasswd.
    EXPECT_EQ(sentRequests(), QList<int>{2});
    EXPECT_EQ(baseData.login.password, QStringLiteral("Alt-Pw"));
    EXPECT_EQ(baseData.login.newPasswd, QStringLiteral("Neu-Pw1"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // "Pw" is part of all three entries, so this one search covers the old password and both new
    // ones.
    EXPECT_EQ(logCount(QStringLiteral("Pw")), 0);
}

TEST_F(LoginTest, CancelOfTheChangeSendsNothing)
{
    build();
    baseData.login.port = 4800;
    onModal([](QWidget *w) { clickButtonNamed(w, QStringLiteral("Abbruch")); });
    QTest::mouseClick(login->getChangePwdButton(), Qt::LeftButton);
    EXPECT_TRUE(sentRequests().isEmpty());
    // A cancelled dialog must also leave the mode at 0, or the next plain login would go out as a
    // change.
    EXPECT_EQ(baseData.login.loginMode, 0);
}

// A key pressed in a field and the number of login requests it must cause.
struct KeyCase {
    const char *name;
    Qt::Key key;
    int sent;
};

const KeyCase keyCases[] = {
    {"returnLogsIn", Qt::Key_Return, 1},
    {"enterLogsIn", Qt::Key_Enter, 1},
    {"otherKeyDoesNot", Qt::Key_F5, 0},
};

class KeyTest : public LoginTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeysFromTheFields)
{
    const KeyCase &c = GetParam();
    build();
    // A port above 1000 is needed, otherwise the port check would stop the request and hide
    // whether the key worked.
    baseData.login.port = 4800;
    login->show();
    // The key goes to the user field, not to the window, because that is where the focus is when
    // somebody finishes typing.
    QTest::keyClick(login->getUserEdit(), c.key);
    EXPECT_EQ(sentRequests().size(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Login, KeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(LoginTest, ClosingBeforeALoginEndsTheClient)
{
    build();
    QSignalSpy quit(main.get(), &Mainwins::lastProgramEnded);
    login->show();
    login->close();
    EXPECT_GE(quit.count(), 1);
    // value() gives null both for an empty slot and for an empty list, so the check does not
    // depend on how the slot was cleared.
    EXPECT_EQ(baseData.progList.value(0), nullptr);
    EXPECT_EQ(logCount(QStringLiteral("Benutzer hat alle Programme (onCloseBtn) beendet.")), 1);
    // Closing the window deleted both objects. Cleared here so that TearDown does not touch com.
    prog = nullptr;
    com = nullptr;
}

TEST_F(LoginTest, ClosingAfterALoginKeepsTheClient)
{
    build();
    QSignalSpy quit(main.get(), &Mainwins::lastProgramEnded);
    login->show();
    // Result 0 counts as a login and hides the window. It is then shown and closed again, which
    // must now leave the slot and the client alone.
    emit com->loginResult(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(login->isVisible());
    login->show();
    login->close();
    EXPECT_EQ(quit.count(), 0);
    EXPECT_NE(baseData.progList.value(0), nullptr);
}

TEST_F(LoginTest, OptionBringsTheMainWindowForward)
{
    build();
    // Starts minimized, so the button has to restore the window and not just show it.
    main->showMinimized();
    QTest::mouseClick(login->getOptionButton(), Qt::LeftButton);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
}

TEST_F(LoginTest, LogoFollowsTheWindowHeight)
{
    build();
    // Both sizes have the same width, so a larger logo can only come from the greater height.
    login->resize(360, 420);
    login->show();
    QCoreApplication::processEvents();
    const int small = login->getLogoLabel()->pixmap(Qt::ReturnByValue).height();
    login->resize(360, 700);
    QCoreApplication::processEvents();
    const int large = login->getLogoLabel()->pixmap(Qt::ReturnByValue).height();
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    // The logo is limited to 0.8 of the form's width, however tall the window gets. The extra
    // pixel allows for rounding.
    EXPECT_LE(large, int(0.8 * login->getFormContainer()->width()) + 1);
}

// A login typed into the window, against the scripted server, over slot 0's
// connection in its own thread as start-up makes it.
TEST_F(MwTest, RealLoginClosesTheWindowAndKeepsThePasswordOutOfTheLog)
{
    TestServer server;
    server.setAutoLogin(true);
    server.setRequiredPassword(QStringLiteral("Pw-7Zq"));
    // Must come before the port is typed in below, since server.port() is read from the listening
    // server.
    ASSERT_TRUE(server.listen());
    RecordingPlatform platform;
    baseData.platform = &platform;
    auto *prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
    baseData.progList = {prog};
    auto *com = new Sercom(0, prog, &baseData);
    auto *thread = new QThread;
    thread->setObjectName(Mainwins::slotThreadName(0));
    // Moved before the thread starts and before anything is sent, so that the connection handles
    // its events in the slot's thread from the beginning.
    com->moveToThread(thread);
    thread->start();
    prog->sercom = com;
    prog->thread = thread;
    {
        Mainwins main;
        baseData.mainwin = &main;
        QSignalSpy quit(&main, &Mainwins::lastProgramEnded);
        Login login(prog, nullptr);
        login.show();
        QTest::keyClicks(login.getHostEdit(), QStringLiteral("127.0.0.1"));
        // Empties the field and puts the cursor at the start, so the typed digits make up the
        // whole port.
        login.getPortEdit()->clear();
        login.getPortEdit()->setCursorPosition(0);
        QTest::keyClicks(login.getPortEdit(), QString::number(server.port()));
        QTest::keyClicks(login.getUserEdit(), QStringLiteral("anna"));
        QTest::keyClicks(login.getDomainEdit(), QStringLiteral("sales"));
        QTest::keyClicks(login.getPasswdEdit(), QStringLiteral("Pw-7Zq"));
        emit login.getPasswdEdit()->editingFinished();
        QTest::mouseClick(login.getLoginButton(), Qt::LeftButton);
        // Runs the event loop for up to 10 seconds, because the result comes from another thread.
        // ASSERT stops the test on a timeout, before the server's list is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return login.isLoggedIn(); }, 10000));
        EXPECT_FALSE(login.isVisible());
        ASSERT_EQ(server.logins.size(), 1);
        EXPECT_EQ(server.logins.at(0).user, QStringLiteral("anna"));
        EXPECT_EQ(server.logins.at(0).domain, QStringLiteral("sales"));
        EXPECT_EQ(server.logins.at(0).password, QStringLiteral("Pw-7Zq"));
        // Ends the slot by hand. After a successful login this must not be reported as the end of
        // the last program.
        main.closeProg(0, 1);
        EXPECT_EQ(quit.count(), 0);
        baseData.mainwin = nullptr;
    }
    // Searched last, so it also covers what was logged while the slot and the windows were
    // closing.
    EXPECT_EQ(logCount(QStringLiteral("Pw-7Zq")), 0);
}

// The login window made on first need: whatever needs it makes it, and it then acts as
// a window made at start-up that had seen every result.
enum class Need { Refusal, ShowAsked, ProfilesChanged };

struct KeeperCase {
    const char *name;
    bool loggedInBefore;   // a successful login came before the need
    Need need;
    bool shown;            // the need shows the window
};

// Logged-in state and visibility are independent: a refusal after a login shows the window but
// leaves it logged in. A change of profiles creates the window without showing it.
const KeeperCase keeperCases[] = {
    {"refusal", false, Need::Refusal, true},
    {"refusalAfterALogin", true, Need::Refusal, true},
    {"showAskedBeforeALogin", false, Need::ShowAsked, true},
    {"showAskedAfterALogin", true, Need::ShowAsked, true},
    {"profilesChanged", false, Need::ProfilesChanged, false},
};

// Creates the main window and the keeper but no login window, so that the tests can watch when the
// keeper makes one. build() is not used here, as it would make a window of its own.
class KeeperFixture : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        main = std::make_unique<Mainwins>();
        baseData.mainwin = main.get();
        baseData.login.port = 4800;
        baseData.login.profiles = {profile(QStringLiteral("Haus"), QStringLiteral("haus.example"), QStringLiteral("anna"), 4800)};
        keeper = std::make_unique<LoginKeeper>(prog);
    }

    // The keeper goes before the main window and the program it was set up with.
    void TearDown() override
    {
        keeper.reset();
        baseData.setLoginReply(nullptr);
        LoginTest::TearDown();
    }

    // Stores the reply first and then raises the result, because the code alone does not carry the
    // text. Delivery may be queued, so callers run processEvents() afterwards.
    void refuse(int retc)
    {
        const QByteArray wire = TestRec::kcaslogin(quint8(retc), QStringLiteral("anna"), QStringLiteral("h"),
                                                   QByteArray(48, 'T'), QStringLiteral("Falsches Passwort"));
        baseData.setLoginReply(std::make_shared<const KcasloginClass>(reinterpret_cast<const uchar *>(wire.constData()),
                                                                      quint32(wire.size())));
        emit com->loginResult(retc);
    }

    std::unique_ptr<LoginKeeper> keeper;
};

class KeeperTest : public KeeperFixture, public ::testing::WithParamInterface<KeeperCase> {};

TEST_P(KeeperTest, TheFirstNeedMakesTheWindow)
{
    const KeeperCase &c = GetParam();
    if (c.loggedInBefore)
        emit com->loginResult(0);
    // Lets the result of the earlier login arrive fully, so the checks below show that it created
    // no window.
    QCoreApplication::processEvents();
    EXPECT_EQ(keeper->existing(), nullptr);   // a login alone needs no window
    EXPECT_EQ(prog->login, nullptr);

    switch (c.need) {
    case Need::Refusal: refuse(5); break;
    // The event queue takes ownership of the event, so it must be created with new and not deleted
    // here.
    case Need::ShowAsked: QCoreApplication::postEvent(prog, new EventType(R4Ev::ShowLogin, 0)); break;
    case Need::ProfilesChanged:
        baseData.login.profiles.prepend(profile(QStringLiteral("Neu"), QStringLiteral("neu.example"), QStringLiteral("nina"), 5000));
        emit main->profileDataChanged();
        break;
    }
    QCoreApplication::processEvents();
    // existing() only looks and creates nothing, so a pointer here proves that the need itself
    // made the window.
    Login *w = keeper->existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(prog->login, w);
    EXPECT_EQ(w->objectName(), QStringLiteral("Login"));
    EXPECT_EQ(w->isVisible(), c.shown);
    // The window is younger than the login, so the keeper must have passed on the earlier success.
    EXPECT_EQ(w->isLoggedIn(), c.loggedInBefore);
    // Exactly one message: the result that creates the window must reach it, but not twice.
    EXPECT_EQ(logCount(QStringLiteral("(29)Fehler beim Anmelden:Falsches Passwort")), c.need == Need::Refusal ? 1 : 0);
    if (c.need == Need::ProfilesChanged) {
        EXPECT_EQ(w->getProfileBox()->count(), 2);
        EXPECT_EQ(w->getHostEdit()->text(), QStringLiteral("neu.example"));
        EXPECT_EQ(baseData.login.user, QStringLiteral("nina"));
    }

    // closing it ends the client only where no login succeeded
    QSignalSpy quit(main.get(), &Mainwins::lastProgramEnded);
    // Shown here because a change of profiles leaves the window hidden, and the closing is to be
    // tested for all cases.
    w->show();
    w->close();
    EXPECT_EQ(quit.count() > 0, !c.loggedInBefore);
    if (!baseData.progList.value(0)) {
        prog = nullptr;   // the end of every slot took it with its connection
        com = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Login, KeeperTest, ::testing::ValuesIn(keeperCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The window exists before any result, so the keeper and the window could both react to one
// signal. A single log line shows that the refusal was handled once.
TEST_F(KeeperFixture, AResultReachesAWindowMadeEarlierOnce)
{
    Login *w = keeper->window();
    EXPECT_EQ(keeper->window(), w);   // made once
    refuse(5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(logCount(QStringLiteral("(29)Fehler beim Anmelden:Falsches Passwort")), 1);
    emit com->loginResult(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isLoggedIn());
    EXPECT_FALSE(w->isVisible());
}

} // namespace
