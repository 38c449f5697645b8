// ftree_input.cpp: TreeView's mouse and keys: opening levels, and the choices
// reported to the server.
#include "functions/ftree.h"

#include "core/conv.h"
#include "net/records/kceevent.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {
constexpr quint8 leafEntry = 0x01;
constexpr int infoWidth = 32;   // the info text's width in front of a choice's path or cell

// Whether a local folder has nothing to list (or cannot be read).
bool folderIsEmpty(const QString &path)
{
    return path.isEmpty()
           || QDir(path).isEmpty(QDir::Dirs | QDir::Files | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

void TreeView::selectRow(QStandardItem *item)
{
    if (!item || !selectionModel())
        return;
    selectionModel()->clearSelection();
    selectionModel()->select(item->index(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TreeView::reportChoice(QStandardItem *item, const QModelIndex &cell, QEvent *ev, int subKind)
{
    const KcftreeClass *rec = record();
    if (!item || !rec || !prog)
        return;
    kceeventTyp *report = prog->getEevent(ev);
    if (!report)
        return;
    report->evnr = quint32(rec->winEvnr());
    report->evtyp = 6;
    report->evfkt = quint8(subKind);
    const QString path = item->data(RolePath).toString();
    const QString info = item->data(RoleText).toString();
    const QString info32 = info.leftJustified(infoWidth, QLatin1Char(' '), true);
    QString text;
    if (subKind == 0)
        text = rec->kind == 2 ? info32 + path : path;
    else
        text = rec->kind == 1 ? info : info32 + cell.data(Qt::DisplayRole).toString();
    Conv::copyKKString(text, reinterpret_cast<uchar *>(report->text), int(sizeof report->text));
    prog->sendCmd(&report->hdr, true, true);
    if (subKind == 0)
        selectRow(item);
}

void TreeView::mousePressEvent(QMouseEvent *ev)
{
    const QModelIndex cell = indexAt(ev->pos());
    QStandardItem *item = rowItem(cell);
    KcftreeClass *rec = record();
    if (!item || !rec)
        return;   // outside every row: not even the standard handling
    if (item->data(RoleFlags).toInt() & leafEntry) {
        reportChoice(item, cell, ev, 0);
        return;
    }
    const QString path = item->data(RolePath).toString();
    // opens a node whose children are not there yet: the server's arrive later, a
    // local folder's at once, and its walk then already goes to the new current path
    const auto open = [&] {
        if (isLocal())
            rec->root = path;
        askChildren(item);
        scrollTo(item->index(), QAbstractItemView::PositionAtCenter);
        rec->root = path;
    };
    if (rec->kind == 1) {
        // the branch mark and the icon before the text only open or close
        const QRect r = visualRect(cell);
        const int edge = r.left() + (cell.column() == 0 ? r.height() : 0);
        if (ev->pos().x() <= edge) {
            QTreeView::mousePressEvent(ev);
            return;
        }
        if (item->hasChildren()) {
            reportChoice(item, cell, ev, 0);
            QTreeView::mousePressEvent(ev);
            return;
        }
        if (isLocal()) {
            if (folderIsEmpty(path)) {
                reportChoice(item, cell, ev, 0);
                return;
            }
            open();
            QTreeView::mousePressEvent(ev);
            return;
        }
        open();
        return;
    }
    if (item->hasChildren()) {
        QTreeView::mousePressEvent(ev);
        return;
    }
    open();
}

void TreeView::keyPressEvent(QKeyEvent *ev)
{
    switch (ev->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QModelIndex cell = currentIndex();
        QStandardItem *item = rowItem(cell);
        if (item && (item->data(RoleFlags).toInt() & leafEntry)) {
            reportChoice(item, cell, ev, 1);
            break;
        }
        if (item && !item->hasChildren()) {
            askChildren(item);
            return;
        }
        break;
    }
    case Qt::Key_Back:
        close();
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(ev);
}
