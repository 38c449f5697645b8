// wlayoutmanager.cpp: the window-arrangement editor: opening, the parts of the
// arrangement under the pointer, the tool window, following the main widget, painting.
#include "graphics/wlayoutmanager.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/splitter.h"
#include "net/events/events.h"
#include "net/wire/kcw.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSplitter>

namespace {
constexpr int hintBase = 189;      // "Does not work" + drop kind
constexpr int toolTipText = 199;   // the tool window's tool tip
constexpr int okText = 200;
constexpr int cancelText = 201;
constexpr int captionText = 202;   // "Arrange windows"
constexpr char selColour = -53;
constexpr char targetColour = -106;
constexpr char penCode = -91;
constexpr char hintTextCode = -54;
constexpr int hintFontNr = -1;

QBrush halfBrush(R4prog *prog, char code)
{
    QColor c = prog ? prog->getModCol(code) : QColor(Qt::gray);
    c.setAlphaF(0.5);
    return QBrush(c, Qt::SolidPattern);
}

// The number in a container's name ("LV12" -> 12); -1 for another name.
int containerNumber(const QString &name)
{
    if (!name.startsWith(QLatin1String("LV")) && !name.startsWith(QLatin1String("LH"))
        && !name.startsWith(QLatin1String("TB")))
        return -1;
    bool good = false;
    const int n = name.mid(2).toInt(&good);
    return good ? n : -1;
}
} // namespace

WlayoutManager::WlayoutManager(R4prog *prog, QWidget *parent) : QWidget(parent), program(prog)
{
    setObjectName(QStringLiteral("WlayoutManager"));
    ptx = baseData.ptxDwo;
    // a child of W over its whole client area, seen through
    setGeometry(0, 0, parent ? parent->width() : 0, parent ? parent->height() : 0);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);

    const Conv *conv = prog ? prog->getConv() : nullptr;
    s = conv ? int(conv->mm2pixH(10)) : 0;
    selBrush = halfBrush(prog, selColour);
    targetBrush = halfBrush(prog, targetColour);
    edgeBrush = selBrush;
    penColour = prog ? prog->getModCol(penCode) : QColor(Qt::black);
    hintColour = prog ? prog->getModCol(hintTextCode) : QColor(Qt::black);
    hintBrush = QBrush(prog ? prog->getModCol(selColour) : QColor(Qt::white), Qt::SolidPattern);
    hintFont = prog ? prog->getFont(hintFontNr) : nullptr;
    mode = 1;

    buildRegion(root());
    setMask(region);
    pointer = mapFromGlobal(QCursor::pos());
    selection = QRect();
    hover();
    setCursor(Qt::PointingHandCursor);

    // new containers are numbered above those the server stored
    if (prog && prog->containerCounter == 0)
        prog->containerCounter = storedContainerMax(prog);

    createToolWindow();
    show();
    raise();
    activateWindow();
    if (parent)
        parent->installEventFilter(this);
    watchSplitters();
    changed = false;
}

WlayoutManager::~WlayoutManager()
{
    // closed while a window hangs on the pointer: it goes home rather than being lost
    if (mode == 2 && dragged.widget)
        putBack();
    if (ok)
        disconnect(ok.data(), nullptr, this, nullptr);
    if (cancel)
        disconnect(cancel.data(), nullptr, this, nullptr);
    delete tool.data();
    setCursor(Qt::ArrowCursor);
}

QSplitter *WlayoutManager::root() const
{
    return program ? static_cast<QSplitter *>(program->getTopSplitter()) : nullptr;
}

QString WlayoutManager::shortText(int n) const { return ptx ? ptx->getTx(n) : QString(); }
QString WlayoutManager::longText(int n) const { return ptx ? ptx->getLtx(n, 0) : QString(); }

quint8 WlayoutManager::storedContainerMax(R4prog *prog)
{
    if (!prog)
        return 0;
    QMutexLocker lock(&prog->winMutex);
    quint8 most = 0;
    for (const kcwlayoutTyp &r : qAsConst(prog->kwlayoutList))
        most = std::max(most, r.laynr);
    return most;
}

