// r4prog_focus.cpp: the tab order of a program's windows and the focus moves along it:
// next, previous, first, last, one row down or up, into another window, and focus on a
// field named by its numbers. The field editors are laid over the focused field.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/hwinfo.h"
#include "net/records/flistdata.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "net/records/kcgfeld.h"
#include "net/records/kcgknopf.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/focuslink.h"
#include "program/r4win.h"

#include <QApplication>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

namespace {

constexpr quint8 knopfPressable = 2;   // button states above this are disabled or hidden
constexpr quint8 checkBoxStyle = 2;

// What one walk over a window's tab order came to.
enum class Walk { NotPlaced, Placed, Refused };

bool isKnopfPressable(const KcgknopfClass *rec) { return rec && rec->status <= knopfPressable; }

// Sorts by compareFelder (unstable). The entries are large and hold guarded
// pointers: small keys are sorted and the entries moved once into their places.
void sortTabOrder(std::vector<R4feld> &order)
{
    struct Key {
        qint32 y, x, layoutIndex;
        int index;
    };
    std::vector<Key> keys;
    keys.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        keys.push_back({order[i].y, order[i].x, order[i].layoutIndex, int(i)});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return placeBefore(a.y, a.x, a.layoutIndex, b.y, b.x, b.layoutIndex);
    });
    std::vector<R4feld> sorted;
    sorted.reserve(order.size());
    for (const Key &k : keys)
        sorted.push_back(std::move(order[size_t(k.index)]));
    order.swap(sorted);
}

} // namespace

// ---- building

void R4prog::setFocusElemente(R4winClass *win)
{
    // The three editors are made once, each when a field of its kind first takes the
    // focus (editorFor): a window whose first field is a line never waits for the
    // multi-line and check-box editors, the costliest widgets of a first window.
    if (!win)
        return;
    // Built when something of the window changed (its layouts laid out again, objects
    // gone): an order without entries (a window in which nothing takes the focus) is as
    // current as one with them. Building the empty ones again at every show-all walked
    // every layout of every such window each time.
    if (!win->tabOrderDirty)
        return;
    win->tabOrder.clear();
    win->tabOrderDirty = false;
    {
        QMutexLocker lock(&winMutex);
        if (win->layouts.isEmpty() && win->searchLayout) {
            win->layouts.append(win->searchLayout);
            win->searchLayout = nullptr;
        }
    }
    if (FocusLink *link = FocusLinks::focusLink()) {
        link->appendWindowEntries(win->layouts, win->tabOrder);
        if (win->titelWidget)
            link->appendTitelEntries(win->titelWidget.data(), win->tabOrder);
    }
    // a list window's list (read through a constant copy: no deep copy for each window)
    const QList<FlistData *> lists = flists();
    for (FlistData *list : lists) {
        if (!list || list->evnr != win->evnr)
            continue;
        R4feld e;
        e.kind = R4feld::List;
        e.eventNumber = list->evnr;
        e.list = list;
        if (FlistCreator *fc = Creators::flists())
            e.widget = fc->widgetOf(list);
        if (e.widget) {
            const QPoint at = e.widget->mapToGlobal(QPoint(0, 0));
            e.x = at.x();
            e.y = at.y();
        }
        win->tabOrder.push_back(e);
        break;
    }
    if (win->tabOrder.size() >= 2)
        sortTabOrder(win->tabOrder);
}

int R4prog::elementIsVisible(R4winClass *win, const R4feld *entry, GlayoutData **layout, Gobj **object)
{
    if (!win || !entry)
        return -1;
    if (entry->layoutIndex < 0) {
        // a title-bar button or the list: only its widget can tell
        if (!entry->widget)
            return -1;
        return entry->widget->isVisible() ? 1 : 0;
    }
    if (entry->layoutIndex >= win->layouts.size())
        return -1;
    GlayoutData *lay = win->layouts.at(entry->layoutIndex);
    if (!lay || lay != entry->layout)
        return -1;   // another layout took the place
    Gobj *obj = nullptr;
    const qint32 kind = entry->kind == R4feld::Knopf && !entry->feld ? gobjKindKnopf : gobjKindFeld;
    if (entry->objectIndex >= 0) {
        QMutexLocker lock(&lay->mutex);
        if (entry->objectIndex >= lay->objects.size())
            return -1;
        obj = lay->objects.at(entry->objectIndex);
        // a freed object's place may hold a new one: same address and kind or gone
        if (!obj || obj != entry->object || obj->kind != kind)
            return -1;
    } else if (entry->object) {
        // an object of a grid cell: still in one of the layout's cells, with its kind
        QMutexLocker lock(&lay->mutex);
        if (lay->cellOf(entry->object))
            obj = const_cast<Gobj *>(entry->object);
        if (!obj || obj->kind != kind)
            return -1;
    }
    if (entry->kind == R4feld::Knopf && !entry->widget)
        return -1;
    FocusLink *link = FocusLinks::focusLink();
    if (!link || !link->layoutShown(lay) || (obj && obj->hidden))
        return 0;
    if (layout)
        *layout = lay;
    if (object)
        *object = obj;
    return 1;
}

