// r4prog_keys.cpp: the program's own keys (focus moves, the model's key table, zoom,
// presentation mode, end of program), the reports of the keys nobody takes, and the
// controller's filter on its windows (keys, moves, closing, activation, wheel zoom).
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/hwinfo.h"
#include "core/kkplatform.h"
#include "core/modelrecords.h"
#include "net/events/events.h"
#include "net/records/kceevent.h"
#include "net/records/kcgfeld.h"
#include "net/records/kcgknopf.h"
#include "net/wire/kce.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/focuslink.h"
#include "program/interactivepopup.h"
#include "program/r4win.h"
#include "program/modifierkey.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int firstKnopfKey = 30;          // key-table entries from here press buttons
constexpr quint8 inputNavCommits = 0x20;   // field record byte 13: Up and Down report the value
constexpr quint8 knopfPressable = 2;       // button states above this are disabled or hidden
constexpr int zoomPercentMin = 33;
constexpr int zoomPercentMax = 400;
constexpr qint64 zoomGapMs = 50;           // wheel steps closer than this go on to the widgets

// Whether the application's palette differs from the one prog saw last; the first
// look only remembers it (the start-up applied that one).
bool applicationPaletteChanged(const R4prog *prog)
{
    static QHash<const R4prog *, qint64> seen;
    const qint64 key = QApplication::palette().cacheKey();
    auto it = seen.find(prog);
    if (it == seen.end()) {
        seen.insert(prog, key);
        return false;
    }
    if (it.value() == key)
        return false;
    it.value() = key;
    return true;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

qint64 R4prog::keyClockMs() const
{
    return keyClock ? keyClock() : monotonicMs();
}

bool R4prog::lineEditNavCommits()
{
    if (!aktEdit || aktEdit != lineFeld || !aktEdit->gfeld)
        return false;
    FocusLink *link = FocusLinks::focusLink();
    const KcgfeldClass *rec = link ? link->fieldRecord(aktEdit->gfeld) : nullptr;
    return rec && (rec->editFlags & inputNavCommits);
}

// ---- keys

bool R4prog::checkKeyEvent(QKeyEvent *ev)
{
    if (!ev)
        return false;
    const QScopedValueRollback<bool> byUser(focusByUser, true);
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool next = key == Qt::Key_Tab;
        if (ctrl ? setFocusFeld(next ? 7 : 8, 0, false, true) : setFocusFeld(next ? 2 : 3, 0, false, false))
            return true;
        reportKey(ev);
        // taken either way: Qt's own focus chain would move the focus past the
        // program's order into whatever widget comes next
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl && setFocusFeld(key == Qt::Key_Home ? 1 : 6, 0, false, false))
            return true;
        return reportKey(ev);
    case Qt::Key_Up:
    case Qt::Key_Down:
        // the editors that move inside themselves, or report the value, keep the key
        if (lineEditNavCommits() || (!ctrl && aktEdit && aktEdit == textFeld))
            return reportKey(ev);
        if (setFocusFeld(key == Qt::Key_Up ? 5 : 4, 0, false, true))
            return true;
        return reportKey(ev);
    case Qt::Key_Return:
        if (aktEdit && aktEdit == textFeld)
            return reportKey(ev);
        return lookupKey(ev);
    case Qt::Key_Back:
        progEndeCmd();
        return true;
    case Qt::Key_0:
        if (ctrl) {
            zoomTo(defaultZoom());
            showZoomPopup(0, false);
            initAll(1);
            resizeMainWidget();
            return true;
        }
        return reportKey(ev);
    case Qt::Key_N:
        if ((mods & Qt::ShiftModifier) && (mods & Qt::AltModifier))
            closeOverlay();
        return reportKey(ev);
    case Qt::Key_P:
        if (ctrl)
            doPresentationMode();
        return reportKey(ev);
    default:
        break;
    }
    if (isModifierKey(key))
        return reportKey(ev);
    if (keyModifierBits(mods) != 0 || key > 0xFFFFFF)
        return lookupKey(ev);
    return reportKey(ev);
}

bool R4prog::lookupKey(QKeyEvent *ev)
{
    keyLookup = true;
    const int index = getKkKey(ev->key(), keyModifierBits(ev->modifiers()));
    const bool pressed = index >= firstKnopfKey && checkKnopf(index, ev);
    keyLookup = false;
    return pressed || reportKey(ev);
}

bool R4prog::reportKey(QKeyEvent *ev)
{
    if (keyEvnr <= 0)
        return false;
    kceeventTyp *rec = getEevent(ev);
    if (!rec)
        return false;
    rec->evnr = quint32(keyEvnr);
    rec->evtyp = EvTyp::Knopf;
    sendCmd(&rec->hdr, true, true);
    return true;
}

