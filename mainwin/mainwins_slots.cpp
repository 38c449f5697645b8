// mainwins_slots.cpp: opening and ending program slots, and the program list with
// its four buttons per running program.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/hwinfo.h"
#include "core/kkplatform.h"
#include "mainwin/mwtext.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/creators.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <memory>

namespace {

constexpr int connectedState = 3;

struct RowButton {
    const char *icon;
    int tipText;
};

// In the order of a row's layout: end, min, max, show.
const RowButton rowButtons[] = {
    {":ico/abbruch.png", 43},
    {":ico/minimize.png", 44},
    {":ico/maximize.png", 45},
    {":ico/show.png", 46},
};

enum RowKind { rowEnd = 0, rowMin = 1, rowMax = 2, rowShow = 3 };

} // namespace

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
    auto *com = new Sercom(slot, prog, &baseData);   // deleted after its thread has finished
    auto *thread = new QThread;                      // deleted by closeProg
    prog->sercom = com;
    prog->thread = thread;
    com->moveToThread(thread);
    thread->setObjectName(slotThreadName(slot));
    thread->start(QThread::InheritPriority);
    // the connection only takes the order to connect; it does not read the record
    QCoreApplication::postEvent(com, new EventNewProg(static_cast<KcbprogClass *>(nullptr)));
    makeProgList();
}

void Mainwins::closeProg(int slot, int keepClient)
{
    if (slot < 0 || slot >= baseData.progList.size())
        return;
    R4prog *prog = baseData.progList.at(slot);
    if (!prog)
        return;
    // an icon editor of the program in a run that lets events through: the program
    // ends once the run is over
    FicoEditCreator *fc = Creators::ficoEdits();
    QPointer<R4prog> held(prog);
    auto later = [this, slot, keepClient, held] {
        if (held && slot < baseData.progList.size() && baseData.progList.at(slot) == held.data())
            closeProg(slot, keepClient);
    };
    if (fc && fc->deferWhileBusy(prog, this, later))
        return;
    if (prog->hasProgram())
        DwoPrt::write(901, prog->programName(), 'I');
    if (QWidget *w = prog->getMainWidget())
        w->setUpdatesEnabled(false);
    prog->progEnde();
    // a connection waiting for the GUI to take a handed-off event goes on at once:
    // the events destroyed unhandled release their hand-offs
    QCoreApplication::removePostedEvents(prog);

    // the check thread first: a running check may still post a file request to the
    // connection; it ends with its check, and the queued checks go with the worker
    prog->endWsc();

    Sercom *com = prog->sercom;
    QThread *thread = prog->thread;
    prog->sercom = nullptr;
    prog->thread = nullptr;
    bool finished = true;
    if (thread) {
        if (com && com->thread() == thread && thread->isRunning()) {
            // deleted in its own thread when that ends, so its socket closes there
            com->deleteLater();
            com = nullptr;
        }
        thread->requestInterruption();
        thread->quit();
        finished = thread->wait(5000);
    }
    if (finished) {
        delete com;   // only one whose thread never ran or has ended
        delete thread;
    } else {
        DwoPrt::write(QStringLiteral("Unfixable error occured while trying to stop the Active SercomThread -> DEADLOCK"), 'F');
        // the connection goes at the thread's end (its deferred delete), the thread after it
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        delete com;   // null unless it never lived in that thread
    }
    delete prog;
    baseData.progList[slot] = nullptr;

    if (baseData.psPort != 0)
        return;
    if (!isHidden())
        makeProgList();
    for (R4prog *p : qAsConst(baseData.progList)) {
        if (p)
            return;
    }
    if (keepClient == 0) {
        DwoPrt::write(QStringLiteral("Letztes Programm beendet(closeProg), r4dwo wird beendet."), 'I');
        emit lastProgramEnded();
    }
}

QString Mainwins::slotThreadName(int slot)
{
    return slot == 0 ? QStringLiteral("Sercom slot 0") : QStringLiteral("Sercom slot") + QString::number(slot);
}

bool Mainwins::wrapsProgramRows(Qt::ScreenOrientation orientation, quint8 hwFlags)
{
    return orientation == Qt::PortraitOrientation && (hwFlags & (hwFlagBelow55 | hwFlagBelow110)) != 0;
}

void Mainwins::makeProgList()
{
    if (!progList)
        return;
    QScreen *screen = baseData.platform ? baseData.platform->getPrimaryScreen() : nullptr;
    if (screen && wrapsProgramRows(screen->orientation(), baseData.hwinfo.flags))
        progList->setRowWrapPolicy(QFormLayout::WrapAllRows);
    doShowProgramList();
}

int Mainwins::rowIconPx() const
{
    return qMax(16, int(conv->mm2pixH(modelIconMm())));
}

