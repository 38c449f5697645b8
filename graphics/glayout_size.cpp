// glayout_size.cpp: the size pass (laySize), run whenever a window's content must be
// laid out again: every visible child of every layout is sized and placed by its
// layout's type, then the layout closes with its final placement.
#include "graphics/glayout.h"
#include "graphics/gtlist.h"

#include "core/conv.h"
#include "graphics/gfeld.h"
#include "graphics/glayoutgeom.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgpos.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QSizeF>

#include <algorithm>
#include <vector>

namespace {

bool isFlowHor(int t) { return t == Laytyp::HOR || t == Laytyp::HOZ; }
bool isFlowVer(int t) { return t == Laytyp::VER || t == Laytyp::VEZ; }

constexpr qint8 kindChart = 17;

} // namespace

bool Glayout::sizedByBlock(const Gobj *o)
{
    return o->kind == gobjKindRect || o->kind == gobjKindRahm || o->kind == gobjKindLinie
           || o->kind == gobjKindGraf;
}

bool Glayout::sizedByCell(const Gobj *o)
{
    return sizedByBlock(o) && o->gpos && o->gpos->gro == 16;
}

void Glayout::sizeCellBlocks()
{
    QList<GlayoutCell *> cellList;
    {
        QMutexLocker lock(&mutex);
        cellList = cells;
    }
    for (GlayoutCell *cell : qAsConst(cellList)) {
        QList<Gobj *> list;
        {
            QMutexLocker lock(&mutex);
            list = cell->objects;
        }
        for (Gobj *obj : qAsConst(list))
            if (sizedByBlock(obj) && !sizedByCell(obj))
                initGpos(obj, QSizeF(cell->width, cell->height));
    }
}

void Glayout::laySize(Glayout *parent, R4winClass *win)
{
    // The walk keeps its own stack: the server decides how deep layouts nest, and the
    // call depth must not follow it. A frame is a layout, the child it stands at, and
    // whether that child's pass is its second one.
    struct Frame {
        Glayout *layout;
        int index;
        bool collapsed;
        bool again;
        bool hadHeight;
    };
    std::vector<Frame> stack;
    stack.push_back({this, 0, laySizeOpen(parent, win), false, false});
    while (!stack.empty()) {
        const std::size_t at = stack.size() - 1;
        Glayout *l = stack[at].layout;
        Glayout *sub = stack[at].collapsed ? nullptr : l->laySizeNext(stack[at].index);
        if (sub) {
            stack[at].again = false;
            stack[at].hadHeight = l->passObjects[stack[at].index]->height > 0;
            const bool collapsed = sub->laySizeOpen(l, win);
            stack.push_back({sub, 0, collapsed, false, false});
            continue;
        }
        l->laySizeClose(stack[at].collapsed);
        stack.pop_back();
        if (stack.empty())
            break;
        Frame &p = stack.back();
        if (!p.again && p.layout->laySizeAgain(p.index, p.hadHeight)) {
            p.again = true;
            Glayout *same = layoutOf(p.layout->passObjects[p.index]);
            const bool collapsed = same->laySizeOpen(p.layout, win);
            stack.push_back({same, 0, collapsed, false, false});
            continue;
        }
        p.layout->laySizeChild(p.index++);
    }
}

bool Glayout::laySizeOpen(Glayout *parent, R4winClass *win)
{
    needsLayout = 0;
    if (needsInit)
        initLook();
    titleWidgetWidth = 0;
    titleWidgetHeight = 0;
    if (!parent && win && win->titelWidget) {
        const QSize hint = win->titelWidget->sizeHint();
        titleWidgetWidth = hint.width();
        titleWidgetHeight = hint.height();
    }
    passState = 2;
    layoutInit(parent, win);
    feldColX = 0;
    std::copy(std::begin(savedColumnWidths), std::end(savedColumnWidths), std::begin(columnWidths));
    if (topLayout && topLayout != this)
        std::copy(std::begin(topLayout->savedColumnWidths), std::end(topLayout->savedColumnWidths),
                  std::begin(topLayout->columnWidths));

    passObjects = objectsCopy();
    const bool collapsed = isCollapsed();
    if (collapsed && !elementsHidden)
        setElemVisible(false);
    return collapsed;
}

