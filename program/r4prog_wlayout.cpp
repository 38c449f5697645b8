// r4prog_wlayout.cpp: the window arrangement: the program's windows in nested
// splitters and tab widgets built from the server's kcwlayout records, cleaned and
// sent back when the user changed it; tab clicks and the arrangement editor.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/wire/kce.h"
#include "net/wire/kcw.h"
#include "program/creators.h"
#include "program/r4icon.h"
#include "program/r4win.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// record kinds, orientations and part kinds of kcwlayout
constexpr quint8 layPart = 0;
constexpr quint8 layHeader = 1;
constexpr quint8 layBegin = 2;
constexpr quint8 layEnd = 3;
constexpr quint8 oriHorizontal = 1;
constexpr quint8 oriVertical = 2;
constexpr quint8 oriTabs = 3;
constexpr quint8 partNone = 0;
constexpr quint8 partWindow = 1;
constexpr quint8 partNested = 2;

constexpr int tabFont = -4;
constexpr char tabTextColour = -5;
constexpr int minPane = 32;   // a window pane without the fold option is at least this big

constexpr int msgNoParent = 140;
constexpr int msgNoPartKind = 141;
constexpr int msgNoNested = 153;
constexpr int msgDuplicate = 154;

QString num(qint64 n) { return QString::number(n); }

// The three forms in which a record names itself in a message.
QString longForm(const kcwlayoutTyp &r)
{
    return QStringLiteral("winevnr:") + num(qint32(r.winevnr)) + QStringLiteral(" layevnr:") + num(r.laynr)
           + QStringLiteral(" layfkt:") + num(r.kind) + QStringLiteral(" laytyp:") + num(r.laytyp)
           + QStringLiteral(" winfkt:") + num(r.winfkt);
}

QString insertForm(const kcwlayoutTyp &r)
{
    return QStringLiteral("winevnr:") + num(qint32(r.winevnr)) + QStringLiteral(" winfkt:") + num(r.winfkt)
           + QStringLiteral(" layevnr:") + num(r.laynr) + QStringLiteral(" layfkt:") + num(r.kind)
           + QStringLiteral(" laytyp:") + num(r.laytyp);
}

QString shortForm(const kcwlayoutTyp &r)
{
    return QStringLiteral("winevnr:") + num(qint32(r.winevnr)) + QStringLiteral(" layevnr:") + num(r.laynr)
           + QStringLiteral(" layfkt") + num(r.kind) + QStringLiteral(" laytyp") + num(r.laytyp)
           + QStringLiteral(" winfkt") + num(r.winfkt);
}

// The number in an arrangement widget's name ("LH7", "TB3", "WI12"): the text from its
// third character; 0 when that is no number.
int nameNumber(const QObject *o)
{
    if (!o)
        return 0;
    bool ok = false;
    const int n = o->objectName().mid(2).toInt(&ok);
    return ok ? n : 0;
}

QString windowName(qint32 evnr) { return QStringLiteral("WI") + num(evnr); }

// A splitter container's orientation and name ("LH7", "LV2") from its header record.
Qt::Orientation splitterOrientation(const kcwlayoutTyp &r) { return r.laytyp == oriHorizontal ? Qt::Horizontal : Qt::Vertical; }
QString splitterName(const kcwlayoutTyp &r)
{
    return (r.laytyp == oriHorizontal ? QStringLiteral("LH") : QStringLiteral("LV")) + num(r.laynr);
}

QSplitter *qsplitter(SplitterCreator *sc, Splitter *s)
{
    return s && sc ? qobject_cast<QSplitter *>(sc->widgetOf(s)) : nullptr;
}

// One container of a build: a splitter, a tab widget or (another orientation) neither.
struct Container {
    int number = 0;
    int orientation = 0;
    Splitter *splitter = nullptr;
    QSplitter *split = nullptr;   // the same object as splitter
    QTabWidget *tabs = nullptr;
    QList<int> sizes;             // the splitter's children in insertion order
    QWidget *widget() const { return split ? static_cast<QWidget *>(split) : tabs; }
};

Container *findContainer(QList<Container> &list, int number)
{
    for (Container &c : list)
        if (c.number == number)
            return &c;
    return nullptr;
}

R4winClass *findWindow(const QList<R4winClass *> &wins, qint32 evnr)
{
    for (R4winClass *w : wins)
        if (w && w->evnr == evnr)
            return w;
    return nullptr;
}

QString titleOf(const R4winClass *win) { return win->record ? win->record->part.title : QString(); }
QString tipOf(const R4winClass *win) { return win->record ? win->record->part.tip : QString(); }

} // namespace

// What a full build made, for the builds that only add windows.
struct R4prog::ArrangementBuilt {
    QList<kcwlayoutTyp> records;           // as received, before the build read them
    QPointer<QWidget> tree;                // the top splitter it made
    QPointer<QSplitter> targetSplit;       // the container of the windows no record places
    QPointer<QTabWidget> targetTabs;       //   (one of the two)
    QList<int> targetSizes;                // the sizes it gave the target, new windows' appended
    int extent = 0;                        // the size each window put into the target asks for
    QSize area;                            // the main widget's contents then
    QList<QPair<QPointer<QSplitter>, QList<int>>> splitSizes;   // each container's sizes
};

namespace {

bool sameRecords(const QList<kcwlayoutTyp> &a, const QList<kcwlayoutTyp> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::memcmp(&a.at(i), &b.at(i), sizeof(kcwlayoutTyp)) != 0)
            return false;
    return true;
}

} // namespace

// ---- building

Splitter *R4prog::getTopSplitter()
{
    // the main widget takes its children with it
    if (topSplitter && !topSplitterWidget)
        topSplitter = nullptr;
    return topSplitter;
}

namespace {

// Everything one run of splitterCreate needs besides the controller.
struct Build {
    Build(R4prog *p, SplitterCreator *s, QWidget *m, const QList<R4winClass *> &w, bool f)
        : prog(p), sc(s), mw(m), wins(w), fold(f)
    {
    }

