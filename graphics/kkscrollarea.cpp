// kkscrollarea.cpp: KKScrollBar and KKScrollArea.
#include "graphics/kkscrollarea.h"

#include "core/basedata.h"
#include "graphics/glayout.h"
#include "net/records/kcgclasses.h"
#include "program/gdraw.h"
#include "net/events/events.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWheelEvent>

namespace {

constexpr int scrollBarsHidden = GlayoutEv::BarsHidden;
constexpr quint8 noArrowsFlag = 0x10;   // layout record byte 37
constexpr double barPxWithoutProgram = 5;

bool isTouch(QEvent::Type t)
{
    return t == QEvent::TouchBegin || t == QEvent::TouchUpdate || t == QEvent::TouchEnd;
}

// Only the lowest bit of the setting counts here. When it is set, the bars have a thickness and do
// not hide by themselves after showScrollbars.
bool barsTakeRoom(const layoutSettingsTyp *settings)
{
    return settings->scrollBarRoom & 0x01;
}

Qt::ScrollBarPolicy policy(int p)
{
    return p == 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
}

} // namespace

// --- KKScrollBar

KKScrollBar::KKScrollBar(R4prog *program, QWidget *parent)
    : QScrollBar(parent), program(program), settings(&baseData.layoutSettings),
      conv(program ? program->getConv() : nullptr), gdraw(program ? program->getGdraw() : nullptr)
{
    // Qt delivers touch events only to widgets with this attribute. Without it a touch would
    // arrive as mouse events and move the bar.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void KKScrollBar::setFlag1(int value)
{
    if (value == flag1Value)
        return;
    flag1Value = value;
    emit flag1Changed(value);
}

// The thickness is the side across the bar: a vertical bar with a setting of 6 gives "width:
// 6px;". Bars that take no room get a thickness of 0.
QString KKScrollBar::thicknessStyle() const
{
    const QString side = orientation() == Qt::Horizontal ? QStringLiteral("height: ")
                                                           : QStringLiteral("width: ");
    if (!barsTakeRoom(settings))
        return side + QStringLiteral("0em;");
    const double px = program ? settings->scrollBarPx : barPxWithoutProgram;
    return side + QString::number(px, 'g', 6) + QStringLiteral("px;");
}

bool KKScrollBar::event(QEvent *e)
{
    if (isTouch(e->type()))
        return true;
    // Done when the bar is shown, not in the constructor, because the orientation is set only
    // after construction and the sheet depends on it.
    if (e->type() == QEvent::Show) {
        const QString sheet = thicknessStyle();
        // a changed sheet restyles the bar: only when it really changes
        if (styleSheet() != sheet)
            setStyleSheet(sheet);
    }
    return QScrollBar::event(e);
}

void KKScrollBar::paintEvent(QPaintEvent *e)
{
    {
        // the style sheet's own background (the track) first
        QStyleOption opt;
        opt.initFrom(this);
        // The painter lives in its own block so that it has ended before the base class opens
        // another one on the same widget.
        QPainter p(this);
        style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    }
    QScrollBar::paintEvent(e);
}

// --- KKScrollArea

KKScrollArea::KKScrollArea(R4prog *program, QWidget *owner, QWidget *parent)
    : QScrollArea(parent), program(program), settings(&baseData.layoutSettings),
      conv(program ? program->getConv() : nullptr), gdraw(program ? program->getGdraw() : nullptr),
      owner(owner), vBar(new KKScrollBar(program, parent)), hBar(new KKScrollBar(program, parent))
{
    ensureVisible(0, 0, 50, 50);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content keeps its own size, and the bars scroll over the part that does not fit the
    // viewport.
    setWidgetResizable(false);
    hBar->setOrientation(Qt::Horizontal);
    setVerticalScrollBar(vBar);
    setHorizontalScrollBar(hBar);
    setAttribute(Qt::WA_AcceptTouchEvents);
    timer.setSingleShot(true);
    timer.setInterval(hideTimerMs);
    connect(&timer, &QTimer::timeout, this, &KKScrollArea::onScrollTimer);
    // Already runs from construction, so the bars go off after the interval unless showScrollbars
    // restarts or stops the timer first.
    timer.start();
}

KKScrollArea::~KKScrollArea()
{
    // the arrows are our children and go with us; the layout must not delete them again
    auto *layout = qobject_cast<Glayout *>(widget());
    // The content is still in place here, since the base class destructor runs later. The
    // comparison spares a layout that meanwhile points to a different area.
    if (layout && layout->scrollArea == this) {
        layout->scrollArea = nullptr;
        for (ScrollWidget *&arrow : layout->scrollArrows)
            arrow = nullptr;
    }
}

void KKScrollArea::setHPolicy(int p)
{
    hPolicy = p;
    setHorizontalScrollBarPolicy(policy(p));
}

void KKScrollArea::showScrollbars()
{
    // Bit 8 switches off the vertical bar and bit 4 the horizontal one, so 12 hides both. keepBars
    // overrules the two bits.
    const bool noV = (srcflagValue & 0x08) && !keepBars;
    const bool noH = (srcflagValue & 0x04) && !keepBars;
    setVerticalScrollBarPolicy(policy(noV ? 1 : 0));
    setHPolicy(noH ? 1 : 0);
    barsActive = true;
    // whether a bar takes its place beside the content: on and with something to scroll
    // (the widget state lags behind until the area lays out its children)
    vBarShown = !noV && vBar->maximum() > vBar->minimum() ? 1 : 0;
    hBarShown = !noH && hBar->maximum() > hBar->minimum() ? 1 : 0;
    // Bars beside the content stay. For the others start() begins the interval anew, so they
    // remain visible as long as scrolling goes on.
    if (barsTakeRoom(settings))
        timer.stop();
    else
        timer.start();
}

void KKScrollArea::onScrollTimer()
{
    barsActive = false;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHPolicy(1);
    // Posted, so the owner reacts from the event loop after both policies have changed. The event
    // queue owns and deletes the event.
    if (owner)
        QCoreApplication::postEvent(owner, new EventObject(scrollBarsHidden, 0));
}

// Takes effect at once only for switching off. A cleared bit brings its bar back at the next
// showScrollbars. The signal goes out even when the value is the same, unlike in setFlag1.
void KKScrollArea::setSrcflag(int value)
{
    srcflagValue = value;
    if (value & 0x08)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (value & 0x04)
        setHPolicy(1);
    emit srcFlagChanged(value);
}

void KKScrollArea::setFlag1(int value)
{
    if (value == flag1Value)
        return;
    flag1Value = value;
    // The area and its two bars carry the same value; change it here and not on a single bar.
    vBar->setFlag1(value);
    hBar->setFlag1(value);
    emit flag1Changed(value);
}

void KKScrollArea::setHideTimer(int ms)
{
    if (ms == hideTimerMs)
        return;
    hideTimerMs = ms;
    // A timer already running starts again with the new interval.
    timer.setInterval(ms);
    emit timerChanged(ms);
}

bool KKScrollArea::event(QEvent *e)
{
    if (isTouch(e->type()))
        return true;
    // Covers wheel events sent to the area itself; those over the viewport come in through
    // wheelEvent. Returning true keeps the base class from scrolling as well.
    if (e->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            if (program)
                QCoreApplication::sendEvent(program, e);
        } else if (widget()) {
            QCoreApplication::sendEvent(widget(), e);
        }
        return true;
    }
    return QScrollArea::event(e);
}

