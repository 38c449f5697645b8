// sercomlink.h: joining a client connection to the scripted server: both ends on one
// Twofish key, and a Sercom (already in its thread) given a socket to the server.
// Header-only: the support library itself does not link the connection.
#pragma once

#include "base/twofish.h"
#include "core/basedata.h"
#include "net/sercom.h"
#include "support/testserver.h"

#include <QTcpSocket>
#include <atomic>
#include <memory>

// The client's key schedule and the server's key are the same known 16 bytes.
inline void shareTestKey(TestServer &server)
{
    const QByteArray key = QByteArrayLiteral("0123456789abcdef");
    Twofish_initialise(nullptr);
    auto schedule = std::make_shared<TwofishSchedule>();
    Twofish_prepare_key(reinterpret_cast<const uint8_t *>(key.constData()), 16, schedule.get());
    std::atomic_store(&baseData.keySchedule, std::shared_ptr<const TwofishSchedule>(schedule));
    server.setKey(key);
}

// Connects com's socket to the server on port, in com's own thread, and waits for it.
inline void connectToTestServer(Sercom *com, quint16 port)
{
    QMetaObject::invokeMethod(com, [com, port] {
        auto *s = new QTcpSocket;
        s->connectToHost(QStringLiteral("127.0.0.1"), port);
        s->waitForConnected(30000);
        com->useSocket(s);
    }, Qt::BlockingQueuedConnection);
}