QString Mainwins::programLabel(int slot) const
{
    const R4prog *prog = baseData.progList.at(slot);
    KcbprogClass rec;
    if (prog->getProgram(rec))
        return rec.progName.trimmed() + QLatin1Char(' ') + rec.text96.trimmed();
    return mwTx(47) + QLatin1Char(' ') + mwLtx(47) + QStringLiteral(": ");
}

void Mainwins::doShowProgramList()
{
    if (!progList)
        return;
    const int px = rowIconPx();
    const QSize iconSize(px, px);
    // What the rows would show now. A show of the window, a program start and the end
    // of a slot all ask for the list; rows that would come out the same stay as they are
    // (the start-up asks three times before the first program window).
    QStringList rows{QString::number(px), QString::number(int(progList->rowWrapPolicy()))};
    int rowCount = 0;
    for (int slot = 0; slot < baseData.progList.size(); ++slot) {
        if (!baseData.progList.at(slot))
            continue;
        rows << QString::number(slot) << programLabel(slot);
        ++rowCount;
    }
    if (rows == shownRows && progList->rowCount() == rowCount)
        return;
    cleanProgramList();
    for (int slot = 0; slot < baseData.progList.size(); ++slot) {
        if (!baseData.progList.at(slot))
            continue;
        const QString label = programLabel(slot);
        auto *row = new QHBoxLayout;
        for (const RowButton &b : rowButtons) {
            auto *btn = new QPushButton(builtInIcon(QString::fromLatin1(b.icon)), QString());
            btn->setIconSize(iconSize);
            btn->setToolTip(label + QLatin1Char(' ') + mwLtx(b.tipText));
            connect(btn, &QPushButton::clicked, this, &Mainwins::onProgBtn);
            row->addWidget(btn);
        }
        progList->addRow(label, row);
    }
    shownRows = rows;
}

void Mainwins::cleanProgramList()
{
    shownRows.clear();
    if (!progList)
        return;
    for (int r = progList->rowCount() - 1; r >= 0; --r) {
        const QFormLayout::TakeRowResult taken = progList->takeRow(r);
        if (taken.labelItem) {
            delete taken.labelItem->widget();
            delete taken.labelItem;
        }
        if (!taken.fieldItem)
            continue;
        if (QLayout *row = taken.fieldItem->layout()) {
            while (QLayoutItem *item = row->takeAt(0)) {
                if (QWidget *btn = item->widget()) {
                    disconnect(btn, nullptr, this, nullptr);
                    btn->hide();
                    // later: the clicked button may be the one whose click ends up here
                    btn->deleteLater();
                }
                delete item;
            }
        }
        delete taken.fieldItem;
    }
}

void Mainwins::onProgBtn()
{
    auto *btn = qobject_cast<QPushButton *>(sender());
    if (!btn || !progList)
        return;
    const int rows = progList->rowCount();
    int row = -1;
    int kind = -1;
    for (int r = 0; r < rows && row < 0; ++r) {
        QLayoutItem *field = progList->itemAt(r, QFormLayout::FieldRole);
        QLayout *layout = field ? field->layout() : nullptr;
        const int at = layout ? layout->indexOf(btn) : -1;
        if (at >= 0) {
            row = r;
            kind = at;
        }
    }
    if (row < 0)
        return;
    // rows were built one per occupied slot, in slot order
    int slot = -1;
    for (int s = 0, seen = 0; s < baseData.progList.size(); ++s) {
        if (!baseData.progList.at(s))
            continue;
        if (seen++ == row) {
            slot = s;
            break;
        }
    }
    if (slot < 0)
        return;
    R4prog *prog = baseData.progList.at(slot);
    QWidget *win = prog->getMainWidget();
    switch (kind) {
    case rowEnd:
        closeProg(slot, 0);
        if (rows == 1) {
            DwoPrt::write(QStringLiteral("Letztes Programm beendet(onProgBtn), r4dwo wird beendet."), 'I');
            emit lastProgramEnded();
        }
        break;
    case rowMin:
        if (!win)
            break;
        win->hide();
        if (prog->sercom && prog->sercom->getState() == connectedState)
            QCoreApplication::postEvent(prog->sercom, new EventObject(R4Ev::Suspend, 0));
        break;
    case rowMax:
        if (!win)
            break;
        prog->checkUpdateEnabled(true);
        win->showNormal();
        if (prog->sercom && prog->sercom->getState() != connectedState)
            QCoreApplication::postEvent(prog->sercom, new EventObject(R4Ev::Reconnect, 0));
        break;
    case rowShow:
        if (!win)
            break;
        prog->checkUpdateEnabled(true);
        win->move(mapToGlobal(btn->pos()));
        win->showNormal();
        break;
    default:
        break;
    }
}
