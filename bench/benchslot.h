// benchslot.h: a program slot for benchmarks: a controller whose connection runs in
// its own thread against the scripted server, and records sent in whole packets.
#pragma once

#include "bench/benchscreen.h"
#include "core/basedata.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/sercomlink.h"
#include "support/testserver.h"

#include <QList>
#include <QThread>
#include <memory>

struct BenchSlot {
    // before runs first (creators the controller's objects need).
    explicit BenchSlot(void (*before)() = nullptr)
    {
        if (before)
            before();
        shareTestKey(server);
        server.listen();
        prog = std::make_unique<R4prog>(1, benchScreen());
        com = new Sercom(1, prog.get(), &baseData);   // deleted after its thread
        com->moveToThread(&thread);
        thread.start();
        prog->sercom = com;
        connectToTestServer(com, server.port());
        server.waitForClient();
    }
    ~BenchSlot()
    {
        prog->sercom = nullptr;
        thread.requestInterruption();
        thread.quit();
        thread.wait(5000);
        delete com;
        prog.reset();
    }
    BenchSlot(const BenchSlot &) = delete;
    BenchSlot &operator=(const BenchSlot &) = delete;

    TestServer server;
    QThread thread;
    Sercom *com = nullptr;
    std::unique_ptr<R4prog> prog;
};

// A packet body holds at most 128 KiB: the records go in as many packets as they need.
inline void sendInPackets(TestServer &server, const QList<QByteArray> &recs)
{
    QList<QByteArray> packet;
    int bytes = 0;
    for (const QByteArray &r : recs) {
        if (bytes + r.size() > 0x1F000) {
            server.sendRecords(packet, 0);
            packet.clear();
            bytes = 0;
        }
        packet.append(r);
        bytes += r.size();
    }
    if (!packet.isEmpty())
        server.sendRecords(packet, 0);
}
