// r4prog_media.cpp: the controller's media windows: creating, updating, placing and
// closing the media players that kcfmedv records command.
#include "program/r4prog.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QMutexLocker>
#include <QRect>
#include <QWidget>
#include <memory>

namespace {
constexpr int medvTitleKind = 33;
constexpr quint8 absolutePlace = 0x01;   // size flag: placed at a fixed position inside a layout
} // namespace

// Converts the record's four millimetre values in the order left, top, width, height: even places
// use the horizontal scale, odd ones the vertical. False means no usable place, and *out then
// keeps its old value. The rectangle is built from its two corner points, both of which belong to
// it, so left 10 with width 100 ends at 109.
bool R4prog::fmedvRect(const KcfmedvClass &rec, QRect *out) const
{
    if (!conv)
        return false;
    // the record's millimetres are whole numbers sent as unsigned 64-bit values: what
    // a widget cannot take places nothing
    double px[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = i % 2 == 0 ? conv->mm2pixH(rec.rect[i]) : conv->mm2pixV(rec.rect[i]);
        // Tested while still a double, because converting a value outside int's range is
        // undefined. The negated form also turns away NaN, which fails both comparisons.
        if (!(px[i] >= 0 && px[i] <= QWIDGETSIZE_MAX))
            return false;
    }
    const int left = int(px[0]);
    const int top = int(px[1]);
    const int width = int(px[2]);
    const int height = int(px[3]);
    // Each value may pass alone and the far edge still be out of range: left 16777000 with width
    // 300 ends beyond 16777215.
    if (qint64(left) + width > QWIDGETSIZE_MAX || qint64(top) + height > QWIDGETSIZE_MAX)
        return false;
    *out = QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
    return true;
}

// Looks for the layout named by the record's window number int24 and layout number int28. Only
// windows below position "before" are searched, latest first, so a window just created at that
// position cannot become its own parent.
QWidget *R4prog::fmedvParent(const KcfmedvClass &rec, int before)
{
    LayoutCreator *lc = Creators::layouts();
    QMutexLocker lock(&winMutex);
    for (int i = qMin(before, winList.size()) - 1; i >= 0; --i) {
        R4winClass *w = winList.at(i);
        if (w->evnr != rec.int24)
            continue;
        for (GlayoutData *l : qAsConst(w->layouts)) {
            if (l->layoutNumber == rec.int28)
                return lc ? lc->widgetOf(l) : nullptr;
        }
        // The first window with the number decides; an earlier one with the same number is not
        // searched for the layout.
        return nullptr;
    }
    return nullptr;
}

void R4prog::fmedvTitel(R4winClass *win, const KcfmedvClass &rec)
{
    WindowCreator *wc = Creators::windows();
    if (!win || !win->titelWidget || !wc)
        return;
    // The window knows only its title widget, so the title object is found by comparing widgets.
    for (TitelWidget *t : qAsConst(titelList)) {
        if (wc->widgetOf(t) == win->titelWidget)
            wc->setTitel(t, rec.wwin.title, rec.wwin.tip);
    }
}

// Takes the record out of the event and owns it until a new player receives it. False means no
// record, no creator or no new window; a function for an unknown player shows message 922 and
// still counts as done.
bool R4prog::doFmedv(EventObject *ev)
{
    std::unique_ptr<KcfmedvClass> rec(static_cast<KcfmedvClass *>(ev->takeFirst()));
    MediaViewCreator *mc = Creators::mediaViews();
    if (!rec || !mc)
        return false;
    const quint8 fkt = rec->windowFkt();
    if (fkt == 3 || fkt == 4)
        return true;
    if (KcfwinPart::isCreate(fkt)) {
        const int index = wwinNew(rec->winEvnr(), medvTitleKind, 0, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(index);
        if (!win)
            return false;
        const bool absolute = win->sizeFlags & absolutePlace;
        // After release() rec is empty, so the placing below reads the record through this
        // reference; it relies on the player keeping the record alive.
        const KcfmedvClass &kept = *rec;
        Fmedv *player = mc->newFmedv(rec.release(), this, win, win->widget.data());
        win->fmedv = player;
        fmedvList.append(player);
        if (absolute) {
            QRect place;
            QWidget *parent = fmedvRect(kept, &place) ? fmedvParent(kept, index) : nullptr;
            if (parent) {
                mc->moveTo(player, parent);
                mc->initSize(player, place);
            } else {
                // Reached when the rectangle is unusable as well as when the parent layout is not
                // found; the player then stays in its own window.
                showMsg(959, QStringLiteral("parevnr:") + QString::number(kept.int24) + QStringLiteral(" parlayevnr:")
                                 + QString::number(kept.int28));
            }
        }
        return true;
    }
    Fmedv *player = nullptr;
    for (Fmedv *p : qAsConst(fmedvList)) {
        if (mc->evnr(p) == rec->winEvnr()) {
            player = p;
            break;
        }
    }
    if (!player) {
        showMsg(922, QStringLiteral("Evnr:") + QString::number(rec->winEvnr()) + QStringLiteral(" Parms:") + rec->url);
        return true;
    }
    // May stay null when no window holds the player, so the cases below test it before reading its
    // flags.
    R4winClass *win = nullptr;
    for (R4winClass *w : windows()) {
        if (w->fmedv == player)
            win = w;
    }
    switch (fkt) {
    case 2:
    case 7:
        // Taken off the list before it is deleted, so that no later search meets a dead pointer.
        fmedvList.removeOne(player);
        // the player first: its view may sit in another window's layout
        mc->deleteFmedv(player);
        deleteR4win(win, true, fkt == 7);
        return true;
    case 5:
        *mc->record(player) = *rec;
        mc->init(player);
        fmedvTitel(win, *rec);
        paintingOnNow();
        return true;
    case 8: {
        *mc->record(player) = *rec;
        // Only an absolutely placed player whose rectangle differs from its present geometry is
        // sized again; otherwise a repaint is enough.
        mc->initData(player);
        fmedvTitel(win, *rec);
        paintingOnNow();
        QRect r;
        if (win && (win->sizeFlags & absolutePlace) && fmedvRect(*rec, &r) && r != mc->geometry(player))
            mc->initSize(player, r);
        else
            mc->repaint(player);
        return true;
    }
    default:
        return true;
    }
}
