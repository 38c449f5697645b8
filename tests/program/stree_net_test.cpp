// stree_net_test.cpp: directory trees filled from the scripted server: entries added
// by the controller in arrival order, path entries, emptying, the detail columns, the
// refusals, and the local listing the server asks for.
#include "core/localpathguard.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/kcstree.h"
#include "net/records/r4ftree.h"
#include "progfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace TestRec;

// No test may open a tree with this number: sendAndSettle waits for the log line "evnr:9999",
// which comes only while the controller cannot find the tree.
constexpr qint32 sentinelTree = 9999;   // a tree the program never has

// Name and parent of an entry path, with the separator '/'.
struct SplitCase {
    // Becomes part of the test's name through the generator at the instantiation, so it must be
    // unique and consist of letters, digits or underscores.
    const char *name;
    QString path;
    QString shown;
    QString parent;
};

// The split is at the last separator, but a trailing separator is only cut off: "/usr/" gives the
// name "/usr" and no parent, while "/usr" gives "usr". A path whose only separator comes first has
// an empty parent, not "/".
const SplitCase splitCases[] = {
    {"nested", QStringLiteral("/usr/lib"), QStringLiteral("lib"), QStringLiteral("/usr")},
    {"endsWithSeparator", QStringLiteral("/usr/"), QStringLiteral("/usr"), QString()},
    {"separatorAlone", QStringLiteral("/"), QStringLiteral("/"), QString()},
    {"noSeparator", QStringLiteral("abc"), QStringLiteral("abc"), QString()},
    {"topLevel", QStringLiteral("/usr"), QStringLiteral("usr"), QString()},
    {"relative", QStringLiteral("a/b/c"), QStringLiteral("c"), QStringLiteral("a/b")},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, NameAndParentPath)
{
    // Both start with a value no case expects, so an output that the function leaves unwritten
    // shows up. This matters most for the cases that expect an empty parent.
    QString name = QStringLiteral("old"), parent = QStringLiteral("old");
    Sercom::splitStreePath(GetParam().path, '/', name, parent);
    EXPECT_EQ(name, GetParam().shown);
    EXPECT_EQ(parent, GetParam().parent);
}

INSTANTIATE_TEST_SUITE_P(Stree, SplitTest, ::testing::ValuesIn(splitCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Stree, SeparatorOfTheTreeSplits)
{
    QString name, parent;
    // The separator belongs to the tree and is passed in. With a backslash the drive and folder
    // stay together as the parent, and only the last component becomes the name.
    Sercom::splitStreePath(QStringLiteral("C:\\Programme\\r4"), '\\', name, parent);
    EXPECT_EQ(name, QStringLiteral("r4"));
    EXPECT_EQ(parent, QStringLiteral("C:\\Programme"));
}

// Counts the controller's events of one type and keeps their numbers.
class TypeTap : public QObject {
public:
    explicit TypeTap(int t) : type(t) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The cast is unchecked, so the number given to the constructor must be one that only
        // EventObject events carry.
        if (int(e->type()) == type)
            numbers.append(static_cast<EventObject *>(e)->number);
        // False lets the event go on to the controller. With true the tap would swallow it, and
        // the tree would no longer be handled as in a normal run.
        return false;
    }
    int type;
    QList<int> numbers;
};

