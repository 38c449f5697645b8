// glayout_end.cpp: the final placement that closes both passes over a layout (fill
// and stretch, spacers, centring, list columns, tab areas, grid cells, extent, title,
// widget geometry and minimum size), and the scroll set-up of a window's layouts.
#include "graphics/glayout.h"
#include "graphics/gtlist.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "core/textwidth.h"
#include "graphics/glayoutgeom.h"
#include "graphics/gspaceitem.h"
#include "graphics/kkscrollarea.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgpos.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QFont>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint8 kindSpace = 30;

bool isFlowHor(int t) { return t == Laytyp::HOR || t == Laytyp::HOZ; }
bool isFlowVer(int t) { return t == Laytyp::VER || t == Laytyp::VEZ; }

// The kind is tested before the cast, so other objects cost no dynamic_cast. The result is null
// for a null object, for another kind and for an object of this kind that is not a GspaceItem, so
// callers test it.
GspaceItem *spaceOf(Gobj *obj)
{
    if (!obj || obj->kind != kindSpace)
        return nullptr;
    return dynamic_cast<GspaceItem *>(obj);
}

} // namespace

// True comes back just for a spacer whose mode is not 1. False covers two cases: the child is no
// spacer, or it is a mode 1 spacer, which has then been given its size from this layout.
bool Glayout::leaveSpacer(Gobj *child)
{
    GspaceItem *space = spaceOf(child);
    if (!space)
        return false;
    if (space->spaceMode() != 1)
        return true;
    space->initSize(this);
    return false;
}

void Glayout::showPassMsg(int id, const QString &text)
{
    // every resize runs the passes: a fault of the record is told once, not each time
    const QString key = QString::number(id) + QLatin1Char(' ') + text;
    const QString print = recordPrint();
    // The list of told messages belongs to one state of the record. Once the print differs, the
    // list starts empty and the same text may be told again.
    if (print != shownMsgRecord) {
        shownMsgRecord = print;
        shownMsgs.clear();
    }
    if (shownMsgs.contains(key))
        return;
    shownMsgs.append(key);
    if (program)
        program->showMsg(id, text);
    else
        DwoPrt::write(id, text, 'F');
}

// Joins the record's address with the fields that the pass messages depend on, such as gro for
// message 158 and flags28 with cols for 909. A message that depends on a further field needs that
// field here, or a change of it would not let the message be told again.
QString Glayout::recordPrint() const
{
    if (!record)
        return QString();
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(quintptr(record))
        .arg(record->laytyp)
        .arg(record->posBlock.gro)
        .arg(record->flags28)
        .arg(record->cols)
        .arg(record->rows);
}

// Sets the content so that content plus originX ends at the available width. With 800 available,
// originX 20 and an offset of 30, the content becomes 750 and the extent 770.
void Glayout::fillWidth()
{
    // layoutEnd takes the larger of the old extent and the new sum, so a wider extent from earlier
    // would win if it were not cleared.
    extentWidth = 0;
    contentWidth = availWidth - originX - offsetInParentX;
}

// Gives line height and character width in pixels. The layout's own lineHeight and charWidth stand
// when there is no record, no program or no font.
void Glayout::fontMeasures(double &lh, double &cw, bool leading)
{
    lh = lineHeight;
    cw = charWidth;
    if (!record || !program)
        return;
    // The default is written into the record itself, so later readers of the record see 244 and
    // not 0.
    if (record->font == 0)
        record->font = 244;
    QFont *f = program->getFont(qint8(record->font));
    if (!f)
        return;
    QFontMetricsF fm(*f);
    // With leading set, its absolute value is added. For a height of 16 and a leading of -1 that
    // gives 17, where lineSpacing gives 15.
    lh = leading ? fm.height() + std::abs(fm.leading()) : fm.lineSpacing();
    // The flag chooses the average width of the ten digits as the character width, in place of the
    // font's getZb value.
    if (record->flags28 & 0x08)
        cw = TextWidths::width(*f, QStringLiteral("0123456789")) / 10.0;
    else
        cw = TextWidths::getZb(*f);
}

