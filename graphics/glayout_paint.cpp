// glayout_paint.cpp: a layout paints itself: background, title bar, tab strip, its
// objects and grid cells, grid and row lines, frame, selection and scroll indicators.
#include "graphics/glayout.h"

#include "base/kkcc.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/kkscrollarea.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgpos.h"
#include "net/records/kcwclasses.h"
#include "program/r4win.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>
#include <cstring>

namespace {

// Record flags read here.
constexpr quint8 filledFlag = 0x01;     // byte 11
constexpr quint8 frameFlag = 0x02;
constexpr quint8 titleBarFlag = 0x04;
constexpr quint8 linesFlag = 0x20;      // byte 27: grid lines, HOZ row lines
constexpr quint8 hideSymbolFlag = 0x04; // byte 22
constexpr quint8 collapseSymbolFlag = 0x08;
constexpr quint8 searchSymbolFlag = 0x10;
constexpr quint8 skipTop = 0x01;        // byte 26: sides without frame
constexpr quint8 skipBottom = 0x02;
constexpr quint8 skipRight = 0x20;
constexpr quint8 skipLeft = 0x40;

// Model colour codes.
constexpr char colTabTitleActive = char(243);
constexpr char colTabTitle = char(241);
constexpr char colTabFocus = char(135);
constexpr char colSymLine = char(187);
constexpr char colSymFill = char(186);

// Symbol codes of the title bar.
constexpr char symShown = 7;
constexpr char symHidden = 11;
constexpr char symExpander = 1;
constexpr char symHideFields = 16;
constexpr char symCollapseAll = 4;
constexpr char symSearch = 15;

constexpr qint8 kindSlider = 5;
constexpr int maxRowLines = 100002;
constexpr int grabMove = 4;              // Conv::moveArt while the selection is moved
constexpr int msgLabelConversion = 186;
constexpr int labelBelowUpTo = 19;       // a selection this close to the top gets its label below

// Whether an object's rectangle meets the region to paint; edges count, so that
// a line of no width is still painted.
bool meets(double x, double y, double w, double h, const QRect &r)
{
    // QRect::right() is left + width - 1, hence the + 1. For a region 100 wide that starts at 0,
    // right() is 99: an object at x = 100 still meets it, one at 101 does not.
    return x <= r.right() + 1 && x + w >= r.left() && y <= r.bottom() + 1 && y + h >= r.top();
}

// The outline of one tab (with the join to the page for the active one); arcs are
// quarters of the ellipse in a square of side 4i.
QPainterPath tabOutline(bool active, double x, double w, double i, double lw, double base,
                        double top, double join, double rightEnd)
{
    // Each arc has a radius of 2i. A tab's foot spans x to x + w, while its body runs from x + 2i
    // to x + w - 2i, so the feet of neighbouring tabs touch and their bodies stay 4i apart.
    const double s = 4 * i;
    const double y = active ? join : join - lw;
    QPainterPath path;
    // The active outline starts at the left edge of the page rather than at x and later runs on to
    // rightEnd, so tab and page border form one line. arcTo draws a straight line from the current
    // point to the start of its arc, which supplies the stretches in between. The path is left
    // open at the bottom: filling closes it, but stroking leaves no line between the tab and its
    // page.
    if (active) {
        path.moveTo(0, base);
        path.lineTo(0, base - i);
        path.arcTo(QRectF(0, y, s, s), 180, -90);
    } else {
        path.moveTo(x, y);
    }
    path.arcTo(QRectF(x - 2 * i, y - s, s, s), 270, 90);
    path.arcTo(QRectF(x + 2 * i, top, s, s), 180, -90);
    path.arcTo(QRectF(x + w - 6 * i, top, s, s), 90, -90);
    path.arcTo(QRectF(x + w - 2 * i, y - s, s, s), 180, 90);
    if (active) {
        path.arcTo(QRectF(rightEnd - s, y, s, s), 90, -90);
        path.lineTo(rightEnd, base);
    }
    return path;
}

// What the painter's device shows, in the painter's coordinates.
QRectF shownPart(const QPainter &p)
{
    const QPaintDevice *dev = p.device();
    if (!dev)
        return QRectF();
    bool invertible = false;
    // Device bounds are mapped back through the inverse transform, so the result can be
    // intersected with layout coordinates even when the painter is shifted or scaled. A transform
    // without an inverse falls back to the plain device rectangle.
    const QTransform back = p.deviceTransform().inverted(&invertible);
    const QRectF all(0, 0, dev->width(), dev->height());
    return invertible ? back.mapRect(all) : all;
}

} // namespace

