// peeruid.h: which user owns the other end of a TCP connection made on this machine,
// read from the kernel's socket table.
#ifndef PEERUID_H
#define PEERUID_H

#include <sys/types.h>

// The owner of the peer's socket of the connected IPv4 socket fd, whose peer is a
// socket of this machine (a loopback connection). Asks the kernel for that one socket
// (sock_diag over netlink) and, where netlink is not available, reads /proc/net/tcp.
// False when the socket is not found: the caller must then treat the peer as a stranger.
// Any thread.
bool localPeerUid(int fd, uid_t *uid);

// The two ways alone, for their tests.
bool localPeerUidByNetlink(int fd, uid_t *uid);
bool localPeerUidByProc(int fd, uid_t *uid);

#endif // PEERUID_H
