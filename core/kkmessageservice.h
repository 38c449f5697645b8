// kkmessageservice.h: hands the login data of this client to another process of the
// same user on the machine, over the local socket "messageService". In server mode it
// listens and sends the login block to the one client it serves; in client mode it
// receives such data. Nothing in the client creates it yet.
#ifndef KKMESSAGESERVICE_H
#define KKMESSAGESERVICE_H

#include <QLocalSocket>
#include <QObject>
#include <QSemaphore>
#include <QString>

class QLocalServer;

class KKMessageService : public QObject {
    Q_OBJECT
public:
    explicit KKMessageService(bool server, QObject *parent = nullptr);

    // Server mode: sends the login block to the connected client.
    void SendLoginData();
    // Client mode: waits at most 30 s for data on the socket.
    bool waitForReadyRead();
    // Client mode: only reports the state of an unconnected socket; it does not connect.
    void ServiceReconnect();

    bool isServer() const { return serverMode; }
    bool isConnected() const { return connected; }
    // Server mode: the listening server; client mode: the socket the owner connects.
    QLocalServer *localServer() const { return server; }
    QLocalSocket *localSocket() const { return socket; }

    // What a client received, in the order of the message.
    QString host() const { return rHost; }
    QString port() const { return rPort; }
    QString domain() const { return rDomain; }
    QString user() const { return rUser; }
    QString password() const { return rPassword; }

    static const char *const serviceName;   // "messageService"
    static constexpr int loginDataType = 1;

public slots:
    void onNewLocalClient();
    void readLocalClient();
    void LocalClientError(QLocalSocket::LocalSocketError socketError);
    void LocalClientDisconnect();

private:
    QString rHost, rPort, rDomain, rUser, rPassword;
    bool connected = false;
    QLocalServer *server = nullptr;   // server mode
    QLocalSocket *socket = nullptr;   // client mode
    QLocalSocket *client = nullptr;   // server mode: the one client served
    QSemaphore permit{1};
    bool serverMode;
};

#endif // KKMESSAGESERVICE_H