bool R4prog::checkKnopf(int keyIndex, QKeyEvent *event)
{
    FocusLink *link = FocusLinks::focusLink();
    if (!link || keyIndex <= 0)
        return false;
    // the first button of this key in the tab orders as they are
    R4winClass *win = nullptr;
    const R4feld *entry = nullptr;
    KcgknopfClass *rec = nullptr;
    for (R4winClass *w : windows()) {
        for (const R4feld &e : w->tabOrder) {
            if (e.kind != R4feld::Knopf || !e.widget || elementIsVisible(w, &e, nullptr, nullptr) < 0)
                continue;
            KcgknopfClass *r = link->knopfRecord(e.widget.data());
            if (r && int(r->keyNr) == keyIndex) {
                win = w;
                entry = &e;
                rec = r;
                break;
            }
        }
        if (entry)
            break;
    }
    if (!entry)
        return false;
    if (elementIsVisible(win, entry, nullptr, nullptr) != 1 || !entry->widget->isVisible()
        || rec->status > knopfPressable)
        return false;   // a hidden or disabled button: the key may go to the server
    QWidget *button = entry->widget.data();
    if (aktEdit) {
        const int mode = lineEditNavCommits() ? 5 : 2;
        aktEdit->changed = true;
        if (!aktEdit->sendFeld(mode, event, false))
            return false;
        if (mode == 5)
            return true;   // the field took the key
    }
    kceeventTyp *ev = newEevent();
    if (!ev)
        return false;
    ev->key = quint32(keyIndex);
    ev->keyIndex = quint32(keyIndex);
    link->sendKnopf(button, ev);
    return true;
}

// ---- presentation mode and overlays

void R4prog::doPresentationMode()
{
    OverlayMaker *maker = FocusLinks::overlayMaker();
    QWidget *mw = mainWidget.load();
    if (!maker || !mw)
        return;
    if (overlay) {
        if (QWidget *w = maker->widgetOf(overlay))
            w->raise();
        return;
    }
    overlay = maker->newOverlay(this, mw, false);
    if (QWidget *w = overlay ? maker->widgetOf(overlay) : nullptr)
        w->raise();
    // the overlay follows the pointer through the main widget's hover moves
    mw->setAttribute(Qt::WA_Hover);
}

void R4prog::closeOverlay()
{
    OverlayMaker *maker = FocusLinks::overlayMaker();
    DialogOverlay *o = overlay;
    overlay = nullptr;
    if (!o || !maker)
        return;
    if (QWidget *w = maker->widgetOf(o)) {
        w->close();
        w->deleteLater();
    }
}

void R4prog::overlayClosed()
{
    // the overlay closed itself; it goes once its own handler has returned
    closeOverlay();
}

// ---- zoom

double R4prog::defaultZoom() const
{
    return base->login.sessionWert > 0 ? base->login.sessionWert : 1.0;
}

void R4prog::zoomTo(double factor)
{
    base->skalf = std::clamp(factor, zoomMin, zoomMax);
}

void R4prog::showZoomPopup(double step, bool wheel)
{
    InteractivePopup *p = InteractivePopup::of(this);   // made on the first zoom
    if (!p)
        return;
    p->setReceiver(this);
    p->setInteractiveType(INTERACTIVE_ZOOM);
    p->setConversionType(CONVERT_PERCENT);
    if (wheel) {
        p->setIntervalFactor(step);
        p->setMinValue(zoomPercentMin);
        p->setMaxValue(zoomPercentMax);
    }
    p->setValue(base->skalf);
    if (p->isVisible()) {
        p->resetHideTimeOut();
        p->update();
    } else {
        p->show();
        p->raise();
    }
}

void R4prog::resizeMainWidget()
{
    QWidget *mw = mainWidget.load();
    if (!mw)
        return;
    QResizeEvent same(mw->size(), mw->size());
    doResize(mw, &same);
}

double R4prog::wheelZoomStep()
{
    QFont *f = getFont(-1);
    const int px = f ? QFontInfo(*f).pixelSize() : 1;
    return 1.0 / double(std::max(1, px));
}

bool R4prog::wheelZoom(QWheelEvent *ev)
{
    if (!(ev->modifiers() & Qt::ControlModifier))
        return false;
    const qint64 now = keyClockMs();
    if (lastZoomMs >= 0 && now - lastZoomMs <= zoomGapMs)
        return false;
    const QPoint d = ev->angleDelta();
    const int delta = d.y() != 0 ? d.y() : d.x();
    const double step = wheelZoomStep();
    zoomTo(delta < 0 ? base->skalf - step : base->skalf + step);
    showZoomPopup(step, true);
    initAll(1);
    lastZoomMs = now;
    return true;
}

