// sercom_pack_test.cpp: packet framing over loopback: segments, flags, lengths, failures.
#include "netfixture.h"
#include "support/testrecords.h"

#include "net/wire/kce.h"

#include <QRandomGenerator>
#include <cstdlib>
#include <cstring>

namespace {

using namespace TestRec;

// A 784-byte record that the connection logs and skips: its kind stays unsupported.
QByteArray skipped(quint32 n)
{
    // The number goes to offset 12, behind the record's leading fields, so records made with
    // different n differ in a byte comparison although kind and length are the same.
    QByteArray rec = record('g', 7, 784);
    putU32(rec, 12, n);
    return rec;
}

// Two different records in one packet body.
QList<QByteArray> twoRecords() { return {skipped(7), record('s', 14, 40)}; }

TEST_F(NetTest, BodySplitOverSeveralSegmentsIsAssembled)
{
    // Flags 3 means compressed and enciphered. The cuts fall inside the 12-byte header (5),
    // exactly behind it (12) and one byte before the end, so neither header nor body can be taken
    // from a single read.
    const QByteArray pkt = server.packetOf({skipped(1)}, 3);
    server.sendSplit(pkt, {5, 12, 40, 300, pkt.size() - 1});
    ASSERT_TRUE(logged("recv0:kcgrectmod lenc 784"));
    EXPECT_TRUE(logged("kcgrectmod wrong Packet"));
    // Message 34 is the one a body gives when the peer closes before its end, as
    // PeerClosingInsideABodyEndsTheRead shows. Waiting for a further segment must not produce it.
    EXPECT_EQ(loggedCount("(34)"), 0);
}

TEST_F(NetTest, TwoPacketsInOneSegmentAreBothDispatched)
{
    // The second header starts where the first packet's body length says, so the reader has to
    // keep the bytes it read beyond the first packet. The flags differ (0, then 3) because they
    // belong to one packet and must not carry over to the next.
    server.sendRaw(server.packetOf({skipped(1)}, 0) + server.packetOf({record('s', 7, 100)}, 3));
    ASSERT_TRUE(logged("evnr:0"));   // the tree entry's miss: no such tree
    EXPECT_EQ(loggedCount("kcgrectmod wrong Packet"), 1);
}

// The parameter is the packet's flag byte: 1 stands for a compressed body, 2 for an enciphered
// one, so 0 to 3 cover every combination.
class FlagsTest : public NetTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlagsTest, RecordsArriveWhole)
{
    // The records make 784 + 40 = 824 bytes. Enciphering works in blocks of 16, so with flag 2
    // alone the body grows to 832, and the 8 bytes of padding have to be cut off by the header's
    // plain length.
    server.sendRecords(twoRecords(), quint8(GetParam()));
    // This waits for the line of the last record, so the counts below are taken when both records
    // have been handled.
    ASSERT_TRUE(logged("unknown wrong Packet"));
    EXPECT_EQ(loggedCount("kcgrectmod wrong Packet"), 1);
    // with flag 2 alone the padding behind the records is no record
    EXPECT_EQ(loggedCount("Datensatz"), 0);
    // only the second record's trace and log lines name an unknown record
    EXPECT_EQ(loggedCount("unknown"), 2);
    // This trace line is one of the two counted above; the other is the wrong-packet line already
    // waited for.
    EXPECT_EQ(loggedCount("recv0:unknown lenc 40"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pack, FlagsTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto &p) { return "flags" + std::to_string(p.param); });

TEST_F(NetTest, LargestBodyIsAccepted)
{
    QList<QByteArray> recs;
    for (int i = 0; i < 8; ++i)
        recs.append(record('s', 14, 0x4000));
    // Eight records of 0x4000 bytes make exactly 0x20000, the longest body accepted. Flags 0 keep
    // it at that size, and the assertion below makes sure that only the 12 header bytes were
    // added.
    const QByteArray pkt = server.packetOf(recs, 0);
    ASSERT_EQ(pkt.size(), 12 + 0x20000);
    server.sendRaw(pkt);
    // A plain wait for the text would end at the first of the eight equal lines, so the count
    // itself is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("unknown wrong Packet") == 8; }, 30000));
    EXPECT_EQ(loggedCount("(33)"), 0);
}

TEST_F(NetTest, BodyOneByteTooLongIsRefused)
{
    // The spy has to exist before the send. The disconnect may come while the log lines are being
    // awaited, and count() still holds it then.
    QSignalSpy closed(server.client(), &QTcpSocket::disconnected);
    // Only 64 of the announced 131,073 bytes follow, so the refusal has to come from the header
    // alone and not after reading the body.
    server.sendRaw(TestServer::header(0x20001, 0x20001, 0) + QByteArray(64, 'x'));
    ASSERT_TRUE(logged("(33)L33:127.0.0.1:"));
    EXPECT_TRUE(logged("Lenc:131073"));
    // the stream has no known boundary any more: the connection ends
    EXPECT_TRUE(closed.wait(30000) || closed.count() > 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() >= 1; }, 30000));
    EXPECT_TRUE(prog.texts.first().startsWith("(33)L33:"));
    EXPECT_EQ(prog.titles.first(), "T33");
}