// ---- moving

FeldEdit *R4prog::editorFor(const KcgfeldClass &rec)
{
    if (rec.lines > 1) {
        getTextEdit();
        return textFeld;
    }
    if (rec.style == checkBoxStyle) {
        getCheckEdit();
        return checkFeld;
    }
    getLineEdit();
    return lineFeld;
}

bool R4prog::setFocusFeld(char mode, int index, bool flag, bool allWindows)
{
    // numbers only: a field's value (a password's) never reaches the log
    DwoPrt::write(QStringLiteral("setFocusFeld richtung:%1 index:%2 changed:%3 fenster:%4")
                      .arg(int(mode))
                      .arg(index)
                      .arg(int(flag))
                      .arg(int(allWindows)),
                  'D');
    // the steps through the order are the keys' (Tab, arrows, the editors' own)
    const QScopedValueRollback<bool> byUser(focusByUser, focusByUser || mode >= 2);
    R4winClass *start = aktWin;
    if (!start || !winList.contains(start)) {
        start = windows().value(0);
        aktWin = start;
    }
    if (!start)
        return false;
    setFocusElemente(start);
    if (!allWindows && start->tabOrder.empty())
        return false;
    int tries = allWindows ? windows().size() : 1;
    const int count = int(start->tabOrder.size());
    const int p = start->focusIndex;
    int from = 0;
    int step = 1;
    bool rowMove = false;
    bool walkHere = true;
    switch (mode) {
    case 0:
        from = index;
        break;
    case 1: {
        from = count;
        for (int i = 0; i < count; ++i)
            if (start->tabOrder[size_t(i)].kind == R4feld::Feld) {
                from = i;
                break;
            }
        break;
    }
    case 2:
        from = p + 1;
        break;
    case 3:
        from = p <= 0 ? 0 : p - 1;
        step = -1;
        break;
    case 4:
    case 5: {
        rowMove = true;
        step = mode == 4 ? 1 : -1;
        if (p < 0 || p >= count) {
            walkHere = false;
            break;
        }
        const R4feld &e = start->tabOrder[size_t(p)];
        if (e.kind == R4feld::List) {
            // the list moves its own rows while it has the focus
            if (e.widget && e.widget->hasFocus())
                return false;
            from = p;
            break;
        }
        FocusLink *link = FocusLinks::focusLink();
        if (mode == 4 && e.kind == R4feld::Feld && link && elementIsVisible(start, &e, nullptr, nullptr) >= 0) {
            if (QWidget *list = link->fieldList(e.feld)) {
                // Down from a search field goes into the list it filters
                list->setFocus(Qt::TabFocusReason);
                for (R4winClass *w : windows())
                    for (const R4feld &f : w->tabOrder)
                        if (f.kind == R4feld::List && f.widget == list) {
                            aktWin = w;
                            break;
                        }
                return list->hasFocus();
            }
        }
        from = focusRowTarget(start->tabOrder, p, mode == 4, [&](int i) {
            const R4feld &f = start->tabOrder[size_t(i)];
            // an excluded field takes no place in a row
            return f.kind == R4feld::Feld && elementIsVisible(start, &f, nullptr, nullptr) == 1 && link
                   && !link->fieldExcluded(f.feld);
        });
        if (from < 0)
            walkHere = false;
        break;
    }
    case 6: {
        from = 0;
        step = -1;
        for (int i = count - 1; i >= 0; --i)
            if (start->tabOrder[size_t(i)].kind == R4feld::Feld) {
                from = i;
                break;
            }
        break;
    }
    case 7:
    case 8:
        step = mode == 7 ? 1 : -1;
        walkHere = false;
        break;
    default:
        return false;
    }
    if (walkHere && from < 0) {
        start->focusIndex = -1;
        return false;
    }

    bool editorAsked = false;
    R4winClass *win = start;
    Walk result = Walk::NotPlaced;
    if (walkHere)
        result = Walk(walkFocus(win, from, step, rowMove, flag, editorAsked));
    if (result == Walk::Refused)
        return true;
    // On into the other windows: once round the list, ending with the start window's
    // first (or last) entry, at most tries - 1 windows walked; windows with an empty tab
    // order are passed over. The round ends at the start window also when that one has
    // nothing to focus: going on from the last window walked instead went round the
    // whole list again for each walk, windows times windows tab orders rebuilt, for
    // every resize of a program whose windows have few fields.
    if (result == Walk::NotPlaced && tries > 1) {
        const QList<R4winClass *> list = windows();
        const int n = list.size();
        const int startAt = std::max(0, int(list.indexOf(start)));
        int walksLeft = tries - 1;
        for (int k = 1; k <= n && walksLeft > 0 && result == Walk::NotPlaced; ++k) {
            R4winClass *candidate = list.at(step > 0 ? (startAt + k) % n : ((startAt - k) % n + n) % n);
            setFocusElemente(candidate);
            if (candidate->tabOrder.empty())
                continue;
            --walksLeft;
            win = candidate;
            aktWin = win;
            const int first = step > 0 ? 0 : int(win->tabOrder.size()) - 1;
            result = Walk(walkFocus(win, first, step, rowMove, flag, editorAsked));
            if (result == Walk::Refused)
                return true;
        }
    }
    if (result != Walk::Placed)
        return false;
    aktWin = win;
    if (win != start && mode != 1)
        startFocusFade(win);
    return true;
}