void R4prog::zoomReported(EventObject *ev)
{
    std::unique_ptr<double> factor(static_cast<double *>(ev->takeFirst()));
    if (ev->number != 1 || !factor)
        return;
    // the popup reports whole percents: 33 % must not take the factor below its floor
    zoomTo(*factor);
    initAll(1);
    resizeMainWidget();
}

// ---- the field pickers

bool R4prog::pickEvent(EventObject *ev, int type)
{
    FocusLink *link = FocusLinks::focusLink();
    auto *target = static_cast<QObject *>(ev->second);
    qint32 layoutNumber = 0;
    Gfeld *field = link ? link->asFeld(target, &layoutNumber) : nullptr;
    const KcgfeldClass *rec = field ? link->fieldRecord(field) : nullptr;
    if (!rec)
        return false;
    const bool held = aktEdit && aktEdit == lineFeld && aktEdit->gfeld == field;
    if (!held && !(hwinfo.flags & hwFlagMainShown)) {
        const qint32 lay = type == 1065 ? rec->posBlock.parlayevnr : layoutNumber;
        setFocusFeldFromEvnr(rec->posBlock.parevnr, rec->posBlock.evsub, lay, false);
    }
    if (GfeldCreator *fc = Creators::gfelder())
        fc->pick(target, type);
    return true;
}

// ---- the filter on the program's windows

bool R4prog::filterWindowEvent(QObject *watched, QEvent *ev)
{
    QWidget *mw = mainWidget.load();
    switch (ev->type()) {
    case QEvent::KeyPress:
        if (watched != mw && checkKeyEvent(static_cast<QKeyEvent *>(ev)))
            return true;
        break;
    case QEvent::Move:
        if (watched == mw && mw) {
            auto *me = static_cast<QMoveEvent *>(ev);
            if (me->pos() != me->oldPos())
                ewinPending = true;
            // the transfer indicator stays over the title strip of the moved window
            if (progress && progress->isVisible())
                QCoreApplication::sendEvent(progress, ev);
            screen = std::max(0, int(QGuiApplication::screens().indexOf(mw->screen())));
        } else {
            wlayoutMoved(watched);   // the arrangement editor follows
        }
        break;
    case QEvent::Resize:
        doResize(watched, static_cast<QResizeEvent *>(ev));
        break;
    case QEvent::Close:
        if (watched != mw || !mw)
            break;
        if (sercom && thread && thread->isRunning()) {
            // the server ends the program; its windows stay until its end arrives
            progEndeCmd();
            checkUpdateEnabled(true);
            mw->setVisible(true);
            mw->show();
            ev->ignore();
            return true;
        }
        ending.store(true);
        mw->setUpdatesEnabled(false);
        for (R4winClass *win : windows()) {
            if (win && win->widget) {
                win->widget->removeEventFilter(this);
                win->widget->setUpdatesEnabled(false);
            }
        }
        break;
    case QEvent::WindowActivate:
        if (aktEdit && !(hwinfo.flags & hwFlagMainShown) && aktWin)
            setFocusFeld(0, aktWin->focusIndex, false, false);
        if (msgDialog) {
            msgDialog->showNormal();
            msgDialog->activateWindow();
        } else {
            for (R4winClass *win : windows()) {
                if (win && win->dialog) {
                    win->dialog->showNormal();
                    win->dialog->activateWindow();
                }
            }
        }
        break;
    case QEvent::Wheel:
        // the icon editor zooms its own canvas
        if (!watched->inherits("FicoEdit") && wheelZoom(static_cast<QWheelEvent *>(ev)))
            return true;
        break;
    case QEvent::PaletteChange:
        // every widget whose palette is set hears of it: only a change of the
        // application's palette (the system's look) makes the program take its colours
        // and the platform its style sheet anew
        if (!paletteGuard && applicationPaletteChanged(this)) {
            paletteGuard = true;
            setColor();
            if (base->platform)
                base->platform->paletteChanged();
            paletteGuard = false;
        }
        return true;
    case QEvent::HoverMove:
        if (overlay) {
            OverlayMaker *maker = FocusLinks::overlayMaker();
            QWidget *w = maker ? maker->widgetOf(overlay) : nullptr;
            if (w && QCoreApplication::sendEvent(w, ev))
                return true;   // the veil took it
        }
        break;
    default:
        break;
    }
    return false;
}
