// reglerwidget.cpp: the slider widget: set-up, painting, and mouse or touch to value.
#include "graphics/reglerwidget.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "graphics/gfeld.h"
#include "graphics/glayout.h"
#include "graphics/glayoutgeom.h"
#include "graphics/gregler.h"
#include "net/records/kceevent.h"
#include "net/records/kciclasses.h"
#include "program/feldedit.h"
#include "program/r4prog.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int textMax = 31;   // the conversion buffer holds 32 bytes

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where a bare floor(v
// + 0.5) would give -2.
double roundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Null means steadyNow(); now() looks at it on each call, so a clock put in place takes effect at
// once.
ReglerWidget::Clock clockFn = nullptr;

// A scale factor of the client settings the server sent, changed by its slider.
void storeScale(bool first, double v)
{
    // Works on a copy and then swaps it in, so code still holding the former record sees no value
    // change under it. Without a record yet, a default one is the base.
    const auto cur = baseData.loginSettings();
    auto fresh = std::make_shared<KcidwoconClass>(cur ? *cur : KcidwoconClass());
    // The factor is kept twice, in the record and directly in baseData; both are set here so that
    // they agree.
    if (first) {
        fresh->skalf = v;
        baseData.skalf = v;
    } else {
        fresh->skali = v;
        baseData.skali = v;
    }
    baseData.setLoginSettings(fresh);
}

} // namespace

void ReglerWidget::setClock(Clock clock) { clockFn = clock; }

qint64 ReglerWidget::now() { return clockFn ? clockFn() : steadyNow(); }

// Leaves slider null. Which of the two pointers is set decides in setup and valueStep whether the
// widget acts for a field or for a slider object.
ReglerWidget::ReglerWidget(Gfeld *f, R4prog *program, QWidget *parent) : QWidget(parent), prog(program), field(f)
{
    init();
}

