// gtext.cpp: the text object: fonts, measuring, painting and search highlights.
#include "graphics/gtext.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/textwidth.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {
constexpr int designIconSize = 23;   // design model measure: default icon size, mm
constexpr double minWrapPx = 80;     // a narrower wrap width wraps at 60 average characters
constexpr int wrapChars = 60;

// Takes the larger of the two, since a font with negative leading has a line spacing below its
// height: height 15 and leading -1 give 15, not 14. A NaN height has to be caught first, because
// std::max would return it.
double lineHeightOf(const QFontMetricsF &fm)
{
    const double h = fm.height();
    return std::isnan(h) ? fm.lineSpacing() : std::max(h, fm.lineSpacing());
}
} // namespace

Gtext::Gtext(const uchar *rec, quint32 len, R4prog *prog) : KcgtextClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gtext"));
    if (fontNr == 0)
        fontNr = -1;   // 255
}

// Only ownFont is deleted; font either points to the same object or to the program's font.
Gtext::~Gtext()
{
    delete ownFont;
}

// Turns the block's width into pixels by its unit code. A result of 0 means no usable width, also
// when the conversion or main widget is missing; init then falls back to its character count. The
// negated test also catches NaN.
double Gtext::wrapWidth(const QFont &f) const
{
    const double w = posBlock.width;
    if (!(w > 0))
        return 0;
    const Conv *conv = prog ? prog->getConv() : nullptr;
    switch (posBlock.gro) {
    case 18: {
        const double icon = baseData.moddes ? baseData.moddes->mass[designIconSize] : 0;
        return conv ? std::ceil(w * conv->mm2pixH(icon)) : 0;
    }
    case 17:
        // The width counts average characters of the given font: 40 at 7 pixels each gives 280.
        return w * QFontMetricsF(f).averageCharWidth();
    case 16: {
        QWidget *main = prog ? prog->getMainWidget() : nullptr;
        // Here the width is a factor of the main widget's inner width: 0.5 of 1200 pixels gives
        // 600.
        return main ? w * main->contentsRect().width() : 0;
    }
    default:
        return conv ? std::ceil(conv->mm2pixH(w)) : 0;
    }
}

// Chooses the font first, then measures the text with it, since every size below depends on that
// font. It can be called again: the previous own font is dropped and the choice starts over.
void Gtext::init()
{
    // From here until font is assigned below, font may still hold the deleted address, so nothing
    // in between may read it.
    delete ownFont;
    ownFont = nullptr;
    ownCopy = 0;
    if (fontNr == 0)
        fontNr = -1;
    QFont baseValue;   // a copy: this may run in the connection thread
    QFont *base = prog ? prog->getFont(fontNr, &baseValue) : nullptr;
    const bool wrapped = flags & KCG_TEXT_WRAP;
    // The style is a set of bits: 5 means italic and underlined. Any style needs an own font,
    // because the program's font is shared and must not be changed.
    if (style != 0) {
        ownFont = new QFont(baseValue);
        ownFont->setItalic(style & 0x01);
        if (style & 0x02)
            ownFont->setWeight(75);
        ownFont->setUnderline(style & 0x04);
    }
    const Conv *conv = prog ? prog->getConv() : nullptr;
    // For an unwrapped text the block's height sets the font size, rounded up to whole pixels:
    // 11.3 becomes 12.
    if (!wrapped && posBlock.height != 0 && conv) {
        if (!ownFont)
            ownFont = new QFont(baseValue);
        ownFont->setPixelSize(int(std::ceil(conv->mm2pixV(posBlock.height))));
    }
    ownCopy = ownFont ? 1 : 0;
    font = ownFont ? ownFont : base;
    // Without any font the measures use Qt's default font.
    const QFont f = font ? *font : QFont();
    const QFontMetricsF fm(f);
    if (!wrapped) {
        measuredWidth = TextWidths::width(f, text);
        measuredHeight = lineHeightOf(fm);
    } else {
        const double wrap = wrapWidth(f);
        // A wrap width of 50 is below the minimum, so with characters averaging 7 pixels the text
        // wraps at 420.
        double maxWidth = wrap < minWrapPx ? wrapChars * fm.averageCharWidth() : wrap;
        QWidget *main = prog ? prog->getMainWidget() : nullptr;
        // The limit is kept inside the main widget: if that is 400 wide, 420 becomes 392.
        if (main && main->contentsRect().width() < maxWidth)
            maxWidth = main->contentsRect().width() - 8;
        // The box is one line high only as a start; the returned rectangle grows with the wrapped
        // lines.
        const QRectF box = fm.boundingRect(QRectF(0, 0, maxWidth, lineHeightOf(fm)), Qt::TextWordWrap, text);
        measuredWidth = box.width();
        measuredHeight = box.height();
    }
    width = measuredWidth;
    height = measuredHeight;
    // The default applies only where the block names no alignment of its own.
    if (alignDefault != 0 && posBlock.alignH == 0)
        posBlock.alignH = alignDefault;
}