// The tests share one pattern: openTree makes the tree, sendAndSettle sends records and returns
// once they are handled, and then the model, the events in the tap or the log lines since the mark
// are checked. Each test uses its own tree number in the records and the expected log lines.
class StreeNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        // The base SetUp has to run first, as the filter needs the controller to exist.
        prog->installEventFilter(&cleared);
        mark = ProgLog::instance().mark();
    }

    void TearDown() override
    {
        // Taken off while the controller is still there, so before the base class tears down.
        prog->removeEventFilter(&cleared);
        ProgNetTest::TearDown();
    }

    // Sends the records and an entry for a tree the program lacks, and waits for that
    // miss: everything before it has been handled.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        const QString miss = QStringLiteral("evnr:%1").arg(sentinelTree);
        // Each call leaves the same miss line in the log, so its mere presence proves nothing
        // after the first call. Only a count above this one shows that the new sentinel was
        // reached.
        const int before = logged(miss);
        QList<QByteArray> all = records;
        all.append(kcstree(sentinelTree, 0, 1, QStringLiteral("x")));
        server.sendRecords(all);
        // A time-out fails the test but returns only from this helper; the calling test goes on to
        // its next line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(miss) > before; }, 30000));
        QCoreApplication::processEvents();
    }

    // Null when the controller has no tree of this number, and also when the tree it has is of
    // another class than R4Ftree. Callers check the result before they use it.
    R4Ftree *tree(qint32 evnr) const
    {
        for (FtreeData *t : prog->ftrees())
            if (t->evnr == evnr)
                return dynamic_cast<R4Ftree *>(t);
        return nullptr;
    }

    // The tree's first column, one line per row, indented by depth.
    static QStringList outline(QStandardItemModel *m)
    {
        QStringList out;
        // A std::function, because the lambda calls itself and captures its own name by reference.
        // Children are read from column 0 only, so detail columns never show in the outline.
        std::function<void(QStandardItem *, int)> walk = [&](QStandardItem *at, int depth) {
            for (int r = 0; r < at->rowCount(); ++r) {
                // Two blanks for each level: "x" below "lib" below "usr" is at depth 2 and comes
                // out with four blanks in front.
                out.append(QString(depth * 2, QLatin1Char(' ')) + at->child(r, 0)->text());
                walk(at->child(r, 0), depth + 1);
            }
        };
        walk(m->invisibleRootItem(), 0);
        return out;
    }

    // Returns the tree after the controller has handled the record, or null if none was made. The
    // selection tree tests pass kind 1 and the description tree test kind 2; byte11 is 0x02 where
    // the size, time and rights columns are wanted.
    R4Ftree *openTree(qint32 evnr, quint8 kind = 0, quint8 byte11 = 0)
    {
        TreeDef def;
        def.win = {evnr, 1, 0, QStringLiteral("Baum")};
        def.kind = kind;
        def.byte11 = byte11;
        sendAndSettle({kcftreeOf(def)});
        return tree(evnr);
    }

    // Counts from the mark taken in SetUp, so lines left in the shared log by earlier tests do not
    // add to it.
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The event the controller gets when a tree is emptied. Its number is the count of top rows
    // removed, 0 if there were none.
    TypeTap cleared{1045};
    qint64 mark = 0;
};

TEST_F(StreeNetTest, EntriesFollowTheirLevelsAndARepeatedParentIsNotAdded)
{
    R4Ftree *t = openTree(60);
    ASSERT_TRUE(t);
    // An entry of level n goes under the latest entry of level n-1. So "/usr/lib/x" (3) lands
    // below "lib" (2), "/usr/bin" (2) goes back below "usr" (1), and "/etc" (1) is at the top.
    sendAndSettle({kcstree(60, 0, 1, QStringLiteral("/usr")), kcstree(60, 0, 2, QStringLiteral("/usr/usr")),
                   kcstree(60, 0, 2, QStringLiteral("/usr/lib")), kcstree(60, 0, 3, QStringLiteral("/usr/lib/x")),
                   kcstree(60, 0, 2, QStringLiteral("/usr/bin")), kcstree(60, 0, 1, QStringLiteral("/etc"))});
    // "/usr/usr" is named like the entry it would go under: a directory listed again
    EXPECT_EQ(outline(t->model()), QStringList({"usr", "  lib", "    x", "  bin", "etc"}));
    QStandardItem *lib = t->model()->item(0)->child(0);
    // The item carries its record in roles above Qt::UserRole (256): 257 the record's second
    // value, 258 the level, 259 the full path, 261 the parent path and 262 the name. Lookup and
    // sorting rest on these, not on the shown text alone.
    EXPECT_EQ(lib->data(257).toInt(), 0);
    EXPECT_EQ(lib->data(258).toInt(), 2);
    EXPECT_EQ(lib->data(259).toString(), QStringLiteral("/usr/lib"));
    EXPECT_EQ(lib->data(261).toString(), QStringLiteral("/usr"));
    EXPECT_EQ(lib->data(262).toString(), QStringLiteral("lib"));
    EXPECT_FALSE(lib->isEditable());
    // the first entry found the tree empty: one 1045 that removed nothing
    EXPECT_EQ(cleared.numbers, QList<int>({0}));
}

TEST_F(StreeNetTest, LevelsZeroAndOneBothGoUnderSlotZero)
{
    R4Ftree *t = openTree(61);
    ASSERT_TRUE(t);
    // "a" at level 0 and "b" at level 1 become siblings. "b/c" at level 2 then goes below "b", the
    // latest entry of level 1.
    sendAndSettle({kcstree(61, 0, 0, QStringLiteral("a")), kcstree(61, 0, 1, QStringLiteral("b")),
                   kcstree(61, 0, 2, QStringLiteral("b/c"))});
    EXPECT_EQ(outline(t->model()), QStringList({"a", "b", "  c"}));
}

