// r4prog_event.cpp: R4prog::event and the table of handed-off event types.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/fontmeasure.h"
#include "net/records/kcbclasses.h"
#include "net/records/kceevent.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/sercom.h"
#include "net/wire/kcb.h"
#include "program/creators.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <iterator>

namespace {
constexpr int firstType = 1004;    // the controller's own event types: 1004 ..
constexpr int lastType = 1350;     //   .. 1350
constexpr int arrangementType = 1010;   // EventType: the arrangement editor closed (1 OK, else cancel)
constexpr int listType = 1027;          // EventObject: -1 or list index; definition (owned); the list
constexpr int listRowsType = 1028;      // EventObject: list index; row header copy (owned)
constexpr int treeType = 1024;          // EventObject: tree index; record (owned but on create); the tree
constexpr int questionAnswerType = 1074;   // EventObject: 0; the answer's event record (evnr: the question)
constexpr int kontextMenuType = 1022;   // EventType: the context menu's index; hand-off
constexpr int toolMenuType = 1023;      // EventType: 0; hand-off
constexpr int formType = 1026;          // EventObject: 0; KcfdialogClass (owned)
constexpr int dialogEndedType = 1043;   // EventObject: 0; null; the dialog that ended
constexpr int mainMenuType = 1073;      // EventObject of the main-menu button
constexpr int moreMenuType = 1093;      // EventObject of the more button
constexpr int modDesType = 1060;   // EventType: new window-design model
constexpr int modFabType = 1061;   // EventType: new colour model
constexpr int modFonType = 1062;   // EventType: new font model
constexpr int modKnoType = 1063;   // EventType: new button model

using Carrier = R4prog::Carrier;
using Lock = R4prog::Lock;
using Row = R4prog::EventRow;

// Every type the controller takes, with its carrier and whom its handler lets go on.
// A type posted with a hand-off and not released would stop its connection for good,
// so the posting side follows this table too. Types not listed return false.
constexpr Row eventTable[] = {
    {1004, Carrier::Type, Lock::HandOff},          // window created or changed: window index
    {1005, Carrier::Object, Lock::None},           // window cursor: window index; record (names window and layout)
    {1006, Carrier::ShowMsg, Lock::None},          // a message of the connection
    {1008, Carrier::Object, Lock::HandOffIfZero},  // tree data: 0 connection, 1 the tree view itself
    {1009, Carrier::Object, Lock::HandOff},        // painting frozen before a bulk update
    {1010, Carrier::Type, Lock::None},             // arrangement editor closed: 1 OK, else cancel
    {1013, Carrier::Type, Lock::None},             // show main and login window
    {1015, Carrier::Type, Lock::None},             // the overlay was closed
    {1016, Carrier::Plain, Lock::None},            // popup message
    {1018, Carrier::Plain, Lock::None},            // data again after a reconnect question
    {1020, Carrier::Object, Lock::None},           // choice dialog: number; record; receiver
    {1021, Carrier::Fmelde, Lock::None},           // message record
    {1022, Carrier::Type, Lock::HandOff},          // context menu: menu number
    {1023, Carrier::Type, Lock::HandOff},          // tool menu
    {1024, Carrier::Object, Lock::HandOff},        // tree window (only create and close wait)
    {1025, Carrier::Object, Lock::HandOff},        // web view
    {1026, Carrier::Object, Lock::None},           // form dialog
    {1027, Carrier::Object, Lock::HandOff},        // list definition
    {1028, Carrier::Object, Lock::HandOff},        // list rows arrived
    {1030, Carrier::Object, Lock::HandOff},        // end of a command block
    {1031, Carrier::Object, Lock::HandOff},        // source editor
    {1032, Carrier::Object, Lock::None},           // value list of the line editor
    {1033, Carrier::Object, Lock::HandOff},        // editor function (only function 37 waits)
    {1034, Carrier::Object, Lock::HandOff},        // icon editor
    {1035, Carrier::Object, Lock::None},           // icon-editor function
    {1036, Carrier::Object, Lock::None},           // shown file
    {1037, Carrier::Object, Lock::HandOff},        // tree entry: 1 path entry, 0 entry; entry; the tree
    {1038, Carrier::Object, Lock::None},           // sound
    {1039, Carrier::Object, Lock::None},           // editor list
    {1040, Carrier::Object, Lock::None},           // file for an editor
    {1041, Carrier::Object, Lock::None},           // file for an icon editor
    {1042, Carrier::Object, Lock::None},           // client settings: initAll(kind)
    {1043, Carrier::Plain, Lock::None},            // the message dialog closed
    {1044, Carrier::Object, Lock::None},           // platform function
    {1045, Carrier::Object, Lock::HandOff},        // tree rows removed
    {1046, Carrier::Object, Lock::HandOff},        // media player
    {R4Ev::Regler, Carrier::Object, Lock::Graphic},        // slider widget: 0; slider named; target
    {R4Ev::KnopfState, Carrier::Object, Lock::None},       // button state: 0; record
    {R4Ev::Layout, Carrier::Object, Lock::Graphic},        // layout created or updated: window index; target
    {R4Ev::FeldWidgets, Carrier::Object, Lock::None},      // field widgets: window number; field named
    {R4Ev::Knopf, Carrier::Object, Lock::Graphic},         // button: 0; button named; target
    {R4Ev::GraphicCmd, Carrier::Object, Lock::Graphic},    // graphic command: 0; record; target
    {R4Ev::Uhr, Carrier::Object, Lock::None},              // clock: window number; layout number (owned)
    {R4Ev::GraphicRun, Carrier::Object, Lock::Graphic},    // a run of layout and command records: 0; the work (owned)
    {R4Ev::TitelFeld, Carrier::Object, Lock::HandOff},     // title-bar field layout: 0; field; target
    {R4Ev::TitelKnopf, Carrier::Object, Lock::Graphic},    // title-bar button: 0; record; target
    {1060, Carrier::Type, Lock::None},             // window-design model
    {1061, Carrier::Type, Lock::None},             // colour model
    {1062, Carrier::Type, Lock::None},             // font model
    {1063, Carrier::Type, Lock::None},             // button model
    {1064, Carrier::Plain, Lock::None},            // colour choice of a field's button
    {1065, Carrier::Plain, Lock::None},            // date choice of a field's button
    {1069, Carrier::Object, Lock::None},           // list row chosen: 0; list; row
    {1070, Carrier::Object, Lock::None},           // record-designator fields: editor number; note
    {1073, Carrier::Plain, Lock::None},            // program menu button
    {1074, Carrier::Object, Lock::None},           // answer of a question: number; event record
    {1076, Carrier::Object, Lock::None},           // popup message of the server
    {1080, Carrier::Object, Lock::HandOff},        // file transfer starts
    {1081, Carrier::Object, Lock::None},           // transfer end
    {1082, Carrier::Object, Lock::None},           // transfer progress: bytes done
    {1091, Carrier::Object, Lock::None},           // clipboard: mode; text
    {1093, Carrier::Plain, Lock::None},            // more-menu button
    {1096, Carrier::Object, Lock::HandOff},        // font metrics for the connection: 0; job
    {1201, Carrier::File, Lock::None},             // file arrived
    {1211, Carrier::Object, Lock::None},           // check result: for the editor of its number
    {1300, Carrier::Type, Lock::None},             // messages by text number ..
    {1301, Carrier::Type, Lock::None},             //   (1301 does nothing)
    {1302, Carrier::Type, Lock::None},
    {1303, Carrier::Type, Lock::None},
    {1304, Carrier::Type, Lock::None},
    {1305, Carrier::Type, Lock::None},             //   .. up to here
    {1307, Carrier::Type, Lock::None},             // notification: text number
    {1311, Carrier::Plain, Lock::None},            // reconnect request
    {1312, Carrier::Plain, Lock::None},            // disconnect request
    {1329, Carrier::Plain, Lock::None},            // network interface changed
    {1339, Carrier::Object, Lock::None},           // zoom: 1; factor
    {1350, Carrier::Service, Lock::None},          // service message
};

constexpr bool tableInOrder()
{
    for (size_t i = 0; i < std::size(eventTable); ++i) {
        if (eventTable[i].type < firstType || eventTable[i].type > lastType)
            return false;
        if (i > 0 && eventTable[i - 1].type >= eventTable[i].type)
            return false;
    }
    return true;
}
static_assert(tableInOrder(), "the event table is sorted, each type once, all within 1004..1350");

// The event's class matches the row's carrier, so its handler may cast it.
bool carriedBy(QEvent *ev, Carrier c)
{
    switch (c) {
    case Carrier::Plain: return true;
    case Carrier::Type: return dynamic_cast<EventType *>(ev) != nullptr;
    case Carrier::Object: return dynamic_cast<EventObject *>(ev) != nullptr;
    case Carrier::ShowMsg: return dynamic_cast<EventShowMsg *>(ev) != nullptr;
    case Carrier::Fmelde: return dynamic_cast<EventFmelde *>(ev) != nullptr;
    case Carrier::File: return dynamic_cast<EventFile *>(ev) != nullptr;
    case Carrier::Service: return dynamic_cast<EventService *>(ev) != nullptr;
    }
    return false;
}

// The hand-off a handler of this row releases; null when it releases nothing.
HandOff *handOffOf(QEvent *ev, const Row &row)
{
    if (row.lock == Lock::None)
        return nullptr;
    if (auto *o = dynamic_cast<EventObject *>(ev)) {
        if (row.lock == Lock::HandOffIfZero && o->number != 0)
            return nullptr;
        return &o->handOff;
    }
    if (auto *t = dynamic_cast<EventType *>(ev)) {
        if (row.lock == Lock::HandOffIfZero && t->number != 0)
            return nullptr;
        return &t->handOff;
    }
    return nullptr;
}
} // namespace

