// srpdata_test.cpp: data blocks from the scripted server into the data sides of open
// editors, icon editors and lists: files written block by block, record-designator
// fields, list rows, and what is refused on the way.
#include "core/conv.h"
#include "core/localfile.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcflist.h"
#include "net/records/kcfwin.h"
#include "net/records/kcgtexts.h"
#include "netfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QDir>
#include <QMutexLocker>
#include <cstring>
#include <vector>

namespace {
using namespace TestRec;

// The two flags combine by OR: a file sent in one block carries both, a middle block carries 0,
// and otherwise the opening and closing blocks carry one each.
constexpr quint8 first = 0x01;
constexpr quint8 last = 0x04;
constexpr qint32 sentinel = 999;   // an editor the program never has

// Takes the controller's editor events (1040, 1041, 1070) with what they carry.
class EditorEvents : public QObject {
public:
    struct Seen {
        int type;
        int number;
        std::shared_ptr<EditorDataNote> note;
    };
    // Installed on prog, so it sees events before prog does. Returning true for the three types
    // keeps them from prog's own handling; returning false lets others through, which the rest of
    // the fixture needs.
    bool eventFilter(QObject *, QEvent *e) override
    {
        const int t = int(e->type());
        if (t != 1040 && t != 1041 && t != 1070)
            return false;
        auto *o = static_cast<EventObject *>(e);
        // The note is taken out of the event into a shared_ptr because Qt deletes a posted event
        // after delivery, while the tests look at the note later. The cast holds as long as these
        // three event types carry an EditorDataNote as their first item.
        seen.append(Seen{t, o->number, std::shared_ptr<EditorDataNote>(static_cast<EditorDataNote *>(o->takeFirst()))});
        return true;
    }
    int count(int type) const
    {
        int n = 0;
        for (const Seen &s : seen)
            n += s.type == type ? 1 : 0;
        return n;
    }
    QList<Seen> seen;
};

// Fixture for the block tests. A test registers an editor in prog under a number, sends blocks for
// that number with sendAndSettle, then checks the files below work, the events caught by the
// filter and the messages kept in prog.texts.
class DataBlockTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        savedBase = baseData.basePfad;
        // Received files land in the "file" folder below this path, which is why that folder is
        // made here and why local() builds its names from the same two parts.
        baseData.basePfad = work.path();
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("file")));
        prog.installEventFilter(&events);
        // the server's 8-bit set, as its key agreement names it
        Conv::setBasisZeichensatzServer("ISO-8859-15");
    }

    void TearDown() override
    {
        // The base teardown runs first, while the filter, the base path and the registered editors
        // are still in place. The registries are emptied afterwards under prog.mutex, so that no
        // editor of one test is found by the next.
        NetTest::TearDown();
        prog.removeEventFilter(&events);
        baseData.basePfad = savedBase;
        QMutexLocker lock(&prog.mutex);
        prog.editors.clear();
        prog.icoEditors.clear();
        prog.lists.clear();
    }

    // Registers an editor as the block handling looks it up: by evnr in prog.editors, under
    // prog.mutex. The path in the record gives the local file name, and kind comes back as
    // typ->kind in the designator announcement. The caller shares ownership and must hold
    // ed->mutex to touch its changing fields.
    std::shared_ptr<FeditData> editor(qint32 evnr, const QString &path, quint8 kind = 0)
    {
        auto ed = std::make_shared<FeditData>(evnr);
        ed->record = std::make_unique<KcfeditClass>();
        ed->record->path = path;
        ed->record->bytes8[0] = kind;
        QMutexLocker lock(&prog.mutex);
        prog.editors.insert(evnr, ed);
        return ed;
    }

    std::shared_ptr<FicoEditData> icoEditor(qint32 evnr, const QString &path)
    {
        auto ed = std::make_shared<FicoEditData>(evnr);
        ed->record = std::make_unique<KcficoeditClass>();
        ed->record->path = path;
        QMutexLocker lock(&prog.mutex);
        prog.icoEditors.insert(evnr, ed);
        return ed;
    }

    // Sends the records and a block for an editor the program lacks, and waits for
    // that miss: everything before it has been handled and posted.
    void sendAndSettle(const QList<QByteArray> &records)
    {
        // Counted before sending, because prog.texts keeps the misses of earlier calls in the same
        // test. Waiting for any miss at all would return at once on a second call.
        const int before = misses();
        QList<QByteArray> all = records;
        // The sentinel block has to be the last record, since its miss is taken as the sign that
        // the records before it are done.
        all.append(kcsdata(sentinel, 0, 0, 1, first | last, QByteArray("x")));
        server.sendRecords(all);
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return misses() > before; }, 30000));
        // Delivers the events still queued for this thread, so that the filter has them in seen
        // before the test counts them.
        QCoreApplication::processEvents();
    }
    int misses() const
    {
        int n = 0;
        for (const QString &t : prog.texts)
            n += t.contains(QStringLiteral("evnr:%1").arg(sentinel)) ? 1 : 0;
        return n;
    }
    // Messages of text number n since the test began (the sentinel's excluded).
    QStringList messages(int n) const
    {
        QStringList out;
        for (const QString &t : prog.texts)
            if (t.contains(QStringLiteral("L%1:").arg(n)) && !t.contains(QStringLiteral("evnr:%1").arg(sentinel)))
                out.append(t);
        return out;
    }
    // How often messages of text number n came (a message that came again while it
    // waited is handed over once, with its count).
    quint64 counted(int n) const
    {
        // Adds repeats where messages() counts entries: two equal messages merged into one entry
        // give messages(n).size() 1 but counted(n) 2. An entry without a recorded count stands for
        // one message.
        quint64 sum = 0;
        for (int i = 0; i < prog.texts.size(); ++i)
            if (prog.texts.at(i).contains(QStringLiteral("L%1:").arg(n))
                && !prog.texts.at(i).contains(QStringLiteral("evnr:%1").arg(sentinel)))
                sum += prog.repeats.value(i, 1);
        return sum;
    }
    QString local(const QString &name) const { return work.path() + QStringLiteral("/file/") + name; }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A missing file yields a marker instead of an empty array, so it cannot pass for a file
        // that was created empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir work;
    QString savedBase;
    EditorEvents events;
};

