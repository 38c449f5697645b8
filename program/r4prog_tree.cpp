// r4prog_tree.cpp: the data the connection hands to the controller for trees and
// editors: tree entries applied to the tree's model, the model emptied, the walk after
// a listing, the tree's window and view; files and record-designator fields handed on
// to the editors that are still open.
#include "program/r4prog.h"

#include "base/plainname.h"
#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/sercom.h"
#include "program/creators.h"
#include "program/r4icon.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>

namespace {
constexpr quint8 treeDialogFlag = 0x20;   // window flag: the tree is shown as a dialog
}

R4Ftree *R4prog::listedFtree(void *tree) const
{
    QMutexLocker lock(&funcMutex);
    auto *data = static_cast<FtreeData *>(tree);
    return ftreeList.contains(data) ? dynamic_cast<R4Ftree *>(data) : nullptr;
}

bool R4prog::treeEntry(EventObject *ev)
{
    std::unique_ptr<StreeEntry> entry(static_cast<StreeEntry *>(ev->takeFirst()));
    R4Ftree *holder = listedFtree(ev->second);
    if (!entry || !holder || !sercom) {
        DwoPrt::write(QStringLiteral("R4prog: tree entry for a tree that is gone"), 'F');
        return false;
    }
    sercom->applyStree(holder, entry->rec, &entry->raw);
    return true;
}

bool R4prog::treeRowsRemoved(EventObject *ev)
{
    R4Ftree *holder = listedFtree(ev->second);
    if (!holder || holder->model() != ev->first)
        return false;
    QStandardItemModel *model = holder->model();
    const int n = qMin(ev->number, model->rowCount());
    if (n > 0)
        model->removeRows(0, n);
    // the items they named are gone with the rows
    std::fill(std::begin(holder->remembered), std::end(holder->remembered), nullptr);
    return true;
}

namespace {
QTreeView *treeViewOf(R4Ftree *tree)
{
    FtreeCreator *tc = Creators::ftrees();
    return tc && tree ? qobject_cast<QTreeView *>(tc->widgetOf(tree)) : nullptr;
}

void fitColumns(QTreeView *view)
{
    if (!view || !view->model())
        return;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->resizeColumnToContents(c);
}
} // namespace

bool R4prog::showTreeOf(R4winClass *win, bool asDialog)
{
    auto *view = qobject_cast<QTreeView *>(win ? win->ftree.data() : nullptr);
    if (!view)
        return false;
    R4Ftree *tree = nullptr;
    for (FtreeData *data : qAsConst(ftreeList)) {
        auto *t = dynamic_cast<R4Ftree *>(data);
        if (t && treeViewOf(t) == view) {
            tree = t;
            break;
        }
    }
    QStandardItemModel *model = tree ? tree->model() : nullptr;
    if (model && view->model() != model)
        view->setModel(model);
    if (asDialog) {
        // a tree shown as a dialog: at least 600 × 800, as wide as a wider title bar,
        // below the bar, and the dialog as large as the two
        QWidget *titel = win->titelWidget.data();
        if (view->width() < 600)
            view->setFixedWidth(600);
        if (view->height() < 800)
            view->setFixedHeight(800);
        if (titel && titel->width() > view->width())
            view->setFixedWidth(titel->width());
        const int top = titel ? (titel->height() > 0 ? titel->height() : titel->sizeHint().height()) : 0;
        view->move(0, top);
        if (titel)
            titel->setFixedWidth(view->width());
        if (DialogCreator *dc = Creators::dialogs())
            dc->setSize(win->dialog, view->width(), view->geometry().bottom() + 1);
        view->expandAll();
    }
    fitColumns(view);
    // the rows came in the server's order; a column other than the names sorts them
    const QHeaderView *head = view->header();
    const int section = head->sortIndicatorSection();
    if (model && section > 0 && section < model->columnCount())
        model->sort(section, head->sortIndicatorOrder());
    return true;
}

bool R4prog::treeData(EventObject *ev)
{
    // the connection's marker is the event's; a local listing lends its own
    std::unique_ptr<KcstreeClass> owned(ev->ownsFirst() ? static_cast<KcstreeClass *>(ev->takeFirst()) : nullptr);
    KcstreeClass *marker = owned ? owned.get() : static_cast<KcstreeClass *>(ev->first);
    R4Ftree *holder = listedFtree(ev->second);
    QTreeView *view = treeViewOf(holder);
    if (!holder || !view)
        return false;   // no view yet: the walk runs when it opens
    // Full screen is the view's own window state: a view that is a window of its own
    // fills the screen; inside a program window Qt keeps the state without effect,
    // and the program's top-level window is left as the user placed it.
    view->setWindowState(Qt::WindowFullScreen);
    const bool relayout = Creators::ftrees()->checkAktTree(holder, marker);
    fitColumns(view);
    view->raise();
    // the connection reads on before the windows are laid out
    if (ev->number == 0)
        ev->handOff.release();
    if (!isPaintingOn()) {
        paintingOnNow();
        if (relayout)
            doShowAll(2);
    }
    return true;
}

bool R4prog::doFtree(EventObject *ev)
{
    R4Ftree *holder = listedFtree(ev->second);
    if (!holder) {
        DwoPrt::write(QStringLiteral("R4prog: tree %1 is gone").arg(ev->number), 'F');
        return false;
    }
    // an update carries the tree's new record; a create names the tree's own
    if (ev->ownsFirst())
        holder->setRecord(static_cast<KcftreeClass *>(ev->takeFirst()));   // the old one released
    doFtree(ev->number, holder->record(), &ev->handOff);
    return true;
}

