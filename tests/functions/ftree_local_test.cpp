// ftree_local_test.cpp: the local file-system tree on a temporary folder: what a
// folder lists and how each entry is shown, the details of an entry, the volumes, the
// walk through an empty folder, the size column's sort, and a picture of the tree.
#include "ftreefixture.h"

#include "net/records/kcstree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {
using namespace TestRec;

constexpr quint8 localTree = 0x08 | 0x02;   // the local file system, with icons
constexpr quint8 fourColumns = 0x02;

bool writeFile(const QString &path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(bytes, 'x')) == bytes;
}

class FtreeLocalTest : public FtreeTest {
protected:
    void SetUp() override
    {
        FtreeTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QDir d(dir.path());
        ASSERT_TRUE(writeFile(d.filePath(QStringLiteral(".hidden")), 3));
        ASSERT_TRUE(writeFile(d.filePath(QStringLiteral("a.kki")), 900));
        ASSERT_TRUE(writeFile(d.filePath(QStringLiteral("b.KKI")), 10000));
        ASSERT_TRUE(d.mkpath(QStringLiteral("empty")));
        ASSERT_TRUE(d.mkpath(QStringLiteral("sub")));
        ASSERT_TRUE(writeFile(d.filePath(QStringLiteral("sub/inner.txt")), 42));
        // last by name: the listing's end marker names no folder on a walked path
        ASSERT_TRUE(writeFile(d.filePath(QStringLiteral("zz.txt")), 5));
    }

    // A local tree of four columns whose top row is the temporary folder (level 1),
    // the start level skipping the parts of the path above it.
    R4Ftree *localTreeOnDir(const QString &current)
    {
        R4Ftree *tree = makeTree(treeDef(70, 1, current, localTree, fourColumns));
        const QStringList parts = R4Ftree::pathParts(dir.path(), '/');
        tree->startLevel = parts.size() - 1;
        top = addRow(tree->model(), nullptr, parts.last(), dir.path(), 1);
        return tree;
    }

    QStringList childTexts(QStandardItem *item) const
    {
        QStringList out;
        for (int r = 0; r < item->rowCount(); ++r)
            out.append(item->child(r, 0)->text());
        return out;
    }

    QString folderIcon() const
    {
        const QByteArray fs = QStorageInfo(dir.path()).fileSystemType();
        return fs.contains("nfs") || fs.contains("autofs") ? QStringLiteral("dir_net") : QStringLiteral("dir_folder");
    }

    QTemporaryDir dir;
    QStandardItem *top = nullptr;
};

TEST_F(FtreeLocalTest, FolderListsHiddenEntriesNeverDots)
{
    R4Ftree *tree = localTreeOnDir(dir.path());
    QModelIndex at = top->index();
    view->getLocalDir(&at, top);

    // by name, case ignored; ".hidden" listed, "." and ".." never
    EXPECT_EQ(childTexts(top), (QStringList{QStringLiteral(".hidden"), QStringLiteral("a.kki"),
                                            QStringLiteral("b.KKI"), QStringLiteral("empty"), QStringLiteral("sub"),
                                            QStringLiteral("zz.txt")}));
    // icons in the order the entries were added: the suffix "kki" exactly
    EXPECT_EQ(prog->iconNames, (QStringList{QStringLiteral("dir_file"), QStringLiteral("dir_kki"),
                                            QStringLiteral("dir_file"), folderIcon(), folderIcon(),
                                            QStringLiteral("dir_file")}));
    const QList<int> flags = {1, 1, 1, 0, 0, 1};
    for (int r = 0; r < top->rowCount(); ++r) {
        QStandardItem *child = top->child(r, 0);
        EXPECT_EQ(child->data(TreeView::RoleFlags).toInt(), flags.at(r)) << r;
        EXPECT_EQ(child->data(TreeView::RoleLevel).toInt(), 2);
        EXPECT_EQ(child->data(TreeView::RolePath).toString(), dir.path() + QLatin1Char('/') + child->text());
        EXPECT_TRUE(child->data(TreeView::RoleText).toString().isEmpty());
        // size, time and rights beside the name
        EXPECT_EQ(top->columnCount(), 4);
        EXPECT_EQ(top->child(r, 3)->text().size(), 9);
    }
    EXPECT_EQ(top->child(1, 1)->text(), QStringLiteral("900"));
    EXPECT_TRUE(view->isExpanded(top->index()));
    // the walk ran once, with the last entry as the listing's end
    EXPECT_EQ(walks.markerFlags, QList<int>{2});
    EXPECT_EQ(walks.markerPaths, QStringList{dir.path() + QStringLiteral("/zz.txt")});
    EXPECT_EQ(tree->remembered[1], top);
}

