// testserver.h: a scripted application server on 127.0.0.1 for connection tests and
// benchmarks: real TCP, key agreement, Twofish and zlib, with its own packet framing.
#pragma once

#include "base/twofish.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class QTcpServer;

class TestServer : public QObject {
    Q_OBJECT
public:
    // One packet as the server received it.
    struct Packet {
        int client = 0;      // index of the connection it came on
        quint32 bodyLen = 0;
        quint32 plainLen = 0;
        quint8 flags = 0;
        QByteArray body;     // as on the wire
        QByteArray plain;    // deciphered and inflated; empty when that failed
    };

    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    bool listen();                        // 127.0.0.1, a free port
    quint16 port() const;
    // Every client connection in the order they came (a login connection, then one per
    // further program); the sending calls address the latest unless told otherwise.
    QTcpSocket *client(int index = -1) const;
    int clientCount() const { return conns.size(); }
    bool waitForClient(int count = 1, int ms = 5000);

    // Key agreement: a received kcacinit is answered with kcasinit asking for these flags.
    void setInitFlags(quint8 flags) { initFlags = flags; }
    void setAutoKeyAgreement(bool on) { autoKey = on; }
    bool hasKey() const { return keyReady; }
    QByteArray key() const { return keyBytes; }
    void setKey(const QByteArray &key16);  // both ends agree on a known key (packet tests)

    // Framing of the server's own packets. bodyLen, when not negative, replaces the
    // true body length in the header (oversize tests); plainLen likewise.
    QByteArray packet(const QByteArray &plain, quint8 flags, qint64 bodyLen = -1, qint64 plainLen = -1) const;
    QByteArray packetOf(const QList<QByteArray> &records, quint8 flags) const;
    static QByteArray header(quint32 bodyLen, quint32 plainLen, quint8 flags);
    QByteArray encipher(const QByteArray &bytes) const;   // zero-padded to 16, block by block
    static QByteArray compress(const QByteArray &bytes);  // zlib level 6

    void sendRecords(const QList<QByteArray> &records, quint8 flags = 0, int client = -1);
    void sendRaw(const QByteArray &bytes, int client = -1);
    // Sends bytes in pieces cut at the given offsets, each flushed and followed by a
    // pause, so the client sees several TCP segments.
    void sendSplit(const QByteArray &bytes, const QList<int> &cuts, int pauseMs = 50, int client = -1);
    void closeClient(int client = -1);

    QList<Packet> packets;                // every packet received, in order
    QList<QByteArray> records;            // every record of every packet, in order
    QList<int> recordClients;             // the connection each record came on
    bool waitForRecords(int count, int ms = 5000);
    bool waitForPackets(int count, int ms = 5000);

signals:
    void clientConnected();
    void recordReceived(const QByteArray &rec);

private:
    struct Conn {
        QPointer<QTcpSocket> sock;
        QByteArray inbuf;
    };

    void onNewConnection();
    void onReadyRead(int index);
    void handlePacket(Packet &p);
    void answerKeyAgreement(const QByteArray &kcacinit, int client);
    QTcpSocket *target(int client) const;

    QTcpServer *server;
    QList<Conn> conns;
    quint8 initFlags = 3;
    bool autoKey = true;
    bool keyReady = false;
    QByteArray keyBytes;
    TwofishSchedule schedule{};
};