// The steps depend on their order: the type's rules set the content, the extent is built from
// content and origin, title and fill rules may widen it, and the widget gets its geometry last.
// passState decides which parts run, such as the minimum size from 2 on.
void Glayout::layoutEnd()
{
    const int type = layoutType();
    const bool dialog = isDialogWindow();
    const bool top = !parentLayout;
    const quint8 fillH = record ? record->fillH : 0;
    const quint8 fillV = record ? record->fillV : 0;

    // 1: from here originX / originY hold everything of the extent that is not content
    if (top && dialog) {
        // This must come before the type's rules, which subtract originX and originY from the
        // available size to find the free room.
        originX += marginRight;
        originY += marginBottom;
    }
    if (record && (record->flags11 & 0x02)) {
        originX += frameRight;
        originY += frameBottom;
    }

    // 2: the type's own rules
    if (isFlowHor(type))
        endHor(dialog);
    else if (isFlowVer(type))
        endVer(dialog);
    else if (type == Laytyp::ABS)
        endAbs();
    else if (type == Laytyp::LIH)
        endLih();
    else if (type == Laytyp::TBH || type == Laytyp::TBV) {
        cursorY = contentHeight + originY;
        const double room = availWidth - originX - offsetInParentX;
        if (room > contentWidth && !dialog)
            contentWidth = room;
        titleWidth = contentWidth;
    } else if (type == Laytyp::TBN) {
        cursorY = titleHeight;
        // Bit 0x10 is a request for one activation. It is cleared here, so the next pass does not
        // activate the tab again unless the bit is set anew.
        if (record && (record->titleState & 0x10)) {
            record->titleState &= quint8(~0x10);
            setTabAktiv(this);
        }
        if ((fillH == 1 || fillH == 3) && !dialog)
            fillWidth();
    } else if (type == Laytyp::GRI) {
        endGri();
    } else if (type == Laytyp::GRA) {
        endGra();
    }

    // 3: label columns reach the top layout
    maxCols = std::min(maxCols, 15);
    // Widths go straight to the top layout, skipping the levels between, and can only grow there.
    // maxCols is the last index and not a count, so its limit of 15 means up to 16 columns.
    if (topLayout && topLayout != this) {
        for (int i = 0; i <= maxCols; ++i)
            topLayout->columnWidths[i] = std::max(topLayout->columnWidths[i], columnWidths[i]);
    }

    // 4: extent
    extentHeight = std::max(extentHeight, ceilPx(contentHeight + originY));
    // The extent never shrinks in this step. A rule that wants a smaller one has to set it to 0
    // first, as fillWidth, endHor, endVer and fitListWidth do.
    extentWidth = std::max(extentWidth, ceilPx(contentWidth + originX));

    // 5: a title that starts at the label column
    if (titleHeight > 0) {
        // In pass 2 the title text begins at the label column, so the title needs that column's
        // width less its normal start, plus iWidth and the base width. getMaxLayoutTitleWidth
        // starts from the same sum.
        if (passState == 2 && record && (record->titleFlags & 0x02))
            titleWidth = columnWidths[0] - titleTextX + iWidth + titleBaseWidth;
        extentWidth = std::max(extentWidth, titleWidth);
    }

    // 6: centring of nested layouts that ask for it
    if (centreChildren) {
        // centreInParent of a nested layout set the flag, because the nested layout is finished
        // before this extent is known. The shift is added to its present offset: extents of 300
        // and 201 give 99 * 0.5 = 49.5.
        for (Gobj *obj : qAsConst(passObjects)) {
            Glayout *sub = layoutOf(obj);
            if (!sub || !sub->record || !(sub->record->posBlock.alignH & 0x01))
                continue;
            const double d = std::round(extentWidth - sub->extentWidth) * 0.5;
            sub->offsetInParentX += d;
            sub->move(int(sub->x() + d), sub->y());
        }
    }

    // 7: final width
    double o = 0;
    if (top) {
        // A top layout outside a dialog takes exactly the available size for fill value 1, even
        // where its content is larger.
        if (!dialog && fillH == 1)
            extentWidth = availWidth;
        if (!dialog && fillV == 1)
            extentHeight = availHeight;
        o = std::max(extentWidth, titleWidth);
        // The title widget may widen the top layout too, except with fillH 2.
        if (titleWidgetWidth > o && fillH != 2)
            o = titleWidgetWidth;
    } else {
        o = std::max(extentWidth, titleWidth);
    }
    extentWidth = o;
    if (record) {
        record->width = extentWidth;
        record->height = extentHeight;
    }

    // 8: title placement
    if (titleHeight > 0)
        placeTitle(o);

    // 9: geometry
    const double geoX = offsetInParentX;
    // The top layout starts below the title widget. Nested layouts are placed inside it and need
    // no such shift.
    const double geoY = offsetInParentY + (top ? titleWidgetHeight : 0);
    // Width and height are taken before the scroll bars are added below. The widget keeps its size
    // without bars, while the extent and the record include the room for them.
    const double geoW = extentWidth;
    const double geoH = extentHeight;
    if (scrollArea && scrollBarsTakeRoom()) {
        const double b = std::ceil(::baseData.layoutSettings.scrollBarPx);
        // A vertical bar costs width and a horizontal one costs height. A layout with no extent in
        // that direction gets nothing added and stays empty.
        if (scrollArea->vBarShown && extentWidth > 0) {
            extentWidth += b;
            if (record)
                record->width += b;
        }
        if (scrollArea->hBarShown && extentHeight > 0) {
            extentHeight += b;
            if (record)
                record->height += b;
        }
    }

    // 10: minimum size before the geometry, so that last pass's minimum cannot hold
    // the widget at a size this pass has given up
    if (passState >= 2)
        applyMinimumSize();
    setGeometry(widgetPx(geoX), widgetPx(geoY), widgetPx(geoW), widgetPx(geoH));
}

