// icon_refresh_test.cpp: icons that lists, tree items and a window's own buttons waited
// for reach them when the files come from the scripted server: the list's icons and
// "+" compositions are taken anew, every tree item that named the icon shows it, and a
// requester whose list or window has gone is logged instead.
#include "flistfixture.h"
#include "functions/flist.h"
#include "functions/ftree.h"
#include "graphics/gicon.h"
#include "net/records/r4ftree.h"
#include "program/creators.h"
#include "program/progfixture.h"
#include "program/r4icon.h"
#include "program/r4win.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QBuffer>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {
using namespace TestRec;

constexpr qint32 listNr = 30;
constexpr qint32 treeNr = 31;

QByteArray pngOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A 16-pixel square of c over r (the rest clear).
QImage painted(const QColor &c, const QRect &r = QRect(0, 0, 16, 16))
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(r, c);
    return img;
}

// The icon cache outlives a test: each test asks for names of its own.
QString unique(const char *stem)
{
    static int n = 0;
    return QString::fromLatin1(stem) + QString::number(++n);
}

QString serverIcon(const QString &name) { return QStringLiteral("KW/mod/ico/std.dir/256/") + name + QStringLiteral(".png"); }

QColor at(const QIcon &icon, int x, int y) { return icon.pixmap(16, 16).toImage().pixelColor(x, y); }

class IconRefreshTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        registerFlistCreator();
        registerFtreeCreator();
        registerBildCreators();   // the window buttons' refresher
        ProgNetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
        saved.base = baseData.basePfad;
        saved.modico = baseData.modico;
        baseData.basePfad = work.path();
        modico.icoSet = QStringLiteral("std");
        baseData.modico = &modico;
        server.setFileAnswers(true);
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        Creators::setFlists(nullptr);
        Creators::setFtrees(nullptr);
        baseData.basePfad = saved.base;
        baseData.modico = saved.modico;
    }

    // An icon the server has but hands out only when released.
    void awaited(const QString &name, const QImage &img)
    {
        server.serveFile(serverIcon(name), pngOf(img));
        server.holdFile(serverIcon(name));
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // A list window with one row whose list icons are names.
    Flist *listWith(const QStringList &names)
    {
        QByteArray def = kcflist(listNr, 1, {{QStringLiteral("Nr"), 4, 'X'}}, QStringLiteral("Belege"));
        def[14] = char(names.size());
        for (int i = 0; i < names.size(); ++i)
            putUtf8(def, 48 + 32 * i, 32, names.at(i));
        server.sendRecords({def, kcflistfkt(listNr, 5, 1, 0, "0001")});   // 5: shown
        Flist *list = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                list = findFlist(listNr);
                return list && list->isVisible();
            },
            30000);
        return shown ? list : nullptr;
    }

    // The items of tree that named an icon, in model order.
    static QList<QStandardItem *> iconItems(R4Ftree *tree)
    {
        QList<QStandardItem *> out;
        std::function<void(QStandardItem *)> walk = [&](QStandardItem *parent) {
            for (int r = 0; r < parent->rowCount(); ++r) {
                QStandardItem *item = parent->child(r, 0);
                if (!item)
                    continue;
                if (!item->data(TreeView::RoleIcon).toString().isEmpty())
                    out.append(item);
                walk(item);
            }
        };
        walk(tree->model()->invisibleRootItem());
        return out;
    }

    R4Ftree *tree(qint32 nr) const
    {
        for (FtreeData *d : prog->ftrees())
            if (d && d->evnr == nr)
                return dynamic_cast<R4Ftree *>(d);
        return nullptr;
    }

    QTemporaryDir work;
    struct {
        QString base;
        KcsmodicoClass *modico = nullptr;
    } saved;
    KcsmodicoClass modico;
    qint64 mark = 0;
};

