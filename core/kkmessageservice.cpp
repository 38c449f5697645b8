// kkmessageservice.cpp: the local message service.
#include "core/kkmessageservice.h"

#include "core/basedata.h"

#include <QDataStream>
#include <QDebug>
#include <QLocalServer>

namespace {
// The message format: a 32-bit type and, for the login data, five strings.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_5_6;   // 17
// Passes the login data from one process to another over a local socket, with this class at either
// end. The server side listens, gives its single permit to one connection, sends that client the
// login block and takes the permit back in LocalClientDisconnect(). On the client side the owner
// connects the socket, and readLocalClient() stores what arrives. Both ends must agree on stream
// version, type number and field order, as the message carries no other description of itself.
constexpr int waitMs = 30000;
} // namespace

const char *const KKMessageService::serviceName = "messageService";

KKMessageService::KKMessageService(bool server, QObject *parent) : QObject(parent), serverMode(server)
{
    qDebug() << "KKMessageService:Constructor";
    const QString name = QString::fromLatin1(serviceName);
    if (serverMode) {
        this->server = new QLocalServer(this);
        // only processes of this user may connect: they receive the password
        this->server->setSocketOptions(QLocalServer::UserAccessOption);
        // On Unix a server that crashed leaves its socket file behind, which would make listen()
        // fail. The access option is set earlier because it takes effect when listening starts.
        QLocalServer::removeServer(name);
        if (this->server->listen(name))
            connect(this->server, &QLocalServer::newConnection, this, &KKMessageService::onNewLocalClient);
        else
            qDebug() << "Unable to start local messageServer";
    } else {
        // Only created here; the owner connects it through localSocket().
        socket = new QLocalSocket(this);
        connect(socket, &QLocalSocket::readyRead, this, &KKMessageService::readLocalClient);
        connect(socket, &QLocalSocket::errorOccurred, this, &KKMessageService::LocalClientError);
        qDebug() << "Local Socket State: " << socket->state();
    }
}

void KKMessageService::onNewLocalClient()
{
    // Must not block: waiting here would stop the event loop that delivers the disconnect which
    // frees the permit.
    if (!permit.tryAcquire()) {
        // left alone: it stays connected and waits among the pending connections, told
        // nothing; the connection that takes the permit next takes the one that waited
        // longest
        qDebug() << "Max 1 Client darf sich verbinden!";
        return;
    }
    client = server->nextPendingConnection();
    if (!client) {
        // Without giving the permit back, no later client could be served.
        permit.release();
        return;
    }
    connect(client, &QLocalSocket::errorOccurred, this, &KKMessageService::LocalClientError);
    connect(client, &QLocalSocket::disconnected, this, &KKMessageService::LocalClientDisconnect);
    SendLoginData();
    connected = true;
}

void KKMessageService::SendLoginData()
{
    if (!client || client->state() != QLocalSocket::ConnectedState)
        return;
    const loginProfilTyp &l = baseData.login;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    // Each string goes out as a 4-byte length and two bytes per UTF-16 unit, so port 443, sent as
    // text, takes 4 + 6 = 10 bytes. The order must match the reads in readLocalClient().
    out << qint32(loginDataType) << l.host << QString::number(l.port) << l.domain << l.user << l.password;
    client->write(block);
    client->flush();
}

bool KKMessageService::waitForReadyRead()
{
    // Blocks the calling thread. True says only that bytes came in; the message may still be
    // incomplete. In server mode there is no socket, so the result is false.
    return socket && socket->waitForReadyRead(waitMs);
}

void KKMessageService::ServiceReconnect()
{
    if (socket && socket->state() == QLocalSocket::UnconnectedState)
        qDebug() << "Reconnected, Local Socket State: " << socket->state();
}

void KKMessageService::readLocalClient()
{
    if (!socket)
        return;
    qDebug() << "MessageService:readLocalClient was emitted, state: " << socket->state();
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesAvailable() <= 0)
        return;
    qDebug() << "MessageService:readLocalClient: Client is reading Data";
    qDebug() << "MessageService:readLocalClient bytesAvailable" << socket->bytesAvailable();
    QDataStream in(socket);
    in.setVersion(streamVersion);
    // One signal may cover several messages; the last complete login block wins.
    while (socket->bytesAvailable() > 0) {
        // a message is taken whole or not at all; the texts never reach the log
        in.startTransaction();
        qint32 type = 0;
        QString h, p, d, u, pw;
        in >> type;
        if (type == loginDataType)
            in >> h >> p >> d >> u >> pw;
        // When bytes are missing, the failed commit puts the read position back to the start of
        // the message, so the next readyRead begins again at the type.
        if (!in.commitTransaction()) {
            if (in.status() == QDataStream::ReadPastEnd)
                return;   // the rest is still on its way
            qDebug() << "MessageService:readLocalClient: unreadable block dropped";
            socket->readAll();
            return;
        }
        qDebug().nospace() << "Received msgType: " << type;
        if (type != loginDataType) {
            // Messages carry no total length, so the end of an unknown one cannot be found and
            // everything buffered is dropped.
            socket->readAll();   // the rest of a message of unknown form
            return;
        }
        // Assigned only after the commit, so a partial message never mixes with values received
        // earlier.
        rHost = h;
        rPort = p;
        rDomain = d;
        rUser = u;
        rPassword = pw;
    }
}

void KKMessageService::LocalClientError(QLocalSocket::LocalSocketError socketError)
{
    // Null when the slot is called directly and not through a signal, hence the check in the
    // default case.
    auto *s = qobject_cast<QLocalSocket *>(sender());
    switch (socketError) {
    case QLocalSocket::ConnectionRefusedError:
        qDebug().nospace() << "The connection was refused by the peer. " << "Make sure the fortune server is running, "
                           << "and check that the server name is correct.";
        break;
    // The normal end of a connection, so it is not logged as an error.
    case QLocalSocket::PeerClosedError:
        break;
    case QLocalSocket::ServerNotFoundError:
        qDebug().nospace() << "The host was not found. Please make sure " << "that the server is running and that the "
                           << "server name is correct.";
        break;
    default:
        qDebug().nospace() << "The following error occurred: " << (s ? s->errorString() : QString());
        break;
    }
}

void KKMessageService::LocalClientDisconnect()
{
    // Keeps one release per acquire; a second release would raise the permit to 2 and let in two
    // clients.
    if (!client)
        return;
    // Disconnected first, because closing the socket below can emit these signals and would enter
    // this slot again.
    disconnect(client, &QLocalSocket::errorOccurred, this, &KKMessageService::LocalClientError);
    disconnect(client, &QLocalSocket::disconnected, this, &KKMessageService::LocalClientDisconnect);
    if (client->state() != QLocalSocket::UnconnectedState) {
        client->disconnectFromServer();
        // The close may already be complete; only one still in progress is waited for, blocking up
        // to 30 s.
        if (client->state() != QLocalSocket::UnconnectedState)
            client->waitForDisconnected(waitMs);
    }
    connected = false;
    qDebug() << "Local Client Disconnect" << " ClientState :" << client->state();
    // This slot may be running inside a signal of that very socket, so deleting it at once would
    // pull it away from under its own code.
    client->deleteLater();
    client = nullptr;
    permit.release();
}