void Glayout::paintEvent(QPaintEvent *e)
{
    if (program && !program->isPaintingOn()) {
        // left as it was: the show-all that turns painting on paints it
        if (window)
            window->changedSinceShown.store(true, std::memory_order_relaxed);
        return;
    }
    // Until the layout passes have run there are no valid positions to paint from. A layout hidden
    // by default is painted in customize mode alone, where it can be switched on again.
    if (needsLayout || (hiddenByDefault && !customizeMode))
        return;
    QMutexLocker lock(&mutex);
    // A layout that only holds others makes no painter: a painter asks every ancestor
    // for the window several times as it begins, and a nest of a thousand such layouts
    // paid that for each of them at every paint.
    if (paintsNothing())
        return;
    QPainter p(this);
    // Several separate dirty pieces become one enclosing rectangle, which is what the paint steps
    // compare their objects with.
    QRect r = e->region().boundingRect();
    paint(p, e, &r);
}

// A TBN page has no bar of its own even with the flag set, because its container draws the page's
// title in the tab strip. The record must exist; paint and paintsNothing test it before they call
// this.
bool Glayout::hasTitleBar() const { return (record->flags11 & titleBarFlag) && record->laytyp != Laytyp::TBN; }

bool Glayout::isTabContainer() const { return record->laytyp == Laytyp::TBH || record->laytyp == Laytyp::TBV; }

bool Glayout::hasRowLines() const
{
    return record->laytyp == Laytyp::HOZ && (record->flags27 & linesFlag) && !objects.isEmpty() && maxRows > 0;
}

bool Glayout::showsScrollIndicators() const
{
    // The layout draws indicators itself when the real scroll bars take no room, and then if
    // scrolling is active or they are to be shown permanently. paintScrollIndicators relies on the
    // pointer tests made here.
    return scrollArea && !scrollBarsTakeRoom() && gdraw && (scrollArea->scrollBarActive() || alwaysShowScroll);
}

// Mirrors the steps of paint() and must be kept in line with them: a new drawing step there needs
// its test here too, or a layout that has nothing else to draw stays blank. When unsure it should
// answer false, which merely costs a painter.
bool Glayout::paintsNothing() const
{
    if (needsInit)
        return false;   // paint sets it up first
    if (!record)
        return true;
    if (hasTitleBar() || isTabContainer())
        return false;
    if (extentWidth > 0 && (record->flags11 & (filledFlag | frameFlag)))
        return false;
    if ((record->titleState & 0x0F) == 2)
        return true;   // collapsed, without a title bar: nothing below it is painted
    // what paintObjects leaves to the widgets, which paint themselves
    for (const Gobj *obj : qAsConst(objects))
        if (!obj->hidden && obj->kind != GobjKind::Knopf && obj->kind != kindSlider && obj->kind != GobjKind::Layout)
            return false;
    if (isGrid() && !cells.isEmpty())
        return false;   // cells and grid lines
    return !hasRowLines() && cursorMode == 0 && !showsScrollIndicators();
}

QFont Glayout::paintFont() const
{
    return font ? *font : QWidget::font();
}

