// r4prog_gra.cpp: the controller's graphic handlers: button states, layouts made or
// changed by the connection, and graphic commands on windows and layouts.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/akttarget.h"
#include "net/events/events.h"
#include "net/recordio.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcgknopfsta.h"
#include "net/wire/kcgcmd.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QMutexLocker>
#include <memory>

namespace {
QString num(qint64 n) { return QString::number(n); }
constexpr quint8 layoutUpdate = 0x04;    // layout record byte 8: changes an existing layout
constexpr quint8 layoutCurrent = 0x02;   // layout record byte 8: the new layout becomes current
constexpr quint8 scrollCoupled = 0x0C;   // layout record byte 37: coupled scrolling
constexpr quint8 knopfDelete = 2;        // button record byte 8
constexpr quint8 knopfUpdate = 3;
} // namespace

Gobj *R4prog::findInLayout(GlayoutData *lay, qint8 kind, qint32 evsub, bool take)
{
    auto search = [&](QList<Gobj *> &list) -> Gobj * {
        for (int i = 0; i < list.size(); ++i) {
            Gobj *o = list.at(i);
            if (o && o->kind == kind && o->gpos && o->gpos->evsub == evsub)
                return take ? list.takeAt(i) : o;
        }
        return nullptr;
    };
    if (Gobj *o = search(lay->objects))
        return o;
    for (GlayoutCell *cell : qAsConst(lay->cells))
        if (Gobj *o = cell ? search(cell->objects) : nullptr)
            return o;
    return nullptr;
}

bool R4prog::resolveTarget(AktTarget *akt) const
{
    QMutexLocker lock(&winMutex);
    if (!akt || !akt->resolve(this))
        return false;
    // a handler builds into the window: the next show-all shows it
    if (akt->aktWin)
        akt->aktWin->changedSinceShown.store(true, std::memory_order_relaxed);
    return true;
}

WinData *R4prog::winAt(int index) const
{
    QMutexLocker lock(&winMutex);
    return winList.value(index);
}

bool R4prog::knopfState(EventObject *ev)
{
    std::unique_ptr<KcgknopfstaClass> rec(static_cast<KcgknopfstaClass *>(ev->takeFirst()));
    if (!rec)
        return false;
    // a button named by numbers, in any window: each is shown anew
    markAllChanged();
    switch (rec->target) {
    case 1:
        setToolKnopf(rec.get());
        return true;
    case 2:
        setGknopfLay(rec.get());
        return true;
    case 3:
        setGknopfTitel(rec.get());
        return true;
    default:
        showMsg(117, QStringLiteral("parevnr:") + num(rec->parevnr) + QStringLiteral("evnr:") + num(rec->evsub)
                         + QStringLiteral("typ:") + num(rec->target));
        return true;
    }
}

bool R4prog::guhrEvent(EventObject *ev)
{
    // posted without waiting: the window and layout are named by their numbers and
    // found now, here; either may have gone since
    std::unique_ptr<qint32> layNr(ev->ownsFirst() ? static_cast<qint32 *>(ev->takeFirst()) : nullptr);
    LayoutCreator *lc = Creators::layouts();
    if (!layNr || !lc)
        return true;
    QMutexLocker lock(&winMutex);
    for (R4winClass *win : qAsConst(winList)) {
        if (win->evnr != ev->number)
            continue;
        QList<GlayoutData *> candidates = win->layouts;
        if (win->searchLayout)
            candidates.append(win->searchLayout);
        for (GlayoutData *lay : qAsConst(candidates)) {
            if (lay && lay->layoutNumber == *layNr) {
                lc->startGuhr(lay);
                return true;
            }
        }
        break;
    }
    DwoPrt::write(QStringLiteral("R4prog: clock for a layout that has gone, parevnr:%1 parlayevnr:%2")
                      .arg(ev->number)
                      .arg(*layNr),
                  'I');
    return true;
}

