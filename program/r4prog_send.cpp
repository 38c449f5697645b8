// r4prog_send.cpp: what the controller sends: event records, the window-geometry
// report, the end request; painting off and on around bulk updates.
#include "program/r4prog.h"

#include "program/creators.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "net/events/events.h"
#include "net/records/kceevent.h"
#include "net/sercom.h"
#include "net/wire/kce.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The key table's modifier bits: Control 1, Shift 2, Alt 4, Meta 16.
quint8 kkModifiers(Qt::KeyboardModifiers m)
{
    quint8 bits = 0;
    if (m & Qt::AltModifier)
        bits |= 4;
    if (m & Qt::ControlModifier)
        bits |= 1;
    if (m & Qt::MetaModifier)
        bits |= 16;
    if (m & Qt::ShiftModifier)
        bits |= 2;
    return bits;
}

quint8 kkButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

// A touch held this long reports the right button.
constexpr qint64 longTouchMs = 251;

// The design model's inner margin of a program's main window (its double at 408), mm.
constexpr int modDesRandIndex = (408 - 144) / 8;
} // namespace

quint8 R4prog::keyModifierBits(Qt::KeyboardModifiers modifiers)
{
    return kkModifiers(modifiers);
}

int R4prog::getKkKey(int key, quint8 modifiers) const
{
    const KcsmodkeyClass *keys = base->modkey;
    if (!keys)
        return 0;
    const int count = std::min({int(keys->anzahl), keyTableMax, int(modKeyMax)});
    for (int i = 0; i < count; ++i) {
        if (int(keys->taste[i].key) == key && keys->taste[i].modifier == modifiers)
            return i;
    }
    return 0;
}

kceeventTyp *R4prog::getEevent(QEvent *ev)
{
    return getEevent(ev, Conv::touchTimer.isValid() ? Conv::touchTimer.elapsed() : 0);
}

kceeventTyp *R4prog::getEevent(QEvent *ev, qint64 touchMs)
{
    kceeventTyp *rec = newEevent();
    if (!rec || !ev)
        return rec;
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(ev);
        if (ev->type() == QEvent::MouseButtonPress)
            rec->mouseAction = 1;
        else if (ev->type() == QEvent::MouseButtonDblClick)
            rec->mouseAction = 6;
        rec->button = kkButton(me->button());
        rec->modifiers |= kkModifiers(me->modifiers());
        // whole pixels first (halves away from zero), then millimetres of this screen
        rec->mouseX = conv->pix2mmH(double(std::lround(me->localPos().x())));
        rec->mouseY = conv->pix2mmV(double(std::lround(me->localPos().y())));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(ev);
        rec->button = 1;
        rec->modifiers |= kkModifiers(ke->modifiers());
        rec->key = quint32(ke->key());
        rec->keyIndex = quint32(getKkKey(ke->key(), rec->modifiers));
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        rec->button = touchMs >= longTouchMs ? 2 : 1;
        break;
    default:
        break;
    }
    return rec;
}

void R4prog::sendCmd(kchcmdTyp *hcmd, bool flush, bool dofree)
{
    if (!sercom) {
        // the slot's connection is gone: nobody would send or free the record
        if (hcmd && dofree)
            std::free(hcmd);
        lastCmd = nullptr;
        return;
    }
    auto *ev = new EventComSendCmd(hcmd, flush, dofree);
    lastCmd = ev;
    QCoreApplication::postEvent(sercom, ev);
}

void R4prog::sendEwin(char reason)
{
    ewinGrund = reason;
    ewinPending = true;
    if (reason == 0) {
        onEwinTimer();
        return;
    }
    // restarted by every move or resize: only the last geometry of a drag is sent
    if (ewinTimer)
        ewinTimer->start();
}

kcewinTyp *R4prog::buildEwin() const
{
    QWidget *mw = mainWidget.load();
    QMutexLocker lock(&winMutex);
    if (!mw || winList.isEmpty() || !winList.first())
        return nullptr;
    auto *rec = static_cast<kcewinTyp *>(std::calloc(1, sizeof(kcewinTyp)));
    if (!rec)
        return nullptr;
    const R4winClass *first = winList.first();
    rec->hdr.len = sizeof(kcewinTyp);
    rec->hdr.grp = 'e';
    rec->hdr.cmd = 3;
    rec->evnr = quint32(first->evnr);

    const QWidget *win = mw->window();
    const QRect frame = win->frameGeometry();
    const QRect client = win->geometry();
    rec->x = conv->pix2mmH(client.left());
    rec->y = conv->pix2mmV(client.top());
    rec->breite = conv->pix2mmH(client.right() - client.left() + 1);
    rec->hoehe = conv->pix2mmV(client.bottom() - client.top() + 1);

    rec->skalf = baseData.skalf;
    rec->skali = baseData.skali;
    if (base->moddes && !(first->winFlags & R4winClass::noInnerMargin))
        rec->rand = base->moddes->mass[modDesRandIndex];

    rec->grund = quint8(ewinGrund);
    const int screenNr = QGuiApplication::screens().indexOf(mw->screen());
    rec->screen = quint8(std::max(screenNr, 0));

    const int top = client.top() - frame.top();
    const int left = client.left() - frame.left();
    rec->frameTop = conv->pix2mmV(top);
    rec->frameLeft = conv->pix2mmH(left);
    rec->frameBottom = conv->pix2mmV(frame.bottom() - frame.top() - top - client.height() + 1);
    rec->frameRight = conv->pix2mmH(frame.right() - frame.left() - left - client.width() + 1);
    return rec;
}

