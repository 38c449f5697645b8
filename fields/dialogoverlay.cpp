// dialogoverlay.cpp: DialogOverlay: construction for its three uses, the regions of
// the window arrangement, the tool bar of presentation mode, painting, the pointer
// on the selection, and the fade.
#include "fields/dialogoverlay.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "fields/dialog.h"
#include "graphics/splitter.h"
#include "net/events/events.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {
// Paints a translucent layer over a widget and turns pointer events into a rectangular selection
// that stays clear. Two corner points are the shared state: hovering or dragging moves them
// through setPos1 and setPos2, and paintEvent veils what lies outside them. In presentation mode
// hovering picks a region while Choosing, a release switches to Chosen, and from then on
// hoverChosen decides which handle the next dragStep moves. The fade uses the same painting and
// lowers the opacity by timer.
constexpr char flashColour = -53;
constexpr double veilOpacity = 0.4;
constexpr double flashOpacity = 0.75;
constexpr double presentationOpacity = 0.85;

QString shortText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString(); }
QString longText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString(); }

// Both ends count: with the tolerance of 5 an edge at 300 is hit from 295 to 305.
bool nearTo(double edge, int v) { return edge - DialogOverlay::tolerance <= v && v <= edge + DialogOverlay::tolerance; }

// Takes its bounds in either order, because a drag can pull one corner of the selection past the
// other.
bool between(int v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }
} // namespace

DialogOverlay::DialogOverlay(R4prog *program, QWidget *target, bool isFade)
    : QWidget(target), fade(isFade), prog(program)
{
    initCommon(target);
    if (fade) {
        colour = prog ? prog->getModCol(flashColour) : QColor(200, 0, 200);
        opacity = flashOpacity;
        mode = Choosing;
        // an empty selection: the whole target is veiled
        setPos1(0, 0);
        // With both corners at 0 only paintEvent's right-hand rectangle is valid, and it runs from
        // x 0 to width - 1.
        setPos2(0, 0);
    } else {
        colour = QColor(Qt::black);
        opacity = presentationOpacity;
        mode = Choosing;
        if (prog && prog->topSplitter)
            buildRegions(prog->topSplitter);
        createToolWindow();
    }
}

DialogOverlay::DialogOverlay(Dialog *owner, QWidget *target)
    : QWidget(target), dialog(owner), prog(owner ? owner->getProg() : nullptr)
{
    initCommon(target);
    colour = QColor(Qt::white);
    opacity = veilOpacity;
    mode = Veil;
    // Only this use of the overlay watches its target; eventFilter then keeps the veil at the
    // target's size.
    if (target)
        target->installEventFilter(this);
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *e)
{
    if (mode == Veil && e->type() == QEvent::Resize && watched == parentWidget()) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    // The resize is passed on, not consumed, so the target still handles it itself.
    return QWidget::eventFilter(watched, e);
}

DialogOverlay::~DialogOverlay()
{
    timer.stop();
    // Each button leaves the bar's child list as it is deleted, so deleting the bar afterwards
    // does not delete it twice. The QPointers are null for an overlay that never made a tool bar,
    // and deleting null does nothing.
    delete newButton.data();
    delete endButton.data();
    delete toolBar.data();
    // a dialog whose overlay went with its target must not delete it again
    if (dialog)
        dialog->forgetOverlay();
}

void DialogOverlay::initCommon(QWidget *target)
{
    if (target) {
        // QRect's two-point form includes both corners, hence the - 1: a target 800 wide gives x 0
        // to 799.
        setGeometry(QRect(QPoint(0, 0), QPoint(target->width() - 1, target->height() - 1)));
    } else {
        // a window of its own over the whole screen; it must not hide the screen behind a frame
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        const kcrbhwinfoTyp &hw = prog ? prog->getHwinfo() : baseData.hwinfo;
        setGeometry(QRect(QPoint(0, 0), QPoint(int(hw.widthPx) - 1, int(hw.heightPx) - 1)));
    }
    setAutoFillBackground(false);
    setVisible(true);
    const Conv fallback(baseData.hwinfo);
    const Conv *conv = prog && prog->getConv() ? prog->getConv() : &fallback;
    handleSize = conv->mm2pixH(baseData.layoutSettings.elementHeight * baseData.skalf);
}

void DialogOverlay::setPos1(double x, double y)
{
    // The signal goes out even when the point is unchanged, and no repaint is requested here;
    // callers that need one call update() after moving both corners.
    p1 = QPointF(x, y);
    emit pos1Changed(p1);
}

