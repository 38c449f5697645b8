// gtlist.cpp: the text list row: font, column widths and painting of its cells.
#include "graphics/gtlist.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/textwidth.h"
#include "net/records/kcsprofab.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int designListLine = 28;   // design model measure: list line width, mm
constexpr qint8 defaultFont = -12;
constexpr qint8 defaultInk = -93;

// Measuring and painting both take their font from here, so a column's width fits the text drawn
// in it. Weight and italic are set either way: the base font's own bold or italic does not carry
// over to a plain cell. On the weight scale used here 75 is bold and 50 normal.
QFont cellFont(const QFont &base, quint8 cellFlags)
{
    QFont f(base);
    f.setWeight(cellFlags & KCG_TLCELL_BOLD ? 75 : 50);
    f.setItalic(cellFlags & KCG_TLCELL_ITALIC);
    return f;
}
} // namespace

Gtlist::Gtlist(const uchar *rec, quint32 len, R4prog *prog) : KcgtlistClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gtlist"));
    if (fontNr == 0)
        fontNr = defaultFont;
}

Gtlist::~Gtlist()
{
    delete font;
}

void Gtlist::setListFont(const QFont &f)
{
    // An equal font keeps the present object, so a pointer handed out by getFont stays valid.
    // Otherwise the old object is deleted and such a pointer dangles. The row's height is left as
    // init computed it.
    if (font && *font == f)
        return;
    delete font;
    font = new QFont(f);
}

void Gtlist::init()
{
    if (fontNr == 0)
        fontNr = defaultFont;
    QFont f;   // a copy: this may run in the connection thread
    if (prog)
        prog->getFont(fontNr, &f);
    const Conv *conv = prog ? prog->getConv() : nullptr;
    // A block height in the record overrides the size of the numbered font. The pixel size must be
    // a whole number of at least 1, so it is rounded up: 13.2 becomes 14.
    if (posBlock.height > 0 && conv)
        f.setPixelSize(int(std::ceil(conv->mm2pixV(posBlock.height))));
    delete font;
    font = new QFont(f);
    height = QFontMetricsF(f).lineSpacing();
    const auto pf = prog ? prog->getProgfab() : nullptr;
    // The program's own line measures need both the flag and its record. With the flag set but no
    // record, the design model's measures apply.
    if ((flags & KCG_TLIST_PROG_LINES) && pf) {
        lineWidth = conv ? conv->mm2pixV(pf->fontHoehe[KcsprofabClass::fontCount - 1]) : 0;
        lineColour = pf->farbeC;
    } else {
        // des points into what models holds, so models has to stay alive as long as des is read.
        const auto models = baseData.modelsHere();
        const KcsmoddesClass *des = models.des.get();
        lineWidth = conv && des ? conv->mm2pixV(des->mass[designListLine]) : 0;
        lineColour = prog ? prog->getModCol(char(-60)) : QColor();
    }
    // Top and bottom lines each add their full width: a line spacing of 18 with 2 pixel lines on
    // both sides gives a height of 22.
    if (flags & KCG_TLIST_TOP)
        height += lineWidth;
    if (flags & KCG_TLIST_BOTTOM)
        height += lineWidth;
    // a row that does not answer clicks takes the same symbol colours
    if (prog) {
        symbolFore = prog->getModCol(char(-69));
        symbolBack = prog->getModCol(char(-70));
    }
    width = 0;
}

// The shared entries only grow: a column at 40 becomes 55 when this row's cell needs 55, and stays
// 40 when it needs 30. The columns are therefore final only after the last row has been measured,
// and the row's width is the sum as it stands during this call.
void Gtlist::initBreiten(GtlistBreiten *w)
{
    widths = w;
    width = 0;
    if (!w || !font)
        return;
    const QFontMetricsF fm(*font);
    // Halving, rounding up and doubling gives an even number of whole pixels, so that paint can
    // put half of it before the text: a blank of 5 gives 6, thus 3 on the left.
    inset = (flags & KCG_TLIST_INSET) ? 2 * std::ceil(fm.horizontalAdvance(QLatin1Char(' ')) / 2) : 0;
    for (int i = 0; i < cellCount(); ++i) {
        const KcgtlistCell &c = cells[i];
        // A spanning cell does not widen its own column, because its text may run on into the next
        // ones. The column still counts towards the row's width.
        if (!(c.flags & KCG_TLCELL_SPAN)) {
            double cw = TextWidths::width(cellFont(*font, c.flags), c.text) + inset;
            if (c.flags & KCG_TLCELL_SEPARATOR)
                cw += lineWidth;
            if ((c.flags & KCG_TLCELL_SYMBOL) && symbol != 0)
                cw += fm.height();
            w[i] = std::max(w[i], cw);
        }
        width += w[i];
    }
}

