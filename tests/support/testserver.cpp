// testserver.cpp: the scripted server's socket handling, packet framing and key agreement.
#include "testserver.h"

#include "testrecords.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

#include <numeric>

namespace {
// Runs a TCP server on the loopback address that takes in client packets, keeps them for tests to
// inspect and answers some of them. Bytes gather per connection until a packet is whole; it is
// then deciphered, inflated and cut into records, and key agreements, logins, program starts and
// file requests go to their handlers. Replies run the other way: records are joined, compressed,
// enciphered and put behind a 12-byte header. A login ties its token to the key of its connection,
// and a later connection that names the token takes that key over. Receiving needs a running Qt
// event loop.
constexpr quint32 maxBody = 0x20000;

// The records one after the other: a packet's plain body.
QByteArray joined(const QList<QByteArray> &recs)
{
    QByteArray plain;
    plain.reserve(std::accumulate(recs.cbegin(), recs.cend(), 0,
                                  [](int n, const QByteArray &r) { return n + r.size(); }));
    for (const QByteArray &r : recs)
        plain += r;
    return plain;
}

// One compressor per thread, kept: a compressor's state is a quarter of a megabyte,
// and a fresh one for every reply costs each reply about a millisecond of page faults
// on some machines, which a client's start-up would wait for.
class Deflater {
public:
    Deflater() { ok = deflateInit(&stream, 6) == Z_OK; }
    ~Deflater()
    {
        if (ok)
            deflateEnd(&stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The zlib stream of bytes at level 6, as compress2 writes it; empty on failure.
    QByteArray compress(const QByteArray &bytes)
    {
        // deflateReset drops the last stream but keeps the allocated state, so each call yields a
        // complete zlib stream of its own.
        if (!ok || deflateReset(&stream) != Z_OK)
            return QByteArray();
        QByteArray out;
        // deflateBound gives the most the output can take, so a single deflate call with Z_FINISH
        // can reach the end of the stream; the buffer is cut to the written length afterwards.
        out.resize(int(deflateBound(&stream, uLong(bytes.size()))));   // written by the compressor
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            return QByteArray();
        out.truncate(int(stream.total_out));
        return out;
    }

private:
    z_stream stream{};
    bool ok = false;
};

// Its own modular power (unsigned, 64-bit products), independent of the client's.
quint64 powMod(quint64 base, quint64 exp, quint64 mod)
{
    // Modulus 0 would divide by zero below, and modulo 1 every value is 0.
    if (mod <= 1)
        return 0;
    quint64 result = 1;
    base %= mod;
    // Square and multiply over the bits of exp, lowest first; the products fit 64 bits for a
    // modulus up to 2^32. For 3^5 mod 7 (bits 101) result becomes 3, base goes to 2 and then 4,
    // and the last bit gives 3 * 4 mod 7 = 5.
    while (exp) {
        if (exp & 1)
            result = result * base % mod;
        base = base * base % mod;
        exp >>= 1;
    }
    return result;
}
} // namespace

TestServer::TestServer(QObject *parent) : QObject(parent), server(new QTcpServer(this))
{
    // The cipher needs this one-time set-up before setKey prepares a schedule.
    Twofish_initialise(nullptr);
    connect(server, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
}

// The sockets are children of the QTcpServer, which the QObject base deletes after this body.
// abort closes each at once and discards unsent bytes; the QPointer is null for a socket already
// deleted.
TestServer::~TestServer()
{
    for (const Conn &c : conns)
        if (c.sock)
            c.sock->abort();
}

bool TestServer::listen()
{
    return server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

bool TestServer::listen(quint16 port)
{
    return server->listen(QHostAddress(QHostAddress::LocalHost), port);
}

QString TestServer::errorString() const { return server->errorString(); }

quint16 TestServer::port() const { return server->serverPort(); }

QTcpSocket *TestServer::client(int index) const { return target(index); }

// A negative number means the latest connection. With three connections, -1 gives 2, 1 gives 1,
// and 3 gives -1 for none.
int TestServer::targetIndex(int client) const
{
    if (conns.isEmpty())
        return -1;
    const int i = client < 0 ? conns.size() - 1 : client;
    return i < conns.size() ? i : -1;
}

QTcpSocket *TestServer::target(int client) const
{
    const int i = targetIndex(client);
    return i >= 0 ? conns.at(i).sock.data() : nullptr;
}

// Unlike targetIndex, -1 does not mean the latest connection here but falls back on the default
// key, so callers resolve the index first. The pointer is borrowed: a new key agreement on the
// connection can free the schedule behind it.
const TwofishSchedule *TestServer::scheduleOf(int client) const
{
    if (client >= 0 && client < conns.size() && conns.at(client).schedule)
        return conns.at(client).schedule.get();
    return keyReady ? &schedule : nullptr;
}

QByteArray TestServer::clientKey(int client) const
{
    const int i = targetIndex(client);
    if (i < 0)
        return QByteArray();
    // The same choice as in scheduleOf: the connection's own key first, else the default key if
    // one is set.
    return conns.at(i).schedule ? conns.at(i).keyBytes : (keyReady ? keyBytes : QByteArray());
}

// A key set only through setKey does not count: until the connection has a schedule of its own,
// its replies go out with flags 0.
quint8 TestServer::sendFlags(int client) const
{
    const int i = targetIndex(client);
    return (i >= 0 && conns.at(i).schedule) ? initFlags : 0;
}

void TestServer::sendReply(const QList<QByteArray> &recs, int client)
{
    // as a server does: a long reply goes in several packets, none holding more than
    // the client takes, each record whole
    constexpr int maxPlain = 0x20000;
    QList<QByteArray> packet;
    int size = 0;
    for (const QByteArray &r : recs) {
        // The check for an empty packet lets a record above the limit go out alone, with no empty
        // packet before it. Records of 0x10000, 0x10000 and 8 bytes make two packets: the first
        // two fill 0x20000 exactly, the third starts anew.
        if (!packet.isEmpty() && size + r.size() > maxPlain) {
            sendRecords(packet, sendFlags(client), client);
            packet.clear();
            size = 0;
        }
        packet.append(r);
        size += r.size();
    }
    if (!packet.isEmpty())
        sendRecords(packet, sendFlags(client), client);
}

// Runs the event loop while waiting, so onNewConnection can be called; false on timeout. Closed
// connections still count, because closing leaves their entries in conns.
bool TestServer::waitForClient(int count, int ms)
{
    return QTest::qWaitFor([this, count] { return conns.size() >= count; }, ms);
}

// Longer keys are cut to 16 bytes and shorter ones filled up with zeros: 10 bytes get 6.
// Connections that agreed a key hold a copy and are not changed by this.
void TestServer::setKey(const QByteArray &key16)
{
    keyBytes = key16.left(16);
    keyBytes.append(QByteArray(16 - keyBytes.size(), '\0'));
    Twofish_prepare_key(reinterpret_cast<const uint8_t *>(keyBytes.constData()), 16, &schedule);
    keyReady = true;
}

// Both lengths are little-endian, at 0 and 4, with the flags at 8; bytes 9 to 11 stay zero.
QByteArray TestServer::header(quint32 bodyLen, quint32 plainLen, quint8 flags)
{
    QByteArray h(12, '\0');
    qToLittleEndian<quint32>(bodyLen, h.data());
    qToLittleEndian<quint32>(plainLen, h.data() + 4);
    h[8] = char(flags);
    return h;
}

QByteArray TestServer::compress(const QByteArray &bytes)
{
    static thread_local Deflater deflater;
    return deflater.compress(bytes);
}

QByteArray TestServer::encipher(const QByteArray &bytes) const
{
    QByteArray out = bytes;
    // The outer % 16 keeps a body that already fits from growing by a block: 20 bytes get 12
    // zeros, 32 get none.
    out.append(QByteArray((16 - out.size() % 16) % 16, '\0'));
    for (int i = 0; i < out.size(); i += 16) {
        auto *blk = reinterpret_cast<uint8_t *>(out.data() + i);
        Twofish_encrypt(&schedule, blk, blk);
    }
    return out;
}

// Works with the default key, so flag 2 needs setKey or a key agreement first. Compression comes
// before enciphering, and handlePacket undoes the two in reverse order. The overriding lengths
// change only the header, not the body.
QByteArray TestServer::packet(const QByteArray &plain, quint8 flags, qint64 bodyLen, qint64 plainLen) const
{
    QByteArray body = plain;
    if (flags & 1)
        body = compress(body);
    if (flags & 2)
        body = encipher(body);
    const quint32 bl = bodyLen >= 0 ? quint32(bodyLen) : quint32(body.size());
    const quint32 pl = plainLen >= 0 ? quint32(plainLen) : quint32(plain.size());
    return header(bl, pl, flags) + body;
}

QByteArray TestServer::packetWith(const TwofishSchedule *key, const QByteArray &plain, quint8 flags) const
{
    QByteArray body = plain;
    if (flags & 1)
        body = compress(body);
    if ((flags & 2) && key) {
        body.append(QByteArray((16 - body.size() % 16) % 16, '\0'));
        for (int i = 0; i < body.size(); i += 16) {
            auto *blk = reinterpret_cast<uint8_t *>(body.data() + i);
            Twofish_encrypt(key, blk, blk);
        }
    }
    return header(quint32(body.size()), quint32(plain.size()), flags) + body;
}

QByteArray TestServer::packetOf(const QList<QByteArray> &recs, quint8 flags) const
{
    return packet(joined(recs), flags);
}

void TestServer::sendInPackets(const QList<QByteArray> &recs)
{
    QList<QByteArray> packet;
    int bytes = 0;
    for (const QByteArray &r : recs) {
        // The limit lies below the 0x20000 of a packet body. A hundred records of 0x1000 bytes go
        // out as 31, 31, 31 and 7, since the 32nd would pass 0x1F000.
        if (bytes + r.size() > 0x1F000) {
            sendRecords(packet, 0);
            packet.clear();
            bytes = 0;
        }
        packet.append(r);
        bytes += r.size();
    }
    if (!packet.isEmpty())
        sendRecords(packet, 0);
}

void TestServer::sendRecords(const QList<QByteArray> &recs, quint8 flags, int client)
{
    // Resolved once, so that key and socket belong to the same connection even when client is -1.
    const int i = targetIndex(client);
    if (i < 0)
        return;
    sendRaw(packetWith(scheduleOf(i), joined(recs), flags), i);
}

void TestServer::sendRaw(const QByteArray &bytes, int client)
{
    QTcpSocket *s = target(client);
    if (!s)
        return;
    s->write(bytes);
    s->flush();
}

void TestServer::sendSplit(const QByteArray &bytes, const QList<int> &cuts, int pauseMs, int client)
{
    int from = 0;
    QList<int> ends = cuts;
    ends.append(bytes.size());
    for (int end : ends) {
        // Cuts that run backwards or past the end are clamped, and empty pieces are not sent,
        // though their pause is still kept. For 100 bytes and cuts 12 and 5, bytes 0 to 11 go
        // first, then nothing, then 12 to 99.
        end = qBound(from, end, bytes.size());
        if (end > from)
            sendRaw(bytes.mid(from, end - from), client);
        from = end;
        QTest::qWait(pauseMs);
    }
}

void TestServer::closeClient(int client)
{
    if (QTcpSocket *s = target(client))
        s->disconnectFromHost();
}

bool TestServer::waitForRecords(int count, int ms)
{
    return QTest::qWaitFor([this, count] { return records.size() >= count; }, ms);
}

bool TestServer::waitForPackets(int count, int ms)
{
    return QTest::qWaitFor([this, count] { return packets.size() >= count; }, ms);
}

void TestServer::onNewConnection()
{
    while (QTcpSocket *s = server->nextPendingConnection()) {
        // A reply goes out in whole packets, written at once: the second packet of a
        // long reply must not wait, under Nagle's rule, for the client's delayed
        // acknowledgement of the first (up to 40 ms on Linux).
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The handlers below capture this index, so entries of conns must keep their place:
        // removing one would send later sockets' data to the wrong connection.
        const int index = conns.size();
        conns.append(Conn{s, QByteArray(), nullptr, QByteArray()});
        connect(s, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
        connect(s, &QTcpSocket::disconnected, this, [this, index] { emit clientDisconnected(index); });
        emit clientConnected();
    }
}

void TestServer::onReadyRead(int index)
{
    Conn &c = conns[index];
    if (!c.sock)
        return;
    c.inbuf += c.sock->readAll();
    // One read may bring part of a packet or several, so whole packets are taken off the front and
    // the rest waits for the next readyRead. A body of 40 bytes needs 52 in the buffer.
    while (c.inbuf.size() >= 12) {
        const auto *h = reinterpret_cast<const uchar *>(c.inbuf.constData());
        Packet p;
        p.client = index;
        p.bodyLen = qFromLittleEndian<quint32>(h);
        p.plainLen = qFromLittleEndian<quint32>(h + 4);
        p.flags = h[8];
        // Tested before 12 + bodyLen is formed, so that sum cannot wrap around.
        if (p.bodyLen > maxBody) {   // a broken client: drop everything
            c.inbuf.clear();
            return;
        }
        if (quint32(c.inbuf.size()) < 12 + p.bodyLen)
            return;
        p.body = c.inbuf.mid(12, int(p.bodyLen));
        c.inbuf.remove(0, int(12 + p.bodyLen));
        handlePacket(p);
    }
}

void TestServer::handlePacket(Packet &p)
{
    QByteArray bytes = p.body;
    bool ok = true;
    if (p.flags & 2) {
        const TwofishSchedule *key = scheduleOf(p.client);
        // Ciphertext comes in whole blocks of 16 bytes; any other length cannot be deciphered to
        // the end.
        if (!key || bytes.size() % 16 != 0) {
            ok = false;
        } else {
            for (int i = 0; i < bytes.size(); i += 16) {
                auto *blk = reinterpret_cast<uint8_t *>(bytes.data() + i);
                Twofish_decrypt(key, blk, blk);
            }
        }
    }
    if (ok && (p.flags & 1)) {
        QByteArray out;
        out.resize(int(maxBody));   // written by the decompressor: no filling first
        uLongf outLen = maxBody;
        // Fails when the data would inflate beyond maxBody. Inflating stops at the end of the zlib
        // stream, so padding from the cipher does no harm and needs no cutting.
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &outLen,
                       reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size())) == Z_OK) {
            out.truncate(int(outLen));
            bytes = out;
        } else {
            ok = false;
        }
    } else if (ok && (p.flags & 2)) {
        // Only the plain length tells data from cipher padding: 20 bytes arrive as 32 and are cut
        // back to 20. qMin covers a header that claims more than came.
        bytes.truncate(int(qMin<quint32>(p.plainLen, quint32(bytes.size()))));
    }
    if (ok)
        p.plain = bytes;
    // Noted after a failure too, with plain left empty, so waitForPackets also counts packets that
    // could not be opened.
    packets.append(p);
    if (!ok)
        return;
    int off = 0;
    while (off + 8 <= bytes.size()) {
        const quint32 len = qFromLittleEndian<quint32>(bytes.constData() + off);
        // A record starts with its own total length, at least the 8 bytes of its head. A wrong
        // length leaves no way to find the next record, so the rest is dropped while the records
        // before it stay noted. Records of 20 and 24 bytes are read at 0 and 20.
        if (len < 8 || len > quint32(bytes.size() - off))
            break;
        const QByteArray rec = bytes.mid(off, int(len));
        records.append(rec);
        // Appended together with records, so that the same index in both lists means the same
        // record.
        recordClients.append(p.client);
        emit recordReceived(rec);
        if (autoKey && TestRec::grp(rec) == 'a' && TestRec::cmd(rec) == 1)
            answerKeyAgreement(rec, p.client);
        else if (autoLogin && TestRec::grp(rec) == 'a' && TestRec::cmd(rec) == 2)
            answerLogin(rec, p.client, p.flags);
        else if (TestRec::grp(rec) == 'c' && TestRec::cmd(rec) == 1)
            noteProgStart(rec, p.client, p.flags);
        else if (fileAnswers && TestRec::grp(rec) == 'c' && TestRec::cmd(rec) == 5)
            answerFileRequest(rec, p.client);
        off += int(len);
    }
}

// The recipient's side: draw four exponents, answer with kcasinit, keep the key.
void TestServer::answerKeyAgreement(const QByteArray &init, int client)
{
    const qint64 g = TestRec::getI64(init, 8);
    const qint64 n = TestRec::getI64(init, 16);
    // Values that cannot serve as generator and modulus get no answer at all.
    if (g <= 0 || n <= 1)
        return;
    qint64 pub[4];
    QByteArray key(16, '\0');
    for (int i = 0; i < 4; ++i) {
        const quint64 y = QRandomGenerator::global()->generate() & 0x7fffffffU;
        pub[i] = qint64(powMod(quint64(g), y, quint64(n)));
        const quint64 peer = quint64(TestRec::getI64(init, 24 + 8 * i));
        // Each round gives four key bytes, the low 32 bits of the shared value. With g 5, n 23 and
        // exponent 6 the server sends 5^6 mod 23 = 8; a peer value of 19 gives 19^6 mod 23 = 2,
        // hence key bytes 2, 0, 0, 0.
        qToLittleEndian<quint32>(quint32(powMod(peer, y, quint64(n))), key.data() + 4 * i);
    }
    // Goes out with flags 0 and no key, because the client needs these public values before it can
    // work out the key.
    sendRaw(packetWith(nullptr, TestRec::kcasinit(pub, initFlags, initCharset), 0), client);
    setKey(key);
    if (client >= 0 && client < conns.size()) {
        // A copy of its own, so that the next agreement, which overwrites the default schedule,
        // leaves this connection's key alone.
        conns[client].schedule = std::make_shared<TwofishSchedule>(schedule);
        conns[client].keyBytes = keyBytes;
    }
}

// A login: the password is checked when one is required; an accepted login gets a
// token of its own, tied to the key this connection agreed.
void TestServer::answerLogin(const QByteArray &rec, int client, quint8 flags)
{
    LoginRequest req;
    req.client = client;
    req.user = TestRec::getText(rec, 8, 30);
    req.password = TestRec::getText(rec, 38, 64);
    req.domain = TestRec::getText(rec, 102, 64);
    req.mode = TestRec::getU8(rec, 300);
    req.tail = TestRec::getText(rec, 574, 264);
    req.packetFlags = flags;
    logins.append(req);
    const bool ok = requiredPassword.isEmpty() || req.password == requiredPassword;
    // A refused login sends these 48 zero bytes back; they enter neither tokens nor sessions.
    QByteArray token(48, '\0');
    if (ok) {
        static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 48; ++i)
            token[i] = digits[QRandomGenerator::global()->bounded(62)];
        tokens.append(token);
        if (client >= 0 && client < conns.size())
            sessions.insert(token, Session{conns.at(client).schedule, conns.at(client).keyBytes});
    }
    const QByteArray reply = TestRec::kcaslogin(ok ? 0 : refuseResult, req.user.toUpper(), serverHost, token,
                                                ok ? QString() : QStringLiteral("Benutzer oder Passwort falsch"),
                                                installTime);
    sendReply({reply}, client);
}

void TestServer::noteProgStart(const QByteArray &rec, int client, quint8 flags)
{
    ProgStart ps;
    ps.client = client;
    ps.clislot = TestRec::getU8(rec, 8);
    ps.proslot = TestRec::getU8(rec, 9);
    ps.stflags = TestRec::getU8(rec, 10);
    // Taken as raw bytes, since sessions is searched by the exact 48 bytes that answerLogin
    // stored.
    ps.token = rec.mid(20, 48);
    ps.name = TestRec::getText(rec, 68, 32);
    ps.args = TestRec::getText(rec, 100, 512);
    ps.packetFlags = flags;
    const auto it = sessions.constFind(ps.token);
    ps.knownToken = it != sessions.constEnd();
    if (ps.knownToken && client >= 0 && client < conns.size()) {
        // from here on this connection speaks with the key of the login it named
        conns[client].schedule = it->schedule;
        conns[client].keyBytes = it->keyBytes;
    }
    // Starts with an unknown token are noted too, but get no kcbprog.
    progStarts.append(ps);
    if (autoProgram && ps.knownToken && ps.stflags == 0)
        sendReply({TestRec::kcbprog(0, ps.name.isEmpty() ? QStringLiteral("demo") : ps.name, 0, 1)}, client);
}
