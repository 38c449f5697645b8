// sercom_life_test.cpp: failures of writing, a hand-off nobody answers, and the
// records and events the connection hands to others.
#include "netfixture.h"
#include "support/testrecords.h"

#include "core/conv.h"
#include "net/records/kcbclasses.h"
#include "net/recordio.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace TestRec;

// Catches what the connection posts to the main window.
class MainCatcher : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (int(ev->type()) == R4Ev::Pende) {
            ended.append(static_cast<EventPende *>(ev)->slot);
            return true;
        }
        return QObject::event(ev);
    }
    QList<int> ended;
};

kchcmdTyp *newRecord(quint32 len)
{
    auto *h = static_cast<kchcmdTyp *>(std::calloc(1, len));
    h->len = len;
    h->grp = 's';
    h->cmd = 1;
    return h;
}

// The connection's thread sees the server's close only once it has handled it, which
// a loaded machine may put off for a while; until then a write still succeeds. Writes
// one record at a time (idle: with the socket error reported already, else as if it
// had not been heard yet) until one fails, and gives that write's result and the
// bytes left after it.
int writeUntilRefused(Sercom *com, bool idle, quint32 *left)
{
    int result = 0;
    const bool refused = QTest::qWaitFor([&] {
        QMetaObject::invokeMethod(com, [&] {
            com->setState(idle ? 1 : 3);
            com->sendCmd(newRecord(16), false, true);
            result = com->sendPack();
            *left = com->getSendLen();
        }, Qt::BlockingQueuedConnection);
        return result != 0;
    }, 30000);
    return refused ? result : 0;
}

// A socket handed to the connection is watched like one it opened itself: the
// server's close is reported and the user asked, with no write needed to notice it.
TEST_F(NetTest, LostHandedOverSocketIsReported)
{
    ASSERT_EQ(com->getState(), 3);
    server.closeClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.questions.empty(); }, 30000));
    EXPECT_EQ(prog.questionNumbers.first(), reconnectQuestionNr);
    EXPECT_TRUE(logged("(28)L28:127.0.0.1:" + QString::number(server.port())));
    EXPECT_EQ(com->getState(), 1);
}

TEST_F(NetTest, WriteOnClosedConnectionEndsTheSlot)
{
    MainCatcher main;
    Sercom::setMainwin(&main);
    server.closeClient();
    quint32 left = 1;
    const int result = writeUntilRefused(com, false, &left);
    EXPECT_EQ(result, 187);
    EXPECT_TRUE(logged("(187)L187:127.0.0.1:"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.ended.isEmpty(); }, 30000));
    EXPECT_EQ(main.ended.first(), 0);
    Sercom::setMainwin(nullptr);
}

TEST_F(NetTest, WriteFailureWhenIdleOnlyDropsTheBuffer)
{
    MainCatcher main;
    Sercom::setMainwin(&main);
    server.closeClient();
    quint32 left = 1;
    // the socket error was reported already
    const int result = writeUntilRefused(com, true, &left);
    EXPECT_EQ(result, 187);
    EXPECT_EQ(left, 0u);
    QTest::qWait(50);
    EXPECT_EQ(loggedCount("(187)"), 0);
    EXPECT_TRUE(main.ended.isEmpty());
    Sercom::setMainwin(nullptr);
}

// A connection to the scripted server whose controller's thread never runs, as when
// the GUI is stuck or gone; the trace shows when a record has been read.
class StuckGuiTest : public ::testing::Test {
protected:
    void start(bool painting)
    {
        LogTap::instance();
        DwoPrt::setPrtTyp('D');
        ASSERT_TRUE(server.listen());
        prog = new TestProg;
        prog->painting = painting;
        prog->mainWidget = painting;
        prog->moveToThread(&idle);
        com = new Sercom(0, prog, &baseData);
        com->moveToThread(&thread);
        thread.start();
        connectToTestServer(com, server.port());
        ASSERT_TRUE(server.waitForClient());
    }
    // The connection's thread asked to end; true when it did.
    bool endConnection()
    {
        thread.requestInterruption();
        thread.quit();
        return thread.wait(30000);
    }
    void TearDown() override
    {
        if (thread.isRunning())
            endConnection();
        delete com;
        idle.start();
        if (prog)
            prog->deleteLater();
        idle.quit();
        idle.wait();
        DwoPrt::setPrtTyp('F');
    }