TEST_F(NetTest, CryptOnlySendPadsTheBody)
{
    inThread([this] { com->setSendFlags(false, true); });
    // postEvent returns before the record is read, so it has to be heap memory that outlives this
    // function. The test neither touches nor frees it after posting.
    auto *rec = static_cast<kchcmdTyp *>(std::calloc(1, 100));
    rec->len = 100;
    rec->grp = 's';
    rec->cmd = 1;
    // The last byte gets a value that calloc's zeros cannot imitate, so a body cut short or padded
    // over is noticed at the end of the test.
    reinterpret_cast<uchar *>(rec)[99] = 0x5a;
    QCoreApplication::postEvent(com, new EventComSendCmd(rec, true, true));
    ASSERT_TRUE(server.waitForPackets(1));
    const TestServer::Packet &p = server.packets.first();
    // 100 bytes round up to seven blocks of 16, which is 112. The plain length stays 100 and tells
    // the reader to drop the last 12.
    EXPECT_EQ(p.bodyLen, 112u);
    EXPECT_EQ(p.plainLen, 100u);
    EXPECT_EQ(p.flags, 2);
    EXPECT_EQ(p.body.size(), 112);
    ASSERT_EQ(p.plain.size(), 100);
    EXPECT_EQ(quint8(p.plain.at(99)), 0x5a);
}

TEST_F(NetTest, ZipAndCryptSendRoundTrips)
{
    inThread([this] { com->setSendFlags(true, true); });
    QByteArray rec = record('s', 14, 3000);
    // Filling starts at 8 to leave the length and kind in front intact. The pattern repeats after
    // seven bytes, so deflate can shrink it.
    for (int i = 8; i < rec.size(); ++i)
        rec[i] = char(i % 7);
    auto *h = static_cast<kchcmdTyp *>(std::malloc(size_t(rec.size())));
    std::memcpy(h, rec.constData(), size_t(rec.size()));
    QCoreApplication::postEvent(com, new EventComSendCmd(h, true, true));
    ASSERT_TRUE(server.waitForRecords(1));
    EXPECT_EQ(server.packets.first().flags, 3);
    EXPECT_EQ(server.packets.first().bodyLen % 16, 0u);
    EXPECT_LT(server.packets.first().bodyLen, 3000u);
    EXPECT_EQ(server.records.first(), rec);
}

// Records of random bytes, which deflate cannot shrink.
struct FullBufferCase {
    const char *name;
    quint32 recordLen;
    int count;
    bool crypt;
    bool plainPacket;     // one packet must go uncompressed: compressed it would not fit
};

// A body holds at most 131,072 bytes. Six records of 21,843 leave 14 free, but random data needs
// at least 16 more in zlib form (two stored blocks and the frame), so that packet goes plain;
// enciphered it rounds up to exactly the limit. Six of 20,480 leave 8,192 free, which is enough
// for compression.
const FullBufferCase fullBufferCases[] = {
    // six records fill the buffer to 131,058 bytes before the seventh sends it
    {"flushNearlyFull", 21843, 8, false, true},
    {"flushNearlyFullEnciphered", 21843, 8, true, true},
    {"twentyKiB", 20480, 8, true, false},
    {"oneRecordFillsTheBuffer", 0x1ffff, 1, true, true},
};

