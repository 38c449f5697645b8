// printserver.cpp: the print server's listener and the opening of a slot per client.
#include "net/printserver.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/netlog.h"
#include "net/peeruid.h"
#include "net/sercom.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The peer's address for the log, read from the descriptor before any socket object
// exists for it.
QString peerOf(int fd)
{
    sockaddr_in a;
    socklen_t len = sizeof a;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || a.sin_family != AF_INET)
        return QStringLiteral("?");
    return QHostAddress(ntohl(a.sin_addr.s_addr)).toString() + QLatin1Char(':') + QString::number(ntohs(a.sin_port));
}

QString peerText(const QTcpSocket *sock)
{
    return sock->peerAddress().toString() + QLatin1Char(':') + QString::number(sock->peerPort());
}

// Takes the accepted socket into the slot's connection when event 1012 reaches it:
// the socket is made from the descriptor in the connection's own thread, so it
// belongs to that thread, and handed over with useSocket. Unlike an adoption by the
// connection alone, a client that goes away ends its slot (EventPende to the main
// window), so slots do not pile up on a long-running print server. Lives as the
// connection's child (same thread, same end).
class PrintAdoption : public QObject {
public:
    PrintAdoption(Sercom *com, int slot) : QObject(com), com(com), slot(slot)
    {
        com->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *ev) override
    {
        if (watched != com || int(ev->type()) != R4Ev::AdoptSocket)
            return false;
        adopt(static_cast<EventType *>(ev)->number);
        return true;
    }

private:
    void adopt(qintptr descriptor)
    {
        auto *sock = new QTcpSocket;   // the connection owns it once useSocket took it
        if (!sock->setSocketDescriptor(descriptor)) {
            netLog('F', QStringLiteral("Client SocketError: ") + sock->errorString());
            delete sock;
            ::close(int(descriptor));   // nobody else will
            return;
        }
        const QString peer = peerText(sock);
        sock->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        com->setSendFlags(false, false);
        com->useSocket(sock);
        netLog('I', QStringLiteral("Neuer Client verbunden: ") + peer);
        // socket errors are logged by the connection, which listens to its socket
        const int s = slot;
        // the slot's end is queued before its line is written: a client that reads the
        // line and connects again is taken after the end and gets the freed slot
        connect(sock, &QTcpSocket::disconnected, this, [s, peer] {
            if (QObject *mainwin = Sercom::getMainwin())
                QCoreApplication::postEvent(mainwin, new EventPende(s));
            netLog('I', QStringLiteral("Client getrennt: ") + peer + QStringLiteral(" slot ") + QString::number(s));
        });
    }

    Sercom *com;
    int slot;
};

} // namespace

PrintServer::PrintServer(basedataTyp *bd, std::unique_ptr<PrintSlotHost> host)
    : bd(bd ? bd : &baseData), host(std::move(host))
{
}

PrintServer::~PrintServer() = default;

bool PrintServer::listenLocal(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

kcrbhwinfoTyp PrintServer::printHwinfo()
{
    kcrbhwinfoTyp hw;
    std::memset(&hw, 0, sizeof hw);
    hw.len = hwinfoLen;
    hw.grp = 'r';
    hw.cmd = 3;
    hw.dotsPerInchX = hwFallbackDpi;
    hw.dotsPerInchY = hwFallbackDpi;
    hw.mmPerPxX = 25.4 / hwFallbackDpi;
    hw.mmPerPxY = 25.4 / hwFallbackDpi;
    return hw;
}

bool PrintServer::peerIsOwner(qintptr descriptor)
{
    uid_t uid = 0;
    if (!localPeerUid(int(descriptor), &uid)) {
        netLog('F', QStringLiteral("Print Server: Verbindung abgelehnt, Besitzer des Gegenuebers unbekannt: ")
                        + peerOf(int(descriptor)));
        return false;
    }
    if (uid != ::geteuid()) {
        netLog('F', QStringLiteral("Print Server: Verbindung abgelehnt, anderer Benutzer (uid ") + QString::number(uid)
                        + QStringLiteral("): ") + peerOf(int(descriptor)));
        return false;
    }
    return true;
}

void PrintServer::incomingConnection(qintptr descriptor)
{
    // every program of this machine may connect to 127.0.0.1: only the user's own are
    // served, since a slot prints and writes files with this user's rights
    if (!peerIsOwner(descriptor)) {
        ::close(int(descriptor));
        return;
    }
    if (!host) {
        ::close(int(descriptor));
        return;
    }
    int slot = bd->progList.indexOf(nullptr);
    if (slot < 0)
        slot = bd->progList.size();

    bd->hwinfo = printHwinfo();
    R4prog *prog = host->newProg(slot, bd->hwinfo);
    if (!prog) {
        ::close(int(descriptor));
        return;
    }
    if (slot < bd->progList.size())
        bd->progList[slot] = prog;
    else
        bd->progList.append(prog);

    auto *com = new Sercom(slot, host->progLink(prog), bd);   // deleted when its slot ends
    new PrintAdoption(com, slot);
    auto *thread = new QThread;                                // deleted when its slot ends
    host->setConnection(prog, com, thread);
    com->moveToThread(thread);
    const QString name = QStringLiteral("Sercom slot") + QString::number(slot);
    thread->setObjectName(name);
    // written by the new thread itself: the log shows which thread serves the client
    connect(thread, &QThread::started, thread, [] {
        netLog('I', QStringLiteral("Print Server Verbindung in Thread: ") + QThread::currentThread()->objectName());
    }, Qt::DirectConnection);
    thread->start(QThread::InheritPriority);
    netLog('I', QStringLiteral("Print Server: neue Verbindung in slot ") + QString::number(slot));
    QCoreApplication::postEvent(com, new EventType(R4Ev::AdoptSocket, int(descriptor)));
}
