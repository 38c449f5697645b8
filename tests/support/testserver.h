// testserver.h: a scripted application server on 127.0.0.1 for connection tests and
// benchmarks: real TCP, key agreement, Twofish and zlib, with its own packet framing.
#pragma once

#include "base/twofish.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <memory>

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
    bool listen(quint16 port);            // 127.0.0.1, that port (0: a free one)
    QString errorString() const;
    quint16 port() const;
    // Every client connection in the order they came (a login connection, then one per
    // further program); the sending calls address the latest unless told otherwise.
    QTcpSocket *client(int index = -1) const;
    int clientCount() const { return conns.size(); }
    bool waitForClient(int count = 1, int ms = 30000);

    // A program start or resume (kccprog) as the server received it.
    struct ProgStart {
        int client = 0;
        quint8 clislot = 0;
        quint8 proslot = 0;
        quint8 stflags = 0;
        QByteArray token;
        QString name;
        QString args;
        bool knownToken = false;   // the token is one this server gave out
        quint8 packetFlags = 0;    // flags of the packet it came in
    };
    // A login request (kcaclogin) as the server received it.
    struct LoginRequest {
        int client = 0;
        QString user;
        QString domain;
        QString password;
        quint8 mode = 0;
        QString tail;              // new password (mode 2) or the client's executable
        quint8 packetFlags = 0;
    };

    // Key agreement: a received kcacinit is answered with kcasinit asking for these flags.
    // Each connection keeps the key it agreed; a connection that starts a program with
    // a token of a login goes on with that login's key.
    void setInitFlags(quint8 flags) { initFlags = flags; }
    // The character set kcasinit names (ISO8859-15 unless told).
    void setInitCharset(const QString &name) { initCharset = name; }
    void setAutoKeyAgreement(bool on) { autoKey = on; }
    bool hasKey() const { return keyReady; }
    QByteArray key() const { return keyBytes; }
    void setKey(const QByteArray &key16);  // both ends agree on a known key (packet tests)
    QByteArray clientKey(int client) const;  // the key a connection runs with, empty when none

    // Answers kcaclogin with kcaslogin: result 0 when no password is required or it
    // matches, else refuseResult. The reply carries a new token per login.
    void setAutoLogin(bool on) { autoLogin = on; }
    void setRequiredPassword(const QString &pw) { requiredPassword = pw; }
    void setRefuseResult(quint8 r) { refuseResult = r; }
    void setServerHost(const QString &h) { serverHost = h; }
    // The time stamp (uzeit) of the client installation the reply announces, 0 none.
    void setInstallTime(quint32 t) { installTime = t; }
    // Answers the login's kccprog (start flags 0) with kcbprog for a program of that name.
    void setAutoProgram(bool on) { autoProgram = on; }
    QList<ProgStart> progStarts;
    QList<LoginRequest> logins;
    QList<QByteArray> tokens;             // the tokens given out, in order
    // Framing of the server's own packets. bodyLen, when not negative, replaces the
    // true body length in the header (oversize tests); plainLen likewise.
    QByteArray packet(const QByteArray &plain, quint8 flags, qint64 bodyLen = -1, qint64 plainLen = -1) const;
    QByteArray packetOf(const QList<QByteArray> &records, quint8 flags) const;
    static QByteArray header(quint32 bodyLen, quint32 plainLen, quint8 flags);
    QByteArray encipher(const QByteArray &bytes) const;   // zero-padded to 16, block by block
    static QByteArray compress(const QByteArray &bytes);  // zlib level 6

    void sendRecords(const QList<QByteArray> &records, quint8 flags = 0, int client = -1);
    // A packet body holds at most 128 KiB: the records go in as many packets as they need.
    void sendInPackets(const QList<QByteArray> &records);
    void sendRaw(const QByteArray &bytes, int client = -1);
    // Sends bytes in pieces cut at the given offsets, each flushed and followed by a
    // pause, so the client sees several TCP segments.
    void sendSplit(const QByteArray &bytes, const QList<int> &cuts, int pauseMs = 50, int client = -1);
    void closeClient(int client = -1);

    QList<Packet> packets;                // every packet received, in order
    QList<QByteArray> records;            // every record of every packet, in order
    QList<int> recordClients;             // the connection each record came on
    bool waitForRecords(int count, int ms = 30000);
    bool waitForPackets(int count, int ms = 30000);

    // The flags the server's own packets use on a connection: those its key
    // agreement asked for once a key is agreed, else plain.
    quint8 sendFlags(int client) const;
    // Records with those flags, in as many packets as keep each under the client's
    // limit of 0x20000 plain bytes.
    void sendReply(const QList<QByteArray> &records, int client);

    // File downloads (kccfile, direction 2), answered once setFileAnswers is on: a server
    // path given bytes with serveFile gets kcsfile and the bytes in kcdfile chunks, any
    // other path a refusal; a held path waits until releaseFile. Every request is noted.
    void setFileAnswers(bool on) { fileAnswers = on; }
    void serveFile(const QString &serverPath, const QByteArray &bytes) { files.insert(serverPath, bytes); }
    void holdFile(const QString &serverPath) { heldPaths.append(serverPath); }
    void releaseFile(const QString &serverPath);
    // The answer to that path and its first chunks go out, the other chunks wait until
    // releaseFile (a server that pauses in the middle of a file).
    void pauseAfterChunks(const QString &serverPath, int chunks) { chunkPauses.insert(serverPath, chunks); }
    QList<QByteArray> fileRequests;       // the download requests in the order they came
    QList<int> fileRequestClients;        //   the connection of each

