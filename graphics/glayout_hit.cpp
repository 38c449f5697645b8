// glayout_hit.cpp: which object lies under a point of a layout, and the event kind
// that reports it; the search through the texts.
#include "graphics/glayout.h"

#include "core/conv.h"
#include "graphics/gfeld.h"
#include "net/events/events.h"
#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QScrollArea>

#include <cmath>
#include <cstring>

// The result goes into evtyp. Only fields depend on the customize mode, and a kind not listed
// falls back to 1.
quint8 Glayout::eventKindOf(int objectKind, bool customize)
{
    switch (objectKind) {
    case GobjKind::Rect: return 24;
    case GobjKind::Text: return 20;
    case GobjKind::Feld: return customize ? 13 : 12;
    case GobjKind::Tlist: return 29;
    case GobjKind::Stfeld: return 16;
    case GobjKind::Bild: return 18;
    case GobjKind::Chart: return 22;
    case GobjKind::Uhr: return 21;
    case GobjKind::Kind21: return 23;
    case GobjKind::Icon: return 30;
    case GobjKind::Mltext: return 32;
    default: return 1;
    }
}

namespace {

// An object without gpos is refused here, which lets findGobj read gpos->evsub without a test of
// its own.
bool clickable(const Gobj *obj)
{
    return !obj->hidden && obj->gpos && (obj->gpos->posFlags & 0x01);
}

// All four edges count as inside: x 10 with width 20 takes 10 as well as 30. Two objects that
// touch therefore share an edge, and the order of the search decides between them.
bool contains(const Gobj *obj, double x, double y)
{
    return x >= obj->x && x <= obj->x + obj->width && y >= obj->y && y <= obj->y + obj->height;
}

} // namespace

// Returns true when the caller should go on to report the hit. False means either that nothing was
// hit or that the hit was dealt with here; ev and index may have been written in the second case
// too.
bool Glayout::findGobj(double x, double y, QList<Gobj *> *list, kceeventTyp *ev, int *index)
{
    if (!list)
        return false;
    QList<Gobj *> items;
    {
        // Only the list is copied under the lock, not the objects, so the pointers must stay valid
        // for the whole search.
        QMutexLocker lock(&mutex);
        items = *list;
    }
    // Running from the end makes the later of two overlapping objects win.
    for (int i = items.size() - 1; i >= 0; --i) {
        Gobj *obj = items.at(i);
        if (!clickable(obj) || !contains(obj, x, y))
            continue;
        if (index)
            *index = i;
        if (ev) {
            ev->evsub = obj->gpos->evsub;
            ev->evtyp = eventKindOf(obj->kind, customizeMode != 0);
        }
        switch (obj->kind) {
        case GobjKind::Text:
            searchIndex = i;
            break;
        case GobjKind::Feld: {
            bool hiddenNow = false;
            if (customizeMode && kindToggleFieldHidden(obj, &hiddenNow)) {
                update();
                if (ev && program) {
                    // the toggle is reported at once, in place of the ordinary field event
                    auto *copy = program->getEevent(nullptr);
                    if (copy) {
                        // The copy takes over every byte of ev, so type and function are set after
                        // it: 39 when the field is now hidden, 38 when it is shown again.
                        std::memcpy(static_cast<void *>(copy), ev, sizeof(kceeventTyp));
                        copy->evtyp = 13;
                        copy->evfkt = hiddenNow ? 39 : 38;
                        sendEvent(copy);
                    }
                }
                // The toggle has its own event, so the caller gets no hit to report.
                return false;
            }
            break;
        }
        case GobjKind::Tlist: {
            bool report = true;
            // The hook can claim the click and still ask for no report; only that combination ends
            // the search with false.
            if (kindTextListHit(obj, x, ev, &report) && !report)
                return false;
            break;
        }
        case GobjKind::Mltext: {
            bool changed = false;
            // A click taken as a mark stays local: the text is repainted if the mark changed, and
            // no hit is returned.
            if (kindMltextMark(obj, x, y, ev, &changed)) {
                if (changed)
                    update();
                return false;
            }
            break;
        }
        default:
            break;
        }
        return true;
    }
    return false;
}

// The layout's own objects come before those of its cells. For the second search the point is
// converted to the cell's own coordinates, since the cell's objects are placed relative to it.
bool Glayout::findCellObj(int x, int y, kceeventTyp *ev)
{
    if (findGobj(x, y, &objects, ev, nullptr))
        return true;
    double cx = 0;
    double cy = 0;
    GlayoutCell *cell = cellAt(x, y, &cx, &cy);
    return cell && findGobj(cx, cy, &cell->objects, ev, nullptr);
}

