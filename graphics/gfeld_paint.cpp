// gfeld_paint.cpp: painting of the field object: label, bracket text, frame, marker,
// value or symbol, extra text; a slider field moves its slider to the value.
#include "graphics/gfeld.h"

#include "base/kkcc.h"
#include "core/conv.h"
#include "graphics/glayout.h"
#include "graphics/reglerwidget.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QPainter>

#include <cstring>

namespace {

// Draws a field from measures taken earlier, while the colours are looked up again on every paint.
// paint() works from back to front: label, bracket text, frame, marker, background, and then
// paintValue() for the content. For a slider field paintValue() passes the text on to
// syncRegler(), which turns it into a number and moves the slider widget. The caller holds the
// layout's mutex throughout, so nothing called from here may lock it again. paintValue() reads the
// value record unchecked, so paint() must have returned before it when there is none.
constexpr quint8 styleCheckMark = 1;
constexpr quint8 styleCheckBox = 2;
constexpr quint8 styleSlider = 3;
constexpr quint8 styleButton = 5;
constexpr char symCheck = 12;
constexpr char symBox = 7;
constexpr char symExcluded = 11;
constexpr char symMarker = 0x20;
constexpr int sliderTextMax = 31;   // the slider's conversion buffer holds 32 bytes

// Without a program the pens fall back to black and the brushes to white, so the field still
// paints readably.
QColor modCol(R4prog *p, int code) { return p ? p->getModCol(char(code)) : QColor(Qt::black); }
QBrush modBrush(R4prog *p, int code) { return p ? p->getModBrush(char(code)) : QBrush(Qt::white); }

} // namespace

void Gfeld::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter)
        return;
    QPainter &p = *painter;
    // Each return below has to call restore() first, or the painter would carry this field's font
    // and pens into the next object.
    p.save();
    valueRect = QRectF(valueX, valueY, valueW, valueH);
    // The frame lies outside the value box: with valueX 100 and frameW 2 it starts at 98.
    frameRect = QRectF(valueX - frameW, valueY - frameW, frameBoxW, frameBoxH);

    labelColour = modCol(prog, -9);
    valueColour = modCol(prog, -60);
    markPen = modCol(prog, -105);
    markFill = modCol(prog, -106);
    markBrush = modBrush(prog, -106);
    frameLight = modCol(prog, -56);
    frameDark = modCol(prog, -57);
    valueBrush = modBrush(prog, outputOnly() ? -59 : -55);
    // Each of the three colour component fields shows the mixed colour as its background, with a
    // text colour derived from it. This has to follow the general assignments above, which it
    // overrides.
    if (style >= 20 && style <= 22) {
        const QColor c = getFeldColor(true);   // painting holds the layout's mutex
        valueBrush = QBrush(c);
        valueColour = Conv::txtColFromBgCol(c);
    }
    if (font)
        p.setFont(*font);

    // label
    if (!(flags10 & KCG_FELD_NOLABEL)) {
        p.setPen(labelColour);
        p.setBrush(Qt::NoBrush);
        if (!(flags11 & KCG_FELD_ABOVE)) {
            labelRect = QRectF(labelX, labelY, labelW, lineH);
            p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
        } else {
            // A label above the value is centred over the whole object, but when there is a
            // bracket text it starts at the value box, leaving the bracket's column free.
            labelRect = (flags11 & KCG_FELD_BRACKET) ? QRectF(valueX, labelY, labelW, lineH)
                                                     : QRectF(labelX, labelY, width, lineH);
            p.drawText(labelRect, Qt::AlignCenter, label);
        }
    }
    // bracket text
    if (flags11 & KCG_FELD_BRACKET) {
        p.setPen(labelColour);
        // The text ends iW before the frame: with valueX 100, frameW 2, iW 4 and bracketW 30 it
        // runs from 64 to 94, and the frame begins at 98.
        p.drawText(QRectF(valueX - iW - bracketW - frameW, valueY, bracketW, bracketH),
                   Qt::AlignRight | Qt::AlignVCenter, bracketText);
    }
    // frame
    if (frameW > 0 && gdraw)
        gdraw->drawRahm(frameRect, frameW, frameStyle, frameLight, frameDark, frameCorner, p);

    // In customize mode a square symbol stands in for the value and tells whether the field is
    // excluded; marker and value are not drawn.
    if (parlayout && parlayout->customizeMode) {
        if (gdraw)
            gdraw->drawSymInt(valueX, valueY, valueH, valueH, 45, markPen, markFill, 3,
                              excluded ? symExcluded : symBox, p);
        p.restore();
        return;
    }
    const bool marked = feldtx && (feldtx->mode & KCG_FELDTX_MSG);
    if (marked && gdraw)
        gdraw->drawSymInt(valueX - valueH - frameW, valueY, valueH, valueH, 0, markPen, markFill, 3, symMarker, p);
    // This style has no value area of its own: label, frame and marker are drawn, the background
    // and value are not.
    if (style == styleButton) {
        p.restore();
        return;
    }
    p.setPen(Qt::NoPen);
    if (!feldtx) {
        p.fillRect(valueRect, valueBrush);
        p.restore();
        return;
    }
    // A message mark replaces both background and text colour, even those of a colour field.
    p.fillRect(valueRect, marked ? markBrush : valueBrush);
    p.setPen(marked ? markPen : valueColour);
    paintValue(p);
    p.restore();
}

