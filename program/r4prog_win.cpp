// r4prog_win.cpp: the program's windows: the window list shared with the connection,
// the window commands, the first window as main widget, show-all after a command
// block, resizing, window cursors and coupled scrolling.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "core/r4check.h"
#include "core/winpos.h"
#include "net/events/events.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcwclasses.h"
#include "net/sercom.h"
#include "net/wire/kcf.h"
#include "net/wire/kcgcmd.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QSet>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
QString num(qint64 n) { return QString::number(n); }

constexpr int winType = 1004;        // EventType: window index
constexpr int cursorType = 1005;     // EventObject: window index; cursor record; layout or null
constexpr int blockEndType = 1030;   // EventObject: 0; kcfcmd copy

constexpr quint8 flagReplaceMain = 0x01;   // window flags
constexpr quint8 flagDialog = 0x20;
constexpr quint8 flagNoMargin = 0x40;
constexpr quint8 sizeFree = 0x01;          // size flags
constexpr quint8 sizeMinHeight = 0x20;
constexpr quint8 sizeMinWidth = 0x40;
constexpr quint8 progMaxIsMin = 0x10;      // program flags
constexpr quint8 progReinit = 0x20;
constexpr quint8 progReportGeometry = 0x40;
constexpr qint32 blockShowAll = 0x01;      // kcfcmd flags
constexpr qint32 blockArrangeEditor = 0x10;
constexpr quint8 scrollVertical = 0x08;    // layout record byte 37: coupled scrolling
constexpr quint8 scrollHorizontal = 0x04;
constexpr quint8 scrollAsked = 0x10;       // layout record byte 11: a scroll area
constexpr int modDesMarginIndex = (408 - 144) / 8;   // window design: inner margin of the main window, mm
constexpr quint8 partWindow = 1;           // arrangement record: a window part

// What logWinOnce has logged already, one bit each.
enum WinLog : int { LogDialog, LogPrint, LogArrange, LogArrangeEditor, LogFocus, LogFirstShown };

} // namespace

// ---- the window list, shared with the connection thread

int R4prog::winCount() const
{
    QMutexLocker lock(&winMutex);
    return winList.size();
}

QList<R4winClass *> R4prog::windows() const
{
    QMutexLocker lock(&winMutex);
    return winList;
}

int R4prog::appendWin(KcwwinClass *rec)
{
    QMutexLocker lock(&winMutex);
    auto *win = new R4winClass(rec);
    winList.append(win);
    return winList.size() - 1;
}

int R4prog::mergeWin(const KcwwinClass &rec)
{
    QMutexLocker lock(&winMutex);
    for (int i = 0; i < winList.size(); ++i) {
        R4winClass *win = winList.at(i);
        if (win && win->evnr == rec.part.evnr) {
            if (win->record)
                *win->record = rec;
            else
                win->record = std::make_unique<KcwwinClass>(rec);
            win->takeRecordValues();
            return i;
        }
    }
    return -1;
}

void R4prog::arrangementBegin()
{
    QMutexLocker lock(&winMutex);
    resizeGate = false;
    layoutChanged = false;
}

void R4prog::arrangementRejected()
{
    QMutexLocker lock(&winMutex);
    layoutChanged = true;
}

int R4prog::getAktR4winIndex(R4winClass *win) const
{
    if (!win)
        return -1;
    QMutexLocker lock(&winMutex);
    return winList.indexOf(win);
}

R4winClass *R4prog::getLastEwin(int n) const
{
    QMutexLocker lock(&winMutex);
    const int i = winList.size() - 1 + n;
    return i >= 0 ? winList.value(i) : nullptr;
}

QRect R4prog::setTiWidget(QRect *rect, R4winClass *win)
{
    if (!rect)
        return QRect();
    if (!win || !win->titelWidget)
        return *rect;
    const int h = win->titelWidget->height();
    QRect out = *rect;
    win->titelWidget->resize(rect->width(), h);
    rect->moveTop(h);
    out.setBottom(out.bottom() + h);
    return out;
}

void R4prog::logWinOnce(int what, const QString &text)
{
    const quint32 bit = 1u << what;
    if (winLogged & bit)
        return;
    winLogged |= bit;
    DwoPrt::write(text, 'I');
}

// ---- events

bool R4prog::windowEvent(QEvent *ev, int type)
{
    switch (type) {
    case winType: {
        const int index = static_cast<EventType *>(ev)->number;
        R4winClass *win = windows().value(index);
        if (!win || !win->record)
            return false;
        wwin(index, win->record->part.titelKind, 0);
        return true;
    }
    case cursorType: {
        auto *o = static_cast<EventObject *>(ev);
        auto *rec = static_cast<KcwcurClass *>(o->takeFirst());
        wcur(rec);
        return true;
    }
    case blockEndType: {
        auto *o = static_cast<EventObject *>(ev);
        std::unique_ptr<kcfcmdTyp> rec(static_cast<kcfcmdTyp *>(o->takeFirst()));
        if (!rec)
            return false;
        const qint32 flags = rec->flags;
        // the head-less print server shows nothing
        if ((flags & blockShowAll) && baseData.psPort == 0) {
            batchGoesOn = sercom && sercom->recordsWaiting();
            doShowAll(2);
            batchGoesOn = false;
        }
        if (flags & blockArrangeEditor)
            toggleWlayoutManager();
        // the start sound the work directory lacked comes from the server, once
        if (baseData.startSoundFehlt) {
            baseData.startSoundFehlt = false;
            getSound(QStringLiteral("KW/sounds/") + baseData.login.startSound, true);
        }
        return true;
    }
    default:
        return false;
    }
}

