// sercom.cpp: life cycle of Sercom: construction, end, posted requests, socket, messages.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/proglink.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <cstring>

QPointer<QObject> Sercom::mainwinTarget;

Sercom::Sercom(int slot, ProgLink *prog, basedataTyp *base) : base(base), r4prog(prog), slot(slot)
{
    std::memset(recBuf, 0, sizeof(recBuf));
}

Sercom::~Sercom()
{
    disconnect();
    if (socket) {
        socket->disconnect(this);
        if (socket->isOpen())
            socket->close();
        delete socket;
        socket = nullptr;
    }
}

void Sercom::setMainwin(QObject *mainwin) { mainwinTarget = mainwin; }

QObject *Sercom::getMainwin() { return mainwinTarget.data(); }

bool Sercom::event(QEvent *ev)
{
    switch (int(ev->type())) {
    case R4Ev::ComSendCmd: {
        auto *e = static_cast<EventComSendCmd *>(ev);
        const bool flush = e->flush;
        const bool dofree = e->dofree;
        sendCmd(e->takeCmd(), flush, dofree);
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
    if (!socket)
        return;
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::readyRead, this, &Sercom::readPack, Qt::DirectConnection);
    state.store(3);
    // bytes that came before the binding would otherwise wait for the next segment
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Sercom::readPack, Qt::QueuedConnection);
}

// The connection cannot find the next packet boundary any more: end it, so the
// error handling of the socket takes over instead of reading garbage.
void Sercom::dropConnection()
{
    packetBroken = true;
    plainLen = 0;
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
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
    netLog(n, extra, 'F');
    if (!r4prog || !r4prog->linkObject())
        return;
    const Ptx *ptx = base ? base->ptxDwo : nullptr;
    const QString title = ptx ? ptx->getTx(n) : QString::number(n);
    QString text = ptx ? ptx->getLtx(n, 0) : QStringLiteral("(%1)").arg(n);
    text += extra;
    if (r4prog->hasProgram())
        text = r4prog->programName() + QStringLiteral(": ") + text;
    QCoreApplication::postEvent(r4prog->linkObject(), new EventShowMsg(title, text));
}