quint8 WlayoutManager::nextContainerNumber(R4prog *prog, QWidget *top)
{
    if (!prog)
        return 0;
    QSet<int> used;
    if (top) {
        for (const QWidget *w : top->findChildren<QWidget *>())
            used.insert(containerNumber(w->objectName()));
    }
    // after a wrap the low numbers may still be taken: no two containers share a name
    for (int tries = 0; tries < 256; ++tries) {
        ++prog->containerCounter;
        if (!used.contains(prog->containerCounter))
            break;
    }
    return prog->containerCounter;
}

// ---- parts and hover

void WlayoutManager::buildRegion(QSplitter *splitter)
{
    parts.clear();
    region = QRegion();
    // pages of a tab widget are parts only while selecting: a drop goes beside or
    // into the tab widget, never between its pages
    appendSplitterRegions(splitter, this, parts, mode == 1);
    for (const WidgetInfo &p : qAsConst(parts))
        if (p.tab < 0)
            region += p.rect;
}

void WlayoutManager::rebuild() { buildRegion(root()); }

WidgetInfo WlayoutManager::findWidget(QPoint p, int &index) const
{
    index = findSplitterRegion(parts, p);
    return index >= 0 ? parts.at(index) : WidgetInfo();
}

void WlayoutManager::setSelRect()
{
    if (!hovered.widget)
        return;
    selection = hovered.rect;
    if (mode == 1)
        update();
}

void WlayoutManager::hover()
{
    int index = -1;
    hovered = findWidget(pointer, index);
    setSelRect();
}

// ---- events

bool WlayoutManager::event(QEvent *e)
{
    if (busy)
        return QWidget::event(e);
    if (int(e->type()) == rebuildEvent) {
        rebuild();
        selection = QRect();
        dropKind = dropNone;
        if (mode == 1)
            setMask(region);
        update();
        return true;
    }
    if (e->type() == QEvent::Enter)
        activateWindow();
    return QWidget::event(e);
}