namespace {

// A window that the arrangement has not taken in yet stands alone, hidden: with no main
// widget to go into (the first window closed), or while the arrangement it would join
// is built anew at the show-all. Qt polishes every widget soon after it is made, and
// under the application's style sheet a polished widget that changes its parent is
// polished again with everything in it, each widget reading the style sheet of every
// ancestor: a window of a thousand nested layouts cost about a tenth of a second when
// it was made and as much again when the arrangement took it in. Nothing in such a
// window is polished before the window is shown; Qt polishes all of it then, once.
const char heldPolish[] = "r4heldPolish";

class PolishHold : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        return e->type() == QEvent::PolishRequest && o->isWidgetType()
               && R4prog::standsAlone(static_cast<QWidget *>(o));
    }
};

void holdPolishWhileAlone(QWidget *window)
{
    static PolishHold hold;
    static QPointer<QCoreApplication> holding;
    if (QCoreApplication *app = QCoreApplication::instance(); app && holding != app) {
        app->installEventFilter(&hold);
        holding = app;
    }
    window->setProperty(heldPolish, true);
}

// the window a widget made as a program window's belongs to: found without a walk of all
const char windowOfProperty[] = "r4window";

} // namespace

void R4prog::markWindowOf(QWidget *w, const R4winClass *win)
{
    w->setProperty(windowOfProperty, QVariant::fromValue(quintptr(win)));
}

R4winClass *R4prog::windowOfWidget(const QObject *w) const
{
    const QVariant mark = w ? w->property(windowOfProperty) : QVariant();
    if (!mark.isValid())
        return nullptr;
    // the mark may name a window that went (its address taken again since): it counts
    // only for a window of the list whose widget this is
    auto *win = reinterpret_cast<R4winClass *>(mark.value<quintptr>());
    if (!winList.contains(win) || win->widget.data() != w)
        return nullptr;
    return win;
}

bool R4prog::standsAlone(const QWidget *w)
{
    const QWidget *top = w ? w->window() : nullptr;
    return top && !top->isVisible() && top->property(heldPolish).toBool();
}

bool R4prog::eventFilter(QObject *watched, QEvent *ev)
{
    QWidget *mw = mainWidget.load();
    // the first time the program's window paints with its content: what a person sees
    if (ev->type() == QEvent::Paint && watched == mw && mw && paintingOn.load()) {
        const R4winClass *first = windows().value(0);
        logWinOnce(LogFirstShown, QStringLiteral("Programmfenster %1 angezeigt: %2")
                                      .arg(first ? first->evnr : 0)
                                      .arg(mw->windowTitle()));
    }
    // keys, moves, resizes, closing, activation, wheel zoom: r4prog_keys.cpp
    if (filterWindowEvent(watched, ev))
        return true;
    return QObject::eventFilter(watched, ev);
}

// ---- window commands

void R4prog::wwin(int index, int titleKind, int titleOption)
{
    R4winClass *win = windows().value(index);
    if (!win || !win->record)
        return;
    const int kind = win->record->part.fkt;
    switch (kind) {
    case KcwwinClass::fktCreate:
    case KcwwinClass::fktCreateHidden:
        if (index == 0)
            createFirstWin(win, kind, titleKind, titleOption);
        else
            createWin(win, titleKind, titleOption);
        break;
    case KcwwinClass::fktClose:
        deleteR4win(win, true, false);
        break;
    case KcwwinClass::fktCloseRemove:
        deleteR4win(win, true, true);
        break;
    case KcwwinClass::fktRetitle:
        retitle(win, index);
        break;
    case KcwwinClass::fktRebuild:
        deleteR4win(win, false, false);
        if (index == 0)
            createFirstWin(win, kind, titleKind, titleOption);
        else
            createWin(win, titleKind, titleOption);
        break;
    case KcwwinClass::fktPrint:
    case KcwwinClass::fktPdf:
        startPrintJob(win, kind);   // print jobs: r4prog_print.cpp
        break;
    default:
        break;   // the connection has already taken the record's new values
    }
}

void R4prog::makeTitel(R4winClass *win, int titleKind, int titleOption)
{
    WindowCreator *wc = Creators::windows();
    R4_CHECK(wc, return);
    TitelWidget *titel = wc->newTitelWidget(win, &win->record->part, win->record->kno, titleKind, titleOption,
                                            this, win->widget.data());
    // the bar has joined titelList itself
    win->titelWidget = wc->widgetOf(titel);
}

