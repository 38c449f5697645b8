// mainwins.cpp: construction of the main window, its tool bar and bottom buttons, and
// the events that reach it (slot events, positions, the refused close).
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/hwinfo.h"
#include "core/kkplatform.h"
#include "core/winpos.h"
#include "mainwin/mwtext.h"
#include "net/events/events.h"
#include "net/sercom.h"

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// Watches the application's events until another top-level window of the client
// paints, then has the main window built once the event loop comes back. It also
// watches the main window's own exposure: a window system that restores the window
// may paint it before the widget hears of its new state, so an exposure while the
// window is no longer minimised builds it first, before that paint.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *mainwin, std::function<void()> build)
        : QObject(mainwin), mainwin(mainwin), build(std::move(build))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // The main window's platform window exists once it is shown.
    void watchWindow(QWindow *window)
    {
        if (!window || armed || fired)
            return;
        armed = window;
        armed->installEventFilter(this);
    }

    // No more builds from here; the watch goes when the event loop comes back.
    void disarm()
    {
        fired = true;
        QCoreApplication::instance()->removeEventFilter(this);
        if (armed)
            armed->removeEventFilter(this);
        deleteLater();
    }

    bool eventFilter(QObject *watched, QEvent *ev) override
    {
        if (fired)
            return false;
        if (ev->type() == QEvent::Expose && watched == armed.data()) {
            if (armed->isExposed() && !(armed->windowState() & Qt::WindowMinimized))
                build();   // now: the exposure paints at once
        } else if (ev->type() == QEvent::Paint && !otherPainted && watched != mainwin && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->isWindow()) {
            otherPainted = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // after the paint, which is what the user waits for
            QMetaObject::invokeMethod(mainwin, build, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *mainwin;
    QPointer<QWindow> armed;
    std::function<void()> build;
    bool otherPainted = false;
    bool fired = false;
};

} // namespace

Mainwins::Mainwins(QWidget *parent) : QWidget(parent)
{
    installEventFilter(this);
    // the connections post their slot events to the main window
    Sercom::setMainwin(this);
    // the print server has no windows: this object only ends its slots
    if (baseData.psPort != 0)
        return;
    buildWindow();
}

Mainwins::Mainwins(ReceiverFirst) : QWidget(nullptr)
{
    installEventFilter(this);
    Sercom::setMainwin(this);
}

void Mainwins::build()
{
    if (!winLayout && baseData.psPort == 0)
        buildWindow();
}

void Mainwins::showMinimizedBuildLater(int latestMs)
{
    if (isBuilt() || baseData.psPort != 0) {
        showMinimized();
        return;
    }
    frameWindow();
    if (!testAttribute(Qt::WA_Resized)) {
        // without a saved size the layout sizes the window when it is built; until
        // then the empty frame is kept small, so that its first paint is cheap
        resize(1, 1);
        setAttribute(Qt::WA_Resized, false);
    }
    auto *watch = new FirstPaintWatch(this, [this] { buildShown(); });
    firstPaintWatch = watch;
    QTimer::singleShot(qMax(0, latestMs), this, &Mainwins::buildShown);
    showMinimized();
    watch->watchWindow(windowHandle());
}

bool Mainwins::shownMinimised() const
{
    // the platform window hears of a restore first: its show reaches the widget while
    // the widget's own state still says minimised
    const QWindow *platformWindow = windowHandle();
    return (windowState() & Qt::WindowMinimized)
           && (!platformWindow || (platformWindow->windowState() & Qt::WindowMinimized));
}

void Mainwins::setVisible(bool visible)
{
    if (visible && !shownMinimised()) {
        if (isVisible())
            buildShown();
        else
            build();
    }
    QWidget::setVisible(visible);
}

void Mainwins::changeEvent(QEvent *ev)
{
    if (ev->type() == QEvent::WindowStateChange && !isBuilt() && isVisible()
        && !(windowState() & Qt::WindowMinimized))
        buildShown();
    QWidget::changeEvent(ev);
}

void Mainwins::buildShown()
{
    if (auto *watch = static_cast<FirstPaintWatch *>(firstPaintWatch.data()))
        watch->disarm();
    firstPaintWatch = nullptr;
    if (isBuilt() || baseData.psPort != 0)
        return;
    build();
    if (!isVisible())
        return;   // its children show with it
    // what a first show does: children shown, layout active, the window sized to its
    // layout unless a geometry was given, then the program list of the Show event
    for (QObject *o : children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (child && !child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
    winLayout->activate();
    if (!testAttribute(Qt::WA_Resized)) {
        adjustSize();
        setAttribute(Qt::WA_Resized, false);
    }
    makeProgList();
}

Mainwins::~Mainwins()
{
    removeEventFilter(this);
    for (const PageRoot &p : qAsConst(pages)) {
        if (!p.root)
            continue;
        p.root->removeEventFilter(this);
        delete p.root.data();
    }
    pages.clear();
    if (Sercom::getMainwin() == this)
        Sercom::setMainwin(nullptr);
}

void Mainwins::frameWindow()
{
    if (framed)
        return;
    framed = true;
    // the window's flags first: set on a window that has children already, they make
    // Qt re-create the window and re-style every child
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(mwTx(48));
    setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    const QRect saved = winposToRect(baseData.login.posMain);
    // a position never saved has no size: the window keeps the size of its layout
    if (saved.width() > 0 && saved.height() > 0)
        setGeometry(saved);
}

void Mainwins::buildWindow()
{
    const quint8 hwFlags = baseData.hwinfo.flags;
    const bool touch = (hwFlags & hwFlagTouch) != 0;
    conv = std::make_unique<Conv>(baseData.hwinfo);
    frameWindow();

    const int iconPx = qMax(32, int(conv->mm2pixH(modelIconMm() * 1.5)));
    toolIconSize = QSize(iconPx, iconPx);

    winLayout = new QVBoxLayout;
    toolBar = new QToolBar;   // the tool-bar area takes it below
    toolArea = new QScrollArea(this);
    toolBar->setIconSize(toolIconSize);
    toolBar->setBackgroundRole(QPalette::AlternateBase);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    for (int i = 0; i < actionCount; ++i) {
        const int n = 50 + i;
        const QIcon icon = builtInIcon(mwTx(n));
        const QStringList parts = mwLtx(n).split(QLatin1Char(':'));
        QAction *action = toolBar->addAction(icon, parts.value(0));
        connect(action, &QAction::triggered, this, &Mainwins::onTbAction);
        actions.append(action);
        if (parts.size() == 2)
            action->setToolTip(parts.at(1));
    }

    toolArea->setFrameShape(QFrame::NoFrame);
    toolArea->setMaximumHeight((touch ? 2 : 3) * iconPx);
    toolArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (touch)
        toolArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolArea->setWidget(toolBar);
    // room for the whole tool bar and, where it may show, the scroll bar under it
    const int barBelow = touch ? 0 : toolArea->horizontalScrollBar()->sizeHint().height();
    toolArea->setMinimumHeight(qMin(toolArea->maximumHeight(), toolBar->sizeHint().height() + barBelow));

    auto *caption = new QLabel(mwTx(39), this);
    caption->setAlignment(Qt::AlignHCenter);

    bottomRow = new QHBoxLayout;
    endAllBtn = new QPushButton(builtInIcon(QStringLiteral(":ico/ende.png")), mwTx(40), this);
    endAllBtn->setToolTip(mwLtx(40));
    minimizeBtn = new QPushButton(builtInIcon(QStringLiteral(":ico/minimize.png")), mwTx(41), this);
    minimizeBtn->setToolTip(mwLtx(41));
    const int buttonHeight = qRound(1.5 * endAllBtn->sizeHint().height());
    endAllBtn->setFixedHeight(buttonHeight);
    minimizeBtn->setFixedHeight(buttonHeight);
    bottomRow->addWidget(endAllBtn);
    bottomRow->addWidget(minimizeBtn);

    winLayout->addWidget(toolArea);
    winLayout->addWidget(caption);

    listPage = new QWidget;   // the list area takes it below
    listArea = new QScrollArea(this);
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->setWidget(listPage);
    if (touch) {
        QScroller::grabGesture(toolArea->viewport(), QScroller::LeftMouseButtonGesture);
        QScroller::grabGesture(listArea->viewport(), QScroller::LeftMouseButtonGesture);
    }

    progList = new QFormLayout(listPage);
    progList->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    progList->setAlignment(Qt::AlignBottom);

    winLayout->addWidget(listArea, 999);
    winLayout->addLayout(bottomRow);
    connect(endAllBtn, &QPushButton::clicked, this, &Mainwins::onCloseBtn);
    connect(minimizeBtn, &QPushButton::clicked, this, &Mainwins::onCancelBtn);
    setLayout(winLayout);
}

void Mainwins::addPageRoot(QWidget *root, winposTyp *pos)
{
    if (!root || !pos)
        return;
    root->installEventFilter(this);
    pages.append({root, pos});
}

void Mainwins::onTbAction()
{
    switch (actions.indexOf(qobject_cast<QAction *>(sender()))) {
    case 0:
        showEin();
        break;
    case 1:
        showPrt();
        break;
    case 2:
        showPro();
        break;
    case 3:
        showVer();
        break;
    case 4:
        showAnl();
        break;
    case 5:
        showTip();
        break;
    case 6:
        showChg();
        break;
    case 7:
        showUpd();
        break;
    default:
        break;
    }
}

void Mainwins::onCloseBtn()
{
    const int n = baseData.progList.size();
    for (int s = 0; s < n; ++s)
        closeProg(s, 0);
    close();   // refused by the event filter, which saves the position
    DwoPrt::write(QStringLiteral("Benutzer hat alle Programme (onCloseBtn) beendet."), 'I');
    emit lastProgramEnded();
}

void Mainwins::onCancelBtn()
{
    showMinimized();
}

void Mainwins::savePosition(QObject *watched)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return;
    winposTyp *pos = nullptr;
    if (watched == this) {
        pos = &baseData.login.posMain;
    } else {
        for (const PageRoot &p : qAsConst(pages)) {
            if (p.root == watched)
                pos = p.pos;
        }
    }
    // the empty frame shown before the build has no size of its own to keep
    if (watched == this && !isBuilt())
        return;
    if (pos)
        saveWinPos(w->window()->geometry(), *pos);
}

bool Mainwins::eventFilter(QObject *watched, QEvent *ev)
{
    switch (int(ev->type())) {
    case QEvent::MouseButtonRelease:
    case QEvent::ActionChanged:
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        savePosition(watched);
        break;
    case QEvent::Show:
        // a show that does not go through setVisible (the platform window's own)
        if (watched == this && !isBuilt() && !shownMinimised())
            buildShown();
        makeProgList();
        break;
    case QEvent::Close:
        savePosition(watched);
        if (watched == this) {
            // the main window stays until the client ends
            ev->ignore();
            return true;
        }
        break;
    case R4Ev::NewProg:
        newProg(static_cast<EventNewProg *>(ev));
        return true;
    case R4Ev::Pende:
        closeProg(static_cast<EventPende *>(ev)->slot, 0);
        return true;
    case R4Ev::ProgStarted:
        if (!isHidden() && isBuilt()) {
            makeProgList();
            repaint();
        }
        return true;
    case KKPlatform::EvOrientation:
        makeProgList();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, ev);
}