void KKScrollArea::wheelEvent(QWheelEvent *e)
{
    // Accepted even without a program, so that Control+wheel does not scroll an outer widget
    // either.
    if (e->modifiers() & Qt::ControlModifier) {
        // zoom: the program's, never a scroll step
        if (program) {
            QCoreApplication::sendEvent(program, e);
            program->eventFilter(this, e);
        }
        e->accept();
        return;
    }
    // Besides giving the step, this call shows the bars and restarts their timer.
    const int step = wheelStep();
    const int d = e->angleDelta().y();
    QScrollBar *bar = verticalScrollBar();
    // Only the sign of the delta counts, not its size: at 100 with a cell height of 20, a delta of
    // -120 asks for 120.
    const int wanted = bar->value() + (d < 1 ? step : -step);
    // The bar limits the value to its range while wanted stays as it was, and the difference
    // reveals the end: with a maximum of 110, asking for 120 leaves the bar at 110.
    bar->setValue(wanted);
    // at an end: the area around this one scrolls on
    const bool stuckAtBottom = d < 0 && wanted > bar->value();
    const bool atTop = wanted <= 1 && d > 0;
    if ((stuckAtBottom || atTop) && parentWidget()) {
        // a posted wheel event is not handed up the parents: aim at the outer area itself
        QWidget *to = parentWidget();
        // Looks for the nearest scroll area further out. If there is none, the direct parent gets
        // the event.
        for (QWidget *w = to; w; w = w->parentWidget()) {
            if (auto *outer = qobject_cast<QAbstractScrollArea *>(w)) {
                to = outer->viewport();
                break;
            }
        }
        // Both positions are taken in the coordinates of the common window and subtracted. A
        // pointer at (110, 210) in the window, with the target's corner at (100, 150), gives (10,
        // 60).
        const QPointF pos = viewport()->mapTo(to->window(), e->position().toPoint())
                            - to->mapTo(to->window(), QPoint());
        // Made on the heap because the event queue takes ownership and deletes it after delivery.
        QCoreApplication::postEvent(
            to, new QWheelEvent(pos, e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                                e->buttons(), e->modifiers(), e->phase(), e->inverted(),
                                e->source()));
    }
    // Accepted in each case, so Qt does not hand the same event to the parent in addition to the
    // posted one.
    e->accept();
}

