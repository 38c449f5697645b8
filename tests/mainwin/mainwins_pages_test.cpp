// mainwins_pages_test.cpp: the version page, the requests for the manual, tips and
// changes at the scripted server, the update choice, and the log page's font.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "fields/ffilereader.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/sercom.h"
#include "program/creators.h"
#include "program/dialogmsg.h"
#include "support/testserver.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {

// Takes the messages a controller opens instead of showing them.
class CaptureDialogs : public DialogCreator {
public:
    QWidget *newDialog(R4prog *, std::unique_ptr<DialogMsg> msg) override
    {
        shown.append(msg->title + QLatin1Char('|') + msg->text);
        return nullptr;
    }
    QWidget *newWinDialog(R4winClass *, R4prog *, QWidget *) override { return nullptr; }
    const DialogMsg *msgOf(QWidget *) override { return nullptr; }
    std::unique_ptr<DialogMsg> takeMsg(QWidget *) override { return nullptr; }
    int setSize(QWidget *, int, int height) override { return height; }
    void setFeldPos(QWidget *, const QRect &) override {}
    QWidget *newSplash(KcfmeldeClass *, R4prog *, QWidget *) override { return nullptr; }
    void splashText(QWidget *, KcfmeldeClass *) override {}
    QStringList shown;
};

// Records the addresses it is asked to open.
class UrlPlatform : public RecordingPlatform {
public:
    bool openURL(const QUrl &url) override
    {
        urls.append(url);
        return true;
    }
    QList<QUrl> urls;
};

// Runs action on the next modal window once it is open (the caller then opens it).
void onModal(std::function<void(QMessageBox *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    }
    return nullptr;
}

class PagesTest : public MwTest {
protected:
    void SetUp() override
    {
        MwTest::SetUp();
        savedBase = baseData.basePfad;
        savedReply = baseData.loginReply();
        savedToken = std::atomic_load(&baseData.sessionToken);
        savedUpdNeu = baseData.updNeu;
        savedExe = baseData.exeDatum;
        savedServer = baseData.serverDatum;
        savedUrl = Mainwins::downloadAddress();
        savedDialogs = Creators::dialogs();
        savedModfon = baseData.modfon;
        savedSkalf = baseData.skalf;
        Creators::setDialogs(&dialogs);
        baseData.platform = &platform;
        baseData.setLoginReply(nullptr);
        std::atomic_store(&baseData.sessionToken, std::shared_ptr<const QByteArray>());
        baseData.updNeu = false;
    }
    void TearDown() override
    {
        main.reset();
        Creators::setDialogs(savedDialogs);
        Mainwins::setDownloadAddress(savedUrl);
        baseData.basePfad = savedBase;
        baseData.setLoginReply(savedReply);
        std::atomic_store(&baseData.sessionToken, savedToken);
        baseData.updNeu = savedUpdNeu;
        baseData.exeDatum = savedExe;
        baseData.serverDatum = savedServer;
        baseData.modfon = savedModfon;
        baseData.skalf = savedSkalf;
        MwTest::TearDown();
    }

    // The page as plain text: a table cell is a line of its own.
    // Slot 0 logged in at the scripted server over its connection in its own thread, as
    // start-up makes it; the main window made. The caller ends the slot (closeProg).
    void loginSlot0(TestServer &server)
    {
        auto *prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
        baseData.progList = {prog};
        auto *com = new Sercom(0, prog, &baseData);    // deleted when slot 0 ends
        auto *thread = new QThread;                    // deleted when slot 0 ends
        thread->setObjectName(Mainwins::slotThreadName(0));
        com->moveToThread(thread);
        thread->start();
        prog->sercom = com;
        prog->thread = thread;
        baseData.login.host = QStringLiteral("127.0.0.1");
        baseData.login.port = server.port();
        baseData.login.user = QStringLiteral("anna");
        main = std::make_unique<Mainwins>();
        baseData.mainwin = main.get();
        QSignalSpy result(com, &Sercom::loginResult);
        QCoreApplication::postEvent(com, new EventType(R4Ev::Login, 0));
        ASSERT_TRUE(result.wait(10000));
        ASSERT_EQ(result.at(0).at(0).toInt(), 0);
    }

