// colsel_area.cpp: the painted parts of the colour chooser: strips, grids and
// swatches, with their mouse and wheel input.
#include "fields/colsel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int wheelSteps = 1000;   // a wheel turn moves a strip by 1/1000
} // namespace

ColSelArea::ColSelArea(int t, ColSel *dialog) : QWidget(dialog), type(t), dlg(dialog)
{
    setObjectName(QStringLiteral("ColSelArea") + QString::number(t));
}

void ColSelArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void ColSelArea::paint(QPainter &p)
{
    switch (type) {
    case Hue:
    case Lightness:
    case Saturation:
        drawHSL(p);
        break;
    case Basic:
    case Custom:
    case Series:
        drawGrid(p);
        break;
    case New:
        p.fillRect(rect(), dlg->neu);
        break;
    case Start:
        p.fillRect(rect(), dlg->aktuell);
        break;
    default:
        break;
    }
}

void ColSelArea::drawHSL(QPainter &p)
{
    // Without antialiasing each one-pixel line fills exactly its own row, so neighbouring colours
    // do not blend.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int n = height();
    // Dividing by n - 1 lets the strip run from 0 to 1 inclusive: row 25 of 101 is 0.25. A strip
    // one pixel high divides by 1 instead of 0.
    const double last = n > 1 ? n - 1 : 1;
    const int w = width();
    for (int i = 0; i < n; ++i) {
        const double v = i / last;
        QColor c;
        if (type == Hue)
            c = QColor::fromHslF(v, dlg->valS, dlg->valL);
        else if (type == Lightness)
            c = QColor::fromHslF(dlg->valH, dlg->valS, v);
        else
            c = QColor::fromHslF(dlg->valH, v, dlg->valL);
        p.setPen(QPen(c, 1));
        p.drawLine(0, i, w, i);
    }
    // For a height of 101 a lightness of 0.5 puts the marker at row 50. A hue of -1 falls above
    // the strip and shows no marker.
    const int y = int((n - 1) * dlg->component(type));
    QPen mark(dlg->fixed[ColSel::MarkCol], 1);
    mark.setDashPattern(dlg->dashes);
    p.setPen(mark);
    p.drawLine(0, y, w, y);
    mark.setColor(dlg->fixed[ColSel::MarkCol2]);
    // The second pass starts one dash later and so fills the gaps of the first; two alternating
    // colours keep the marker visible on any strip colour.
    mark.setDashOffset(dlg->dashes.value(0));
    p.setPen(mark);
    p.drawLine(0, y, w, y);
}

void ColSelArea::drawGrid(QPainter &p)
{
    p.fillRect(rect(), dlg->bgBrush);
    const QColor *table = dlg->gridColors(type);
    // Adding h lets the last cell's gap fall outside: with width 318 and h = 2 the step is 20, and
    // the last cell covers 300 to 318.
    const double colStep = (width() + dlg->h) / double(columns);
    const int rowStep = height() / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // an empty memory cell shows white, ready to take a colour
            const QColor &colour = table[r * columns + c];
            p.fillRect(QRectF(c * colStep, r * rowStep, colStep - dlg->h, rowStep - dlg->h),
                       colour.isValid() ? colour : QColor(Qt::white));
        }
    }
}

int ColSelArea::cellAt(const QPoint &pos) const
{
    if (width() <= 0 || height() <= 0)
        return -1;
    // The gaps count as part of the cells. In a grid of 320 x 90 the point (50, 70) is column 2,
    // row 2, so cell 34.
    const int c = qBound(0, int(columns * pos.x() / double(width())), columns - 1);
    const int r = qBound(0, int(rows * pos.y() / double(height())), rows - 1);
    return r * columns + c;
}

void ColSelArea::stripTo(int y)
{
    if (height() <= 0)
        return;
    // The clamp matters when a drag leaves the strip. With height 200, y = 50 sets 0.25, and y
    // beyond 200 sets 1.
    dlg->component(type) = qBound(0, y, height()) / double(height());
    dlg->updateCols(QColor::fromHslF(dlg->valH, dlg->valS, dlg->valL, dlg->valA));
}

void ColSelArea::mousePressEvent(QMouseEvent *e)
{
    switch (type) {
    case Hue:
    case Lightness:
    case Saturation:
        // Other buttons go to the base class, which ignores the press, so it reaches the dialog
        // and can start dragging it.
        if (e->button() != Qt::LeftButton)
            break;
        stripTo(e->pos().y());
        e->accept();
        return;
    case Basic:
    case Custom:
    case Series:
        dlg->gridPress(type, cellAt(e->pos()), e->button());
        e->accept();
        return;
    case Start:
        if (e->button() != Qt::LeftButton)
            break;
        dlg->updateCols(dlg->aktuell);
        e->accept();
        return;
    default:
        break;
    }
    QWidget::mousePressEvent(e);
}

void ColSelArea::mouseMoveEvent(QMouseEvent *e)
{
    // The comparison relies on the three strips having the lowest type numbers.
    if (type <= Saturation && (e->buttons() & Qt::LeftButton)) {
        stripTo(e->pos().y());
        e->accept();
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void ColSelArea::wheelEvent(QWheelEvent *e)
{
    const int turn = e->angleDelta().y();
    if (type > Saturation || turn == 0) {
        QWidget::wheelEvent(e);
        return;
    }
    // a turn toward the user (negative delta) moves down the strip
    double &v = dlg->component(type);
    // Each wheel event is one step, however large its delta, from the nearest thousandth: 0.5004
    // goes to 0.501 or 0.499. The bound then holds the result within 0 to 1.
    const long step = std::lround(v * wheelSteps) + (turn < 0 ? 1 : -1);   // halves away from zero
    v = qBound(0L, step, long(wheelSteps)) / double(wheelSteps);
    dlg->updateCols(QColor::fromHslF(dlg->valH, dlg->valS, dlg->valL, dlg->valA));
    e->accept();
}