void R4prog::createWin(R4winClass *win, int titleKind, int titleOption)
{
    const Kc_wwinClass &part = win->record->part;
    // window dialogs: the dialog's frame makes the window's widget (r4prog_msgwin.cpp)
    if ((part.winFlags & flagDialog) && makeWinDialog(win)) {
    } else if (!win->widget) {
        win->arranged = false;
        auto *w = new QWidget(mainWidget.load(), Qt::Window);
        markWindowOf(w, win);
        QSizePolicy policy = w->sizePolicy();
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        holdPolishWhileAlone(w);
        win->widget = w;
    }
    win->widget->installEventFilter(this);
    win->widget->setWindowTitle(part.title);
    win->widget->setFocusPolicy(Qt::StrongFocus);
    if (part.titelFlag & 0x01)
        makeTitel(win, titleKind, titleOption);
    // placed and shown by the splitter arrangement at the show-all; made in its place
    // already when the arrangement only adds windows, once it holds something to arrange
    // (its title bar here, else its first layout)
    if (win->titelWidget)
        seatNewWindow(win);
}

void R4prog::createFirstWin(R4winClass *win, int kind, int titleKind, int titleOption)
{
    const KcwwinClass &rec = *win->record;
    const Kc_wwinClass &part = rec.part;
    // a rebuilt first window goes like a replaced one: the old one must not stay on screen
    QWidget *old = mainWidget.load();
    if (old && ((part.winFlags & flagReplaceMain) || kind == KcwwinClass::fktRebuild)) {
        old->setParent(nullptr);
        old->removeEventFilter(this);
        setMainWidget(nullptr);
        delete old;   // the window's pointer to it clears itself
    }
    // A window's widget that was not the main widget any more (a print job's page took
    // that place, and went with the job): the new one replaces it, so it goes too, or it
    // would stay behind with no owner.
    if (QWidget *own = win->widget.data()) {
        own->removeEventFilter(this);
        own->setParent(nullptr);
        delete own;
    }
    // window dialogs: the first window as a dialog has a title bar and nothing else
    if ((part.winFlags & flagDialog) && makeWinDialog(win)) {
        if (part.titelFlag & 0x01)
            makeTitel(win, titleKind, titleOption);
        return;
    }

    Qt::WindowFlags flags = Qt::Window;
    if (part.frame == 0)
        flags |= Qt::CustomizeWindowHint;
    auto *mw = new QWidget(nullptr, flags);   // owned by the window (R4winClass::widget)
    markWindowOf(mw, win);
    paintingOn.store(false);
    mw->setUpdatesEnabled(false);
    mw->installEventFilter(this);
    mw->setAttribute(Qt::WA_AcceptTouchEvents);
    setMainWidget(mw);
    createOverlays(mw);
    if (part.progFlags & progReportGeometry)
        resizeReport = true;

    mw->setWindowTitle(part.title);
    const int x = int(conv->mm2pixH(rec.x));
    const int y = int(conv->mm2pixV(rec.y));
    winposTyp pos{};
    pos.x = x;
    pos.y = y;
    pos.width = int(conv->mm2pixH(rec.width));
    pos.height = int(conv->mm2pixV(rec.height));
    pos.screen = QGuiApplication::screens().indexOf(QGuiApplication::screenAt(QPoint(x, y)));
    // a window at the top of a screen keeps its title bar on it
    if (pos.screen >= 0 && y == 0)
        pos.y = mw->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    verifyWinPos(pos);
    mw->setGeometry(pos.x, pos.y, pos.width, pos.height);
    mw->setFocusPolicy(Qt::StrongFocus);
    mw->activateWindow();
    mw->setToolTip(part.tip);
    if (kind != KcwwinClass::fktCreateHidden)
        mw->show();

    if (!(part.winFlags & flagNoMargin) && baseData.moddes) {
        const int m = int(conv->mm2pixH(baseData.moddes->mass[modDesMarginIndex]));
        if (m != 0)
            mw->setContentsMargins(m, m, m, m);
    }
    win->widget = mw;
    if ((part.titelFlag & 0x01) && part.knoCount > 0) {
        makeTitel(win, titleKind, titleOption);
        if (!titelList.isEmpty()) {
            mainTitel = titelList.last();
            win->titelWidget->raise();
        }
    }
    // the program's own icon comes with the icons from the server
    progIcon = builtInIcon(QStringLiteral(":ico/r4.png"));
    mw->window()->setWindowIcon(progIcon);
    if (part.progFlags & progReinit)
        initPending = true;
}

void R4prog::retitle(R4winClass *win, int index)
{
    const Kc_wwinClass &part = win->record->part;
    if (index == 0) {
        if (QWidget *mw = mainWidget.load()) {
            mw->setToolTip(part.tip);
            mw->setWindowTitle(part.title);
        }
    } else {
        setTitelText(win, part.title, part.tip);
    }
}

