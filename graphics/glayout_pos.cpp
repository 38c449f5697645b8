// glayout_pos.cpp: the first pass over a layout tree (layBase), the start of either
// pass (layoutInit), placement of an object by its position block or in a flow, and
// the steps that move and show the widgets that belong to objects.
#include "graphics/glayout.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "graphics/gfeld.h"
#include "graphics/glayoutgeom.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgpos.h"
#include "program/r4win.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <vector>
#include <cmath>

namespace {

bool isFlowHor(int t) { return t == Laytyp::HOR || t == Laytyp::HOZ; }
bool isFlowVer(int t) { return t == Laytyp::VER || t == Laytyp::VEZ; }
// Wider than isTabContainer, which accepts TBH and TBV alone: the pages placed inside a container
// count here as well.
bool isTab(int t) { return t == Laytyp::TBH || t == Laytyp::TBV || t == Laytyp::TBN || t == Laytyp::TBE; }

GposUnits unitsOf(const Glayout &l)
{
    GposUnits u;
    u.conv = l.conv;
    u.charWidth = l.charWidth;
    u.lineHeight = l.lineHeight;
    u.symbolSize = l.symbolSize;
    return u;
}

// An object's position block as it is now. A vector graphic widens its block in the
// connection thread while it takes elements, under the mutex of the layout that lists
// it; the passes read a copy taken under the same mutex.
Kc_gposClass blockOf(QMutex &listMutex, const Gobj &obj)
{
    // The lock ends with the return and the caller works on its own copy. The object must have a
    // position block, which both callers test first.
    QMutexLocker lock(&listMutex);
    return *obj.gpos;
}

} // namespace

// Gives null for a null object, for another kind, and for an element that is no Glayout, so
// callers can use the result as the test for a nested layout.
Glayout *Glayout::layoutOf(Gobj *obj)
{
    if (!obj || obj->kind != GobjKind::Layout)
        return nullptr;
    return qobject_cast<Glayout *>(obj->element);
}

QWidget *Glayout::widgetOf(Gobj *obj)
{
    return obj ? qobject_cast<QWidget *>(obj->element) : nullptr;
}

bool Glayout::isCollapsed() const
{
    return record && (record->titleState & 0x0f) == 2;
}

bool Glayout::isDialogWindow() const
{
    return window && (window->winFlags & R4winClass::dialogFlag);
}


void Glayout::initLook()
{
    init();
    // the title's own width before any pass widens it to the label column
    titleBaseWidth = titleWidth;
}

// Works from the inside out: a nested layout is opened, walked and closed before its parent places
// it, because the parent needs its finished size.
void Glayout::layBase(Glayout *parent, R4winClass *win)
{
    // The walk keeps its own stack: the server decides how deep layouts nest, and the
    // call depth must not follow it. Each frame is a layout and the child it stands at.
    struct Frame {
        Glayout *layout;
        int index;
    };
    if (!layBaseOpen(parent, win))
        return;
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        // The frame is reached by index and not held by reference, since push_back may move the
        // vector's contents.
        const std::size_t at = stack.size() - 1;
        Glayout *l = stack[at].layout;
        Glayout *sub = l->layBaseNext(stack[at].index);
        // Opening reads the parent's cursor as the child's offset, so it has to come after
        // layBaseNext has added the spacing in front of this child.
        if (sub && sub->layBaseOpen(l, win)) {
            stack.push_back({sub, 0});
            continue;
        }
        if (sub) {
            // a layout that places its children by their positions has no walk of its own
            l->layBaseChild(stack[at].index++);
            continue;
        }
        l->layBaseClose();
        stack.pop_back();
        // layBaseNext left the parent's index at the layout just closed. It is placed now and the
        // index moves on, or the walk would return the same child again.
        if (!stack.empty())
            stack.back().layout->layBaseChild(stack.back().index++);
    }
}

