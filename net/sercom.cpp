// sercom.cpp: life cycle of Sercom: construction, end, posted requests, connecting in
// its three modes, socket errors with the reconnect question, suspend and resume, messages.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/netlog.h"
#include "net/progmsg.h"
#include "net/proglink.h"
#include "net/records/kcaclasses.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

QPointer<QObject> Sercom::mainwinTarget;

Sercom::Sercom(int slot, ProgLink *prog, basedataTyp *base) : base(base), r4prog(prog), slot(slot)
{
    std::memset(recBuf, 0, sizeof(recBuf));
    initPacking();
    // made in the GUI thread, which owns the model records; later icon records this
    // connection receives replace the name
    if (base && base->modico)
        icoSet = base->modico->icoSet;
}

Sercom::~Sercom()
{
    delete reconnectTimer;
    reconnectTimer = nullptr;
    delete transferWatch;
    transferWatch = nullptr;
    delete stallWatch;
    stallWatch = nullptr;
    // partial downloads are removed with their transfers
    icoDownload.reset();
    fileList.clear();
    disconnect();
    closeSocket();
}

void Sercom::setMainwin(QObject *mainwin) { mainwinTarget = mainwin; }

QObject *Sercom::getMainwin() { return mainwinTarget.data(); }

void Sercom::postToMainwin(QEvent *ev)
{
    if (QObject *mw = getMainwin())
        QCoreApplication::postEvent(mw, ev);
    else
        delete ev;
}

bool Sercom::event(QEvent *ev)
{
    switch (int(ev->type())) {
    case R4Ev::NewProg:
        doConnect(2);
        return true;
    case R4Ev::Login:
        doConnect(1);
        return true;
    case R4Ev::AdoptSocket:
        newClient(qintptr(static_cast<EventType *>(ev)->number));
        return true;
    case R4Ev::ComSendCmd: {
        auto *e = static_cast<EventComSendCmd *>(ev);
        const bool flush = e->flush;
        const bool dofree = e->dofree;
        sendCmd(e->takeCmd(), flush, dofree);
        return true;
    }
    case R4Ev::File:
        queueFile(static_cast<EventFile *>(ev));
        return true;
    case R4Ev::KeepAlive:
        setKeepAliveInterval();
        return true;
    case R4Ev::Suspend:
        doCloseForResume();
        return true;
    case R4Ev::Reconnect: {
        const int s = state.load();
        if (s >= 1 && s <= 4)
            doConnect(3);
        else if (s == 0)
            doConnect(1);
        return true;
    }
    default:
        return QObject::event(ev);
    }
}

void Sercom::useSocket(QTcpSocket *sock)
{
    if (socket && socket != sock) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    socket = sock;
    if (!key)
        key = std::atomic_load(&base->keySchedule);
    if (!socket)
        return;
    socket->setParent(nullptr);
    trackSocketState();
    // errors and the close are heard as on the connection's own sockets: a connection
    // lost after the hand-over is reported instead of waited on for ever
    connect(socket, &QAbstractSocket::errorOccurred, this, &Sercom::onSocketError);
    connect(socket, &QAbstractSocket::disconnected, this, &Sercom::onDisconnected);
    connect(socket, &QTcpSocket::readyRead, this, &Sercom::readPack, Qt::DirectConnection);
    state.store(3);
    // bytes that came before the binding would otherwise wait for the next segment
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Sercom::readPack, Qt::QueuedConnection);
}

void Sercom::trackSocketState()
{
    sockState.store(socket ? int(socket->state()) : int(QAbstractSocket::UnconnectedState));
    if (socket)
        connect(socket, &QAbstractSocket::stateChanged, this,
                [this](QAbstractSocket::SocketState st) { sockState.store(int(st)); });
}

void Sercom::bindSocket(int mode)
{
    trackSocketState();
    connect(socket, &QAbstractSocket::errorOccurred, this, &Sercom::onSocketError);
    if (mode == 1)
        connect(socket, &QAbstractSocket::connected, this, &Sercom::onConnectedLogin);
    else if (mode == 2)
        connect(socket, &QAbstractSocket::connected, this, &Sercom::onConnectedNewProg);
    else
        connect(socket, &QAbstractSocket::connected, this, &Sercom::onConnectedRecon);
    connect(socket, &QIODevice::readyRead, this, &Sercom::readPack);
    connect(socket, &QAbstractSocket::disconnected, this, &Sercom::onDisconnected);
}