namespace {

// The topmost field of list under (x, y): 1 when it takes input (ev filled), 0 when it
// is output only (it hides what lies below it), -1 when no field is there.
int inputFeldIn(const QList<Gobj *> &items, double x, double y, kceeventTyp *ev)
{
    for (int i = items.size() - 1; i >= 0; --i) {
        Gobj *obj = items.at(i);
        if (obj->hidden || !contains(obj, x, y))
            continue;
        // Objects that are not fields are passed over, so a text lying on top does not keep a
        // field from being found.
        const Gfeld *field = Glayout::feldOf(obj);
        if (!field)
            continue;
        if (field->outputOnly())
            return 0;
        if (ev) {
            ev->evsub = field->posBlock.evsub;
            ev->evtyp = EvTyp::Feld;
        }
        return 1;
    }
    return -1;
}

} // namespace

// The cell coordinates are written only when a cell is returned. Cells with sizes of their own are
// tested one by one; an even grid is solved by division.
GlayoutCell *Glayout::cellAt(int x, int y, double *cellX, double *cellY) const
{
    QList<GlayoutCell *> grid;
    {
        QMutexLocker lock(&mutex);
        grid = cells;
    }
    if (grid.isEmpty())
        return nullptr;
    if (cellWidths || cellHeights) {
        for (GlayoutCell *cell : qAsConst(grid)) {
            // The borders are excluded here, so a point exactly on the line between two cells
            // belongs to neither.
            if (x > cell->x && x < cell->x + cell->width && y > cell->y && y < cell->y + cell->height) {
                *cellX = std::trunc(x - cell->x);
                *cellY = std::trunc(y - cell->y);
                return cell;
            }
        }
        return nullptr;
    }
    if (gridCellWidth <= 0 || gridCellHeight <= 0 || gridCols <= 0 || gridRows <= 0)
        return nullptr;
    int col = int(std::trunc(x / gridCellWidth));
    int row = int(std::trunc((y - titleHeight) / gridCellHeight));
    // The test cannot be left to the column number: with cells 50 wide, x = -3 divides to -0.06,
    // which truncates to column 0 and would pass as a hit.
    if (x < 0 || y < titleHeight)
        return nullptr;   // left of the grid or in the title: no cell
    double px = x;
    double py = y;
    // A point right of the grid counts for the last column. With 4 columns of 50 and x = 230, col
    // 4 becomes 3 and px becomes 199, so the cell sees x = 49.
    if (col > gridCols - 1) {
        col = gridCols - 1;
        px = gridCols * gridCellWidth - 1;
    }
    if (row > gridRows - 1) {
        // below the last row: the last row's bottom pixel
        row = gridRows - 1;
        py = titleHeight + gridRows * gridCellHeight - 1;
    }
    // Cells lie row by row: column 2 of row 1 in a grid of 4 columns is index 6. The list may hold
    // fewer cells than the grid has places, hence the upper bound.
    const int index = col + row * gridCols;
    if (index < 0 || index >= grid.size())
        return nullptr;
    *cellX = px - gridCellWidth * col;
    *cellY = py - (titleHeight + gridCellHeight * row);
    return grid.at(index);
}

bool Glayout::findInputFeld(double x, double y, kceeventTyp *ev)
{
    // An output field gives 0 and ends the search as well, so it also covers an input field in a
    // cell beneath it.
    const int own = inputFeldIn(objectsCopy(), x, y, ev);
    if (own >= 0)
        return own == 1;
    // a field in a grid cell is clicked to be edited as well
    double cx = 0;
    double cy = 0;
    GlayoutCell *cell = cellAt(int(x), int(y), &cx, &cy);
    if (!cell)
        return false;
    QList<Gobj *> items;
    {
        QMutexLocker lock(&mutex);
        items = cell->objects;
    }
    return inputFeldIn(items, cx, cy, ev) == 1;
}

Gobj *Glayout::findGchart(double x, double y, QList<Gobj *> *list) const
{
    if (!list)
        return nullptr;
    QList<Gobj *> items;
    {
        QMutexLocker lock(&mutex);
        items = *list;
    }
    for (int i = items.size() - 1; i >= 0; --i) {
        Gobj *obj = items.at(i);
        // Unlike findGobj this does not ask for the click flag, so a chart that reports no clicks
        // can still show its tip.
        if (obj->kind == GobjKind::Chart && !obj->hidden && contains(obj, x, y))
            return obj;
    }
    return nullptr;
}

// The sign of step gives the direction. The search stops at the first match and does not wrap
// round; without a match searchIndex and the view stay as they are.
void Glayout::findGtext(int start, int step, double lineHeight)
{
    if (step == 0)
        return;
    const QList<Gobj *> list = objectsCopy();
    const Qt::CaseSensitivity cs = searchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = start; i >= 0 && i < list.size(); i += step) {
        Gobj *obj = list.at(i);
        if (obj->kind != GobjKind::Text || !kindTextContains(obj, searchText, cs))
            continue;
        kindTextSetFound(obj, true);
        searchIndex = i;
        // The text's place is taken from its index, one line per object: index 40 with a
        // lineHeight of 12.5 gives y = 500, shown with a margin of 50.
        if (QScrollArea *view = scrollView())
            view->ensureVisible(0, int(std::trunc(i * lineHeight)), 50, 50);
        return;
    }
}