bool Glayout::layBaseOpen(Glayout *parent, R4winClass *win)
{
    passState = 1;
    const int type = layoutType();
    // these place their children from the positions alone; there are no label columns
    if (type == Laytyp::ABS || type == Laytyp::LIH || type == Laytyp::GRI || type == Laytyp::GRA)
        return false;
    if (needsInit)
        initLook();
    layoutInit(parent, win);
    fieldValueMax = 0;
    fieldLabelMin = 0;
    std::fill(std::begin(columnWidths), std::end(columnWidths), 0.0);
    // The pass walks a snapshot of the list, so the indices kept on the stack stay valid when
    // objects are added or removed meanwhile.
    passObjects = objectsCopy();
    return true;
}

// Places plain children itself and stops at the next nested layout, with index left standing on it
// for the caller. Null means that no child is left.
Glayout *Glayout::layBaseNext(int &index)
{
    // A collapsed layout places no children, so they add nothing to its size.
    if (isCollapsed())
        return nullptr;
    const int type = layoutType();
    for (; index < passObjects.size(); ++index) {
        Gobj *child = passObjects[index];
        // Children are initialised together with their layout. The flag is cleared in
        // layBaseClose, after the last of them has been reached.
        if (needsInit)
            child->init();
        positionSave(feldOf(child));
        // Hidden children are dropped before the spacing is added, so they leave no gap. In
        // customize mode those hidden by the user keep their place.
        if (child->hidden || (!customizeMode && isUserHidden(child))) {
            if (child->kind == GobjKind::Knopf) {
                if (QWidget *w = widgetOf(child))
                    w->hide();
            }
            feldVisible(child, false);
            continue;
        }
        // Spacing goes in front of a child once something stands before it, so the first one
        // starts at the origin without a gap.
        if (isFlowHor(type)) {
            if (rowCount > 0 && colCount > 0)
                addSpacingH();
            else if (rowCount > 0)
                addSpacingV();
            else if (colCount > 0)
                addSpacingH();
        } else if (isFlowVer(type)) {
            if (rowCount > 0)
                addSpacingV();
            else if (colCount > 0)
                addSpacingH();
        }
        if (Glayout *sub = layoutOf(child)) {
            if (sub->hiddenByDefault && !customizeMode)
                continue;
            sub->topLayout = topLayout;
            return sub;   // its own pass runs now; layBaseChild places it after
        }
        layBaseChild(index);
    }
    return nullptr;
}

void Glayout::layBaseChild(int index)
{
    const int type = layoutType();
    Gobj *child = passObjects[index];
    if (isFlowHor(type))
        layBaseHor(child, index);
    else if (isTab(type))
        layBaseTbh(child, index);
    else if (type == Laytyp::NUL || isFlowVer(type))
        layBaseVer(child, index);
}

// layoutEnd has to run first, because the extents saved here are its result. setElemGpos later
// uses them as the base size for positions.
void Glayout::layBaseClose()
{
    layoutEnd();
    baseExtentWidth = extentWidth;
    baseExtentHeight = extentHeight;
    std::copy(std::begin(columnWidths), std::end(columnWidths), std::begin(savedColumnWidths));
    needsInit = 0;
}