// Free room goes first to stretch spacers and then to the fill rules. After the spacers took it,
// the difference is worked out again and is normally 0, so the room is not given out twice.
void Glayout::endHor(bool dialog)
{
    const int type = layoutType();
    if (hasStretchSpacers()) {
        // the end margins and frame (in originX by now) stay inside, as with fillWidth
        const double e = availWidth - contentWidth - originX - offsetInParentX;
        setSpacerHor(e);
        // A shortage is still handed to the spacers, but the content width does not shrink by it.
        // With 800 available, content 500, originX 20 and no offset, e is 280 and the content
        // becomes 780.
        if (e > 0)
            contentWidth += e;
    }
    // A HOZ layout with a given column count keeps its measured width even when fillH asks to
    // fill.
    const bool counted = type == Laytyp::HOZ && record && record->cols > 0;
    if (record && record->fillH == 1 && !dialog && !counted) {
        const double d = availWidth - contentWidth - originX - offsetInParentX;
        if (d > 0)
            fillWidth();
    }
    if (record && record->fillV == 1
        && availHeight - contentHeight - originY - offsetInParentY > 0) {
        // Cleared for the same reason as in fillWidth: the old extent would otherwise win in
        // layoutEnd. The new content ends at the available height.
        extentHeight = 0;
        contentHeight = availHeight - originY - offsetInParentY;
    }
    centreInParent();
}

// A nested layout just leaves a request with its parent, whose extent is not settled yet. A top
// layout centres itself in its holder widget: a holder of 1000 and content of 600 give an offset
// of 200.
void Glayout::centreInParent()
{
    if (!record)
        return;
    const bool h = record->posBlock.alignH & 0x01;
    const bool v = record->posBlock.alignV & 0x02;
    if (!h && !v)
        return;
    if (parentLayout) {
        parentLayout->centreChildren = 1;
        return;
    }
    QWidget *holder = parentWidget();
    // The offset is set and not added to, so repeated passes over the same sizes give the same
    // place.
    if (h && holder)
        offsetInParentX = (holder->width() - contentWidth) * 0.5;
    if (v && holder)
        offsetInParentY = (holder->height() - contentHeight) * 0.5;
}

// u is the height left over, negative when the content is too high. It stays 0 without fillV
// outside a dialog, and then neither the shrinking nor the cutting below has any effect.
void Glayout::endVer(bool dialog)
{
    double u = 0;
    if (record && record->fillV == 1)
        u = availHeight - contentHeight - originY;
    else if (dialog)
        u = availHeight - contentHeight - originY - titleHeight;

    // The spacers take all of u, a shortage included. Setting u to 0 afterwards keeps the steps
    // below from using the same amount again.
    if (hasStretchSpacers()) {
        setSpacerVer(u);
        contentHeight += u;
        u = 0;
    }
    // only the window's top layout stretches, and only when no scroll area lets it grow
    if (passState == 2 && topLayout == this && !scrollArea)
        stretchNested(u);
    // The content is cut to the available height if there is no scroll area to reach the rest. A
    // top layout in a dialog is left out and keeps its full height.
    if (u < 0 && !scrollArea && (parentLayout || !dialog)) {
        extentHeight = 0;
        contentHeight = availHeight - originY - titleWidgetHeight;
    }
    if (!dialog && record) {
        // Value 3 widens the content but never narrows it. Value 1 takes the available width in
        // both directions.
        if (record->fillH == 3) {
            const double room = availWidth - originX - offsetInParentX;
            if (room > contentWidth)
                fillWidth();
        } else if (record->fillH == 1) {
            fillWidth();
        }
    }
}

// Changes something only for a negative u: the first visible nested layout that may shrink and is
// higher than the shortage gives it up. With u = -50 and heights 40 and 200, the 40 is passed
// over, the 200 becomes 150 and what follows moves up by 50.
void Glayout::stretchNested(double u)
{
    double s = 0;
    bool absorbed = false;
    for (Gobj *obj : qAsConst(passObjects)) {
        if (obj->hidden)
            continue;
        Glayout *sub = layoutOf(obj);
        // s is 0 until a layout has absorbed the shortage, so objects before it keep their place.
        if (s != 0) {
            obj->y += s;
            if (sub && !sub->scrollArea)
                sub->move(sub->x(), int(obj->y));
        }
        if (absorbed || u >= 0 || !sub || obj->height == 0)
            continue;
        const bool mayShrink = (sub->record && (sub->record->flags37 & 0x02))
                               || sub->layoutType() == Laytyp::TBH;
        // A layout no higher than the shortage would end at zero or below, so the search goes on
        // to the next.
        if (!mayShrink || obj->height <= -u)
            continue;
        absorbed = true;
        if (sub->scrollArea) {
            s += u;
            contentHeight += u;
            // With a scroll area the content keeps its height and the view gets smaller:
            // fitScrollArea later takes this value as its height limit.
            sub->windowAvailHeight = sub->extentHeight + s;
        } else {
            if (record)
                record->height += u;
            s += u;
            contentHeight += u;
            obj->height += s;
            sub->resize(sub->width(), int(obj->height));
        }
    }
}

