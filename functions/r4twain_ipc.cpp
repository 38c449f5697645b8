// r4twain_ipc.cpp: R4Twain_ipc: the local server, the framing of its messages and
// their hand-over to the scanner panel.
#include "functions/r4twain_ipc.h"

#include "core/dwoprt.h"
#include "functions/r4scanner.h"
#include "functions/r4twain_wire.h"
#include "net/events/events.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace {

// Name of the socket property that keeps a header already read while its body is still on the way.
// An empty value means the next bytes are a header.
const char headerProperty[] = "Header_t";

// Reads byte by byte order, not by the machine's own, and works at unaligned addresses. The caller
// must make sure that four bytes are there.
qint32 getI32(const char *p)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(p));
}

// A body fitted to the size its command reads: longer ones are cut, shorter ones zero-filled.
QByteArray fitBody(const QByteArray &body, int size)
{
    QByteArray out = body.left(size);
    if (out.size() < size)
        out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

// Text of a field that may lack its NUL: it ends at the first NUL or at the field's end.
QByteArray fieldText(const char *p, int n)
{
    // The search is limited to n bytes, so a field without NUL is never read past its end: the 7
    // bytes "abc", NUL, "xyz" give "abc".
    const void *nul = std::memchr(p, 0, size_t(n));
    return QByteArray(p, nul ? int(static_cast<const char *>(nul) - p) : n);
}

} // namespace

// The order matters: the access option only takes effect if set before listen(), and a leftover
// socket file of the same name would make listen() fail. If listening fails the panel still works,
// but no scanner program can connect.
R4Twain_ipc::R4Twain_ipc(R4Scanner *panel, QObject *parent) : QObject(parent), panel(panel)
{
    connect(&server, &QLocalServer::newConnection, this, &R4Twain_ipc::onNewConnection);
    // only the user's own processes may ask for scans into the user's folders
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(QString::fromLatin1(serverName));
    if (!server.listen(QString::fromLatin1(serverName)))
        qDebug() << "Local Server kann nicht gestartet werden!";
}

R4Twain_ipc::~R4Twain_ipc()
{
    server.close();
    const QList<QLocalSocket *> open = connections;
    connections.clear();
    for (QLocalSocket *s : open) {
        // Closing a socket can emit disconnected. Cutting the signals first keeps that from
        // calling a slot of this object while it is being destroyed. The sockets themselves are
        // deleted with the server, their parent.
        disconnect(s, nullptr, this, nullptr);
        s->close();
    }
}

bool R4Twain_ipc::event(QEvent *ev)
{
    if (ev->type() == r4EventType(R4ScanEv::Scan)) {
        auto *e = static_cast<EventObject *>(ev);
        // Ownership of the folder moves here from the event, and the event's pointer is cleared so
        // that it no longer refers to memory freed at the end of this block.
        std::unique_ptr<R4ScanFolder> folder(static_cast<R4ScanFolder *>(e->second));
        e->second = nullptr;
        const int scanner = e->first ? *static_cast<const int *>(e->first) : 0;
        sendScan(scanner, e->number, folder.get());
    }
    return QObject::event(ev);
}

bool R4Twain_ipc::eventFilter(QObject *obj, QEvent *ev)
{
    return QObject::eventFilter(obj, ev);
}

// Builds one scan message from a header and a body of fixed size. The body starts zeroed, so a
// missing folder is sent as empty text and unused bytes are defined.
void R4Twain_ipc::sendScan(int scanner, int action, R4ScanFolder *folder)
{
    if (connections.isEmpty())
        return;   // no scanner program: the request is dropped
    r4twainHeaderTyp hdr{R4Twain::CmdScan, qint32(sizeof(r4twainScanTyp))};
    r4twainScanTyp body{};
    body.scanner = scanner;
    body.action = action;
    // The message has room for 32 bits of the window id, so the upper half of a 64-bit id is cut
    // off.
    body.winId = panel ? quint32(quint64(panel->winId()) & 0xffffffffu) : 0;
    if (folder) {
        const QByteArray text = fieldText(folder->text, int(sizeof folder->text));
        // one byte short of the field, so the NUL always fits
        std::memcpy(body.folder, text.constData(), size_t(qMin(text.size(), R4Twain::folderSize - 1)));
    }
    // header and body in one write: the scanner program reads whole messages
    QByteArray msg(reinterpret_cast<const char *>(&hdr), int(sizeof hdr));
    msg.append(reinterpret_cast<const char *>(&body), int(sizeof body));
    // With several programs connected, the one that has been connected longest gets the request.
    QLocalSocket *s = connections.first();
    s->write(msg);
    s->flush();
}

void R4Twain_ipc::onNewConnection()
{
    // One signal may stand for several waiting connections, so the loop takes them all.
    while (QLocalSocket *s = server.nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, this, &R4Twain_ipc::onClientDisconnected);
        connect(s, &QLocalSocket::errorOccurred, this, &R4Twain_ipc::onSocketError);
        connect(s, &QLocalSocket::readyRead, this, &R4Twain_ipc::onReadyRead);
        s->setProperty(headerProperty, QByteArray());
        connections.append(s);
        // bytes that came with the connection do not announce themselves again
        if (s->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, [this, s] { processCmd(s); }, Qt::QueuedConnection);
    }
}

