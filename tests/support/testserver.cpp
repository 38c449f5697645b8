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

namespace {
constexpr quint32 maxBody = 0x20000;

// Its own modular power (unsigned, 64-bit products), independent of the client's.
quint64 powMod(quint64 base, quint64 exp, quint64 mod)
{
    if (mod <= 1)
        return 0;
    quint64 result = 1;
    base %= mod;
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
    Twofish_initialise(nullptr);
    connect(server, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
}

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

quint16 TestServer::port() const { return server->serverPort(); }

QTcpSocket *TestServer::client(int index) const { return target(index); }

QTcpSocket *TestServer::target(int client) const
{
    if (conns.isEmpty())
        return nullptr;
    const int i = client < 0 ? conns.size() - 1 : client;
    return i < conns.size() ? conns.at(i).sock.data() : nullptr;
}

bool TestServer::waitForClient(int count, int ms)
{
    return QTest::qWaitFor([this, count] { return conns.size() >= count; }, ms);
}

void TestServer::setKey(const QByteArray &key16)
{
    keyBytes = key16.left(16);
    keyBytes.append(QByteArray(16 - keyBytes.size(), '\0'));
    Twofish_prepare_key(reinterpret_cast<const uint8_t *>(keyBytes.constData()), 16, &schedule);
    keyReady = true;
}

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
    uLongf outLen = compressBound(uLong(bytes.size()));
    QByteArray out(int(outLen), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &outLen,
                  reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()), 6) != Z_OK)
        return QByteArray();
    out.truncate(int(outLen));
    return out;
}

QByteArray TestServer::encipher(const QByteArray &bytes) const
{
    QByteArray out = bytes;
    out.append(QByteArray((16 - out.size() % 16) % 16, '\0'));
    for (int i = 0; i < out.size(); i += 16) {
        auto *blk = reinterpret_cast<uint8_t *>(out.data() + i);
        Twofish_encrypt(&schedule, blk, blk);
    }
    return out;
}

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

QByteArray TestServer::packetOf(const QList<QByteArray> &recs, quint8 flags) const
{
    QByteArray plain;
    for (const QByteArray &r : recs)
        plain += r;
    return packet(plain, flags);
}

void TestServer::sendRecords(const QList<QByteArray> &recs, quint8 flags, int client)
{
    sendRaw(packetOf(recs, flags), client);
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
        const int index = conns.size();
        conns.append(Conn{s, QByteArray()});
        connect(s, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
        emit clientConnected();
    }
}

void TestServer::onReadyRead(int index)
{
    Conn &c = conns[index];
    if (!c.sock)
        return;
    c.inbuf += c.sock->readAll();
    while (c.inbuf.size() >= 12) {
        const auto *h = reinterpret_cast<const uchar *>(c.inbuf.constData());
        Packet p;
        p.client = index;
        p.bodyLen = qFromLittleEndian<quint32>(h);
        p.plainLen = qFromLittleEndian<quint32>(h + 4);
        p.flags = h[8];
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
        if (!keyReady || bytes.size() % 16 != 0) {
            ok = false;
        } else {
            for (int i = 0; i < bytes.size(); i += 16) {
                auto *blk = reinterpret_cast<uint8_t *>(bytes.data() + i);
                Twofish_decrypt(&schedule, blk, blk);
            }
        }
    }
    if (ok && (p.flags & 1)) {
        QByteArray out(int(maxBody), '\0');
        uLongf outLen = maxBody;
        if (uncompress(reinterpret_cast<Bytef *>(out.data()), &outLen,
                       reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size())) == Z_OK) {
            out.truncate(int(outLen));
            bytes = out;
        } else {
            ok = false;
        }
    } else if (ok && (p.flags & 2)) {
        bytes.truncate(int(qMin<quint32>(p.plainLen, quint32(bytes.size()))));
    }
    if (ok)
        p.plain = bytes;
    packets.append(p);
    if (!ok)
        return;
    int off = 0;
    while (off + 8 <= bytes.size()) {
        const quint32 len = qFromLittleEndian<quint32>(bytes.constData() + off);
        if (len < 8 || len > quint32(bytes.size() - off))
            break;
        const QByteArray rec = bytes.mid(off, int(len));
        records.append(rec);
        recordClients.append(p.client);
        emit recordReceived(rec);
        if (autoKey && TestRec::grp(rec) == 'a' && TestRec::cmd(rec) == 1)
            answerKeyAgreement(rec, p.client);
        off += int(len);
    }
}

// The recipient's side: draw four exponents, answer with kcasinit, keep the key.
void TestServer::answerKeyAgreement(const QByteArray &init, int client)
{
    const qint64 g = TestRec::getI64(init, 8);
    const qint64 n = TestRec::getI64(init, 16);
    if (g <= 0 || n <= 1)
        return;
    qint64 pub[4];
    QByteArray key(16, '\0');
    for (int i = 0; i < 4; ++i) {
        const quint64 y = QRandomGenerator::global()->generate() & 0x7fffffffU;
        pub[i] = qint64(powMod(quint64(g), y, quint64(n)));
        const quint64 peer = quint64(TestRec::getI64(init, 24 + 8 * i));
        qToLittleEndian<quint32>(quint32(powMod(peer, y, quint64(n))), key.data() + 4 * i);
    }
    sendRecords({TestRec::kcasinit(pub, initFlags)}, 0, client);
    setKey(key);
}