// Turns the width and height in the record's position block into pixels by mode. On false, w and h
// are untouched, so a caller can preset a fallback (endAbs) or ask again with another mode
// (endGra).
bool Glayout::ownGroSize(quint8 mode, double roomW, double roomH, bool gridFont, double &w,
                         double &h)
{
    const double ow = record ? record->posBlock.width : 0;
    const double oh = record ? record->posBlock.height : 0;
    switch (mode) {
    // The values are shares of the room: 0.5 of a room of 800 gives 400.
    case 16:
        w = std::round(ow * roomW);
        h = std::round(oh * roomH);
        return true;
    // The width counts characters and the height counts lines, measured in the record's font. The
    // height gets one pixel more.
    case 17: {
        double lh = 0;
        double cw = 0;
        fontMeasures(lh, cw, gridFont);
        w = ceilPx(cw * ow);
        h = ceilPx(oh * lh) + 1;
        return true;
    }
    case 18: {
        const double unit = symbolUnitPx();
        w = unit * ow;
        h = unit * oh;
        return true;
    }
    case 19:
        // Without a converter the mode fails silently, while an unknown mode is reported through
        // showPassMsg.
        if (!conv)
            return false;
        w = std::round(conv->mm2pixH(ow));
        h = std::round(conv->mm2pixV(oh));
        return true;
    default:
        showPassMsg(158, QStringLiteral("Layevnr:") + QString::number(layoutNumber)
                             + QStringLiteral(" gpos.gro:") + QString::number(mode));
        return false;
    }
}

void Glayout::endAbs()
{
    // an unknown mode keeps the extent the layout's own millimetres gave it
    double w = extentWidth;
    double h = extentHeight;
    // Without a record the mode is 0, which ownGroSize reports as unknown, and the preset extent
    // stays.
    ownGroSize(record ? record->posBlock.gro : 0,
               availWidth - frameLeft - frameRight - getMaxLayoutPosX(),
               availHeight - frameTop - frameBottom - getMaxLayoutPosY(), false, w, h);
    contentWidth = w;
    contentHeight = h;
    cursorX = originX + contentWidth;
    cursorY = originY + contentHeight;
}

// Rounded to a whole pixel before it is multiplied, so that multiples stay evenly spaced: a unit
// of 3.6 becomes 4, and ten units are 40 and not 36. The horizontal scale serves both directions.
// Without a converter the unit is 0.
double Glayout::symbolUnitPx() const
{
    if (!conv)
        return 0;
    return std::round(conv->mm2pixH(::baseData.layoutSettings.symbolUnit * ::baseData.skalf));
}

// Stacks the visible objects and lets the rows share one array of column widths. It takes two
// rounds over the rows, since the first one still collects the widths.
void Glayout::endLih()
{
    // The array starts with zeros and is kept for later passes, so widths found once are still
    // there when the next pass begins.
    if (!listWidths)
        listWidths = new double[listWidthCount]();
    contentWidth = 0;
    // a copy: listFont points into one of the rows, which all take the value
    const bool haveFont = listFont != nullptr;
    const QFont shared = haveFont ? *listFont : QFont();
    // Cleared before the rows take the new font, so that no pointer into a row's replaced font
    // remains.
    listFont = nullptr;
    QList<Gtlist *> rows;
    for (Gobj *obj : qAsConst(passObjects)) {
        if (obj->hidden)
            continue;
        obj->x = cursorX;
        obj->y = contentHeight;
        obj->height = listMinHeight;
        if (auto *row = dynamic_cast<Gtlist *>(obj)) {
            if (haveFont)
                row->setListFont(shared);
            row->initBreiten(listWidths);
            rows.append(row);
        }
        // The content grows by the minimum row height, or to the object's own height if that is
        // larger than the sum so far.
        contentHeight = std::max(obj->height, contentHeight + listMinHeight);
    }
    // a later row may have widened a column: every row takes the final widths
    for (Gtlist *row : qAsConst(rows))
        row->initBreiten(listWidths);
    for (Gobj *obj : qAsConst(passObjects))
        if (!obj->hidden)
            contentWidth = std::max(contentWidth, obj->width);
    if (!rows.isEmpty() && record && record->fillH == 1)
        fitListWidth(rows);
}

// Spreads the difference between available and measured width over the columns, from the last to
// the first, in whole-pixel steps. It changes the shared listWidths, so the row widths are summed
// anew at the end.
void Glayout::fitListWidth(const QList<Gtlist *> &rows)
{
    extentWidth = 0;
    const Gtlist *last = rows.last();
    // The last row sets the column count. At least 1 is used, because the count is a divisor
    // below.
    const int columns = std::max(1, last->cellCount());
    double rest = availWidth - contentWidth - originX - offsetInParentX;
    if (rest < 0) {
        // The step is at least one pixel. For a rest of -3 and 4 columns it is -1, so the last
        // three columns lose a pixel each and the first keeps its width.
        const double step = std::min(-1.0, std::ceil(rest / columns));
        // A font sized in points reports a pixel size of -1 and is left alone. Otherwise the size
        // drops by the step, with 10 pixels as the floor.
        if (last->font && last->font->pixelSize() > 0) {
            QFont smaller(*last->font);
            smaller.setPixelSize(int(std::max(10.0, smaller.pixelSize() + step)));
            for (Gtlist *row : rows)
                row->setListFont(smaller);
        }
        contentWidth += rest;
        for (int i = columns - 1; i >= 0 && rest < 0; --i) {
            const double take = std::max(rest, step);
            listWidths[i] += take;
            rest -= take;
        }
    } else if (rest > 0) {
        contentWidth += rest;
        // Rounded up so that the columns can take the whole rest: 10 pixels over 4 columns give a
        // step of 3, and the columns from the last to the first get 3, 3, 3 and 1.
        const double step = std::max(1.0, std::ceil(rest / columns));
        for (int i = columns - 1; i >= 0 && rest > 0; --i) {
            const double give = std::min(rest, step);
            listWidths[i] += give;
            rest -= give;
        }
    }
    for (Gtlist *row : rows) {
        double w = 0;
        for (int i = 0; i < row->cellCount(); ++i)
            w += listWidths[i];
        row->width = w;
    }
}

