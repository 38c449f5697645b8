// sercom_pack_test.cpp: packet framing over loopback: segments, flags, lengths, failures.
#include "netfixture.h"
#include "support/testrecords.h"

#include "net/wire/kce.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace TestRec;

// Two different records in one packet body.
QList<QByteArray> twoRecords() { return {kcgknopf(7), record('s', 1, 40)}; }

TEST_F(NetTest, BodySplitOverSeveralSegmentsIsAssembled)
{
    const QByteArray pkt = server.packetOf({kcgknopf(1)}, 3);
    server.sendSplit(pkt, {5, 12, 40, 300, pkt.size() - 1});
    ASSERT_TRUE(logged("recv0:kcgknopf lenc 784"));
    EXPECT_TRUE(logged("kcgknopf not implemented Packet"));
    EXPECT_EQ(loggedCount("(34)"), 0);
}

TEST_F(NetTest, TwoPacketsInOneSegmentAreBothDispatched)
{
    server.sendRaw(server.packetOf({kcgknopf(1)}, 0) + server.packetOf({record('s', 7, 100)}, 3));
    ASSERT_TRUE(logged("kcstree not implemented Packet"));
    EXPECT_EQ(loggedCount("kcgknopf not implemented Packet"), 1);
}

class FlagsTest : public NetTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlagsTest, RecordsArriveWhole)
{
    server.sendRecords(twoRecords(), quint8(GetParam()));
    ASSERT_TRUE(logged("kcsreply not implemented Packet"));
    EXPECT_EQ(loggedCount("kcgknopf not implemented Packet"), 1);
    // with flag 2 alone the padding behind the records is no record
    EXPECT_EQ(loggedCount("Datensatz"), 0);
    EXPECT_EQ(loggedCount("unknown"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pack, FlagsTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto &p) { return "flags" + std::to_string(p.param); });

TEST_F(NetTest, LargestBodyIsAccepted)
{
    QList<QByteArray> recs;
    for (int i = 0; i < 8; ++i)
        recs.append(record('s', 1, 0x4000));
    const QByteArray pkt = server.packetOf(recs, 0);
    ASSERT_EQ(pkt.size(), 12 + 0x20000);
    server.sendRaw(pkt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedCount("kcsreply not implemented Packet") == 8; }, 5000));
    EXPECT_EQ(loggedCount("(33)"), 0);
}

TEST_F(NetTest, BodyOneByteTooLongIsRefused)
{
    QSignalSpy closed(server.client(), &QTcpSocket::disconnected);
    server.sendRaw(TestServer::header(0x20001, 0x20001, 0) + QByteArray(64, 'x'));
    ASSERT_TRUE(logged("(33)L33:127.0.0.1:"));
    EXPECT_TRUE(logged("Lenc:131073"));
    // the stream has no known boundary any more: the connection ends
    EXPECT_TRUE(closed.wait(5000) || closed.count() > 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() >= 1; }, 2000));
    EXPECT_TRUE(prog.texts.first().startsWith("(33)L33:"));
    EXPECT_EQ(prog.titles.first(), "T33");
}

TEST_F(NetTest, CryptOnlySendPadsTheBody)
{
    inThread([this] { com->setSendFlags(false, true); });
    auto *rec = static_cast<kchcmdTyp *>(std::calloc(1, 100));
    rec->len = 100;
    rec->grp = 's';
    rec->cmd = 1;
    reinterpret_cast<uchar *>(rec)[99] = 0x5a;
    QCoreApplication::postEvent(com, new EventComSendCmd(rec, true, true));
    ASSERT_TRUE(server.waitForPackets(1));
    const TestServer::Packet &p = server.packets.first();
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
    QByteArray rec = record('s', 1, 3000);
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

TEST_F(NetTest, FailedInflateDropsOnlyItsPacket)
{
    // a body that claims to be compressed but is not, then a good packet behind it
    const QByteArray bad = TestServer::header(32, 784, 1) + QByteArray(32, '\x7f');
    server.sendRaw(bad + server.packetOf({kcgknopf(2)}, 1));
    ASSERT_TRUE(logged("kcgknopf not implemented Packet"));
    EXPECT_TRUE(logged("(35)L35:Fehler beim Dekomprimieren[Errcode:-3] der Daten[Gepackt:32, Entpackt:784]"));
    server.sendRecords({record('s', 1, 40)}, 1);
    EXPECT_TRUE(logged("kcsreply not implemented Packet"));
}

TEST_F(NetTest, PeerClosingInsideABodyEndsTheRead)
{
    const QByteArray pkt = server.packetOf({kcgknopf(1)}, 0);
    server.sendRaw(pkt.left(200));
    QTest::qWait(100);
    server.closeClient();
    ASSERT_TRUE(logged("(34)L34:127.0.0.1:", 10000));
    EXPECT_EQ(loggedCount("kcgknopf"), 0);
}

TEST_F(NetTest, EncryptRoundsTheLengthUp)
{
    int r1 = 0, r2 = 0, r3 = 0;
    QByteArray plain(33, 'q');
    plain.append(QByteArray(15, '\0'));
    QByteArray cipher(48, '\0'), back(48, '\0');
    inThread([&] {
        int n = 33;
        com->encrypt(plain.data(), cipher.data(), &n);
        r1 = n;
        n = 33;
        com->decrypt(cipher.data(), back.data(), &n);
        r2 = n;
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
