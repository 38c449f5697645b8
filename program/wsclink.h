// wsclink.h: what the controller knows of its syntax-check worker (a class of the
// source editor): the event types between editors, worker and controller, and the
// result event, which the controller hands to the editor with the result's number.
#pragma once

#include "net/events/events.h"

#include <QtGlobal>

namespace WscEv {
enum : int {
    Request = 1210,   // to the worker: EventObject, 0; the request (owned by the event)
    Result = 1211,    // to the controller, then the editor: EventWscResult
    Release = 1212,   // to the worker: EventObject, 0; a replaced result (owned), freed there
};
}

// A finished check. `number` is the check's return value, `first` the result record,
// owned by the event until the editor takes it, so that a result whose editor closed
// meanwhile is released with the event.
class EventWscResult : public EventObject {
public:
    template <class T>
    EventWscResult(qint32 editorNumber, int number, T *record)
        : EventObject(WscEv::Result, number, record), evnr(editorNumber), carried(record)
    {
    }
    // The receiver takes the record (null once taken).
    void *takeResult()
    {
        first = nullptr;
        return carried.take();
    }

    const qint32 evnr;   // the event number of the editor that asked

private:
    CarriedPtr carried;
};
