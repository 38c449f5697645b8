// r4scanner_test.cpp: the scanner panel: its widgets, start and stop with the scan
// request the scanner program receives, its processes, and the download request of
// a missing scanner program.
#include "scannerfixture.h"

#include "core/basedata.h"
#include "core/kkplatform.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QApplication>
#include <QLabel>
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "program/dialogmsg.h"
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>

namespace {

// Clicks the panel's buttons and compares the raw bytes a connected fake scanner program receives
// with bodies laid out by hand, so a field that moves by one byte fails a test. The tests built on
// InitR4TwainTest go the other way out: they give the panel a real R4prog and Sercom and take its
// file requests from an event filter before they are delivered. They also swap values in the
// global baseData, so SetUp and TearDown have to mirror each other.
void putI32(QByteArray &b, int off, qint32 v)
{
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar *>(b.data()) + off);
}

// The scan request body as the scanner program must see it, built field by field.
QByteArray scanBody(qint32 scanner, qint32 action, quint32 winId)
{
    // Three 32-bit fields at 0, 4 and 8, then 256 bytes for the folder. Its 16 characters fill
    // bytes 12 to 27 and the zero fill supplies both the terminator and the padding up to 267.
    QByteArray b(268, '\0');
    putI32(b, 0, scanner);
    putI32(b, 4, action);
    putI32(b, 8, qint32(winId));
    const QByteArray folder("C:/r4dwo/Scanner");
    std::memcpy(b.data() + 12, folder.constData(), size_t(folder.size()));
    return b;
}

quint32 lowWinId(QWidget *w)
{
    // winId() creates the native window if there is none yet. The request has only 32 bits for the
    // handle, so the upper half is cut off here as well.
    return quint32(quint64(w->winId()) & 0xffffffffu);
}

TEST_F(ScannerTest, StartsIdleWithThePlaceholder)
{
    ASSERT_TRUE(box());
    ASSERT_EQ(box()->count(), 1);
    EXPECT_EQ(box()->itemText(0), QStringLiteral("Keine Scanner vorhanden."));
    ASSERT_TRUE(button("Scan starten"));
    ASSERT_TRUE(button("Scan beenden"));
    EXPECT_TRUE(button("Scan starten")->isEnabled());
    EXPECT_FALSE(button("Scan beenden")->isEnabled());
    EXPECT_EQ(panel->findChild<QLabel *>()->text(), QStringLiteral("Log:"));
    // box, start, stop and log from top to bottom
    panel->resize(300, 200);
    // The layout gives its final positions only to a shown widget, so the tops are read after the
    // window is exposed.
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const int yBox = box()->geometry().top();
    const int yStart = button("Scan starten")->geometry().top();
    const int yStop = button("Scan beenden")->geometry().top();
    const int yLog = panel->findChild<QLabel *>()->geometry().top();
    EXPECT_LT(yBox, yStart);
    EXPECT_LT(yStart, yStop);
    EXPECT_LT(yStop, yLog);
}

TEST_F(ScannerTest, StartWithoutListSendsScannerZeroThenStop)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    // The spy has to exist before the click, or a request that arrives early would be missed.
    QSignalSpy got(fake.get(), &FakeScanner::requestReceived);
    QTest::mouseClick(button("Scan starten"), Qt::LeftButton);
    // No event loop runs between the click and these checks, so the buttons must switch inside the
    // click itself and not when the program answers.
    EXPECT_FALSE(button("Scan starten")->isEnabled());
    EXPECT_TRUE(button("Scan beenden")->isEnabled());
    ASSERT_TRUE(got.wait(30000));
    ASSERT_EQ(fake->requests.size(), 1);
    EXPECT_TRUE(fake->badHeaders.isEmpty());
    // The placeholder is the box's only entry, so its index 0 goes out as the scanner. The second
    // field is 0 for start and 1 for stop.
    EXPECT_EQ(fake->requests[0], scanBody(0, 0, lowWinId(panel.get())));

    QTest::mouseClick(button("Scan beenden"), Qt::LeftButton);
    EXPECT_TRUE(button("Scan starten")->isEnabled());
    EXPECT_FALSE(button("Scan beenden")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->requests.size() == 2; }, 30000));
    EXPECT_EQ(fake->requests[1], scanBody(0, 1, lowWinId(panel.get())));
}