// Every byte value, several times over, so nothing is taken for text on the way.
QByteArray binary(int n)
{
    QByteArray b(n, '\0');
    // Since 7 is odd, 256 consecutive steps reach every byte value, and i / 256 shifts each
    // following run by one: index 0 gives 0, index 256 gives 1. Blocks of 4000 bytes therefore
    // differ from one another, and a lost or swapped one shows in the comparison.
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 256) & 0xff);
    return b;
}

// The slash in the record's path becomes '~', so "src/a.wyr" is stored flat as "src~a.wyr" and
// needs no subfolder. The file must already be closed by the time the 1040 event is seen.
TEST_F(DataBlockTest, SingleBlockOpensWritesClosesAndAnnounces)
{
    auto ed = editor(5, QStringLiteral("src/a.wyr"));
    sendAndSettle({kcsdata(5, 0, 0, 1, first | last, QByteArray("Zeile 1\nZeile 2\n"))});
    EXPECT_EQ(readAll(local(QStringLiteral("src~a.wyr"))), QByteArray("Zeile 1\nZeile 2\n"));
    {
        QMutexLocker lock(&ed->mutex);
        EXPECT_EQ(ed->localPath, local(QStringLiteral("src~a.wyr")));
        EXPECT_FALSE(ed->file.isOpen());
    }
    ASSERT_EQ(events.seen.size(), 1);
    EXPECT_EQ(events.seen.at(0).type, 1040);
    EXPECT_EQ(events.seen.at(0).number, 5);
    EXPECT_EQ(events.seen.at(0).note->subKind, 1);
}

