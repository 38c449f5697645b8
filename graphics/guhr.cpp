// guhr.cpp: the clock: measures and painting of the analogue face and the digital time.
#include "graphics/guhr.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "net/records/glayoutdata.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int designFrameWidth = 17;   // design model measure: frame width of objects, mm
constexpr int designFrameStyle = 36;   // design model switch: its frame style
constexpr int designByte114 = 10;      // design model switch copied into byte 18
constexpr quint8 formAnalogue = 3;
constexpr quint8 formSeconds = 1;

QTime localTime() { return QTime::currentTime(); }
} // namespace

// Atomic because now() is called from init as well as from paint, and these may run in different
// threads.
std::atomic<Guhr::TimeSource> Guhr::timeSource{localTime};

void Guhr::setTimeSource(TimeSource source)
{
    // Null puts the local clock back, so now() always has a function to call.
    timeSource = source ? source : localTime;
}

QTime Guhr::now()
{
    return timeSource.load()();
}

Guhr::Guhr(const uchar *rec, quint32 len, R4prog *prog)
    : KcguhrClass(rec, len), prog(prog), gdraw(prog ? prog->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Guhr"));
}

void Guhr::init()
{
    // Comes first because the measures and colours below are worked out from the record's fields.
    writeDefaults();
    if (!prog)
        return;
    const Conv *conv = prog->getConv();
    frameLight = prog->getModCol(char(-103));
    frameDark = prog->getModCol(char(-104));
    mmPx = conv->mm2pixH(1.0);
    // Keeps the models alive while des, a plain pointer into them, is in use.
    const auto models = baseData.modelsHere();   // this may run in the connection thread
    const KcsmoddesClass *des = models.des.get();
    if (flags & KCG_UHR_OWN_FRAME) {
        frameWidthPx = conv->mm2pixH(frameWidth);
        frameKind = char(frameStyle);
        if (byte18 == 0)
            byte18 = 1;
    } else {
        // Without a design model the width becomes 0, and paint then leaves the frame out.
        frameWidthPx = des ? conv->mm2pixH(des->mass[designFrameWidth]) : 0;
        frameKind = des ? char(des->schalter[designFrameStyle]) : 0;
        byte18 = des ? des->schalter[designByte114] : 0;
    }
    secondColour = prog->getModCol(char(secondHand));
    tickColour = prog->getModCol(char(ticks));
    faceColour = prog->getModCol(char(face));
    handColour = prog->getModCol(char(hands));
    // the digital texts take the colours of the ticks and of the hands
    labelColour = tickColour;
    timeColour = handColour;
    if (form == formAnalogue) {
        width = std::round(conv->mm2pixH(posBlock.width));
        height = std::round(conv->mm2pixV(posBlock.height));
        // Taken before the right line is added, so that line does not thicken the hands. With d at
        // 200 the half widths are 3.6 for the minute hand, 4 for the hour hand and 2 for second
        // hand and ticks, and a tick is 16 long.
        const double d = std::max(width, height);
        if (flags & KCG_UHR_RIGHT_LINE)
            width += frameWidthPx;
        minuteHalf = 0.018 * d;
        hourHalf = 0.02 * d;
        // The floor of 0.5 takes effect below a d of 50, so ticks stay at least one pixel wide.
        secondHalf = tickHalf = std::max(0.5, 0.01 * d);
        tickLength = 0.08 * d;
        return;
    }
    QFont timeValue, labelValue;   // measured with copies: this may run in the connection thread
    // Two results are used: the returned pointer is kept for painting, while the local copy serves
    // for measuring below.
    timeFontPtr = prog->getFont(timeFont, &timeValue);
    labelFontPtr = prog->getFont(labelFont, &labelValue);
    const QFontMetricsF ft(timeValue);
    const QFontMetricsF fl(labelValue);
    spaceTime = ft.horizontalAdvance(QLatin1Char(' '));
    spaceLabel = fl.horizontalAdvance(QLatin1Char(' '));
    lineTime = ft.lineSpacing();
    lineLabel = fl.lineSpacing();
    height = frameWidthPx + spaceLabel + lineTime + lineLabel + spaceLabel + frameWidthPx;
    timeFormat = form == formSeconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    labelWidth = fl.horizontalAdvance(label);
    timeWidth = ft.horizontalAdvance(now().toString(timeFormat));
    // The wider text decides: label 50, time 40, blank 5 and frame 2 give 10 + 4 + 50 = 64.
    width = 2 * spaceTime + 2 * frameWidthPx + std::max(labelWidth, timeWidth);
}