TEST_F(StreeNetTest, ClearEmptiesAFilledTreeAndStillAnnouncesOnAnEmptyOne)
{
    R4Ftree *t = openTree(62);
    ASSERT_TRUE(t);
    sendAndSettle({kcstree(62, 0, 1, QStringLiteral("a")), kcstree(62, 0, 1, QStringLiteral("b")),
                   kcstree(62, 0, 1, QStringLiteral("c"))});
    // The first entry has already caused a 1045 with number 0. It is dropped here so that the list
    // holds only what the clearing records cause.
    cleared.numbers.clear();
    // The value 8 empties the tree. The record's text and level play no part: the text must not
    // turn up as an entry.
    sendAndSettle({kcstree(62, 8, 1, QStringLiteral("nicht zeigen"))});
    EXPECT_EQ(cleared.numbers, QList<int>({3}));
    EXPECT_EQ(t->model()->rowCount(), 0);
    // The slots point at the last item of each level. Clearing deletes those items, so a slot that
    // kept its pointer would make the next entry go under an item that no longer exists.
    for (QStandardItem *slot : t->remembered)
        EXPECT_EQ(slot, nullptr);
    sendAndSettle({kcstree(62, 8, 1, QString())});
    EXPECT_EQ(cleared.numbers, QList<int>({3, 0}));
    EXPECT_EQ(t->model()->rowCount(), 0);
}

TEST_F(StreeNetTest, ClearBetweenEntriesKeepsItsPlace)
{
    R4Ftree *t = openTree(63);
    ASSERT_TRUE(t);
    // one packet: what came before the clear goes, what came after stays
    sendAndSettle({kcstree(63, 0, 1, QStringLiteral("a")), kcstree(63, 0, 2, QStringLiteral("a/b")),
                   kcstree(63, 8, 1, QString()), kcstree(63, 0, 1, QStringLiteral("c")),
                   kcstree(63, 0, 2, QStringLiteral("c/d"))});
    EXPECT_EQ(outline(t->model()), QStringList({"c", "  d"}));
    // The numbers in order: 0 as "a" finds the tree empty, 1 for the clear, 0 as "c" finds it
    // empty again. The clear counts top rows only: "a" is the one, and "a/b" below it is not
    // counted.
    EXPECT_EQ(cleared.numbers, QList<int>({0, 1, 0}));
}

TEST_F(StreeNetTest, LevelsWithoutAPlaceAreRefusedWithOneLine)
{
    R4Ftree *t = openTree(64);
    ASSERT_TRUE(t);
    // 31 is the highest level with a place, so 32 is refused. Level 0 is refused for a path entry
    // (value 4), though an ordinary entry may have it. A refused record leaves no row and does not
    // stop the ones after it.
    sendAndSettle({kcstree(64, 0, 1, QStringLiteral("a")), kcstree(64, 0, 32, QStringLiteral("a/tief")),
                   kcstree(64, 4, 0, QStringLiteral("a")), kcstree(64, 0, 31, QStringLiteral("a/b"))});
    EXPECT_EQ(logged(QStringLiteral("tree 64: level 32 refused")), 1);
    EXPECT_EQ(logged(QStringLiteral("tree 64: level 0 refused")), 1);
    // level 31 goes under slot 30, which is empty: to the top
    EXPECT_EQ(outline(t->model()), QStringList({"a", "b"}));
}

TEST_F(StreeNetTest, PathEntryPlacesTheTopOfASelectionTree)
{
    R4Ftree *t = openTree(65, 1);
    ASSERT_TRUE(t);
    // The value 4 marks a path entry. In an empty tree it makes the top item, here "u" for
    // "/home/u", and takes the place of level 3, so the level 4 entries that follow go below it.
    sendAndSettle({kcstree(65, 4, 3, QStringLiteral("/home/u")), kcstree(65, 0, 4, QStringLiteral("/home/u/a")),
                   kcstree(65, 0, 4, QStringLiteral("/home/u/b")), kcstree(65, 0, 5, QStringLiteral("/home/u/b/c"))});
    EXPECT_EQ(outline(t->model()), QStringList({"u", "  a", "  b", "    c"}));
    // One less than the path entry's level of 3. getItem needs it because the tree has no item for
    // "home": a lookup of "/home/u/b" begins at "u".
    EXPECT_EQ(t->startLevel, 2);
    QStandardItem *b = t->getItem(QStringLiteral("/home/u/b"), '/');
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), QStringLiteral("b"));
    // a path entry reaching a filled tree only moves its level's place to the item
    sendAndSettle({kcstree(65, 4, 4, QStringLiteral("/home/u/b")), kcstree(65, 0, 5, QStringLiteral("/home/u/b/d"))});
    // There is still one "b": the second path entry added no row. "d" at level 5 went below the
    // item that now holds the place of level 4.
    EXPECT_EQ(outline(t->model()), QStringList({"u", "  a", "  b", "    c", "    d"}));
    EXPECT_EQ(t->getItem(QStringLiteral("/home/u/b/d"), '/')->data(259).toString(), QStringLiteral("/home/u/b/d"));
    EXPECT_EQ(t->getItem(QStringLiteral("/home/x"), '/'), nullptr);
    EXPECT_EQ(t->getItem(QStringLiteral("/home"), '/'), nullptr);   // the start level lies past it
}

