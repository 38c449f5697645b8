// sercom_dispatch_test.cpp: walking received records, dispatch by group, the debug
// trace and sending records through the send buffer.
#include "netfixture.h"
#include "support/testrecords.h"

#include "net/cmdnames.h"

#include <QSignalSpy>
#include <cstdlib>
#include <cstring>

namespace {

using namespace TestRec;

// What a packet's body may lead to; FrameTest tells the four apart by log lines, the controller's
// counters and the server's socket. Handled and WalkEnds keep the connection; ProgramEnds goes
// through the controller's progEnde; ConnectionEnds closes the socket.
enum class Outcome { Handled, WalkEnds, ProgramEnds, ConnectionEnds };

struct FrameCase {
    const char *name;
    QByteArray body;        // the packet's plain bytes
    Outcome outcome;
};

// Overwrites only the length field at offset 0. The array keeps its real size, so a record of 40
// bytes can claim 41, 4 or 0.
QByteArray withLen(QByteArray rec, quint32 len)
{
    putU32(rec, 0, len);
    return rec;
}

// The limit lies between 0x4000 (16384) and 0x4001 (16385). At the tail, three zero bytes merely
// end the walk, while two bytes that are not all zero count as a broken length. In headerCutOff
// five bytes claim nine: the length field is whole, but the rest of the header is not.
const FrameCase frameCases[] = {
    {"maxLength", record('s', 14, 0x4000), Outcome::Handled},
    {"oneTooLong", record('s', 14, 0x4001), Outcome::ProgramEnds},
    {"shortIsPassedOn", record('g', 15, 20), Outcome::Handled},
    // a length below the header's own size would make the walk stand still or go astray
    {"lengthBelowHeader", withLen(record('s', 14, 40), 4) + record('s', 14, 40), Outcome::ConnectionEnds},
    // a length of 0 ends the walk: the record before it counts, the one behind does not
    {"lengthZeroEndsTheWalk", record('s', 14, 40) + withLen(record('s', 7, 40), 0) + record('s', 8, 40),
     Outcome::WalkEnds},
    // zero padding too short for a length field reads as length 0 as well
    {"shortZeroPadding", record('s', 14, 40) + QByteArray(3, '\0'), Outcome::WalkEnds},
    // a length that runs past the packet would read behind its data
    {"runsPastPacket", withLen(record('s', 14, 40), 41), Outcome::ConnectionEnds},
    {"headerCutOff", record('s', 14, 40) + withLen(QByteArray(5, 's'), 9), Outcome::ConnectionEnds},
    {"lengthFieldCutOff", record('s', 14, 40) + QByteArray("\x05\x00", 2), Outcome::ConnectionEnds},
};

// NetTest is a gtest fixture already, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FrameTest : public NetTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, Outcome)
{
    const FrameCase &c = GetParam();
    // The spy has to exist before the packet goes out, or a quick close could be missed.
    QSignalSpy closed(server.client(), &QTcpSocket::disconnected);
    // The body goes out as one block, since several cases are not a list of well-formed records.
    server.sendRaw(server.packet(c.body, 0));
    switch (c.outcome) {
    case Outcome::Handled:
        EXPECT_TRUE(logged(" Packet"));
        EXPECT_EQ(loggedCount("Datensatz"), 0);
        EXPECT_EQ(loggedCount("Datenstrukur"), 0);
        EXPECT_EQ(prog.progEndeCount, 0);
        break;
    case Outcome::WalkEnds:
        // 's' has 13 command names, so command 14 is logged as unknown. That line proves the
        // record before the zero length was walked; the names counted next would show that the
        // walk went on behind it.
        ASSERT_TRUE(logged("unknown wrong Packet"));
        EXPECT_EQ(loggedCount("kcstree"), 0);
        EXPECT_EQ(loggedCount("kcsdata"), 0);
        EXPECT_EQ(loggedCount("Datensatz"), 0);
        // the connection stays, and the next packet is read from its start
        server.sendRecords({record('s', 14, 40)}, 0);
        // One line comes from the first packet and the second from this one, so a count of 2 shows
        // that no leftover bytes shifted the start of the new packet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loggedCount("unknown wrong Packet") == 2; }, 30000));
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(prog.texts.isEmpty());
        break;
    case Outcome::ProgramEnds:
        ASSERT_TRUE(logged(" Die erhaltenen Daten überschreiten die max. Datenstrukur "
                           "(Erlaubt:16384 <-> Tatsächlich:16385) -> ABBRUCH"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return prog.progEndeCount == 1; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
        EXPECT_TRUE(prog.texts.first().startsWith("(0)L0: Die erhaltenen Daten")) << prog.texts.first().toStdString();
        // The record that is too long must not reach the dispatch as well.
        EXPECT_EQ(loggedCount("not implemented Packet"), 0);
        break;
    case Outcome::ConnectionEnds:
        ASSERT_TRUE(logged(" Ungültige Datensatzlänge"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
        EXPECT_TRUE(prog.texts.first().startsWith("(0)L0: Ungültige Datensatzlänge"));
        // wait() only notices a signal that comes after its call, so a close that has already
        // happened is taken from the count first.
        EXPECT_TRUE(closed.count() > 0 || closed.wait(30000));
        break;
    }
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dispatch, FrameTest, ::testing::ValuesIn(frameCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(NetTest, UnknownGroupShowsMessage)
{
    // 'x' is no known group at all, while 'e' has command names but is not accepted as a received
    // record; both raise message 32. The closing 's' record is a marker: records are walked in
    // order, so its log line means that both before it are done.
    server.sendRecords({record('x', 5, 16), record('e', 2, 16), record('s', 14, 16)}, 0);
    ASSERT_TRUE(logged("unknown wrong Packet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() == 2; }, 30000));
    EXPECT_EQ(prog.texts.at(0), "(32)L32:cmgr:x cmd:5");
    EXPECT_EQ(prog.texts.at(1), "(32)L32:cmgr:e cmd:2");
    EXPECT_EQ(prog.titles.at(0), "T32");
    // the message is not logged
    EXPECT_EQ(loggedCount("cmgr:"), 0);
}

TEST_F(NetTest, GroupHIsSkippedSilently)
{
    server.sendRecords({record('h', 1, 24), record('s', 14, 16)}, 0);
    ASSERT_TRUE(logged("unknown wrong Packet"));
    // The marker is logged by now; the pause leaves time for a message still on its way to the
    // controller.
    QTest::qWait(50);
    EXPECT_TRUE(prog.texts.isEmpty());
    // A line starts with its level letter. The marker's own F line is the only one allowed here.
    for (const QString &l : logLines())
        EXPECT_FALSE(l.startsWith('F') && !l.contains("wrong Packet")) << l.toStdString();
}

TEST_F(NetTest, UnknownCommandOfKnownGroupIsLogged)
{
    // Just outside both ends of the group's commands, which run from 1 to 30.
    server.sendRecords({record('g', 31, 16), record('g', 0, 16)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("unknown wrong Packet") == 2; }, 30000));
    EXPECT_TRUE(prog.texts.isEmpty());
}

TEST_F(NetTest, TraceFoldsRepeatedRecords)
{
    QList<QByteArray> recs;
    for (int i = 0; i < 10; ++i)
        recs.append(kcgknopf(quint32(i)));
    recs.append(record('s', 14, 40));
    server.sendRecords(recs, 3);
    // The count of a run is written only when a different record follows, so the last line has to
    // be there before the trace is collected.
    ASSERT_TRUE(logged("recv0:unknown lenc 40"));
    QStringList trace;
    for (const QString &l : logLines()) {
        const QString msg = l.mid(21);
        if (l.startsWith('D') && (msg.startsWith("recv") || msg.startsWith("reeq")))
            trace.append(msg);
    }
    // The first of the ten is traced in full and the other nine are silent; the count of 10
    // includes the first.
    EXPECT_EQ(trace, QStringList({"recv0:kcgknopf lenc 784", "reeq0:10", "recv0:unknown lenc 40"}));
}

TEST_F(NetTest, TraceOfSendingHidesEventRecords)
{
    auto send = [this](char grp, quint8 cmd, quint32 len) {
        auto *h = static_cast<kchcmdTyp *>(std::calloc(1, len));
        h->len = len;
        h->grp = quint8(grp);
        h->cmd = cmd;
        // Posted events of equal priority reach their receiver in the order of posting, so the
        // five records keep their order on the way to the connection.
        QCoreApplication::postEvent(com, new EventComSendCmd(h, true, true));
    };
    send('c', 1, 616);
    send('e', 2, 368);
    send('e', 2, 368);
    send('c', 1, 616);
    send('r', 1, 16);
    // All five arrive, since hiding concerns the trace and not the sending.
    ASSERT_TRUE(server.waitForRecords(5));
    ASSERT_TRUE(logged("send0:kcrreply lenc 16"));
    QStringList trace;
    for (const QString &l : logLines()) {
        const QString msg = l.mid(21);
        if (l.startsWith('D') && (msg.startsWith("send") || msg.startsWith("seeq")))
            trace.append(msg);
    }
    // the event records and the repeated kccprog only count
    EXPECT_EQ(trace, QStringList({"send0:kccprog lenc 616", "seeq0:4", "send0:kcrreply lenc 16"}));
    EXPECT_EQ(loggedCount("kceevent"), 0);
}

TEST_F(NetTest, NoTraceWithoutDebugLog)
{
    // Turns the debug trace off; the F line awaited below still appears and shows that the record
    // was handled.
    DwoPrt::setPrtTyp('F');
    server.sendRecords({record('g', 7, 784)}, 0);   // a kind that stays unsupported
    ASSERT_TRUE(logged("kcgrectmod wrong Packet"));
    EXPECT_EQ(loggedCount("recv0:"), 0);
}

TEST_F(NetTest, RecordFillingTheBufferSendsItFirst)
{
    auto make = [](quint32 len) {
        auto *h = static_cast<kchcmdTyp *>(std::calloc(1, len));
        h->len = len;
        h->grp = 's';
        h->cmd = 1;
        return h;
    };
    quint32 freeAfterFirst = 0;
    inThread([&] {
        // The second argument false leaves the record in the send buffer, so getSendLen gives its
        // 1000 bytes and 0x20000 - 1000 = 130072 remain free.
        com->sendCmd(make(1000), false, true);
        freeAfterFirst = 0x20000 - com->getSendLen();
        // exactly the free room: the buffer goes out first, never filled to its last byte
        com->sendCmd(make(freeAfterFirst), true, true);
    });
    ASSERT_EQ(freeAfterFirst, 0x20000u - 1000u);
    ASSERT_TRUE(server.waitForPackets(2));
    // Two packets of 1000 and 130072 bytes; a single one of 131072 would mean that the buffer had
    // been filled completely.
    EXPECT_EQ(server.packets.at(0).plainLen, 1000u);
    EXPECT_EQ(server.packets.at(1).plainLen, freeAfterFirst);
}

TEST_F(NetTest, SendCmdRefusals)
{
    int nullResult = 0, suspended = 0, tooLong = 0;
    inThread([&] {
        nullResult = com->sendCmd(nullptr, true, false);
        // Only 16 bytes are allocated behind the claimed 0x20000, so the refusal has to come
        // before anything is copied by that length.
        auto *big = static_cast<kchcmdTyp *>(std::calloc(1, 16));
        big->len = 0x20000;   // claims more than any packet holds
        tooLong = com->sendCmd(big, true, true);
        // In state 4 sendCmd refuses even a well-formed record; state 3, that of a working
        // connection, is set again afterwards.
        com->setState(4);
        auto *h = static_cast<kchcmdTyp *>(std::calloc(1, 16));
        h->len = 16;
        suspended = com->sendCmd(h, true, true);
        com->setState(3);
    });
    EXPECT_EQ(nullResult, -1);
    EXPECT_EQ(tooLong, -1);
    EXPECT_EQ(suspended, -1);
    EXPECT_TRUE(logged("Error trying to call sendCmd with nullptr"));
    // Leaves time for a packet sent in spite of the refusal to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(server.packets.isEmpty());
}

TEST_F(NetTest, BulkUpdateFreezesPaintingThroughHandOff)
{
    prog.painting = true;
    prog.mainWidget = true;
    // a graphic command that selects nothing is only frozen for; the change of an unknown
    // window behind it is reported (113)
    server.sendRecords({record('w', 1, 3128), kcgknopf(1), record('g', 1, 16), record('w', 1, 3128)}, 0);
    // Both window records have been handled once this line is there twice, so the freeze count is
    // final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("evnr:0 fkt:0") == 2; }, 30000));
    EXPECT_EQ(prog.freezeCount, 3);      // before kcwwin, kcgcmd and kcwwin, not before kcgknopf
    EXPECT_NE(prog.freezeFirst, nullptr);
    // With painting off the same record is still handled, but the count stays at 3.
    prog.painting = false;
    server.sendRecords({record('w', 1, 3128)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("evnr:0 fkt:0") == 3; }, 30000));
    EXPECT_EQ(prog.freezeCount, 3);
}

TEST_F(NetTest, DataAfterReconnectQuestionClosesIt)
{
    prog.question = true;
    server.sendRecords({record('s', 14, 16)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.questionDone == 1; }, 30000));
    EXPECT_FALSE(prog.question.load());
    // The flag is down by now, so a second packet must be handled without closing the question
    // again.
    server.sendRecords({record('s', 14, 16)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("unknown wrong Packet") == 2; }, 30000));
    EXPECT_EQ(prog.questionDone, 1);
}

TEST_F(NetTest, MessageCarriesProgramName)
{
    prog.name = QStringLiteral("auftrag");
    inThread([this] { com->showMsg(188, QStringLiteral(" extra")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    // The program's name and a colon go in front of the shown text; without a name, as in the
    // tests above, the text starts with the number.
    EXPECT_EQ(prog.texts.first(), "auftrag: (188)L188: extra");
    EXPECT_TRUE(logged("(188)L188: extra"));
}

struct NameCase {
    const char *name;
    char grp;
    int cmd;
    const char *expected;
};

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, Name)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(cmdName(quint8(c.grp), quint8(c.cmd)), QString::fromLatin1(c.expected));
}

// Covers both edges of the lookup: 'w' ends at 3, so 4 is unknown, and '{' follows 'z', giving
// index 26, one past the letters. "frei" is a real table entry and must not turn into "unknown".
const NameCase nameCases[] = {
    {"first", 'a', 1, "kcacinit"},
    {"last", 'w', 3, "kcwcur"},
    {"twelveChars", 'f', 15, "kcficoeditfk"},
    {"frei", 'f', 2, "frei"},
    {"graphicLast", 'g', 30, "kcgspace"},
    {"aboveCount", 'w', 4, "unknown"},
    {"numberZero", 'g', 0, "unknown"},
    {"emptyGroup", 'h', 1, "unknown"},
    {"notALetter", '{', 1, "unknown"},
};

INSTANTIATE_TEST_SUITE_P(Names, NameTest, ::testing::ValuesIn(nameCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(CmdTables, CountsMatchTheGroups)
{
    const char *letters = "abcdefgirsw";
    // Runs parallel to the letters, whose terminating NUL ends the loop; a new group needs an
    // entry in both.
    const int counts[] = {5, 7, 8, 2, 11, 20, 30, 1, 9, 13, 3};
    for (int i = 0; letters[i]; ++i)
        EXPECT_EQ(_cmdanz[letters[i] - 'a'], counts[i]) << letters[i];
    // A group without commands has a null name table, so its count must be checked before the
    // table is used.
    EXPECT_EQ(_cmdanz['h' - 'a'], 0);
    EXPECT_EQ(_cmdgr['h' - 'a'], nullptr);
}

} // namespace

namespace {

TEST_F(NetTest, ReceiptEndsARunOfSentRecords)
{
    inThread([this] {
        for (int i = 0; i < 3; ++i) {
            auto *h = static_cast<kchcmdTyp *>(std::calloc(1, 616));
            h->len = 616;
            h->grp = 'c';
            h->cmd = 1;
            com->sendCmd(h, true, true);
        }
    });
    // The server answers only after all three have arrived, so the receipt cannot fall into the
    // middle of the run.
    ASSERT_TRUE(server.waitForRecords(3));
    server.sendRecords({TestRec::record('s', 14, 16)}, 0);
    ASSERT_TRUE(logged("recv0:unknown lenc 16"));
    QStringList trace;
    for (const QString &l : logLines()) {
        const QString msg = l.mid(21);
        if (l.startsWith('D') && (msg.startsWith("send") || msg.startsWith("seeq") || msg.startsWith("recv")))
            trace.append(msg);
    }
    // A received record ends a run of sent ones: the count of 3 is written before the receive
    // line.
    EXPECT_EQ(trace, QStringList({"send0:kccprog lenc 616", "seeq0:3", "recv0:unknown lenc 16"}));
}

TEST_F(NetTest, HeaderAloneWaitsForMoreBytes)
{
    // an empty packet whose header is all that has arrived is not begun yet
    server.sendRaw(TestServer::header(0, 0, 0));
    QTest::qWait(100);
    EXPECT_EQ(loggedCount("recv0:"), 0);
    server.sendRecords({TestRec::record('s', 14, 16)}, 0);
    ASSERT_TRUE(logged("unknown wrong Packet"));
    // The empty packet must not disturb the reading of the next one, so neither message appears.
    EXPECT_EQ(loggedCount("(111)"), 0);
    EXPECT_EQ(loggedCount("(32)"), 0);
}

} // namespace

namespace {

struct OwnEventCase {
    const char *name;
    quint8 evtyp, evfkt;
    quint32 evnr;
    qint32 evsub;
    quint32 len;
};

class OwnEventTest : public NetTest, public ::testing::WithParamInterface<OwnEventCase> {};

TEST_P(OwnEventTest, Record)
{
    const OwnEventCase &c = GetParam();
    inThread([&] { com->sendOwnEevent(c.evtyp, c.evfkt, c.evnr, c.evsub, c.len); });
    ASSERT_TRUE(server.waitForRecords(1));
    const QByteArray rec = server.records.first();
    ASSERT_EQ(rec.size(), int(c.len));
    EXPECT_EQ(TestRec::getU32(rec, 0), c.len);
    // Group and command read as one little-endian number: low byte 0x65 is 'e', high byte is
    // command 2.
    EXPECT_EQ(TestRec::getU16(rec, 4), 0x0265);
    EXPECT_EQ(TestRec::getU32(rec, 8), c.evnr);
    // Read unsigned and cast back, so that -1 in downloadDone compares as sent.
    EXPECT_EQ(qint32(TestRec::getU32(rec, 12)), c.evsub);
    EXPECT_EQ(TestRec::getU8(rec, 16), c.evtyp);
    EXPECT_EQ(TestRec::getU8(rec, 18), c.evfkt);
    // everything else is zero
    for (int i = 19; i < rec.size(); ++i)
        ASSERT_EQ(rec.at(i), '\0') << i;
    // The gaps between the fields checked above; the loop before covers only what follows offset
    // 18.
    for (int i : {6, 7, 17})
        EXPECT_EQ(rec.at(i), '\0') << i;
}

const OwnEventCase ownEventCases[] = {
    {"suspend", 0, 8, 0, 0, 368},
    {"resume", 0, 9, 0, 0, 368},
    {"directoryMade", 3, 21, 4711, 12, 368},
    {"downloadDone", 2, 13, 4711, -1, 112},
};

INSTANTIATE_TEST_SUITE_P(Dispatch, OwnEventTest, ::testing::ValuesIn(ownEventCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