void R4prog::onEwinTimer()
{
    // a report sent at once makes the scheduled one needless
    if (ewinTimer)
        ewinTimer->stop();
    kcewinTyp *rec = buildEwin();
    ewinPending = false;
    if (rec)
        sendCmd(&rec->hdr, true, true);
}

void R4prog::progEndeCmd()
{
    ending.store(true);
    if (thread && thread->isRunning() && !winList.isEmpty()) {
        // the last geometry and arrangement go before the end, so the server can keep them
        if (ewinPending) {
            ewinGrund = 0;
            onEwinTimer();
        }
        if (!isWlayoutManagerOpen() && layoutChanged)
            splitterSave();
    }
    kceeventTyp *rec = getEevent(nullptr);
    if (!rec)
        return;
    rec->evnr = 0;
    rec->evtyp = EvTyp::Program;
    rec->evfkt = evfktProgEnde;
    sendCmd(&rec->hdr, true, true);
}

void R4prog::progEnde()
{
    ending.store(true);
    paintingOn.store(false);
    // a pending check would switch painting on again
    if (checkEnabledTimer)
        checkEnabledTimer->stop();
    if (QWidget *w = mainWidget.load())
        w->setUpdatesEnabled(false);
    for (R4winClass *win : qAsConst(winList)) {
        if (win && win->widget) {
            win->widget->removeEventFilter(this);
            win->widget->setUpdatesEnabled(false);
        }
    }
}

void R4prog::onCheckEnabled()
{
    // sizes a batch of show-alls put off are laid out at the latest now
    layPendingSizes();
    if (paintingOn.load())
        return;
    paintingOn.store(true);
    resumePainting(mainWidget.load());
}

void R4prog::checkUpdateEnabled(bool resize)
{
    QWidget *w = mainWidget.load();
    if (paintingOn.load() || !w)
        return;
    layPendingSizes();
    paintingOn.store(true);
    if (checkEnabledTimer)
        checkEnabledTimer->stop();
    resumePainting(w);
    // the arrangement fills the main widget again (a dialog list or tree has gone)
    if (resize) {
        SplitterCreator *sc = Creators::splitters();
        Splitter *top = getTopSplitter();
        if (QWidget *sw = sc && top ? sc->widgetOf(top) : nullptr)
            sw->resize(w->contentsRect().size());
    }
    w->window()->update();
}

void R4prog::freezePainting()
{
    // the print server paints nothing: no timer, nothing to freeze
    if (!checkEnabledTimer)
        return;
    paintingOn.store(false);
    pausePainting(mainWidget.load());
    checkEnabledTimer->start();
}

// setUpdatesEnabled(false) on the program's window flags every widget in it, and
// setUpdatesEnabled(true) then asks each of them on its own to be repainted: with a few
// thousand layouts open, each block end that had paused painting took seconds (every one
// of those requests is measured against all that lies above it). Paused at the window
// alone, its repaint manager paints nothing and keeps what was marked meanwhile; resumed,
// the window is painted once, with what was marked. A widget that is no window is paused
// as before.
void R4prog::pausePainting(QWidget *w)
{
    if (!w)
        return;
    if (!w->isWindow()) {
        w->setUpdatesEnabled(false);
        return;
    }
    w->setAttribute(Qt::WA_ForceUpdatesDisabled, true);
    w->setAttribute(Qt::WA_UpdatesDisabled, true);
}

void R4prog::markWholeWindow(QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible() || !w->updatesEnabled())
        return;
    // A child that hides has its window repaint all that it covered, as one area rather
    // than widget by widget: a child as large as the window, shown and hidden at once,
    // marks all of it. Mouse and focus pass through it; nobody sees it.
    QWidget cover(w);
    cover.setAttribute(Qt::WA_TransparentForMouseEvents);
    cover.setFocusPolicy(Qt::NoFocus);
    cover.setGeometry(w->rect());
    cover.show();
    cover.hide();
}

void R4prog::resumePainting(QWidget *w)
{
    if (!w || w->updatesEnabled())
        return;
    if (!w->isWindow()) {
        w->setUpdatesEnabled(true);
        return;
    }
    // Every widget shown while paused asked to be repainted on its own, by an event that
    // waits in the queue. Taken after the pause, each of those thousands of requests was
    // measured against every sibling above it up to the window (a second for a show-all
    // that brought 1,700 windows in). Taken now, while the widgets are still paused, they
    // ask for nothing: the window's own request below repaints them all.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // A widget put into the paused window (the arrangement's new top splitter) took the
    // pause on with all it holds; the flags go off as setUpdatesEnabled(true) would take
    // them, without a request of each widget: the window's own repaints them all. What
    // was switched off on its own (the flag that forces it) stays off.
    QVector<QWidget *> todo{w};   // a list, not a recursion: nests go thousands deep
    while (!todo.isEmpty()) {
        QWidget *parent = todo.takeLast();
        for (QObject *o : parent->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || c->testAttribute(Qt::WA_ForceUpdatesDisabled)
                || !c->testAttribute(Qt::WA_UpdatesDisabled))
                continue;
            c->setAttribute(Qt::WA_UpdatesDisabled, false);
            todo.append(c);
        }
    }
    w->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    w->setAttribute(Qt::WA_UpdatesDisabled, false);
    w->update();
    // What was marked while paused waits in the window's repaint manager, whose last
    // request to paint was taken while paused: one more makes it paint.
    if (w->isVisible())
        QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