ReglerWidget::ReglerWidget(Gregler *s, R4prog *program, QWidget *parent) : QWidget(parent), prog(program), slider(s)
{
    init();
    if (slider)
        setObjectName(QStringLiteral("GREGLER_%1_%2").arg(slider->posBlock.parevnr).arg(slider->posBlock.evsub));
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(nullptr);
    setWindowFlags(Qt::WindowFlags());
    // Without this attribute Qt delivers no touch events to the widget, and the touch branch of
    // event() would not run.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// Guards the divisions by range and by length. Equal limits give range 0, and a widget smaller
// than its knob and margins gives a length of 0 or less.
bool ReglerWidget::rangeUsable() const
{
    return std::isfinite(range) && range > 0 && std::isfinite(length) && length > 0;
}

QString ReglerWidget::convert(double v, const kkccfeldTyp &d, bool asInt)
{
    uchar buf[textMax + 1];
    std::fill(std::begin(buf), std::end(buf), uchar(' '));
    kkccfeldTyp to = d;
    // The buffer holds this one value, so it starts at the first place whatever position the
    // descriptor carries; the cut to textMax keeps the text within the buffer.
    to.position = 1;
    to.length = std::min<quint32>(to.length, textMax);
    if (asInt) {
        // Cuts towards zero and clamps before the cast, which is undefined for a double outside
        // the int range: 3.9 gives 3, 1e12 gives 2147483647, and NaN or infinity gives 0.
        qint32 n = std::isfinite(v) ? qint32(std::max(-2147483648.0, std::min(2147483647.0, std::trunc(v)))) : 0;
        kkcc(&kkccU4, &to, reinterpret_cast<uchar *>(&n), buf);
    } else {
        kkcc(&kkccr8, &to, reinterpret_cast<uchar *>(&v), buf);
    }
    return Conv::getKkString(buf, to.length);
}

void ReglerWidget::init()
{
    setup();
}

// Derives everything from the record or field anew, so it can run again after a change of place or
// size. The order matters: the outline needs the track geometry, placeKnob needs limits and
// length, and setWtext needs desc.
void ReglerWidget::setup()
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    marginH = conv ? roundAway(conv->mm2pixH(1.0)) : 4;
    marginV = marginH;   // both use the across conversion
    if (prog) {
        trackBrush = prog->getModBrush(char(-55));
        fillBrush = prog->getModBrush(char(-53));
        lineColour = prog->getModCol(char(-56));
        textColour = prog->getModCol(char(-60));
        if (QFont *f = prog->getFont(-1))
            font = *f;
    }
    const double mh = marginH, mv = marginV;
    if (slider) {
        // the record keeps the corrected text descriptor
        if (slider->textLen == 0)
            slider->textLen = 3;
        if (slider->textLen > textMax)
            slider->textLen = textMax;
        if (slider->textType < 'A')
            slider->textType = 'H';
        // As many decimals as places would leave none for the digits before the point, so 3
        // decimals in a length of 3 become 0. The cast to qint8 fits because the length has been
        // cut to 31 above.
        if (slider->textDecimals >= qint8(slider->textLen) || slider->textDecimals < 0)
            slider->textDecimals = 0;
        desc = {1, slider->textLen, slider->textType, slider->textDecimals, {0, 0}};
        low = slider->low;
        high = slider->high;
        range = high - low;
        value = slider->value;
        w = slider->width;
        h = slider->height;
        flags = slider->flags;
        // Across a vertical slider lie margin, track, knob and margin. With w 38 and margins of 4,
        // the track is 10 and the knob 20. With h 200, length is 172 and the track starts at 14.5,
        // half a knob below the margin, so the knob stays inside at both ends.
        if (!(flags & 0x01)) {
            trackW = 2 * std::floor((w - 2 * mh) / 6);
            knob = 2 * std::ceil((w - trackW - 2 * mh) * 0.5);
            length = h - knob - 2 * mv;
            trackH = length;
            trackX = mh + 0.5;
            trackY = knob / 2 + mv + 0.5;
            knobH = knob;
            steps = Conv::getSkalAnz('v', length, low, high, &desc, &font);
        } else {
            knob = h - 2 * mv;
            // The track loses half a knob at each end. The minimum of 5 keeps the length positive,
            // and so usable as a divisor, in a very narrow slider.
            length = std::max(5.0, w - knob);
            trackW = length;
            // The track and the knob below it share the height between the margins,
            // as track and knob share a vertical slider's width: a track as high as
            // the knob is wide put the knob below the widget.
            const double room = std::max(0.0, knob);
            trackH = 2 * std::floor(room / 6);
            knobH = room - trackH;
            trackX = knob / 2;
            trackY = mv + 0.5;
            steps = Conv::getSkalAnz('h', length, low, high, &desc, &font);
        }
        setGeometry(widgetPx(slider->x), widgetPx(slider->y), widgetPx(w), widgetPx(h));
    } else if (field) {
        flags = 1;
        low = field->low;
        high = field->high;
        range = high - low;
        // A field's slider holds no value of its own. placeKnob clamps this 0 into the limits, so
        // with 0.5 to 2 the knob starts at 0.5 until setWertPos or the mouse moves it.
        value = 0;
        const double fh = field->frameBoxH;
        const double e = field->extraW;
        // For a frame 30 high and extraW 200 the knob is 20 wide, the length 180, the track 10
        // high and the knob 19 high. An even knob makes its half, the track's start, a whole
        // number.
        knob = 2 * std::floor(0.35 * fh);
        length = e - knob;
        trackW = length;
        trackH = fh - knob;
        h = fh;
        w = e + 1;
        knobH = knob - 1;
        trackX = knob / 2;
        trackY = 0.5;
        desc = {1, std::min<quint32>(field->value.length, textMax), field->value.type, field->value.decimals, {0, 0}};
        setGeometry(0, 0, widgetPx(e + 1), widgetPx(fh));
    }

    outline = QPainterPath();
    outline.setFillRule(Qt::OddEvenFill);
    // The knob is an arrow with its tip on the track's edge: pointing left from the right of a
    // vertical track, pointing up from below a horizontal one. It is built once at a fixed place,
    // and paintEvent shifts it.
    if (!(flags & 0x01)) {
        const double x0 = trackX + trackW;
        const double q = std::ceil(0.25 * knob);
        outline.moveTo(x0, knob / 2);
        outline.lineTo(x0 + q, knob / 2 - q);
        outline.lineTo(x0 + q, 0);
        outline.lineTo(x0 + knob, 0);
        outline.lineTo(x0 + knob, knob);
        outline.lineTo(x0 + q, knob);
        outline.lineTo(x0 + q, knob / 2 + q);
        outline.lineTo(x0, knob / 2);
        // In a vertical slider this stays the right edge of the track, since placeKnob changes
        // just knobYPos there; paintEvent ends the scale lines at it.
        knobXPos = x0;
        gradient = QLinearGradient(0, 0, x0 + knob, 0);
    } else {
        const double x0 = trackX;
        const double y0 = trackY + trackH;
        const double q = knobH / 4;
        outline.moveTo(x0, y0);
        outline.lineTo(x0 + q, y0 + q);
        outline.lineTo(x0 + knob / 2, y0 + q);
        outline.lineTo(x0 + knob / 2, y0 + knobH);
        outline.lineTo(x0 - knob / 2, y0 + knobH);
        outline.lineTo(x0 - knob / 2, y0 + q);
        outline.lineTo(x0 - q, y0 + q);
        outline.closeSubpath();
        knobYPos = y0;
        gradient = QLinearGradient(x0 - knob / 2, y0, x0 - knob / 2, y0 + knobH);
    }
    placeKnob(value);
    if (slider)
        setWtext(value);
    // Has to follow the outline branches, which assign a new gradient and so drop its colour
    // stops. The stop at 1.0 depends on the pressed state and is set at each paint.
    gradient.setColorAt(0.0, prog ? prog->getModCol(char(-61)) : QColor(Qt::white));
    knobRect = outline.boundingRect();
    knobRect.setWidth(knobRect.width() - marginH / 2);
    labelRect = knobRect;
}

