// r4twain_ipc.h: the local-socket link between the scanner panel and the scanner
// programs that connect to it (GUI thread).
#pragma once

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

class R4Scanner;

// Events between link and panel, carried by EventObject.
namespace R4ScanEv {
enum : int {
    Scanner = 1340,   // link -> panel, posted: number slot, first a new QString (the panel deletes it)
    Log = 1341,       // link -> panel, sent: number code, first the NUL-ended text (valid during the call)
    Scan = 1345,      // panel -> link, sent: number action, first int *index, second R4ScanFolder * (the link deletes it)
};
}

// The 256-byte target folder of a scan request.
struct R4ScanFolder {
    char text[256];
};

class R4Twain_ipc : public QObject {
    Q_OBJECT
public:
    static constexpr const char *serverName = "r4twain";

    // Listens at once; a socket left behind by an earlier run is removed first.
    R4Twain_ipc(R4Scanner *panel, QObject *parent);
    ~R4Twain_ipc() override;

    bool event(QEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

    // Reads and handles the complete messages waiting on one connection.
    void processCmd(QLocalSocket *socket);

    bool isListening() const { return server.isListening(); }
    QString fullServerName() const { return server.fullServerName(); }
    const QList<QLocalSocket *> &connectionList() const { return connections; }

private slots:
    void onNewConnection();
    void onClientDisconnected();
    void onSocketError(QLocalSocket::LocalSocketError socketError);
    void onReadyRead();

private:
    void handleBody(QLocalSocket *socket, qint32 command, const QByteArray &body);
    void dropConnection(QLocalSocket *socket, const QString &why);
    void sendScan(int scanner, int action, R4ScanFolder *folder);

    R4Scanner *panel;                       // the owning panel; not owned
    QLocalServer server;
    QList<QLocalSocket *> connections;      // in order of acceptance; children of server
};
