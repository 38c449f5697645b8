// flist_paint.cpp: painting of Flist: title row with sort and search markers, the
// rows of the visible band (tree lines, fold symbols, marks, cursor, icons, search
// hits), the grid, the scroll bars and the scroll symbols.
#include "functions/flist.h"

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "net/records/kcflist.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Draws the list in layers: background, title, rows, grid, then scroll bars and symbols on top.
// paint first stores the visible size and clamps the scroll offsets, because the later steps shift
// content by hScroll and vScroll. Title, rows and grid share the column edges in colX, which keeps
// them aligned. Row data is read under rowMutex: paintRows holds it for its whole band, paintGrid
// just for the count.
constexpr int desTitlePattern = 120 - 104;   // byte 120 of the design record: the title's fill pattern
constexpr char symFold = 3;                  // the marker and fold symbol
} // namespace

void Flist::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

// The limits cannot be negative, so content smaller than the view is held at offset 0. Clamping
// also pulls the view back when content shrinks: contentHeight 1000 and visHeight 400 give a limit
// of 600, and a vScroll of 700 becomes 600. pageRows adds one for a partly visible row.
void Flist::updateScrollLimits()
{
    maxHScroll = std::max(0.0, totalWidth - visWidth);
    maxVScroll = std::max(0.0, contentHeight - visHeight);
    pageRows = rowHeight > 0 ? int((visHeight - titleHeight) / rowHeight) + 1 : 1;
    rowsToMeasure = pageRows + 2;
    hScroll = qBound(0.0, hScroll, maxHScroll);
    vScroll = qBound(0.0, vScroll, maxVScroll);
}

void Flist::paint(QPainter &p)
{
    const QRect vis = visibleRect();
    visWidth = vis.width();
    visHeight = vis.height();
    p.fillRect(vis, bgBrush);
    updateScrollLimits();
    if (!(def->listFlags() & 0x10))
        paintTitle(p);
    paintRows(p);
    paintGrid(p);
    paintScroll(p);
}