bool WlayoutManager::eventFilter(QObject *watched, QEvent *e)
{
    if (busy)
        return QWidget::eventFilter(watched, e);
    if (watched == tool && e->type() == QEvent::Enter) {
        tool->activateWindow();
        return true;
    }
    if (watched == top()) {
        switch (e->type()) {
        case QEvent::Move:
            // passed on: the controller reports the window's place to the server
            placeToolWindow();
            break;
        case QEvent::Resize:
            resize(static_cast<QResizeEvent *>(e)->size());
            // the controller's filter lays the arrangement out after this one
            rebuildLater();
            break;
        case QEvent::ChildPolished:
            // a root the controller built anew (Cancel) would lie over the editor
            if (qobject_cast<QSplitter *>(static_cast<QChildEvent *>(e)->child())) {
                watchSplitters();
                raise();
                rebuildLater();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void WlayoutManager::rebuildLater()
{
    // the parts are read once the arrangement has been laid out
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (busy)
                return;
            rebuild();
            if (mode == 1)
                setMask(region);
            hover();
        },
        Qt::QueuedConnection);
}

void WlayoutManager::watchSplitters()
{
    // a handle moved by the user while the editor is open is a change too
    if (!top())
        return;
    for (QSplitter *sp : top()->findChildren<QSplitter *>())
        connect(sp, &QSplitter::splitterMoved, this, &WlayoutManager::onSplitterMoved, Qt::UniqueConnection);
}

void WlayoutManager::mousePressEvent(QMouseEvent *e)
{
    if (busy)
        return;
    pressed = true;
    pointer = e->pos();
    edges = wlayoutEdgeSquares(s, size());
}

void WlayoutManager::mouseMoveEvent(QMouseEvent *e)
{
    if (busy)
        return;
    pointer = e->pos();
    if (pressed) {
        clearMask();
        if (mode == 1)
            startDrag();
        if (mode == 2)
            moveDrag();
        return;
    }
    if (mode == 1 && (!selection.contains(pointer) || (hovered.tabWidget && hovered.tab < 0)))
        hover();
}

void WlayoutManager::mouseReleaseEvent(QMouseEvent *e)
{
    if (busy)
        return;
    release(e->pos());
}

void WlayoutManager::onOkBtn()
{
    if (program)
        QCoreApplication::postEvent(program, new EventType(reportEvent, 1));
}

void WlayoutManager::onCanBtn()
{
    if (program)
        QCoreApplication::postEvent(program, new EventType(reportEvent, 0));
}

// ---- tool window

void WlayoutManager::createToolWindow()
{
    tool = new QWidget(top(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                  | Qt::CustomizeWindowHint);
    tool->setObjectName(QStringLiteral("WlayoutManagerTool"));
    tool->setToolTip(longText(toolTipText));
    auto *box = new QHBoxLayout(tool);
    box->setContentsMargins(2, 2, 2, 2);
    caption = new QLabel(shortText(captionText), tool);
    caption->setToolTip(longText(captionText));
    ok = new QPushButton(QIcon(QStringLiteral(":ico/ok.png")), shortText(okText), tool);
    ok->setObjectName(QStringLiteral("WlayoutManagerOk"));
    ok->setToolTip(longText(okText));
    ok->hide();   // until the first drop has changed something
    cancel = new QPushButton(QIcon(QStringLiteral(":ico/abbruch.png")), shortText(cancelText), tool);
    cancel->setObjectName(QStringLiteral("WlayoutManagerCancel"));
    cancel->setToolTip(longText(cancelText));
    box->addWidget(caption);
    box->addWidget(ok);
    box->addWidget(cancel);
    tool->setAutoFillBackground(true);
    tool->setBackgroundRole(QPalette::ToolTipBase);
    connect(ok.data(), &QPushButton::clicked, this, &WlayoutManager::onOkBtn);
    connect(cancel.data(), &QPushButton::clicked, this, &WlayoutManager::onCanBtn);
    tool->adjustSize();
    placeToolWindow();
    tool->installEventFilter(this);
    tool->show();
    tool->raise();
}

void WlayoutManager::placeToolWindow()
{
    QWidget *w = top();
    if (!tool || !w)
        return;
    // over W's title strip, beside the window buttons
    QRect frame = w->frameGeometry();
    QRect client = w->geometry();
    if (!w->isWindow()) {
        frame.moveTopLeft(w->mapToGlobal(QPoint(0, 0)));
        client = frame;
    }
    const int titleStrip = client.top() - frame.top();
    tool->move(frame.left() + titleStrip + 10, frame.top() + 2);
}

// ---- painting

void WlayoutManager::paintEvent(QPaintEvent *)
{
    if (mode == 1 && mask() != region)
        setMask(region);
    QPainter p(this);
    QPen pen(penColour);
    pen.setWidth(1);
    if (mode == 2) {
        p.setPen(pen);
        p.setBrush(edgeBrush);
        for (const QRect &r : {edges.left, edges.right, edges.top, edges.bottom})
            p.drawRect(r);
    }
    if (!hovered.widget)
        return;
    if (mode == 1) {
        p.setPen(Qt::NoPen);
        p.fillRect(selection, selBrush);
        return;
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(zoneGrid);
    p.setPen(Qt::NoPen);
    p.fillRect(target, targetBrush);

    // the picture of the dragged window hangs at the pointer, turned back at the edges
    const int wl = width() - 1;
    const int hl = height() - 1;
    QRect img = dragImageRect;
    img.moveTopLeft(pointer);
    if (pointer.x() > wl - img.width() + 1)
        img.moveRight(pointer.x());
    if (pointer.y() > hl - img.height() + 1)
        img.moveBottom(pointer.y());
    p.drawPixmap(img, dragImage);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(img);
    if (hintFont)
        p.setFont(*hintFont);
    const QRect text = p.fontMetrics().boundingRect(img, Qt::AlignCenter, hintText);
    p.setPen(QPen(hintColour));
    p.setBrush(hintBrush);
    p.drawRect(text.adjusted(-2, -1, 4, 2));
    p.drawText(img, Qt::AlignCenter, hintText);
}