// The window's layout of record rec takes rec (owned) in place of its old record.
bool R4prog::updateLayout(AktTarget *akt, R4winClass *win, std::unique_ptr<KcglayoutClass> rec,
                          LayoutCreator *lc)
{
    const QString text = QStringLiteral("parelayevnr:") + num(rec->posBlock.parlayevnr)
                         + QStringLiteral(" layevnr:") + num(rec->evnr) + rec->title;
    GlayoutData *lay = nullptr;
    GlayoutData *parent = akt->aktLayout;
    // Numbers may repeat in a window: the layout of that number that the named parent
    // holds, else the window's first of that number.
    if (parent) {
        QMutexLocker lock(&parent->mutex);
        for (const Gobj *o : qAsConst(parent->objects)) {
            if (!o || o->kind != gobjKindLayout || static_cast<const KcglayoutClass *>(o)->evnr != rec->evnr)
                continue;
            for (GlayoutData *l : qAsConst(win->layouts))
                if (l && l->record == o) {
                    lay = l;
                    break;
                }
            if (lay)
                break;
        }
    }
    for (int i = 0; i < win->layouts.size() && !lay; ++i)
        if (GlayoutData *l = win->layouts.at(i); l && l->layoutNumber == qint32(rec->evnr))
            lay = l;
    if (!lay) {
        if (!win->refusedLayouts.contains(qint32(rec->evnr)))
            showMsg(173, text);
        return true;
    }
    KcglayoutClass *old = lay->record;
    rec->element = lc->widgetOf(lay);
    lay->record = rec.get();
    lay->needsLayout = 1;
    lay->needsInit = 1;
    // the record of a nested layout is its entry in the parent's objects: that entry,
    // never another layout's of the same number, takes the new record
    bool replaced = false;
    if (parent) {
        QMutexLocker lock(&parent->mutex);
        for (Gobj *&o : parent->objects) {
            if (o && o == old) {
                delete o;
                old = nullptr;
                o = rec.get();
                replaced = true;
                break;
            }
        }
    }
    if (!replaced) {
        if (akt->aktLayout)
            showMsg(174, text);
        win->records.append(rec.get());   // kept by the window instead
    }
    rec.release();
    if (old && win->records.removeOne(old))
        delete old;
    return true;
}

void R4prog::refuseNested(AktTarget *akt, R4winClass *win, const KcglayoutClass &rec)
{
    // Qt walks every ancestor of a widget at each change of its geometry, clip or
    // visibility, so a window's cost grows with the square of its nesting: 40 windows of
    // a thousand nested layouts took 17 s to show. No form nests so deep; the layout is
    // refused with all the server puts into it (the connection drops what names it, the
    // refusal is logged once), and the rest of the window goes on.
    {
        QMutexLocker lock(&winMutex);
        win->refusedLayouts.insert(qint32(rec.evnr));
    }
    DwoPrt::write(QStringLiteral("R4prog: layout %1 of window %2 nested deeper than %3 layouts: refused with all it "
                                 "would hold")
                      .arg(rec.evnr)
                      .arg(win->evnr)
                      .arg(mostLayoutLevels),
                  'F');
    if (rec.byte8 & layoutCurrent) {
        // the current layout now, for the connection: what names no layout goes with it
        akt->clearLayout();
        akt->aktLayEvnr = qint32(rec.evnr);
    }
}

bool R4prog::layoutEvent(EventObject *ev)
{
    auto *akt = static_cast<AktTarget *>(ev->first);
    if (!akt || !akt->aktLayRecord)
        return false;
    LayoutCreator *lc = Creators::layouts();
    R4_CHECK(lc, return false);
    // window and parent found anew: either may have gone since the connection looked
    R4winClass *win = resolveTarget(akt) ? winList.value(akt->aktWinIndex) : nullptr;
    if (!win)
        return false;
    auto rec = std::make_unique<KcglayoutClass>(akt->aktLayRecord, akt->aktLayRecordLen);
    if (rec->byte8 & layoutUpdate)
        return updateLayout(akt, win, std::move(rec), lc);
    if (akt->aktLayout && lc->nestLevel(akt->aktLayout) >= mostLayoutLevels) {
        refuseNested(akt, win, *rec);
        return true;
    }

    // the window's first layout: the window goes into its place first, so that the
    // layouts are styled there as they come
    if (win->layouts.isEmpty())
        seatNewWindow(win);
    GlayoutData *parent = akt->aktLayout;
    QWidget *parentWidget = win->layouts.isEmpty() ? win->widget.data() : lc->widgetOf(parent);
    KcglayoutClass *r = rec.get();
    GlayoutData *lay = lc->newLayout(r, parent, this, win, parentWidget);
    R4_CHECK(lay, return false);
    QWidget *w = lc->widgetOf(lay);
    r->element = w;
    if (!parentWidget)
        win->looseWidgets.append(w);
    win->layouts.append(lay);
    if (!win->topLayout)
        win->topLayout = lay;
    akt->aktWin = win;
    if (r->byte8 & layoutCurrent)
        akt->setLayout(lay, win->layouts.size() - 1, qint32(r->evnr));

    lc->setLayabstand(lay, win->winFlags & WinData::dialogFlag);
    if (win->widget) {
        lc->init(lay);
        // a layout made in a shown window shows; in a window standing alone it shows
        // with its window (showing it now would polish it, and the arrangement's move
        // would polish it again with everything below it)
        if (parentWidget && !standsAlone(win->widget))
            w->setVisible(true);
    }
    if (parent) {
        {
            QMutexLocker lock(&parent->mutex);
            parent->objects.append(rec.release());   // the parent's objects own it
            parent->needsLayout = 1;
            parent->fieldIndexStale = true;
        }
        if (r->laytyp == Laytyp::TBN)
            lc->addTabPage(parent, lay);
    } else {
        win->records.append(rec.release());
        setScroll(lay, parentWidget);
    }
    if (r->flags37 & scrollCoupled)
        win->scrollRefPending = true;
    if (win->searchLayout) {
        win->layouts.append(win->searchLayout);
        win->searchLayout = nullptr;
    }
    return true;
}