void R4Twain_ipc::onClientDisconnected()
{
    // the socket stays a child of the server
    connections.removeAll(qobject_cast<QLocalSocket *>(sender()));
}

void R4Twain_ipc::onSocketError(QLocalSocket::LocalSocketError socketError)
{
    qDebug() << "r4twain: Verbindung" << sender() << "Fehler" << int(socketError);
}

void R4Twain_ipc::onReadyRead()
{
    if (auto *s = qobject_cast<QLocalSocket *>(sender()))
        processCmd(s);
}

void R4Twain_ipc::dropConnection(QLocalSocket *socket, const QString &why)
{
    DwoPrt::write(QStringLiteral("r4twain: %1, Verbindung geschlossen").arg(why), 'F');
    // Removed from the list before abort(), so the loop in processCmd() cannot go on with this
    // socket. The disconnected signal that abort() may raise then finds nothing left to remove.
    connections.removeAll(socket);
    socket->setProperty(headerProperty, QByteArray());
    socket->abort();
}

// Takes messages off the stream one after another. If only a header and part of its body have
// come, the header stays in the socket property and the function returns; the next readyRead skips
// the header and checks the body again. With a length of 12 and 5 bytes waiting, nothing of the
// body is read until all 12 are there.
void R4Twain_ipc::processCmd(QLocalSocket *socket)
{
    // Checked again for each message, because handling one runs panel code and the connection may
    // be gone afterwards. It also covers the queued call from onNewConnection(): a socket no
    // longer listed is only compared, not used.
    while (connections.contains(socket)) {
        QByteArray header = socket->property(headerProperty).toByteArray();
        if (header.size() != R4Twain::headerSize) {
            if (socket->bytesAvailable() < R4Twain::headerSize)
                return;
            header = socket->read(R4Twain::headerSize);
            socket->setProperty(headerProperty, header);
        }
        const qint32 command = getI32(header.constData());
        const qint32 length = getI32(header.constData() + 4);
        if (length < 0) {
            dropConnection(socket, QStringLiteral("negative Laenge %1 (Kommando %2)").arg(length).arg(command));
            return;
        }
        // Checked before waiting for the body, so a huge length cannot make the link collect data
        // without limit.
        if (length > R4Twain::maxBody) {
            dropConnection(socket, QStringLiteral("Laenge %1 zu gross (Kommando %2)").arg(length).arg(command));
            return;
        }
        if (socket->bytesAvailable() < length) {
            qDebug() << "Zu wenig Bytes vorhanden, warte auf mehr Daten!";
            return;
        }
        const QByteArray body = socket->read(length);
        // The header is cleared before the body is handled, so whatever runs next on this socket
        // starts with a new header. A length of 0 is valid and hands on an empty body.
        socket->setProperty(headerProperty, QByteArray());
        handleBody(socket, command, body);
        if (socket->bytesAvailable() <= 0)
            return;
    }
}

void R4Twain_ipc::handleBody(QLocalSocket *, qint32 command, const QByteArray &body)
{
    switch (command) {
    case R4Twain::CmdInfo: {
        // The body has at least the four bytes of the code and at most infoBody bytes. A body of 2
        // bytes is filled up to 4 and leaves an empty text; one of 20 gives the code and up to 16
        // bytes of text, if the limit allows.
        const QByteArray b = fitBody(body, qMin(qMax(body.size(), 4), R4Twain::infoBody));
        const qint32 code = getI32(b.constData());
        const QByteArray text = fieldText(b.constData() + 4, b.size() - 4);
        // The event only points into the local text. That is enough because sendEvent() returns
        // after the panel has copied it.
        EventObject ev(R4ScanEv::Log, code, const_cast<char *>(text.constData()));
        if (panel)
            QCoreApplication::sendEvent(panel, &ev);
        break;
    }
    case R4Twain::CmdScanners: {
        if (!panel)
            break;
        panel->clearScanners();
        const QByteArray b = body.left(R4Twain::scannersBody);
        // Names lie in slots of equal size, and a slot that starts with NUL ends the list. The
        // last slot may be short: a body of two and a half slots can give three names, the third
        // read from the half slot only.
        for (int slot = 0; slot * R4Twain::nameSlotSize < b.size(); ++slot) {
            const int off = slot * R4Twain::nameSlotSize;
            const QByteArray name = fieldText(b.constData() + off, qMin(R4Twain::nameSlotSize, b.size() - off));
            if (b.at(off) == '\0')
                break;
            // Posted, so the panel handles it after this function has returned. The name therefore
            // goes as a heap string which the panel deletes.
            QCoreApplication::postEvent(panel, EventObject::carrying(R4ScanEv::Scanner, slot,
                                                                     new QString(QString::fromLatin1(name))));
        }
        break;
    }
    case R4Twain::CmdVersion: {
        // Missing bytes are filled with zeros, so a body that holds only the number 3 is logged as
        // version 3.0.0.
        const QByteArray b = fitBody(body, R4Twain::versionBody);
        const QByteArray text = QString::asprintf("Client benutzt Version: %d.%d.%d", getI32(b.constData()),
                                                  getI32(b.constData() + 4), getI32(b.constData() + 8))
                                    .toLatin1();
        EventObject ev(R4ScanEv::Log, 0, const_cast<char *>(text.constData()));
        if (panel)
            QCoreApplication::sendEvent(panel, &ev);
        break;
    }
    default:
        break;   // unknown commands are dropped; the next message follows
    }
}
