// fakescanner.cpp: the scanner-program stand-in of the tests.
#include "support/fakescanner.h"

#include <QtEndian>

namespace {
// Writes four bytes at byte offset off without a size check, so the caller must have sized the
// array first.
void putI32(QByteArray &b, int off, qint32 v)
{
    qToLittleEndian<qint32>(v, reinterpret_cast<uchar *>(b.data()) + off);
}
qint32 getI32(const QByteArray &b, int off)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(b.constData()) + off);
}
} // namespace

FakeScanner::FakeScanner(QObject *parent) : QObject(parent)
{
    connect(&socket, &QLocalSocket::readyRead, this, &FakeScanner::onReadyRead);
}

bool FakeScanner::connectTo(const QString &serverName, int timeoutMs)
{
    socket.connectToServer(serverName);
    return socket.waitForConnected(timeoutMs);
}

void FakeScanner::disconnectFrom()
{
    socket.disconnectFromServer();
}

// The length is whatever the caller gives, so a header can also announce a body that differs from
// the bytes sent after it.
QByteArray FakeScanner::header(qint32 command, qint32 length)
{
    QByteArray b(8, '\0');
    putI32(b, 0, command);
    putI32(b, 4, length);
    return b;
}

// The announced length covers the body alone, without the 8 header bytes.
QByteArray FakeScanner::message(qint32 command, const QByteArray &body)
{
    return header(command, body.size()) + body;
}

QByteArray FakeScanner::version(qint32 major, qint32 minor, qint32 patch)
{
    QByteArray body(12, '\0');
    putI32(body, 0, major);
    putI32(body, 4, minor);
    putI32(body, 8, patch);
    return message(1, body);
}

QByteArray FakeScanner::scannerList(const QStringList &names, bool emptySlot)
{
    QByteArray body;
    for (const QString &n : names) {
        // Cutting at 63 keeps at least one zero byte in the 64-byte slot: a name of 70 characters
        // becomes 63 plus one NUL.
        QByteArray slot = n.toLatin1().left(63);
        slot.append(QByteArray(64 - slot.size(), '\0'));
        body.append(slot);
    }
    if (emptySlot)
        body.append(QByteArray(64, '\0'));
    return message(2, body);
}

// The body is the code, the text and a closing NUL: "abc" gives length 4 + 3 + 1 = 8.
QByteArray FakeScanner::info(qint32 code, const QByteArray &text)
{
    QByteArray body(4, '\0');
    putI32(body, 0, code);
    body.append(text);
    body.append('\0');
    return message(4, body);
}

bool FakeScanner::send(const QByteArray &bytes)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    // write() only queues the bytes; the 30 seconds apply to each wait, not to the whole transfer.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(30000))
            return false;
    }
    return true;
}

void FakeScanner::onReadyRead()
{
    pending.append(socket.readAll());
    // A local socket delivers a byte stream, so one read may hold part of a message or several.
    // Complete ones are taken off the front, a rest waits in pending for the next readyRead.
    while (pending.size() >= 8) {
        const qint32 len = getI32(pending, 4);
        if (len < 0 || pending.size() < 8 + len)
            return;
        const QByteArray hdr = pending.left(8);
        const QByteArray body = pending.mid(8, len);
        pending.remove(0, 8 + len);
        // A scan request is command 3 with a 268-byte body, 276 bytes in all; its body is kept,
        // while for other messages just the header is.
        if (getI32(hdr, 0) == 3 && len == 268)
            requests.append(body);
        else
            badHeaders.append(hdr);
        // Emitted once per message, after it was stored, so a receiver finds it in its list.
        emit requestReceived();
    }
}