void R4prog::answerQuestion(int number, int choice)
{
    // the update question: "Install" fetches the installer
    if (number == 20002) {
        if (choice == 1)
            getR4Update(true);
        return;
    }
    if (number != reconnectQuestionNr)
        return;
    Sercom *com = sercom;
    if (choice == 1) {
        if (!com || com->getState() == 3)
            return;
        // without a program the answer means: log in anew
        if (!hasProgram())
            com->setState(0);
        QCoreApplication::postEvent(com, new EventObject(R4Ev::Reconnect, 0));
    } else if (choice == 2 && hasProgram()) {
        if (QObject *mw = Sercom::getMainwin())
            QCoreApplication::postEvent(mw, new EventPende(slot));
    }
}

void R4prog::showLoginWindows()
{
    if (auto *mw = qobject_cast<QWidget *>(Sercom::getMainwin()))
        mw->showNormal();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Login")) {
            w->show();
            w->raise();
        }
    }
}

const R4prog::EventRow *R4prog::eventRow(int type)
{
    const Row *end = std::end(eventTable);
    const Row *r = std::lower_bound(std::begin(eventTable), end, type,
                                    [](const Row &row, int t) { return row.type < t; });
    return r != end && r->type == type ? r : nullptr;
}

QList<R4prog::EventRow> R4prog::eventRows()
{
    return QList<EventRow>(std::begin(eventTable), std::end(eventTable));
}

