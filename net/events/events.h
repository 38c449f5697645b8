// events.h: the event classes that carry work between the GUI thread and the connection threads.
#pragma once

#include "net/events/handoff.h"
#include "net/wire/kcc.h"

#include <QEvent>
#include <QString>

struct kchcmdTyp;
struct kkmsgTyp;
class KcbprogClass;
class KcfmeldeClass;
class KcflistClass;

// Type numbers of the events that have a class of their own or a fixed meaning here.
namespace R4Ev {
enum : int {
    NewProg = 1001,      // EventNewProg: start a program (main window; connection: connect mode 2)
    Pende = 1002,        // EventPende: end the program of a slot
    ProgStarted = 1003,  // EventType to the main window
    ShowMsg = 1006,      // EventShowMsg
    Login = 1007,        // EventType: connect and log in
    Freeze = 1009,       // EventObject: freeze painting before a bulk update
    AdoptSocket = 1012,  // EventType: adopt an accepted socket descriptor
    ShowLogin = 1013,    // EventType: show main window and login window
    QuestionDone = 1018, // plain QEvent: data arrived again after a reconnect question
    Question = 1020,     // EventObject: selection dialog
    Fmelde = 1021,       // EventFmelde
    EditList = 1039,     // EventObject: 0; a KcseditClass (owned); the editor's FeditData
    InitAll = 1042,      // EventObject: new login settings, lay the windows out anew (number 1)
    // The graphic events. The connection's target (AktTarget) rides along as the second
    // pointer of a hand-off, and the controller finds it anew by its numbers; objects
    // are named by a GobjRef, never by their address.
    Regler = 1049,       // EventObject: 0; a GobjRef (owned); the target; hand-off
    KnopfState = 1050,   // EventObject: 0; a KcgknopfstaClass (owned); posted
    Layout = 1051,       // EventObject: window index; the target, with the record; hand-off
    FeldWidgets = 1052,  // EventObject: window number; a GobjRef (owned); posted
    Knopf = 1053,        // EventObject: 0; a GobjRef (owned; its mode: new, update, delete);
                         //   the target; hand-off
    GraphicCmd = 1054,   // EventObject: 0; the kcgcmd record (receive buffer); the target; hand-off
    Uhr = 1055,          // EventObject: window number; its layout's number (owned); posted
    GraphicRun = 1056,   // EventObject: 0; a std::shared_ptr<HandedWork> (owned): records of a
                         //   packet the controller's thread handles in one hand-off
    CmdElem = 1057,      // EventObject to the layout: 0; the kcgcmdelem record; the target; hand-off
    TitelFeld = 1058,    // EventObject: 0; the field (owned); the target; hand-off
    TitelKnopf = 1059,   // EventObject: 0; a KcgknopfClass (owned); the target; hand-off
    ServerMsg = 1076,    // EventObject: 0; a KcbkkmsgClass (owned) to show
    TransferStart = 1080,   // EventObject: 0; a ProgressInfo (owned); hand-off
    TransferEnd = 1081,     // EventObject: 0
    TransferBytes = 1082,   // EventObject: bytes done so far
    MeasureFont = 1096,  // EventObject: 0; an FsizeJob (owned) measured in the GUI thread; hand-off
    ComSendCmd = 1200,   // EventComSendCmd
    File = 1201,         // EventFile
    KeepAlive = 1202,    // apply the keep-alive idle time
    Suspend = 1203,      // EventObject: disconnect for a later resume
    Reconnect = 1204,    // EventObject: reconnect or log in anew
    Service = 1350,      // EventService
};
}

inline QEvent::Type r4EventType(int type) { return static_cast<QEvent::Type>(type); }

// An owning pointer whose deleter is fixed where the carried type is complete,
// so an event can release what it carries without knowing the type.
class CarriedPtr {
public:
    CarriedPtr() = default;
    template <class T>
    explicit CarriedPtr(T *obj) : ptr(obj), drop(obj ? &dropAs<T> : nullptr) {}
    CarriedPtr(const CarriedPtr &) = delete;
    CarriedPtr &operator=(const CarriedPtr &) = delete;
    ~CarriedPtr() { reset(); }
    void reset()
    {
        if (ptr && drop)
            drop(ptr);
        ptr = nullptr;
        drop = nullptr;
    }
    void *get() const { return ptr; }
    bool owns() const { return drop != nullptr; }
    // The receiver takes the object; the carrier forgets it.
    void *take()
    {
        void *p = ptr;
        ptr = nullptr;
        drop = nullptr;
        return p;
    }

private:
    template <class T>
    static void dropAs(void *p) { delete static_cast<T *>(p); }
    void *ptr = nullptr;
    void (*drop)(void *) = nullptr;
};

