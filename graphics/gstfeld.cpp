// gstfeld.cpp: the static field: measures and painting by state.
#include "graphics/gstfeld.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "net/records/kcsprofab.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>

#include <cmath>

namespace {
constexpr int designFrameWidth = 17;   // design model measure: static field frame width, mm
constexpr int designFrameStyle = 36;   // design model switch: its frame style
constexpr double builtInFrameMm = 0.17;
constexpr char builtInFrameStyle = 2;
constexpr double markMm = 3.0;         // the drop-down mark's side

// The codes the model writes unsigned, as the signed bytes they are.
constexpr char code(int unsignedCode) { return char(qint8(unsignedCode)); }
} // namespace

// The constructor takes no measures. Until init has run the fonts are null and paint returns
// without drawing.
Gstfeld::Gstfeld(const uchar *rec, quint32 len, R4prog *prog)
    : KcgstfeldClass(rec, len), prog(prog), gdraw(prog ? prog->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Gstfeld"));
    // The same rule stands in init, so a state changed later takes effect when init runs again.
    hidden = state == 4 ? 1 : 0;
}

// Looks the state up in a fixed table. For a state outside 0 to 4 it returns before writing, so
// the caller's two codes stay as they were.
bool Gstfeld::stateLook(int state, qint8 &brushCode, qint8 &textCode)
{
    // Each row holds the brush code, then the text code. Codes above 127 wrap to negative when
    // narrowed to qint8: 192 becomes -64. States 3 and 4 share one look.
    static const int table[5][2] = {{192, 190}, {193, 191}, {194, 184}, {195, 185}, {195, 185}};
    if (state < 0 || state > 4)
        return false;
    brushCode = qint8(table[state][0]);
    textCode = qint8(table[state][1]);
    return true;
}

// Computes the measures that paint relies on. Width and height are assigned afresh before the
// mark's room is added, so repeated calls do not widen the field. Without a conversion, frame and
// mark measure 0.
void Gstfeld::init()
{
    writeDefaults();
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const auto pf = prog ? prog->getProgfab() : nullptr;
    // The frame width has three sources in order: the last font height entry of the program's
    // record if the flag asks for it, then the design model, then the built-in 0.17 mm.
    if ((flags & KCG_STFELD_PROG_FRAME) && pf) {
        frameWidthPx = conv ? conv->mm2pixH(pf->fontHoehe[KcsprofabClass::fontCount - 1]) : 0;
        frameStyle = 2;
    } else {
        // The local must outlive des, which is a plain pointer taken from it.
        const auto models = baseData.modelsHere();   // this may run in the connection thread
        const KcsmoddesClass *des = models.des.get();
        frameWidthPx = conv ? conv->mm2pixH(des ? des->mass[designFrameWidth] : builtInFrameMm) : 0;
        frameStyle = des ? char(des->schalter[designFrameStyle]) : builtInFrameStyle;
    }
    QFont upperValue, lowerValue;   // measured with copies: this may run in the connection thread
    upperFont = prog ? prog->getFont(fontUpper, &upperValue) : nullptr;
    lowerFont = prog ? prog->getFont(fontLower, &lowerValue) : nullptr;
    const QFontMetricsF fu(upperValue);
    const QFontMetricsF fl(lowerValue);
    // A blank's width serves as the margin: the upper font's above and below the content, the
    // lower font's to its left and right.
    spaceUpper = fu.horizontalAdvance(QLatin1Char(' '));
    spaceLower = fl.horizontalAdvance(QLatin1Char(' '));
    lineUpper = fu.lineSpacing();
    lineLower = fl.lineSpacing();
    const bool separator = flags & KCG_STFELD_SEPARATOR;
    // With line spacings 16 and 14, a blank of 4 and a frame of 2, this gives 30 + 8 + 4 = 42.
    // Paint takes the same amounts off again and is left with 30, just enough for both lines.
    height = lineLower + lineUpper + 2 * spaceUpper + (separator ? 0 : 2 * frameWidthPx);
    hidden = state == 4 ? 1 : 0;
    double content;
    if (flags & (KCG_STFELD_SYMBOL | KCG_STFELD_ICON)) {
        // A symbol or icon gets a square as high as the two text lines together, so such a field
        // is as high as a text field with the same fonts.
        content = lineLower + lineUpper;
        iconSize = content;
    } else {
        upperWidth = fu.horizontalAdvance(upper);
        lowerWidth = fl.horizontalAdvance(lower);
        content = std::max(upperWidth, lowerWidth);
    }
    // A separator takes room once, at the right edge; a frame takes it on both sides.
    width = content + 2 * spaceLower + (separator ? frameWidthPx : 2 * frameWidthPx);
    if (flags & KCG_STFELD_DROPDOWN) {
        // The mark is drawn a fifth larger than the side used for the room: a side of 12 pixels
        // adds 12 plus two blanks to the width and gives a mark of 15 (14.4 rounded up).
        const double m = conv ? std::ceil(conv->mm2pixH(markMm)) : 0;
        width += m + 2 * spaceLower;
        markSize = std::ceil(1.2 * m);
    }
    // Cleared first, so that a field whose icon flag has gone does not keep drawing the old icon.
    icon = nullptr;
    if ((flags & KCG_STFELD_ICON) && prog) {
        // nobody is told when an awaited icon arrives: the placeholder stays until
        // the next init
        R4IconParms parms;
        // In an icon field the upper text is the icon's name and is not drawn as text.
        parms.name = upper;
        parms.kind = 0;
        parms.winEvnr = posBlock.parevnr;
        parms.layEvnr = posBlock.parlayevnr;
        parms.objEvnr = posBlock.evsub;
        icon = prog->getIcon(&parms);
    }
}