void Sercom::doConnect(int mode)
{
    if (!base)
        return;
    if (!socket) {
        socket = new QTcpSocket;   // owned; deleted by closeSocket
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        keepAliveSet = false;
        bindSocket(mode);
    } else {
        if (socket->isOpen() || socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        if (mode == 1) {
            zip = false;
            crypt = false;
        }
        // bound anew for every mode: a login after a reconnect must not resume
        socket->disconnect(this);
        bindSocket(mode);
    }
    packetBroken = false;
    closing = false;
    state.store(2);
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->connectToHost(base->login.host, base->login.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);

    if (base->connectTimer > 0) {
        // values below 1000 are seconds
        if (base->connectTimer < 1000)
            base->connectTimer *= 1000;
        // one timer per connect; it deletes itself when it has fired, and a connection
        // that ends first takes it along as its child
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(base->connectTimer);
        connect(timer, &QTimer::timeout, this, [this, timer] { onConnectTimeout(timer); }, Qt::DirectConnection);
        timer->start();
    }
}

void Sercom::onConnectTimeout(QTimer *timer)
{
    timer->deleteLater();
    if (!socket)
        return;
    const auto st = socket->state();
    if (st == QAbstractSocket::UnconnectedState || st == QAbstractSocket::ConnectedState)
        return;
    socket->abort();
    if (r4prog && r4prog->linkObject()) {
        const Ptx *ptx = base ? base->ptxDwo : nullptr;
        postShowMsg(r4prog->linkObject(), ptx ? ptx->getTx(269) : QStringLiteral("269"),
                    ptx ? ptx->getLtx(269, 0) : QStringLiteral("(269)"));
    }
}

void Sercom::setKeepAliveInterval()
{
    if (!base || base->keepAliveGesetzt || base->keepAlive < 1 || !socket || socket->socketDescriptor() < 0)
        return;
    const int fd = int(socket->socketDescriptor());
    const int secs = base->keepAlive;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &secs, sizeof(secs)) != 0) {
        netLog('F', QStringLiteral("setsocketopt error: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    keepAliveSet = true;
    base->keepAliveGesetzt = true;
}

void Sercom::onSocketError(QAbstractSocket::SocketError err)
{
    if (!socket)
        return;
    // a body's wait that ended without data reports a time-out; the connection is fine
    if (err == QAbstractSocket::SocketTimeoutError && reading && socket->state() == QAbstractSocket::ConnectedState)
        return;
    if (base && base->psPort != 0) {
        // a print client that goes away ends its slot, which says so
        if (err == QAbstractSocket::RemoteHostClosedError)
            return;
        netLog('F', QStringLiteral("Client SocketError: ") + socket->peerAddress().toString() + QLatin1Char(' ')
                        + socket->errorString() + QStringLiteral(" (") + QString::number(int(err)) + QLatin1Char(')'));
        return;
    }
    QString detail = hostPort() + QLatin1Char(' ') + socket->errorString() + QStringLiteral(" (")
                     + QString::number(int(err)) + QLatin1Char(')');
    const bool program = r4prog && r4prog->hasProgram();
    int n;
    if (!program)
        // the device counts as open from the connect on: a failed connect was never connected
        n = (socket->isOpen() && socket->state() == QAbstractSocket::ConnectedState) ? 28 : 27;
    else
        n = state.load() == 2 ? 64 : 30;
    state.store(1);
    const bool ending = r4prog && r4prog->isEnding();

    if (!closing) {
        // the server closed after ending the program: nothing to ask, the slot ends
        const bool serverEnded = slot == 0 && base && base->progEndeAngefordert;
        if (err == QAbstractSocket::RemoteHostClosedError && (ending || serverEnded)) {
            postToMainwin(new EventPende(slot));
        } else {
            if (program)
                detail += QStringLiteral(" prog:") + r4prog->programName();
            netLog(n, detail, 'F');
            const Ptx *ptx = base ? base->ptxDwo : nullptr;
            if (r4prog && r4prog->linkObject()) {
                if (!(base && base->login.autologin) || program) {
                    auto *rec = new KcfauswClass;
                    rec->number = reconnectQuestionNr;
                    rec->kind = 2;
                    rec->count = 2;
                    rec->title = ptx ? ptx->getTx(903) : QStringLiteral("r4dwo Server");
                    rec->message = (ptx ? ptx->getLtx(n, 1) : QString()) + QLatin1Char('(') + detail + QLatin1Char(')');
                    const int second = program ? 906 : 905;
                    rec->choice[0] = ptx ? ptx->getTx(904) : QStringLiteral("904");
                    rec->choiceLong[0] = ptx ? ptx->getLtx(904, 1) : QString();
                    rec->choice[1] = ptx ? ptx->getTx(second) : QString::number(second);
                    rec->choiceLong[1] = ptx ? ptx->getLtx(second, 1) : QString();
                    r4prog->setReconnectQuestion();
                    QCoreApplication::postEvent(r4prog->linkObject(),
                                                EventObject::carrying(R4Ev::Question, reconnectQuestionNr, rec,
                                                                      r4prog->linkObject()));
                } else {
                    QCoreApplication::postEvent(r4prog->linkObject(), new EventType(R4Ev::ShowLogin, 0));
                }
            }
        }
    }
    if (program && !ending) {
        if (!reconnectTimer) {
            reconnectTimer = new QTimer(this);
            reconnectTimer->setSingleShot(true);
            connect(reconnectTimer, &QTimer::timeout, this, &Sercom::onReconnectTimer);
        }
        reconnectTimer->setInterval(reconnectMs);
        reconnectTimer->start();
    }
}

void Sercom::onReconnectTimer()
{
    if (state.load() == 3)
        return;
    QCoreApplication::postEvent(this, new EventObject(R4Ev::Reconnect, 0));
}

namespace {
QString loginUser(const basedataTyp *base)
{
    const auto reply = base ? base->loginReply() : nullptr;
    return reply ? reply->user : QString();
}
QString loginHost(const basedataTyp *base)
{
    const auto reply = base ? base->loginReply() : nullptr;
    return reply ? reply->host : QString();
}
} // namespace

void Sercom::onConnectedRecon()
{
    state.store(3);
    netLog(899, loginUser(base) + QStringLiteral(" prog:") + (r4prog ? r4prog->programName() : QString())
                    + QStringLiteral(" host:") + loginHost(base), 'W');
    sendCprog(1);
    sendOwnEevent(0, 9);
}

void Sercom::onDisconnected()
{
    if (state.load() != 3 || !r4prog || !r4prog->hasProgram())
        return;
    netLog(900, loginUser(base) + QStringLiteral(" prog:") + r4prog->programName() + QStringLiteral(" host:")
                    + loginHost(base), 'W');
}

void Sercom::doCloseForResume()
{
    if (!socket || !socket->isOpen())
        return;
    sendOwnEevent(0, 8);
    // set before the disconnect: its signal must find the slot suspended, not connected
    state.store(4);
    socket->disconnectFromHost();
}

void Sercom::newClient(qintptr descriptor)
{
    auto *sock = new QTcpSocket;   // owned from now on
    if (!sock->setSocketDescriptor(descriptor)) {
        netLog('F', QStringLiteral("Client SocketError: ") + sock->errorString());
        delete sock;
        return;
    }
    closeSocket();
    socket = sock;
    netLog('I', QStringLiteral("Neuer Client verbunden: ") + socket->peerAddress().toString());
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    trackSocketState();
    connect(socket, &QAbstractSocket::errorOccurred, this, &Sercom::onSocketError);
    connect(socket, &QIODevice::readyRead, this, &Sercom::readPack, Qt::DirectConnection);
    state.store(3);
    zip = false;
    crypt = false;
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Sercom::readPack, Qt::QueuedConnection);
}

void Sercom::closeSocket()
{
    if (!socket)
        return;
    socket->disconnect(this);
    if (socket->isOpen())
        socket->close();
    delete socket;
    socket = nullptr;
    sockState.store(QAbstractSocket::UnconnectedState);
}

// The connection cannot find the next packet boundary any more: end it the way a
// network error ends it, so the user is told and asked, instead of reading garbage.
void Sercom::dropConnection()
{
    packetBroken = true;
    plainLen = 0;
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // reported while the socket is still open: a read error, not a failed connect
    socket->disconnect(this);
    if (base && base->psPort == 0)
        onSocketError(QAbstractSocket::UnknownSocketError);
    socket->abort();
}

QString Sercom::hostPort() const
{
    if (!base)
        return QString();
    return base->login.host + QLatin1Char(':') + QString::number(base->login.port);
}

QString Sercom::socketText() const
{
    QString s = hostPort() + QLatin1Char(' ');
    if (socket)
        s += socket->errorString() + QStringLiteral(" (") + QString::number(int(socket->error())) + QLatin1Char(')');
    return s;
}

void Sercom::showMsg(int n, const QString &extra)
{
    if (n == refusedLayout)
        return;   // the controller logged the refusal once, for all it would hold
    postedLater.fetch_add(1, std::memory_order_relaxed);
    postProgMsg(r4prog, base ? base->ptxDwo : nullptr, n, extra);
}