// An object of a layout named by numbers, for an event to the GUI thread: the receiver
// finds it in the window the event's number (or win) names, if it is still there.
// Across threads objects are named, never pointed at: a new one may sit at the
// address of one that went.
struct GobjRef {
    qint32 layout = 0;   // the layout's event number
    qint32 sub = 0;      // the object's sub-number
    qint8 kind = 0;      // the object's kind
    qint32 win = 0;      // the window's event number as the record gave it (messages)
    quint8 mode = 0;     // what the record asks (a button's new, update or delete)
};

// The general carrier: a number and two pointers. `first` is owned only when the
// event was made with carrying(); the receiver then takes it with takeFirst().
class EventObject : public QEvent {
public:
    EventObject(int type, int number, void *first = nullptr, void *second = nullptr);
    ~EventObject() override;
    template <class T>
    static EventObject *carrying(int type, int number, T *first, void *second = nullptr)
    {
        auto *ev = new EventObject(type, number, first, second);
        ev->owned = std::make_unique<CarriedPtr>(first);
        return ev;
    }
    // The receiver takes ownership of `first` (null when the event did not own it).
    void *takeFirst();
    bool ownsFirst() const { return owned && owned->owns(); }

    int number;
    void *first;
    void *second;
    HandOff handOff;      // set when the poster waits until this event is handled

private:
    std::unique_ptr<CarriedPtr> owned;
};

class EventType : public QEvent {
public:
    EventType(int type, int number);
    ~EventType() override;
    int number;
    HandOff handOff;
};

class EventPende : public QEvent {
public:
    explicit EventPende(int slot);
    ~EventPende() override;
    int slot;
};

// A program to start on a new connection; the program record belongs to the receiver.
class EventNewProg : public QEvent {
public:
    template <class T = KcbprogClass>
    explicit EventNewProg(T *prog) : QEvent(r4EventType(R4Ev::NewProg)), program(prog), carried(prog) {}
    ~EventNewProg() override;
    KcbprogClass *takeProgram();
    KcbprogClass *program;

private:
    CarriedPtr carried;
};

// A message for the user. One posted by postShowMsg (net/progmsg.h) waits in its gate:
// the receiver takes how often it came meanwhile with takeRepeats; an event destroyed
// unhandled lets the gate forget it.
class EventShowMsg : public QEvent {
public:
    EventShowMsg(const QString &title, const QString &text, quint64 gateId = 0);
    ~EventShowMsg() override;
    // How often the message came while this event waited (at least 1), and from now on a
    // repeat is posted anew. The last message that could wait gets othersNote appended
    // to text when different ones were counted into it. A second call gives 1.
    quint64 takeRepeats();
    QString title;
    QString text;

private:
    quint64 gateId;   // 0: posted on its own
};

// A command record for Sercom::sendCmd. With dofree the record (from malloc) belongs
// to the connection once posted; an event destroyed unhandled frees it.
class EventComSendCmd : public QEvent {
public:
    EventComSendCmd(kchcmdTyp *hcmd, bool flush, bool dofree);
    ~EventComSendCmd() override;
    kchcmdTyp *takeCmd();
    kchcmdTyp *hcmd;
    bool flush;
    bool dofree;
};

// A file transfer, carried by value so the poster may free its own copy at once.
class EventFile : public QEvent {
public:
    explicit EventFile(const kccfileTyp *rec = nullptr, QObject *receiver = nullptr);
    ~EventFile() override;
    kccfileTyp record;
    quint8 reply[848];    // the transfer's reply area
    QObject *receiver;
};

class EventFmelde : public QEvent {
public:
    template <class T = KcfmeldeClass>
    explicit EventFmelde(T *rec) : QEvent(r4EventType(R4Ev::Fmelde)), record(rec), carried(rec) {}
    ~EventFmelde() override;
    KcfmeldeClass *takeRecord();
    KcfmeldeClass *record;

private:
    CarriedPtr carried;
};

class EventService : public QEvent {
public:
    template <class T = kkmsgTyp>
    explicit EventService(T *msg) : QEvent(r4EventType(R4Ev::Service)), message(msg), carried(msg) {}
    ~EventService() override;
    kkmsgTyp *takeMessage();
    kkmsgTyp *message;

private:
    CarriedPtr carried;
};

// Declared for completeness of the protocol's type numbers; type 1027 travels as an EventObject.
class EventFlist : public QEvent {
public:
    EventFlist(int index, KcflistClass *list);
    ~EventFlist() override;
    int index;
    KcflistClass *list;
};

// Declared for completeness; type 1005 travels as an EventObject.
class EventWcur : public QEvent {
public:
    EventWcur();
    ~EventWcur() override;
};

static_assert(sizeof(kccfileTyp) + 848 == 1432, "EventFile carries record and reply area");