void R4prog::doFtree(int index, KcftreeClass *record, HandOff *handOff)
{
    R4Ftree *tree = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (index >= 0 && index < ftreeList.size())
            tree = dynamic_cast<R4Ftree *>(ftreeList.at(index));
    }
    if (!record)
        return;
    if (!tree || tree->record() != record) {
        showMsg(109, QStringLiteral("Index:") + QString::number(index) + QStringLiteral(" titel:") + record->wwin.title);
        return;
    }
    const quint8 fkt = record->windowFkt();
    if (KcfwinPart::isCreate(fkt)) {
        openFtree(tree, handOff);
        return;
    }
    R4winClass *win = nullptr;
    for (R4winClass *w : windows()) {
        if (w->evnr == tree->evnr) {
            win = w;
            break;
        }
    }
    if (!win) {
        showMsg(143, QStringLiteral("Evnr:") + QString::number(tree->evnr) + QStringLiteral(" titel:")
                         + record->wwin.title);
        // the connection has forgotten a closing tree already: it goes all the same
        if (KcfwinPart::isClose(fkt)) {
            deleteR4ftree(tree);
            if (handOff)
                handOff->release();
        }
        return;
    }
    FtreeCreator *tc = Creators::ftrees();
    QTreeView *view = treeViewOf(tree);
    switch (fkt) {
    case 2:
    case 7:
        if (record->wwin.winFlags & treeDialogFlag)
            checkUpdateEnabled(true);
        deleteR4win(win, true, fkt == 7);   // the view with it
        deleteR4ftree(tree);
        if (handOff)
            handOff->release();
        return;
    case 4:
        if (view)
            view->hide();
        return;
    case 5:
        setTitelText(win, record->wwin.title, record->wwin.tip);
        if (win->titelWidget)
            win->titelWidget->setMaximumHeight(win->titelWidget->minimumSizeHint().height());
        if (!tc || !view)
            return;
        // set up anew when the record's columns byte changed
        if (tc->initAll(tree))
            tc->reNewPfad(tree);
        view->show();
        switch (record->byte12) {
        case 0:
            fitColumns(view);
            view->adjustSize();
            tc->checkAktTree(tree, nullptr);
            break;
        case 1:
            view->expandAll();
            break;
        case 2:
            view->collapseAll();
            break;
        case 3:
            tc->reNewPfad(tree);
            break;
        default:
            break;
        }
        if (record->wwin.winFlags & treeDialogFlag) {
            view->adjustSize();
            doShowAll(1);
        }
        return;
    case 8:
        if (tc)
            tc->reNewPfad(tree);
        return;
    default:
        showMsg(124, QStringLiteral("fkt:") + QString::number(fkt) + QStringLiteral(" titel:") + record->wwin.title);
        return;
    }
}

void R4prog::openFtree(R4Ftree *tree, HandOff *handOff)
{
    FtreeCreator *tc = Creators::ftrees();
    KcftreeClass *rec = tree->record();
    QWidget *parent = nullptr;
    R4winClass *shownIn = nullptr;
    if (tc) {
        const int at = wwinNew(tree->evnr, 6, 0, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(at);
        shownIn = win;
        parent = win ? win->widget.data() : nullptr;
        QWidget *view = tc->newTreeView(tree, this, parent, win ? win->titelWidget.data() : nullptr);
        if (win)
            win->ftree = view;
    }
    // the connection may read on: the window and its view exist
    if (handOff)
        handOff->release();
    if (!tc)
        return;
    // a window on its way into the arrangement is shown there, not loose before
    if (parent && !(shownIn && waitsForArrangement(shownIn)))
        parent->show();
    if (rec->flags & KcftreeClass::localFiles) {
        tc->getLocalBase(tree);
        tc->checkAktTree(tree, nullptr);
        if (QTreeView *view = treeViewOf(tree))
            view->expandAll();
    }
}

void R4prog::deleteR4ftree(R4Ftree *tree)
{
    if (!tree)
        return;
    {
        QMutexLocker lock(&funcMutex);
        const int at = ftreeList.indexOf(tree);
        if (at >= 0) {
            ftreeList.removeAt(at);
            // the trees after it move up: their stored places follow
            for (int i = at; i < ftreeList.size(); ++i)
                ftreeList.at(i)->index = i;
        }
        if (lastTree == tree)
            lastTree = nullptr;
    }
    // a view that did not go with its window goes now, before its model
    if (QTreeView *view = treeViewOf(tree)) {
        view->setParent(nullptr);
        delete view;
    }
    delete tree;   // with its record and its model
}

namespace {
// Icons drawn over each other, the first at the bottom: what a name joined with '+'
// shows.
class StackedIconEngine : public QIconEngine {
public:
    explicit StackedIconEngine(QList<QIcon> icons) : layers(std::move(icons)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        for (const QIcon &icon : qAsConst(layers))
            icon.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new StackedIconEngine(layers); }

private:
    QList<QIcon> layers;
};
} // namespace

bool R4prog::getIcon(const QString &name, qint32 kind, qint32 evnr, qint32 row, QIcon &out)
{
    const QStringList names = name.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    QList<QIcon> layers;
    for (const QString &part : names) {
        // a tree's base icon is made of the first characters of a path, which may
        // hold a separator: such a part names no icon and is left out
        if (names.size() > 1 && !isPlainFileName(part))
            continue;
        R4IconParms parms;
        parms.name = part;
        parms.kind = kind;
        parms.winEvnr = evnr;
        parms.objEvnr = row;
        if (QIcon *icon = getIcon(&parms))
            layers.append(*icon);
    }
    if (layers.isEmpty())
        return false;
    out = layers.size() == 1 ? layers.first() : QIcon(new StackedIconEngine(layers));
    return true;
}