// Draws from back to front: background, title or tabs, contents, lines, frame, selection,
// indicators. A null r means the whole extent rather than a dirty region.
void Glayout::paint(QPainter &p, QPaintEvent *e, QRect *r)
{
    if (needsInit)
        init();
    if (!record)
        return;
    const QRect region = r ? *r : QRect(0, 0, int(extentWidth), int(extentHeight));
    // A region that reaches beyond the content enlarges the area, so the frame encloses that too:
    // content of 300 x 200 and a region of 400 x 250 starting at 0 give 400 x 250.
    const QRectF area = QRectF(0, 0, extentWidth, extentHeight).united(QRectF(region));
    const bool tabContainer = isTabContainer();
    const bool titleBar = hasTitleBar();
    p.setRenderHint(QPainter::Antialiasing, true);

    // The extent is 0 until a pass has measured the layout, and then neither background nor title
    // strip is filled.
    if (extentWidth > 0) {
        // only what is painted now: the region asked for, or what the device shows;
        // a layout may be far larger than any window
        if (record->flags11 & filledFlag)
            p.fillRect(r ? QRectF(region) : area.intersected(shownPart(p)), backgroundBrush);
        if (titleBar || tabContainer)
            p.fillRect(titleRect, titleBrush);
    }
    if (titleBar)
        paintTitleBar(p);
    if (tabContainer)
        paintTabs(p);
    if ((record->titleState & 0x0F) == 2)
        return;   // collapsed: the title bar is all there is

    // Lines and frame follow the contents so that a filled object or cell cannot cover them, and
    // the selection comes later still to stay on top of both.
    paintObjects(p, e, region);
    if (isGrid())
        paintCells(p, e, region);
    paintGridLines(p);
    if ((record->flags11 & frameFlag) && extentWidth > 0)
        paintFrame(p, area);
    paintRowLines(p, region);
    if (cursorMode != 0)
        paintSelection(p);
    paintScrollIndicators(p);
}

void Glayout::paintTitleBar(QPainter &p)
{
    p.setPen(layoutColour);
    p.setFont(paintFont());
    if (titleSymbol && gdraw) {
        // One symbol record serves every button of the bar. Each block sets position, code and
        // rotation before it draws, because the values of the block before are still in it, and
        // they also outlast this call.
        KcgsymClass &sym = *titleSymbol;
        const quint8 flags = record->titleFlags;
        if (record->titleState != 0) {
            // In customize mode the expander gives way to a mark that tells whether the layout is
            // hidden by default, so collapsing is not offered there.
            if (customizeMode) {
                gdraw->drawSymInt(iWidth, 0, symbolSize, symbolSize, 45, tabColour1, tabColour2, 3,
                                  hiddenByDefault ? symHidden : symShown, p);
            } else {
                sym.posBlock.x = expanderMmX;
                sym.code = symExpander;
                // The low four bits hold the state: 1 turns the symbol by 180 degrees, other
                // values by 90.
                sym.rotation = (record->titleState & 0x0F) == 1 ? 180 : 90;
                gdraw->drawSym(sym, p);
            }
        }
        if (flags & hideSymbolFlag) {
            sym.posBlock.x = button4MmX;
            sym.code = symHideFields;
            sym.rotation = 0;
            if (customizeMode) {
                sym.lineColor = tabColour1;
                sym.fillColor = tabColour2;
                gdraw->drawSym(sym, p);
                // The tab colours were lent to the shared record for this one symbol. The model
                // colours go back in, or the collapse and search symbols below would be drawn in
                // the tab colours as well.
                sym.lineColor = program ? program->getModCol(colSymLine) : sym.lineColor;
                sym.fillColor = program ? program->getModCol(colSymFill) : sym.fillColor;
            } else {
                gdraw->drawSym(sym, p);
            }
        }
        if (flags & collapseSymbolFlag) {
            sym.posBlock.x = button8MmX;
            sym.code = symCollapseAll;
            sym.rotation = 180;
            gdraw->drawSym(sym, p);
        }
        if (flags & searchSymbolFlag) {
            sym.posBlock.x = button16MmX;
            sym.code = symSearch;
            sym.rotation = -45;
            gdraw->drawSym(sym, p);
        }
    }
    // The symbols were drawn with the same painter, so the pen is set once more before the text.
    p.setPen(layoutColour);
    p.drawText(titleTextRect, Qt::AlignLeft | Qt::AlignVCenter, record->title);
}