    TestServer server;
    QThread idle;
    TestProg *prog = nullptr;
    Sercom *com = nullptr;
    QThread thread;
};

TEST_F(StuckGuiTest, UnansweredHandOffEndsWithTheThread)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    const qint64 mark = LogTap::instance().mark();
    server.sendRecords({record('w', 1, 3128)}, 0);
    // read, however long a loaded machine takes for it; then the connection waits for
    // the freeze, so the record is not handled yet
    EXPECT_TRUE(LogTap::instance().waitFor(mark, QStringLiteral("recv0:")));
    QTest::qWait(300);
    // (a change of a window that does not exist: message 113 once handled)
    EXPECT_EQ(LogTap::instance().count(mark, "evnr:0 fkt:0"), 0);
    EXPECT_TRUE(endConnection());
    EXPECT_EQ(LogTap::instance().count(mark, "evnr:0 fkt:0"), 1);
}

// Counts the runs of records a connection hands to the controller whole.
class RunCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (int(ev->type()) == R4Ev::GraphicRun)
            ++runs;
        return false;
    }
    std::atomic<int> runs{0};
};

// A controller that does not take a run of layout records leaves them to the
// connection, which handles them one by one: none is lost, the order stays.
TEST_F(NetTest, RunTheControllerDoesNotTakeIsHandledByTheConnection)
{
    RunCounter counter;
    prog.installEventFilter(&counter);
    const int before = prog.texts.size();
    server.sendRecords({kcglayoutIn(3, 1, 4711, 0, 0x02, QStringLiteral("first")),
                        kcglayoutIn(3, 2, 4711, 0, 0, QStringLiteral("second")),
                        kcglayoutIn(3, 3, 4711, 0, 0, QStringLiteral("third"))},
                       0);
    // (a layout of a window that does not exist: message 125)
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() >= before + 3; }, 30000));
    prog.removeEventFilter(&counter);
    EXPECT_EQ(counter.runs.load(), 1);
    ASSERT_EQ(prog.texts.size(), before + 3);
    EXPECT_TRUE(prog.texts.at(before).endsWith(QStringLiteral("parevnr:4711 glayout:first")));
    EXPECT_TRUE(prog.texts.at(before + 1).endsWith(QStringLiteral("parevnr:4711 glayout:second")));
    EXPECT_TRUE(prog.texts.at(before + 2).endsWith(QStringLiteral("parevnr:4711 glayout:third")));
}

// A run the controller has not begun when the connection's thread is asked to end is
// given up, and the connection handles its records itself, as any record whose
// hand-off nobody answers.
TEST_F(StuckGuiTest, RunNotBegunWhenTheThreadEndsIsHandledByTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    const qint64 mark = LogTap::instance().mark();
    // the trace shows when the filler before the run was read
    server.sendRecords({record('h', 1, 16), kcglayoutIn(3, 1, 4711, 0, 0x02, QStringLiteral("first")),
                        kcglayoutIn(3, 2, 4711, 0, 0, QStringLiteral("second"))},
                       0);
    EXPECT_TRUE(LogTap::instance().waitFor(mark, QStringLiteral("recv0:")));
    QTest::qWait(300);
    EXPECT_EQ(LogTap::instance().count(mark, "glayout:first"), 0);
    EXPECT_TRUE(endConnection());
    EXPECT_EQ(LogTap::instance().count(mark, "parevnr:4711 glayout:first"), 1);
    EXPECT_EQ(LogTap::instance().count(mark, "parevnr:4711 glayout:second"), 1);
}

