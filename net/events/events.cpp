// events.cpp: constructors and releasing destructors of the cross-thread events.
#include "net/events/events.h"

#include "net/progmsg.h"
#include "net/wire/kch.h"

#include <cstdlib>
#include <cstring>

// Builds the events and settles who releases what they carry. A receiver calls the event's take
// method and owns the object from then on; if the event is destroyed untaken, its CarriedPtr
// member or its own destructor releases the cargo. Pointers passed without such an owner, like
// second here, are left alone.
EventObject::EventObject(int type, int number, void *first, void *second)
    : QEvent(r4EventType(type)), number(number), first(first), second(second)
{
}

EventObject::~EventObject() = default;

void *EventObject::takeFirst()
{
    // owned exists only for events made with carrying(). After the first take it is empty, so a
    // second call gives null, though first still shows the old address.
    if (!owned)
        return nullptr;
    return owned->take();
}

EventType::EventType(int type, int number) : QEvent(r4EventType(type)), number(number) {}
EventType::~EventType() = default;

EventPende::EventPende(int slot) : QEvent(r4EventType(R4Ev::Pende)), slot(slot) {}
EventPende::~EventPende() = default;

EventNewProg::~EventNewProg() = default;

KcbprogClass *EventNewProg::takeProgram()
{
    // Only disarms the deleter; the typed pointer is returned from program, since take() gives a
    // void pointer.
    carried.take();
    return program;
}

EventShowMsg::EventShowMsg(const QString &title, const QString &text, quint64 gateId)
    : QEvent(r4EventType(R4Ev::ShowMsg)), title(title), text(text), gateId(gateId)
{
}

EventShowMsg::~EventShowMsg()
{
    // takeRepeats sets gateId to 0, so a handled event does not take its gate entry a second time
    // here.
    if (gateId)
        MsgGate::take(gateId, nullptr);
}

quint64 EventShowMsg::takeRepeats()
{
    if (!gateId)
        return 1;
    quint64 others = 0;
    const quint64 n = MsgGate::take(gateId, &others, true);
    gateId = 0;
    // Changes text, so a receiver has to call this before it reads text for display.
    text += othersNote(others);
    return n;
}

EventComSendCmd::EventComSendCmd(kchcmdTyp *hcmd, bool flush, bool dofree)
    : QEvent(r4EventType(R4Ev::ComSendCmd)), hcmd(hcmd), flush(flush), dofree(dofree)
{
}

EventComSendCmd::~EventComSendCmd()
{
    // not handed to a connection (receiver gone): the record would be lost otherwise
    if (hcmd && dofree)
        std::free(hcmd);
}

kchcmdTyp *EventComSendCmd::takeCmd()
{
    kchcmdTyp *h = hcmd;
    // Clearing the pointer keeps the destructor from freeing a record that now belongs to the
    // caller.
    hcmd = nullptr;
    return h;
}

EventFile::EventFile(const kccfileTyp *rec, QObject *receiver)
    : QEvent(r4EventType(R4Ev::File)), receiver(receiver)
{
    // Copies sizeof(record) bytes, so rec must point to a complete kccfileTyp; with null the
    // record starts as zeros.
    if (rec)
        std::memcpy(static_cast<void *>(&record), rec, sizeof(record));
    else
        std::memset(static_cast<void *>(&record), 0, sizeof(record));
    std::memset(reply, 0, sizeof(reply));
}

EventFile::~EventFile() = default;

EventFmelde::~EventFmelde() = default;

KcfmeldeClass *EventFmelde::takeRecord()
{
    carried.take();
    return record;
}

EventService::~EventService() = default;

kkmsgTyp *EventService::takeMessage()
{
    carried.take();
    return message;
}

EventFlist::EventFlist(int index, KcflistClass *list)
    : QEvent(r4EventType(1027)), index(index), list(list)
{
}

EventFlist::~EventFlist() = default;

EventWcur::EventWcur() : QEvent(r4EventType(1005)) {}
EventWcur::~EventWcur() = default;