void Gtext::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter)
        return;
    if (width == 0)
        width = measuredWidth;
    // The height is only ever raised to the measured one, so a taller box given by the layout
    // stays and the vertical alignment has room to work in.
    if (height < measuredHeight)
        height = measuredHeight;
    const QRectF r(x, y, width, height);
    int align = 0;
    switch (posBlock.alignH) {
    case 1: align |= Qt::AlignHCenter; break;
    case 2:
    case 3: align |= Qt::AlignRight; break;
    default: align |= Qt::AlignLeft; break;
    }
    switch (posBlock.alignV) {
    case 1: align |= Qt::AlignBaseline; break;
    case 2: align |= Qt::AlignVCenter; break;
    case 3: align |= Qt::AlignBottom; break;
    default: align |= Qt::AlignTop; break;
    }
    if (flags & KCG_TEXT_WRAP)
        align |= Qt::TextWordWrap;
    if (brush != 0 && prog)
        painter->fillRect(r, prog->getModBrush(char(brush)));
    painter->setBrush(Qt::NoBrush);
    // Colour 0 means no model colour; the record's own rgb is used instead.
    painter->setPen(colour != 0 && prog ? prog->getModCol(char(colour)) : rgb);
    if (font)
        painter->setFont(*font);
    QRectF drawn;
    painter->drawText(r, align, text, &drawn);
    if (!searchText || searchText->isEmpty() || !prog)
        return;
    const QColor fill = prog->getModCol(char(found ? 203 : 214));
    const QColor ink = prog->getModCol(char(found ? 202 : 211));
    const auto cs = Qt::CaseSensitivity(searchCase);
    // Taken from the painter, so hits are measured with the font the text was just drawn in, even
    // if font is null.
    const QFontMetricsF fm(painter->font());
    painter->save();
    painter->setPen(ink);
    // measured from the left edge of the text as drawn, so that centred and
    // right-aligned texts get their highlights on the hits
    const double left = drawn.isValid() ? drawn.left() : r.left();
    // Each hit gets a box starting at its own left edge, so it is drawn left-aligned and unwrapped
    // whatever the text's alignment; the vertical alignment is kept.
    const int hitAlign = (align & ~Qt::AlignHorizontal_Mask & ~Qt::TextWordWrap) | Qt::AlignLeft;
    for (int from = 0;;) {
        const int at = text.indexOf(*searchText, from, cs);
        if (at < 0)
            break;
        const QString hit = text.mid(at, searchText->size());
        const QRectF box(left + fm.horizontalAdvance(text.left(at)), r.y(), fm.horizontalAdvance(hit), r.height());
        painter->fillRect(box, fill);
        painter->drawText(box, hitAlign, hit);
        // Moving on by one character also finds overlapping hits: "aa" in "aaa" is marked at 0 and
        // at 1.
        from = at + 1;
    }
    painter->restore();
}