void DialogOverlay::setPos1(const gpoint &p) { setPos1(p.x, p.y); }

void DialogOverlay::setPos2(double x, double y)
{
    p2 = QPointF(x, y);
    emit pos2Changed(p2);
}

void DialogOverlay::setPos2(const gpoint &p) { setPos2(p.x, p.y); }

void DialogOverlay::buildRegions(Splitter *splitter)
{
    if (!splitter)
        return;
    // Only the top splitter empties the list; any other splitter adds its regions to those already
    // there.
    if (prog && splitter == prog->topSplitter)
        regions.clear();
    appendSplitterRegions(splitter, this, regions);
}

QRect DialogOverlay::findLayout(double x, double y) const
{
    const int i = findSplitterRegion(regions, QPoint(int(x), int(y)));
    return i < 0 ? QRect() : regions.at(i).rect;
}

void DialogOverlay::doUpdate()
{
    mode = Choosing;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Cleared here as well, because buildRegions is not reached without a top splitter and the old
    // regions would otherwise stay selectable.
    regions.clear();
    if (prog && prog->topSplitter)
        buildRegions(prog->topSplitter);
    update();
}

void DialogOverlay::createToolWindow()
{
    auto *bar = new QWidget(this, Qt::WindowStaysOnTopHint);
    bar->setObjectName(QStringLiteral("DialogOverlayTools"));
    bar->setToolTip(longText(803));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    auto *label = new QLabel(shortText(803), bar);
    label->setToolTip(longText(803));
    row->addWidget(label);
    auto *next = new QPushButton(QIcon(QStringLiteral(":ico/ok.png")), shortText(804), bar);
    next->setObjectName(QStringLiteral("DialogOverlayNew"));
    next->setToolTip(longText(804));
    row->addWidget(next);
    auto *end = new QPushButton(QIcon(QStringLiteral(":ico/abbruch.png")), shortText(201), bar);
    end->setObjectName(QStringLiteral("DialogOverlayEnd"));
    end->setToolTip(longText(201));
    row->addWidget(end);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
    connect(next, &QPushButton::clicked, this, &DialogOverlay::onNewSelection);
    connect(end, &QPushButton::clicked, this, &DialogOverlay::onEnd);
    bar->adjustSize();
    // The bar is a child of the overlay, so its geometry is in overlay coordinates; hoverChosen
    // relies on this when it compares it with the pointer.
    bar->move(0, 0);
    bar->raise();
    bar->show();
    toolBar = bar;
    newButton = next;
    endButton = end;
}

void DialogOverlay::onNewSelection()
{
    // Hovering or clicking off the frame may have made the overlay transparent to the mouse; it
    // must take events again to choose. Unlike doUpdate this keeps the regions as they are.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    mode = Choosing;
    update();
}

void DialogOverlay::onEnd()
{
    close();
    if (toolBar)
        toolBar->close();
    // the controller deletes the overlay and forgets it
    if (prog)
        QCoreApplication::postEvent(prog, new EventType(presentationEnded, 0));
}

void DialogOverlay::paintEvent(QPaintEvent *e)
{
    if (mode != Veil && mode != Choosing && mode != Chosen)
        return QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(Qt::NoPen);
    // Only a copy gets the alpha, so colour stays opaque and each fade step takes effect at the
    // next repaint.
    QColor shade = colour;
    shade.setAlphaF(opacity);
    brush = QBrush(shade);
    p.setBrush(brush);
    if (mode == Veil) {
        p.drawRect(rect());
        return;
    }
    // The corners are sorted because a drag may have crossed them.
    const double x1 = std::min(p1.x(), p2.x());
    const double x2 = std::max(p1.x(), p2.x());
    const double y1 = std::min(p1.y(), p2.y());
    const double y2 = std::max(p1.y(), p2.y());
    const int w = width();
    const int h = height();
    const int ix1 = int(x1);
    const int ix2 = int(x2);
    const int iy1 = int(y1);
    const int iy2 = int(y2);
    const int inner = int(x2 - x1);
    // the clear selection between four veiled rectangles (corners inclusive); one
    // that is empty (the selection reaches or passes an edge) is not drawn reversed
    auto veil = [&p](const QRect &r) {
        if (r.isValid())
            p.drawRect(r);
    };
    // In an 800 x 600 overlay with the selection from (100, 50) to (300, 200), the four cover x 0
    // to 99 and x 300 to 799 at full height, then x 100 to 299 above y 50 and from y 200 down.
    // They must not overlap, or the translucent colour would be darker there.
    veil(QRect(QPoint(0, 0), QPoint(ix1 - 1, h - 1)));
    veil(QRect(QPoint(ix1, 0), QPoint(ix1 + inner - 1, iy1 - 1)));
    veil(QRect(QPoint(ix2, 0), QPoint(ix2 + int(w - x2) - 1, h - 1)));
    veil(QRect(QPoint(ix1, iy2), QPoint(ix1 + inner - 1, iy2 + int(h - y2) - 1)));
    if (!prog)
        return;
    R4IconParms parms;
    parms.name = QStringLiteral("icresize");
    QIcon *icon = prog->getIcon(&parms);
    const int hs = int(handleSize);
    if (icon && hs > 0)
        p.drawPixmap(QRect(int(x2 - handleSize), int(y2 - handleSize), hs, hs), icon->pixmap(hs, hs));
}