    QString versionPlain() const { return QTextDocumentFragment::fromHtml(main->getVerLabel()->text()).toPlainText(); }
    // The same with each row on one line.
    QString versionRows() const
    {
        QString t = versionPlain();
        return t.remove(QLatin1Char('\n'));
    }

    CaptureDialogs dialogs;
    UrlPlatform platform;
    std::unique_ptr<Mainwins> main = nullptr;
    QString savedBase;
    std::shared_ptr<const KcasloginClass> savedReply;
    std::shared_ptr<const QByteArray> savedToken;
    bool savedUpdNeu = false;
    QString savedExe;
    QString savedServer;
    QUrl savedUrl;
    DialogCreator *savedDialogs = nullptr;
    KcsmodfonClass *savedModfon = nullptr;
    double savedSkalf = 1.0;
};

TEST_F(PagesTest, VersionPageShowsTheUpdateRowOnlyWhenANewerClientWasAnnounced)
{
    baseData.exeDatum = QStringLiteral("01.12.2026 10:00");
    baseData.serverDatum = QStringLiteral("14.12.2026 08:30");
    main = std::make_unique<Mainwins>();
    main->showVer();
    QWidget *root = main->getVerRoot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    EXPECT_EQ(root->parentWidget(), nullptr);
    const QString html = main->getVerLabel()->text();
    EXPECT_EQ(main->getVerLabel()->textFormat(), Qt::RichText);
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table>"))) << html.toStdString();
    const QString text = versionRows();
    EXPECT_TRUE(text.contains(QStringLiteral("r4dwo local date: 01.12.2026 10:00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("r4dwo server date: 14.12.2026 08:30")));
    EXPECT_TRUE(text.contains(QStringLiteral("Qt-Version: ") + QLatin1String(QT_VERSION_STR)));
    EXPECT_TRUE(text.contains(KKPlatform::OS_VERSION_STRING));
    EXPECT_FALSE(text.contains(QStringLiteral("r4dwo update is available")));
    // the title is the first line as plain text
    EXPECT_EQ(root->windowTitle(), versionPlain().section(QLatin1Char('\n'), 0, 0));
    EXPECT_TRUE(root->windowTitle().contains(QStringLiteral("Client r4dwo ")));

    // a later login announced a newer client: the page is built anew on opening
    root->close();
    baseData.updNeu = true;
    main->showVer();
    EXPECT_TRUE(versionRows().contains(QStringLiteral("r4dwo update is available")));
    EXPECT_EQ(main->getVerRoot(), root);
}

struct VerSizeCase {
    const char *name;
    QRect saved;        // the page's saved place; empty: never placed
    bool updateRow;     // the one row more after a login that announced a newer client
    int pathLength;     // the work directory's length: a long one makes a wide row
};

const VerSizeCase verSizeCases[] = {
    {"neverPlaced", QRect(), false, 20},
    {"neverPlacedWithTheUpdateRow", QRect(), true, 20},
    // the size the page once opened at, saved: it grows to its text
    {"savedTooSmall", QRect(60, 40, 634, 229), true, 20},
    {"savedLarger", QRect(30, 30, 760, 520), false, 20},
    // wider than the screen: the page stays on it and scrolls
    {"widerThanTheScreen", QRect(), false, 400},
};

class VersionPageSize : public PagesTest, public ::testing::WithParamInterface<VerSizeCase> {
protected:
    void TearDown() override
    {
        baseData.login.posVer = savedPos;
        PagesTest::TearDown();
    }
    winposTyp savedPos = baseData.login.posVer;
};

TEST_P(VersionPageSize, EveryRowIsVisibleAtTheOpeningSize)
{
    const VerSizeCase &c = GetParam();
    baseData.login.posVer = winposTyp{0, c.saved.x(), c.saved.y(), c.saved.width(), c.saved.height()};
    baseData.basePfad = QStringLiteral("/home/anna/") + QString(c.pathLength, QLatin1Char('w'));
    baseData.updNeu = c.updateRow;
    main = std::make_unique<Mainwins>();
    main->showVer();
    QWidget *root = main->getVerRoot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    QLabel *label = main->getVerLabel();
    auto *area = qobject_cast<QScrollArea *>(label->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    const QRect screen = root->screen()->availableGeometry();
    const QRect fg = root->frameGeometry();
    EXPECT_TRUE(screen.contains(fg)) << fg.x() << "," << fg.y() << " " << fg.width() << "x" << fg.height() << " in "
                                     << screen.x() << "," << screen.y() << " " << screen.width() << "x"
                                     << screen.height() << " geo " << root->x() << "," << root->y();
    const QSize text = label->sizeHint();
    if (text.width() + 40 < screen.width()) {
        // the whole text in view: no scroll bar covers a row
        EXPECT_GE(area->viewport()->width(), text.width());
        EXPECT_GE(area->viewport()->height(), text.height());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    } else {
        // it scrolls sideways, and the bar lies below the last row
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
        EXPECT_GE(area->viewport()->height(), text.height());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    }
    if (c.saved.isEmpty()) {
        // never placed: no larger than the text asks (and a bar's room where the
        // width is cut to the screen)
        EXPECT_LE(area->viewport()->height(), text.height() + area->horizontalScrollBar()->sizeHint().height() + 2);
    } else {
        // a saved place that holds the page is kept; a saved size only grows
        const QRect atSaved(c.saved.topLeft() - (root->geometry().topLeft() - fg.topLeft()), fg.size());
        if (screen.contains(atSaved)) {
            EXPECT_EQ(root->pos(), c.saved.topLeft());
        }
        EXPECT_GE(root->width(), std::min(c.saved.width(), screen.width() - (fg.width() - root->width())));
        EXPECT_GE(root->height(), std::min(c.saved.height(), screen.height() - (fg.height() - root->height())));
    }
    if (!qEnvironmentVariableIsEmpty("R4_SCREENSHOT_DIR"))
        root->grab().save(qEnvironmentVariable("R4_SCREENSHOT_DIR") + QStringLiteral("/version_") +
                          QLatin1String(c.name) + QStringLiteral(".png"));
    main.reset();
}

INSTANTIATE_TEST_SUITE_P(Pages, VersionPageSize, ::testing::ValuesIn(verSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AnnounceCase {
    const char *name;
    qint64 installMinutesFromNow;   // the client installation the server announces; 0: none
    bool updateRow;
};

const AnnounceCase announceCases[] = {
    {"newerClientOnTheServer", 60 * 24 * 365, true},
    {"olderClientOnTheServer", -60 * 24 * 365 * 30, false},
    {"noneAnnounced", 0, false},
};

class VersionAfterLogin : public PagesTest, public ::testing::WithParamInterface<AnnounceCase> {};

TEST_P(VersionAfterLogin, UpdateRowFollowsWhatTheLoginAnnounced)
{
    const AnnounceCase &c = GetParam();
    TestServer server;
    server.setAutoLogin(true);
    // uzeit: minutes, 1 January 1970 00:00 is 1036141920
    const qint64 now = 1036141920LL + QDateTime::currentSecsSinceEpoch() / 60;
    if (c.installMinutesFromNow != 0)
        server.setInstallTime(quint32(now + c.installMinutesFromNow));
    ASSERT_TRUE(server.listen());
    loginSlot0(server);
    if (HasFatalFailure())
        return;
    main->showVer();
    const QString rows = versionRows();
    EXPECT_EQ(rows.contains(QStringLiteral("r4dwo update is available")), c.updateRow) << rows.toStdString();
    // the dates of this login
    EXPECT_FALSE(baseData.exeDatum.isEmpty());
    EXPECT_TRUE(rows.contains(QStringLiteral("r4dwo local date: ") + baseData.exeDatum));
    main->closeProg(0, 1);
    baseData.mainwin = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Pages, VersionAfterLogin, ::testing::ValuesIn(announceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PagesTest, VersionPageShowsMarkupInValuesLiterally)
{
    baseData.basePfad = QStringLiteral("/home/x/<b>fett</b> & <i>Daten");
    baseData.serverDatum = QStringLiteral("</table><h1>gross</h1>");
    main = std::make_unique<Mainwins>();
    main->showVer();
    const QString text = versionRows();
    EXPECT_TRUE(text.contains(QStringLiteral("r4dwo local data: /home/x/<b>fett</b> & <i>Daten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("</table><h1>gross</h1>")));
    EXPECT_FALSE(main->getVerLabel()->text().contains(QStringLiteral("<b>fett")));
}

struct DocCase {
    const char *name;
    std::function<void(Mainwins &)> open;
    int chapter;
};

const DocCase docCases[] = {
    {"manual", [](Mainwins &m) { m.showAnl(); }, 3},
    {"tips", [](Mainwins &m) { m.showTip(); }, 4},
    {"changes", [](Mainwins &m) { m.showChg(); }, 8},
};

class DocRequest : public PagesTest, public ::testing::WithParamInterface<DocCase> {};

// The event record as the server must receive it, built byte by byte.
QByteArray expectedRequest(int chapter)
{
    QByteArray r(368, '\0');
    r[0] = char(368 & 0xFF);
    r[1] = char(368 >> 8);
    r[4] = 'e';
    r[5] = 2;
    r[12] = char(chapter);   // sub-number, little-endian
    r[16] = 0;               // kind
    r[18] = 15;              // sub-kind: a document of the client
    r.replace(112, 5, "r4dwo");
    return r;
}

// Slot 0 logged in at the scripted server, as start-up makes it, then the request.
TEST_P(DocRequest, AfterALoginTheServerGetsTheRequestByteForByte)
{
    const DocCase &c = GetParam();
    TestServer server;
    server.setAutoLogin(true);
    ASSERT_TRUE(server.listen());
    loginSlot0(server);
    if (HasFatalFailure())
        return;

    const int before = server.records.size();
    c.open(*main);
    const quint16 eventCode = 0x0265;
    QByteArray got;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = before; i < server.records.size(); ++i) {
            const QByteArray &r = server.records.at(i);
            if (r.size() >= 6 && quint8(r[4]) + 256 * quint8(r[5]) == eventCode)
                got = r;
        }
        return !got.isEmpty();
    }, 10000));
    EXPECT_EQ(got.toHex().toStdString(), expectedRequest(c.chapter).toHex().toStdString());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    main->closeProg(0, 1);
    baseData.mainwin = nullptr;
}

TEST_P(DocRequest, BeforeALoginSlotZeroSaysItNeedsOne)
{
    const DocCase &c = GetParam();
    auto *prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
    baseData.progList = {prog};
    main = std::make_unique<Mainwins>();
    c.open(*main);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0),
              QStringLiteral("Sercom|(30)Netzwerk Fehler Server Verbindung:Diese Funktion ist erst nach Login möglich"));
}

TEST_P(DocRequest, WithSlotZeroEmptyNothingHappens)
{
    const DocCase &c = GetParam();
    std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(48, 'T'));
    baseData.progList = {nullptr};
    main = std::make_unique<Mainwins>();
    c.open(*main);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, DocRequest, ::testing::ValuesIn(docCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Counts the file requests posted to a connection instead of letting them reach it.
class FileRequests : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (int(ev->type()) != R4Ev::File)
            return false;
        ++count;
        return true;
    }
    int count = 0;
};

class UpdateChoice : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedSuffix = baseData.updSuffix;
        baseData.updSuffix.clear();
        baseData.basePfad = work.path();
        auto *prog = new R4prog(0, baseData.hwinfo);   // the slot list owns it
        baseData.progList = {prog};
        com = new Sercom(0, prog, &baseData);   // stays in this thread; the controller deletes it
        prog->sercom = com;
        com->installEventFilter(&requests);
        // logged in: an installer request would go out at once
        std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(48, 'T'));
        main = std::make_unique<Mainwins>();
    }
    void TearDown() override
    {
        com->removeEventFilter(&requests);
        baseData.updSuffix = savedSuffix;
        PagesTest::TearDown();
    }
    int installerRequests()
    {
        QCoreApplication::sendPostedEvents(com);
        return requests.count;
    }
    // A login reply whose text at 264 names an update file, or none.
    static void setReply(const QString &updateFile)
    {
        auto reply = std::make_shared<KcasloginClass>();
        reply->tokenText = updateFile;
        baseData.setLoginReply(reply);
    }
    // Opens the choice, notes its buttons' states and presses the one named (null:
    // Escape).
    void choose(const char *press)
    {
        onModal([this, press](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            QPushButton *manual = buttonNamed(box, QStringLiteral("Manuell"));
            QPushButton *automatic = buttonNamed(box, QStringLiteral("Automatisch"));
            manualEnabled = manual && manual->isEnabled();
            automaticEnabled = automatic && automatic->isEnabled();
            if (manual)
                manualRole = box->buttonRole(manual);
            if (automatic)
                automaticRole = box->buttonRole(automatic);
            if (!press) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            QPushButton *b = buttonNamed(box, QString::fromUtf8(press));
            if (b && b->isEnabled())
                b->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        main->showUpd();
    }

    QTemporaryDir work;
    Sercom *com = nullptr;
    FileRequests requests;
    QString savedSuffix;
    QString title;
    QString text;
    bool manualEnabled = false;
    bool automaticEnabled = false;
    QMessageBox::ButtonRole manualRole = QMessageBox::InvalidRole;
    QMessageBox::ButtonRole automaticRole = QMessageBox::InvalidRole;
};

TEST_F(UpdateChoice, ManualOpensTheDownloadAddress)
{
    Mainwins::setDownloadAddress(QUrl(QStringLiteral("https://downloads.example/r4dwo/")));
    setReply(QStringLiteral("r4dwo-install-V2.dmg"));
    choose("Manuell");
    EXPECT_EQ(text, QStringLiteral("Wie soll das Update installiert werden?"));
    EXPECT_TRUE(manualEnabled);
    EXPECT_TRUE(automaticEnabled);
    EXPECT_EQ(manualRole, QMessageBox::YesRole);
    EXPECT_EQ(automaticRole, QMessageBox::NoRole);
    ASSERT_EQ(platform.urls.size(), 1);
    EXPECT_EQ(platform.urls.at(0), QUrl(QStringLiteral("https://downloads.example/r4dwo/")));
    // the update's paths were worked out before asking; nothing is fetched
    EXPECT_EQ(baseData.updSuffix, QStringLiteral(".dmg"));
    EXPECT_EQ(installerRequests(), 0);
}

TEST_F(UpdateChoice, AutomaticAsksTheServerForTheInstaller)
{
    setReply(QStringLiteral("r4dwo-install-V2.dmg"));
    choose("Automatisch");
    EXPECT_TRUE(automaticEnabled);
    // the signature and the installer
    EXPECT_EQ(installerRequests(), 2);
    EXPECT_TRUE(platform.urls.isEmpty());
}

TEST_F(UpdateChoice, WithoutAnUpdateFileTheAutomaticButtonIsDisabled)
{
    Mainwins::setDownloadAddress(QUrl(QStringLiteral("https://downloads.example/r4dwo/")));
    setReply(QString());
    choose("Automatisch");
    EXPECT_TRUE(manualEnabled);
    EXPECT_FALSE(automaticEnabled);
    EXPECT_TRUE(platform.urls.isEmpty());
    EXPECT_EQ(installerRequests(), 0);
}

struct AddressCase {
    const char *name;
    const char *address;
};

// Without a secured address the manual button has nowhere to send the user.
const AddressCase addressCases[] = {
    {"none", ""},
    {"plainHttp", "http://downloads.example/r4dwo/"},
    {"localFile", "file:///tmp/r4dwo"},
};

class UpdateAddress : public UpdateChoice, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(UpdateAddress, ManualButtonIsDisabled)
{
    Mainwins::setDownloadAddress(QUrl(QString::fromUtf8(GetParam().address)));
    setReply(QStringLiteral("r4dwo-install-V2.dmg"));
    choose("Manuell");
    EXPECT_FALSE(manualEnabled);
    EXPECT_TRUE(automaticEnabled);
    EXPECT_TRUE(platform.urls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, UpdateAddress, ::testing::ValuesIn(addressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateChoice, ClosedBoxDoesNothing)
{
    Mainwins::setDownloadAddress(QUrl(QStringLiteral("https://downloads.example/r4dwo/")));
    setReply(QStringLiteral("r4dwo-install-V2.dmg"));
    choose(nullptr);
    EXPECT_TRUE(manualEnabled);
    EXPECT_TRUE(automaticEnabled);
    EXPECT_TRUE(platform.urls.isEmpty());
    EXPECT_EQ(installerRequests(), 0);
}

TEST_F(PagesTest, UpdateChoiceWithSlotZeroEmptyOpensNothing)
{
    baseData.progList = {nullptr};
    main = std::make_unique<Mainwins>();
    main->showUpd();   // would block here if a box were opened
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct FontCase {
    const char *name;
    double fontMm;
    double zoom;
    int pixelSize;   // 0: the system's fixed font keeps its size
};

// 0.5 mm per pixel down.
const FontCase fontCases[] = {
    {"plain", 4.0, 1.0, 8},
    {"zoomed", 4.0, 1.5, 12},
    {"truncated", 2.2, 1.0, 4},   // 4.4 px
    {"belowOnePixel", 0.4, 1.0, 0},
};

class LogFont : public PagesTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(LogFont, ModelFontThirteenTimesZoom)
{
    const FontCase &c = GetParam();
    KcsmodfonClass fon;
    fon.hoehe[13] = c.fontMm;
    baseData.modfon = &fon;
    baseData.skalf = c.zoom;
    main = std::make_unique<Mainwins>();
    main->showPrt();
    FFileReader *reader = main->getPrtReader();
    const QFont font = reader->font();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // the log is read in a fixed-pitch font, also where the platform's fixed font is
    // its proportional default (it once kept only its size)
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << qPrintable(QFontInfo(font).family());
    EXPECT_TRUE(QFontInfo(reader->viewport()->font()).fixedPitch());
    const QFontMetrics fm(reader->font());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiiiiiiiii")), fm.horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    if (c.pixelSize > 0)
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
    else
        EXPECT_EQ(font.pixelSize(), fixed.pixelSize());
    if (!qEnvironmentVariableIsEmpty("R4_SCREENSHOT_DIR")) {
        QTest::qWait(300);   // the log's first chunk
        main->getPrtRoot()->grab().save(qEnvironmentVariable("R4_SCREENSHOT_DIR") + QStringLiteral("/log_")
                                        + QLatin1String(c.name) + QStringLiteral(".png"));
    }
    main.reset();
}

INSTANTIATE_TEST_SUITE_P(Pages, LogFont, ::testing::ValuesIn(fontCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
