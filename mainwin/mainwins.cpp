// mainwins.cpp: construction of the main window and the slot events of the connections.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>

Mainwins::Mainwins(QWidget *parent) : QMainWindow(parent)
{
    // the connections post to the main window; its own filter takes the slot events
    installEventFilter(this);
    Sercom::setMainwin(this);
}

Mainwins::~Mainwins()
{
    if (Sercom::getMainwin() == this)
        Sercom::setMainwin(nullptr);
}

bool Mainwins::eventFilter(QObject *watched, QEvent *ev)
{
    if (watched == this) {
        switch (int(ev->type())) {
        case R4Ev::Pende:
            closeProg(static_cast<EventPende *>(ev)->slot);
            return true;
        case R4Ev::NewProg:
            newProg(static_cast<EventNewProg *>(ev));
            return true;
        case R4Ev::ProgStarted:
            update();
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, ev);
}

void Mainwins::newProg(EventNewProg *ev)
{
    std::unique_ptr<KcbprogClass> carried(ev->takeProgram());
    auto *record = carried ? new KcbprogClass(*carried) : new KcbprogClass;   // the controller owns it
    int slot = baseData.progList.indexOf(nullptr);
    if (slot < 0) {
        slot = baseData.progList.size();
        baseData.progList.append(nullptr);
    }
    auto *prog = new R4prog(slot, baseData.hwinfo);   // deleted when its slot ends
    prog->setProgram(record);
    baseData.progList[slot] = prog;
    auto *com = new Sercom(slot, prog, &baseData);   // deleted in its thread when the slot ends
    auto *thread = new QThread;                      // deleted when the slot ends
    prog->sercom = com;
    prog->thread = thread;
    com->moveToThread(thread);
    thread->setObjectName(QStringLiteral("Sercom slot") + QString::number(slot));
    thread->start(QThread::InheritPriority);
    QCoreApplication::postEvent(com, new EventNewProg(static_cast<KcbprogClass *>(nullptr)));
}

void Mainwins::closeProg(int slot, int keepClient)
{
    if (slot < 0 || slot >= baseData.progList.size())
        return;
    R4prog *prog = baseData.progList.at(slot);
    if (!prog)
        return;
    Sercom *com = prog->sercom;
    QThread *thread = prog->thread;
    prog->sercom = nullptr;     // nothing is posted to it any more
    if (com && thread && com->thread() == thread) {
        // deleted in its own thread, when that thread ends, so its socket is closed there
        com->deleteLater();
        com = nullptr;
    }
    bool finished = true;
    if (thread) {
        thread->requestInterruption();
        thread->quit();
        finished = thread->wait(5000);
    }
    if (!finished) {
        // the thread still runs: deleting its objects now would pull the floor from
        // under it; the slot stays taken
        DwoPrt::write(QStringLiteral("closeProg: thread of slot %1 did not end").arg(slot), 'F');
        return;
    }
    baseData.progList[slot] = nullptr;
    prog->thread = nullptr;
    delete com;                 // only one that never ran in a thread of its own
    delete thread;
    delete prog;
    if (keepClient != 0 || baseData.psPort != 0)
        return;
    for (R4prog *p : qAsConst(baseData.progList)) {
        if (p)
            return;
    }
    DwoPrt::write(QStringLiteral("Letztes Programm beendet(closeProg), r4dwo wird beendet."), 'I');
    emit lastProgramEnded();
}