bool R4prog::graphicCommand(EventObject *ev)
{
    auto *akt = static_cast<AktTarget *>(ev->second);
    if (!ev->first || !akt)
        return false;
    kcgcmdTyp cmd;
    const auto *raw = static_cast<const uchar *>(ev->first);
    copyRecord(cmd, raw, getU32le(raw));
    const quint64 flags = cmd.flags;
    LayoutCreator *lc = Creators::layouts();
    // found anew by number: a layout deleted since may have left its address to another
    R4winClass *win = resolveTarget(akt) ? winList.value(akt->aktWinIndex) : nullptr;
    GlayoutData *lay = win && akt->aktLayIndex >= 0 ? akt->aktLayout : nullptr;
    bool cleared = false;

    if (flags & (KCG_CMD_WIN_HIDE | KCG_CMD_WIN_SHOW)) {
        if (win && win->widget)
            win->widget->setVisible(!(flags & KCG_CMD_WIN_HIDE));
    } else if (flags & KCG_CMD_WIN_DELALL) {
        if (win && win->topLayout && lc) {
            GlayoutData *top = win->topLayout;
            win->topLayout = nullptr;
            lc->deleteLayout(top, win);
            win->tabOrderDirty = true;   // its entries point at what went
        }
        if (win) {
            QMutexLocker lock(&winMutex);
            win->refusedLayouts.clear();   // the numbers are free again
        }
        akt->clearLayout();
        cleared = true;
    }
    if (!cleared) {
        if ((flags & KCG_CMD_LAY_MASK) && !(flags & KCG_CMD_LAY_SEL)) {
            showMsg(172, QStringLiteral("winevnr:") + num(cmd.winevnr) + QStringLiteral("evnr:") + num(cmd.evnr)
                             + QStringLiteral("typ:") + num(cmd.laynr));
            return true;
        }
        if (lay && lc) {
            if (flags & KCG_CMD_LAY_HIDE)
                lc->hideLayout(lay);
            else if (flags & KCG_CMD_LAY_SHOW)
                lc->showLayout(lay);
        }
        if (flags & KCG_CMD_LAY_DELOBJ) {
            if (lay && lc) {
                lc->deleteObjects(lay, win);
                win->tabOrderDirty = true;
            }
        } else if (flags & KCG_CMD_LAY_DEL) {
            if (lay && lc) {
                if (win->topLayout == lay)
                    win->topLayout = nullptr;
                lc->deleteLayout(lay, win);
                win->tabOrderDirty = true;
            }
            akt->clearLayout();
            cleared = true;
        } else {
            if (flags & KCG_CMD_KEYNR)
                keyEvnr = cmd.winevnr;
            // a page of a print job: the window goes onto the printer or into the PDF
            if (flags & (KCG_CMD_PAGE | KCG_CMD_DOCEND)) {
                R4winClass *page = win ? win : windows().value(0);
                if (hasPrinter())
                    printPage(cmd, page);
                if (hasPdfWriter())
                    pdfPage(cmd, page);
            }
            if ((raw[10] & 0x03) && lay)
                setScrollRefGcmd(cmd, lay);
        }
    }
    if (cleared) {
        // the field editor of a deleted layout is reset with the focus order
        akt->aktLayIndex = -1;
    }
    return true;
}