int R4prog::walkFocus(R4winClass *win, int from, int step, bool rowMove, bool flag, bool &editorAsked)
{
    FocusLink *link = FocusLinks::focusLink();
    LayoutCreator *lc = Creators::layouts();
    if (!link || !win)
        return int(Walk::NotPlaced);
    for (int i = from; i >= 0 && i < int(win->tabOrder.size()); i += step) {
        R4feld &e = win->tabOrder[size_t(i)];
        GlayoutData *lay = nullptr;
        Gobj *obj = nullptr;
        const int visible = elementIsVisible(win, &e, &lay, &obj);
        if (visible < 0)
            continue;   // its object went: the entry is passed over until the next rebuild
        // the open editor gives its value up before the focus leaves it
        if (e.kind == R4feld::Feld && aktEdit && !editorAsked && !link->fieldList(e.feld)
            && (aktEdit->gfeld != e.feld || aktEdit->changed)) {
            editorAsked = true;
            if (!aktEdit->sendFeld(2, nullptr, true))
                return int(Walk::Refused);
        }
        if (visible == 0)
            continue;
        switch (e.kind) {
        case R4feld::Tab:
            if (QWidget *f = QApplication::focusWidget())
                f->clearFocus();
            link->focusTab(lay, e.subNumber);
            win->focusIndex = i;
            return int(Walk::Placed);
        case R4feld::Knopf: {
            if (rowMove || !isKnopfPressable(link->knopfRecord(e.widget.data())))
                continue;
            win->focusIndex = i;
            e.widget->setFocus(Qt::TabFocusReason);
            if (e.widget->hasFocus())
                return int(Walk::Placed);
            continue;
        }
        case R4feld::List:
            if (!e.widget)
                continue;
            win->focusIndex = i;
            e.widget->setFocus(Qt::TabFocusReason);
            if (e.widget->hasFocus())
                return int(Walk::Placed);
            continue;
        case R4feld::Feld: {
            if (link->fieldExcluded(e.feld))
                continue;
            const KcgfeldClass *rec = link->fieldRecord(e.feld);
            if (!rec || rec->outputOnly())
                continue;
            FeldEdit *editor = editorFor(*rec);
            if (!editor)
                continue;
            if (aktEdit && aktEdit != editor)
                aktEdit->clear();
            aktEdit = editor;
            editor->setGfeld(e.feld, lc ? lc->widgetOf(lay) : nullptr, flag);
            win->focusIndex = i;
            link->ensureVisible(lay, e.feld);
            return int(Walk::Placed);
        }
        default:
            continue;
        }
    }
    return int(Walk::NotPlaced);
}

void R4prog::startFocusFade(R4winClass *win)
{
    OverlayMaker *maker = FocusLinks::overlayMaker();
    if (!maker || !win || !win->widget)
        return;
    if (fadeOverlay) {
        if (QWidget *old = maker->widgetOf(fadeOverlay)) {
            old->close();
            old->deleteLater();
        }
        fadeOverlay = nullptr;
    }
    fadeOverlay = maker->newOverlay(this, win->widget.data(), true);
    if (fadeOverlay)
        maker->startFade(fadeOverlay, this, fadeMs, fadeSteps);
}