int Gtlist::columnAt(double px) const
{
    if (!widths)
        return -1;
    // The right edge moves on column by column. With x 10 and widths 30 and 20, a px of 45 fails
    // against 40 and passes against 60, giving column 1; 5 passes at once but lies left of the
    // row, giving -1. Spans are not considered.
    double right = x;
    for (int i = 0; i < cellCount(); ++i) {
        right += widths[i];
        if (px < right)
            return px >= x ? i : -1;
    }
    return -1;
}

void Gtlist::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !prog)
        return;
    const double lw = lineWidth;
    // A pen is centred on its path, so lines are moved inwards by half their width to stay inside
    // the row.
    const double h = lw / 2;
    const double x0 = x;
    const double top = y + h;
    const double bottom = y + height - h;
    double cx = x0;
    painter->save();
    const int n = cellCount();
    if (widths && font && n > 0) {
        const double s = height - lw;
        for (int i = 0; i < n;) {
            const KcgtlistCell &c = cells[i];
            double cw = widths[i];
            int last = i;
            if (c.flags & KCG_TLCELL_SPAN) {
                // the cell takes in the following columns up to the first that does not span on
                while ((cells[last].flags & KCG_TLCELL_SPAN) && last + 1 < n) {
                    // With the span flag on cells 0 and 1 but not on 2, last ends at 2 and cw is
                    // the sum of three widths. The loop then goes on at cell 3, so the texts of
                    // cells 1 and 2 are not drawn.
                    ++last;
                    cw += widths[last];
                }
            }
            if (c.background != 0)
                painter->fillRect(QRectF(cx, y, cw, height), prog->getModBrush(char(c.background)));
            const bool symbolCell = (c.flags & KCG_TLCELL_SYMBOL) && symbol != 0;
            QRectF textRect(cx + inset / 2, y, cw - lw - inset, height);
            if (symbolCell)
                textRect.setWidth(textRect.width() - s);
            int align = Qt::AlignTop;
            switch (c.align) {
            case 1: align |= Qt::AlignHCenter; break;
            case 2:
            case 3: align |= Qt::AlignRight; break;
            default: align |= Qt::AlignLeft; break;
            }
            painter->setBrush(Qt::NoBrush);
            painter->setPen(prog->getModCol(char(c.colour != 0 ? c.colour : defaultInk)));
            painter->setFont(cellFont(*font, c.flags));
            painter->drawText(textRect, align, c.text);
            // Moved on before the symbol and the separator, which are both placed back from the
            // cell's right edge.
            cx += cw;
            if (symbolCell) {
                if (Gdraw *g = prog->getGdraw())
                    g->drawSymInt(cx - s - 1, top, s, s, 5.0 * angle, symbolFore, symbolBack, 1, char(symbol),
                                  *painter);
            }
            if (c.flags & KCG_TLCELL_SEPARATOR) {
                painter->setPen(QPen(lineColour, lw));
                painter->drawLine(QPointF(cx - lw + 0.5, top), QPointF(cx - lw + 0.5, bottom));
            }
            i = last + 1;
        }
    }
    painter->setPen(QPen(lineColour, lw));
    // Qt draws a pen of width 0 as a one pixel line, so without this test a row with no line width
    // would still get borders. The right border sits at cx, the end of the painted columns, and so
    // follows the shared widths even if other rows widened them later.
    if (lw > 0) {
        if (flags & KCG_TLIST_TOP)
            painter->drawLine(QPointF(x0 + h, top), QPointF(cx - h, top));
        if (flags & KCG_TLIST_BOTTOM)
            painter->drawLine(QPointF(x0 + h, bottom), QPointF(cx - h, bottom));
        if (flags & KCG_TLIST_LEFT)
            painter->drawLine(QPointF(x0 + h, top), QPointF(x0 + h, bottom));
        if (flags & KCG_TLIST_RIGHT)
            painter->drawLine(QPointF(cx - h, top), QPointF(cx - h, bottom));
    }
    painter->restore();
}