void Gstfeld::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !upperFont || !lowerFont || !prog)
        return;
    const double f = frameWidthPx;
    const bool separator = flags & KCG_STFELD_SEPARATOR;
    // With a separator the inner area starts at the left edge and leaves only the line's width
    // free on the right.
    const QRectF inner = separator ? QRectF(x, y, width - f, height) : QRectF(x + f, y + f, width - 2 * f, height - 2 * f);
    const QRectF content(inner.x(), inner.y() + spaceUpper, inner.width(), inner.height() - 2 * spaceUpper);

    QColor upperInk = prog->getModCol(char(colUpper));
    QColor lowerInk = prog->getModCol(char(colLower));
    QBrush background(Qt::NoBrush);
    // The highlight overrides everything, then comes the record's own brush with its own text
    // colours. The state's look applies only when neither is given.
    if (flags & KCG_STFELD_HIGHLIGHT) {
        upperInk = lowerInk = prog->getModCol(code(247));
        background = prog->getModBrush(code(248));
    } else if (brush != 0) {
        background = prog->getModBrush(char(brush));
    } else {
        qint8 brushCode = 0, textCode = 0;
        // For an unknown state the background stays NoBrush, which fills nothing, and the inks
        // stay the record's.
        if (stateLook(state, brushCode, textCode)) {
            background = prog->getModBrush(char(brushCode));
            upperInk = lowerInk = prog->getModCol(char(textCode));
        }
    }
    QColor frameFirst = prog->getModCol(code(153));
    QColor frameSecond = prog->getModCol(code(152));
    painter->save();
    painter->fillRect(inner, background);
    // A field with its own brush does not show its state by colour, so state 2 is marked by a
    // dotted line. With a blank of 4 the line is centred 3.5 pixels in and covers 3 to 4, ending
    // where the content begins vertically.
    if (state == 2 && brush != 0) {
        const double d = spaceUpper - 0.5;
        painter->setPen(QPen(prog->getModCol(code(135)), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner.adjusted(d, d, -d, -d));
    }
    bool symbolDrawn = false;
    if (flags & (KCG_STFELD_SYMBOL | KCG_STFELD_ICON)) {
        if ((flags & KCG_STFELD_SYMBOL) && gdraw) {
            gdraw->drawSymInt(content.x(), content.y(), content.width(), content.height(), rotation,
                              prog->getModCol(code(187)), prog->getModCol(code(186)), 1, char(symbol), *painter);
            symbolDrawn = true;
        }
        if ((flags & KCG_STFELD_ICON) && icon)
            icon->paint(painter, content.toRect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    } else {
        painter->setBrush(Qt::NoBrush);
        painter->setFont(*upperFont);
        painter->setPen(upperInk);
        painter->drawText(content, Qt::AlignHCenter | Qt::AlignTop, upper);
        painter->setFont(*lowerFont);
        painter->setPen(lowerInk);
        painter->drawText(content, Qt::AlignHCenter | Qt::AlignBottom, lower);
    }
    if ((flags & KCG_STFELD_DROPDOWN) && gdraw) {
        gdraw->drawSymInt(x + width - markSize - spaceLower / 2, y + height - markSize - spaceUpper / 2, markSize,
                          markSize, 180, prog->getModCol(code(187)), prog->getModCol(code(186)), 3, 1, *painter);
        symbolDrawn = true;
    }
    // Once a symbol or mark has been drawn, the frame takes the same two colours in swapped order.
    // An icon alone does not cause this.
    if (symbolDrawn) {
        frameFirst = prog->getModCol(code(186));
        frameSecond = prog->getModCol(code(187));
    }
    if (separator) {
        painter->setPen(QPen(prog->getModCol(char(sepColour)), int(f)));
        // The line is centred in the last f pixels: with f 4 and width 100 it covers 96 to 100.
        // Its ends are pulled in by f / 2 because the pen's default square cap adds that much
        // again.
        painter->drawLine(QPointF(x + width - f / 2, y + f / 2), QPointF(x + width - f / 2, y + height - f / 2));
    } else if (gdraw) {
        gdraw->drawRahm(QRectF(x, y, width, height), f, frameStyle, frameFirst, frameSecond, 0, *painter);
    }
    painter->restore();
}