TEST_F(DataBlockTest, FileInBlocksArrivesByteEqualUnderTheRecordsFileName)
{
    editor(6, QStringLiteral("/home/u/prog.wyr"));
    // 12017 bytes make four blocks: three of 4000 and a last one of 17. The offsets 0, 4000, 8000
    // and 12000 get the flags first, 0, 0 and last.
    const QByteArray whole = binary(3 * 4000 + 17);
    QList<QByteArray> recs;
    for (int at = 0; at < whole.size(); at += 4000) {
        const quint8 flags = (at == 0 ? first : 0) | (at + 4000 >= whole.size() ? last : 0);
        recs.append(kcsdata(6, 0, 0, 1, flags, whole.mid(at, 4000)));
    }
    sendAndSettle(recs);
    EXPECT_EQ(readAll(local(QStringLiteral("~home~u~prog.wyr"))), whole);
    EXPECT_EQ(events.count(1040), 1);
    // a second download of the same file starts it anew
    sendAndSettle({kcsdata(6, 0, 0, 1, first | last, QByteArray("kurz"))});
    // The new content is far shorter than the old 12017 bytes, so any remainder of the earlier
    // download would show here.
    EXPECT_EQ(readAll(local(QStringLiteral("~home~u~prog.wyr"))), QByteArray("kurz"));
}

// Of the three blocks, the first fails to open the file and gives message 292. The other two find
// no open file and give 293 each. No 1040 may follow, although the last block did arrive.
TEST_F(DataBlockTest, UnopenableFileGivesOpenMessageThenWriteMessagePerBlock)
{
    editor(7, QStringLiteral("busy.wyr"));
    // a directory where the file should go
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("file/busy.wyr")));
    sendAndSettle({kcsdata(7, 0, 0, 1, first, QByteArray("a")), kcsdata(7, 0, 0, 1, 0, QByteArray("b")),
                   kcsdata(7, 0, 0, 1, last, QByteArray("c"))});
    const QStringList open = messages(292);
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.at(0).contains(local(QStringLiteral("busy.wyr")) + QStringLiteral(" : "))) << open.at(0).toStdString();
    EXPECT_EQ(counted(293), 2u);   // one per block, the second counted into the first
    EXPECT_EQ(events.count(1040), 0);
    EXPECT_TRUE(QFileInfo(local(QStringLiteral("busy.wyr"))).isDir());
}

TEST_F(DataBlockTest, ClimbingFileNameIsRefused)
{
    editor(8, QStringLiteral("../x"));
    sendAndSettle({kcsdata(8, 0, 0, 1, first | last, QByteArray("boese"))});
    const QStringList open = messages(292);
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.at(0).contains(QStringLiteral("../x")));
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/x")));
    // Also rules out that the name was merely flattened and stored inside the folder. The refusal
    // uses the same message, 292, as a failed open, and quotes the path as the record has it.
    EXPECT_TRUE(QDir(local(QString())).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(events.count(1040), 0);
}

// Kind 5 is written to the editor's comparePath, where kind 1 goes to the name derived from the
// record. Both are announced with event 1040, so a receiver has to tell them apart by subKind.
TEST_F(DataBlockTest, CompareFileGoesToTheComparePath)
{
    auto ed = editor(9, QStringLiteral("a.wyr"));
    const QString cmp = work.path() + QStringLiteral("/compare.wyr");
    {
        QMutexLocker lock(&ed->mutex);
        ed->comparePath = cmp;
        ed->compareView = true;
    }
    sendAndSettle({kcsdata(9, 0, 0, 5, first, QByteArray("alt ")), kcsdata(9, 0, 0, 5, last, QByteArray("text"))});
    EXPECT_EQ(readAll(cmp), QByteArray("alt text"));
    ASSERT_EQ(events.count(1040), 1);
    EXPECT_EQ(events.seen.at(0).note->subKind, 5);
    // the editor's own file is untouched
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("a.wyr"))));
}

