// platform_events_test.cpp: what the platform object passes on: forwarded device
// events, the application state, screen changes, the clipboard from another thread,
// and the quit handler.
#include "core/kkplatform.h"
#include "logcapture.h"
#include "platform_testlink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>

#include <thread>

namespace {

class PlatformEvents : public LoggedTest {
protected:
    void setUpLogged() override
    {
        platform = new KKPlatform(&bd);
        auto l = std::make_unique<TestLink>();
        link = l.get();
        platform->setLink(std::move(l));
        bd.progList = {asProg(&prog0), nullptr, asProg(&prog2)};
        bd.mainwin = reinterpret_cast<Mainwins *>(&mainwin);
        platform->setProg0(asProg(&prog0));
    }

    void TearDown() override
    {
        delete platform.data();
        delete bd.screenList;
        bd.screenList = nullptr;
        deliverPosted();
        LogCapture::TearDown();
    }

    QPointer<KKPlatform> platform;
    TestLink *link = nullptr;
    Recorder prog0, prog2, mainwin;
};

TEST_F(PlatformEvents, ForwardedEventsReachEveryProgramWithTheirNumber)
{
    for (int type = KKPlatform::EvForwardFirst; type <= KKPlatform::EvForwardLast; ++type)
        QCoreApplication::postEvent(platform, new KKPlatformEvent(type, type * 10));
    deliverPosted();
    for (Recorder *r : {&prog0, &prog2}) {
        ASSERT_EQ(r->got.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r->got[i].type, 1310 + i);
            EXPECT_EQ(r->got[i].number, (1310 + i) * 10);
        }
    }
    EXPECT_TRUE(mainwin.got.isEmpty());
}

TEST_F(PlatformEvents, StateEventsPostOnlyOnAChange)
{
    QCoreApplication::postEvent(platform, new KKPlatformEvent(1321, 0));
    QCoreApplication::postEvent(platform, new KKPlatformEvent(1321, 0));
    deliverPosted();
    EXPECT_EQ(bd.appState, 3);
    for (Recorder *r : {&prog0, &prog2}) {
        ASSERT_EQ(r->got.size(), 1);
        EXPECT_EQ(r->got[0].type, 1329);
        EXPECT_EQ(r->got[0].number, 0);
    }

    struct Step {
        int type;
        qint32 state;
    };
    for (const Step s : {Step{1320, 1}, Step{1322, 4}, Step{1323, 5}}) {
        QCoreApplication::postEvent(platform, new KKPlatformEvent(s.type, 0));
        deliverPosted();
        EXPECT_EQ(bd.appState, s.state);
    }
    EXPECT_EQ(prog0.got.size(), 4);
    EXPECT_TRUE(mainwin.got.isEmpty());
}

TEST_F(PlatformEvents, OtherEventsTakeTheirOrdinaryWay)
{
    QCoreApplication::postEvent(platform, new KKPlatformEvent(1315, 0));
    QCoreApplication::postEvent(platform, new KKPlatformEvent(1324, 0));
    deliverPosted();
    EXPECT_TRUE(prog0.got.isEmpty());
    EXPECT_EQ(bd.appState, 0);
}

TEST_F(PlatformEvents, OrientationChangeSurveysScreensAndSkipsEmptySlots)
{
    bd.screenList = new QList<screenRectTyp>{screenRectTyp{1, 2, 3, 4}, screenRectTyp{}, screenRectTyp{}};
    platform->onOrientationChanged(Qt::LandscapeOrientation);
    deliverPosted();

    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(bd.screenList->size(), screens.size());
    const QRect g = screens.first()->geometry();
    EXPECT_EQ(bd.screenList->at(0).height, g.height());
    EXPECT_EQ(bd.screenList->at(0).width, g.width());
    EXPECT_EQ(bd.screenList->at(0).left, g.left());
    EXPECT_EQ(bd.screenList->at(0).top, g.top());

    for (Recorder *r : {&prog0, &prog2, &mainwin}) {
        ASSERT_EQ(r->got.size(), 1);
        EXPECT_EQ(r->got[0].type, 1306);
        EXPECT_EQ(r->got[0].number, int(Qt::LandscapeOrientation));
    }
}

TEST_F(PlatformEvents, InitMakesShareUtilitiesAndFollowsThePrimaryScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    platform->setPrimaryScreen(screen);
    EXPECT_EQ(platform->getShareUtils(), nullptr);
    platform->init();
    platform->init();   // a second call makes and connects nothing more
    ASSERT_NE(platform->getShareUtils(), nullptr);
    emit screen->orientationChanged(Qt::PortraitOrientation);
    deliverPosted();
    ASSERT_EQ(mainwin.got.size(), 1);
    EXPECT_EQ(mainwin.got[0].number, int(Qt::PortraitOrientation));
    EXPECT_EQ(prog0.got.size(), 1);
}

TEST_F(PlatformEvents, WithoutLinkNothingIsPostedAndItIsLogged)
{
    platform->setLink(nullptr);
    QCoreApplication::postEvent(platform, new KKPlatformEvent(1321, 0));
    deliverPosted();
    EXPECT_EQ(bd.appState, 3);
    EXPECT_TRUE(prog0.got.isEmpty());
    bool logged = false;
    for (const QString &l : logLines())
        logged = logged || (l.startsWith(QLatin1Char('F')) && l.contains(QStringLiteral("1329")));
    EXPECT_TRUE(logged);
}