    R4prog *prog;
    SplitterCreator *sc;
    QWidget *mw;
    QList<R4winClass *> wins;
    QList<Container> containers;
    int W = 0;
    int H = 0;
    int handle = 0;
    bool fold = false;
    // The record that seats each widget a build puts into a splitter: a splitter holds
    // its widgets in the order of their records, whichever was seated first.
    QHash<const QWidget *, int> seatedBy;
    // The windows the build put into splitters, shown once all are in: a splitter
    // measures every shown window and handle in it as each new one comes, which was
    // windows times windows measures a build.
    QList<QPointer<QWidget>> toShow;
    // Which container each nested one was put into by this build's records (numbers):
    // a kept container still sits where the last build put it, so its widget's parents
    // do not tell where the records put it.
    QHash<int, int> nestedIn;
    int topNumber = -1;   // the top container's, once the nested ones are seated
    // The new containers made hidden because the tree they go into is shown (containers
    // of the last build are kept): shown once what they hold is in.
    QList<QPointer<QWidget>> hiddenNew;

    // Whether the records put container inner into container outer, at any depth.
    bool within(int inner, int outer) const
    {
        int n = inner;
        for (int steps = 0; steps <= nestedIn.size(); ++steps) {
            const auto it = nestedIn.constFind(n);
            if (it == nestedIn.constEnd())
                return false;
            n = it.value();
            if (n == outer)
                return true;
        }
        return false;   // (no loop is ever seated: see nestable)
    }

    // Puts w into split where the record at position at places it among the others.
    void seat(QSplitter *split, QWidget *w, int at)
    {
        int index = 0;
        for (int i = 0; i < split->count(); ++i) {
            const QWidget *other = split->widget(i);
            if (other != w && seatedBy.value(other, -1) < at)
                ++index;
        }
        seatedBy.insert(w, at);
        split->insertWidget(index, w);
    }

    // The widgets of split that this build seated, in their records' order: a kept
    // container holds some from the last build, which are not seated again.
    void order(QSplitter *split) const
    {
        QList<QWidget *> want;
        for (int i = 0; i < split->count(); ++i)
            if (seatedBy.contains(split->widget(i)))
                want.append(split->widget(i));
        std::stable_sort(want.begin(), want.end(),
                         [this](const QWidget *a, const QWidget *b) { return seatedBy.value(a) < seatedBy.value(b); });
        for (int i = 0; i < want.size(); ++i)
            if (split->widget(i) != want.at(i))
                split->insertWidget(i, want.at(i));   // moves it within the splitter
    }

    // A window's widget joins the arrangement: name, size policy, minimum size.
    void prepare(R4winClass *win) const
    {
        QWidget *w = win->widget.data();
        w->setObjectName(windowName(win->evnr));
        QSizePolicy p = w->sizePolicy();
        p.setHorizontalPolicy(QSizePolicy::Minimum);
        p.setVerticalPolicy(QSizePolicy::Minimum);
        p.setHorizontalStretch(1);
        p.setVerticalStretch(1);
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        if (fold)
            w->setMinimumSize(0, 0);
        else
            w->setMinimumSize(std::max(w->minimumWidth(), minPane), std::max(w->minimumHeight(), minPane));
    }

    // A window becomes a tab page of c (a tab container).
    void addTab(Container &c, R4winClass *win) const
    {
        QTabWidget *tabs = c.tabs;
        if (QFont *f = prog->getFont(tabFont))
            tabs->setFont(*f);
        if (fold) {
            // folded until its handle unfolds it: along the axis of the splitter holding it
            auto *holder = qobject_cast<QSplitter *>(tabs->parentWidget());
            if (holder && holder->orientation() == Qt::Vertical)
                tabs->setFixedHeight(0);
            else
                tabs->setFixedWidth(0);
        }
        QWidget *w = win->widget.data();
        // the first tab's colour styles the bar: set before the page is in, as a style
        // sheet set later styles every page anew
        if (tabs->count() == 0 && win->record)
            tabs->setStyleSheet(prog->getBgStyle(QStringLiteral("QTabBar"), char(win->record->part.tabColour)));
        const int index = tabs->addTab(w, titleOf(win));
        tabs->setTabToolTip(index, tipOf(win));
        tabs->tabBar()->setTabTextColor(index, prog->getModCol(tabTextColour));
        if (win->record && !win->record->part.icon.isEmpty()) {
            R4IconParms parms;
            parms.name = win->record->part.icon;
            parms.winEvnr = win->evnr;
            if (QIcon *icon = prog->getIcon(&parms))
                tabs->setTabIcon(index, *icon);
        }
        win->tabWidget = tabs;
    }

    int extentOf(const Container &c) const { return c.orientation == oriVertical ? H : W; }

    // The record's window goes into container c; at is the record's position.
    void placeWindow(Container &c, const kcwlayoutTyp &r, int at)
    {
        const qint32 evnr = qint32(r.winevnr);
        if (evnr == 0)
            return;
        R4winClass *win = findWindow(wins, evnr);
        // the main widget holds the arrangement and cannot be part of it
        if (!win || !win->widget || win->widget.data() == mw)
            return;
        if (!c.split && !c.tabs)
            return;   // reported with its header; the window goes with the unplaced ones
        // a container outside the tree goes (dropLoose), its windows with the unplaced
        // ones: straight there, not through it (each move styles a window anew)
        if (c.number != topNumber && !within(c.number, topNumber))
            return;
        prepare(win);
        QWidget *w = win->widget.data();
        if (c.split) {
            if (w->parentWidget() != c.split)
                seat(c.split, w, at);   // (one staying in a kept container has its place already)
            toShow.append(w);
        } else {
            addTab(c, win);
        }
        win->arranged = true;
        if (c.split) {
            int size = int(extentOf(c) * r.fak);
            if (size < 0)
                size = (c.orientation == oriVertical ? w->height() : w->width()) + handle;
            c.sizes.append(size);
        }
    }