// Maps a value to the knob's distance from the track's start. With 0 to 100 and length 172, the
// value 25 lies at 43; a vertical slider has its high end on top, so there knobYPos is 172 - 43 =
// 129. NaN or infinity counts as low.
void ReglerWidget::placeKnob(double v)
{
    const double c = std::isfinite(v) ? std::max(low, std::min(high, v)) : low;
    // a range without extent puts the knob at its start
    const double at = rangeUsable() ? (c - low) * length / range : 0;
    if (!(flags & 0x01))
        knobYPos = rangeUsable() ? length - at : 0;
    else
        knobXPos = at;
}

void ReglerWidget::setWtext(double v)
{
    wtext = convert(v, desc, desc.type == 'U');
    // The record follows each text made here, the scale labels of paintEvent included, which is
    // why that method ends its scale with the current value.
    if (slider)
        slider->value = v;
}

void ReglerWidget::setWertPos(double v)
{
    // Clamped here as well as in placeKnob, so that the text and the record also stay within the
    // limits: 120 in a range of 0 to 100 is shown as 100.
    const double c = std::isfinite(v) ? std::max(low, std::min(high, v)) : low;
    placeKnob(c);
    if (slider)
        setWtext(c);
    update();
}

void ReglerWidget::mousePressEvent(QMouseEvent *e)
{
    // Starts the sending pause with the press and sets pressed before the step, so a plain click
    // on a slider object is sent by its release, not twice.
    sentAt = now();
    pressed = true;
    valueStep(e);
}

void ReglerWidget::mouseMoveEvent(QMouseEvent *e)
{
    valueStep(e);
    e->accept();
}

void ReglerWidget::mouseReleaseEvent(QMouseEvent *e)
{
    // Cleared before the step: the step then counts as final, is not held back by the sending
    // interval, and makes a field send its value.
    pressed = false;
    valueStep(e);
}

void ReglerWidget::valueStep(QMouseEvent *e)
{
    if (field)
        setGfeldWert(e);
    else if (slider)
        setReglerWert(e);
}