bool R4prog::knopfEvent(EventObject *ev)
{
    auto *akt = static_cast<AktTarget *>(ev->second);
    std::unique_ptr<GobjRef> ref(ev->ownsFirst() ? static_cast<GobjRef *>(ev->takeFirst()) : nullptr);
    if (!ref || !akt)
        return false;
    // the button is found by its numbers in the connection's layout, found anew
    GlayoutData *lay = resolveTarget(akt) ? akt->aktLayout : nullptr;
    if (!lay)
        return false;
    const qint32 evsub = ref->sub;
    const QString text = QStringLiteral("parevnr:") + num(ref->win) + QStringLiteral(" parlayevnr:")
                         + num(ref->layout) + QStringLiteral(" evsub:") + num(evsub);
    if (ref->mode == knopfDelete) {
        Gobj *gone = nullptr;
        {
            QMutexLocker lock(&lay->mutex);
            gone = findInLayout(lay, gobjKindKnopf, evsub, true);
            if (gone) {
                lay->needsLayout = 1;
                lay->fieldIndexStale = true;
            }
        }
        if (!gone) {
            showMsg(176, text);
            return true;
        }
        if (auto *w = qobject_cast<QWidget *>(gone->element)) {
            w->setParent(nullptr);
            delete w;
        }
        delete gone;
        markTabOrderDirty(lay);
        return true;
    }
    KnopfCreator *kc = Creators::knopfe();
    R4_CHECK(kc, return false);
    LayoutCreator *lc = Creators::layouts();
    Gobj *obj = nullptr;
    {
        QMutexLocker lock(&lay->mutex);
        obj = findInLayout(lay, gobjKindKnopf, evsub, false);
        // a new button: the one of that number still without a widget
        if (ref->mode != knopfUpdate && obj && obj->element) {
            obj = nullptr;
            auto bare = [&](const QList<Gobj *> &list) {
                for (Gobj *o : list)
                    if (!obj && o && o->kind == gobjKindKnopf && o->gpos && o->gpos->evsub == evsub && !o->element)
                        obj = o;
            };
            bare(lay->objects);
            for (const GlayoutCell *cell : qAsConst(lay->cells))
                if (cell)
                    bare(cell->objects);
        }
    }
    if (!obj) {
        showMsg(175, text);
        return true;
    }
    auto *knopf = static_cast<KcgknopfClass *>(obj);
    if (!knopf->element) {
        // new, or an update of a button whose widget was never made
        knopf->element = kc->newKnopf(knopf, this, lc ? lc->widgetOf(lay) : nullptr, false);
    } else {
        knopf->init();
    }
    lay->needsLayout = 1;
    return true;
}

bool R4prog::titelKnopfEvent(EventObject *ev)
{
    auto *akt = static_cast<AktTarget *>(ev->second);
    std::unique_ptr<KcgknopfClass> rec(static_cast<KcgknopfClass *>(ev->takeFirst()));
    if (!rec || !akt)
        return false;
    KnopfCreator *kc = Creators::knopfe();
    R4_CHECK(kc, return false);
    R4winClass *win = resolveTarget(akt) ? winList.value(akt->aktWinIndex) : nullptr;
    QWidget *titel = win ? win->titelWidget.data() : nullptr;
    if (rec->mode == knopfUpdate) {
        // the button keeps its widget and record; the record takes the new contents
        if (KcgknopfClass *old = win ? getGknopfTitel(win, rec->posBlock.evsub) : nullptr) {
            old->takeRecord(*rec);
            old->init();
        }
        return true;
    }
    if (!titel) {
        // a button outside a title bar would be a window of its own
        DwoPrt::write(QStringLiteral("R4prog: title-bar button without a title bar, evnr:")
                          + num(rec->posBlock.parevnr) + QStringLiteral(" evsub:") + num(rec->posBlock.evsub),
                      'F');
        return true;
    }
    KcgknopfClass *r = rec.release();   // the button owns it from now on
    // made inside the title bar: without a parent it would show as a window of its own
    r->element = kc->newKnopf(r, this, titel, true);
    kc->addTitelKnopf(titel, static_cast<QWidget *>(r->element.data()));
    return true;
}