    // The nested container the record names, when it can go into c, or null (then why
    // not, when report is set).
    Container *nestable(Container &c, const kcwlayoutTyp &r, bool report)
    {
        Container *child = findContainer(containers, int(r.winevnr));
        if (!child) {
            if (report)
                prog->showMsg(msgNoNested, insertForm(r));
            return nullptr;
        }
        QWidget *cw = child->widget();
        QWidget *pw = c.widget();
        // a container inside itself or inside one of its own children: no tree at all
        if (cw && pw && (cw == pw || within(c.number, child->number))) {
            if (report)
                prog->showMsg(msgNoNested, insertForm(r));
            return nullptr;
        }
        if (!c.split || !cw)
            return nullptr;   // a tab container holds windows only
        return child;
    }

    // The nested container child goes into c's splitter (it may be there already, kept
    // from the last build); at is the record's position.
    void seatContainer(Container &c, const Container &child, int at)
    {
        QWidget *cw = child.widget();
        nestedIn.insert(child.number, c.number);
        if (cw->parentWidget() != c.split)
            seat(c.split, cw, at);
        else
            seatedBy.insert(cw, at);
    }

    // The nested containers take their places in their parents before any window goes
    // into them: a widget that changes its parent is styled anew with everything in it,
    // so a container filled first and nested after would style its windows twice.
    void seatNested(const QList<kcwlayoutTyp> &records)
    {
        for (int at = 0; at < records.size(); ++at) {
            const kcwlayoutTyp &r = records.at(at);
            if (r.winfkt != partNested || r.kind == layBegin || r.kind == layEnd)
                continue;
            Container *c = findContainer(containers, r.laynr);
            if (Container *child = c ? nestable(*c, r, false) : nullptr)
                seatContainer(*c, *child, at);
        }
    }

    // The record's nested container goes into container c; at is the record's position.
    void placeNested(Container &c, const kcwlayoutTyp &r, int at)
    {
        Container *child = nestable(c, r, true);
        if (!child)
            return;   // reported, or neither widget: nothing to hold
        QWidget *cw = child->widget();
        seatContainer(c, *child, at);
        // one made hidden is shown at the end, with all it holds
        if (!hiddenNew.contains(cw))
            cw->show();
        int size = int(extentOf(c) * r.fak);
        if (size < 0)
            size = c.orientation == oriVertical ? cw->height() : cw->width();
        c.sizes.append(size);
    }

    // The containers that ended up outside the tree below the top container let their
    // windows go, so that these are placed with the windows no record names, and go.
    void dropLoose(int topNumber)
    {
        const Container *top = findContainer(containers, topNumber);
        QWidget *topWidget = top ? top->widget() : nullptr;
        QList<QPointer<QWidget>> loose;
        for (int i = containers.size() - 1; i >= 0; --i) {
            QWidget *w = containers.at(i).widget();
            if (w && topWidget && (w == topWidget || within(containers.at(i).number, topNumber)))
                continue;
            if (w) {
                for (R4winClass *win : qAsConst(wins)) {
                    QWidget *ww = win->widget.data();
                    if (ww && w->isAncestorOf(ww)) {
                        ww->setParent(nullptr);
                        win->arranged = false;
                        win->tabWidget.clear();
                    }
                }
                DwoPrt::write(QStringLiteral("R4prog: arrangement container ") + w->objectName()
                                  + QStringLiteral(" lies in no other; its windows go with the unplaced ones"),
                              'F');
                loose.append(w);
            }
            containers.removeAt(i);
        }
        // one may hold another: each goes once. The top container (and the kept ones in
        // it) may itself sit in a loose one, seated there by a record: it leaves it first,
        // or it would go with it while still listed.
        for (const QPointer<QWidget> &w : qAsConst(loose))
            if (w && topWidget && w->isAncestorOf(topWidget))
                topWidget->setParent(mw);
        for (const QPointer<QWidget> &w : qAsConst(loose))
            delete w.data();
    }
};

// Whether a window the arrangement records place (a build of its own, not an addition).
bool placedByRecord(const QList<kcwlayoutTyp> &records, const R4winClass *win)
{
    for (const kcwlayoutTyp &r : records)
        if (r.winfkt == partWindow && r.kind != layBegin && r.kind != layEnd && qint32(r.winevnr) == win->evnr)
            return true;
    return false;
}

} // namespace

void R4prog::seatNewWindow(R4winClass *win)
{
    // A widget that changes its parent is styled anew with everything in it under the
    // application's style sheet: a window filled first and moved into the arrangement
    // at its show-all was styled twice, some hundred ms for a window of a thousand
    // nested layouts. Made in its container, it is styled once, as its layouts come.
    // A window is seated when it gets something to arrange, not when it is made: one
    // that never gets anything is never shown and stays out of the splitter. A program
    // that creates windows again and again under numbers it has open left thousands of
    // them hidden in the splitter, and each new one was laid out beside all of them.
    QWidget *mw = getMainWidget();
    QWidget *w = win ? win->widget.data() : nullptr;
    if (!w || !mw || w == mw || win->arranged || win->dialog || !win->record
        || win->record->part.fkt != KcwwinClass::fktCreate || !w->isWindow() || !Creators::splitters())
        return;   // (not a window of its own any more: seated already)
    QMutexLocker lock(&winMutex);
    const ArrangementBuilt *was = arrangementBuilt.get();
    if (!arrangementStands(was, mw) || !was->targetSplit || placedByRecord(kwlayoutList, win))
        return;
    // hidden until the show-all shows it: a splitter shows the widgets it takes
    w->hide();
    was->targetSplit->addWidget(w);
}

bool R4prog::arrangementStands(const ArrangementBuilt *was, const QWidget *mw)
{
    // An open arrangement editor that has moved nothing yet leaves the tree as it was
    // built: new windows go behind the others as a build would put them (with the editor
    // open, every window moved at each new one: two minutes for 340 windows).
    SplitterCreator *sc = Creators::splitters();
    const bool editorMovedNothing = !wlayoutManager || (sc && !sc->applyOf(wlayoutManager.get()));
    return was && mw && was->tree && was->tree == topSplitterWidget && getTopSplitter()
           && (was->targetSplit || was->targetTabs) && editorMovedNothing && mw->contentsRect().size() == was->area
           && sameRecords(was->records, kwlayoutList);
}

