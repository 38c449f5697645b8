// peeruid.cpp: the owner of a local peer's socket, by sock_diag or /proc/net/tcp.
#include "net/peeruid.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Ends {
    sockaddr_in mine;   // this side: the peer's remote end
    sockaddr_in peer;   // the peer's local end
};

bool endsOf(int fd, Ends *e)
{
    socklen_t len = sizeof e->mine;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&e->mine), &len) != 0 || e->mine.sin_family != AF_INET)
        return false;
    len = sizeof e->peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr *>(&e->peer), &len) == 0 && e->peer.sin_family == AF_INET;
}

// One exact look-up: the socket whose own end is the peer's address and whose
// remote end is ours. The kernel answers with that socket alone or an error.
bool uidByNetlink(const Ends &e, uid_t *uid)
{
    const int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0)
        return false;
    struct {
        nlmsghdr hdr;
        inet_diag_req_v2 req;
    } msg;
    std::memset(&msg, 0, sizeof msg);
    msg.hdr.nlmsg_len = sizeof msg;
    msg.hdr.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    msg.hdr.nlmsg_flags = NLM_F_REQUEST;
    msg.hdr.nlmsg_seq = 1;
    msg.req.sdiag_family = AF_INET;
    msg.req.sdiag_protocol = IPPROTO_TCP;
    msg.req.idiag_states = ~0u;
    msg.req.id.idiag_sport = e.peer.sin_port;   // network order, as the socket holds them
    msg.req.id.idiag_dport = e.mine.sin_port;
    msg.req.id.idiag_src[0] = e.peer.sin_addr.s_addr;
    msg.req.id.idiag_dst[0] = e.mine.sin_addr.s_addr;
    msg.req.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    msg.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    bool found = false;
    if (::sendto(nl, &msg, sizeof msg, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) == ssize_t(sizeof msg)) {
        alignas(nlmsghdr) char buf[8192];
        ssize_t n;
        do {
            n = ::recv(nl, buf, sizeof buf, 0);
        } while (n < 0 && errno == EINTR);
        int left = int(n);
        for (auto *h = reinterpret_cast<nlmsghdr *>(buf); n > 0 && NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;   // NLMSG_ERROR: no such socket, or no diag module
            inet_diag_msg d;
            std::memcpy(&d, NLMSG_DATA(h), sizeof d);
            if (d.id.idiag_sport == e.peer.sin_port && d.id.idiag_dport == e.mine.sin_port
                && d.id.idiag_src[0] == e.peer.sin_addr.s_addr && d.id.idiag_dst[0] == e.mine.sin_addr.s_addr) {
                *uid = uid_t(d.idiag_uid);
                found = true;
                break;
            }
        }
    }
    ::close(nl);
    return found;
}

// The kernel writes "ADDR:PORT" with the address as the host-order print of the
// 32-bit value in memory and the port in host order, both in hex.
QByteArray procEnd(const sockaddr_in &a)
{
    return QByteArray::number(quint32(a.sin_addr.s_addr), 16).rightJustified(8, '0').toUpper() + ':'
           + QByteArray::number(ntohs(a.sin_port), 16).rightJustified(4, '0').toUpper();
}

bool uidByProc(const Ends &e, uid_t *uid)
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = procEnd(e.peer), remote = procEnd(e.mine);
    f.readLine();   // the column titles
    for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        const QList<QByteArray> col = line.simplified().split(' ');
        if (col.size() < 8 || col.at(1) != local || col.at(2) != remote)
            continue;
        bool ok = false;
        const uint u = col.at(7).toUInt(&ok);
        if (!ok)
            return false;
        *uid = uid_t(u);
        return true;
    }
    return false;
}

} // namespace

bool localPeerUid(int fd, uid_t *uid)
{
    Ends e;
    if (!endsOf(fd, &e))
        return false;
    return uidByNetlink(e, uid) || uidByProc(e, uid);
}

bool localPeerUidByNetlink(int fd, uid_t *uid)
{
    Ends e;
    return endsOf(fd, &e) && uidByNetlink(e, uid);
}

bool localPeerUidByProc(int fd, uid_t *uid)
{
    Ends e;
    return endsOf(fd, &e) && uidByProc(e, uid);
}