class FullBufferTest : public NetTest, public ::testing::WithParamInterface<FullBufferCase> {};

TEST_P(FullBufferTest, NoRecordIsLost)
{
    const FullBufferCase &c = GetParam();
    inThread([this, &c] { com->setSendFlags(true, c.crypt); });
    // A fixed seed gives the same bytes in every run, so whether a packet fits compressed does not
    // change between runs.
    QRandomGenerator rng(4711);
    QList<QByteArray> sent;
    for (int i = 0; i < c.count; ++i) {
        QByteArray rec = record('s', 14, c.recordLen);
        for (int k = 8; k < rec.size(); ++k)
            rec[k] = char(rng.generate());
        sent.append(rec);
        auto *h = static_cast<kchcmdTyp *>(std::malloc(size_t(rec.size())));
        std::memcpy(h, rec.constData(), size_t(rec.size()));
        // Only the last record asks for sending. Those before it wait in the buffer until it is
        // full, which is the path this test is after.
        QCoreApplication::postEvent(com, new EventComSendCmd(h, i == c.count - 1, true));
    }
    ASSERT_TRUE(server.waitForRecords(c.count)) << server.records.size() << " of " << c.count;
    // Comparing the whole lists checks the order as well as the bytes, also across the border
    // between two packets.
    EXPECT_EQ(server.records, sent);
    bool plainSeen = false;
    for (const TestServer::Packet &p : server.packets) {
        EXPECT_LE(p.bodyLen, 0x20000u);
        EXPECT_EQ(bool(p.flags & 2), c.crypt);
        plainSeen = plainSeen || !(p.flags & 1);
    }
    EXPECT_EQ(plainSeen, c.plainPacket);
    EXPECT_EQ(loggedCount("(31)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pack, FullBufferTest, ::testing::ValuesIn(fullBufferCases),
                         [](const auto &c) { return std::string(c.param.name); });

// What the client sends, the server (zlib) reads back byte for byte, whatever the flags.
class SendFlagsTest : public NetTest, public ::testing::WithParamInterface<int> {};

TEST_P(SendFlagsTest, ServerReadsWhatWasSent)
{
    const int flags = GetParam();
    inThread([this, flags] { com->setSendFlags(flags & 1, flags & 2); });
    QList<QByteArray> sent = {skipped(9), record('s', 14, 40)};
    QByteArray text = record('s', 2, 5000);
    // The text has 20 characters, so i % 20 repeats it without ever reaching its terminating zero.
    for (int i = 8; i < text.size(); ++i)
        text[i] = "Kunde Auftrag 12,50 "[i % 20];
    sent.append(text);
    for (int i = 0; i < sent.size(); ++i) {
        auto *h = static_cast<kchcmdTyp *>(std::malloc(size_t(sent[i].size())));
        std::memcpy(h, sent[i].constData(), size_t(sent[i].size()));
        QCoreApplication::postEvent(com, new EventComSendCmd(h, i == sent.size() - 1, true));
    }
    ASSERT_TRUE(server.waitForRecords(sent.size()));
    // The three records make 5,824 bytes, far below a full buffer, and only the last asks for
    // sending, so they must share one packet.
    ASSERT_EQ(server.packets.size(), 1);
    const TestServer::Packet &p = server.packets.first();
    EXPECT_EQ(p.flags, flags);
    EXPECT_EQ(p.plainLen, quint32(784 + 40 + 5000));
    if (flags & 1) {
        EXPECT_LT(p.bodyLen, 2000u);   // the text compresses
    }
    EXPECT_EQ(server.records, sent);
}

INSTANTIATE_TEST_SUITE_P(Pack, SendFlagsTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto &p) { return "flags" + std::to_string(p.param); });

struct DamagedCase {
    const char *name;
    QByteArray body;        // the compressed body as sent
    quint32 plainLen;       // the header's plain length
    // zlib's result code: -3 is a data error, -5 a buffer error.
    int errcode;
};

QByteArray zipped(const QByteArray &plain) { return TestServer::compress(plain); }

// The intact stream unpacks to 784 bytes, so 800 claims too much and 700 too little; both count as
// a buffer error. 0x20001 is one more than a packet may hold and has to end the same way.
const DamagedCase damagedCases[] = {
    {"notAStream", QByteArray(32, '\x7f'), 784, -3},
    {"cutShort", zipped(skipped(4)).left(10), 784, -3},
    {"plainLengthTooLong", zipped(skipped(4)), 800, -5},
    {"plainLengthTooShort", zipped(skipped(4)), 700, -5},
    {"plainLengthBeyondAPacket", zipped(skipped(4)), 0x20001, -5},
};

class DamagedStreamTest : public NetTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStreamTest, GivesTheInflateMessageAndReadsOn)
{
    const DamagedCase &c = GetParam();
    const QByteArray bad = TestServer::header(quint32(c.body.size()), c.plainLen, 1) + c.body;
    // The damaged packet's body length is right although its contents are not. That is what lets
    // the reader skip it and find the good packet behind it in the same write.
    server.sendRaw(bad + server.packetOf({record('s', 14, 40)}, 1));
    ASSERT_TRUE(logged("unknown wrong Packet"));
    EXPECT_TRUE(logged(QStringLiteral("(35)L35:Fehler beim Dekomprimieren[Errcode:%1] der Daten[Gepackt:%2, Entpackt:%3]")
                           .arg(c.errcode).arg(c.body.size()).arg(c.plainLen)));
    EXPECT_EQ(loggedCount("kcgrectmod"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pack, DamagedStreamTest, ::testing::ValuesIn(damagedCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(NetTest, FailedInflateDropsOnlyItsPacket)
{
    // a body that claims to be compressed but is not, then a good packet behind it
    const QByteArray bad = TestServer::header(32, 784, 1) + QByteArray(32, '\x7f');
    server.sendRaw(bad + server.packetOf({skipped(2)}, 1));
    ASSERT_TRUE(logged("kcgrectmod wrong Packet"));
    EXPECT_TRUE(logged("(35)L35:Fehler beim Dekomprimieren[Errcode:-3] der Daten[Gepackt:32, Entpackt:784]"));
    // The packet before this one was sent together with the bad one. A separate send now shows
    // that the connection itself is still open.
    server.sendRecords({record('s', 14, 40)}, 1);
    EXPECT_TRUE(logged("unknown wrong Packet"));
}

TEST_F(NetTest, PeerClosingInsideABodyEndsTheRead)
{
    const QByteArray pkt = server.packetOf({skipped(1)}, 0);
    server.sendRaw(pkt.left(200));
    // The pause lets the client take in the 12 header bytes and the first 188 of 784 body bytes,
    // so the close meets it in the middle of a body.
    QTest::qWait(100);
    server.closeClient();
    ASSERT_TRUE(logged("(34)L34:127.0.0.1:", 10000));
    EXPECT_EQ(loggedCount("kcgrectmod"), 0);
}

TEST_F(NetTest, EncryptRoundsTheLengthUp)
{
    int r1 = 0, r2 = 0, r3 = 0;
    QByteArray plain(33, 'q');
    // 33 bytes need three blocks, so the buffer is filled with zeros up to 48. The cipher then
    // reads only bytes that belong to it, and the comparison with back covers the padding too.
    plain.append(QByteArray(15, '\0'));
    QByteArray cipher(48, '\0'), back(48, '\0');
    inThread([&] {
        int n = 33;
        com->encrypt(plain.data(), cipher.data(), &n);
        r1 = n;
        n = 33;
        com->decrypt(cipher.data(), back.data(), &n);
        r2 = n;
        // The length goes in and out through the pointer: 33 comes back as 48 from both
        // directions, and a negative length comes back as 0.
        n = -4;
        com->encrypt(plain.data(), cipher.data(), &n);
        r3 = n;
    });
    EXPECT_EQ(r1, 48);
    EXPECT_EQ(r2, 48);
    EXPECT_EQ(r3, 0);
    EXPECT_EQ(back, plain);
    EXPECT_NE(cipher.left(16), plain.left(16));
}

} // namespace