void R4prog::arrangeNewWindows()
{
    finishCloses();   // nothing of the closed windows is read or built in
    // A build takes every window out of the old tree and puts it into a new one, and a
    // widget that changes its parent is styled anew with all it holds (the application's
    // style sheet), hidden and shown again: a program that opens its windows one block
    // at a time paid for all the windows it had at each new one. When the records are
    // those of the last build and its tree stands as it made it, the build would put
    // the same windows in the same places and the new ones, which no record names,
    // behind them into its last container: that is done here, and nothing else moves.
    SplitterCreator *sc = Creators::splitters();
    QWidget *mw = getMainWidget();
    if (sc && mw) {
        QMutexLocker lock(&winMutex);
        ArrangementBuilt *was = arrangementBuilt.get();
        const bool standing = arrangementStands(was, mw);
        QList<R4winClass *> fresh;
        bool named = false;
        if (standing) {
            for (R4winClass *win : qAsConst(winList)) {
                QWidget *w = win->widget.data();
                if (win->arranged || !w || w == mw)
                    continue;
                if (placedByRecord(kwlayoutList, win))
                    named = true;   // its record places it: a build of its own
                fresh.append(win);
            }
        }
        if (standing && !named) {
            Build b(this, sc, mw, winList, sc->foldOption());
            for (R4winClass *win : qAsConst(fresh)) {
                b.prepare(win);
                QWidget *w = win->widget.data();
                if (was->targetSplit) {
                    was->targetSplit->addWidget(w);
                    was->targetSizes.append(was->extent);
                } else {
                    const int index = was->targetTabs->addTab(w, titleOf(win));
                    was->targetTabs->setTabToolTip(index, tipOf(win));
                    win->tabWidget = was->targetTabs;
                }
                win->arranged = true;
            }
            for (R4winClass *win : qAsConst(fresh))
                if (QWidget *w = win->widget.data(); w && qobject_cast<QSplitter *>(w->parentWidget()))
                    w->show();
            // the sizes as the build gives them: the target's with the new windows, then
            // every container's in order
            if (!fresh.isEmpty() && was->targetSplit)
                was->targetSplit->setSizes(was->targetSizes);
            for (const auto &c : qAsConst(was->splitSizes))
                if (c.first)
                    c.first->setSizes(c.first == was->targetSplit ? was->targetSizes : c.second);
            topSplitterWidget->setGeometry(mw->contentsRect());
            topSplitterWidget->show();
            // an open editor reads the parts anew, the new windows among them
            if (wlayoutManager && !fresh.isEmpty())
                wlayoutRebuildLater();
            return;
        }
    }
    splitterCreate();
}