TEST_F(ScannerTest, RequestNamesTheChosenScanner)
{
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    ASSERT_TRUE(fake->send(FakeScanner::scannerList({"A", "B", "C"}, true)));
    // The names reach the box through the event loop. Choosing index 2 before all three are there
    // would select nothing useful.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box()->count() == 3; }, 30000));
    box()->setCurrentIndex(2);
    QTest::mouseClick(button("Scan starten"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->requests.size() == 1; }, 30000));
    EXPECT_EQ(fake->requests[0], scanBody(2, 0, lowWinId(panel.get())));
}

TEST_F(ScannerTest, RequestsGoToTheFirstProgramThenToTheOther)
{
    auto first = connectFake();
    ASSERT_TRUE(first);
    auto second = connectFake();
    ASSERT_TRUE(second);
    QTest::mouseClick(button("Scan starten"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->requests.size() == 1; }, 30000));
    first->disconnectFrom();
    // Until the link has dropped the first connection, the stop request could still be addressed
    // to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->getLink().connectionList().size() == 1; }, 30000));
    QTest::mouseClick(button("Scan beenden"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->requests.size() == 1; }, 30000));
    EXPECT_EQ(second->requests[0], scanBody(0, 1, lowWinId(panel.get())));
    EXPECT_EQ(first->requests.size(), 1);
}

TEST_F(ScannerTest, ClickWithoutProgramSwitchesButtonsOnly)
{
    QTest::mouseClick(button("Scan starten"), Qt::LeftButton);
    EXPECT_FALSE(button("Scan starten")->isEnabled());
    EXPECT_TRUE(button("Scan beenden")->isEnabled());
    // a program that connects later gets nothing of the earlier click
    auto fake = connectFake();
    ASSERT_TRUE(fake);
    // The information is a marker: once its line follows "Log:", the new connection has carried
    // traffic, and a request kept from the earlier click would have had its chance to arrive.
    ASSERT_TRUE(fake->send(FakeScanner::info(0, "da")));
    ASSERT_TRUE(waitLogLines(2));
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(ScannerTest, DestructionEndsTheProcessesItStarted)
{
    const QString sleepExe = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleepExe.isEmpty())
        GTEST_SKIP() << "no sleep program";
    // The process lives on the stack, so the panel may end it but must not delete it.
    QProcess child;
    child.start(sleepExe, {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(30000));
    panel->processes.append(&child);
    panel.reset();
    // Checked without running the event loop: the panel's destructor has to wait for the end of
    // the process, not just ask for it. The 60 seconds rule out that it ended by itself.
    EXPECT_EQ(child.state(), QProcess::NotRunning);
}

// A platform whose storage folder is a temporary one.
class TestPlatform : public KKPlatform {
public:
    explicit TestPlatform(const QString &dir) : KKPlatform(&baseData), dir(dir) {}
    QString getExtStoragePath() override { return dir; }
    QString dir;
};

// Catches the file requests posted to the program's connection.
class FileCatcher : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        // Other events pass on to the connection. The type check also makes the cast below valid.
        if (ev->type() != r4EventType(R4Ev::File))
            return false;
        auto *e = static_cast<EventFile *>(ev);
        // Copied, because Qt deletes a posted event after delivery. Returning true then keeps the
        // request from the Sercom, so nothing is transferred.
        records.append(QByteArray(reinterpret_cast<const char *>(&e->record), int(sizeof e->record)));
        receivers.append(e->receiver);
        return true;
    }
    QList<QByteArray> records;
    QList<QObject *> receivers;
};

// The program's message dialog showing text, or null.
Dialog *findMessage(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<Dialog *>(w);
        if (d && d->getMsg() && d->getMsg()->text == text)
            return d;
    }
    return nullptr;
}