signals:
    void clientConnected();
    void clientDisconnected(int client);
    void recordReceived(const QByteArray &rec);

private:
    struct Conn {
        QPointer<QTcpSocket> sock;
        QByteArray inbuf;
        std::shared_ptr<TwofishSchedule> schedule;   // null: the server's default key
        QByteArray keyBytes;
    };

    void onNewConnection();
    void onReadyRead(int index);
    void handlePacket(Packet &p);
    void answerKeyAgreement(const QByteArray &kcacinit, int client);
    void answerLogin(const QByteArray &rec, int client, quint8 flags);
    void noteProgStart(const QByteArray &rec, int client, quint8 flags);
    void answerFileRequest(const QByteArray &rec, int client);
    void sendFileAnswer(const QByteArray &rec, int client);
    const TwofishSchedule *scheduleOf(int client) const;
    QByteArray packetWith(const TwofishSchedule *key, const QByteArray &plain, quint8 flags) const;
    QTcpSocket *target(int client) const;
    int targetIndex(int client) const;

    QTcpServer *server;
    QList<Conn> conns;
    quint8 initFlags = 3;
    QString initCharset = QStringLiteral("ISO8859-15");
    bool autoKey = true;
    bool autoLogin = false;
    bool autoProgram = false;
    QString requiredPassword;
    quint8 refuseResult = 3;
    quint32 installTime = 0;
    QString serverHost = QStringLiteral("r4testserver");
    struct Session {
        std::shared_ptr<TwofishSchedule> schedule;
        QByteArray keyBytes;
    };
    QHash<QByteArray, Session> sessions;   // token -> the key of its login
    bool fileAnswers = false;
    QHash<QString, QByteArray> files;      // server path -> the file's bytes
    QList<QString> heldPaths;
    QList<QPair<QByteArray, int>> heldRequests;   // request, connection
    QHash<QString, int> chunkPauses;               // server path -> chunks sent before the pause
    QList<QPair<QString, QPair<QList<QByteArray>, int>>> pausedChunks;   // path, (chunks, connection)
    bool keyReady = false;
    QByteArray keyBytes;
    TwofishSchedule schedule{};
};