// Painting the strip also measures it: each shown page gets its tabRect and the layout its
// tabStripWidth. Both are in strip coordinates, before the shift by tabScroll, so a window
// position has to have tabScroll added before it is compared with them.
void Glayout::paintTabs(QPainter &p)
{
    const double lw = cellGap;
    const double i = iWidth;
    // Here s is the side of a symbol, unlike in tabOutline, where s is the square of an arc.
    const double s = symbolSize;
    // Half a line width is added because a pen is centred on its path. With titleHeight 24, lw 1
    // and i 2, base is 24.5, top 2.5 and join 18.5, which leaves 3i between join and base: 2i for
    // the arc and i for the straight piece below it.
    const double base = titleHeight + lw / 2;
    const double top = i + lw / 2;
    const double join = base - 3 * i;
    const double w0 = parentLayout ? parentLayout->extentWidth : extentWidth;
    // The strip is drawn shifted left by tabScroll, so the shift is added here to keep the page's
    // right edge in place. With w0 300, tabScroll 40 and lw 1 this gives 339, which lands at 299
    // on the widget.
    const double rightEnd = w0 + tabScroll - lw;
    const QFont f = paintFont();

    if (tabScroll > 0)
        p.translate(-tabScroll, 0);
    // The first tab starts where the active outline's opening arc ends, at 2i, so the two join
    // without a gap.
    double x = 2 * i;
    for (int index = 0; index < tabs.size(); ++index) {
        Glayout *page = tabs.at(index);
        if (page->hiddenByDefault && !customizeMode)
            continue;
        // Customize mode widens each tab by one symbol, since the shown or hidden mark stands
        // beside the title. The text rectangle is cut by the same amount below.
        const double w = page->titleWidth + (customizeMode ? s : 0);
        page->tabRect = QRectF(x, 0, w, base);
        const bool active = page->activeTab != 0;
        const QPainterPath path = tabOutline(active, x, w, i, lw, base, top, join, rightEnd);
        // Filling comes first, or the brush would cover the inner half of the outline.
        p.fillPath(path, active ? tabBrush1 : tabBrush2);
        p.strokePath(path, QPen(frameColour, lw));

        const double bottom = active ? join : join - lw;
        QRectF text(x, top, w, bottom - top);
        if (customizeMode) {
            text.setWidth(w - s);
            if (gdraw)
                gdraw->drawSymInt(x + w - s - 3 * i, top, s, s, 45, tabColour1, tabColour2, 3,
                                  page->hiddenByDefault ? symHidden : symShown, p);
        }
        p.setFont(f);
        p.setPen(program ? program->getModCol(active ? colTabTitleActive : colTabTitle) : Qt::black);
        p.drawText(text, Qt::AlignCenter, page->record ? page->record->title : QString());
        if (index == focusTab) {
            QPen dash(program ? program->getModCol(colTabFocus) : Qt::black);
            dash.setStyle(Qt::DashLine);
            p.setPen(dash);
            p.setBrush(Qt::NoBrush);
            p.drawRect(text.adjusted(3 * i, 3, -3 * i, -2));
            p.setPen(Qt::SolidLine);
        }
        x += w;
    }
    tabStripWidth = x;
    const double m = join - 4 * lw;
    if (tabScroll > 0) {
        // The shift is undone first, because the scroll symbols belong to the visible edges and
        // not to the moving strip.
        p.translate(tabScroll, 0);
        if (gdraw)
            gdraw->drawScrollSym(0, top + m / 2, m, lw, 1, titleBrush, p);
    }
    // The right symbol appears when the strip runs past the visible end: with w0 300 and tabScroll
    // 40, a strip of 360 still has 20 out of sight.
    if (tabStripWidth > w0 + tabScroll && gdraw)
        gdraw->drawScrollSym(availWidth, top + m / 2, m, lw, 2, titleBrush, p);
}