// Here compareView keeps its initial value. The flag decides about the announcement, not the
// writing: the file is complete, but a log line takes the place of the 1040 event.
TEST_F(DataBlockTest, CompareFileWithoutCompareViewIsWrittenAndLogged)
{
    auto ed = editor(10, QStringLiteral("a.wyr"));
    const QString cmp = work.path() + QStringLiteral("/compare.wyr");
    {
        QMutexLocker lock(&ed->mutex);
        ed->comparePath = cmp;
    }
    sendAndSettle({kcsdata(10, 0, 0, 5, first | last, QByteArray("alt"))});
    EXPECT_EQ(readAll(cmp), QByteArray("alt"));
    EXPECT_EQ(events.count(1040), 0);
    EXPECT_EQ(loggedCount(QStringLiteral("compare file of editor 10 written without a compare view")), 1);
}

// Kind 10 looks the number up among the icon editors and announces with 1041. Editor 12 fails on a
// directory in the file's place: its first block gives 402, its second 403, and editor 11's 5000
// bytes, split 3000 and 2000 around it, stay whole.
TEST_F(DataBlockTest, IconEditorFileOrItsMessages)
{
    icoEditor(11, QStringLiteral("ico/prog/a.kvg"));
    icoEditor(12, QStringLiteral("ico/busy.kvg"));
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("file/ico~busy.kvg")));
    const QByteArray svg = binary(5000);
    sendAndSettle({kcsdata(11, 0, 0, 10, first, svg.left(3000)), kcsdata(12, 0, 0, 10, first, QByteArray("a")),
                   kcsdata(11, 0, 0, 10, last, svg.mid(3000)), kcsdata(12, 0, 0, 10, last, QByteArray("b"))});
    // the two downloads interleave, each in its own file object
    EXPECT_EQ(readAll(local(QStringLiteral("ico~prog~a.kvg"))), svg);
    ASSERT_EQ(events.count(1041), 1);
    EXPECT_EQ(events.seen.at(0).number, 11);
    ASSERT_EQ(messages(402).size(), 1);
    EXPECT_TRUE(messages(402).at(0).contains(local(QStringLiteral("ico~busy.kvg"))));
    EXPECT_EQ(messages(403).size(), 1);
}