// Makes equal cells as large as the largest object in them, then derives the column count from
// that size and the available width.
void Glayout::endGri()
{
    double maxW = 0;
    double maxH = 0;
    int n = 0;
    {
        // The lock ends with this block because placeEqualCells takes the same mutex further down.
        QMutexLocker lock(&mutex);
        n = cells.size();
        for (const GlayoutCell *cell : qAsConst(cells)) {
            for (const Gobj *obj : qAsConst(cell->objects)) {
                // Such objects take their size from the cell. Counting them would feed the last
                // pass's cell size back in, and the cells could not get smaller.
                if (sizedByCell(obj))
                    continue;
                maxW = std::max(maxW, obj->width);
                maxH = std::max(maxH, obj->height);
            }
        }
    }
    contentWidth = maxW;
    contentHeight = maxH;
    double cw = contentWidth + gridGap + 2;
    const double ch = contentHeight + gridGap + 2;
    const double frames = frameLeft + frameRight;
    const int rowsGiven = record ? record->rows : 0;
    const int colsGiven = record ? record->cols : 0;
    const int columns = gridColumns(rowsGiven, colsGiven, n, availWidth - frames, cw);
    // With no row count given, the columns share the full width: 620 available, frames of 20 and 5
    // columns give cells of 120.
    if (rowsGiven <= 0)
        cw = std::max(1.0, (availWidth - frames) / columns);
    gridCellWidth = cw;
    gridCellHeight = ch;

    const int rows = placeEqualCells(columns, cw, ch);

    if (n == 0) {
        // An empty grid takes no room at all, so the frame and margins in the origin are dropped
        // as well.
        originX = originY = 0;
        contentWidth = contentHeight = 0;
        gridRows = gridCols = 0;
    } else {
        // Each cell width includes a gap, and the one after the last column is taken off again.
        // Three cells of 50 with frames of 10 and a gap of 5 give 155.
        contentWidth = columns * cw + frames - gridGap;
        contentHeight = frameTop + frameBottom + rows * ch - gridGap;
        gridRows = rows;
        gridCols = columns;
    }
    cursorX = originX + contentWidth;
    cursorY = originY + contentHeight;
}

// Gives the cells equal rectangles below the title and inside the frame, and returns the number of
// rows used. The skip values are passed in cell order, so that rectangle i belongs to cell i. The
// caller must not hold the mutex.
int Glayout::placeEqualCells(int columns, double cw, double ch)
{
    QMutexLocker lock(&mutex);
    QVector<int> skips;
    for (const GlayoutCell *cell : qAsConst(cells))
        skips.append(cell->skip);
    QVector<GeomRect> rects;
    const int rows = placeGridCells(skips, columns, cw, ch, frameLeft, frameTop + titleHeight, rects);
    for (int i = 0; i < cells.size() && i < rects.size(); ++i) {
        GlayoutCell *cell = cells[i];
        cell->x = rects[i].x;
        cell->y = rects[i].y;
        cell->width = rects[i].width;
        cell->height = rects[i].height;
    }
    return rows;
}