void Glayout::paintObjects(QPainter &p, QPaintEvent *e, const QRect &r)
{
    // A copy, because the objects take a pointer they could write through, while r is still needed
    // unchanged for the test of the next object.
    QRect rect = r;
    for (Gobj *obj : qAsConst(objects)) {
        if (obj->hidden || !meets(obj->x, obj->y, obj->width, obj->height, r))
            continue;
        switch (obj->kind) {
        case GobjKind::Knopf:
        case kindSlider:
        case GobjKind::Layout:
            continue;   // widgets: they paint themselves
        case GobjKind::Feld:
            // A Feld draws relative to its own corner and so needs the painter moved there. The
            // kinds in the default branch get the painter in layout coordinates. The rectangle
            // passed along is in layout coordinates in both cases.
            p.save();
            p.translate(obj->x, obj->y);
            obj->paint(&p, e, &rect, false);
            p.restore();
            break;
        default:
            obj->paint(&p, e, &rect, false);
        }
    }
}

// Places objects that hang on another object of the same cell: mode 8 goes below it, mode 1 to its
// right. A reference at y 10 with height 20 puts a mode 8 object at y 30. The list is walked once
// in order, so in a chain the reference has to stand before the object that uses it, or its old
// position is taken.
void Glayout::placeCellObjects(GlayoutCell &cell)
{
    const QList<Gobj *> &list = cell.objects;
    for (Gobj *obj : list) {
        const quint8 mode = obj->gpos ? obj->gpos->pos : 0;
        if (mode != 8 && mode != 1)
            continue;   // the passes placed it
        const int ref = obj->gpos->layind;
        // An index past the end of the list leaves the object where it is.
        if (ref >= list.size())
            continue;
        const Gobj *to = list.at(ref);
        if (mode == 8) {
            obj->x = to->x;
            obj->y = to->y + to->height;
        } else {
            obj->x = to->x + to->width;
            obj->y = to->y;
        }
    }
}

void Glayout::paintCells(QPainter &p, QPaintEvent *e, const QRect &r)
{
    const double lw = cellGap;
    for (GlayoutCell *cell : qAsConst(cells)) {
        if (!meets(cell->x, cell->y, cell->width, cell->height, r))
            continue;
        placeCellObjects(*cell);
        // Cell objects have coordinates relative to their cell. The rectangle given to them leaves
        // out the grid line and one more pixel: a cell 80 wide with a gap of 1 gives 78.
        QRect inner(0, 0, int(cell->width - lw - 1), int(cell->height - lw - 1));
        p.save();
        p.translate(cell->x, cell->y);
        for (Gobj *obj : qAsConst(cell->objects)) {
            if (obj->hidden || obj->kind == GobjKind::Knopf || obj->kind == kindSlider)
                continue;
            obj->paint(&p, e, &inner, true);
        }
        p.restore();
    }
}

void Glayout::paintGridLines(QPainter &p)
{
    if (!isGrid() || cells.isEmpty() || !(record->flags27 & linesFlag))
        return;
    const double lw = cellGap;
    // Shifting by half a line keeps the stroke inside the cell: for a cell from 0 to 80 and lw 1
    // the line is centred on 79.5 and covers 79 to 80.
    const double g = lw / 2;
    p.setPen(QPen(frameColour, lw));
    p.setBrush(Qt::NoBrush);
    const double left = frameLeft + g;
    const double right = extentWidth - frameLeft + g;
    // The cells of the first row stand for their columns. The last column gets no line, since the
    // layout's edge ends it.
    for (int c = 0; c <= gridCols - 2 && c < cells.size(); ++c) {
        const GlayoutCell *cell = cells.at(c);
        const double x = cell->x + cell->width - g;
        p.drawLine(QLineF(x, titleHeight + frameTop + g, x, extentHeight - frameTop));
    }
    // Without a frame the top line lies just below the title. With a frame and a title it closes
    // the title off, and with a frame but no title the frame's own top side already does the job.
    if (frameWidth == 0)
        p.drawLine(QLineF(left, titleHeight + g, right, titleHeight + g));
    else if (titleHeight != 0)
        p.drawLine(QLineF(left, titleHeight + frameTop - g, right, titleHeight + frameTop - g));
    // Row 0 has its line above, so this starts at row 1 and stops at the first row that has no
    // cell.
    for (int j = 1; j < gridRows; ++j) {
        const int first = j * gridCols;
        if (first < 0 || first >= cells.size())
            break;
        const double y = cells.at(first)->y - g;
        p.drawLine(QLineF(left, y, right, y));
    }
}