// The second argument of kcsdata picks the entry in ed->requests and the third is the number of
// fields in the block. Fields add up across blocks: two from the first and one from the last make
// the three in r1, while r0 at index 0 stays empty.
TEST_F(DataBlockTest, DesignatorFieldsReachTheRequestAndAnnounceOnTheLastBlock)
{
    auto ed = editor(13, QStringLiteral("a.wyr"), 3);
    auto r0 = std::make_shared<EditSbezClass>();
    auto r1 = std::make_shared<EditSbezClass>();
    r1->name = QStringLiteral("KUNDE");
    {
        QMutexLocker lock(&ed->mutex);
        ed->requests << r0 << r1;
    }
    // These entries are in the server's 8-bit set, which SetUp fixed as ISO-8859-15, and go out
    // with text flag 0. The entry below is UTF-8 and goes with flag 1, so one request receives
    // both encodings and each block must be decoded by its own flag.
    const QByteArray two = sbezEntry(QStringLiteral("nummer"), QStringLiteral("Kundennummer"), 1, QStringLiteral("N8"))
                           + sbezEntry(QStringLiteral("name"), QStringLiteral("Gr\u00fc\u00dfe"), 2, QStringLiteral("X40"));
    const QByteArray one = sbezEntry(QStringLiteral("ort"), QStringLiteral("Stra\u00dfe \u20ac"), 3,
                                     QStringLiteral("ADRESSE"), true);
    sendAndSettle({kcsdata(13, 1, 2, 4, first, two, 0)});
    EXPECT_EQ(events.count(1070), 0);   // not before the last block
    sendAndSettle({kcsdata(13, 1, 1, 4, last, one, 1), kcsdata(13, 7, 1, 4, last, one, 1)});
    ASSERT_EQ(events.count(1070), 1);
    const EditorEvents::Seen &s = events.seen.at(0);
    EXPECT_EQ(s.number, 13);
    EXPECT_EQ(s.note->request, 1);
    // Compares pointers: the note must carry the very request object the editor holds, not a copy
    // of its fields.
    EXPECT_EQ(s.note->sbez, r1);
    ASSERT_NE(s.note->typ, nullptr);
    EXPECT_EQ(s.note->typ->kind, 3);
    // The fields of a request are read under editTypMutex, not under the editor's own mutex.
    QMutexLocker lock(&editTypMutex());
    ASSERT_EQ(r1->felder.size(), 3);
    EXPECT_EQ(r1->felder.at(0).name, QStringLiteral("nummer"));
    EXPECT_EQ(r1->felder.at(0).text, QStringLiteral("Kundennummer"));
    EXPECT_EQ(r1->felder.at(0).kind, 1);
    EXPECT_EQ(r1->felder.at(0).typ, QStringLiteral("N8"));
    EXPECT_EQ(r1->felder.at(1).text, QStringLiteral("Gr\u00fc\u00dfe"));   // 8-bit by the text flag 0
    EXPECT_EQ(r1->felder.at(2).text, QStringLiteral("Stra\u00dfe \u20ac"));   // UTF-8 by the text flag 1
    EXPECT_EQ(r1->felder.at(2).typ, QStringLiteral("ADRESSE"));
    EXPECT_TRUE(r0->felder.isEmpty());
    // request 7 names nothing: the block goes, with one line
    EXPECT_EQ(loggedCount(QStringLiteral("editor 13 has no record-designator request 7")), 1);
}

// The announced count is no more than an upper limit. Reading stops when the remaining bytes no
// longer fill an entry, so the 64 trailing bytes add no field, and the shortfall is logged as 1 of
// 5.
TEST_F(DataBlockTest, DesignatorCountBeyondTheDataTakesWhatIsThere)
{
    auto ed = editor(14, QStringLiteral("a.wyr"));
    auto r0 = std::make_shared<EditSbezClass>();
    {
        QMutexLocker lock(&ed->mutex);
        ed->requests << r0;
    }
    // five announced, one and a half sent
    const QByteArray data = sbezEntry(QStringLiteral("a"), QString(), 0, QString()) + QByteArray(64, 'x');
    sendAndSettle({kcsdata(14, 0, 5, 4, first | last, data)});
    QMutexLocker lock(&editTypMutex());
    EXPECT_EQ(r0->felder.size(), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("editor 14: 1 of 5 designator fields")), 1);
}

TEST_F(DataBlockTest, BlockForAnUnknownEditorIsDroppedWithTheLookupsMessage)
{
    // Three kinds, three unknown numbers: kind 1 goes to the editor lookup (284), kind 10 to the
    // icon-editor lookup (400), and kind 7 must leave neither an event nor a file.
    sendAndSettle({kcsdata(77, 0, 0, 1, first | last, QByteArray("x")), kcsdata(78, 0, 0, 10, first, QByteArray("y")),
                   kcsdata(79, 0, 0, 7, first, QByteArray("z"))});
    EXPECT_EQ(messages(284).size(), 1);   // the editor lookup
    EXPECT_EQ(messages(400).size(), 1);   // the icon-editor lookup
    EXPECT_TRUE(events.seen.isEmpty());
    EXPECT_TRUE(QDir(local(QString())).entryList(QDir::Files).isEmpty());
}

// --- list rows

struct RowCase {
    const char *name;
    QList<quint16> cols;
    int before;             // rows the list has
    quint8 flags;
    quint16 count;
    // The cell texts row by row, each ended by a NUL. The length is passed explicitly in the table
    // because a QByteArray made from the bare literal would stop at the first NUL.
    QByteArray data;
    QList<QByteArray> cells;   // the rows appended, in order
    qint32 firstId;
    int rowsAfter;
    const char *logged;     // a line expected in the log, or null
};