TEST_F(StreeNetTest, SelectionTreeShowsSizeTimeAndRightsWithSortKeys)
{
    R4Ftree *t = openTree(66, 1, 0x02);
    ASSERT_TRUE(t);
    // The value 1 marks a record that brings its details along. They are put into the record's
    // directory fields by putDirinfo below, with the size padded by leading blanks.
    QByteArray rec = kcstree(66, 1, 1, QStringLiteral("/daten.txt"));
    putDirinfo(rec, QStringLiteral("rw-r--r--"), QStringLiteral("07.03.2021 09.41"), QStringLiteral("               1234"));
    sendAndSettle({rec});
    QStandardItemModel *m = t->model();
    ASSERT_EQ(m->rowCount(), 1);
    // The columns are name, size, time and rights, in this order.
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->item(0, 1)->text(), QStringLiteral("1234"));
    // The sort key keeps the padding that the shown text drops. At equal width, texts sort like
    // numbers: blank-padded, 99 comes before 1234, whereas the bare text "1234" would come before
    // "99".
    EXPECT_EQ(m->item(0, 1)->data(262).toString(), QStringLiteral("               1234"));
    // The stored alignment may hold a vertical part too, so only the horizontal bits are compared.
    EXPECT_EQ(m->item(0, 1)->data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(m->item(0, 2)->text(), QStringLiteral("07.03.2021 09.41"));
    // Year, month, day, hour and minute in this order let plain text sorting follow time. Sorted
    // by the shown text, 07.03.2021 would come before 08.01.2020.
    EXPECT_EQ(m->item(0, 2)->data(262).toString(), QStringLiteral("202103070941"));
    EXPECT_EQ(m->item(0, 3)->text(), QStringLiteral("rw-r--r--"));
    EXPECT_EQ(m->item(0, 3)->data(262).toString(), QStringLiteral("rw-r--r--"));
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(m->item(0, c)->isEditable()) << c;
}

TEST_F(StreeNetTest, DescriptionTreeShowsTheSecondColumnOnlyWhenFlagged)
{
    R4Ftree *t = openTree(67, 2);
    ASSERT_TRUE(t);
    // The first record has the value 1 and fills the second column. The other has 0, so its
    // description appears only as the tool tip of the name.
    sendAndSettle({kcstree(67, 1, 1, QStringLiteral("PRG01"), QStringLiteral("Kunden pflegen")),
                   kcstree(67, 0, 1, QStringLiteral("PRG02"), QStringLiteral("nur Tipp"))});
    QStandardItemModel *m = t->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(m->item(0, 1));
    EXPECT_EQ(m->item(0, 1)->text(), QStringLiteral("Kunden pflegen"));
    EXPECT_EQ(m->item(0, 1)->data(260).toString(), QStringLiteral("Kunden pflegen"));
    EXPECT_EQ(m->item(0, 1)->data(257).toInt(), 1);
    EXPECT_EQ(m->item(0, 0)->toolTip(), QStringLiteral("Kunden pflegen"));
    // Without the flag no item is made for the cell at all, not even an empty one. Code that reads
    // the second column has to expect null.
    EXPECT_EQ(m->item(1, 1), nullptr);
    EXPECT_EQ(m->item(1, 0)->toolTip(), QStringLiteral("nur Tipp"));
}

TEST_F(StreeNetTest, MergedEntryGoesToTheControllerAndIsNotAdded)
{
    R4Ftree *t = openTree(68);
    ASSERT_TRUE(t);
    TypeTap merged(1008);
    prog->installEventFilter(&merged);
    // The second record has the value 2 and the name of an entry already there. It reaches the
    // controller as event 1008 with number 0, and the tree keeps its single "a".
    sendAndSettle({kcstree(68, 0, 1, QStringLiteral("a")), kcstree(68, 2, 1, QStringLiteral("a"))});
    prog->removeEventFilter(&merged);
    EXPECT_EQ(merged.numbers, QList<int>({0}));
    EXPECT_EQ(outline(t->model()), QStringList({"a"}));
}

