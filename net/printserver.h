// printserver.h: the head-less print server: a listener on 127.0.0.1 that opens a
// program slot (controller, connection, connection thread) for every local client.
#pragma once

#include "core/hwinfo.h"

#include <QTcpServer>
#include <memory>

class ProgLink;
class QThread;
class R4prog;
class Sercom;
struct basedataTyp;

// What the print server needs of the program layer, which it may not call itself;
// start-up implements it. Every call runs in the GUI thread.
class PrintSlotHost {
public:
    virtual ~PrintSlotHost() = default;
    // A new controller for the slot with a copy of hw and no program record.
    virtual R4prog *newProg(int slot, const kcrbhwinfoTyp &hw) = 0;
    // The controller as its connection sees it.
    virtual ProgLink *progLink(R4prog *prog) = 0;
    // Stores the slot's connection and thread in its controller.
    virtual void setConnection(R4prog *prog, Sercom *com, QThread *thread) = 0;
};

class PrintServer : public QTcpServer {
public:
    // No parent: the server lives until the process ends. host may be null in
    // tests that only listen; it is owned from now on.
    explicit PrintServer(basedataTyp *bd, std::unique_ptr<PrintSlotHost> host = nullptr);
    ~PrintServer() override;

    // Listens on 127.0.0.1 only: the print server is for programs of this machine.
    bool listenLocal(quint16 port);

    // The hardware record a print slot starts with: no screen was measured, so it
    // says 96 dots per inch, which keeps every millimetre conversion finite.
    static kcrbhwinfoTyp printHwinfo();

    // Whether the peer of an accepted connection runs as the user this server runs
    // as (the owner of the peer's socket in the kernel's table); refusals are logged.
    static bool peerIsOwner(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    basedataTyp *bd;
    std::unique_ptr<PrintSlotHost> host;
};