int R4prog::wwinNew(int windowNumber, int titleKind, int titleOption, Kc_wwinClass *part, Kc_wknoClass *buttons)
{
    kcwwinTyp raw;
    std::memset(&raw, 0, sizeof raw);
    raw.hdr.len = sizeof raw;
    raw.hdr.grp = 'w';
    raw.hdr.cmd = 1;
    raw.part.fkt = KcwwinClass::fktCreate;
    raw.part.evnr = windowNumber;
    auto *rec = new KcwwinClass(&raw);
    int index;
    R4winClass *win;
    {
        QMutexLocker lock(&winMutex);
        win = new R4winClass(rec);
        if (aktWin)
            win->callerWin = aktWin;
        else
            aktWin = win;
        winList.append(win);
        index = winList.size() - 1;
        if (part)
            rec->part = *part;
        if (buttons)
            for (int i = 0; i < rec->part.knoCount; ++i)
                rec->kno[i] = buttons[i];
        win->takeRecordValues();
    }
    wwin(index, titleKind, titleOption);
    return index;
}

// widget: the layout's widget, whose entry in its holder is to be cleared; null when no
// holder's entry names it any more (looking for one passes every layout of the windows
// looked through, for each layout of a nest that goes).
void R4prog::forgetLayout(GlayoutData *lay, QObject *widget, R4winClass *owner)
{
    if (!lay)
        return;
    QMutexLocker lock(&winMutex);
    // Each layout that goes looked through every layout of every window: a main window
    // that went with a few deep windows in its arrangement took seconds, the square of
    // all layouts open. A layout is listed by its own window alone, so a window that is
    // still open is the only one to look at, also when its list already let go of the
    // layout (a nest that goes takes itself out of it first). The owner is found in the
    // list before it is read: it may have gone; then, or without one, all are looked at.
    const bool ownerOpen = owner && winList.contains(owner);
    for (R4winClass *win : ownerOpen ? QList<R4winClass *>{owner} : winList) {
        if (win->layouts.removeAll(lay) > 0)
            win->tabOrderDirty = true;
        if (win->topLayout == lay)
            win->topLayout = nullptr;
        if (win->searchLayout == lay)
            win->searchLayout = nullptr;
        // the parent layout's entry for it stands for a widget no more (a short wait:
        // this thread may be inside that layout's lock further up)
        if (!widget)
            continue;
        for (GlayoutData *other : qAsConst(win->layouts)) {
            if (!other || !other->mutex.tryLock(50))
                continue;
            auto clear = [widget](const QList<Gobj *> &objects) {
                for (Gobj *o : objects)
                    if (o && o->element == widget)
                        o->element = nullptr;
            };
            clear(other->objects);
            for (GlayoutCell *cell : qAsConst(other->cells))
                if (cell)
                    clear(cell->objects);
            other->mutex.unlock();
        }
    }
    if (toolMenuLayout == lay) {
        toolMenuLayout = nullptr;
        toolMenuIndex = -1;
    }
}

void R4prog::deleteR4win(R4winClass *win, bool full, bool removeArrangement)
{
    if (!win)
        return;
    QMutexLocker lock(&winMutex);
    // An open arrangement editor stays open: only the server's next toggle closes it.
    // It holds the parts it read (and a window it drags) by guarded pointers, so one
    // that goes now leaves a null there, and it reads the parts anew afterwards.
    if (wlayoutManager)
        wlayoutRebuildLater();
    if (win->widget)
        win->widget->removeEventFilter(this);
    if (removeArrangement && win->evnr > 0) {
        for (int i = 0; i < kwlayoutList.size(); ++i) {
            if (kwlayoutList.at(i).winfkt == partWindow && qint32(kwlayoutList.at(i).winevnr) == win->evnr) {
                kwlayoutList.removeAt(i);
                break;
            }
        }
    }
    // the connection finds its current window and layout by number before each use and
    // so does not go on with one that goes now
    // no editor stays over a field of it, and its tab order goes with its objects
    feldEditClear(win);
    // the tool bar goes with its window (r4prog_menutool.cpp)
    if (toolMenuLayout && win->layouts.contains(toolMenuLayout)) {
        toolMenuLayout = nullptr;
        toolMenuIndex = -1;
    }

    // the title bar first: it owns its search field's layout, which the focus order
    // may have put into the window's layouts, and takes it out of them as it goes
    if (QWidget *titel = win->titelWidget.data()) {
        // the bar leaves titelList (and mainTitel) itself
        titel->setParent(nullptr);
        delete titel;
        win->titelWidget.clear();
    }
    if (!win->layouts.isEmpty()) {
        // every layout goes before the records: the first with its nest, then any the
        // nest did not hold (a title-bar field's own layout lives beside it, on the
        // window's widget, and reads its record while it paints)
        if (LayoutCreator *lc = Creators::layouts()) {
            while (!win->layouts.isEmpty()) {
                GlayoutData *first = win->layouts.first();
                lc->deleteLayout(first, win);
                win->layouts.removeAll(first);
            }
            // the title bar's own field layout, when the bar did not take it along
            if (GlayoutData *search = win->searchLayout)
                lc->deleteLayout(search, win);
        }
        win->layouts.clear();
        win->topLayout = nullptr;
        win->searchLayout = nullptr;
        win->refusedLayouts.clear();
        // a layout still standing on one of the records (a title-bar field's own layout
        // that the window no longer lists) goes before them: it reads its record while
        // it paints. Only live widgets of the window are looked at.
        if (QWidget *w = win->widget.data()) {
            QSet<const QObject *> elements;
            for (const KcglayoutClass *r : qAsConst(win->records))
                if (r && r->element)
                    elements.insert(r->element);
            QList<QPointer<QWidget>> standing;
            if (!elements.isEmpty())
                for (QWidget *c : w->findChildren<QWidget *>())
                    if (elements.contains(c))
                        standing.append(c);
            for (const QPointer<QWidget> &c : qAsConst(standing))
                delete c.data();
        }
        qDeleteAll(win->records);   // their layouts are gone
        win->records.clear();
        for (const QPointer<QWidget> &w : qAsConst(win->looseWidgets))
            delete w.data();
        win->looseWidgets.clear();
    }
    if (!full) {
        win->scrollRefPending = false;
        win->tabWidget.clear();
        return;
    }
    if (QWidget *w = win->widget.data(); w && !closeInBatch(win, w)) {
        if (w == mainWidget.load())
            setMainWidget(nullptr);
        deleteInSplitter(w);
    }
    win->widget.clear();
    win->record.reset();
    winList.removeOne(win);
    for (R4winClass *other : qAsConst(winList))
        if (other->callerWin == win)
            other->callerWin = win->callerWin;
    if (winList.isEmpty())
        aktWin = nullptr;
    else if (aktWin == win)
        aktWin = win->callerWin;
    delete win;
}