void KKScrollArea::paintEvent(QPaintEvent *e)
{
    QScrollArea::paintEvent(e);
}

int KKScrollArea::wheelStep()
{
    auto *layout = qobject_cast<Glayout *>(widget());
    if (!layout)
        return 1;
    showScrollbars();
    return layout->getCellHeight();
}

// --- ScrollWidget

ScrollWidget::ScrollWidget(int kind, Glayout *layout, R4prog *program, QWidget *parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint), program(program),
      settings(&baseData.layoutSettings), conv(program ? program->getConv() : nullptr),
      gdraw(program ? program->getGdraw() : nullptr), layout(layout), parentArea(parent),
      area(layout ? layout->scrollArea : nullptr), size(layout ? layout->titleRowHeight : 0),
      kind(kind)
{
    // The area and the size were copied from the layout just before, so the layout needs its
    // scrollArea and titleRowHeight set before it creates an arrow. An arrow made without an area
    // never scrolls or shows.
    setAttribute(Qt::WA_AcceptTouchEvents);
    show();
}

void ScrollWidget::setNewGeo(double width, double height)
{
    if (width == 0)
        width = lastWidth;
    if (height == 0)
        height = lastHeight;
    double x = 0;
    double y = 0;
    // The arrow sits in the middle of its edge: with 400 x 300 and a size of 30, kind 2 goes to
    // (370, 135) and kind 3 to (185, 0).
    switch (kind) {
    case 1:
        y = height * 0.5 - size * 0.5;
        break;
    case 2:
        x = width - size;
        y = height * 0.5 - size * 0.5;
        break;
    case 3:
        x = width * 0.5 - size * 0.5;
        break;
    case 4:
        x = width * 0.5 - size * 0.5;
        y = height - size;
        break;
    default:
        break;
    }
    setGeometry(int(x), int(y), int(size), int(size));
    lastWidth = width;
    lastHeight = height;
}

ScrollWidget *ScrollWidget::opposite() const
{
    // Pairs left with right and up with down. The layout stores the arrows from index 0, so kind 3
    // leads to 4 and index 3. The result may be null, as the area's destructor clears these
    // entries.
    static const int other[5] = {0, 2, 1, 4, 3};
    if (!layout || kind < 1 || kind > 4)
        return nullptr;
    return layout->scrollArrows[other[kind] - 1];
}

void ScrollWidget::scroll()
{
    if (!area)
        return;
    QScrollBar *h = area->horizontalScrollBar();
    QScrollBar *v = area->verticalScrollBar();
    switch (kind) {
    case 1:
        h->setValue(0);
        break;
    case 2:
        h->setValue(h->maximum());
        break;
    case 3:
        v->setValue(0);
        break;
    case 4:
        v->setValue(v->maximum());
        break;
    default:
        return;
    }
    // After the jump the way back is open, so the opposite arrow must appear and this one vanish.
    // Both decide that in their paintEvent, hence the updates.
    if (ScrollWidget *o = opposite())
        o->update();
    update();
}

bool ScrollWidget::isNeeded() const
{
    // The flag in the layout's record switches its arrows off, whatever the bars' positions.
    if (!area || (layout && layout->record && (layout->record->flags37 & noArrowsFlag)))
        return false;
    const QScrollBar *h = area->horizontalScrollBar();
    const QScrollBar *v = area->verticalScrollBar();
    switch (kind) {
    case 1:
        return h->value() > 0;
    case 2:
        return h->value() < h->maximum();
    case 3:
        return v->value() > 0;
    case 4:
        return v->value() < v->maximum();
    default:
        return false;
    }
}

bool ScrollWidget::event(QEvent *e)
{
    switch (e->type()) {
    // The begin has to be accepted, or Qt would not send the end of the touch here, and it is the
    // end that scrolls.
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        e->accept();
        return true;
    case QEvent::TouchEnd:
        scroll();
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

void ScrollWidget::mouseReleaseEvent(QMouseEvent *)
{
    scroll();
}

void ScrollWidget::paintEvent(QPaintEvent *)
{
    // Painting also decides whether the arrow takes clicks, so that state changes only with a
    // repaint. Whoever moves the bars has to update the arrows.
    if (!isNeeded()) {
        // nothing to scroll to: the click belongs to the layout below
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        return;
    }
    // Takes back what an earlier paint may have set; otherwise the arrow would be visible again
    // but still let clicks through.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!gdraw || !layout)
        return;
    QPainter p(this);
    gdraw->drawScrollSym(size / 2, size / 2, size, layout->cellGap, kind, layout->backgroundBrush, p);
}