TEST_F(FtreeLocalTest, EmptyFolderEndsItsListingWithFour)
{
    localTreeOnDir(dir.path());
    QStandardItem *empty = addRow(top->model(), top, QStringLiteral("empty"), dir.path() + QStringLiteral("/empty"), 2);
    QModelIndex at = empty->index();
    view->getLocalDir(&at, empty);
    EXPECT_EQ(empty->rowCount(), 0);
    EXPECT_EQ(walks.markerFlags, QList<int>{4});
    EXPECT_EQ(walks.markerPaths, QStringList{QString()});
}

// A walk to a path below an empty folder lists that folder once and ends there.
TEST_F(FtreeLocalTest, WalkThroughAnEmptyFolderEndsOnce)
{
    R4Ftree *tree = localTreeOnDir(dir.path() + QStringLiteral("/empty/x"));
    EXPECT_FALSE(view->checkAktTree(tree->record(), nullptr));
    // the folder itself (its entries), then the empty one
    EXPECT_EQ(walks.markerFlags, (QList<int>{2, 4}));
    EXPECT_TRUE(selectedPath().isEmpty());
    // a new walk lists it once more, and again ends
    EXPECT_FALSE(view->checkAktTree(tree->record(), nullptr));
    EXPECT_EQ(walks.markerFlags, (QList<int>{2, 4, 4}));
}

TEST_F(FtreeLocalTest, WalkListsEachLevelAndSelectsTheFile)
{
    R4Ftree *tree = localTreeOnDir(dir.path() + QStringLiteral("/sub/inner.txt"));
    EXPECT_FALSE(view->checkAktTree(tree->record(), nullptr));   // the listings finished the walk
    EXPECT_EQ(walks.markerFlags, (QList<int>{2, 2}));
    EXPECT_EQ(selectedPath(), dir.path() + QStringLiteral("/sub/inner.txt"));
    // walked again over rows now present: reached at once
    EXPECT_TRUE(view->checkAktTree(tree->record(), nullptr));
    EXPECT_EQ(walks.markerFlags.size(), 2);
}

struct ZinfCase {
    const char *name;
    QFile::Permissions perms;
    const char *letters;
};

const ZinfCase zinfCases[] = {
    {"ownerOnly", QFile::ReadOwner | QFile::WriteOwner, "rw-------"},
    {"program", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                    | QFile::ReadOther | QFile::ExeOther,
     "rwxr-xr-x"},
    {"groupReads", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, "rw-r-----"},
    {"othersWrite", QFile::ReadOwner | QFile::WriteOther, "r------w-"},
};

class ZinfTest : public FtreeLocalTest, public ::testing::WithParamInterface<ZinfCase> {};