// Texts are cut or padded with blanks to the column width: with widths 3 and 5, "ab" and "longer
// text" become "ab " and "longe", stored as "ab longe". A row counts once all its texts are there
// with their NULs, so six bytes for a width of 5 still give no row without the terminator.
const RowCase rowCases[] = {
    {"cutAndPadded", {3, 5}, 0, 0, 1, QByteArray("ab\0longer text\0", 15), {"ab longe"}, 0, 1, nullptr},
    {"firstBlockWithCountZeroEmpties", {3, 5}, 3, first, 0, QByteArray(), {}, 0, 0, nullptr},
    {"firstBlockClearsThenAppends", {3, 5}, 3, first, 1, QByteArray("x\0y\0", 4), {"x  y    "}, 0, 1, nullptr},
    {"idsContinueFromTheRowCount", {3, 5}, 4, 0, 2, QByteArray("a\0b\0c\0d\0", 8), {"a  b    ", "c  d    "}, 4, 6,
     nullptr},
    {"dataEndingEarlyKeepsCompleteRows", {3, 5}, 0, 0, 3, QByteArray("a\0b\0c\0", 6), {"a  b    "}, 0, 1,
     "data ends after 1 of 3 rows"},
    {"lastTextWithoutItsNul", {3, 5}, 0, 0, 1, QByteArray("a\0bbbbbb", 8), {}, 0, 0, "data ends after 0 of 1 rows"},
    {"rowsLongerThanARowRefused", {2000, 100}, 0, 0, 1, QByteArray("a\0b\0", 4), {}, 0, 0, "rows of 2100 bytes refused"},
    {"noColumnsGiveEmptyRows", {}, 0, 0, 2, QByteArray(), {"", ""}, 0, 2, nullptr},
};