class InitR4TwainTest : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        oldPlatform = baseData.platform;
        platform = std::make_unique<TestPlatform>(tmp.path() + QStringLiteral("/storage"));
        baseData.platform = platform.get();
        kcrbhwinfoTyp hw{};
        hw.len = 160;
        hw.mmPerPxX = 0.25;
        hw.mmPerPxY = 0.25;
        prog = std::make_unique<R4prog>(1, hw);
        com = std::make_unique<Sercom>(1, prog.get(), &baseData);
        com->installEventFilter(&catcher);
        prog->sercom = com.get();
        auto *win = new R4winClass;   // the controller owns it
        // This number comes back at offset 12 of the expected download request.
        win->evnr = 4711;
        prog->winList.append(win);
        panel = std::make_unique<R4Scanner>(prog.get());
    }
    void TearDown() override
    {
        if (Dialog *d = findMessage(missing))
            delete d;
        // The token is global, so a login left here would carry over into the next test.
        std::atomic_store(&baseData.sessionToken, std::shared_ptr<const QByteArray>());
        // The panel was built on prog and goes first. The program's pointer is cleared before the
        // connection dies, so prog never holds a dangling one.
        panel.reset();
        if (prog)
            prog->sercom = nullptr;
        com.reset();
        prog.reset();
        baseData.platform = oldPlatform;
        ScannerTest::TearDown();
    }
    void logIn()
    {
        std::atomic_store(&baseData.sessionToken, std::make_shared<const QByteArray>(48, '\x5a'));
    }
    QString expectedPath() const { return tmp.path() + QStringLiteral("/storage/r4twain/r4twain"); }

    const QString missing = QStringLiteral("r4twain nicht vorhanden, soll es heruntergeladen werden?");
    KKPlatform *oldPlatform = nullptr;
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<Sercom> com;
    FileCatcher catcher;
};

TEST_F(InitR4TwainTest, ProgramPresentDoesNothing)
{
    logIn();
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/storage/r4twain")));
    // An empty file is enough: what counts is that the path exists.
    QFile exe(expectedPath());
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    panel->initR4Twain();
    // Delivers posted events, so a request that was wrongly sent would be in the catcher by now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.records.isEmpty());
    EXPECT_EQ(findMessage(missing), nullptr);
}

TEST_F(InitR4TwainTest, MissingWithoutLoginOnlyTellsTheUser)
{
    panel->initR4Twain();
    QCoreApplication::processEvents();
    EXPECT_NE(findMessage(missing), nullptr);
    EXPECT_TRUE(catcher.records.isEmpty());
}

TEST_F(InitR4TwainTest, MissingWhenLoggedInPostsTheDownloadRequest)
{
    logIn();
    panel->initR4Twain();
    // The message is there as soon as the call returns, while the request is posted and needs the
    // event loop.
    EXPECT_NE(findMessage(missing), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return catcher.records.size() == 1; }, 30000));
    EXPECT_EQ(catcher.receivers[0], nullptr);

    // The record starts with its own length. The server path fills 48 to 303 and the local path
    // 328 to 583, both padded with blanks and not zeros.
    QByteArray want(584, '\0');
    putI32(want, 0, 584);
    want[4] = 'c';
    want[5] = 5;
    want[8] = 1;
    want[9] = 1;
    want[10] = 27;
    want[11] = 13;
    putI32(want, 12, 4711);
    putI32(want, 20, 1);
    const QByteArray server = R4Scanner::r4twainServerPath().toLatin1();
    ASSERT_TRUE(server.endsWith("r4twain.exe"));
    want.replace(48, 256, server + QByteArray(256 - server.size(), ' '));
    const QByteArray local = QFile::encodeName(expectedPath());
    want.replace(328, 256, local + QByteArray(256 - local.size(), ' '));
    // A path longer than 256 bytes would make replace() lengthen the record, which this catches
    // before the comparison.
    ASSERT_EQ(want.size(), 584);
    EXPECT_EQ(catcher.records[0].toHex(), want.toHex());
}

} // namespace