TEST_P(ZinfTest, PermissionsTimeAndSize)
{
    const QString path = dir.path() + QStringLiteral("/z.dat");
    ASSERT_TRUE(writeFile(path, 123456));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 7), QTime(9, 41)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::setPermissions(path, GetParam().perms));
    localTreeOnDir(dir.path());
    kc_dirinfoTyp info;
    std::memset(&info, 0x7f, sizeof info);
    view->makeZinf(&info, QFileInfo(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    const QByteArray bytes(reinterpret_cast<const char *>(&info), int(sizeof info));
    EXPECT_EQ(bytes.left(9), QByteArray(GetParam().letters));
    EXPECT_EQ(bytes.at(9), ' ');
    EXPECT_EQ(bytes.mid(10, 17), QByteArray("07.03.2021 09.41 "));
    // 19 characters, the number at their end
    const QByteArray size = bytes.mid(27, 19);
    EXPECT_EQ(size.size(), 19);
    EXPECT_NE(size.at(18), ' ');
    EXPECT_EQ(size.trimmed().replace('.', "").replace(',', ""), QByteArray("123456"));
}

INSTANTIATE_TEST_SUITE_P(Ftree, ZinfTest, ::testing::ValuesIn(zinfCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FtreeLocalTest, VolumesAtTheTop)
{
    R4Ftree *tree = makeTree(treeDef(71, 1, QStringLiteral("/"), localTree, fourColumns));
    view->getLocalBase(tree);
    const QFileInfoList drives = QDir::drives();
    QStandardItemModel *m = tree->model();
    ASSERT_EQ(m->rowCount(), drives.size());
    ASSERT_GT(m->rowCount(), 0);
    QStandardItem *first = m->item(0, 0);
    const QString path = drives.first().absoluteFilePath();
    EXPECT_EQ(first->data(TreeView::RolePath).toString(), path);
    EXPECT_EQ(first->data(TreeView::RoleFlags).toInt(), 4);
    EXPECT_EQ(first->data(TreeView::RoleLevel).toInt(), 1);
    const QStorageInfo storage(path);
    const QString tip = first->toolTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Platten Name:") + storage.displayName() + QStringLiteral("<br>")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("File System:") + QString::fromLatin1(storage.fileSystemType())));
    EXPECT_TRUE(tip.contains(QStringLiteral("<br>Platten Größe:")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<br>Frei:")));
    // the size column is the capacity
    QString total = m->item(0, 1)->text();
    EXPECT_EQ(total.remove(QLatin1Char('.')).remove(QLatin1Char(',')), QString::number(storage.bytesTotal()));
    const QByteArray fs = storage.fileSystemType();
    const QString icon = fs.contains("nfs") || fs.contains("autofs") ? QStringLiteral("dir_net")
                                                                     : QStringLiteral("dir_dev");
    ASSERT_FALSE(prog->iconNames.isEmpty());
    EXPECT_EQ(prog->iconNames.first(), icon);
}

TEST_F(FtreeLocalTest, SizeColumnSortsByTheUntrimmedField)
{
    localTreeOnDir(dir.path());
    QModelIndex at = top->index();
    view->getLocalDir(&at, top);
    view->sortByColumn(1, Qt::AscendingOrder);
    // 900 before 10.000, though "10.000" < "900" as trimmed texts
    const QStringList order = childTexts(top);
    EXPECT_LT(order.indexOf(QStringLiteral("a.kki")), order.indexOf(QStringLiteral("b.KKI")));
    view->sortByColumn(1, Qt::DescendingOrder);
    const QStringList down = childTexts(top);
    EXPECT_GT(down.indexOf(QStringLiteral("a.kki")), down.indexOf(QStringLiteral("b.KKI")));
}

// The picture a person looks at: four columns, walked to a file two levels down.
TEST_F(FtreeLocalTest, PictureOfAWalkedTree)
{
    R4Ftree *tree = localTreeOnDir(dir.path() + QStringLiteral("/sub/inner.txt"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view->checkAktTree(tree->record(), nullptr);
    for (int c = 0; c < 4; ++c)
        view->resizeColumnToContents(c);
    QCoreApplication::processEvents();
    const QModelIndex chosen = tree->getItem(tree->record()->root, '/')->index();
    const QRect row = view->visualRect(chosen);
    ASSERT_TRUE(view->viewport()->rect().intersects(row));
    const QImage img = view->grab().toImage();
    // the chosen row carries the selection colour
    // (at the right end, past the texts of the last column)
    const QPoint inRow = view->viewport()->mapTo(view, QPoint(view->viewport()->width() - 3, row.center().y()));
    const QRgb seen = img.pixel(inRow) & 0xffffff;
    EXPECT_TRUE(seen == (view->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xffffff)
                || seen == (view->palette().color(QPalette::Inactive, QPalette::Highlight).rgb() & 0xffffff))
        << std::hex << seen;
    const QString shots = QStringLiteral(R4_BINARY_DIR) + QStringLiteral("/tests/screens");
    QDir().mkpath(shots);
    EXPECT_TRUE(img.save(shots + QStringLiteral("/ftree_local.png")));
}

} // namespace