void Glayout::paintFrame(QPainter &p, const QRectF &area)
{
    p.setPen(QPen(frameColour, frameWidth));
    p.setBrush(Qt::NoBrush);
    // The rectangle is drawn in by half the pen so that the whole stroke falls inside the area: a
    // frame 2 wide is centred 1 pixel in and covers 0 to 2.
    const double h = frameWidth / 2;
    const QRectF f = area.adjusted(h, h, -h, -h);
    // The bits name sides to leave out, so 0 is the full frame, drawn as one rectangle with joined
    // corners. A value of 0x41 drops top and left and keeps bottom and right.
    const quint8 skip = record->rahmSkip;
    if (skip == 0) {
        p.drawRect(f);
        return;
    }
    if (!(skip & skipTop))
        p.drawLine(QLineF(f.topLeft(), f.topRight()));
    if (!(skip & skipBottom))
        p.drawLine(QLineF(f.bottomLeft(), f.bottomRight()));
    if (!(skip & skipRight))
        p.drawLine(QLineF(f.topRight(), f.bottomRight()));
    if (!(skip & skipLeft))
        p.drawLine(QLineF(f.topLeft(), f.bottomLeft()));
}

void Glayout::paintRowLines(QPainter &p, const QRect &r)
{
    if (!hasRowLines())
        return;
    // The first object's height stands for the height of every row. A height of zero would divide
    // by zero below and keep the loop from advancing, hence the test.
    const double step = objects.first()->height;
    if (step <= 0)
        return;
    p.setPen(QPen(frameColour, cellGap));
    const double left = frameLeft / 2;
    const double right = extentWidth - frameLeft / 2;
    const int count = qMin(maxRows, maxRowLines);
    // only the lines inside the region: a long list costs what is shown
    const double first = frameLeft / 2 + step;
    // Line k lies at first + k * step, and solving for the region's top gives the start. With
    // frameLeft 2, step 20 and top 500, first is 21 and from is 23: that line at 481 lies just
    // above the region and the next, at 501, inside it. A region above the first line gives a
    // negative number, raised to 0.
    const int from = qMax(0, int(std::floor((r.top() - 1 - first) / step)));
    for (int k = from; k < count; ++k) {
        const double y = first + k * step;
        if (y > r.bottom() + 1)
            break;
        p.drawLine(QLineF(left, y, right, y));
    }
}

