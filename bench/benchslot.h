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