void R4prog::splitterCreate()
{
    finishCloses();   // nothing of the closed windows is read or built in
    SplitterCreator *sc = Creators::splitters();
    R4_CHECK(sc, return);
    QWidget *mw = getMainWidget();
    if (!mw)
        return;
    // the connection appends records and windows under this lock; the GUI never waits
    // for the connection while it holds it
    QMutexLocker lock(&winMutex);
    QList<kcwlayoutTyp> records = kwlayoutList;
    auto built = std::make_shared<ArrangementBuilt>();
    built->records = kwlayoutList;
    arrangementBuilt.reset();

    Build b(this, sc, mw, winList, false);
    for (R4winClass *win : qAsConst(b.wins))
        win->arranged = false;
    const QRect area = mw->contentsRect();
    b.W = area.width();
    b.H = area.height();
    b.handle = sc->handleWidth(this);
    b.fold = sc->foldOption();

    // A splitter of the last build that the records name again (its number and
    // orientation) is kept, with the windows and containers that stay in it. A widget
    // that changes its parent is styled anew with everything in it under the
    // application's style sheet, hidden and shown again, and repainted: a program that
    // changed one record moved every window, some seconds with deep windows open. What
    // stays where it was is left alone; what comes or goes moves as before. Tab
    // containers are made anew (their bar and pages take the records' look as they come).
    Splitter *oldTop = getTopSplitter();
    QWidget *oldTopWidget = oldTop ? sc->widgetOf(oldTop) : nullptr;
    QHash<QString, QSplitter *> keepable;   // by name
    QList<QPointer<QWidget>> oldContainers;
    QSet<const QWidget *> kept;
    if (oldTopWidget && oldTopWidget->parentWidget() == mw && !wlayoutManager) {
        std::function<void(QWidget *)> collect = [&](QWidget *w) {
            oldContainers.append(w);
            auto *split = qobject_cast<QSplitter *>(w);
            if (!split || !sc->asSplitter(w))
                return;
            if (!keepable.contains(w->objectName()))
                keepable.insert(w->objectName(), split);
            for (int i = 0; i < split->count(); ++i) {
                QWidget *in = split->widget(i);
                if (sc->asSplitter(in) || (qobject_cast<QTabWidget *>(in) && in->objectName().startsWith(QLatin1String("TB"))))
                    collect(in);
            }
        };
        collect(oldTopWidget);
    }
    // The kept ones: a splitter whose header the records hold again, and which stays
    // where it was: the top again, or in the same kept container, named there by one
    // record. One that would move into another place (or loose) is made anew: a
    // container that moves is styled anew with all it holds, and a window that then
    // leaves it would be styled twice.
    {
        QHash<int, QSplitter *> byNumber;   // the splitter headers' numbers (first of each)
        QSet<int> numbers;
        int topNumber = -1;
        bool anyHeader = false;
        for (const kcwlayoutTyp &r : qAsConst(records)) {
            if (r.kind != layHeader)
                continue;
            anyHeader = true;
            if (numbers.contains(r.laynr))
                continue;
            numbers.insert(r.laynr);
            if (r.laytyp != oriHorizontal && r.laytyp != oriVertical)
                continue;
            if (topNumber < 0)
                topNumber = r.laynr;
            QSplitter *k = keepable.value(splitterName(r));
            if (k && k->orientation() == splitterOrientation(r))
                byNumber.insert(r.laynr, k);
        }
        QHash<int, QList<int>> heldBy;   // container number: the containers that records nest it in
        for (const kcwlayoutTyp &r : qAsConst(records))
            if (r.winfkt == partNested && r.kind != layBegin && r.kind != layEnd)
                heldBy[int(r.winevnr)].append(r.laynr);
        // from the top down: a kept one's parent is kept already
        bool more = true;
        while (more) {
            more = false;
            for (auto it = byNumber.constBegin(); it != byNumber.constEnd(); ++it) {
                QSplitter *k = it.value();
                if (kept.contains(k))
                    continue;
                const QList<int> holders = heldBy.value(it.key());
                bool stays = false;
                if (it.key() == topNumber)
                    stays = holders.isEmpty() && k == oldTopWidget;
                else if (holders.size() == 1 && byNumber.contains(holders.first()))
                    stays = kept.contains(byNumber.value(holders.first()))
                            && k->parentWidget() == byNumber.value(holders.first());
                if (stays) {
                    kept.insert(k);
                    more = true;
                }
            }
        }
        if (!anyHeader && oldTopWidget && keepable.value(QStringLiteral("LV0")) == oldTopWidget)
            kept.insert(oldTopWidget);
    }
    // A new container that goes into a kept one, which is shown, is made hidden, so that
    // it is not shown and measured with each window that comes.
    auto madeHidden = [&](QWidget *w) {
        if (!kept.isEmpty()) {
            w->hide();
            b.hiddenNew.append(w);
        }
    };
    auto keptOrNew = [&](const QString &name, Qt::Orientation o) {
        if (QSplitter *k = keepable.value(name); k && kept.contains(k))
            return sc->asSplitter(k);
        Splitter *made = sc->newSplitter(this, o, name, mw);
        madeHidden(sc->widgetOf(made));
        return made;
    };

    // The old tree is taken down at a begin record, or before building anew without
    // one, and goes once the new one stands: each window moves from its old container
    // straight into its new one. A widget that changes its parent is styled anew with
    // everything in it (the application's style sheet), so a window parked without a
    // parent on the way was styled twice per build. A window that leaves a splitter has
    // the splitter measure every shown window and handle left in it (and, when it is
    // shown, resize and lay them out): the old tree and its windows are hidden first.
    bool seenBegin = false;
    QPointer<QWidget> oldTree;
    auto takeDown = [&] {
        Splitter *old = getTopSplitter();
        if (!old)
            return;
        QWidget *oldWidget = sc->widgetOf(old);
        // the handles keep their state in the settings when they go, and the new tree's
        // handles of the same names read it as they are made
        sc->saveHandleStates(old);
        // a widget that has the focus loses it when its window changes its parent
        if (QWidget *f = QApplication::focusWidget(); f && oldWidget->isAncestorOf(f))
            f->clearFocus();
        // a kept container stays shown with what stays in it; the rest is hidden
        if (!kept.contains(oldWidget))
            oldWidget->hide();
        for (const QPointer<QWidget> &c : qAsConst(oldContainers))
            if (c && !kept.contains(c) && kept.contains(c->parentWidget()))
                c->hide();
        for (R4winClass *win : qAsConst(b.wins)) {
            QWidget *w = win->widget.data();
            if (w && w != mw && oldWidget->isAncestorOf(w) && !kept.contains(w->parentWidget()))
                w->hide();
        }
        oldTree = oldWidget;
        topSplitter = nullptr;
        topSplitterWidget.clear();
    };
    // What the new tree did not take leaves the old one before it goes: windows as
    // parentless widgets, a title bar that sat in it (the main window's) back home. Of
    // the old tree, the containers not kept go (a kept one sits where it sat, in kept
    // ones up to the top).
    auto dropOldTree = [&] {
        if (!oldTree)
            return;
        if (!kept.contains(oldTree))
            oldContainers.prepend(oldTree);
        for (const QPointer<QWidget> &c : qAsConst(oldContainers)) {
            if (!c || kept.contains(c))
                continue;
            for (R4winClass *win : qAsConst(b.wins)) {
                QWidget *w = win->widget.data();
                if (w && w != mw && c->isAncestorOf(w))
                    w->setParent(nullptr);
                QWidget *t = win->titelWidget.data();
                if (t && w && c->isAncestorOf(t))
                    t->setParent(w);
            }
            delete c.data();
        }
    };

    // first pass: the containers
    for (kcwlayoutTyp &r : records) {
        if (r.kind == layBegin) {
            seenBegin = true;
            takeDown();
            continue;
        }
        if (r.kind != layHeader)
            continue;
        if (r.fak <= 0)
            r.fak = 0.1;
        Container c;
        c.number = r.laynr;
        c.orientation = r.laytyp;
        if (findContainer(b.containers, c.number)) {
            showMsg(msgDuplicate, longForm(r));
            // the second header of a number builds nothing and places nothing
            r.winfkt = partNone;
            continue;
        }
        if (r.laytyp == oriHorizontal || r.laytyp == oriVertical) {
            c.splitter = keptOrNew(splitterName(r), splitterOrientation(r));
            c.split = qsplitter(sc, c.splitter);
        } else if (r.laytyp == oriTabs) {
            c.tabs = new QTabWidget;   // parentless until a splitter takes it
            madeHidden(c.tabs);
            c.tabs->setUsesScrollButtons(true);
            c.tabs->setMovable(false);
            if (QFont *f = getFont(tabFont))
                c.tabs->setFont(*f);
            c.tabs->setObjectName(QStringLiteral("TB") + num(r.laynr));
            connect(c.tabs, &QTabWidget::tabBarClicked, this, &R4prog::onTabBarClicked);
        } else {
            DwoPrt::write(QStringLiteral("R4prog: arrangement container ") + num(r.laynr)
                              + QStringLiteral(" has the orientation ") + num(r.laytyp)
                              + QStringLiteral(" and holds nothing"),
                          'F');
        }
        b.containers.append(c);
    }
    if (!seenBegin)
        takeDown();

    // second pass: windows and nested containers; a window that stays in a kept
    // container keeps its place among those that come
    if (!kept.isEmpty()) {
        for (int at = 0; at < records.size(); ++at) {
            const kcwlayoutTyp &r = records.at(at);
            const Container *c = r.winfkt == partWindow && r.kind != layBegin && r.kind != layEnd
                                     ? findContainer(b.containers, r.laynr)
                                     : nullptr;
            const R4winClass *win = c && c->split ? findWindow(b.wins, qint32(r.winevnr)) : nullptr;
            if (win && win->widget && win->widget->parentWidget() == c->split)
                b.seatedBy.insert(win->widget.data(), at);
        }
    }
    b.seatNested(records);
    for (const Container &c : qAsConst(b.containers))
        if (c.split) {
            b.topNumber = c.number;
            break;
        }
    for (int at = 0; at < records.size(); ++at) {
        const kcwlayoutTyp &r = records.at(at);
        if (r.winfkt == partNone || r.kind == layBegin || r.kind == layEnd)
            continue;
        Container *c = findContainer(b.containers, r.laynr);
        if (!c) {
            showMsg(msgNoParent, longForm(r));
            continue;
        }
        switch (r.winfkt) {
        case partWindow:
            b.placeWindow(*c, r, at);
            break;
        case partNested:
            b.placeNested(*c, r, at);
            break;
        default:
            showMsg(msgNoPartKind, shortForm(r));
            break;
        }
    }
    b.dropLoose(b.topNumber);

    // the windows no record placed go into the last container, or a new "LV0"
    Container *target = b.containers.isEmpty() ? nullptr : &b.containers.last();
    bool added = false;
    bool created = false;
    WindowCreator *wc = Creators::windows();
    QWidget *titel = mainTitel && wc ? wc->widgetOf(mainTitel) : nullptr;
    if (!target) {
        Container c;
        c.number = 1;
        c.orientation = oriVertical;
        c.splitter = keptOrNew(QStringLiteral("LV0"), Qt::Vertical);
        c.split = qsplitter(sc, c.splitter);
        b.containers.append(c);
        target = &b.containers.last();
        topSplitter = c.splitter;
        topSplitterWidget = c.split;
        layoutChanged = true;
        created = true;
        if (titel) {
            const int h = titel->height();
            if (titel->parentWidget() != target->split || target->split->indexOf(titel) != 0)
                target->split->insertWidget(0, titel);
            b.seatedBy.insert(titel, -1);
            if (!titel->isVisible())
                titel->show();
            target->sizes.append(h);
            b.H -= h;
        }
    }
    // A splitter that shows lays out everything it holds for each widget put into it or
    // taken out: each is measured and placed anew. The windows no record places came
    // into a kept last container that shows, or left a kept one that shows, one by one:
    // windows times windows placements, seconds for a program with thousands of
    // windows. A kept splitter that shows and in which nothing stays shown but what
    // moves now (and, in the last container, the main title bar) is hidden while they
    // move and shown once they are in, as a new container is. One in which a window
    // stays shown stays shown: hiding it would go through all that window holds.
    QList<R4winClass *> noRecord;   // the windows no record placed
    for (R4winClass *win : qAsConst(b.wins))
        if (QWidget *w = win->widget.data(); !win->arranged && w && w != mw)
            noRecord.append(win);
    if (target->split) {
        QSet<const QWidget *> moving;
        QList<QSplitter *> touched{target->split};
        for (R4winClass *win : qAsConst(noRecord)) {
            QWidget *w = win->widget.data();
            if (w->parentWidget() == target->split)
                continue;
            moving.insert(w);
            if (auto *from = qobject_cast<QSplitter *>(w->parentWidget()); from && !touched.contains(from))
                touched.append(from);
        }
        for (QSplitter *s : qAsConst(touched)) {
            if (!kept.contains(s) || !s->isVisible() || (s == target->split && moving.isEmpty()))
                continue;
            bool staysShown = false;
            for (int i = 0; i < s->count() && !staysShown; ++i) {
                const QWidget *in = s->widget(i);
                staysShown = !in->isHidden() && !moving.contains(in) && !(s == target->split && in == titel);
            }
            if (!staysShown) {
                s->hide();
                b.hiddenNew.append(s);
            }
        }
        // The windows that move are hidden before they go (as the move would hide those
        // that show): the splitter does not measure and place them each time another one
        // leaves or comes. A window that stood alone, never shown, counts as shown in
        // its splitter unless it was hidden: a splitter measures every window it holds
        // that is not hidden for each one that comes (seconds for a program that opened
        // some thousand windows while it had no main widget). All are shown once in.
        for (R4winClass *win : qAsConst(noRecord))
            if (QWidget *w = win->widget.data(); moving.contains(w))
                w->hide();
    }
    int unplaced = records.size();
    for (R4winClass *win : qAsConst(noRecord)) {
        QWidget *w = win->widget.data();
        b.prepare(win);
        if (target->split) {
            // one staying in a kept last container is not put in again: the splitter
            // would measure all it holds for each
            if (w->parentWidget() != target->split)
                target->split->addWidget(w);
            b.seatedBy.insert(w, unplaced++);
            b.toShow.append(w);
            target->sizes.append(b.H);
        } else {
            const int index = target->tabs->addTab(w, titleOf(win));
            target->tabs->setTabToolTip(index, tipOf(win));
            win->tabWidget = target->tabs;
        }
        win->arranged = true;
        added = true;
    }
    dropOldTree();
    // In a kept container, what stays and what came stand in the records' order.
    for (const Container &c : qAsConst(b.containers))
        if (c.split && kept.contains(c.split))
            b.order(c.split);
    // a window a later record put into a tab widget is shown by it, as its tab; one
    // that stayed shown in a kept container is not shown again (Qt would go through
    // everything in it)
    for (const QPointer<QWidget> &w : qAsConst(b.toShow))
        if (w && qobject_cast<QSplitter *>(w->parentWidget()) && !w->isVisible())
            w->show();
    if ((added || created) && target->split)
        target->split->setSizes(target->sizes);
    for (const Container &c : qAsConst(b.containers)) {
        if (!c.split)
            continue;
        if (!getTopSplitter()) {
            topSplitter = c.splitter;
            topSplitterWidget = c.split;
        }
        c.split->setSizes(c.sizes);
    }
    // the new containers made hidden, sized as the records say: those in other new ones first, while nothing
    // shows them, then those that appear in a kept one, each once with all it holds
    for (int round = 0; round < 2; ++round)
        for (const QPointer<QWidget> &w : qAsConst(b.hiddenNew)) {
            QWidget *p = w ? w->parentWidget() : nullptr;
            if (w && w->isHidden() && qobject_cast<QSplitter *>(p) && p != mw
                && (round == 1 || b.hiddenNew.contains(p)))
                w->show();
        }
    if (QWidget *top = getTopSplitter() ? sc->widgetOf(topSplitter) : nullptr) {
        top->setGeometry(mw->contentsRect());
        if (!top->isVisible())
            top->show();
    }
    built->tree = topSplitterWidget;
    built->targetSplit = target->split;
    built->targetTabs = target->tabs;
    built->targetSizes = target->sizes;
    built->extent = b.H;
    built->area = mw->contentsRect().size();
    for (const Container &c : qAsConst(b.containers))
        if (c.split)
            built->splitSizes.append({c.split, c.sizes});
    arrangementBuilt = std::move(built);
}