class ListRowsCase : public DataBlockTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ListRowsCase, RowsAppendedThroughTheRowStore)
{
    const RowCase &c = GetParam();
    QList<ListCol> cols;
    for (quint16 w : c.cols)
        cols.append({QStringLiteral("c"), w, 'X'});
    const QByteArray def = kcflist(40, 1, cols);
    // The list lives on the stack and prog.lists holds its bare address. It must be taken out
    // again before this function returns, which is why the removal comes before the first ASSERT
    // in the body.
    FlistData list;
    list.evnr = 40;
    list.def = new KcflistClass(reinterpret_cast<const uchar *>(def.constData()), quint32(def.size()));
    for (int i = 0; i < c.before; ++i) {
        auto hdr = std::make_unique<kcflistfktTyp>();
        std::memset(static_cast<void *>(hdr.get()), 0, sizeof(kcflistfktTyp));
        hdr->rowFkt = 1;
        // Ids from 100 upwards differ from the row positions. With four old rows the new ids must
        // be 4 and 5, which shows they come from the row count and not from the last id, 103.
        hdr->rowId = 100 + i;
        list.rowFkt(hdr, reinterpret_cast<const uchar *>("old     "), 8);
    }
    // Filling the list above goes through rowFkt as well, so the value is reset to let the check
    // below speak for the block alone. It is expected to be 1 even where the block adds no row or
    // is refused.
    list.rowsChanged = 0;
    {
        QMutexLocker lock(&prog.mutex);
        prog.lists.append(&list);
    }
    sendAndSettle({kcsdata(40, 0, c.count, 2, c.flags, c.data, 1)});
    {
        QMutexLocker lock(&prog.mutex);
        prog.lists.removeAll(&list);
    }
    QMutexLocker lock(&list.rowMutex);
    EXPECT_EQ(list.rowsChanged, 1);
    ASSERT_EQ(list.rows.size(), c.rowsAfter);
    // The appended rows are the last ones: six rows with two new cells start the comparison at
    // index 4.
    const int from = c.rowsAfter - c.cells.size();
    for (int i = 0; i < c.cells.size(); ++i) {
        const ListRow *r = list.rows.at(from + i);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r->cells.get()), r->cellLen), c.cells.at(i));
        EXPECT_EQ(r->rowId(), c.firstId + i);
        EXPECT_EQ(r->header->rowFkt, 1);
        EXPECT_EQ(r->header->evnr, 40);
        EXPECT_EQ(r->header->hdr.utf8, 1);
        // The header's length covers 28 bytes plus the cells, so a row of widths 3 and 5 has 36.
        EXPECT_EQ(r->header->hdr.len, 28u + quint32(r->cellLen));
        EXPECT_EQ(r->header->reserved26[0], 1);
        EXPECT_EQ(r->header->marked, 0);
        EXPECT_EQ(r->state, 0);
    }
    if (c.logged)
        EXPECT_EQ(loggedCount(QString::fromLatin1(c.logged)), 1);
    else
        EXPECT_EQ(loggedCount(QStringLiteral("kcsdata: list 40")), 0);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(DataBlock, ListRowsCase, ::testing::ValuesIn(rowCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

namespace {
using namespace TestRec;

// A multi-line text that keeps the blocks handed to it.
class TestMlText : public KcgmltextClass {
public:
    explicit TestMlText(const QByteArray &rec)
        : KcgmltextClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()))
    {
    }
    void addBlock(const kcsdataTyp *block) override
    {
        // Copies the record, as long as its own header says, so the test can compare it after the
        // call without relying on the caller's buffer.
        blocks.append(QByteArray(reinterpret_cast<const char *>(block), int(block->hdr.len)));
    }
    QList<QByteArray> blocks;
};

class MlTextBlockTest : public DataBlockTest {
protected:
    // Builds window 21 with layout 4 and two texts, numbers 8 and 9. The second one is there to
    // show that a block does not reach a neighbour in the same layout.
    void SetUp() override
    {
        DataBlockTest::SetUp();
        win.evnr = 21;
        layout.layoutNumber = 4;
        win.layouts.append(&layout);
        Gpos g;
        g.evsub = 8;
        text = new TestMlText(kcgmltext(g));   // owned by the layout
        Gpos other;
        other.evsub = 9;
        layout.objects << text << new TestMlText(kcgmltext(other));
        QMutexLocker lock(&prog.mutex);
        prog.wins.append(&win);
    }
    void TearDown() override
    {
        DataBlockTest::TearDown();
        {
            QMutexLocker lock(&prog.mutex);
            prog.wins.clear();
        }
        // The texts go last, when the window has left prog.wins and can no longer be found through
        // it.
        qDeleteAll(layout.objects);
    }
    WinData win;
    GlayoutData layout;
    TestMlText *text = nullptr;
};

TEST_F(MlTextBlockTest, BlockGoesWholeToTheTextOfItsNumbers)
{
    const QByteArray block = kcsdataMl(21, 4, 8, QByteArray("Zeile eins\nZeile zwei\n"), 0x01);
    // A text is found by three numbers: window, layout, text. The second block fails at the text
    // (77) and the third at the layout (5), although a text 8 exists in layout 4, so the number of
    // the text alone must not be enough.
    sendAndSettle({block, kcsdataMl(21, 4, 77, QByteArray("niemand")), kcsdataMl(21, 5, 8, QByteArray("falsch"))});
    ASSERT_EQ(text->blocks.size(), 1);
    EXPECT_EQ(text->blocks.at(0), block);
    EXPECT_TRUE(static_cast<TestMlText *>(layout.objects.at(1))->blocks.isEmpty());
    // the two misses: no such text in the layout, no such layout in the window
    EXPECT_EQ(messages(145).size(), 1);
    EXPECT_EQ(messages(127).size(), 1);
}

} // namespace