void ReglerWidget::setGfeldWert(QMouseEvent *e)
{
    if (!field)
        return;
    const double mx = e ? e->pos().x() : trackX;
    double v = low;
    if (rangeUsable()) {
        // With limits 0.5 and 2, length 180 and trackX 10, a mouse at 100 gives 1.5 / 180 * 90 +
        // 0.5 = 1.25. A mouse beyond the track gives the nearer limit.
        const double p = std::max(trackX, std::min(trackX + length, mx));
        v = range / length * (p - trackX) + low;
        knobXPos = p - trackX;
    } else {
        knobXPos = 0;
    }
    lastMouse = mx;
    kkccfeldTyp d = field->value;
    d.length = std::min<quint32>(d.length, textMax);
    QString text = convert(v, d, field->store.type == 'U');
    const bool settings = field->structName == QLatin1String("kcidwocon")
                          && (field->fieldName == QLatin1String("skalf") || field->fieldName == QLatin1String("skali"));
    // On release a scale factor close to 1 snaps to exactly 1, which is hard to hit by hand: 1.013
    // becomes 1.0, while 1.02 stays. During the drag the text shows the unsnapped value.
    if (settings && !pressed && v > 0.98 && v < 1.02) {
        v = 1.0;
        text = convert(v, d, field->store.type == 'U');
    }
    field->setValueText(text.trimmed());
    if (Glayout *l = field->parLayout())
        l->update();
    if (prog) {
        const bool found = prog->setFocusFeldFromEvnr(field->posBlock.parevnr, field->posBlock.evsub,
                                                      field->posBlock.parlayevnr, false);
        // The open edit takes the new text only if it belongs to this very field; the field itself
        // has its text already.
        if (found && prog->aktEdit && prog->aktEdit->getGfeld() == field)
            prog->aktEdit->setNewText(field->valueText());
        else
            DwoPrt::write(QStringLiteral("Reglerwidget: setFocusFeld kann das Gfeld nicht finden"), 'D');
    }
    // A field sends once, at the release. A scale factor is also stored locally before initAll, so
    // that whatever this reads from baseData is already new.
    if (!pressed) {
        field->sendGfeld(2, true);
        if (settings) {
            storeScale(field->fieldName == QLatin1String("skalf"), v);
            if (prog)
                prog->initAll(0);
        }
    }
    update();
}

void ReglerWidget::setReglerWert(QMouseEvent *e)
{
    if (!slider)
        return;
    double v = low;
    if (!(flags & 0x01)) {
        const double my = e ? e->pos().y() : trackY;
        // Measured from the top, where the high limit lies: with 0 to 100, length 172 and trackY
        // 14.5, a mouse at 57.5 gives d 43 and the value 75. This is the inverse of placeKnob.
        const double d = std::max(0.0, std::min(length, my - trackY));
        if (rangeUsable())
            v = high - range / length * d;
        knobYPos = rangeUsable() ? d : 0;
        lastMouse = my;
    } else {
        const double mx = e ? e->pos().x() : trackX;
        const double d = std::max(0.0, std::min(length, mx - trackX));
        if (rangeUsable())
            v = range / length * d + low;
        knobXPos = rangeUsable() ? d : 0;
        lastMouse = mx;
    }
    const double before = value;
    setWtext(v);
    // A drag that leaves the value unchanged needs neither repaint nor event. A release goes on
    // even then, because the last value may have been held back by the interval.
    if (pressed && v == before)
        return;
    value = v;
    update();
    const qint64 t = now();
    // Value and knob are already up to date here; just the sending waits. After a press at 0 ms, a
    // move at 150 ms is not sent, one at 210 ms is, and one at 300 ms waits again.
    if (pressed && t - sentAt <= sendIntervalNs)
        return;
    if (!prog)
        return;
    kceeventTyp *ev = prog->getEevent(e);
    // sentAt stays as it was, so the next step may try again at once.
    if (!ev)
        return;
    ev->evnr = quint32(slider->posBlock.parevnr);
    ev->evsub = slider->posBlock.evsub;
    ev->evtyp = 31;
    ev->evfkt = 11;
    ev->laynr = quint32(slider->posBlock.parlayevnr);
    // The value travels twice, as a number here and as text below. The length in the header grows
    // with the text: n of 5 gives 117.
    ev->breite = v;
    const int n = Conv::copyKKString(wtext, reinterpret_cast<uchar *>(ev->text), int(sizeof ev->text));
    ev->hdr.len = quint32(112 + n);
    prog->sendCmd(&ev->hdr, true, true);
    sentAt = t;
}