// ---- saving

kcwlayoutTyp *R4prog::getWlayout()
{
    // zeroed: the connection frees it with free() after sending
    auto *rec = static_cast<kcwlayoutTyp *>(std::calloc(1, sizeof(kcwlayoutTyp)));
    if (!rec)
        return nullptr;
    rec->hdr.len = sizeof(kcwlayoutTyp);
    rec->hdr.grp = 'w';
    rec->hdr.cmd = 2;
    return rec;
}

namespace {
void postWlayout(R4prog *prog, quint8 kind, quint8 laynr, quint8 laytyp, quint8 winfkt, qint32 winevnr, double fak,
                 bool flush)
{
    kcwlayoutTyp *rec = R4prog::getWlayout();
    if (!rec)
        return;
    rec->kind = kind;
    rec->laynr = laynr;
    rec->laytyp = laytyp;
    rec->winfkt = winfkt;
    rec->winevnr = quint32(winevnr);
    rec->fak = fak;
    prog->sendCmd(&rec->hdr, flush, true);
}
} // namespace

void R4prog::splitterSave()
{
    finishCloses();   // nothing of the closed windows is read or built in
    Splitter *top = getTopSplitter();
    splitterCheck(top, nullptr);
    postWlayout(this, layBegin, 0, 0, partNone, 0, 0, false);
    sendWlayouts(top);
    postWlayout(this, layEnd, 0, 0, partNone, 0, 0, true);
    layoutChanged = false;
}