// Lays out cells whose size comes from the record's position block and not from their content.
// Columns and rows are equal, or kept in the vectors cellWidths and cellHeights when the flags ask
// for it in character mode.
void Glayout::endGra()
{
    const double aw = availWidth - frameLeft - frameRight - getMaxLayoutPosX();
    const quint8 gro = record ? record->posBlock.gro : 0;
    const int rowsGiven = record ? record->rows : 0;
    const int colsGiven = record ? record->cols : 0;
    int n = 0;
    {
        QMutexLocker lock(&mutex);
        n = cells.size();
    }
    double cw = 0;
    double ch = 0;
    bool ownWidths = false;
    bool ownHeights = false;
    const double ah = availHeight - frameBottom - frameTop - getMaxLayoutPosY();
    quint8 mode = gro;
    // an unknown mode sizes the cells in characters
    if (!ownGroSize(mode, aw, ah, true, cw, ch)) {
        mode = 17;
        // Mode 17 always succeeds, so cw and ch are set from here on. Mode 19 without a converter
        // also ends up here.
        ownGroSize(mode, aw, ah, true, cw, ch);
    }
    if (mode == 16) {
        cw -= gridGap;
        ch -= gridGap;
    } else if (mode == 17) {
        // A size in characters covers the text alone, so the gap is added to make it a cell size.
        cw += gridGap;
        ch += gridGap;
        if (record && (record->flags28 & 0x10)) {
            // Own widths need a column count to size their vector. Without one the message is
            // given and the columns stay equal.
            if (colsGiven == 0)
                showPassMsg(909, QStringLiteral("Layevnr:") + QString::number(layoutNumber));
            else
                ownWidths = true;
        }
        ownHeights = record && (record->flags28 & 0x20);
    }
    // a cell is at least one pixel, so that no count divides by zero
    cw = std::max(1.0, cw);
    ch = std::max(1.0, ch);

    int cols = 0;
    int rows = 0;
    const bool fill = record && (record->fillH == 1 || record->fillH == 3);
    gridShape(rowsGiven, colsGiven, n, aw, gridGap, fill, cw, cols, rows);
    // Stored before getCelWs and getCelHs run, since both work from these members.
    gridCellWidth = cw;
    gridCellHeight = ch;

    if (ownWidths) {
        if (!cellWidths)
            cellWidths = new QVector<double>();
        if (cellWidths->size() < colsGiven)
            cellWidths->resize(colsGiven);
    }
    if (ownHeights) {
        int count = rowsGiven;
        // Without a row count, the rows are estimated from the columns that fit: a width of 500
        // and cells of 120 fit 4 columns, so 12 cells make 3 rows.
        if (count == 0) {
            const int fit = int(std::trunc(aw / cw));
            count = fit >= 1 ? n / fit : 0;
        }
        if (count >= 1) {
            if (!cellHeights)
                cellHeights = new QVector<double>();
            cellHeights->resize(count);
        } else {
            // With no row to hold a height, the equal heights are used instead.
            ownHeights = false;
        }
    }

    if (ownWidths || ownHeights) {
        if (ownWidths) {
            contentWidth = getCelWs(rows, cols);
            contentHeight = ownHeights ? getCelHs(rows, cols) : rows * ch;
        } else {
            contentWidth = cols * cw;
            contentHeight = getCelHs(rows, cols);
        }
        contentHeight -= gridGap;
        // The cells must exist before they are placed, so that the places of the grid are filled
        // even where no object has made a cell.
        fillCells(cols * rows);
        placeVectorCells(cols, rows, cw, ch, ownWidths, ownHeights);
    } else {
        const int used = placeEqualCells(cols, cw, ch);
        // Skipped places can push cells into further rows, so the count grows to what the
        // placement used.
        if (n > 0)
            rows = std::max(rows, used);
        contentWidth = cols * cw - gridGap;
        contentHeight = rows * ch - gridGap;
        if (n == 0 && colsGiven == 0 && rowsGiven == 0)
            rows = cols = 0;
    }
    if (n == 0 && !(ownWidths || ownHeights)) {
        originX = originY = 0;
        contentWidth = contentHeight = 0;
    }
    cursorX = originX + contentWidth;
    cursorY = originY + contentHeight;
    gridRows = rows;
    gridCols = cols;
}

// Appends empty cells up to the count and never removes one. A cell's number is its index in the
// list, and the field index is marked stale because the list has changed. It locks the mutex, so
// the caller must not hold it.
void Glayout::fillCells(int count)
{
    QMutexLocker lock(&mutex);
    while (cells.size() < count) {
        auto *cell = new GlayoutCell;
        cell->number = cells.size();
        cells.append(cell);
        fieldIndexStale = true;
    }
}

// Fills the grid row by row, in the order of the cell list, and stops when the cells run out. A
// column or row beyond its vector falls back to the common size.
void Glayout::placeVectorCells(int cols, int rows, double cw, double ch, bool ownWidths,
                               bool ownHeights)
{
    QMutexLocker lock(&mutex);
    double y = titleHeight + frameTop;
    int index = 0;
    for (int r = 0; r < rows; ++r) {
        const double rh = ownHeights && r < cellHeights->size() ? cellHeights->at(r) : ch;
        double x = frameLeft;
        for (int c = 0; c < cols && index < cells.size(); ++c, ++index) {
            const double w = ownWidths && c < cellWidths->size() ? cellWidths->at(c) : cw;
            GlayoutCell *cell = cells[index];
            cell->x = x;
            cell->y = y;
            cell->width = w;
            cell->height = rh;
            x += w;
        }
        y += rh;
    }
}

// Fills cellWidths for the columns in use and returns their sum, so it has to run before
// placeVectorCells reads them. A cell width of 52.3 with a gap of 4 becomes 53. A cell narrower
// than the gap gets the gap's width.
double Glayout::getCelWs(int rows, int cols)
{
    Q_UNUSED(rows);
    if (!cellWidths)
        return 0;
    double sum = 0;
    for (int i = 0; i < cols && i < cellWidths->size(); ++i) {
        const double w = std::ceil(gridGap + std::max(gridCellWidth - gridGap, 0.0));
        (*cellWidths)[i] = w;
        sum += w;
    }
    return sum;
}