void Glayout::paintSelection(QPainter &p)
{
    p.setPen(QPen(selColour, 1));
    const int grab = Conv::moveArt;
    if (grab == grabMove && selSnapshotTaken)
        p.drawPixmap(selRect, selSnapshot);
    // A snapshot replaces the filled rectangle while moveArt is below 5, and the picture itself is
    // drawn for grabMove alone. Without a snapshot, or from 5 on, the rectangle is drawn.
    if (!(selSnapshotTaken && grab < 5)) {
        p.setBrush(selFillBrush);
        p.drawRect(selRect);
    }
    if (cursorMode == 2 && cursorRecord) {
        const double hs = selHandleSize;
        const double l = selRect.left();
        const double t = selRect.top();
        const double rt = selRect.right();
        const double bo = selRect.bottom();
        // selRect has inclusive edges, so its width is right - left + 1. For 10 to 109 and a
        // handle of 8, w is 100, the middle handle starts at 56 and the right one at 102, flush
        // with the outer edge.
        const double w = rt - l + 1;
        const double h = bo - t + 1;
        // Cleared at each paint, so that a handle the record no longer offers leaves no old
        // rectangle behind.
        for (QRectF &handle : selHandles)
            handle = QRectF();
        // Bit 0x04 gives the middles of top and bottom, 0x02 those of left and right, 0x08 the
        // corners. The index fixes the place: 0 left, 1 right, 2 bottom, 3 top, then the corners
        // clockwise from top left.
        const quint8 which = cursorRecord->handles;
        if (which & 0x04) {
            selHandles[3] = QRectF(l + (w - hs) / 2, t, hs, hs);
            selHandles[2] = QRectF(l + (w - hs) / 2, bo + 1 - hs, hs, hs);
        }
        if (which & 0x02) {
            selHandles[0] = QRectF(l, t + (h - hs) / 2, hs, hs);
            selHandles[1] = QRectF(rt + 1 - hs, t + (h - hs) / 2, hs, hs);
        }
        if (which & 0x08) {
            selHandles[4] = QRectF(l, t, hs, hs);
            selHandles[5] = QRectF(rt + 1 - hs, t, hs, hs);
            selHandles[6] = QRectF(rt + 1 - hs, bo + 1 - hs, hs, hs);
            selHandles[7] = QRectF(l, bo + 1 - hs, hs, hs);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(selHandleBrush);
        for (const QRectF &handle : selHandles) {
            if (!handle.isNull())
                p.drawRect(handle);
        }
    }
    if (cursorRecord && (cursorRecord->labelFlags & 0x01) && grab >= grabMove) {
        // The edge passed as y is where the bubble points and also the position converted for a
        // label in millimetres, so the text belongs to the edge it touches.
        if (selRect.top() <= labelBelowUpTo)
            showWertCursor(false, selAnchorX, selRect.bottom(), p);
        else
            showWertCursor(true, selAnchorX, selRect.top(), p);
    }
}

void Glayout::paintScrollIndicators(QPainter &p)
{
    if (!showsScrollIndicators())
        return;
    QScrollBar *v = scrollArea->verticalScrollBar();
    QScrollBar *h = scrollArea->horizontalScrollBar();
    const QWidget *vp = scrollArea->viewport();
    p.save();
    // Moving the painter by the scroll values cancels the scrolling of the content, so the
    // indicators stay fixed in the viewport.
    p.translate(h->value(), v->value());
    if (v->maximum() > 0)
        gdraw->drawScrollBarV(vp->width(), vp->height(), titleHeight, extentHeight - titleHeight,
                              v->value(), v->maximum(), p);
    if (h->maximum() > 0)
        gdraw->drawScrollBarH(vp->height(), vp->width(), extentWidth, h->value(), h->maximum(), p);
    p.restore();
}

// Builds the label as a position "x:y" in millimetres, or, with bit 0x08 of labelFlags, as one
// value on the record's scale. The caller must have checked cursorRecord.
QString Glayout::wertCursorText(double x, double y)
{
    const KcwcurClass &cur = *cursorRecord;
    kkccfeldTyp target = {1, 16, 'H', 2, {0, 0}};
    if (cur.labelType != 0) {
        target.type = char(cur.labelType);
        target.decimals = qint8(cur.labelDecimals);
    }
    kkccfeldTyp realSource = {1, 8, 'r', 0, {0, 0}};
    unsigned char out[17];
    int err = 0;
    // converts v into the 16 characters of out; false (err set) on a conversion error
    auto convert = [&](kkccfeldTyp src, unsigned char *in) {
        // kkcc works through pointers, so it gets a fresh copy of the target each time and the
        // second coordinate starts from the same description as the first.
        kkccfeldTyp dst = target;
        std::memset(out, ' ', 16);
        out[16] = 0;
        err = kkcc(&src, &dst, in, out);
        return err == 0;
    };
    auto textOf = [&]() { return QString::fromLatin1(reinterpret_cast<char *>(out), 16).trimmed(); };

    QString text;
    bool ok = true;
    if (!(cur.labelFlags & 0x08)) {
        // Without a converter the plain pixel positions are shown.
        double mm[2] = {conv ? conv->pix2mmH(x) : x, conv ? conv->pix2mmV(y) : y};
        for (int k = 0; k < 2 && ok; ++k) {
            unsigned char in[8];
            std::memcpy(in, &mm[k], 8);
            ok = convert(realSource, in);
            if (ok)
                text += (k ? QStringLiteral(":") : QString()) + textOf();
        }
    } else {
        // Position 1 stands for scaleMin and the far end of the span for scaleMax. With a cell of
        // 101, a gap of 1 and a scale of 0 to 24, the span is 100 and x = 51 gives 50 * 24 / 100 =
        // 12.
        const double span = std::floor(gridCellWidth - cellGap);
        // a cell narrower than a pixel has no scale: its left edge is the minimum
        const double value = span >= 1
            ? std::round((x - 1) * (cur.scaleMax - cur.scaleMin) / span) + cur.scaleMin
            : cur.scaleMin;
        unsigned char in[8] = {};
        if (target.type == 'T') {
            // Converting a double outside the range of quint32 is undefined in C++, so large
            // values are capped at its maximum. Negative values and NaN fail the comparison and
            // become 0.
            const quint32 u = value > 0 ? quint32(qMin(value, 4294967295.0)) : 0;
            std::memcpy(in, &u, 4);
            ok = convert(kkccfeldTyp{1, 4, 'U', 0, {0, 0}}, in);
        } else {
            std::memcpy(in, &value, 8);
            ok = convert(realSource, in);
        }
        if (ok)
            text = textOf();
    }
    if (ok)
        return text;
    // one message per cursor record, not one per repaint while dragging
    const QByteArray key = labelKey();
    if (key != wertErrorKey) {
        wertErrorKey = key;
        if (program) {
            const Ptx *kk = baseData ? baseData->ptxKkcc : nullptr;
            program->showMsg(msgLabelConversion, kk ? kk->getLtx(err, 1) : QString::number(err));
        }
    }
    return QStringLiteral("Fehler");
}

// The mouse position is left out on purpose: with it, each step of a drag would make a new key and
// bring up the message again.
QByteArray Glayout::labelKey() const
{
    // what decides the label's conversion; a newer record may be copied over the old
    const KcwcurClass &cur = *cursorRecord;
    QByteArray key;
    key.append(reinterpret_cast<const char *>(&cursorRecord), sizeof cursorRecord);
    key.append(char(cur.labelType)).append(char(cur.labelDecimals)).append(char(cur.labelFlags));
    key.append(reinterpret_cast<const char *>(&cur.scaleMin), sizeof cur.scaleMin);
    key.append(reinterpret_cast<const char *>(&cur.scaleMax), sizeof cur.scaleMax);
    return key;
}

void Glayout::showWertCursor(bool above, double x, double y, QPainter &p)
{
    if (!cursorRecord)
        return;
    const QString text = wertCursorText(x, y);
    const QFont f = paintFont();
    const QFontMetricsF fm(f);
    // The sign of h carries the direction: a negative height mirrors the whole bubble upwards.
    // With h 20 the tip is at y and the body runs from y + 10 to y + 30; with -20 it runs from y -
    // 10 to y - 30.
    double h = fm.lineSpacing() + 2 * cellGap;
    if (above)
        h = -h;
    const double ah = std::fabs(h);
    const double w = fm.horizontalAdvance(text) + 2 * fm.horizontalAdvance(QStringLiteral("i")) + 2 * cellGap;

    QPolygonF bubble;
    bubble << QPointF(0, 0) << QPointF(ah / 4, h / 2) << QPointF(w / 2, h / 2)
           << QPointF(w / 2, 3 * h / 2) << QPointF(-w / 2, 3 * h / 2) << QPointF(-w / 2, h / 2)
           << QPointF(-ah / 4, h / 2);
    bubble.translate(x, y);
    const double labelTop = above ? y + 3 * h / 2 : y;
    // Spans the tip as well as the body, which makes it one and a half text heights tall.
    selLabelRect = QRect(int(x - w / 2), int(labelTop), int(w), int(3 * ah / 2));

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, int(cellGap)));
    p.setBrush(selBrush);
    QPainterPath path;
    path.addPolygon(bubble);
    path.closeSubpath();
    p.drawPath(path);
    // Above the selection h is negative, and normalized() turns the rectangle the right way up
    // before the text is centred in it.
    const QRectF body = QRectF(x - w / 2, y + h / 2, w, h).normalized();
    p.setPen(selLabelColour);
    p.setFont(f);
    p.drawText(body, Qt::AlignCenter, text);
    p.restore();
}