void R4prog::sendWlayouts(Splitter *splitter)
{
    SplitterCreator *sc = Creators::splitters();
    QSplitter *s = qsplitter(sc, splitter);
    QWidget *mw = getMainWidget();
    if (!s || !mw)
        return;
    const quint8 n = quint8(nameNumber(s));
    const bool vertical = s->objectName().mid(1, 1) == QLatin1String("V");
    const quint8 ori = vertical ? oriVertical : oriHorizontal;
    const int extent = vertical ? mw->contentsRect().height() : mw->contentsRect().width();
    bool headerSent = false;
    auto header = [&](quint8 winfkt, qint32 number, double fak) {
        postWlayout(this, layHeader, n, ori, winfkt, number, fak, false);
        headerSent = true;
    };
    for (int i = 0; i < s->count(); ++i) {
        QWidget *child = s->widget(i);
        if (!child)
            continue;
        const double fak = extent > 0 ? double(vertical ? child->height() : child->width()) / extent : 0.0;
        const qint32 number = nameNumber(child);
        if (Splitter *nested = sc->asSplitter(child)) {
            if (!headerSent) {
                header(partNested, number, fak);
            } else {
                // an emptied splitter of no size tells the server nothing
                QSplitter *ns = qsplitter(sc, nested);
                if (fak == 0 && child->width() == 0 && child->height() == 0 && ns && ns->count() == 0)
                    continue;
                postWlayout(this, layPart, n, 0, partNested, number, fak, false);
            }
            sendWlayouts(nested);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            if (!headerSent)
                header(partNone, 0, 0);
            postWlayout(this, layPart, n, 0, partNested, number, fak, false);
            postWlayout(this, layHeader, quint8(number), oriTabs, partNone, 0, 0, false);
            for (int p = 0; p < tabs->count(); ++p)
                postWlayout(this, layPart, quint8(number), 0, partWindow, nameNumber(tabs->widget(p)), 1.0, false);
        } else {
            if (!headerSent)
                header(partNone, 0, 0);
            postWlayout(this, layPart, n, 0, partWindow, number, fak, false);
        }
    }
}

void R4prog::splitterCheck(Splitter *splitter, Splitter *parent)
{
    SplitterCreator *sc = Creators::splitters();
    QSplitter *s = qsplitter(sc, splitter);
    if (!s)
        return;
    for (int i = 0; i < s->count(); ++i) {
        Splitter *child = sc->asSplitter(s->widget(i));
        QSplitter *cs = qsplitter(sc, child);
        if (!cs)
            continue;
        if (parent && cs->count() == 1) {
            // the only widget takes the child's place and size
            const QList<int> sizes = s->sizes();
            QWidget *only = cs->widget(0);
            s->insertWidget(i, only);
            only->show();
            delete cs;
            s->setSizes(sizes);
        } else {
            splitterCheck(child, splitter);
        }
    }
}

void R4prog::splitterInit()
{
    // the splitters outside the arrangement (a window's own) take the model's look too
    SplitterCreator *sc = Creators::splitters();
    QWidget *mw = getMainWidget();
    if (sc && mw)
        sc->initSplitters(mw);
    splitterInit(getTopSplitter());
}