TEST_F(IconRefreshTest, AListTakesItsIconsAndCompositionsWhenTheFilesCome)
{
    const QString plain = unique("lst_gruen");
    const QString under = unique("lst_rot");   // in the work directory already
    const QString over = unique("lst_blau");
    ASSERT_TRUE(painted(Qt::red).save(work.filePath(QStringLiteral("ico/") + under + QStringLiteral(".png"))));
    awaited(plain, painted(Qt::green));
    awaited(over, painted(Qt::blue, QRect(0, 0, 16, 8)));
    const QString joined = under + QLatin1Char('+') + over;

    Flist *list = listWith({plain, joined});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->iconTable.size(), 2);
    // the transfers go one after the other: the first is held
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000));
    // awaited: the placeholder, and the red icon under the placeholder
    EXPECT_EQ(list->iconTable[0]->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    EXPECT_NE(at(*list->iconTable[1], 8, 2), QColor(Qt::blue));
    EXPECT_FALSE(baseData.icoMap.contains(joined));

    server.releaseFile(serverIcon(plain));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 2; }, 30000));
    server.releaseFile(serverIcon(over));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return at(*list->iconTable[0], 8, 8) == QColor(Qt::green) && at(*list->iconTable[1], 8, 2) == QColor(Qt::blue);
        },
        30000));
    EXPECT_EQ(at(*list->iconTable[1], 8, 13), QColor(Qt::red));
    // the whole composition is cached now, and the list holds that entry
    ASSERT_TRUE(baseData.icoMap.contains(joined));
    EXPECT_EQ(list->iconTable[1], &baseData.icoList.at(baseData.icoMap.value(joined))->icon);
    EXPECT_EQ(logged(QStringLiteral("Icon:") + plain), 0);
    EXPECT_EQ(logged(QStringLiteral("Icon:") + over), 0);
    EXPECT_EQ(server.fileRequests.size(), 2);
}

TEST_F(IconRefreshTest, AListThatClosedBeforeItsIconCameIsLogged)
{
    const QString name = unique("lst_weg");
    awaited(name, painted(Qt::green));
    ASSERT_NE(listWith({name}), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000));
    server.sendRecords({kcflist(listNr, 2, {{QStringLiteral("Nr"), 4, 'X'}})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findFlist(listNr) && prog->flists().isEmpty(); }, 30000));
    server.releaseFile(serverIcon(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("Icon:") + name) == 1; }, 30000));
    // 122, naming the list by its number
    EXPECT_EQ(logged(QStringLiteral(" parevnr:%1 evsub:%1 Icon:").arg(listNr) + name), 1);
}

TEST_F(IconRefreshTest, EveryTreeItemThatNamedTheIconShowsItWhenTheFileComes)
{
    const QString name = unique("baum_gruen");
    awaited(name, painted(Qt::green));
    TreeDef def;
    def.win = {treeNr, 1, 0, QStringLiteral("Ablage")};
    def.kind = 1;
    def.flags = 0x02;   // the entries carry icons
    server.sendRecords({kcftreeOf(def), kcstree(treeNr, 0x00, 1, QStringLiteral("Projekte"), QString(), name),
                        kcstree(treeNr, 0x01, 2, QStringLiteral("Projekte/plan.txt"), QString(), name),
                        kcstree(treeNr, 0x01, 1, QStringLiteral("liesmich.txt"), QString(), name)});
    R4Ftree *t = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            t = tree(treeNr);
            return t && t->model() && iconItems(t).size() == 3;
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000));
    for (QStandardItem *item : iconItems(t))
        EXPECT_NE(at(item->icon(), 8, 8), QColor(Qt::green)) << item->text().toStdString();

    server.releaseFile(serverIcon(name));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QStandardItem *item : iconItems(t))
                if (at(item->icon(), 8, 8) != QColor(Qt::green))
                    return false;
            return true;
        },
        30000));
    EXPECT_EQ(logged(QStringLiteral("Icon:") + name), 0);
    EXPECT_EQ(server.fileRequests.size(), 1);
}

TEST_F(IconRefreshTest, AWindowsOwnButtonIsServedWhileTheWindowLives)
{
    ASSERT_NE(listWith({}), nullptr);   // a window of the program: the list's
    const QString here = unique("knopf_da");
    const QString gone = unique("knopf_weg");
    for (const QString &n : {here, gone})
        server.serveFile(serverIcon(n), pngOf(painted(Qt::green)));
    R4IconParms p;
    p.kind = IconRequester::EditorButton;
    p.name = here;
    p.winEvnr = listNr;
    p.objEvnr = 3;
    prog->getIcon(&p);
    p.name = gone;
    p.winEvnr = listNr + 100;   // no such window
    prog->getIcon(&p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("Icon:") + gone) == 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !baseData.icoList.at(baseData.icoMap.value(here))->pending; }, 30000));
    EXPECT_EQ(logged(QStringLiteral("Icon:") + here), 0);
    EXPECT_EQ(logged(QStringLiteral("parevnr:%1 evsub:3 Icon:").arg(listNr + 100) + gone), 1);   // 329
}

} // namespace