Glayout *Glayout::laySizeNext(int &index)
{
    const int type = layoutType();
    for (; index < passObjects.size(); ++index) {
        Gobj *child = passObjects[index];
        if (needsInit)
            child->init();
        if (child->hidden || (!customizeMode && isUserHidden(child)))
            continue;
        if (child->kind == kindChart && child->gpos) {
            // a chart without a size of its own fills its layout
            if (child->gpos->width == 0)
                child->width = availWidth;
            if (child->gpos->height == 0)
                child->height = availHeight;
        }
        // A block-sized object takes its size before the spacing above it is chosen:
        // that spacing depends on whether the object has a height, and on the first
        // pass its height would still be 0.
        if (type != Laytyp::ABS && sizedByBlock(child))
            initGpos(child, QSizeF(availWidth, availHeight));   // the flow places it
        if (isFlowHor(type) || isFlowVer(type))
            spacingBefore(child);
        if (Glayout *sub = layoutOf(child)) {
            if (sub->excluded || (sub->hiddenByDefault && !customizeMode))
                continue;
            return sub;   // its own pass runs now; laySizeChild places it after
        }
        laySizeChild(index);
    }
    return nullptr;
}

bool Glayout::laySizeAgain(int index, bool hadHeight)
{
    // The spacing above a layout depends on whether it has a height, which its first
    // pass only now gave it (or took away). Without a second pass the first show would
    // place it differently from every later one.
    const int type = layoutType();
    const bool flow = isFlowHor(type) || isFlowVer(type);
    const Gobj *child = passObjects[index];
    if (!flow || rowCount <= 0 || colCount != 0 || (child->height > 0) == hadHeight)
        return false;
    const double d = child->height > 0 ? spacingV : -spacingV;
    originY += d;
    cursorY += d;
    return true;
}

void Glayout::laySizeChild(int index)
{
    Gobj *child = passObjects[index];
    switch (layoutType()) {
    case Laytyp::HOR:
    case Laytyp::HOZ: laySizeHor(child, index); break;
    case Laytyp::VER:
    case Laytyp::VEZ: laySizeVer(child, index); break;
    case Laytyp::ABS: laySizeAbs(child, index); break;
    case Laytyp::LIH: laySizeLih(child, index); break;
    case Laytyp::TBH:
    case Laytyp::TBV:
    case Laytyp::TBN:
    case Laytyp::TBE: layBaseTbh(child, index); break;
    case Laytyp::GRI: laySizeGri(child, index); break;
    case Laytyp::GRA: break;
    default: layBaseVer(child, index); break;
    }
    if (child->kind == GobjKind::Knopf)
        setGknopfPos(child);
}

void Glayout::laySizeClose(bool collapsed)
{
    if ((passObjects.isEmpty() || collapsed) && !listWidths)
        listWidths = new double[listWidthCount]();

    // the grid's pitch comes from its objects' sizes: those sized by their blocks take
    // them now, not only when the cells are placed after the pitch
    if (layoutType() == Laytyp::GRI)
        sizeCellBlocks();
    layoutEnd();
    if (passState == 2 && topLayout == this)
        setScroll();
    passState = 3;

    if (isGrid())
        placeCellObjects();
    needsInit = 0;
}

void Glayout::spacingBefore(Gobj *child)
{
    const int type = layoutType();
    if (rowCount == 0 && colCount == 0)
        return;
    if (rowCount == 0) {
        addSpacingH();
        return;
    }
    if (colCount == 0) {
        // a tab container brings its own strip above its pages
        if (const Glayout *sub = layoutOf(child)) {
            const int t = sub->layoutType();
            if (t == Laytyp::TBH || t == Laytyp::TBV) {
                originY -= spacingV;
                cursorY -= spacingV;
            }
        }
        if (child->height > 0)
            addSpacingV();
        addSpacingV();
        return;
    }
    if (type == Laytyp::HOZ)
        addSpacingH();
    else if (type == Laytyp::VEZ)
        addSpacingV();
}