void R4prog::splitterInit(Splitter *splitter)
{
    SplitterCreator *sc = Creators::splitters();
    QSplitter *s = qsplitter(sc, splitter);
    if (!s)
        return;
    sc->initSplitter(splitter, true);
    for (int i = 0; i < s->count(); ++i) {
        QWidget *child = s->widget(i);
        if (Splitter *nested = sc->asSplitter(child)) {
            splitterInit(nested);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            if (QFont *f = getFont(tabFont))
                tabs->setFont(*f);
        }
    }
}

bool R4prog::splitterGetSize(Splitter *splitter, QWidget *widget, QSize &size)
{
    SplitterCreator *sc = Creators::splitters();
    QSplitter *s = qsplitter(sc, splitter);
    if (!s || !widget)
        return false;
    for (int i = 0; i < s->count(); ++i) {
        QWidget *child = s->widget(i);
        auto *tabs = qobject_cast<QTabWidget *>(child);
        if (child == widget || (tabs && tabs->indexOf(widget) >= 0)) {
            size = widget->size();
            return true;
        }
        if (Splitter *nested = sc->asSplitter(child))
            if (splitterGetSize(nested, widget, size))
                return true;
    }
    return false;
}

void R4prog::splitterSetWidget(QSplitter *splitter, R4winClass *win)
{
    if (!splitter || !win)
        return;
    win->arranged = true;
    QWidget *w = win->widget.data();
    if (!w)
        return;
    const QString name = windowName(win->evnr);
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        if (child && child->objectName() == name) {
            if (child != w) {
                w->setObjectName(name);
                QWidget *old = splitter->replaceWidget(i, w);
                w->show();
                // a stand-in, unless it is the widget of another window
                bool owned = false;
                for (R4winClass *other : windows())
                    if (other->widget.data() == old)
                        owned = true;
                if (old && !owned)
                    old->deleteLater();
            }
            return;
        }
        if (auto *nested = qobject_cast<QSplitter *>(child))
            splitterSetWidget(nested, win);
    }
}

// ---- tabs, fade, editor

void R4prog::onTabBarClicked(int index)
{
    auto *tabs = qobject_cast<QTabWidget *>(sender());
    if (!tabs)
        return;
    const int t = nameNumber(tabs);
    // the clicked page is the one the user means (the signal comes before the switch)
    if (index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
    QWidget *page = tabs->currentWidget();
    if (!page)
        return;
    page->activateWindow();
    page->setEnabled(true);
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w->widget.data() == page)
            win = w;
    if (!win)
        return;
    kceeventTyp *rec = getEevent(nullptr);
    if (!rec)
        return;
    rec->hdr.len = kceeventNoText;
    rec->evnr = quint32(win->evnr);
    rec->evtyp = 0;
    rec->evfkt = 0;
    rec->tab = quint8(t);
    sendCmd(&rec->hdr, true, true);
}

void R4prog::onFadeAwayFinished()
{
    // the overlay sent the signal: it closes and goes once its handler has returned
    if (auto *w = qobject_cast<QWidget *>(sender())) {
        w->close();
        w->deleteLater();
    }
    fadeOverlay = nullptr;
}

void R4prog::toggleWlayoutManager()
{
    if (wlayoutManager) {
        wlayoutManager.reset();
        return;
    }
    // the editor went with the main widget under it: for the server it is still open,
    // and this toggle is the one that closes it
    if (wlayoutWentWithParent) {
        wlayoutWentWithParent = false;
        return;
    }
    SplitterCreator *sc = Creators::splitters();
    QWidget *mw = getMainWidget();
    if (!sc || !mw)
        return;
    wlayoutManager = sc->newWlayoutManager(this, mw);
    // a main widget deleted with the editor on it takes the editor along: let go of it
    if (QObject *editor = sc->editorObject(wlayoutManager.get())) {
        connect(editor, &QObject::destroyed, this, [this, editor] {
            if (wlayoutManager && Creators::splitters()
                && Creators::splitters()->editorObject(wlayoutManager.get()) == editor) {
                (void)wlayoutManager.release();
                wlayoutWentWithParent = true;
            }
        });
    }
}

void R4prog::wlayoutMoved(QObject *object)
{
    if (!object || !wlayoutManager || !resizeGate.load())
        return;
    const QString name = object->objectName();
    if (!name.contains(QLatin1String("WI")) && !name.contains(QLatin1Char('L')) && !name.contains(QLatin1String("TB")))
        return;
    wlayoutRebuildLater();
}

void R4prog::wlayoutRebuildLater()
{
    // One rebuild for a burst of moves, when the event loop next runs: the rebuild walks
    // the whole splitter tree, and a new arrangement moves every window in one go (a
    // rebuild for each was windows times windows parts, seconds of the GUI thread).
    // The queued call has the controller as its context: it goes with the controller.
    if (editorRebuildPosted)
        return;
    editorRebuildPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            editorRebuildPosted = false;
            SplitterCreator *sc = Creators::splitters();
            if (QObject *editor = sc && wlayoutManager ? sc->editorObject(wlayoutManager.get()) : nullptr) {
                EventType rebuild(1011, 0);
                QCoreApplication::sendEvent(editor, &rebuild);
            }
        },
        Qt::QueuedConnection);
}

void R4prog::deleteInSplitter(QWidget *widget)
{
    SplitterCreator *sc = Creators::splitters();
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    Splitter *holder = sc ? sc->asSplitter(parent) : nullptr;
    // Deleted in place, not taken out first: a widget given a parent of none has Qt walk
    // the whole focus chain of the window it leaves, asking for each widget whether it
    // lies below, up through every ancestor of it. With deep windows open that was nearly
    // all of the time a batch of closes took.
    delete widget;
    if (!holder)
        return;
    auto *s = qobject_cast<QSplitter *>(parent);
    if (s && s->count() == 0) {
        delete parent;
        layoutChanged = true;
    } else {
        parent->update();
    }
}