TEST_F(PlatformEvents, ClipboardFromAWorkerThreadGoesThroughSlotZero)
{
    // slot 0's controller answers 1091 as the program does: again, in the GUI thread
    prog0.onEvent = [this](const Received &r) {
        if (r.type == KKPlatform::EvClipboard)
            platform->setClipboard(r.text, QClipboard::Clipboard);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    std::thread worker([this] { platform->setClipboard(QStringLiteral("vom Server"), QClipboard::Selection); });
    worker.join();
    // nothing was touched from the worker
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    deliverPosted();
    ASSERT_EQ(prog0.got.size(), 1);
    EXPECT_EQ(prog0.got[0].type, 1091);
    EXPECT_EQ(prog0.got[0].number, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vom Server"));
    EXPECT_TRUE(prog2.got.isEmpty());
}

TEST_F(PlatformEvents, UnsupportedClipboardModeFallsBackToTheClipboard)
{
    QClipboard *clip = QGuiApplication::clipboard();
    if (clip->supportsFindBuffer())
        GTEST_SKIP() << "this platform has a find buffer";
    platform->setClipboard(QStringLiteral("gesucht"), QClipboard::FindBuffer);
    EXPECT_EQ(clip->text(), QStringLiteral("gesucht"));
    EXPECT_TRUE(messages().contains(QStringLiteral("Dieses System unterstützt den FindBuffer-Modus für Clipboards nicht.")));
}

TEST_F(PlatformEvents, QuitWritesSettingsDeletesCachesAndEndsThePlatform)
{
    bd.basePfad = workDir;
    platform->getSettings();
    bd.login.nocache = true;
    bd.login.noicons = true;
    bd.login.changed = true;
    platform->onAboutToQuit();
    EXPECT_EQ(bd.settings, nullptr);
    EXPECT_TRUE(QFile::exists(workDir + QStringLiteral("/r4dwo.ini")));
    EXPECT_EQ(link->cacheFolders,
              (QStringList{QStringLiteral("file"), QStringLiteral("pdf"), QStringLiteral("wyrae"),
                           QStringLiteral("bild"), QStringLiteral("ico")}));
    EXPECT_TRUE(messages().contains(
        QStringLiteral("r4dwo will sich beenden(aboutToQuit). Aufrauemen und evtl. noch Daten speichern.")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(platform.isNull());
}

TEST_F(PlatformEvents, PrintServerQuitWritesNothing)
{
    bd.basePfad = workDir;
    bd.psPort = 4711;
    bd.settings = new QSettings(workDir + QStringLiteral("/r4dwo.ini"), QSettings::IniFormat);
    bd.login.changed = true;
    bd.login.nocache = true;
    platform->onAboutToQuit();
    EXPECT_EQ(bd.settings, nullptr);
    EXPECT_FALSE(QFile::exists(workDir + QStringLiteral("/r4dwo.ini")));
    EXPECT_TRUE(link->cacheFolders.isEmpty());
    bd.psPort = 0;
}

TEST_F(PlatformEvents, PhoneCallIsNotAvailable)
{
    EXPECT_EQ(platform->makePhoneCall(QStringLiteral("0301234"), platform->callNormal), -1);
    EXPECT_TRUE(messages().contains(QStringLiteral("Calvoria Client ist nicht installiert, kann Anruf nicht tätigen.")));
}

struct VersionCase {
    const char *name;
    const char *product;
    const char *expected;
};

const VersionCase versionCases[] = {
    {"belowMinimumKeeps", "9.3", "12.0.0"},
    {"notANumberKeeps", "unstable", "12.0.0"},
    {"emptyKeeps", "", "12.0.0"},
    {"twoParts", "12.6", "12.6.0"},
    {"threeParts", "13.1.2", "13.1.2"},
    {"extraPartsDropped", "14.2.1.7", "14.2.1"},
    {"emptyPartsSkipped", "12..4", "12.4.0"},
};

class SysVer : public ::testing::TestWithParam<VersionCase> {
protected:
    void TearDown() override { KKPlatform::applySysVer(QStringLiteral("12.0.0")); }
};

TEST_P(SysVer, FillsTheVersionTexts)
{
    KKPlatform::applySysVer(QStringLiteral("12.0.0"));
    KKPlatform::applySysVer(QString::fromLatin1(GetParam().product));
    EXPECT_EQ(KKPlatform::OS_VERSION_STRING, QString::fromLatin1(GetParam().expected));
    const QStringList parts = QString::fromLatin1(GetParam().expected).split(QLatin1Char('.'));
    EXPECT_EQ(KKPlatform::OS_VERSION_MAJOR_STRING, parts[0]);
    EXPECT_EQ(KKPlatform::OS_VERSION_MINOR_STRING, parts[1]);
    EXPECT_EQ(KKPlatform::OS_VERSION_PATCH_STRING, parts[2]);
}

INSTANTIATE_TEST_SUITE_P(Platform, SysVer, ::testing::ValuesIn(versionCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