// ---- by numbers

bool R4prog::setFocusFeldFromEvnr(int winEvnr, int sub, int laynr, bool flag)
{
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w && w->evnr == winEvnr) {
            win = w;
            break;
        }
    if (!win)
        return false;
    aktWin = win;
    setFocusElemente(win);
    int found = -1;
    for (int i = 0; i < int(win->tabOrder.size()); ++i) {
        const R4feld &e = win->tabOrder[size_t(i)];
        if (e.kind != R4feld::Feld)
            continue;
        if (sub == -1 ? e.layoutNumber >= laynr : (e.layoutNumber == laynr && e.subNumber == sub)) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    const R4feld &e = win->tabOrder[size_t(found)];
    FocusLink *link = FocusLinks::focusLink();
    if (link && e.layoutIndex >= 0 && e.layoutIndex < win->layouts.size()
        && win->layouts.at(e.layoutIndex) == e.layout) {
        GlayoutData *lay = win->layouts.at(e.layoutIndex);
        if (link->customizeMode(lay))
            return true;   // the user hides fields there: no editor
        link->activateTabPage(lay);
    }
    setFocusFeld(0, found, flag, false);
    return true;
}

bool R4prog::noteListFocus(const FlistData *list)
{
    if (!list)
        return false;
    for (R4winClass *w : windows()) {
        if (!w || w->evnr != list->evnr)
            continue;
        setFocusElemente(w);
        for (int i = 0; i < int(w->tabOrder.size()); ++i) {
            const R4feld &e = w->tabOrder[size_t(i)];
            if (e.kind == R4feld::List && e.list == list) {
                aktWin = w;
                w->focusIndex = i;
                return true;
            }
        }
    }
    return false;
}

bool R4prog::setFocus2Feld(int index, R4winClass *win)
{
    if (hwinfo.flags & hwFlagMainShown)
        return false;
    aktWin = win ? win : windows().value(0);
    return setFocusFeld(index < 0 ? 1 : 0, index, false, win == nullptr);
}

void R4prog::feldEditClear(R4winClass *win)
{
    for (FeldEdit *e : {checkFeld, lineFeld, textFeld}) {
        if (e)
            e->clear();
    }
    aktEdit = nullptr;
    setEditedField(nullptr);
    if (win) {
        win->tabOrder.clear();
        win->tabOrderDirty = true;
        win->focusIndex = -1;
    }
}

void R4prog::markTabOrderDirty(const GlayoutData *layout)
{
    for (R4winClass *w : windows())
        if (w && (!layout || w->layouts.contains(const_cast<GlayoutData *>(layout))))
            w->tabOrderDirty = true;
}

void R4prog::focusAfterShowAll(R4winClass *candidate)
{
    const QList<R4winClass *> list = windows();
    if (list.isEmpty())
        return;
    if (candidate)
        setFocusElemente(candidate);
    else
        for (R4winClass *w : list)
            setFocusElemente(w);
    const FocusRequest req = focusRequest();
    if (req.win >= 0) {
        setFocusRequest(-1, -1, -1, false);
        setFocusFeldFromEvnr(req.win, req.sub, req.lay, req.flag);
        return;
    }
    if (aktEdit && aktWin)
        return;
    // A source editor that holds the keys keeps them: the server answers the click that
    // gave it the focus (its activation) with a block ending in a show-all, and the
    // first field here is the method list's search field, which then took the typing.
    if (FeditCreator *fc = Creators::fedits())
        if (Fedit *held = fc->feditOf(QApplication::focusWidget()); held && fedits().contains(held))
            return;
    if (candidate) {
        aktWin = candidate;
        setFocusFeld(1, -1, false, false);
    } else {
        aktWin = list.first();
        setFocusFeld(1, -1, false, true);
    }
}

bool R4prog::releaseEditorForRelayout()
{
    // the pass may have forgotten the active editor already (its field was placed
    // anew): every editor that still holds a field is let go
    for (FeldEdit *editor : {aktEdit, lineFeld, textFeld, checkFeld}) {
        if (!editor || !editor->gfeld)
            continue;
        // what the user typed is reported as when the field is left, not dropped
        if (editor->changed && !editor->sendFeld(2, nullptr, true)) {
            aktEdit = editor;
            return false;
        }
        editor->clear();
        editor->gfeld = nullptr;
    }
    aktEdit = nullptr;
    return true;
}
