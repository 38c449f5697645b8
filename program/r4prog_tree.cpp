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
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>

namespace {
constexpr int icoFileType = 1041;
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

bool R4prog::treeData(EventObject *ev)
{
    // the connection's marker is the event's; a local listing lends its own
    std::unique_ptr<KcstreeClass> owned(ev->ownsFirst() ? static_cast<KcstreeClass *>(ev->takeFirst()) : nullptr);
    KcstreeClass *marker = owned ? owned.get() : static_cast<KcstreeClass *>(ev->first);
    R4Ftree *holder = listedFtree(ev->second);
    QTreeView *view = treeViewOf(holder);
    if (!holder || !view)
        return false;   // no view yet: the walk runs when it opens
    Creators::ftrees()->checkAktTree(holder, marker);
    fitColumns(view);
    view->raise();
    return true;
}

void R4prog::openFtree(R4Ftree *tree)
{
    FtreeCreator *tc = Creators::ftrees();
    KcftreeClass *rec = tree ? tree->record() : nullptr;
    if (!tc || !rec)
        return;
    const int at = wwinNew(tree->evnr, 6, 0, &rec->wwin, rec->wkno);
    const R4winClass *win = windows().value(at);
    QWidget *parent = win ? win->widget.data() : nullptr;
    tc->newTreeView(tree, this, parent, win ? win->titelWidget.data() : nullptr);
    if (parent)
        parent->show();
    if (rec->flags & KcftreeClass::localFiles) {
        tc->getLocalBase(tree);
        tc->checkAktTree(tree, nullptr);
        if (QTreeView *view = treeViewOf(tree))
            view->expandAll();
    }
}

void R4prog::updateFtree(R4Ftree *tree)
{
    FtreeCreator *tc = Creators::ftrees();
    QTreeView *view = treeViewOf(tree);
    KcftreeClass *rec = tree ? tree->record() : nullptr;
    if (!tc || !view || !rec)
        return;
    switch (rec->windowFkt()) {
    case 4:
        view->hide();
        return;
    case 5:
        for (R4winClass *win : windows())
            if (win->widget && win->widget.data() == view->parentWidget())
                setTitelText(win, rec->wwin.title, rec->wwin.tip);
        if (tc->initAll(tree))
            tc->reNewPfad(tree);
        view->show();
        switch (rec->byte12) {
        case 0:
            fitColumns(view);
            tc->checkAktTree(tree, nullptr);
            return;
        case 1:
            view->expandAll();
            return;
        case 2:
            view->collapseAll();
            return;
        case 3:
            tc->reNewPfad(tree);
            return;
        default:
            return;
        }
    case 8:
        tc->reNewPfad(tree);
        return;
    default:
        return;
    }
}

void R4prog::closeFtree(R4Ftree *tree)
{
    QTreeView *view = treeViewOf(tree);
    if (!view)
        return;
    QWidget *winWidget = view->parentWidget();
    for (R4winClass *win : windows())
        if (winWidget && win->widget.data() == winWidget) {
            deleteR4win(win, true, false);   // the view with it
            return;
        }
    delete view;
}

bool R4prog::editorData(EventObject *ev)
{
    const int type = int(ev->type());
    QObject *receiver = nullptr;
    {
        QMutexLocker lock(&funcMutex);
        if (type == icoFileType) {
            if (const std::shared_ptr<FicoEditData> d = ficoNrMap.value(ev->number))
                receiver = d->receiver;
        } else if (const std::shared_ptr<FeditData> d = feditNrMap.value(ev->number)) {
            receiver = d->receiver;
        }
    }
    if (!receiver) {
        // the editor closed after its data arrived: nobody is left to load it
        DwoPrt::write(QStringLiteral("R4prog: data of event %1 for editor %2, which is gone").arg(type).arg(ev->number),
                      'I');
        return false;
    }
    // the editor takes the note (its file kind, its request) from the same event
    QCoreApplication::sendEvent(receiver, ev);
    return true;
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