bool R4prog::closeInBatch(R4winClass *win, QWidget *w)
{
    // A widget that leaves a splitter makes it lay out every window it still holds, and
    // a window of deep layouts costs for each: a batch that closed 200 windows beside 5
    // windows of a thousand nested layouts took 6 s. What the window holds goes now; its
    // empty widget stays in place, unnamed (no window is looked for in it), and leaves
    // with the batch's others, once no further record of the packet waits.
    SplitterCreator *sc = Creators::splitters();
    if (!sc || !sc->asSplitter(w->parentWidget()) || w == mainWidget.load() || win->holdsFunction())
        return false;
    QList<QPointer<QObject>> held;
    for (QObject *c : w->children())
        if (c->isWidgetType())
            held.append(c);
    for (const QPointer<QObject> &c : qAsConst(held))
        delete c.data();
    w->setObjectName(QString());
    closing.append(w);
    if (!(sercom && sercom->recordsWaiting()))
        finishCloses();
    return true;
}

void R4prog::finishCloses()
{
    if (closing.isEmpty())
        return;
    const QList<QPointer<QWidget>> going = std::exchange(closing, {});
    // All hidden first: the splitter then lays its windows out at the first that leaves,
    // and at each further one finds them where they are.
    for (const QPointer<QWidget> &w : going) {
        if (!w)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        w->setSizePolicy(policy);
        w->hide();
    }
    for (const QPointer<QWidget> &w : going)
        if (w)
            deleteInSplitter(w);
}

// ---- show all, resize

void R4prog::paintingOnNow()
{
    if (paintingOn.load())
        return;
    layPendingSizes();
    paintingOn.store(true);
    resumePainting(mainWidget.load());
}

bool R4prog::waitsForArrangement(const R4winClass *win) const
{
    // a window of layouts, a title bar or a function window goes into the arrangement;
    // without it such a window would never be shown (or show as a loose window)
    const QWidget *w = win ? win->widget.data() : nullptr;
    return w && !win->arranged && w != mainWidget.load() && !win->dialog && !(win->sizeFlags & sizeFree)
           && (!win->layouts.isEmpty() || win->titelWidget || win->holdsFunction());
}

void R4prog::placeFunction(R4winClass *win, const QRect &content, bool showing)
{
    if (!win || content.width() <= 0 || content.height() <= 0)
        return;
    // the list, the tree, the editor's frame, the icon editor and the web view fill it
    for (QWidget *f : {win->flist.data(), win->ftree.data(), win->fedit.data(), win->ficoEdit.data(),
                       win->fwebv.data()}) {
        if (!f || f->parentWidget() != win->widget.data())
            continue;   // a list in a dialog or a view taken elsewhere keeps its place
        if (f->geometry() != content)
            f->setGeometry(content);
        if (showing && f == win->fwebv.data())
            f->show();
    }
    // a free player keeps its own size
    if (win->fmedv && !(win->sizeFlags & sizeFree))
        if (MediaViewCreator *mc = Creators::mediaViews())
            mc->initSize(win->fmedv, content);   // nothing when it has that place already
}

void R4prog::markAllChanged()
{
    QMutexLocker lock(&winMutex);
    for (R4winClass *win : qAsConst(winList))
        win->changedSinceShown.store(true, std::memory_order_relaxed);
}

