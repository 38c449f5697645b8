// ftreefixture.h: what the tree view tests share: a controller without a connection
// whose posted records a catcher keeps and which notes the icon names asked for, a
// tree record of the test's making listed in it, its view in a window, and rows put
// into the tree's model by hand.
#pragma once

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/ftree.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "net/sercom.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "program/r4prog.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QApplication>
#include <QIcon>
#include <QStandardItemModel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Keeps what the controller posts to its connection, which never runs.
class SentCatcher : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        if (ev->type() == r4EventType(R4Ev::ComSendCmd)) {
            auto *e = static_cast<EventComSendCmd *>(ev);
            records.append(QByteArray(reinterpret_cast<const char *>(e->hcmd), int(e->hcmd->len)));
            flushedAndFreed.append(e->flush && e->dofree);
            return true;   // the event frees the record
        }
        return false;
    }
    QList<QByteArray> of(quint16 code) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : records)
            if (r.size() >= 6 && getU16le(reinterpret_cast<const uchar *>(r.constData()) + 4) == code)
                out.append(r);
        return out;
    }
    QList<QByteArray> records;
    QList<bool> flushedAndFreed;
};

// A controller that notes the icon names the trees ask for, in order, and gives none.
class IconTapProg : public R4prog {
public:
    using R4prog::R4prog;
    using R4prog::getIcon;
    bool getIcon(const QString &name, qint32, qint32, qint32, QIcon &) override
    {
        iconNames.append(name);
        return false;
    }
    QStringList iconNames;
};

// Counts the walks the controller is asked for (event 1008) and keeps their markers.
class WalkTap : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == 1008) {
            auto *o = static_cast<EventObject *>(e);
            const auto *marker = static_cast<const KcstreeClass *>(o->first);
            markerFlags.append(marker ? marker->flags : -1);
            markerPaths.append(marker ? marker->path : QString());
        }
        return false;
    }
    QList<int> markerFlags;
    QStringList markerPaths;
};

class FtreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        static Ptx germanTexts(QStringLiteral(":/pts/r4dwo.pts"), 1);
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &germanTexts;
        savedTrees = Creators::ftrees();
        registerFtreeCreator();
        prog = std::make_unique<IconTapProg>(1, quarterMillimetre());
        com = std::make_unique<Sercom>(1, prog.get(), &baseData);   // never started: the catcher takes its events
        com->installEventFilter(&sent);
        prog->sercom = com.get();
        prog->installEventFilter(&walks);
        window = std::make_unique<QWidget>();
        window->resize(640, 360);
    }

    void TearDown() override
    {
        window.reset();   // the view before its tree
        prog->removeEventFilter(&walks);
        prog->sercom = nullptr;
        prog.reset();     // with its trees
        com.reset();
        Creators::setFtrees(savedTrees);
        baseData.ptxDwo = savedTexts;
    }

    // A tree of def listed in the controller, and its view in the window.
    R4Ftree *makeTree(const TestRec::TreeDef &def)
    {
        const QByteArray bytes = TestRec::kcftreeOf(def);
        auto *tree = new R4Ftree(new KcftreeClass(reinterpret_cast<const uchar *>(bytes.constData()),
                                                  quint32(bytes.size())));
        prog->appendFtree(tree);   // the controller's from now on
        view = new TreeView(tree, prog.get(), window.get());
        return tree;
    }

    static TestRec::TreeDef treeDef(qint32 evnr, quint8 kind, const QString &root, quint8 flags = 0,
                                    quint8 byte11 = 0)
    {
        TestRec::TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Baum")};
        def.kind = kind;
        def.root = root;
        def.flags = flags;
        def.byte11 = byte11;
        return def;
    }

    // A row made by hand under parent (null: the top): its first item with the roles.
    static QStandardItem *addRow(QStandardItemModel *model, QStandardItem *parent, const QString &name,
                                 const QString &path, int level, int flags = 0, const QString &info = QString(),
                                 const QString &parentPath = QString())
    {
        auto *item = new QStandardItem(name);
        item->setData(flags, TreeView::RoleFlags);
        item->setData(level, TreeView::RoleLevel);
        item->setData(path, TreeView::RolePath);
        item->setData(info, TreeView::RoleText);
        item->setData(parentPath, TreeView::RoleParent);
        item->setData(name, TreeView::RoleSort);
        item->setEditable(false);
        (parent ? parent : model->invisibleRootItem())->appendRow(item);
        return item;
    }

    // The path of the selected row's first item; empty when nothing is selected.
    QString selectedPath() const
    {
        const QModelIndexList rows = view->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows.first().data(TreeView::RolePath).toString() : QString();
    }

    // Reports of the tree (kceevent) and requests for children (kcctree).
    QList<QByteArray> reports()
    {
        QCoreApplication::sendPostedEvents(com.get());
        return sent.of(0x0265);
    }
    QList<QByteArray> requests()
    {
        QCoreApplication::sendPostedEvents(com.get());
        return sent.of(0x0463);
    }
    // Everything posted to the connection so far.
    QList<QByteArray> &sentRecords()
    {
        QCoreApplication::sendPostedEvents(com.get());
        return sent.records;
    }
    // The text of a report or request field: up to its first NUL.
    static QByteArray field(const QByteArray &rec, int offset, int width)
    {
        const QByteArray f = rec.mid(offset, width);
        const int nul = f.indexOf('\0');
        return nul < 0 ? f : f.left(nul);
    }

    SentCatcher sent;
    WalkTap walks;
    std::unique_ptr<IconTapProg> prog;
    std::unique_ptr<Sercom> com;
    std::unique_ptr<QWidget> window;
    TreeView *view = nullptr;   // owned by the window
    Ptx *savedTexts = nullptr;
    FtreeCreator *savedTrees = nullptr;
};