void Guhr::paint(QPainter *painter, QPaintEvent *, QRect *cell, bool)
{
    if (!painter || !prog)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QRectF r(x, y, width, height);
    if (cell && parglayout && parglayout->isGrid()) {
        // QRect's right() is the last pixel inside, hence the 1: a cell from 0 to 99 is 100 wide.
        const double cellWidth = cell->right() - cell->left() + 1;
        // 1 centres the clock and 2 puts it right with a gap of one millimetre. With other values
        // it stays at its own x. The vertical place does not change.
        if (posBlock.alignH == 1)
            r.moveLeft(cell->left() + (cellWidth - width) * 0.5);
        else if (posBlock.alignH == 2)
            r.moveLeft(cell->left() + cellWidth - width - mmPx);
    }
    const QBrush background = prog->getModBrush(char(KcguhrClass::background));
    const double f = frameWidthPx;
    QRectF faceRect = r;
    if (f > 0) {
        // Without the right line flag the frame runs round all four sides and the face shrinks on
        // each of them. With it the face gives up room on the right only, matching the width added
        // in init.
        if (!(flags & KCG_UHR_RIGHT_LINE)) {
            faceRect = r.adjusted(f, f, -f, -f);
            if (gdraw)
                gdraw->drawRahm(r, f, frameKind, frameLight, frameDark, 0, *painter);
        } else {
            faceRect = QRectF(r.x(), r.y(), r.width() - f, r.height());
            painter->drawLine(QPointF(r.x() + r.width() - f / 2, r.y() + f / 2),
                              QPointF(r.x() + r.width() - f / 2, r.y() + r.height() - f / 2));
        }
    }
    painter->fillRect(faceRect, background);
    if (form == formAnalogue) {
        painter->setPen(QPen(tickColour, int(tickHalf)));
        painter->setBrush(faceColour);
        painter->drawEllipse(faceRect);
        painter->translate(faceRect.x() + faceRect.width() / 2, faceRect.y() + faceRect.width() / 2);
        const double rad = faceRect.width() / 2 - 1;
        for (int i = 0; i < 12; ++i) {
            // Drawn upwards from the rim in turned coordinates, so the same rectangle serves for
            // all twelve ticks.
            painter->fillRect(QRectF(-tickHalf, -rad, 2 * tickHalf, tickLength), tickColour);
            // Twelve turns of 30 degrees make a full circle, so the painter faces twelve again
            // when the hands begin.
            painter->rotate(30);
        }
        // Read once, so that the three hands show the same moment.
        const QTime t = now();
        const int h = t.hour(), m = t.minute(), s = t.second();
        // Half a degree per minute lets the hour hand creep between the hours. Hours after noon
        // need no reduction: 15:30 gives 465 degrees, which is the same as 105.
        const double hourAngle = h * 30 + m * 0.5;
        painter->rotate(hourAngle);
        painter->setPen(handColour);
        const int hw = int(hourHalf);
        // The hour hand ends two tick lengths short of the radius and the minute hand half a tick
        // length short: with a radius of 99 and ticks of 16 they are 67 and 91 long.
        const int hl = int(rad - 2 * tickLength);
        painter->fillRect(QRect(-hw, -hl, 2 * hw, hl), handColour);
        // Turned back, because each hand's angle counts from twelve and not from the hand before.
        painter->rotate(-hourAngle);
        // The minute hand moves on with the seconds: 10 minutes 30 seconds give 60 + 3 = 63
        // degrees.
        const double minuteAngle = m * 6 + s * 0.1;
        painter->rotate(minuteAngle);
        const int mw = int(minuteHalf);
        const int ml = int(rad - tickLength / 2);
        painter->fillRect(QRect(-mw, -ml, 2 * mw, ml), handColour);
        painter->rotate(-minuteAngle);
        // Not turned back: nothing after the second hand depends on the direction, and restore()
        // undoes it.
        painter->rotate(s * 6);
        painter->setPen(secondColour);
        painter->setBrush(secondColour);
        const int sw = int(secondHalf);
        painter->fillRect(QRect(-sw, int(-rad), 2 * sw, int(rad)), secondColour);
        painter->drawEllipse(QRect(-2, -2, 4, 4));
    } else {
        // Leaves the same space above and below that init added to the height. Both texts use this
        // one rectangle, the label at its top and the time at its bottom.
        const QRectF textRect(faceRect.x(), faceRect.y() + spaceLabel, faceRect.width(),
                              faceRect.height() - 2 * spaceLabel);
        painter->setBrush(Qt::NoBrush);
        // If init obtained no font, the painter's current one is used.
        if (labelFontPtr)
            painter->setFont(*labelFontPtr);
        painter->setPen(labelColour);
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, label);
        if (timeFontPtr)
            painter->setFont(*timeFontPtr);
        painter->setPen(timeColour);
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom, now().toString(timeFormat));
    }
    painter->restore();
}