bool DialogOverlay::event(QEvent *e)
{
    switch (e->type()) {
    // Consumed here, so QWidget's own handling of these three does not run.
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::WindowActivate:
        e->accept();
        return true;
    case QEvent::MouseButtonPress:
        // A press is swallowed in all uses, which keeps clicks from the widgets under the veil.
        // Behind a dialog the handle stays NoHandle, so dragStep only repaints.
        e->accept();
        if (!fade)
            dragStep(static_cast<QMouseEvent *>(e)->localPos());
        return true;
    case QEvent::MouseMove:
        if (fade)
            return QWidget::event(e);
        dragStep(static_cast<QMouseEvent *>(e)->localPos());
        e->accept();
        return true;
    case QEvent::MouseButtonRelease:
        if (fade)
            return QWidget::event(e);
        if (mode == Chosen) {
            // the user works in the chosen region through the overlay from now on
            setAttribute(Qt::WA_TransparentForMouseEvents, true);
            e->accept();
            return true;
        }
        // The release that ends the choosing click freezes the region last hovered, since the
        // corners already hold it.
        if (mode == Choosing) {
            mode = Chosen;
            update();
            return QWidget::event(e);
        }
        e->accept();
        return true;
    case QEvent::HoverMove:
        if (fade || mode == Veil)
            return QWidget::event(e);
        hoverMove(static_cast<QHoverEvent *>(e));
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

void DialogOverlay::dragStep(const QPointF &at)
{
    const double x = at.x();
    const double y = at.y();
    // p1 carries the left and top edges, p2 the right and bottom ones. TopRight and BottomLeft
    // therefore change one coordinate of each point, while the other two corners replace a single
    // point.
    switch (handle) {
    case Top: setPos1(p1.x(), y); break;
    case TopRight: setPos1(p1.x(), y); setPos2(x, p2.y()); break;
    case Right: setPos2(x, p2.y()); break;
    case BottomRight: setPos2(x, y); break;
    case Bottom: setPos2(p2.x(), y); break;
    case BottomLeft: setPos2(p2.x(), y); setPos1(x, p1.y()); break;
    case Left: setPos1(x, p1.y()); break;
    case TopLeft: setPos1(x, y); break;
    case MoveAtHandle: {
        // the whole selection follows the pointer, its size kept
        const int dx = int(p2.x() - x);
        // Both distances are taken before either corner moves. With p2 at (300, 200) and the
        // pointer at (290, 195) they are 10 and 5, so p1 goes from (100, 50) to (90, 45) and p2
        // lands on the pointer.
        const int dy = int(p2.y() - y);
        setPos1(p1.x() - dx, p1.y() - dy);
        setPos2(p2.x() - dx, p2.y() - dy);
        break;
    }
    case ResizeAtHandle: setPos2(x, y); break;
    default: break;
    }
    update();
}

void DialogOverlay::hoverMove(QHoverEvent *e)
{
    const int x = qRound(e->posF().x());
    const int y = qRound(e->posF().y());
    if (mode == Choosing) {
        const QRect r = findLayout(x, y);
        setPos1(r.topLeft());
        // x + width, not QRect's bottomRight(), which is one less: a region at x 100 of width 200
        // gives 300, the first column paintEvent veils again. Where no region is found both
        // corners become (0, 0) and everything is veiled.
        setPos2(r.x() + r.width(), r.y() + r.height());
        setTargetCursor(Qt::PointingHandCursor);
        update();
        return;
    }
    hoverChosen(x, y, e->modifiers());
}

void DialogOverlay::hoverChosen(int x, int y, Qt::KeyboardModifiers modifiers)
{
    // Worked out afresh at each hover, and the result stays in force for the presses and moves
    // that follow.
    handle = NoHandle;
    Qt::CursorShape shape = Qt::ArrowCursor;
    const bool nearX1 = nearTo(p1.x(), x);
    const bool nearX2 = nearTo(p2.x(), x);
    const bool nearY1 = nearTo(p1.y(), y);
    const bool nearY2 = nearTo(p2.y(), y);
    // later rules win over earlier ones
    if ((nearY1 || nearY2) && between(x, p1.x(), p2.x())) {
        // In a selection so thin that both edges are near, the bottom one wins; the right one does
        // likewise below.
        handle = nearY2 ? Bottom : Top;
        shape = Qt::SizeVerCursor;
    }
    if ((nearX1 || nearX2) && between(y, p1.y(), p2.y())) {
        handle = nearX2 ? Right : Left;
        shape = Qt::SizeHorCursor;
    }
    if ((nearX1 || nearX2) && (nearY1 || nearY2)) {
        if (nearX2 && nearY2)
            handle = BottomRight;
        else if (nearX1 && nearY2)
            handle = BottomLeft;
        else if (nearX2 && nearY1)
            handle = TopRight;
        else
            handle = TopLeft;
        shape = Qt::SizeAllCursor;
    }
    // Tested last, so the square at p2 overrides edges and corners. With a handleSize of 20 and p2
    // at (300, 200) it covers x 280 to 300 and y 180 to 200, and BottomRight remains only just
    // outside it.
    if (p2.x() - handleSize <= x && x <= p2.x() && p2.y() - handleSize <= y && y <= p2.y()) {
        // An exact comparison: Ctrl together with Shift resizes instead of moving.
        if (modifiers == Qt::ControlModifier) {
            handle = MoveAtHandle;
            shape = Qt::ClosedHandCursor;
        } else {
            handle = ResizeAtHandle;
            shape = Qt::SizeAllCursor;
        }
    }
    if (handle != NoHandle) {
        Conv::moveArt = moveArtOverlay;
        // The overlay must receive the mouse itself here, or the press on the handle would go to
        // the widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    } else {
        // off the frame the pointer works in the window below; over the tool bar the
        // overlay takes it again, or its buttons could not be reached
        const bool overTools = toolBar && toolBar->isVisible() && toolBar->geometry().contains(x, y);
        setAttribute(Qt::WA_TransparentForMouseEvents, !overTools);
    }
    setTargetCursor(shape);
}

void DialogOverlay::setTargetCursor(Qt::CursorShape shape)
{
    QWidget *target = parentWidget();
    // Set on the target because the overlay has no cursor of its own and shows its parent's. An
    // unchanged shape is not set again.
    if (target && target->cursor().shape() != shape)
        target->setCursor(shape);
}

void DialogOverlay::showFadeAwayAnimation(unsigned short milliseconds, unsigned short steps)
{
    if (timer.isActive())
        return;
    // The cast makes 0 steps wrap to 65535, which is at least any milliseconds value, so 0 also
    // ends up as one step and never reaches the divisions below.
    if (quint16(steps - 1) >= milliseconds) {
        DwoPrt::write(QStringLiteral("showFadedAnimation: :anzfades kann nicht groesser als fadetime sein"), 'D');
        // one step; the end is signalled once, after it, so a receiver that deletes
        // the overlay never leaves the timer running on freed memory
        steps = 1;
    }
    // Whole milliseconds: 100 in 30 steps gives 3 each, so the fade takes about 90. From an
    // opacity of 0.75, 10 steps lower it by 0.075 each.
    timer.setInterval(milliseconds / steps);
    fadeStep = opacity / steps;
    fadeStepsLeft = steps;
    // The unique connection keeps a second fade from running the slot twice per tick.
    connect(&timer, &QTimer::timeout, this, &DialogOverlay::onFadeAwayTimer, Qt::UniqueConnection);
    raise();
    setAttribute(Qt::WA_Hover);
    timer.start();
}

void DialogOverlay::onFadeAwayTimer()
{
    opacity = std::max(0.0, opacity - fadeStep);
    update();
    // The end is counted in steps, not read from opacity, whose repeated subtraction may miss 0 by
    // a rounding error.
    if (--fadeStepsLeft > 0)
        return;
    timer.stop();
    // Must stay last: a receiver may delete the overlay, so no member may be touched after it.
    emit fadeAwayFinished();
}