void Glayout::layoutInit(Glayout *parent, R4winClass *win)
{
    const int type = layoutType();
    // A nested layout takes over its parent's available room and starts at the parent's cursor.
    // The type of the parent then decides which of the two offsets is replaced.
    if (parent) {
        topLayout = parent->topLayout;
        availWidth = parent->availWidth;
        availHeight = parent->availHeight;
        offsetInParentX = parent->cursorX;
        offsetInParentY = parent->cursorY;
        const int pt = parent->layoutType();
        const bool inner = parent != parent->topLayout;
        if ((isFlowVer(pt) || pt == Laytyp::LIH) && inner) {
            offsetInParentX = 0;
        } else if (isFlowHor(pt) && inner) {
            offsetInParentY = parent->titleHeight;
        }
        if ((pt == Laytyp::ABS || pt == Laytyp::GRI || pt == Laytyp::GRA) && inner) {
            offsetInParentY = parent->titleHeight;
            offsetInParentX = 0;
        }
        if (pt == Laytyp::TBN) {
            offsetInParentX = 0;
            offsetInParentY = 0;
        }
        const bool ownMargins = record && (record->flags27 & 0x40);
        originX = ownMargins ? marginLeft : 0;
        originY = ownMargins ? marginTop : 0;
        // Passes the nearest enclosing layout with a scroll area down the tree.
        scrollOwner = scrollArea ? this : parent->scrollOwner;
    } else {
        // The top layout finds its room by itself: from the window's contents, or for a dialog
        // from the screen less a margin on both sides (1920 with a margin of 20 leaves 1880), or
        // otherwise from the widget that holds the scroll view.
        double w = 0;
        double h = 0;
        if (win && win->widget) {
            const QSize s = win->widget->contentsRect().size();
            w = s.width();
            h = s.height();
        }
        if (isDialogWindow()) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            const QSize s = screen ? screen->availableGeometry().size() : QSize();
            const double margin =
                conv ? std::trunc(conv->mm2pixH(::baseData.layoutSettings.dialogMargin)) : 0;
            w = s.width() - 2 * margin;
            h = s.height() - 2 * margin;
        } else if (QScrollArea *area = scrollView()) {
            if (QWidget *holder = area->parentWidget()) {
                const QSize s = holder->contentsRect().size();
                w = s.width();
                h = s.height();
            }
        }
        availWidth = w;
        availHeight = h - titleWidgetHeight;
        offsetInParentX = 0;
        offsetInParentY = 0;
        topLayout = this;
        if (scrollArea)
            scrollOwner = this;
        originX = layabstand ? marginLeft : 0;
        originY = layabstand ? marginTop : 0;
    }

    contentWidth = 0;
    contentHeight = 0;
    // A TBN page has its title in the container's strip and reserves no height for one.
    if (type != Laytyp::TBN)
        originY += titleHeight;
    // Position 4 starts the layout at the shared label column and replaces the margin set above.
    // The width is the one known at this moment, so it depends on what ran before.
    if (record && record->posBlock.pos == 4 && topLayout)
        originX = topLayout->columnWidths[0];
    if (record && (record->flags11 & 0x02))
        originY += frameTop;
    // Cursor and line start are copies of the origin, so this has to follow the corrections for
    // title, label column and frame.
    cursorX = lineStartX = originX;
    cursorY = lineStartY = originY;
    rowCount = colCount = maxCols = maxRows = 0;

    // An ABS layout has the fixed size of its block, converted from millimetres. The other types
    // start at 0.
    if (type == Laytyp::ABS && record && conv) {
        extentWidth = ceilPx(conv->mm2pixH(record->posBlock.width));
        extentHeight = ceilPx(conv->mm2pixV(record->posBlock.height));
        contentWidth = extentWidth;
        contentHeight = extentHeight;
    } else {
        extentWidth = 0;
        extentHeight = 0;
    }
    // Starts far above usual sizes, so that the first real value wins when a minimum is sought.
    listMinWidth = listMinHeight = 999999;
    windowAvailWidth = windowAvailHeight = 0;

    if (!parent && win && conv) {
        // a window of fixed size lays its content out for that size; its own room is
        // kept for the scroll area
        if (win->widthMm > 0) {
            // With 800 pixels available and a window width that converts to 600.7,
            // windowAvailWidth keeps 800 and availWidth becomes 600. A windowAvailWidth of 0 thus
            // means that no fixed width applies.
            windowAvailWidth = availWidth;
            availWidth = std::floor(conv->mm2pixH(win->widthMm));
        }
        if (win->heightMm > 0) {
            windowAvailHeight = availHeight;
            availHeight = std::floor(conv->mm2pixV(win->heightMm));
        }
    }
}

