// r4prog_wsc.cpp: the controller's side of the syntax-check worker: the end of its
// thread and the hand-over of a check result to the editor that asked.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/records/feditdata.h"
#include "program/wsclink.h"

#include <QCoreApplication>
#include <QThread>

void R4prog::endWsc()
{
    if (wscThread) {
        // the running check ends first; what is still queued is deleted with the worker,
        // or, when the worker's thread has taken it already, dropped unchecked (the
        // interruption says so): quitting alone ends the thread only after every event
        // its current pass has taken
        wscThread->requestInterruption();
        wscThread->quit();
        wscThread->wait();
    }
    wsc.reset();
    delete wscThread;
    wscThread = nullptr;
}

bool R4prog::wscResult(EventObject *ev)
{
    auto *result = dynamic_cast<EventWscResult *>(ev);
    if (!result)
        return false;
    QObject *receiver = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (const std::shared_ptr<FeditData> d = feditNrMap.value(result->evnr))
            receiver = d->receiver;
    }
    if (!receiver) {
        // the editor closed while its text was checked: the result goes with the event
        DwoPrt::write(QStringLiteral("R4prog: check result for editor %1, which is gone").arg(result->evnr), 'D');
        return true;
    }
    QCoreApplication::sendEvent(receiver, ev);
    return true;
}
