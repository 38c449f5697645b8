// keyagreement_test.cpp: the client's sender steps against the scripted server's recipient side.
#include "net/diffie.h"
#include "net/wire/kca.h"
#include "support/testrecords.h"
#include "support/testserver.h"

#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <zlib.h>

namespace {

// Runs the scripted server and a client side inside one process over loopback sockets, so both
// ends of an exchange can be compared. The first test plays the sender by hand, byte offsets
// included, and ends by holding its own key against the server's. The other tests look at the
// server's plumbing on which further tests rest: input and output are kept apart per connection,
// and compression leaves nothing behind from one packet to the next.
TEST(KeyAgreement, ServerAndClientDeriveTheSameKey)
{
    TestServer server;
    server.setInitFlags(3);
    ASSERT_TRUE(server.listen());
    QTcpSocket sock;
    sock.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(sock.waitForConnected(30000));
    ASSERT_TRUE(server.waitForClient());

    diffieS ds{};
    Diffie d(&ds);
    long long g = 0, n = 0;
    d.diffie_CreateKeys(&ds, &g, &n);
    diffie_interkeyS mine{};
    d.diffie_CreateSenderInterKey(&ds, &mine);

    kcacinitTyp init;
    std::memset(&init, 0, sizeof(init));
    init.hdr.len = sizeof(init);
    init.hdr.grp = 'a';
    init.hdr.cmd = 1;
    init.generator = g;
    init.modulus = n;
    std::memcpy(init.interkey, mine.v, sizeof(init.interkey));
    std::strncpy(init.zeichensatz, "ISO8859-15", sizeof(init.zeichensatz));
    // Flags 0 mark a body that is neither compressed nor enciphered, so the header gives the
    // record's size for both lengths.
    sock.write(TestServer::header(sizeof(init), sizeof(init), 0));
    sock.write(reinterpret_cast<const char *>(&init), sizeof(init));
    sock.flush();

    QByteArray reply;
    // TCP may deliver the reply in pieces, so they are gathered until the 12-byte packet header
    // and the 64-byte record are complete.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        reply += sock.readAll();
        return reply.size() >= 12 + 64;
    }, 30000));
    ASSERT_EQ(TestRec::getU32(reply, 0), 64u);       // plain packet of one kcasinit
    EXPECT_EQ(TestRec::getU8(reply, 8), 0);
    const QByteArray rec = reply.mid(12);
    // The low byte 0x61 is the group 'a', the high byte 3 the command.
    EXPECT_EQ(TestRec::getU16(rec, 4), 0x0361);
    EXPECT_EQ(TestRec::getU8(rec, 56), 3);
    EXPECT_EQ(TestRec::getText(rec, 40, 16), "ISO8859-15");

    diffie_interkeyS theirs{};
    for (int i = 0; i < 4; ++i) {
        // Four 8-byte values start behind the 8-byte record header, at 8, 16, 24 and 32, and end
        // where the character set begins at 40. As residues of the modulus they must stay below n.
        theirs.v[i] = TestRec::getI64(rec, 8 + 8 * i);
        EXPECT_GT(theirs.v[i], 0);
        EXPECT_LT(theirs.v[i], n);
    }
    diffie_keyS key{};
    // The same d and ds must go through all three calls: the shared key depends on the secrets
    // behind the values already sent.
    d.diffie_CreateSenderEncryptionKey(&ds, &key, &theirs);
    ASSERT_TRUE(server.hasKey());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(key.b), 16), server.key());
}

} // namespace

namespace {

TEST(TestServerClients, EachConnectionKeepsItsOwnStream)
{
    TestServer server;
    ASSERT_TRUE(server.listen());
    QTcpSocket first, second;
    first.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    // Waiting here fixes the numbering: the first socket becomes client 0, the second client 1.
    ASSERT_TRUE(server.waitForClient(1));
    second.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(server.waitForClient(2));
    // half a packet on the first connection must not mix with the second's packet
    const QByteArray a = server.packetOf({TestRec::record('c', 1, 616)}, 0);
    const QByteArray b = server.packetOf({TestRec::record('e', 2, 368)}, 0);
    first.write(a.left(100));
    first.flush();
    second.write(b);
    second.flush();
    ASSERT_TRUE(server.waitForRecords(1));
    first.write(a.mid(100));
    first.flush();
    ASSERT_TRUE(server.waitForRecords(2));
    // Records are listed in the order their packets became complete, so the second connection's
    // record comes first although the first began sending earlier.
    EXPECT_EQ(TestRec::cmd(server.records.at(0)), 2);
    EXPECT_EQ(server.recordClients.at(0), 1);
    EXPECT_EQ(TestRec::cmd(server.records.at(1)), 1);
    EXPECT_EQ(server.recordClients.at(1), 0);
    server.sendRecords({TestRec::record('s', 1, 16)}, 0, 0);
    // 28 bytes are the 12-byte packet header plus the 16-byte record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.bytesAvailable() >= 28; }, 30000));
    EXPECT_EQ(second.bytesAvailable(), 0);
}

// The kept compressor starts each packet afresh: every body is the stream compress2
// writes at level 6, whatever came before it.
TEST(TestServerClients, EachCompressedBodyIsAStreamOfItsOwn)
{
    QByteArray large;
    for (int i = 0; i < 40000; ++i)
        large += char('a' + (i * 7919) % 23);
    // The order matters: short bodies follow the large one, so state left in the compressor would
    // show up in them.
    const QByteArray cases[] = {QByteArray(), QByteArray("x"), large, QByteArray(300, 'z'), large.left(1000)};
    for (const QByteArray &plain : cases) {
        uLongf len = compressBound(uLong(plain.size()));
        QByteArray expected(int(len), '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(expected.data()), &len,
                            reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 6),
                  Z_OK);
        // compressBound gave only the upper limit; compress2 has since set len to the real size.
        expected.truncate(int(len));
        EXPECT_EQ(TestServer::compress(plain), expected) << plain.size() << " bytes";
    }
}

} // namespace