bool R4prog::isHandOffType(int type)
{
    const Row *r = eventRow(type);
    return r && r->lock != Lock::None;
}

QList<int> R4prog::handOffTypes()
{
    QList<int> out;
    for (const Row &r : eventTable)
        if (r.lock != Lock::None)
            out.append(r.type);
    return out;
}

void R4prog::logUnsupported(int type)
{
    const size_t bit = size_t(type - firstType);
    if (bit >= unsupportedLogged.size() || unsupportedLogged.test(bit))
        return;
    unsupportedLogged.set(bit);
    DwoPrt::write(QStringLiteral("R4prog: event %1 not yet supported").arg(type), 'I');
}

void R4prog::arrangementReport(int number)
{
    if (kceeventTyp *rec = getEevent(nullptr)) {
        rec->evtyp = 0;
        rec->evfkt = 16;
        rec->hdr.len = kceeventNoText;
        sendCmd(&rec->hdr, true, true);
    }
    if (number == 1) {
        splitterSave();
        return;
    }
    // cancelled: what the editor changed goes back to the server's arrangement
    SplitterCreator *sc = Creators::splitters();
    if (sc && wlayoutManager && sc->applyOf(wlayoutManager.get()))
        splitterCreate();
    layoutChanged = false;
}

bool R4prog::event(QEvent *ev)
{
    const int type = int(ev->type());
    if (type == QEvent::MetaCall)
        return QObject::event(ev);   // queued calls of the controller's own code
    // no other event is passed on, Qt's own types included
    const Row *row = eventRow(type);
    if (!row)
        return false;
    // every return releases the waiting connection exactly once
    HandOff *handOff = handOffOf(ev, *row);
    auto done = qScopeGuard([handOff] {
        if (handOff)
            handOff->release();
    });
    if (!carriedBy(ev, row->carrier)) {
        DwoPrt::write(QStringLiteral("R4prog: event %1 arrived in a wrong carrier").arg(type), 'F');
        return false;
    }
    return dispatchEvent(ev, *row);
}

