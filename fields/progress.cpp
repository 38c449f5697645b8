// progress.cpp: the transfer indicator: placement, transfer events, hover and painting.
#include "fields/progress.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "net/events/progressinfo.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {
constexpr char backgroundCode = -21;
constexpr char barBackgroundCode = -8;
constexpr char fillCode = -53;
constexpr char outlineCode = -17;
constexpr char arrowFillCode = -70;
constexpr char arrowOutlineCode = -69;
constexpr char textCode = -60;
constexpr int textFontNr = -12;
constexpr double smallFontMm = 2.5;
constexpr char arrowSymbol = 10;   // an arrow pointing up
constexpr char fillAndOutline = 3;
constexpr int minStrip = 4;        // a title strip of this height or less shows nothing

// f, made smaller step by step until fits() holds or it is one pixel high.
QFont shrunk(QFont f, const std::function<bool(const QFontMetricsF &)> &fits)
{
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 1 && !fits(QFontMetricsF(f))) {
        --px;
        f.setPixelSize(px);
    }
    return f;
}
} // namespace

Progress::Progress(R4prog *program, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      prog(program), gdraw(program ? program->getGdraw() : nullptr), conv(program ? program->getConv() : nullptr)
{
    setObjectName(QStringLiteral("Progress"));
    setVisible(true);
    setAutoFillBackground(false);
    setMouseTracking(true);
    raise();
    collapsed = true;
    movePos(true);

    if (prog) {
        background = prog->getModBrush(backgroundCode);
        barBackground = prog->getModBrush(barBackgroundCode);
        fillBrush = prog->getModBrush(fillCode);
        textFont = prog->getFont(textFontNr);
        outline = prog->getModCol(outlineCode);
        arrowFill = prog->getModCol(arrowFillCode);
        arrowOutline = prog->getModCol(arrowOutlineCode);
        textColour = prog->getModCol(textCode);
    }
    if (textFont)
        smallFont = *textFont;
    const double s = QFontMetricsF(smallFont).horizontalAdvance(QLatin1Char(' '));
    const int f = conv ? int(conv->mm2pixV(smallFontMm)) : 0;
    if (f > 0)
        smallFont.setPixelSize(f);

    const double h = titleStrip() - 4;
    const double e = expanded;
    squareOut = QRectF(0.5, 0.5, h - 1, h - 1);
    squareIn = QRectF(1, 1, h - 2, h - 2);
    squareFillRect = QRectF(squareIn.x(), squareIn.y(), squareIn.width(), 0);
    barOut = QRectF(h + 0.5, 2.5, e - h - s, h - 4);
    barIn = QRectF(h + 1, 3, e - h - s - 1.5, h - 5.5);
    barFillRect = QRectF(barIn.x(), barIn.y(), 0, barIn.height());
    symbolWidth = h;
    symbolHeight = h - f;
    barTextFont = shrunk(textFont ? *textFont : font(),
                         [this](const QFontMetricsF &fm) { return fm.height() <= barIn.height() + 1; });
    nameTextFont = shrunk(textFont ? *textFont : font(), [h](const QFontMetricsF &fm) { return fm.height() <= h; });

    hideTime.setSingleShot(true);
    hideTime.setInterval(hideMs);
    connect(&hideTime, &QTimer::timeout, this, &Progress::onHideTimer);
}

Progress::~Progress()
{
    hideTime.stop();
    delete info;
}

int Progress::titleStrip() const
{
    const QWidget *top = parentWidget();
    const int t = top ? top->geometry().top() - top->frameGeometry().top() : 0;
    // without a window manager's title strip the strip would have no height at all
    if (t <= minStrip && conv)
        return int(conv->mm2pixV(noStripMm));
    return t;
}

void Progress::movePos(bool resize)
{
    const QWidget *top = parentWidget();
    if (!top)
        return;
    const QRect frame = top->frameGeometry();
    const int t = titleStrip();
    expanded = top->width() - 7.0 * t;
    const int left = int(frame.left() + 3.5 * t);
    const int height = t - 4;
    int width = this->width();
    if (resize)
        width = collapsed ? collapsedWidth() : int(expanded);
    const QRect want(left, frame.top() + 2, width, height);
    if (geometry() != want)
        setGeometry(want);
}

bool Progress::transferTexts(double total, double done, double elapsed, QString &timeText, QString &speedText)
{
    if (!(elapsed > 0) || !(done > 0))
        return false;
    double remaining = (total - done) * elapsed / done;
    const double speed = done / 1048576.0 / elapsed;
    speedText = QString::asprintf(" (%.3fMB/s)", speed);
    if (remaining < 60) {
        timeText = QString::asprintf("%.1fs", remaining);
    } else {
        remaining /= 60;
        timeText = QString::asprintf("%.1fm", remaining);
    }
    return true;
}

QString Progress::barText() const
{
    const QString whole = directionLine + speedTx;
    const QFontMetricsF fm(barTextFont);
    // half a blank of air at either end of the bar
    const double room = barIn.width() - fm.horizontalAdvance(QLatin1Char(' '));
    if (fm.horizontalAdvance(whole) <= room)
        return whole;
    // the arrow and the speed stay whole; a name shorter than half the rest keeps
    // what it needs, and the other name takes what is left
    const double rest = room - fm.horizontalAdvance(arrowText + speedTx);
    const double w1 = fm.horizontalAdvance(firstName);
    const double w2 = fm.horizontalAdvance(secondName);
    double room1 = rest / 2;
    double room2 = rest / 2;
    if (w1 < room1) {
        room1 = w1;
        room2 = rest - w1;
    } else if (w2 < room2) {
        room2 = w2;
        room1 = rest - w2;
    }
    const QString line = fm.elidedText(firstName, Qt::ElideMiddle, room1) + arrowText
                         + fm.elidedText(secondName, Qt::ElideMiddle, room2) + speedTx;
    // a bar too short even for the arrow and the speed shows what fits from the left
    return fm.horizontalAdvance(line) <= room ? line : fm.elidedText(whole, Qt::ElideRight, room);
}

int Progress::collapsedWidth() const
{
    const int square = titleStrip() - 4;
    if (nameTx.isEmpty())
        return square;
    // half a blank of air on either side of the name
    const QFontMetricsF fm(nameTextFont);
    const int want = square + int(std::ceil(fm.horizontalAdvance(nameTx) + fm.horizontalAdvance(QLatin1Char(' '))));
    return std::max(square, std::min(want, int(expanded)));
}

QFont Progress::timeFont() const
{
    const QString t = timeTx;
    const QRectF box = squareIn;
    return shrunk(smallFont, [&](const QFontMetricsF &fm) {
        return fm.horizontalAdvance(t) <= box.width() && fm.height() <= box.height();
    });
}

void Progress::showOrRepaint()
{
    if (isHidden())
        show();
    else
        repaint();
}

void Progress::startTransfer(EventObject *ev)
{
    hidePending = false;
    stopwatch.start();
    delete info;
    // the indicator owns what the start event brings, carried or not
    info = static_cast<ProgressInfo *>(ev->ownsFirst() ? ev->takeFirst() : ev->first);
    ev->first = nullptr;
    if (info) {
        angle = info->download ? 180 : 0;
        firstName = info->first;
        secondName = info->second;
        arrowText = info->download ? QStringLiteral(" -> ") : QStringLiteral(" <- ");
        directionLine = firstName + arrowText + secondName;
        const QString local = QFileInfo(secondName).fileName();
        nameTx = local.isEmpty() ? QFileInfo(firstName).fileName() : local;
    }
    if (info)
        info->done = 0;
    barFillRect.setWidth(0);
    squareFillRect.setHeight(0);
    timeTx.clear();
    speedTx.clear();
    if (info && !info->failure.isEmpty()) {
        // the reason takes the place of the speed: it is never cut off
        speedTx = QStringLiteral(" (") + info->failure + QLatin1Char(')');
        nameTx += speedTx;
    }
    // the collapsed form is as wide as the new name
    movePos(collapsed);
    if (isHidden())
        show();
    else
        update();
}

void Progress::bytesDone(double done)
{
    if (!info)
        return;
    info->done = done;
    if (info->total <= 0)
        return;
    // the texts and the fill change only when the fill grows by a whole pixel
    if (collapsed) {
        const double v = std::ceil(squareIn.height() / info->total * done);
        if (v <= squareFillRect.height())
            return;
        squareFillRect.setHeight(v);
    } else {
        const double v = std::ceil(barIn.width() / info->total * done);
        if (v <= barFillRect.width())
            return;
        barFillRect.setWidth(v);
    }
    elapsedSec = double(stopwatch.nsecsElapsed()) / 1e9;
    transferTexts(info->total, done, elapsedSec, timeTx, speedTx);
    showOrRepaint();
}

void Progress::endTransfer()
{
    // a failure stays readable a while; a transfer that went well goes soon
    const bool failed = info && !info->failure.isEmpty();
    delete info;
    info = nullptr;
    hidePending = true;
    hideTime.start(failed ? failedHideMs : hideMs);
}

void Progress::onHideTimer()
{
    if (!hidePending)
        return;
    hide();
    hidePending = false;
}

bool Progress::event(QEvent *ev)
{
    switch (int(ev->type())) {
    case R4Ev::TransferStart:
        if (auto *o = dynamic_cast<EventObject *>(ev))
            startTransfer(o);
        return true;
    case R4Ev::TransferBytes:
        if (auto *o = dynamic_cast<EventObject *>(ev))
            bytesDone(o->number);
        return true;
    case R4Ev::TransferEnd:
        endTransfer();
        return true;
    case QEvent::Enter:
        if (collapsed) {
            collapsed = false;
            movePos(true);
            repaint();
        }
        break;
    case QEvent::Leave:
        if (!collapsed) {
            collapsed = true;
            movePos(true);
            repaint();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        movePos(false);
        return true;
    default:
        break;
    }
    return QWidget::event(ev);
}

void Progress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.fillRect(rect(), background);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    if (collapsed) {
        p.drawRect(squareOut);
        p.setPen(Qt::NoPen);
        p.fillRect(squareIn, barBackground);
        if (squareFillRect.height() > 0)
            p.fillRect(squareFillRect, fillBrush);
        // the name beside the square, cut in its middle only where the window is too narrow
        const QFontMetricsF fm(nameTextFont);
        const double air = fm.horizontalAdvance(QLatin1Char(' ')) / 2;
        const QRectF nameBox(squareOut.right() + 0.5 + air, 0, width() - squareOut.right() - 0.5 - 2 * air, height());
        if (nameBox.width() > 0) {
            p.setPen(textColour);
            p.setFont(nameTextFont);
            p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(nameTx, Qt::ElideMiddle, nameBox.width()));
        }
    } else {
        p.drawRect(barOut);
        p.setPen(Qt::NoPen);
        p.fillRect(barIn, barBackground);
        if (barFillRect.width() > 0)
            p.fillRect(barFillRect, fillBrush);
        p.setPen(textColour);
        p.setFont(barTextFont);
        p.drawText(barIn, Qt::AlignCenter, barText());
    }
    if (gdraw)
        gdraw->drawSymInt(0, 0, symbolWidth, symbolHeight, angle, arrowOutline, arrowFill, fillAndOutline,
                          arrowSymbol, p);
    p.setPen(textColour);
    p.setFont(timeFont());
    p.drawText(squareIn, Qt::AlignHCenter | Qt::AlignBottom, timeTx);
}

QWidget *ProgressMaker::newProgress(R4prog *prog, QWidget *parent)
{
    // a transfer before the program's first window shows nothing; the record goes
    // with its event
    if (!parent)
        return nullptr;
    return new Progress(prog, parent);   // a window owned by parent
}

void registerProgressCreator()
{
    static ProgressMaker maker;   // lives as long as the process
    Creators::setProgress(&maker);
}
