// r4prog_event.cpp: R4prog::event and the table of handed-off event types.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/events/events.h"

#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {
// Event types after whose handling a waiting connection thread goes on. A type whose
// poster waits only sometimes is listed too: releasing an unset hand-off does nothing.
constexpr int handOffTable[] = {
    1004,   // window created or changed
    1008,   // tree entry merged
    1009,   // painting frozen before a bulk update
    1022, 1023,   // context and tool menus
    1024,   // tree window (create and close)
    1025,   // web view
    1027, 1028,   // list definition and list display
    1030,   // end of a command block
    1031,   // source editor
    1033,   // editor function (compare view)
    1034,   // icon editor
    1045,   // tree model emptied
    1046,   // media view
    1049, 1051, 1053, 1054, 1059,   // graphic hand-offs: slider, layout, button, graphic command, title button
    1058,   // title-bar field
    1080,   // transfer window
};

HandOff *handOffOf(QEvent *ev)
{
    // only these classes carry a hand-off; plain events of a listed type have none
    if (auto *o = dynamic_cast<EventObject *>(ev))
        return &o->handOff;
    if (auto *t = dynamic_cast<EventType *>(ev))
        return &t->handOff;
    return nullptr;
}
} // namespace

bool R4prog::isHandOffType(int type)
{
    return std::find(std::begin(handOffTable), std::end(handOffTable), type) != std::end(handOffTable);
}

QList<int> R4prog::handOffTypes()
{
    return QList<int>(std::begin(handOffTable), std::end(handOffTable));
}

bool R4prog::event(QEvent *ev)
{
    const int type = int(ev->type());
    if (type < QEvent::User)
        return QObject::event(ev);

    HandOff *handOff = isHandOffType(type) ? handOffOf(ev) : nullptr;
    // every return releases the waiting connection exactly once
    auto done = qScopeGuard([handOff] {
        if (handOff)
            handOff->release();
    });

    switch (type) {
    case R4Ev::ShowMsg: {
        auto *e = static_cast<EventShowMsg *>(ev);
        showMsg(0, e->text, 0, 0, 0, e->title);
        return true;
    }
    case R4Ev::Freeze:
        freezePainting();
        return true;
    case R4Ev::QuestionDone:
        if (questionDialog)
            questionDialog->deleteLater();
        questionDialog.clear();
        return true;
    default:
        break;
    }
    if (type > 1000 && type < 1400) {
        // the handlers of windows, lists and editors are not built yet; what the
        // event carries is released with it
        DwoPrt::write(QStringLiteral("R4prog: event %1 not yet supported").arg(type), 'D');
        return true;
    }
    return QObject::event(ev);
}