void Glayout::laySizeHor(Gobj *child, int index)
{
    if (leaveSpacer(child))
        return;
    Gfeld *field = feldOf(child);
    const bool newLine = field && feldRestore(field);
    if (!field && asksKnopfPlace(child, index) && laySizeKnopf(child, index)) {
        // the button sits beside its field and takes no place in the flow
        originX -= spacingH;
        cursorX = originX + contentWidth;
        return;
    }
    contentHeight = std::max(contentHeight, child->height);
    contentWidth += child->width;

    if (layoutType() == Laytyp::HOZ && index > 0) {
        const int n = record ? record->cols : 0;
        const bool full = n == 0 && contentWidth > availWidth - originX - offsetInParentX;
        if (full || newLine || colCount == n) {
            extentWidth = std::max(extentWidth, cursorX);
            contentWidth = child->width;
            cursorX = originX = lineStartX;
            colCount = 0;
            const Gobj *prev = passObjects.value(index - 1);
            const double prevHeight = prev ? prev->height : 0;
            cursorY += std::max(child->height, prevHeight) + spacingV;
            contentHeight += child->height;
            originY += spacingV;
            ++rowCount;
            maxRows = std::max(maxRows, rowCount);
        }
    }
    if (field) {
        layoutFeldPosMax(field, index);
        if ((field->flags11 & KCG_FELD_BRACKET) && record && (record->labelAlign & 0x02) && colCount > 0) {
            originX += fieldValueMax - field->valueW;
            cursorX += fieldValueMax - field->valueW;
        }
    }

    child->x = cursorX;
    child->y = cursorY;
    if (child->kind != GobjKind::Layout) {
        // A position counts from the layout's edge, the content from the origin, which
        // holds the margin and the spacings so far: the extent adds the origin once.
        const QPointF p = setElemGpos(child, index);
        contentHeight = std::max(contentHeight, p.y() + child->height - originY);
        contentWidth = std::max(contentWidth, p.x() + child->width - originX);
        child->x = p.x();
        child->y = p.y();
    }
    cursorX = originX + contentWidth;
    setFeldKnopfPos(field);
    setReglerPos(child);
    ++colCount;
    maxCols = std::max(maxCols, colCount);
}

void Glayout::laySizeVer(Gobj *child, int index)
{
    if (leaveSpacer(child))
        return;
    Gfeld *field = feldOf(child);
    if (field) {
        feldRestore(field);
        if (index > 0 && (field->flags10 & KCG_FELD_ATTACHED)) {
            placeAttached(field, index);
            ++rowCount;
            maxRows = std::max(maxRows, rowCount);
            return;
        }
    }
    if (!field && asksKnopfPlace(child, index) && laySizeKnopf(child, index)) {
        originY -= spacingV;
        cursorY -= spacingV;
        return;
    }
    const bool takesRoom = !(child->gpos && (child->gpos->posFlags & 0x04));
    if (takesRoom) {
        contentWidth = std::max(contentWidth, child->width);
        contentHeight += child->height;
    }
    if (layoutType() == Laytyp::VEZ && index > 0) {
        const int n = record ? record->rows : 0;
        if ((n == 0 && contentHeight > availHeight) || rowCount == n)
            breakColumn(child, contentWidth);
    }
    child->x = cursorX;
    child->y = cursorY;
    if (child->kind != GobjKind::Layout) {
        const QPointF p = setElemGpos(child, index);
        contentWidth = std::max(contentWidth, p.x() + child->width);
        child->x = p.x();
        child->y = p.y();
    }
    if (takesRoom) {
        layoutFeldPosMax(field, index);
        contentWidth = std::max(contentWidth, cursorX + child->width);
        cursorY = contentHeight + originY;
    }
    setFeldKnopfPos(field);
    setReglerPos(child);
    ++rowCount;
    maxRows = std::max(maxRows, rowCount);
}