bool R4prog::dispatchEvent(QEvent *ev, const EventRow &row)
{
    switch (row.type) {
    case R4Ev::ShowMsg: {
        auto *e = static_cast<EventShowMsg *>(ev);
        const quint64 repeats = e->takeRepeats();
        connectionMsg(e->title, e->text, repeats);
        return true;
    }
    case 1016: {   // a popup message: the event's first member is its text
        auto *o = dynamic_cast<EventObject *>(ev);
        std::unique_ptr<QString> text(o && o->ownsFirst() ? static_cast<QString *>(o->takeFirst()) : nullptr);
        if (!text)
            return false;
        infoPopup(QStringLiteral("R4dwo"), *text);
        return true;
    }
    case R4Ev::ServerMsg:
        serverMsg(static_cast<KcbkkmsgClass *>(static_cast<EventObject *>(ev)->takeFirst()));
        return true;
    case 1044: {   // a platform function of the server
        std::unique_ptr<KcfcallClass> rec(static_cast<KcfcallClass *>(static_cast<EventObject *>(ev)->takeFirst()));
        if (!rec)
            return false;
        platformCall(*rec);
        return true;
    }
    case 1069:   // a list row that leads into a source editor
        return listRowChosen(static_cast<EventObject *>(ev));
    case 1300:   // messages by text number (1301 means nothing)
    case 1302:
    case 1303:
    case 1304:
    case 1305:
        showMsg(static_cast<EventType *>(ev)->number, QString());
        return true;
    case 1307:
        if (baseData.platform && base->ptxDwo)
            baseData.platform->doShowNotification(base->ptxDwo->getTx(static_cast<EventType *>(ev)->number),
                                                  QStringLiteral("r4dwo"));
        return true;
    case 1311:
    case 1312:
        reconnectRequest(row.type == 1311);
        return true;
    case 1329:
        networkChanged();
        return true;
    case R4Ev::Service: {
        std::unique_ptr<kkmsgTyp> msg(static_cast<EventService *>(ev)->takeMessage());
        if (msg)
            serviceMsg(*msg);
        return true;
    }
    case R4Ev::Freeze:
        freezePainting();
        return true;
    case arrangementType:
        arrangementReport(static_cast<EventType *>(ev)->number);
        return true;
    case R4Ev::KnopfState:
        return knopfState(static_cast<EventObject *>(ev));
    case R4Ev::Layout:
        return layoutEvent(static_cast<EventObject *>(ev));
    case R4Ev::GraphicCmd:
        return graphicCommand(static_cast<EventObject *>(ev));
    case R4Ev::GraphicRun: {
        // the connection's records handled here while it waits: its hand-offs to this
        // controller are then direct calls
        auto *o = static_cast<EventObject *>(ev);
        auto *work = o->ownsFirst() ? static_cast<std::shared_ptr<HandedWork> *>(o->first) : nullptr;
        return work && *work && (*work)->doHere();
    }
    case listType:
    case listRowsType:
        return doFlist(static_cast<EventObject *>(ev));
    case treeType:
        return doFtree(static_cast<EventObject *>(ev));
    case 1037:   // a tree entry, and the tree's rows removed before it is filled anew
        return treeEntry(static_cast<EventObject *>(ev));
    case 1045:
        return treeRowsRemoved(static_cast<EventObject *>(ev));
    case 1008:   // a listing ended: the tree walks to its current path
        return treeData(static_cast<EventObject *>(ev));
    case 1211:   // a check result of the worker
        return wscResult(static_cast<EventObject *>(ev));
    case 1031:   // a source editor's window
        return doFedit(static_cast<EventObject *>(ev));
    case 1033:   // a source editor's function, mark list, file and designator fields
    case 1039:
    case 1040:
    case 1070:
        return feditEvent(static_cast<EventObject *>(ev), row.type);
    case 1034:   // icon editors: window, server function, icon file
        return doFicoEdit(static_cast<EventObject *>(ev));
    case 1035:
        return icoEditFktEvent(static_cast<EventObject *>(ev));
    case 1041:
        return icoFileEvent(static_cast<EventObject *>(ev));
    case 1091: {   // clipboard text that a connection or another thread sent here
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<QString> text(static_cast<QString *>(o->takeFirst()));
        if (text && baseData.platform)
            baseData.platform->setClipboard(*text, QClipboard::Mode(o->number));
        return true;
    }
    case 1046:   // media window
        return doFmedv(static_cast<EventObject *>(ev));
    case 1025:   // web view
        doFwebv(static_cast<KcfwebvClass *>(static_cast<EventObject *>(ev)->takeFirst()));
        return true;
    case 1036:   // shown file
        doFshow(static_cast<KcfshowClass *>(static_cast<EventObject *>(ev)->takeFirst()));
        return true;
    case R4Ev::Fmelde:
        paintingOnNow();
        showFmelde(static_cast<EventFmelde *>(ev)->takeRecord());
        return true;
    case R4Ev::Knopf:
        return knopfEvent(static_cast<EventObject *>(ev));
    case R4Ev::Uhr:
        return guhrEvent(static_cast<EventObject *>(ev));
    case R4Ev::TitelKnopf:
        return titelKnopfEvent(static_cast<EventObject *>(ev));
    case R4Ev::Regler:   // slider, field widgets, title-bar field
    case R4Ev::FeldWidgets:
    case R4Ev::TitelFeld:
        return feldEvent(static_cast<EventObject *>(ev), row.type);
    case 1064:   // a field's colour or date picker: the focus goes to the field first
    case 1065:
        return pickEvent(static_cast<EventObject *>(ev), row.type);
    case 1015:   // the presentation overlay closed
        overlayClosed();
        return true;
    case 1339:   // the zoom popup's new factor
        zoomReported(static_cast<EventObject *>(ev));
        return true;
    case modDesType:   // the connection installed a new model record before posting
        setColor();
        roundModDes();
        return true;
    case modFabType:
        setColor();
        return true;
    case modFonType:
        roundModFon();
        return true;
    case modKnoType:
        roundModKno();
        return true;
    case R4Ev::QuestionDone:
        questionDone();
        return true;
    case R4Ev::ShowLogin:
        showLoginWindows();
        return true;
    case R4Ev::Question: {   // the server's choice dialog, or the reconnect question
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<KcfauswClass> rec(static_cast<KcfauswClass *>(o->takeFirst()));
        if (!rec)
            return true;
        paintingOnNow();
        // only this controller answers its own questions; a pointer of another thread
        // is never dereferenced
        showFausw(rec.get(), o->second == this ? this : nullptr, o->number);
        return true;
    }
    case questionAnswerType: {
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<kceeventTyp> rec(static_cast<kceeventTyp *>(o->takeFirst()));
        // the dialog writes the question's number into the record; the event's is 0
        if (rec)
            answerQuestion(qint32(rec->evnr), rec->evsub);
        return true;
    }
    case formType: {
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<KcfdialogClass> rec(static_cast<KcfdialogClass *>(o->takeFirst()));
        if (!rec)
            return true;
        paintingOnNow();
        showFdialog(rec.get(), nullptr, 0);
        return true;
    }
    case dialogEndedType: {
        // a dialog that ended after another one opened does not close that one
        auto *o = dynamic_cast<EventObject *>(ev);
        if (o && o->second && msgDialog && o->second != msgDialog.data())
            return true;
        showMsgNext();
        return true;
    }
    case kontextMenuType:
        showMenuKontext(static_cast<EventType *>(ev)->number, 4);
        return true;
    case toolMenuType:
        showMenuTool();
        return true;
    case mainMenuType: {
        QPointer<R4prog> self(this);
        const int choice = showMenuIntern(68, 69, 7, mainWidget.load());
        // the menu's own loop may have ended the program
        if (self && choice > 0)
            doMainMenu(choice);
        return true;
    }
    case moreMenuType:
        showMenuMore();
        return true;
    case R4Ev::MeasureFont: {
        auto *job = static_cast<FsizeJob *>(static_cast<EventObject *>(ev)->first);
        QFont *font = job ? getFont(job->fontNr) : nullptr;
        if (font && conv)
            measureFsize(*job, *font, *conv);   // a copy: the program's font keeps its size
        return true;
    }
    case 1032:   // a value list for the line editor
        return vlistEvent(static_cast<EventObject *>(ev));
    case 1042:   // client settings or another program's zoom
        initAll(static_cast<EventObject *>(ev)->number);
        return true;
    case 1301:   // lies in the run of messages but means nothing
        return true;
    case 1038: {   // a sound the server names
        std::unique_ptr<KcfsoundClass> rec(static_cast<KcfsoundClass *>(static_cast<EventObject *>(ev)->takeFirst()));
        if (rec)
            getSound(rec->text, true);
        return true;
    }
    case R4Ev::TransferStart:
        // the connection waits until the indicator has taken the transfer
        if (!progress && baseData.psPort == 0)
            if (ProgressCreator *maker = Creators::progress())
                progress = maker->newProgress(this, mainWidget.load());
        if (progress)
            QCoreApplication::sendEvent(progress, ev);
        return true;
    case R4Ev::TransferEnd:
    case R4Ev::TransferBytes:
        if (progress)
            QCoreApplication::sendEvent(progress, ev);
        return true;
    case R4Ev::File: {
        auto *file = static_cast<EventFile *>(ev);
        if (file->record.evfkt == 101) {
            updateIcon(file);
            return true;
        }
        if (file->record.evfkt == 102) {   // the client installer or executable
            if (baseData.platform)
                baseData.platform->updateR4(file);
            return true;
        }
        if (file->record.evfkt == 103) {   // a picture
            updateBild(file);
            return true;
        }
        if (file->record.evfkt == 104) {   // a sound: played now that it is here
            getSound(Conv::getKkString(reinterpret_cast<const uchar *>(file->record.serverPath),
                                       sizeof(file->record.serverPath)),
                     true);
            return true;
        }
        if (file->record.evfkt == 110) {   // the server has the crash report
            crashReported = true;
            DwoPrt::write(QStringLiteral("Server hat Crash-Report erhalten"), 'I');
            return true;
        }
        if (file->record.evfkt >= 'k' && file->record.evfkt <= 'm')   // a source editor's own request
            return feditFile(file);
        if (file->record.evfkt == 105) {   // a file to show

            shownFileArrived(*file);
            return true;
        }
        break;   // pictures and sounds belong to later parts
    }
    case 1004:   // window command, window cursor, end of a command block
    case 1005:
    case 1030:
        return windowEvent(ev, row.type);
    default:
        break;
    }
    // its handler belongs to a part not built yet; what the event carries is
    // released with it, and the table's lock as for every type
    logUnsupported(row.type);
    return true;
}