void R4prog::doShowAll(int mode)
{
    const bool firstPaint = !paintingOn.load();
    // More of the same batch waits behind this block end and pauses painting again:
    // painting stays paused until the batch's last show-all, or the check-enabled timer.
    // Turning it on walks every widget of the program and asks each to repaint, and
    // the next pause walks them all again: once for each window of a batch that opens
    // many, the batch took the square of its windows.
    const bool batch = batchGoesOn && checkEnabledTimer;
    const bool keepPaused = batch && firstPaint;
    showAllRunning = true;
    if (checkEnabledTimer && !batch)
        checkEnabledTimer->stop();
    LayoutCreator *lc = Creators::layouts();
    WindowCreator *wc = Creators::windows();
    QMutexLocker lock(&winMutex);
    const QList<R4winClass *> list = winList;
    bool laidOut = false;
    bool needsArranging = false;
    R4winClass *candidate = nullptr;   // a dialog window laid out now takes the focus
    for (R4winClass *win : list) {
        bool needs = false;
        for (GlayoutData *l : qAsConst(win->layouts))
            if (l && l->needsLayout)
                needs = true;
        // A window is painted anew when something of it may look different: a window
        // nothing happened to since the last show-all looks as it did (what its widgets
        // changed themselves they repainted). Repainting every window at every block's
        // end painted all that was open for each window a program opened.
        const bool changed = win->changedSinceShown.exchange(false, std::memory_order_relaxed);
        if (!needs && changed) {
            // A layout repaints with the layout that holds it: one request for each
            // outermost one. A request for every layout of a deep nest walked up to
            // the window from each, at every show-all, for every window.
            for (GlayoutData *l : qAsConst(win->layouts)) {
                QWidget *w = lc ? lc->widgetOf(l) : nullptr;
                const QWidget *holder = w ? w->parentWidget() : nullptr;
                if (w && !(holder && holder->objectName().startsWith(QLatin1String("GLAYOUT_"))))
                    w->update();
            }
        } else if (needs && win->topLayout && lc && wc) {
            if (wc->passState(win->topLayout) <= 0)
                wc->layBase(win->topLayout, win);
            wc->laySize(win->topLayout, win);
            for (GlayoutData *l : qAsConst(win->layouts)) {
                if (QWidget *w = lc->widgetOf(l)) {
                    w->updateGeometry();
                    w->update();
                }
            }
            win->tabOrderDirty = true;
            releaseEditorForRelayout();
            if (win->scrollRefPending)
                setScrollRef(win);
            laidOut = true;
            // window dialogs: a laid-out dialog is sized and ends the walk (r4prog_msgwin.cpp)
            if (win->dialog && sizeWinDialog(win)) {
                releaseEditorForRelayout();
                candidate = win;
                needsArranging = false;
                break;
            }
        }
        // a list or tree shown as a dialog has no layout to wait for: it is sized at
        // every block's end
        if (win->dialog && !win->topLayout) {
            if (sizeWinDialog(win)) {
                releaseEditorForRelayout();
                candidate = win;
            }
        }
        // any other window is placed below: its title bar and its function window
        if (!win->dialog)
            laidOut = true;
        const quint8 sizeFlags = win->sizeFlags;
        const quint8 progFlags = win->record ? win->record->part.progFlags : 0;
        QWidget *w = win->widget.data();
        QWidget *top = lc && win->topLayout ? lc->widgetOf(win->topLayout) : nullptr;
        if (w && (sizeFlags & sizeMinHeight)) {
            const int h = top ? top->minimumHeight() : w->height();
            w->setMinimumHeight(h);
            if (progFlags & progMaxIsMin)
                w->setMaximumHeight(h);
        }
        if (w && (sizeFlags & sizeMinWidth)) {
            const int width = top ? top->minimumWidth() : w->width();
            w->setMinimumWidth(width);
            if (progFlags & progMaxIsMin)
                w->setMaximumWidth(width);
        }
        if (waitsForArrangement(win))
            needsArranging = true;
    }
    // Arranging moves and shows windows, each of whose widgets then asks to be repainted
    // on its own: thousands of requests, each measured at the paint against every
    // sibling above it up to the window (seconds for 2,000 windows in one container).
    // With the whole window marked first, and the requests taken before it paints, the
    // window is painted once as a whole.
    const bool arranging = mode != 1 && needsArranging && !printing;
    if (arranging)
        finishCloses();
    const bool markedWhole = arranging && paintingOn.load();
    if (markedWhole)
        markWholeWindow(mainWidget.load());
    if (arranging)
        arrangeNewWindows();
    // what the arrangement resized is laid out at the batch's end, at the latest when
    // the check-enabled timer fires: a second after the last show-all of the batch
    if (!batch)
        layPendingSizes();
    else
        checkEnabledTimer->start();   // as the next window's pause of painting would
    if (!laidOut) {
        if (!keepPaused)
            paintingOnNow();
    } else {
        if (paintingOn.load()) {
            if (QWidget *mw = mainWidget.load())
                mw->update();
        }
        if (!keepPaused)
            paintingOnNow();
        if (getTopSplitter() && mainWidget.load()) {
            topSplitterWidget->setGeometry(mainWidget.load()->contentsRect());
            topSplitterWidget->show();
        }
        QWidget *previousTitel = nullptr;
        for (R4winClass *win : list) {
            QWidget *w = win->dialog ? nullptr : win->widget.data();   // a dialog placed itself
            QWidget *titel = win->titelWidget.data();
            if (w) {
                int width = w->width();
                int height = w->height();
                QRect content;
                // a title bar the arrangement holds (the main window's) is placed there
                if (titel && titel->parentWidget() == w) {
                    int t = titel->height() > 0 ? titel->height() : titel->sizeHint().height();
                    if (win != list.first() && !w->isVisible() && previousTitel)
                        t = previousTitel->height();
                    titel->setGeometry(0, 0, width, t);
                    titel->show();
                    content = QRect(0, t, width, height - t);
                } else {
                    if (const QScreen *s = QGuiApplication::primaryScreen()) {
                        const Qt::ScreenOrientation o = s->orientation();
                        if (o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation)
                            std::swap(width, height);
                    }
                    content = QRect(0, 0, width, height);
                }
                placeFunction(win, content, true);
                showTreeOf(win, false);
            }
            previousTitel = titel;
        }
        if (QWidget *mw = mainWidget.load())
            mw->window()->update();
    }
    resizeGate = true;
    // the update question, once the windows are there
    if (baseData.updNeu) {
        baseData.updNeu = false;
        if (!baseData.login.noupdate)
            askR4Update();
    }
    showAllRunning = false;
    if (!list.isEmpty() && !aktWin)
        aktWin = list.first();
    // the focus: the pending request, or a first field (r4prog_focus.cpp)
    lock.unlock();
    focusAfterShowAll(candidate);
    // The first time the windows may paint, the main window paints at once: its update
    // request has the lowest priority and would wait behind every record that the
    // connection hands over meanwhile (the rest of the program's first reply). Only the
    // first time: after each later pause of painting (every window a program opens
    // brings one) it painted everything open, window after window.
    if (firstPaint && paintingOn.load())
        if (QWidget *mw = mainWidget.load(); mw && paintedAtOnce != mw) {
            paintedAtOnce = mw;
            mw->window()->repaint();
        }
    // the containers lay out (their handles show) and the requests are taken while the
    // whole window is still marked, before it paints
    if (markedWhole) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
}