TEST_F(StreeNetTest, ListingRequestSendsTheDirectoryItsEntriesAndTheEndRecord)
{
    ASSERT_TRUE(openTree(69));
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub")));
    // Opening for writing creates the empty files but no folders, so "sub" has to exist before
    // "sub/c.txt" is opened. Each file is closed at the end of its pass.
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("sub/c.txt")}) {
        QFile f(root + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // a link is not followed, nor listed
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/zlink")));
    // Opening the tree may already have brought records of this type, so the listing's own are
    // counted from here.
    const int before = received(0x0773).size();
    // The value 0x10 asks for a listing of the path in the record's text. The answer goes back to
    // the server as 0x0773 records.
    sendAndSettle({kcstree(69, 0x10, 0, root, {}, {}, 0)});
    // Six records: the folder itself, its four entries and the end record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(0x0773).size() >= before + 6; }, 30000));
    const QList<QByteArray> recs = received(0x0773).mid(before);
    ASSERT_EQ(recs.size(), 6);
    // The order ignores case: "a.txt" comes before "B.txt", which a plain character comparison
    // would turn round. A folder comes before what it holds.
    const QStringList paths = {root, root + QStringLiteral("/a.txt"), root + QStringLiteral("/B.txt"),
                               root + QStringLiteral("/sub"), root + QStringLiteral("/sub/c.txt")};
    const QList<int> dirs = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(getU32(recs.at(i), 0), 816u);
        EXPECT_EQ(getU32(recs.at(i), 8), 69u);
        // Byte 12 tells an entry (0) from the end record (2), and byte 15 is 1 for a folder that
        // was listed. The path fills 256 bytes from offset 48.
        EXPECT_EQ(getU8(recs.at(i), 12), 0) << i;
        EXPECT_EQ(getU8(recs.at(i), 14), 0) << i;
        EXPECT_EQ(getU8(recs.at(i), 15), dirs.at(i)) << i;
        EXPECT_EQ(getText(recs.at(i), 48, 256).trimmed(), paths.at(i)) << i;   // blank-padded
    }
    EXPECT_EQ(getU8(recs.at(5), 12), 2);
    // The end record names no path. Trimmed, its blanks become the empty text that closes the
    // expected lists in the later tests.
    EXPECT_EQ(recs.at(5).mid(48, 256), QByteArray(256, ' '));
    EXPECT_EQ(outline(tree(69)->model()), QStringList());   // a request adds nothing
}

TEST_F(StreeNetTest, ListingOfAMissingPathIsItsRecordAndTheEnd)
{
    ASSERT_TRUE(openTree(70));
    const QString gone = QStringLiteral("/nicht/da/r4dwo-test");
    const int before = received(0x0773).size();
    sendAndSettle({kcstree(70, 0x10, 0, gone, {}, {}, 0)});
    // Even a path that does not exist is answered, with its own record, not marked as a folder,
    // and the end record. Without these the server would have no sign that the listing is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(0x0773).size() >= before + 2; }, 30000));
    const QList<QByteArray> recs = received(0x0773).mid(before);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(getText(recs.at(0), 48, 256).trimmed(), gone);
    EXPECT_EQ(getU8(recs.at(0), 15), 0);
    EXPECT_EQ(getU8(recs.at(1), 12), 2);
}

TEST_F(StreeNetTest, ListingOfTheRootStopsAtTheBound)
{
    // a server asking for "/" would otherwise walk the whole file system
    ASSERT_TRUE(openTree(72));
    // Hides the fixture's mark on purpose of this test alone: only lines logged from here on count
    // towards the one expected below.
    const qint64 mark = ProgLog::instance().mark();
    const int before = received(0x0773).size();
    sendAndSettle({kcstree(72, 0x10, 0, QStringLiteral("/"), {}, {}, 0)});
    // The number of records is not known to the wait, so it looks for the end record in last
    // place. The check for an empty list comes first, as last() must not be called on one.
    const auto ended = [&] {
        const QList<QByteArray> recs = received(0x0773).mid(before);
        return !recs.isEmpty() && getU8(recs.last(), 12) == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(ended, 120000));
    // records of the tree's opening may still come in after the count above: the
    // listing starts at its record of "/"
    QList<QByteArray> recs = received(0x0773).mid(before);
    while (!recs.isEmpty() && getText(recs.first(), 48, 256).trimmed() != QStringLiteral("/"))
        recs.removeFirst();
    // The record of "/" is itself one of the entries counted towards the bound. The end record
    // comes on top, so a listing that was cut short is still closed properly.
    EXPECT_EQ(recs.size(), LocalPathGuard::listingBound + 1);   // the entries and the end record
    ASSERT_FALSE(recs.isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("kcstree: listing of / stopped after 10000 entries")), 1);
}