void Glayout::initGpos(Gobj *obj, const QSizeF &reference)
{
    if (!obj || !obj->gpos)
        return;
    double rw = reference.width() - cellGap;
    double rh = reference.height() - cellGap;
    // Inside an ABS layout positions refer to its own full extent, and the reference passed in is
    // ignored.
    if (layoutType() == Laytyp::ABS) {
        rw = extentWidth;
        rh = extentHeight;
    }
    const Kc_gposClass g = blockOf(mutex, *obj);
    const GposUnits u = unitsOf(*this);
    const QPointF p = gposOffset(g, rw, rh, u);
    double w = obj->width;
    double h = obj->height;
    // Size comes before alignment, because gposAlign shifts the object by its final width and
    // height.
    gposSize(g, rw, rh, u, w, h);
    double x = p.x();
    double y = p.y();
    gposAlign(g, w, h, x, y);
    obj->x = x;
    obj->y = y;
    obj->width = w;
    obj->height = h;
}

QPointF Glayout::setElemGpos(Gobj *obj, int index)
{
    if (!obj || !obj->gpos)
        return {cursorX, cursorY};
    FlowCursor f;
    f.cursorX = cursorX;
    f.cursorY = cursorY;
    f.baseWidth = baseExtentWidth;
    f.baseHeight = baseExtentHeight;
    // The label column belongs to the top layout, so that fields in different nested layouts line
    // up.
    f.labelColumn = topLayout ? topLayout->columnWidths[0] : columnWidths[0];
    GeomRect prev;
    if (index > 0) {
        // The neighbour is the entry just before: index 3 looks at passObjects[2]. The first
        // object has none, and f.prev is then left as FlowCursor sets it up.
        if (index <= passObjects.size()) {
            const Gobj *p = passObjects[index - 1];
            prev = {p->x, p->y, p->width, p->height};
            f.prev = &prev;
        }
    }
    return flowPos(blockOf(mutex, *obj), obj->width, obj->height, f, unitsOf(*this));
}

void Glayout::layBaseHor(Gobj *child, int)
{
    if (leaveSpacer(child))
        return;
    // In a row the heights give a maximum and the widths a sum: children of 50 x 20 and 30 x 25
    // need 80 x 25.
    contentHeight = std::max(contentHeight, child->height);
    contentWidth += child->width;
    child->x = cursorX;
    child->y = cursorY;
    if (Gfeld *f = feldOf(child)) {
        // in the first pass every field's label part counts for column 0
        f->row = rowCount;
        f->col = colCount;
        if (!(f->flags10 & KCG_FELD_ATTACHED))
            columnWidths[0] = std::max(columnWidths[0], f->valueX);
        if (f->flags11 & KCG_FELD_BRACKET) {
            fieldValueMax = std::max(fieldValueMax, f->valueW);
            fieldLabelMin = std::max(fieldLabelMin, f->labelW);
        }
        contentWidth = std::max(contentWidth, f->width);
    }
    cursorX = contentWidth;
    ++colCount;
    maxCols = std::max(maxCols, colCount);
}

void Glayout::layBaseVer(Gobj *child, int index)
{
    if (leaveSpacer(child))
        return;
    if (Gfeld *f = feldOf(child); f && (f->flags11 & KCG_FELD_BRACKET)) {
        fieldValueMax = std::max(fieldValueMax, f->valueW);
        fieldLabelMin = std::max(fieldLabelMin, f->labelW);
    }
    // The width before this child is kept, since a column break needs the width of the finished
    // columns without it.
    const double oldWidth = contentWidth;
    contentWidth = std::max(contentWidth, child->width);
    contentHeight += child->height;
    if (layoutType() == Laytyp::VEZ && index > 0) {
        // With rows set, a column ends after that many children: for 3, the fourth child finds
        // rowCount at 3 and opens a new one. With 0 the available height decides.
        const int n = record ? record->rows : 0;
        if ((n == 0 && contentHeight > availHeight) || rowCount == n)
            breakColumn(child, oldWidth);
    }
    child->x = cursorX;
    child->y = cursorY;
    layoutFeldPosMax(child, index);
    // The spacing survives because addSpacingV puts it into originY too. With originY 10, heights
    // of 20 and a spacing of 5, the first child leaves the cursor at 30, the second stands at 35,
    // and the cursor goes to 40 + 15 = 55.
    cursorY = contentHeight + originY;
    ++rowCount;
    maxRows = std::max(maxRows, rowCount);
}

