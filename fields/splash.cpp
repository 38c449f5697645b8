// splash.cpp: the message popup: text, countdown bar, timer, dragging and painting.
#include "fields/splash.h"

#include "core/contrast.h"
#include "core/conv.h"
#include "net/records/kcfclasses.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shows a message popup that goes away by itself, either after one single wait or at the end of a
// visible countdown. The record's flag decides between the two in the constructor, and
// countingDown carries that choice into the timer slot, newText and the mouse handling. newText
// reuses the same widget for a later message and may turn a countdown into a plain wait, but not
// the reverse. A plain popup can also be held by a press or dismissed by a click, and either kind
// can be dragged.
constexpr int messageRahm = 6;     // model frame kind of the message popups
constexpr char rahmStyle = 7;      // line and shadow
constexpr char backgroundCode = -39;

// The countdown's text lies partly on the bar's fill, partly on its empty groove: each
// part keeps the style's text colour where it reads well, else black or white. The
// style shades the fill up to a fifth lighter or darker.
void readableCountdown(QProgressBar *bar)
{
    QPalette pal = bar->palette();
    const QColor fill = pal.color(QPalette::Highlight);
    pal.setColor(QPalette::HighlightedText, Contrast::textOnAll(pal.color(QPalette::HighlightedText),
                                                                {fill, fill.lighter(120), fill.darker(120)}));
    pal.setColor(QPalette::Text, Contrast::textOnAll(pal.color(QPalette::Text),
                                                     {pal.color(QPalette::Base), pal.color(QPalette::Window)}));
    bar->setPalette(pal);
}
constexpr char rahmFirstCode = -35;
constexpr char rahmSecondCode = -34;
} // namespace

Splash::Splash(KcfmeldeClass *rec, R4prog *program, QWidget *parent)
    : QWidget(parent), prog(program), gdraw(program ? program->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Splash"));
    textLabel = new QLabel(rec ? rec->text : QString(), this);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setMargin(labelMargin);
    textLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    textLabel->setWordWrap(true);
    // Presses on the text must reach the popup's own event handler, which does the dragging and
    // the dismissal by click.
    textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (prog) {
        char style = 0;
        double radius = 0;
        prog->getModRahm(messageRahm, rahmWidth, style, radius);   // pixels
        background = prog->getModBrush(backgroundCode);
        rahmFirst = prog->getModCol(rahmFirstCode);
        rahmSecond = prog->getModCol(rahmSecondCode);
    }

    auto *box = new QVBoxLayout(this);
    box->setSizeConstraint(QLayout::SetMinimumSize);
    box->addWidget(textLabel);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea);
    setAutoFillBackground(false);

    const quint8 seconds = rec ? rec->byte11 : 0;
    // A countdown needs a repeating timer that fires at every tick; the plain wait fires once,
    // after the whole time. cntBar is created in the first case only.
    if (rec && (rec->byte10 & countdownFlag)) {
        cntLength = seconds == 0 ? defaultSeconds : seconds;
        ticks = 0;
        countingDown = true;
        cntBar = new QProgressBar(this);
        cntBar->setRange(0, cntLength);
        cntBar->setValue(cntLength);
        // %v is the bar's current value: with 10 seconds in all and 7 left the text reads 7s(10).
        cntBar->setFormat(QStringLiteral("%vs(") + QString::number(cntLength) + QLatin1Char(')'));
        readableCountdown(cntBar);
        box->addWidget(cntBar);
        hideTimer.setSingleShot(false);
        hideTimer.setInterval(tickMs);
    } else {
        hideTimer.setSingleShot(true);
        hideTimer.setInterval(autoHideMs(seconds));
    }
    connect(&hideTimer, &QTimer::timeout, this, &Splash::onHideCntTimer);
    adjustSize();
    raise();
    show();
    hideTimer.start();
}

Splash::~Splash()
{
    hideTimer.stop();
    hideTimer.disconnect();
}

int Splash::autoHideMs(quint8 seconds)
{
    return (seconds == 0 ? defaultSeconds : seconds) * 1000;
}

void Splash::startAutoHide(quint8 seconds)
{
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(autoHideMs(seconds));
    hideTimer.start();
}

void Splash::newText(KcfmeldeClass *rec)
{
    // Nothing to show takes the popup down; past this point rec is not null.
    if (!rec || rec->text.isEmpty()) {
        if (countingDown)
            hideTimer.stop();
        hide();
        update();
        return;
    }
    if (!countingDown) {
        // the interval of the first message stays: the new record's seconds are not read
        hideTimer.start();
    } else if (!(rec->byte10 & countdownFlag)) {
        cntBar->hide();
        cntBar->setParent(nullptr);
        delete cntBar;
        cntBar = nullptr;
        hideTimer.stop();
        // Cleared together with the bar, since onHideCntTimer uses cntBar as long as countingDown
        // holds.
        countingDown = false;
        startAutoHide(rec->byte11);
    }
    textLabel->setText(rec->text);
    setVisible(true);
    raise();
}

void Splash::onHideCntTimer()
{
    if (!countingDown) {
        hide();
    } else {
        // With cntLength 10, ticks 1 to 9 set the bar to 9 down to 1, and tick 10 stops the timer
        // and hides the popup.
        ++ticks;
        if (cntLength - ticks > 0) {
            cntBar->setValue(cntLength - ticks);
        } else {
            hideTimer.stop();
            hide();
        }
    }
    update();
}

bool Splash::event(QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(ev);
        moved = false;
        setEnabled(true);
        pressPos = me->globalPos();
        if (!countingDown)
            hideTimer.stop();   // a touched popup stays
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A release after a drag leaves the popup where it was dropped; only a click without
        // movement dismisses it, and a click does not cut a countdown short.
        if (!moved && !countingDown) {
            hide();
            update();
        }
        return true;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(ev);
        if (me->buttons() == Qt::NoButton)
            break;
        const QPointF now = me->globalPos();
        const QPoint d(int(now.x() - pressPos.x()), int(now.y() - pressPos.y()));
        // Within the tolerance pressPos stays put, so small steps add up until one axis exceeds
        // it, while a slight tremble still counts as a click.
        if (std::abs(d.x()) > Conv::moveTol || std::abs(d.y()) > Conv::moveTol) {
            moved = true;
            setGeometry(geometry().translated(d));
            update();
            // This offset is already applied; the next one is measured from here, or it would be
            // added twice.
            pressPos = now;
        }
        return true;
    }
    case QEvent::Enter:
        setEnabled(true);
        break;
    default:
        break;
    }
    return QWidget::event(ev);
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r(0, 0, width(), height());
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    // The fill stops rahmWidth short of every edge, leaving the rim to the frame drawn next.
    p.drawRect(r.adjusted(rahmWidth, rahmWidth, -rahmWidth, -rahmWidth));
    if (gdraw)
        gdraw->drawRahm(r, rahmWidth, rahmStyle, rahmFirst, rahmSecond, 0, p);
}