void Gfeld::paintValue(QPainter &p)
{
    const QString v = feldtx->langtext;
    // Only the first character counts, and in lower case: "ja" and "1" are on, while "J", "0" and
    // an empty value are off.
    const bool on = !v.isEmpty() && (v.at(0) == QLatin1Char('j') || v.at(0) == QLatin1Char('1'));
    if (style == styleCheckMark || style == styleCheckBox) {
        if (on && gdraw) {
            // The symbol keeps 1.5 pixels from each edge, so a box 20 wide leaves 17 for it.
            const QRectF r = valueRect.adjusted(1.5, 1.5, -1.5, -1.5);
            gdraw->drawSymInt(r.x(), r.y(), r.width(), r.height(), style == styleCheckBox ? 45.0 : 0.0,
                              modCol(prog, -57), modCol(prog, -60), 3, style == styleCheckBox ? symBox : symCheck,
                              p);
        }
        return;
    }
    int flags = Qt::AlignRight | Qt::AlignVCenter;
    if (value.type == 'W' || value.type == 'X')
        flags = Qt::AlignLeft | Qt::AlignTop;
    if (lines > 1)
        flags |= Qt::TextWordWrap;
    // The text is inset by iW on both sides: a valueW of 100 with iW 4 leaves 92.
    const QRectF r(valueX + iW, valueY, valueW - 2 * iW, valueH);
    // a password shows one bullet per character and nothing of the value itself
    const QString shown = isPassword() ? QString(v.size(), QChar(0x25CF)) : v;
    p.drawText(r, flags, shown);

    if (style == styleSlider) {
        syncRegler(v);
    } else if (extraW > 0) {
        extraRect = QRectF(valueX + extraOff, valueY, extraW, extraH);
        p.drawText(extraRect, Qt::AlignLeft | Qt::AlignVCenter, feldtx->text);
    }
}

void Gfeld::syncRegler(const QString &text)
{
    // The length is capped at 31 so that the length + 1 passed to the copy stays within the 32
    // bytes of buf.
    if (value.length > quint32(sliderTextMax))
        value.length = sliderTextMax;
    if (quint32(text.size()) < value.length)
        value.length = quint32(text.size());   // stays lowered
    uchar buf[sliderTextMax + 1] = {};
    Conv::copyKKString(text, buf, int(value.length) + 1);
    // The conversion reads from the start of buf, so the position is set on a copy and the field's
    // own value description keeps its position.
    kkccfeldTyp from = value;
    from.position = 1;
    double number = 0;
    // A store type of 'U' is converted to a 32-bit integer first and then widened; other types go
    // straight to double.
    if (store.type == 'U') {
        qint32 n = 0;
        kkcc(&from, &kkccU4, buf, reinterpret_cast<uchar *>(&n));
        number = n;
    } else {
        kkcc(&from, &kkccr8, buf, reinterpret_cast<uchar *>(&number));
    }
    // The pointer is null until the controller has made the slider, and again once the layout
    // widget has deleted it; the number is then dropped.
    if (reglerWidget)
        reglerWidget->setWertPos(number);
}