void Glayout::layBaseTbh(Gobj *child, int)
{
    // Tab pages lie on top of each other: the cursor does not move, and the largest page sets the
    // size.
    child->x = cursorX;
    child->y = cursorY;
    contentWidth = std::max(contentWidth, child->width);
    contentHeight = std::max(contentHeight, child->height);
}

void Glayout::layBaseTbn(Gobj *child, int index)
{
    layBaseTbh(child, index);
}

void Glayout::layBaseTbe(Gobj *child, int index)
{
    layBaseTbh(child, index);
}

void Glayout::addSpacingH()
{
    originX += spacingH;
    cursorX += spacingH;
}

void Glayout::breakColumn(Gobj *child, double width)
{
    // The tallest column so far is kept in extentHeight before the height starts again with this
    // child. Setting originY back to lineStartY also drops the row spacing gathered in the old
    // column.
    extentHeight = std::max(extentHeight, cursorY);
    contentHeight = child->height;
    cursorY = originY = lineStartY;
    rowCount = 0;
    originX += spacingH;
    // With originX 0, a spacing of 5, earlier columns of 100 and a child of 40, the new column
    // starts at 105 and contentWidth becomes 140.
    cursorX = originX + width;
    contentWidth = width + child->width;
    ++colCount;
    maxCols = std::max(maxCols, colCount);
}

void Glayout::addSpacingV()
{
    originY += spacingV;
    cursorY += spacingV;
}

void Glayout::setElemVisible(bool show)
{
    // nested layouts in the same order as a walk into each one in turn, on a stack of
    // its own rather than the call stack
    struct Frame {
        Glayout *layout;
        QList<Gobj *> list;
        int index;
    };
    elementsHidden = show ? 0 : 1;
    std::vector<Frame> stack;
    stack.push_back({this, objectsCopy(), 0});
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.index >= f.list.size()) {
            stack.pop_back();
            continue;
        }
        Glayout *l = f.layout;
        // The index moves on before a nested layout is pushed, so the walk resumes behind it when
        // that layout is done.
        Gobj *obj = f.list.at(f.index++);
        if (obj->hidden)
            continue;
        if (Glayout *sub = layoutOf(obj)) {
            bool visible = show;
            if (sub->hiddenByDefault && !l->customizeMode)
                visible = false;
            // a tab page shows only while it is the container's shown page
            if (sub->layoutType() == Laytyp::TBN && visible && !sub->activeTab)
                visible = false;
            sub->setVisible(visible);
            // The mode is handed down before the nested children are visited, because their own
            // visibility test reads it from this layout.
            sub->customizeMode = l->customizeMode;
            sub->elementsHidden = show ? 0 : 1;
            stack.push_back({sub, sub->objectsCopy(), 0});   // f is not used after this
        } else if (obj->kind == GobjKind::Knopf) {
            if (QWidget *w = widgetOf(obj))
                w->setVisible(show);
        } else {
            l->feldVisible(obj, show);
        }
    }
}

void Glayout::setGknopfPos(Gobj *button)
{
    QWidget *w = widgetOf(button);
    if (!w)
        return;
    // Widgets stand on whole pixels, so the fraction is cut off: 12.8 becomes 12. Comparing first
    // spares a move to the same place.
    const QPoint to(int(button->x), int(button->y));
    if (w->pos() != to)
        w->move(to);
}

void Glayout::setMovePos(Gobj *obj)
{
    QWidget *w = widgetOf(obj);
    if (!w)
        return;
    // Takes over the vertical position and the height, while x and width stay as the widget has
    // them.
    w->setGeometry(w->x(), int(obj->y), w->width(), int(obj->height));
}