// The home folder of a test, set while it lives, as the client reads it.
class HomeSet {
public:
    // The old value is read in the initializer, before the body overwrites it. The variable
    // belongs to the whole process, so it has to be put back for later tests. Declared after its
    // QTemporaryDir, the object goes first, and HOME does not name a deleted folder.
    explicit HomeSet(const QString &home) : before(qgetenv("HOME")) { qputenv("HOME", home.toLocal8Bit()); }
    ~HomeSet() { qputenv("HOME", before); }

private:
    QByteArray before;
};

TEST_F(StreeNetTest, ListingLeavesHiddenPlacesOfTheHomeFolderOut)
{
    ASSERT_TRUE(openTree(73));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeSet homeSet(home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".ssh")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Dokumente")));
    for (const QString &name : {QStringLiteral(".ssh/id_ed25519"), QStringLiteral(".profile"),
                                QStringLiteral("Dokumente/brief.txt")}) {
        QFile f(home.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString root = LocalPathGuard::canonical(home.path());
    int before = received(0x0773).size();
    // Takes before by reference, so the same check serves both listings. Before the second request
    // the count is taken anew; otherwise the first listing's end record would end the second wait
    // at once.
    const auto ended = [&] {
        const QList<QByteArray> recs = received(0x0773).mid(before);
        return !recs.isEmpty() && getU8(recs.last(), 12) == 2;
    };
    sendAndSettle({kcstree(73, 0x10, 0, root, {}, {}, 0)});
    ASSERT_TRUE(QTest::qWaitFor(ended, 30000));
    QStringList paths;
    for (const QByteArray &r : received(0x0773).mid(before))
        paths.append(getText(r, 48, 256).trimmed());
    // Neither ".ssh" nor ".profile" has a record, and nothing tells the server that something was
    // left out. The empty text at the end is the end record.
    EXPECT_EQ(paths, (QStringList{root, root + QStringLiteral("/Dokumente"), root + QStringLiteral("/Dokumente/brief.txt"),
                                  QString()}));
    // asked for directly, a hidden folder lists as one that cannot be read
    before = received(0x0773).size();
    sendAndSettle({kcstree(73, 0x10, 0, root + QStringLiteral("/.ssh"), {}, {}, 0)});
    ASSERT_TRUE(QTest::qWaitFor(ended, 30000));
    const QList<QByteArray> recs = received(0x0773).mid(before);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(getU8(recs.at(0), 15), 0);
    EXPECT_EQ(getU8(recs.at(1), 12), 2);
}

TEST_F(StreeNetTest, ListingThroughALinkOrProcIntoAHiddenFolderListsNothing)
{
    ASSERT_TRUE(openTree(74));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeSet homeSet(home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".ssh")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Dokumente")));
    // Gives the hidden folder some content, so that a listing without entries cannot come from an
    // empty folder.
    QFile key(home.filePath(QStringLiteral(".ssh/id_ed25519")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.close();
    // The target is relative and resolved from the link's own folder: from "Dokumente" one step up
    // to the home folder, then into ".ssh".
    ASSERT_TRUE(QFile::link(QStringLiteral("../.ssh"), home.filePath(QStringLiteral("Dokumente/keys"))));
    const QString root = LocalPathGuard::canonical(home.path());
    const auto ended = [&](int before) {
        const QList<QByteArray> recs = received(0x0773).mid(before);
        return !recs.isEmpty() && getU8(recs.last(), 12) == 2;
    };
    // Three ways to the same hidden folder: the link itself; the link behind a ".." that follows a
    // folder that does not exist; and /proc/self/root, which on Linux leads to the root of the
    // process's file system. None of the three begins with the plain path of ".ssh".
    for (const QString &path : {root + QStringLiteral("/Dokumente/keys"),
                                root + QStringLiteral("/Dokumente/fehlt/../keys"),
                                QStringLiteral("/proc/self/root") + root + QStringLiteral("/.ssh")}) {
        const int before = received(0x0773).size();
        sendAndSettle({kcstree(74, 0x10, 0, path, {}, {}, 0)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended(before); }, 30000));
        const QList<QByteArray> recs = received(0x0773).mid(before);
        ASSERT_EQ(recs.size(), 2) << path.toStdString();
        EXPECT_EQ(getU8(recs.at(0), 15), 0);   // as one that cannot be read
        EXPECT_EQ(getU8(recs.at(1), 12), 2);
    }
}

namespace {

// The working folder of a test, set while it lives: a relative path the server names is
// taken from there.
class CurrentSet {
public:
    // The working folder belongs to the whole process, so the old one is noted before the change
    // and set again by the destructor.
    explicit CurrentSet(const QString &dir) : before(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentSet() { QDir::setCurrent(before); }

private:
    QString before;
};

// How the server spells the folder it asks to have listed, and the working folder then
// (relative to the test's folder; empty: left as it is).
struct SpellingCase {
    const char *name;
    // Null leaves the working folder alone. An empty text is not the same: it is joined to the
    // test's folder and makes that the working folder, which the spellings starting with "~" or
    // "L" need.
    const char *cwd;
    const char *path;   // "@" stands for the test's folder
};

// The folder "~/Dokumente" of the test's folder, reached through "L" as well (a link to
// "~"). A "~" of a listing is a component like any other.
const SpellingCase spellingCases[] = {
    {"homeLikeRelative", "", "~/Dokumente"},
    {"relative", "~", "Dokumente"},
    {"relativeWithDots", "~", "./x/../Dokumente/"},
    {"throughALink", nullptr, "@/L/Dokumente"},
    {"relativeThroughALink", "", "L/Dokumente"},
};

// The interface adds only the parameter. TestWithParam cannot be used here, as it would bring in a
// second ::testing::Test beside the fixture's.
class ListingSpelling : public StreeNetTest, public ::testing::WithParamInterface<SpellingCase> {};

}

// A server finds the answer to a listing by its own path: the records name the folder
// and its entries as the server spelled it, never in the resolved form the folder is
// opened at (a listing of "~/Dokumente" answered "<home>/~/Dokumente").
TEST_P(ListingSpelling, AnswersThePathAsTheServerNamedIt)
{
    const SpellingCase &c = GetParam();
    ASSERT_TRUE(openTree(75));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    // QDir does not expand "~", so this makes a real folder of that name inside the test's folder.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("~/Dokumente/sub")));
    // The spelling "./x/../Dokumente/" passes through this folder.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("~/x")));
    for (const QString &name : {QStringLiteral("~/Dokumente/brief.txt"), QStringLiteral("~/Dokumente/sub/c.txt")}) {
        QFile f(base + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/~"), base + QStringLiteral("/L")));
    // Declared after dir, so it is destroyed first: the working folder is set back before the
    // temporary folder is removed.
    std::unique_ptr<CurrentSet> cwd;
    if (c.cwd)
        cwd = std::make_unique<CurrentSet>(base + QLatin1Char('/') + QLatin1String(c.cwd));
    const QString asked = QString::fromUtf8(c.path).replace(QLatin1Char('@'), base);
    // Joins the entries without doubling a slash the server sent. "Dokumente" gives
    // "Dokumente/brief.txt", and "./x/../Dokumente/" gives "./x/../Dokumente/brief.txt", with its
    // dots kept.
    const QString under = asked.endsWith(QLatin1Char('/')) ? asked : asked + QLatin1Char('/');

    const int before = received(0x0773).size();
    sendAndSettle({kcstree(75, 0x10, 0, asked, {}, {}, 0)});
    const auto ended = [&] {
        const QList<QByteArray> recs = received(0x0773).mid(before);
        return !recs.isEmpty() && getU8(recs.last(), 12) == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(ended, 30000));
    QStringList paths;
    QList<int> dirs;
    for (const QByteArray &r : received(0x0773).mid(before)) {
        paths.append(getText(r, 48, 256).trimmed());
        dirs.append(getU8(r, 15));
    }
    // the folder was found and walked: its entries come, named under the server's path
    EXPECT_EQ(paths, (QStringList{asked, under + QStringLiteral("brief.txt"), under + QStringLiteral("sub"),
                                  under + QStringLiteral("sub/c.txt"), QString()}));
    // In step with the paths: the folder asked for and "sub" are folders, the two files are not,
    // and the last 0 is from the end record.
    EXPECT_EQ(dirs, (QList<int>{1, 0, 1, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Stree, ListingSpelling, ::testing::ValuesIn(spellingCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(StreeNetTest, ListingThroughAnotherUsersLinkInASharedFolderListsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a link of another user (nobody) needs root";
    ASSERT_TRUE(openTree(75));
    QTemporaryDir home;
    QTemporaryDir place;
    ASSERT_TRUE(home.isValid() && place.isValid());
    HomeSet homeSet(home.path());
    const QString docs = LocalPathGuard::canonical(home.path()) + QStringLiteral("/Dokumente");
    ASSERT_TRUE(QDir().mkpath(docs));
    QFile letter(docs + QStringLiteral("/brief.txt"));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.close();
    // a folder everybody may write, as /tmp: nobody's link there and one of the user's
    const QString shared = LocalPathGuard::canonical(place.path()) + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Write access for all with the sticky bit. It is set by chmod because the mode of a newly
    // made folder depends on the process's umask.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(docs, shared + QStringLiteral("/docs")));
    // lchown changes the link itself; chown would follow it and give the user's folder away
    // instead. 65534 is the usual id of nobody.
    ASSERT_EQ(::lchown(QFile::encodeName(shared + QStringLiteral("/docs")).constData(), 65534, 65534), 0);
    // Same target and same shared folder as "docs", so the owner of the link is the only
    // difference between the two listings.
    ASSERT_TRUE(QFile::link(docs, shared + QStringLiteral("/mine")));
    const auto listing = [&](const QString &path) {
        const int before = received(0x0773).size();
        sendAndSettle({kcstree(75, 0x10, 0, path, {}, {}, 0)});
        // An EXPECT, because the ASSERT macros leave with a plain return, which does not compile
        // in a lambda that returns a list.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QList<QByteArray> recs = received(0x0773).mid(before);
            return !recs.isEmpty() && getU8(recs.last(), 12) == 2;
        }, 30000));
        QStringList paths;
        for (const QByteArray &r : received(0x0773).mid(before))
            paths.append(getText(r, 48, 256).trimmed());
        return paths;
    };
    // as one that cannot be read: its own record and the end
    EXPECT_EQ(listing(shared + QStringLiteral("/docs")), (QStringList{shared + QStringLiteral("/docs"), QString()}));
    EXPECT_EQ(logged(QStringLiteral("kcstree: listing of ") + shared + QStringLiteral("/docs refused: ")), 1);
    // named as the server spelled it, though walked through the link
    EXPECT_EQ(listing(shared + QStringLiteral("/mine")),
              (QStringList{shared + QStringLiteral("/mine"), shared + QStringLiteral("/mine/brief.txt"), QString()}));
}

// While entries arrive the GUI thread walks the model on a timer; every change of
// the model happens in the GUI thread, so reader and writer never meet.
TEST_F(StreeNetTest, GuiReaderNeverMeetsAWriter)
{
    R4Ftree *t = openTree(71);
    ASSERT_TRUE(t);
    QStandardItemModel *m = t->model();
    int foreignChanges = 0;
    // Runs in whichever thread changes the model and compares it with the thread the model lives
    // in.
    const auto checkThread = [&] {
        if (QThread::currentThread() != m->thread())
            ++foreignChanges;
    };
    // The context of both connections. It is destroyed before the locals that checkThread refers
    // to, and the connections go with it.
    QObject guard;
    // The connection must be direct. An automatic one would queue the call into the thread of
    // guard when another thread made the change, and the check would then see the right thread and
    // miss it.
    QObject::connect(m, &QAbstractItemModel::rowsAboutToBeInserted, &guard, checkThread, Qt::DirectConnection);
    QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, &guard, checkThread, Qt::DirectConnection);
    int walks = 0;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        ++walks;
        QStringList names = outline(m);
        Q_UNUSED(names);
    });
    // The timer fires only while the event loop runs, so the walks happen inside the waiting of
    // sendAndSettle, between the entries being added.
    reader.start(10);
    constexpr int groups = 20;
    QList<QByteArray> recs;
    for (int g = 0; g < groups; ++g) {
        recs.append(kcstree(71, 0, 1, QStringLiteral("g%1").arg(g)));
        for (int i = 0; i < 20; ++i)
            recs.append(kcstree(71, 0, 2, QStringLiteral("g%1/e%2").arg(g).arg(i)));
    }
    // packets of a hundred entries (a packet holds at most 128 KiB)
    for (int at = 0; at < recs.size(); at += 100)
        server.sendRecords(recs.mid(at, 100));
    // Sends nothing but the sentinel, behind the packets above, so its miss shows that all the
    // entries have been handled.
    sendAndSettle({});
    reader.stop();
    EXPECT_EQ(foreignChanges, 0);
    // Without at least one walk the test would pass without having read anything during the
    // filling.
    EXPECT_GT(walks, 0);
    ASSERT_EQ(m->rowCount(), groups);
    for (int g = 0; g < groups; ++g)
        EXPECT_EQ(m->item(g)->rowCount(), 20) << g;
    // The tree's own count of top rows has to agree with the model's.
    EXPECT_EQ(t->topRowCount(), groups);
}

} // namespace