void R4prog::doResize(QObject *object, QResizeEvent *event)
{
    QWidget *mw = mainWidget.load();
    if (object == mw && mw) {
        if (resizeReport) {
            if (resizeGate)
                sendEwin(1);
        } else {
            ewinPending = true;
        }
    }
    if (object == mw && mw && getTopSplitter())
        topSplitterWidget->setGeometry(mw->contentsRect());
    QMutexLocker lock(&winMutex);
    // A window's layouts follow the size of its own widget alone. The main widget's
    // resize (and a zoom, which comes as one) lays out every window; a window widget's
    // resize lays out that window. Each widget of an arrangement is resized as it is
    // shown: laying out every window for each of them made n windows n times n size
    // passes, seconds of the GUI thread for a program with many windows, all of them
    // under the window lock the connection waits for.
    const bool everyWindow = object && object == mw;
    const QList<R4winClass *> list = winList;
    QList<R4winClass *> resized;
    // A show-all that arranges 2,000 windows resizes each a few times: looking each one
    // up through every window's widget made millions of steps of one show-all.
    if (R4winClass *own = everyWindow ? nullptr : windowOfWidget(object)) {
        resized.append(own);
    } else {
        for (R4winClass *win : list)
            if (everyWindow || (win->widget && win->widget.data() == object))
                resized.append(win);
    }
    if (!everyWindow && resized.isEmpty())
        return;
    WindowCreator *wc = Creators::windows();
    // While painting is paused nobody sees the layouts, and a show-all with more of its
    // batch behind it is followed by another: a window's size pass waits until painting
    // comes back or the batch's last show-all (layPendingSizes), once however often it
    // was resized. Adding a window to the arrangement resizes every arranged one, and a
    // batch of many windows laid every window out again for each one it added.
    const bool putOff = (!paintingOn.load() || batchGoesOn) && checkEnabledTimer && !ending.load();
    for (R4winClass *win : qAsConst(resized)) {
        QWidget *w = win->widget.data();
        if (!w || w->width() == 0 || w->height() == 0)
            continue;
        if (putOff && win->topLayout)
            win->sizePending = true;
        else
            laySizeAgain(win, wc);
        // the function window follows: the widget's size less the title bar's height
        QWidget *titel = win->titelWidget.data();
        const int t = titel && titel->parentWidget() == w && !titel->isHidden() ? titel->height() : 0;
        placeFunction(win, QRect(0, t, w->width(), w->height() - t), false);
        if (titel) {
            if (event) {
                QResizeEvent copy(event->size(), event->oldSize());
                QCoreApplication::sendEvent(titel, &copy);
            }
        }
    }
    // the tool bar fits the width the passes just gave it (r4prog_menutool.cpp)
    fitToolMenu();
    lock.unlock();
    firstFieldAfterRelayout(list);
}

bool R4prog::laySizeAgain(R4winClass *win, WindowCreator *wc)
{
    if (!wc || !win->topLayout || wc->passState(win->topLayout) != 3)
        return false;
    wc->setNeedsInit(win->topLayout);
    wc->laySize(win->topLayout, win);
    return true;
}