void Glayout::laySizeAbs(Gobj *child, int)
{
    initGpos(child, QSizeF(extentWidth, extentHeight));
    child->y += originY;
    extentHeight = std::max(extentHeight, child->y + child->height);
    extentWidth = std::max(extentWidth, child->x + child->width);
}

void Glayout::laySizeLih(Gobj *child, int)
{
    listMinWidth = std::min(listMinWidth, child->width);
    if (child->height < listMinHeight) {
        listMinHeight = child->height;
        // the lowest row's font becomes the font of every row (each keeps a copy)
        if (auto *row = dynamic_cast<Gtlist *>(child))
            listFont = row->font;
    }
    ++rowCount;
}

void Glayout::laySizeGri(Gobj *child, int)
{
    contentHeight = std::max(contentHeight, child->height);
    contentWidth = std::max(contentWidth, child->width);
}

bool Glayout::asksKnopfPlace(Gobj *child, int index) const
{
    if (child->kind != GobjKind::Knopf)
        return false;
    // a button that wants the field before it must hear so even when it stands first
    return index > 0 || (child->gpos && child->gpos->pos == KCG_POS_POS_IND);
}

bool Glayout::laySizeKnopf(Gobj *child, int index)
{
    if (!child->gpos)
        return false;
    const quint8 pos = child->gpos->pos;
    if (pos == 4) {
        cursorX = topLayout ? topLayout->columnWidths[0] : columnWidths[0];
        return false;
    }
    if (pos != KCG_POS_POS_IND)
        return false;
    const Gobj *field = nullptr;
    for (int i = std::min(index, passObjects.size()) - 1; i >= 0 && !field; --i) {
        const Gobj *o = passObjects.value(i);
        if (o && o->kind == GobjKind::Feld && !o->hidden)
            field = o;
    }
    if (index <= 0 || !field) {
        showPassMsg(137, QStringLiteral("gknopf:") + knopfIconName(child));
        setGknopfPos(child);
        return false;
    }
    // Placing a button inside a field needs the field's geometry, which only the
    // field object knows; until fields are laid out the button stays in the flow.
    return false;
}

QString Glayout::knopfIconName(Gobj *button)
{
    QWidget *w = widgetOf(button);
    return w ? w->objectName() : QString();
}

void Glayout::placeCellObjects()
{
    QList<GlayoutCell *> cellList;
    {
        QMutexLocker lock(&mutex);
        cellList = cells;
    }
    const bool gri = layoutType() == Laytyp::GRI;
    for (GlayoutCell *cell : qAsConst(cellList)) {
        QList<Gobj *> list;
        {
            QMutexLocker lock(&mutex);
            list = cell->objects;
        }
        for (Gobj *obj : qAsConst(list)) {
            obj->init();
            if (sizedByBlock(obj))
                initGpos(obj, QSizeF(cell->width, cell->height));
            if (obj->kind == 5) {   // a slider: its widget in the cell
                initGpos(obj, QSizeF(cell->width, cell->height));
                obj->x += cell->x;
                obj->y += cell->y;
                setReglerPos(obj);
                continue;
            }
            if (obj->kind != GobjKind::Knopf)
                continue;
            initGpos(obj, QSizeF(cell->width, cell->height));
            QWidget *w = widgetOf(obj);
            if (!w)
                continue;
            w->move(int(obj->x + cell->x), int(obj->y + cell->y));
            if (list.size() == 1 && gri) {
                // a lone button fills its cell
                const int cw = int(cell->width - gridGap);
                const int ch = int(cell->height - gridGap);
                w->setFixedSize(std::max(0, cw), std::max(0, ch));
            }
        }
    }
}