TEST(KcbprogClassTest, ShortRecordIsZeroFilled)
{
    QByteArray rec = record('b', 1, 70);
    putText(rec, 8, 48, "Titel");
    putU32(rec, 56, 17);
    putU8(rec, 61, 3);
    putU8(rec, 62, 2);
    putText(rec, 64, 6, "auftra");   // the record ends inside the program name
    KcbprogClass p(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    EXPECT_EQ(p.hdr.len, 70u);
    EXPECT_EQ(p.text8, "Titel");
    EXPECT_EQ(p.serverSlot, 17u);
    EXPECT_EQ(p.progSlot, 3);
    EXPECT_EQ(p.progArt, 2);
    EXPECT_EQ(p.progName, "auftra");
    EXPECT_TRUE(p.text96.isEmpty());
    EXPECT_TRUE(p.text224.isEmpty());
}

TEST(KcbprogClassTest, TextFlagSelectsUtf8)
{
    QByteArray rec = record('b', 1, 736, 1);
    const QByteArray name = QStringLiteral("Bücher  ").toUtf8();
    std::memcpy(rec.data() + 64, name.constData(), size_t(name.size()));
    KcbprogClass p(reinterpret_cast<const uchar *>(rec.constData()), 736);
    EXPECT_EQ(p.progName, QStringLiteral("Bücher"));
}

TEST(EventNewProgTest, ProgramIsReleasedUnlessTaken)
{
    {
        QObject target;
        QCoreApplication::postEvent(&target, new EventNewProg(new KcbprogClass));
    }   // dropped with its record: shows as a leak in the sanitizer build otherwise
    EventNewProg ev(new KcbprogClass);
    std::unique_ptr<KcbprogClass> taken(ev.takeProgram());
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(ev.program, taken.get());
}

struct FieldCase {
    const char *name;
    QByteArray bytes;
    int width;
    const char *expected;
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, Utf8Field)
{
    const FieldCase &c = GetParam();
    const auto *p = reinterpret_cast<const uchar *>(c.bytes.constData());
    EXPECT_EQ(Conv::getUtf8String(p, uint(c.width)), QString::fromUtf8(c.expected));
    EXPECT_EQ(Conv::getFlen(p, c.width), QByteArray(c.expected).size());
}

const FieldCase fieldCases[] = {
    {"blankPadded", QByteArray("abc   "), 6, "abc"},
    {"stopsAtNul", QByteArray("ab\0cd", 5), 5, "ab"},
    // no NUL inside the width: the field ends at its width, not behind it
    {"fullWidthNoNul", QByteArray("abcdefXYZ"), 6, "abcdef"},
    {"controlBytesCut", QByteArray("ab\t\n\x01  ", 7), 7, "ab"},
    {"allBlank", QByteArray("    "), 4, ""},
};

INSTANTIATE_TEST_SUITE_P(Conv, FieldTest, ::testing::ValuesIn(fieldCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(RecordFitTest, ShortExactAndLong)
{
    struct Rec {
        quint32 a;
        quint32 b;
    };
    const uchar bytes[12] = {1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9, 9};
    Rec r{7, 7};
    EXPECT_EQ(copyRecord(r, bytes, 4), RecordFit::Short);
    EXPECT_EQ(r.a, 1u);
    EXPECT_EQ(r.b, 0u);
    EXPECT_EQ(copyRecord(r, bytes, 8), RecordFit::Exact);
    EXPECT_EQ(r.b, 2u);
    EXPECT_EQ(copyRecord(r, bytes, 12), RecordFit::TooLong);
    EXPECT_TRUE(checkSpan(4, 4, 8));
    EXPECT_FALSE(checkSpan(5, 4, 8));
    EXPECT_FALSE(checkSpan(-1, 1, 8));
    EXPECT_FALSE(checkSpan(0x7fffffff, 0x7fffffff, 8));
}

} // namespace