void Flist::paintTitle(QPainter &p)
{
    const Gdraw *gd = prog ? prog->getGdraw() : nullptr;
    const KcsmoddesClass *des = baseData.moddes;
    if (gd)
        gd->drawRectInt(titleRect.translated(-hScroll, 0), char(des ? des->schalter[desTitlePattern] : 1),
                        titleBoxCol, 0, p);
    p.setFont(font);
    const int n = std::min(def->colCount(), colW.size());
    for (int c = 0; c < n; ++c) {
        QRectF r(colX[c] + blankW - hScroll, lineH, colW[c] - 2 * blankW, iconSize);
        const double symY = (titleHeight - markerW) / 2;
        // Each marker takes markerW off the right end of r, so on a column that is both sorted and
        // searched the search marker lands left of the sort marker and the text ends before both:
        // with r ending at 100 and markerW 10, they start at 90 and 80.
        if (c == def->sortCol()) {
            // ascending points up, descending down
            if (gd)
                gd->drawSymInt(r.right() - markerW, symY, markerW, markerW, def->sortDesc() ? 0 : 180, symCol1,
                               symCol2, 1, symFold, p);
            r.setWidth(r.width() - markerW);
        }
        if (c == def->searchCol() && searching()) {
            const bool filter = def->searchFlags() & 0x01;
            if (gd)
                gd->drawSymInt(r.right() - markerW, symY, markerW, markerW, filter ? 0 : 45, symCol1, symCol2,
                               filter ? 0x1b : 0x0f, symFold, p);
            r.setWidth(r.width() - markerW);
        }
        p.setPen((def->colFlags(c) & 0x01) ? titleHiCol : titleTextCol);
        p.drawText(r, (isTextCol(c) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, def->colTitle[c]);
    }
}

void Flist::paintRows(QPainter &p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Keeps a row that is partly scrolled under the title from painting over it.
    p.setClipRect(QRectF(0, titleHeight, visWidth, visHeight - titleHeight));
    p.setFont(font);
    QMutexLocker lock(&rowMutex);
    syncVisible();
    if (rowStep > 0) {
        // straight to the first row of the band: row k lies at rowTop + k x rowStep
        const int first = std::max(0, int(std::floor(vScroll / rowStep)));
        // With rowStep 20 and vScroll 250 the loop starts at row 12, whose y is rowTop - 10, and
        // it stops at the first row that starts below the view.
        for (int k = first; k < visRows.size(); ++k) {
            const double y = rowTop + k * rowStep - vScroll;
            if (y >= visHeight)
                break;
            paintRow(p, visRows.at(k), y);
        }
    }
    p.restore();
}

// pos indexes rows, not the shown rows, and the caller must hold rowMutex. The last lineH of the
// row's height belongs to the line below it, so the row's content is placed in body.
void Flist::paintRow(QPainter &p, int pos, double y)
{
    const ListRow &r = *rows.at(pos);
    const kcflistfktTyp &h = *r.header;
    const bool tree = def->listFlags2() & 0x04;
    const int level = tree ? h.level : 0;
    // One indent per ancestor plus one for the row's own symbol or branch: level 2 with an indent
    // of 16 moves the content by 48.
    const double ind = tree ? (level + 1) * indent : 0;
    const double x0 = (colX.isEmpty() ? lineW : colX[0]) - hScroll;
    const double body = rowHeight - lineH;
    const bool marked = h.marked != 0;
    const int bgCode = h.bgCol ? h.bgCol : -76;
    const QColor bg = marked ? col(-79) : col(bgCode);
    const QColor fg = marked ? col(-98) : col(h.fgCol ? h.fgCol : -93);
    const Gdraw *gd = prog ? prog->getGdraw() : nullptr;

    if (tree) {
        // Neighbours come from rows and not from visRows, so a row whose children are folded away
        // still finds a deeper next row and keeps its fold symbol.
        const ListRow *next = pos + 1 < rows.size() ? rows.at(pos + 1) : nullptr;
        const ListRow *prev = pos > 0 ? rows.at(pos - 1) : nullptr;
        const double half = indent / 2;
        for (int l = 0; l < level; ++l)
            p.fillRect(QRectF(x0 + l * indent + half, y, lineW, rowHeight), gridCol);
        const double cx = x0 + level * indent;
        if (next && next->header->level > level) {
            if (gd)
                gd->drawSymInt(cx, y + (body - indent) / 2, indent, indent, (h.fold & 0x02) ? 90 : 180, symCol1,
                               symCol2, 1, symFold, p);
        } else {
            // The next row is not deeper here: if it has the same level the line runs on to it,
            // otherwise the branch ends and the line stops at half height.
            const bool ends = !next || next->header->level < level;
            p.fillRect(QRectF(cx + half, y, lineW, ends ? body / 2 : rowHeight), gridCol);
            p.fillRect(QRectF(cx + half, y + body / 2, half, lineH), gridCol);
        }
        p.fillRect(QRectF(x0 + ind - lineW, y, lineW, rowHeight), gridCol);
        if (prev && prev->header->level > level)
            p.fillRect(QRectF(cx, y, ind - level * indent, lineH), gridCol);
    }

    const QRectF rowRect(x0 + ind, y, std::max(0.0, totalWidth - lineW - ind), body);
    p.fillRect(rowRect, bg);
    if (hasFocus && pos == curRow) {
        QPen pen((!marked && bgCode != -79) ? col(-121) : fg, 1, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rowRect.x() + 1, y + 1, rowRect.width() - 5, rowHeight - 4));
    }

    const QFontMetricsF fm(font);
    const int n = std::min(def->colCount(), colW.size());
    const bool iconRows = def->listFlags() & 0x08;
    for (int c = 0; c < n; ++c) {
        double x = colX[c] + blankW - hScroll;
        double w = colW[c] - 2 * blankW;
        if (c == 0) {
            x += ind;
            w = std::max(0.0, w - ind);
        }
        QString text = cellText(r, c);
        if (!isTextCol(c))
            text = text.trimmed();
        const quint8 flags = def->colFlags(c);
        // iconCell without an icon leaves the cell empty, while a cell that is no iconCell falls
        // through to text. With 5 icons in the table, cell text 3 under flag 0x04 draws
        // iconTable.at(2) and 6 is printed as text, but a row icon number of 6 leaves the first
        // cell empty.
        QIcon *icon = nullptr;
        bool iconCell = false;
        if (flags & 0x04) {
            bool ok = false;
            const int i = text.trimmed().toInt(&ok);
            if (ok && i >= 1 && i <= iconTable.size()) {
                icon = iconTable.at(i - 1);
                iconCell = true;
            }
        } else if (flags & 0x02) {
            if (!text.trimmed().isEmpty()) {
                icon = namedIcon(text.trimmed());
                iconCell = true;
            }
        } else if (c == 0 && h.icon != 0) {
            // a number beyond the table draws no icon
            iconCell = true;
            if (h.icon <= iconTable.size())
                icon = iconTable.at(h.icon - 1);
        } else if (c == 0 && (def->listFlags() & 0x05)) {
            icon = namedIcon(iconNameOf(0, text.trimmed()));
            iconCell = true;
        }
        if (iconCell) {
            if (!icon)
                continue;
            QRectF sq;
            if (!iconRows) {
                const double ix = tree && c == 0 ? x0 + ind - lineW : colX[c] - hScroll + (colW[c] - iconSize) / 2;
                sq = QRectF(ix, y + (body - iconSize) / 2, iconSize, iconSize);
            } else {
                sq = QRectF(colX[c] - hScroll + (c == 0 ? ind : 0), y, iconSize, iconSize);
                if (!marked)
                    sq.adjust(iconPad, iconPad, -iconPad, -iconPad);
            }
            icon->paint(&p, sq.toRect());
            continue;
        }
        const QRectF cr(x, y, w, body);
        const Qt::Alignment align = (isTextCol(c) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        p.setPen(fg);
        p.drawText(cr, align, text);
        const QString &st = def->searchText;
        // An empty search text must be kept out: each search resumes st.size() further on, so it
        // would match at the same place without end.
        if (searching() && c == def->searchCol() && !st.isEmpty()) {
            const Qt::CaseSensitivity cs = (def->searchFlags() & 0x02) ? Qt::CaseSensitive : Qt::CaseInsensitive;
            // Hits are painted over the text already drawn, so their start must match its
            // alignment: right-aligned text 60 wide in a cell at x = 10 with w = 100 begins at 50.
            const double start = isTextCol(c) ? x : x + w - fm.horizontalAdvance(text);
            for (int i = text.indexOf(st, 0, cs); i >= 0; i = text.indexOf(st, i + st.size(), cs)) {
                const QString hit = text.mid(i, st.size());
                const QRectF hr(start + fm.horizontalAdvance(text.left(i)), y, fm.horizontalAdvance(hit), body);
                p.fillRect(hr, col(-42));
                p.setPen(col(-45));
                p.drawText(hr, Qt::AlignLeft | Qt::AlignVCenter, hit);
            }
        }
    }
    p.fillRect(QRectF(x0 + ind, y + body, std::max(0.0, totalWidth - lineW - ind), lineH), gridCol);
}

void Flist::paintGrid(QPainter &p)
{
    int shown;
    {
        QMutexLocker lock(&rowMutex);
        shown = visibleCount();
    }
    // Column lines end with the last shown row instead of running through the empty area: a title
    // of 20 and 5 rows of 20 with lineH 1 give 119.
    const double bottom = std::min(visHeight, titleHeight + shown * rowHeight - lineH);
    for (int c = 0; c < colX.size(); ++c)
        p.fillRect(QRectF(colX[c] - lineW - hScroll, 0, lineW, bottom), gridCol);
    p.fillRect(QRectF(-hScroll, 0, totalWidth - 2, lineH), gridCol);
    if (titleHeight > lineH)
        p.fillRect(QRectF(-hScroll, rowHeight, totalWidth, lineH), gridCol);
}

QPointF Flist::symCentre(Hit which) const
{
    // Centres on the content where that is smaller than the view: 300 of content in a view 600
    // wide gives cx = 150.
    const double cx = std::min(visWidth, totalWidth) / 2;
    const double cy = std::min(visHeight, contentHeight) / 2;
    switch (which) {
    case Hit::Up:
        return {cx, titleHeight + symSize / 2};
    case Hit::Down:
        return {cx, visHeight - symSize / 2};
    case Hit::Left:
        return {symSize / 2, cy};
    case Hit::Right:
        return {visWidth - symSize / 2, cy};
    default:
        return {};
    }
}

// updateScrollLimits keeps the offsets between 0 and their limits, so a symbol goes away exactly
// when nothing is left to scroll its way; with a limit of 0 neither of the pair shows.
bool Flist::symShown(Hit which) const
{
    switch (which) {
    case Hit::Up:
        return vScroll > 0;
    case Hit::Down:
        return vScroll < maxVScroll;
    case Hit::Left:
        return hScroll > 0;
    case Hit::Right:
        return hScroll < maxHScroll;
    default:
        return false;
    }
}

void Flist::paintScroll(QPainter &p)
{
    const Gdraw *gd = prog ? prog->getGdraw() : nullptr;
    if (!gd)
        return;
    if (scrollShown) {
        if (maxVScroll != 0)
            gd->drawScrollBarV(visWidth, visHeight - titleHeight, titleHeight, contentHeight - titleHeight, vScroll,
                               maxVScroll, p);
        if (maxHScroll != 0)
            gd->drawScrollBarH(visHeight, visWidth, totalWidth, hScroll, maxHScroll, p);
        // Starting a running QTimer restarts it, so its interval counts from the last paint with
        // the bars shown.
        scrollTimer->start();
    }
    static const struct {
        Hit hit;
        int code;
    } syms[] = {{Hit::Up, 3}, {Hit::Down, 4}, {Hit::Left, 1}, {Hit::Right, 2}};
    for (const auto &s : syms) {
        if (!symShown(s.hit))
            continue;
        const QPointF c = symCentre(s.hit);
        gd->drawScrollSym(c.x(), c.y(), symSize, lineW, s.code, bgBrush, p);
    }
}