// Works like getCelWs but does not round up, so a height of 20.5 stays 20.5.
double Glayout::getCelHs(int rows, int cols)
{
    Q_UNUSED(cols);
    if (!cellHeights)
        return 0;
    double sum = 0;
    for (int i = 0; i < rows && i < cellHeights->size(); ++i) {
        const double h = gridGap + std::max(gridCellHeight - gridGap, 0.0);
        (*cellHeights)[i] = h;
        sum += h;
    }
    return sum;
}

QSizeF Glayout::getCelMaxSize() const
{
    return {gridGap, gridGap};
}

// Adds the offsets from this layout up to the top one, its own included. Taken from the available
// width, the sum leaves the room to the right of the layout's start.
double Glayout::getMaxLayoutPosX() const
{
    double sum = 0;
    for (const Glayout *l = this; l; l = l->parentLayout)
        sum += l->offsetInParentX;
    return sum;
}

double Glayout::getMaxLayoutPosY() const
{
    double sum = 0;
    for (const Glayout *l = this; l; l = l->parentLayout)
        sum += l->offsetInParentY;
    return sum;
}

// Finds the widest title in the whole tree, starting at the top layout whichever layout is asked.
// A work list replaces recursion, and one layout's mutex is released before the next is taken.
double Glayout::getMaxLayoutTitleWidth() const
{
    double w = columnWidths[0] - titleTextX + iWidth + titleBaseWidth;
    const Glayout *root = topLayout ? topLayout : this;
    QList<const Glayout *> todo{root};
    while (!todo.isEmpty()) {
        const Glayout *l = todo.takeLast();
        w = std::max(w, l->titleWidth);
        QMutexLocker lock(&l->mutex);
        for (Gobj *obj : qAsConst(l->objects)) {
            if (const Glayout *sub = layoutOf(obj))
                todo.append(sub);
        }
    }
    return w;
}

// Places the title text, widens the layout if text and buttons would overlap, and then measures
// the buttons from the right edge. The buttons come last because that edge may have moved.
void Glayout::placeTitle(double o)
{
    double a = std::min(availWidth, o);
    double p = 0;
    const double labelColumn = topLayout ? topLayout->columnWidths[0] : columnWidths[0];
    if (labelColumn > 0 && record && (record->titleFlags & 0x02)) {
        p = int(labelColumn);
    } else {
        p = titleTextX;
        // Centres the text between its normal start and the 16 button: with a width of 400, start
        // 10, button offset 40 and text 150, p is 10 + 200 * 0.5 = 110.
        if (record && (record->titleFlags & 0x01))
            p += (a - p - titleButton16Offset - titleTextWidth) * 0.5;
    }
    titleTextRect.moveLeft(p);
    // The title's needs win over the available width taken as the limit above: p 110, text 150 and
    // 80 for the buttons need 340, and a narrower layout grows to that.
    if (p + titleTextRect.width() > extentWidth - titleButtonsRoom) {
        a = p + titleTextRect.width() + titleButtonsRoom;
        extentWidth = a;
    }
    titleRect = QRectF(0, 0, a, titleHeight);
    if (conv) {
        button16MmX = conv->pix2mmH(a - titleButton16Offset);
        button8MmX = conv->pix2mmH(a - titleButton8Offset);
        button4MmX = conv->pix2mmH(a - titleButton4Offset);
    }
}

// Sets the minimum of the layout's widget and raises that of the widget holding it. The layout's
// flags from its window decide whether the full extent is the minimum.
void Glayout::applyMinimumSize()
{
    const quint8 sizeFlags = window ? window->sizeFlags : 0;
    if (sizeFlags & 0x20)
        minHeight = extentHeight;
    if (sizeFlags & 0x40)
        minWidth = extentWidth;
    // The minimum is held between 0 and the extent, so it can't force the widget above the size
    // found in this pass.
    minHeight = std::max(0.0, std::min(minHeight, extentHeight));
    minWidth = std::max(0.0, std::min(minWidth, extentWidth));
    const bool fold = ::baseData.moddes && (::baseData.moddes->scroll[2] & 0x01);
    QWidget *holder = parentWidget();
    if (fold && layoutNumber != 0) {
        // folded panes may shrink a numbered layout to nothing
        setMinimumSize(0, 0);
        if (holder)
            holder->setMinimumSize(0, 0);
        return;
    }
    setMinimumSize(widgetPx(minWidth), widgetPx(minHeight));
    if (holder) {
        // The holder's present minimum is kept if it is larger, so one layout does not undo what
        // another in the same holder needs.
        QSize least(std::max(holder->minimumWidth(), widgetPx(minWidth)),
                    std::max(holder->minimumHeight(), widgetPx(minHeight)));
        // a window no larger than its screen: a window's whole area is painted into an
        // image of its size, gigabytes for a layout of a billion millimetres; what does
        // not fit is scrolled or cut, as on any window larger than the screen
        if (holder->isWindow()) {
            const QScreen *screen = holder->screen();
            if (screen)
                least = least.boundedTo(screen->availableVirtualSize());
        }
        holder->setMinimumSize(least);
    }
}

