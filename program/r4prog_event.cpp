// r4prog_event.cpp: R4prog::event and the table of handed-off event types.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/records/kceevent.h"
#include "net/records/kcfclasses.h"
#include "net/sercom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <iterator>

namespace {
constexpr int questionAnswerType = 1074;   // EventObject: question number, the answer's event record
constexpr int modDesType = 1060;   // EventType: new window-design model
constexpr int modFabType = 1061;   // EventType: new colour model
constexpr int modFonType = 1062;   // EventType: new font model
constexpr int modKnoType = 1063;   // EventType: new button model
//   // EventObject: question number, the answer's event record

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

// A choice dialog of the client's own questions: one button per choice, the label its
// short text, the tool tip its long text. In print-server mode nobody could answer.
void R4prog::showFausw(int number, KcfauswClass *rec)
{
    std::unique_ptr<KcfauswClass> owned(rec);
    if (baseData.psPort != 0) {
        DwoPrt::write(696, rec->message, 'F');
        return;
    }
    if (msgDialog) {
        // one message dialog at a time: the question follows the open one; a newer
        // question replaces one that is still waiting
        rec->number = number;
        pendingQuestion = std::move(owned);
        return;
    }
    if (questionDialog)
        questionDialog->deleteLater();
    auto *box = new QMessageBox(QMessageBox::Question, rec->title, rec->message, QMessageBox::NoButton,
                                mainWidget.load());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("FAUSW_") + QString::number(number));
    const int n = rec->shownChoices();
    for (int i = 0; i < n; ++i) {
        QPushButton *b = box->addButton(rec->choice[i], QMessageBox::ActionRole);
        b->setToolTip(rec->choiceLong[i]);
        b->setObjectName(QStringLiteral("choice") + QString::number(i + 1));
        connect(b, &QAbstractButton::clicked, this, [this, number, i] {
            // the answer travels as the event record a dialog button makes
            kceeventTyp *made = getEevent(nullptr);
            if (!made)
                return;
            auto *ev = new kceeventTyp(*made);   // carried by the event, deleted with it
            std::free(made);
            ev->evnr = quint32(number);
            ev->evsub = i + 1;
            QCoreApplication::postEvent(this, EventObject::carrying(questionAnswerType, number, ev));
        });
    }
    questionDialog = box;
    box->show();
}

void R4prog::answerQuestion(int number, int choice)
{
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
        if (questionDialog)
            questionDialog->deleteLater();
        questionDialog.clear();
        return true;
    case R4Ev::ShowLogin:
        showLoginWindows();
        return true;
    case R4Ev::Question: {
        auto *o = static_cast<EventObject *>(ev);
        auto *rec = static_cast<KcfauswClass *>(o->takeFirst());
        if (!rec)
            return true;
        if (!paintingOn.load() && mainWidget.load()) {
            paintingOn.store(true);
            mainWidget.load()->setUpdatesEnabled(true);
        }
        showFausw(o->number, rec);
        return true;
    }
    case questionAnswerType: {
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<kceeventTyp> rec(static_cast<kceeventTyp *>(o->takeFirst()));
        if (rec)
            answerQuestion(o->number, rec->evsub);
        return true;
    }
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