void R4prog::firstFieldAfterRelayout(const QList<R4winClass *> &list)
{
    if (!aktEdit && !list.isEmpty() && !showAllRunning && releaseEditorForRelayout()) {
        aktWin = list.first();
        setFocusFeld(1, -1, false, true);
    }
}

void R4prog::layPendingSizes()
{
    finishCloses();
    WindowCreator *wc = Creators::windows();
    QMutexLocker lock(&winMutex);
    const QList<R4winClass *> list = winList;
    bool laid = false;
    for (R4winClass *win : list) {
        if (!win->sizePending)
            continue;
        win->sizePending = false;
        const QWidget *w = win->widget.data();
        if (!w || w->width() == 0 || w->height() == 0)
            continue;
        laid = laySizeAgain(win, wc) || laid;
    }
    lock.unlock();
    if (laid)   // as after a resize
        firstFieldAfterRelayout(list);
}

// ---- cursors and scrolling

void R4prog::wcur(KcwcurClass *rec)
{
    std::unique_ptr<KcwcurClass> owned(rec);
    if (!rec)
        return;
    QMutexLocker lock(&winMutex);
    R4winClass *win = nullptr;
    for (R4winClass *w : qAsConst(winList)) {
        if (quint32(w->evnr) == rec->winEvnr) {
            win = w;
            break;
        }
    }
    if (!win) {
        DwoPrt::write(QStringLiteral("R4prog: cursor for a window that has gone, evnr:%1").arg(rec->winEvnr), 'I');
        return;
    }
    if (rec->layEvnr != 0) {
        for (GlayoutData *layout : qAsConst(win->layouts)) {
            if (layout && quint32(layout->layoutNumber) == rec->layEvnr) {
                if (WindowCreator *wc = Creators::windows())
                    wc->takeCursor(layout, owned.release());
                return;
            }
        }
        DwoPrt::write(QStringLiteral("R4prog: cursor for a layout that has gone, evnr:%1 layevnr:%2")
                          .arg(rec->winEvnr)
                          .arg(rec->layEvnr),
                      'I');
        return;
    }
    if (!win->widget)
        return;
    if (rec->cursorFkt == 1) {
        win->cursor = QCursor(Conv::getCursorTyp(char(rec->cursorTyp)));
        win->widget->setCursor(win->cursor);
        win->cursorSet = true;
    } else if (rec->cursorFkt == 2) {
        win->cursorSet = false;
        win->widget->unsetCursor();
    }
}

void R4prog::setScroll(GlayoutData *layout, QWidget *parent)
{
    if (printing || !layout || !layout->record)
        return;
    const KcglayoutClass &rec = *layout->record;
    if (rec.laytyp == Laytyp::TBN)
        return;
    if (!(rec.flags11 & scrollAsked) && rec.flags37 == 0)
        return;
    if (WindowCreator *wc = Creators::windows())
        wc->setScrollArea(layout, this, parent, rec.labelAlign, rec.flags37);
}

void R4prog::setScrollRef(R4winClass *win)
{
    WindowCreator *wc = Creators::windows();
    if (!win || !wc)
        return;
    int highest = -1;
    for (int i = 0; i < win->layouts.size(); ++i) {
        GlayoutData *lay = win->layouts.at(i);
        if (!lay || !lay->record)
            continue;
        const quint8 f = lay->record->flags37;
        if (!(f & (scrollVertical | scrollHorizontal)))
            continue;
        const qint32 partner = lay->record->posBlock.evsub;
        for (GlayoutData *other : qAsConst(win->layouts)) {
            if (other && other != lay && other->layoutNumber == partner) {
                if (wc->coupleScroll(lay, other, f & scrollVertical, f & scrollHorizontal))
                    highest = std::max(highest, i);
                break;
            }
        }
    }
    if (highest > 0)
        wc->keepScrollBars(win->layouts.at(highest));
    win->scrollRefPending = false;
}

void R4prog::setScrollRefGcmd(const kcgcmdTyp &cmd, GlayoutData *layout)
{
    const QString text = QStringLiteral("winevnr:") + num(cmd.winevnr) + QStringLiteral("evnr:") + num(cmd.evnr)
                         + QStringLiteral("layind:") + num(cmd.laynr) + QStringLiteral("winevnr2:")
                         + num(cmd.partner);
    R4winClass *other = nullptr;
    for (R4winClass *w : windows())
        if (w && w->evnr == cmd.partner) {
            other = w;
            break;
        }
    if (!other) {
        showMsg(798, text);
        return;
    }
    GlayoutData *partner = nullptr;
    for (GlayoutData *l : qAsConst(other->layouts))
        if (l && l->layoutNumber == cmd.laynr) {
            partner = l;
            break;
        }
    if (!partner) {
        showMsg(799, text);
        return;
    }
    const quint64 flags = cmd.flags;
    if (WindowCreator *wc = Creators::windows())
        wc->coupleScroll(layout, partner, flags & 0x10000, flags & 0x20000);
}