bool Glayout::hasStretchSpacers() const
{
    for (Gobj *obj : qAsConst(passObjects)) {
        const GspaceItem *space = spaceOf(obj);
        if (space && space->spaceMode() == 0)
            return true;
    }
    return false;
}

void Glayout::setSpacerHor(double extra)
{
    shareSpacers(extra, false);
}

void Glayout::setSpacerVer(double extra)
{
    shareSpacers(extra, true);
}

// Gives the extra room to the mode 0 spacers by weight and shifts what follows them. Shares and
// spacers are matched by index, so both lists are built in the same loop.
void Glayout::shareSpacers(double extra, bool vertical)
{
    QVector<Gobj *> stretch;
    QVector<double> weights;
    for (Gobj *obj : qAsConst(passObjects)) {
        const GspaceItem *space = spaceOf(obj);
        if (!space || space->spaceMode() != 0)
            continue;
        stretch.append(obj);
        weights.append(space->spaceWeight());
    }
    const QVector<double> shares = spacerShares(weights, extra, vertical);
    for (int i = 0; i < stretch.size(); ++i) {
        if (vertical)
            stretch[i]->height = shares[i];
        else
            stretch[i]->width = shares[i];
    }
    // everything after a stretched spacer moves by what the spacers before it took
    double moved = 0;
    // With shares of 30 and 70, objects between the two spacers move by 30 and those after the
    // second by 100. A spacer moves by the earlier shares first and adds its own afterwards.
    for (Gobj *obj : qAsConst(passObjects)) {
        if (moved != 0) {
            if (vertical)
                obj->y += moved;
            else
                obj->x += moved;
            // For this kind the changed coordinates alone are not enough, so its position is set
            // again after the shift.
            if (obj->kind == GobjKind::Knopf)
                setGknopfPos(obj);
        }
        const GspaceItem *space = spaceOf(obj);
        if (space && space->spaceMode() == 0)
            moved += vertical ? obj->height : obj->width;
    }
}

void Glayout::setScroll()
{
    // Nested layouts before the layout that holds them, in the order of a walk into each
    // one in turn. Taking each layout and then its children last to first, that order
    // comes out backwards, without a call depth that follows the nesting.
    QVector<Glayout *> todo{this};
    // If A holds B and C, and B holds D, the list becomes A, C, B, D. Read backwards, it handles
    // D, B, C and then A.
    QVector<Glayout *> order;
    while (!todo.isEmpty()) {
        Glayout *l = todo.takeLast();
        order.append(l);
        for (Gobj *obj : qAsConst(l->passObjects))
            if (Glayout *sub = layoutOf(obj))
                todo.append(sub);
    }
    for (int i = order.size() - 1; i >= 0; --i)
        order.at(i)->fitScrollArea();
}

// Sets the visible part of a scrolled layout to the smallest of its extent, its available size and
// the room its surroundings offer. Nothing happens unless both the scroll area and its view exist.
void Glayout::fitScrollArea()
{
    QScrollArea *area = scrollView();
    if (!scrollArea || !area)
        return;

    double w = 0;
    double h = 0;
    if (!parentLayout) {
        w = availWidth;
        // A tab page is measured against the layout around its tab container, less that layout's
        // title. The record's size is preferred there, as it holds the room for scroll bars.
        h = availHeight;
    } else if (parentLayout->layoutType() == Laytyp::TBN && parentLayout->parentLayout) {
        const Glayout *grand = parentLayout->parentLayout;
        w = grand->record ? grand->record->width : grand->extentWidth;
        h = (grand->record ? grand->record->height : grand->extentHeight) - grand->titleHeight;
    } else {
        w = parentLayout->extentWidth - offsetInParentX;
        h = parentLayout->extentHeight - offsetInParentY;
    }
    // A limit set from outside replaces the room worked out above, and 0 means there is none.
    // stretchNested sets the height limit this way.
    if (windowAvailWidth != 0)
        w = windowAvailWidth;
    if (windowAvailHeight != 0)
        h = windowAvailHeight;
    // An extent of 900, 800 available and a room of 600 give a view of 600. The lower bound of 0
    // covers offsets larger than the parent.
    const double vw = std::max(0.0, std::min({extentWidth, availWidth, w}));
    const double vh = std::max(0.0, std::min({extentHeight, availHeight, h}));
    // The content has to keep its own size. If the area resized it to the view, nothing would be
    // left to scroll.
    area->setWidgetResizable(false);
    area->setGeometry(int(offsetInParentX), int(offsetInParentY + titleWidgetHeight), int(vw),
                      int(vh));
    createScrollArrows();
    // The bars are settled before vBarShown and hBarShown are read below, so the arrows get the
    // area that the bars leave free.
    showScrollBars();
    double aw = vw;
    double ah = vh;
    if (scrollBarsTakeRoom()) {
        const double bar = ::baseData.layoutSettings.scrollBarPx;
        if (scrollArea->vBarShown)
            aw -= bar;
        if (scrollArea->hBarShown)
            ah -= bar;
    }
    setScrollArrowsGeo(aw, ah);
}