bool ReglerWidget::event(QEvent *e)
{
    const QEvent::Type t = e->type();
    // Touches are turned into mouse events and handed straight to the mouse handlers, so both
    // kinds of input share one path to the value.
    if (t != QEvent::TouchBegin && t != QEvent::TouchUpdate && t != QEvent::TouchEnd)
        return QWidget::event(e);
    auto *te = static_cast<QTouchEvent *>(e);
    QMouseEvent *mouse = nullptr;
    QHelpEvent *help = nullptr;
    if (t == QEvent::TouchBegin) {
        Conv::touchArt = 1;
        Conv::touchDone = 0;
        Conv::touchTimer.start();
        Conv::touch2Mouse(te, &mouse, &help);
        if (mouse)
            mousePressEvent(mouse);
    } else if (t == QEvent::TouchUpdate) {
        Conv::touchArt = 4;
        // Handles a touch move only when more than 20 ms have passed since the last one handled or
        // the begin. The touch end has no such limit, so the final position counts.
        if (Conv::touchTimer.isValid() && Conv::touchTimer.elapsed() > 20) {
            Conv::touch2Mouse(te, &mouse, &help);
            if (mouse)
                mouseMoveEvent(mouse);
            Conv::touchTimer.restart();
        }
    } else {
        Conv::touch2Mouse(te, &mouse, &help);
        if (mouse)
            mouseReleaseEvent(mouse);
        Conv::touchDone = 0;
        Conv::touchArt = 0;
    }
    // What touch2Mouse made belongs to this method; a pointer it left null may be deleted too.
    delete mouse;
    delete help;
    // Qt sends the updates and the end of a touch only to a widget that accepted its begin.
    e->accept();
    return true;
}

void ReglerWidget::paintEvent(QPaintEvent *)
{
    if (prog && !prog->isPaintingOn()) {
        prog->markAllChanged();   // left as it was: the show-all that turns painting on paints it
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool vertical = !(flags & 0x01);
    p.setPen(QPen(lineColour, 1));
    p.setBrush(trackBrush);
    p.drawRect(QRectF(trackX, trackY, vertical ? trackW : length, vertical ? length : trackH));
    p.setPen(Qt::NoPen);
    p.setBrush(fillBrush);
    // Fills the part between the low end and the knob: with length 172 and knobYPos 43, the lower
    // 129 of a vertical track.
    if (vertical && knobYPos < length)
        p.drawRect(QRectF(trackX, trackY + knobYPos, trackW, length - knobYPos));
    else if (!vertical && knobXPos > 0)
        p.drawRect(QRectF(trackX, trackY, knobXPos, trackH));
    // In a vertical slider the labels run from low at the bottom upwards: 4 steps over 0 to 100
    // and length 172 give 0, 25, 50, 75 and 100, each 43 apart. With 0 steps just low is drawn,
    // and -1 means no scale.
    if ((flags & 0x02) && steps >= 0) {
        p.setFont(font);
        p.setPen(QPen(lineColour, 1));
        double y = length + trackY;
        double v = low;
        const double dy = steps > 0 ? length / steps : 0;
        const double dv = steps > 0 ? range / steps : 0;
        for (int i = 0; i <= steps; ++i) {
            labelRect.moveTop(y - knobH / 2);
            setWtext(v);
            p.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, wtext);
            p.drawLine(QPointF(trackX, y), QPointF(knobXPos, y));
            y -= dy;
            v += dv;
        }
        // The loop has overwritten wtext and the record's value with its labels; this puts the
        // current value back before the knob's text is drawn.
        setWtext(value);
    }
    gradient.setColorAt(1.0, prog ? prog->getModCol(char(pressed ? -62 : -64)) : QColor(Qt::gray));
    p.setBrush(gradient);
    p.setPen(QPen(lineColour, 1));
    // Moves the outline from where setup built it. A horizontal trackX equals half a knob, so the
    // shift there is just knobXPos. The value text below is drawn under the same shift and so
    // travels with the knob.
    const QPointF shift = vertical ? QPointF(0, knobYPos + trackY - knobH / 2) : QPointF(knobXPos + trackX - knob / 2, 0);
    p.translate(shift);
    p.drawPath(outline);
    if (flags & 0x04) {
        p.setPen(QPen(prog ? prog->getModCol(char(-60)) : textColour, 1));
        p.drawText(knobRect, Qt::AlignRight | Qt::AlignVCenter, wtext);
    }
    p.translate(-shift);
}
