// flist_input_test.cpp: the user working in a server list of a program window, the
// records captured at the scripted server: mark reports, keys, clipboard, clicks,
// Ctrl marking, column borders and tree folding.
#include "flistinputfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMutexLocker>
#include <QSet>
#include <QWheelEvent>
#include <QtEndian>

namespace {

// The mark records in each packet's plain body, in order: how the sends were flushed.
QList<int> markRecordsPerPacket(const QList<TestServer::Packet> &packets)
{
    // Walks each packet's body record by record, using the little-endian length at a record's
    // start to reach the next one. A packet without a mark record adds no entry, so {3} means one
    // packet held all three records.
    QList<int> out;
    for (const TestServer::Packet &p : packets) {
        int n = 0;
        int at = 0;
        // Eight bytes must remain, so the length at offset 0 and the code at offset 4 can both be
        // read.
        while (at + 8 <= p.plain.size()) {
            const quint32 len = qFromLittleEndian<quint32>(p.plain.constData() + at);
            // The length counts the record's own header, so a smaller value is not a record. A
            // length of 0 would otherwise keep the loop on the same spot for ever.
            if (len < 8)
                break;
            if (qFromLittleEndian<quint16>(p.plain.constData() + at + 4) == kcelistmarkCode)
                ++n;
            at += int(len);
        }
        if (n > 0)
            out.append(n);
    }
    return out;
}

// One report size with the split expected for it; counts holds one entry per record and is empty
// when nothing may be sent.
struct MarkCase {
    // Becomes part of the gtest name through the lambda at the instantiation, so it must be unique
    // and made of letters and digits, without blanks.
    const char *name;
    int marked;                 // rows marked, out of marked + 3
    QList<int> counts;          // ids per record sent
};

class FlistMarkReport : public FlistInputTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(FlistMarkReport, MarkedRowsGoOutInRecordsOf4000Ids)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 4, 'X'}};
    // The list opens empty and gets its rows one by one below, so the marks are in place before
    // any report is asked for.
    Flist *list = openList(d, {});
    ASSERT_TRUE(list);
    const int marked = GetParam().marked;
    // three unmarked rows among the marked ones, which are reported in display order
    const int total = marked + 3;
    // With marked = 1 there are 4 rows and the set is {1, 2, 3}, which leaves row 0 marked. With
    // marked = 0 the general formula would give {1, 1, 2}, only two different rows, and row 0
    // would stay marked; that case therefore names its three rows itself.
    const QSet<int> unmarked = marked == 0 ? QSet<int>{0, 1, 2} : QSet<int>{1, total / 2, total - 1};
    for (int i = 0; i < total; ++i) {
        RowDef r{1000 + i, "rrrr"};
        r.marked = unmarked.contains(i) ? 0 : 1;
        applyRow(*list, rowRecord(r, 1, 17));
    }
    // The expected ids are read from the list's own row order before the report is made, so the
    // comparison below checks order as well as content. The inner braces give the mutex back
    // before markRows runs.
    QVector<qint32> expected;
    {
        QMutexLocker lock(&list->rowMutex);
        for (const ListRow *r : qAsConst(list->rows))
            if (r->header->marked)
                expected.append(r->rowId());
    }
    ASSERT_EQ(expected.size(), marked);
    // Packets from opening the list are already captured; only those after this count belong to
    // the report.
    const int packetsBefore = server.packets.size();

    list->markRows(3, true);

    const QList<kcelistmarkTyp> recs = markRecords();
    ASSERT_EQ(recs.size(), GetParam().counts.size());
    int at = 0;
    for (int i = 0; i < recs.size(); ++i) {
        const kcelistmarkTyp &r = recs.at(i);
        // 4000 ids of 4 bytes plus 20 bytes in front of them. The length is the same for a record
        // with one id or none, so the receiver has to go by count.
        EXPECT_EQ(r.hdr.len, 16020u);
        EXPECT_EQ(r.hdr.grp, 'e');
        EXPECT_EQ(r.hdr.cmd, 6);
        EXPECT_EQ(r.evnr, 17);
        // Only the record that opens a report carries first = 1; the following ones continue it.
        EXPECT_EQ(r.first, i == 0 ? 1 : 0) << "record " << i;
        ASSERT_EQ(r.count, GetParam().counts.at(i)) << "record " << i;
        // The index at runs on across records while k restarts: with 9000 marks, rowId[0] of the
        // third record is compared with expected.at(8000).
        for (int k = 0; k < r.count; ++k, ++at)
            ASSERT_EQ(r.rowId[k], expected.at(at)) << "record " << i << " id " << k;
        // Slots behind the last id must be zero and not hold ids left from the record before; with
        // one mark that is 3999 slots.
        for (int k = r.count; k < kcelistmarkIds; ++k)
            ASSERT_EQ(r.rowId[k], 0);
    }
    EXPECT_EQ(at, marked);
    // only the last record flushed: the whole report travelled in one packet
    if (!recs.isEmpty()) {
        // For 9000 marks this expects {3}. With no marks there is no packet to count and the
        // helper returns an empty list, not {0}, hence the condition around it.
        EXPECT_EQ(markRecordsPerPacket(server.packets.mid(packetsBefore)), QList<int>{recs.size()});
    }
}

// A full record is always followed by another one, so exactly 4000 marks end with an empty record,
// while 9000 split into 4000, 4000 and 1000. Without marks not even an empty record goes out.
const MarkCase markCases[] = {
    {"nineThousand", 9000, {4000, 4000, 1000}},
    {"exactlyFourThousand", 4000, {4000, 0}},
    {"one", 1, {1}},
    {"noneSendsNothing", 0, {}},
};
INSTANTIATE_TEST_SUITE_P(Marks, FlistMarkReport, ::testing::ValuesIn(markCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, CtrlAMarksEveryRowAndReportsThem)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(5));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    {
        QMutexLocker lock(&list->rowMutex);
        for (const ListRow *r : qAsConst(list->rows))
            EXPECT_EQ(r->header->marked, 1);
    }
    const QList<kcelistmarkTyp> recs = markRecords();
    ASSERT_EQ(recs.size(), 1);
    ASSERT_EQ(recs.at(0).count, 5);
    // namedRows numbers its rows from 0, so the fifth id is 4.
    EXPECT_EQ(recs.at(0).rowId[4], 4);
    // without Ctrl, A is no marking key
    QTest::keyClick(list, Qt::Key_A);
    // The captured records accumulate over the test, so a size still at 1 means that the plain A
    // sent nothing.
    EXPECT_EQ(markRecords().size(), 1);
}

TEST_F(FlistInputTest, ReturnChoosesTheCursorRowWithItsIdAndText)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 8, 'X'}};
    Flist *list = openList(d, {{70, "0070Anton   "}, {71, "0071Berta   "}, {72, "0072Cesar   "}});
    ASSERT_TRUE(list);
    // The index is written as record offset 12 minus 8, the offset where bytes8 starts. The value
    // is a column counted from 0, so 1 selects the name column and the event text becomes "Berta"
    // instead of "0071".
    list->def->bytes8[12 - 8] = 1;   // the chosen row reports its name
    // Home first gives a known start, so Down lands on position 1, the row with id 71.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->curRow, 1);
    QTest::keyClick(list, Qt::Key_Return);
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 1);
    const kceeventTyp &ev = evs.first();
    EXPECT_EQ(ev.hdr.len, 368u);
    EXPECT_EQ(ev.evnr, 17u);
    EXPECT_EQ(ev.evtyp, 7);
    EXPECT_EQ(ev.evfkt, 1);
    EXPECT_EQ(ev.evsub, 71);
    EXPECT_EQ(ev.evsub2, 71);   // offset 64: the row id, for Return only
    // A key has no clicked column, so the column stays 0; clicks count columns from 1.
    EXPECT_EQ(ev.spalte, 0);
    EXPECT_EQ(textOf(ev), QByteArray("Berta   ").leftJustified(256, ' '));
    // Return chooses without touching the marks
    QMutexLocker lock(&list->rowMutex);
    for (const ListRow *r : qAsConst(list->rows))
        EXPECT_EQ(r->header->marked, 0);
}

TEST_F(FlistInputTest, ReturnWithoutFocusChoosesNothing)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(3));
    ASSERT_TRUE(list);
    // The event is sent straight to the list, and QTest::keyClick delivers keys to it with or
    // without focus. The list itself therefore has to ignore Return once it has seen the focus
    // leave.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(list, &out);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(listEvents().isEmpty());
}

struct UpCase {
    const char *name;
    bool titleBar;
    int startRow;
    bool focusToSearch;
    int rowAfter;
};

class FlistUpKey : public FlistInputTest, public ::testing::WithParamInterface<UpCase> {};

TEST_P(FlistUpKey, UpOnTheFirstRowHandsTheFocusToTheSearchField)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(4), 17, GetParam().titleBar);
    ASSERT_TRUE(list);
    TitelWidget *titel = titelOf(list);
    // Checks the setup both ways: a search field exists exactly when the title bar was asked for.
    // The focus checks below would prove little otherwise.
    ASSERT_EQ(titel != nullptr && titel->getSearchField() != nullptr, GetParam().titleBar);
    // The start row is set directly, so the case depends on no other key.
    list->curRow = GetParam().startRow;
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->curRow, GetParam().rowAfter);
    if (GetParam().focusToSearch) {
        ASSERT_TRUE(prog->aktEdit);
        EXPECT_EQ(prog->aktEdit->gfeld, titel->getSearchField());
    } else {
        // Either no edit is current or the current one belongs to no field; both count as the
        // focus not having moved to a field.
        EXPECT_TRUE(!prog->aktEdit || !prog->aktEdit->gfeld);
    }
}

// On row 0 the cursor stays where it is in both cases; only the presence of a search field decides
// whether the focus moves.
const UpCase upCases[] = {
    {"firstRowWithSearchField", true, 0, true, 0},
    {"secondRowMovesUp", true, 1, false, 0},
    {"firstRowWithoutTitleBar", false, 0, false, 0},
};
INSTANTIATE_TEST_SUITE_P(Keys, FlistUpKey, ::testing::ValuesIn(upCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, CursorKeysWalkTheVisibleRows)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(40));
    ASSERT_TRUE(list);
    // Row positions are relative to the content, so the scroll offset is taken off first. A row
    // partly under the title or cut at the lower edge still counts: with a title of 20 and rows of
    // 16, a top edge at 4 passes.
    const auto inView = [list](int p) {
        QMutexLocker lock(&list->rowMutex);
        const double y = list->rows.at(p)->y - list->vScroll;
        return y >= list->titleHeight - list->rowHeight && y < list->visHeight;
    };
    // The rows must not all fit, or row 39 could not be out of view after Home.
    ASSERT_GT(list->maxVScroll, 0);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->curRow, 39);
    EXPECT_TRUE(inView(39));
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_EQ(list->curRow, 39 - list->pageRows);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->curRow, 0);
    EXPECT_TRUE(inView(0));
    EXPECT_FALSE(inView(39));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->curRow, 2);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->curRow, 2 + list->pageRows);
    // modifier keys are taken and change nothing
    QTest::keyClick(list, Qt::Key_Shift);
    EXPECT_EQ(list->curRow, 2 + list->pageRows);
    // the wheel puts the cursor on the first row shown
    QTest::keyClick(list, Qt::Key_Home);
    const QPointF mid(10, list->titleHeight + 2 * list->rowHeight);
    // Three rows and 2 pixels: starting from offset 0, rows 0 to 2 leave the view and row 3 loses
    // its top 2 pixels, yet it is the first row shown and gets the cursor.
    const int by = int(3 * list->rowHeight + 2);
    // Carries both a pixel delta and an angle delta. The scroll expected below equals the pixel
    // delta, so the 120 of the angle must not be used; a negative delta scrolls towards the end.
    QWheelEvent wheel(mid, list->mapToGlobal(mid.toPoint()), QPoint(0, -by), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    const double before = list->vScroll;
    ASSERT_LT(before, list->rowHeight);
    QCoreApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->vScroll, before + by);
    EXPECT_EQ(list->curRow, 3);
    EXPECT_TRUE(listEvents().isEmpty());
}

TEST_F(FlistInputTest, AnEditorsOwnListSortsItselfByTitleClicks)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 2, 'X'}, {QStringLiteral("Name"), 6, 'X'}};
    QWidget host;
    host.resize(400, 300);
    // The list is built by hand from a record with number -1, not through openList and the server.
    const QByteArray rec = listRecord(d, -1);
    auto *list = new Flist(new KcflistClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size())),
                           prog.get(), &host);   // owned by host
    list->checkKcflist();
    for (const RowDef &r : QList<RowDef>{{1, "02Berta "}, {2, "01Cesar "}, {3, "03Anton "}})
        applyRow(*list, rowRecord(r, 1, -1));
    list->initShow(true);
    QObject editor;
    list->setEditor(&editor, 0);
    // Returns the row ids in their current display order, which is how the sorting becomes
    // visible.
    const auto ids = [list] {
        QMutexLocker lock(&list->rowMutex);
        QList<qint32> out;
        for (const ListRow *r : qAsConst(list->rows))
            out.append(r->rowId());
        return out;
    };
    const auto clickTitle = [list](int c) {
        // Aims at the middle of the title cell, since a press near a column border starts a width
        // drag instead.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int((list->colX[c] + list->colX[c + 1]) / 2), int(list->titleHeight / 2)));
    };
    clickTitle(0);
    // The numbers 02, 01, 03 belong to ids 1, 2, 3, so ascending order gives 2, 1, 3.
    EXPECT_EQ(ids(), (QList<qint32>{2, 1, 3}));
    clickTitle(1);
    EXPECT_EQ(ids(), (QList<qint32>{3, 1, 2}));
    clickTitle(1);   // the sort column again: the other way round
    // Cesar, Berta, Anton gives ids 2, 1, 3, the same order as sorting by number did, so the flag
    // is needed to tell the two results apart.
    EXPECT_TRUE(list->def->sortDesc());
    EXPECT_EQ(ids(), (QList<qint32>{2, 1, 3}));
    EXPECT_TRUE(listEvents().isEmpty());
}

struct ClipCase {
    const char *name;
    // Positions in the row list, not row ids: 2 is the row with id 3.
    QList<int> marked;
    QString expected;
};

class FlistClipboard : public FlistInputTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(FlistClipboard, CtrlCCopiesTheMarkedRowsElseTheCursorRowUnderTheTitles)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 8, 'X'}};
    QList<RowDef> rows = {{1, "0001Anton   "}, {2, "0002Berta   "}, {3, "0003Cesar   "}};
    for (int m : GetParam().marked)
        rows[m].marked = 1;
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    // A known old text makes the test fail if Ctrl+C copies nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(list, Qt::Key_Home);
    // The cursor rests on position 1. That row is copied when there are no marks and must be
    // missing from the text when rows 0 and 2 are marked.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().expected);
}

// Each cell, the last one included, is followed by a tab, and the blanks that fill up the column
// are dropped.
const ClipCase clipCases[] = {
    {"noMarksCopiesTheCursorRow", {}, QStringLiteral("Nr\tName\t\n0002\tBerta\t\n")},
    {"marksInDisplayOrder", {2, 0}, QStringLiteral("Nr\tName\t\n0001\tAnton\t\n0003\tCesar\t\n")},
};
INSTANTIATE_TEST_SUITE_P(Keys, FlistClipboard, ::testing::ValuesIn(clipCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, CtrlFSearchesForTheFirstEightCharactersOfTheClipboard)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 14, 'X'}};
    // The first row holds all eight characters from position 3 on. The second has only seven of
    // them before a blank, so it would match only if the search text were cut too short.
    Flist *list = openList(d, {{1, "xx abcdefgh yy"}, {2, "abcdefg ......"}});
    ASSERT_TRUE(list);
    QGuiApplication::clipboard()->setText(QStringLiteral("abcdefghijkl"));
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(list->def->searchText, QStringLiteral("abcdefgh"));
    EXPECT_TRUE(list->def->searchFlags() & 0x04);
    TitelWidget *titel = titelOf(list);
    ASSERT_TRUE(titel && titel->getSearchField());
    EXPECT_EQ(titel->getSearchField()->valueText(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(list->matchCount, 1);
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs.first().evfkt, 5);
    // The event carries the search flags here and the search text in its text field.
    EXPECT_EQ(evs.first().evsub, 0x04);
    EXPECT_EQ(textOf(evs.first()), QByteArray("abcdefgh").leftJustified(256, ' '));
    {
        QMutexLocker lock(&list->rowMutex);
        EXPECT_EQ(list->rows.at(0)->matchPos, 3);
        EXPECT_EQ(list->rows.at(1)->matchPos, -1);
    }
}

struct ClickCase {
    const char *name;
    // With bit 0x01 set a click leaves the marks alone; without it the clicked row becomes the
    // only marked one.
    quint8 listFlags2;
    QList<int> markedAfter;
};

class FlistClick : public FlistInputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FlistClick, AClickChoosesItsRowAndColumn)
{
    ListDef d;
    d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 8, 'X'}};
    d.listFlags2 = GetParam().listFlags2;
    QList<RowDef> rows;
    for (int i = 0; i < 6; ++i)
        rows.append({50 + i, "00" + QByteArray::number(10 + i) + "Name" + QByteArray::number(i) + "   "});
    rows[1].marked = 1;
    rows[3].marked = 1;
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    // colX has one entry more than there are columns, the right edge of the last one, so this
    // works for the last column too.
    const double x = (list->colX[1] + list->colX[2]) / 2;   // the name column
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 4, x));
    EXPECT_EQ(list->curRow, 4);
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs.first().evfkt, 1);
    EXPECT_EQ(evs.first().evsub, 54);
    EXPECT_EQ(evs.first().spalte, 2);   // counted from 1
    EXPECT_EQ(evs.first().button, 1);
    EXPECT_EQ(evs.first().evsub2, 0);   // the row id at 64 is for Return only
    EXPECT_EQ(textOf(evs.first()), QByteArray("0014").leftJustified(256, ' '));   // the return column, 0
    QList<int> marked;
    QMutexLocker lock(&list->rowMutex);
    for (int p = 0; p < list->rows.size(); ++p)
        if (list->rows.at(p)->header->marked)
            marked.append(p);
    EXPECT_EQ(marked, GetParam().markedAfter);
}

const ClickCase clickCases[] = {
    {"onlyTheClickedRowStaysMarked", 0x00, {4}},
    {"clicksKeepTheMarks", 0x01, {1, 3}},
};
INSTANTIATE_TEST_SUITE_P(Mouse, FlistClick, ::testing::ValuesIn(clickCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, ACtrlDragOverFiveRowsTogglesEachOnceAndReportsTheMarks)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    QList<RowDef> rows = namedRows(10);
    rows[3].marked = 1;
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    QTest::mousePress(list, Qt::LeftButton, Qt::ControlModifier, rowPoint(*list, 1));
    EXPECT_EQ(list->dragMode, 3);
    // several moves inside each row: a row is toggled once per gesture
    for (int k = 1; k <= 5; ++k)
        for (int dy : {-3, 0, 3}) {
            // The first round moves within row 1, which the press has already toggled, so it also
            // shows that the pressed row is not toggled back.
            QMouseEvent move(QEvent::MouseMove, rowPoint(*list, k) + QPoint(0, dy), Qt::LeftButton, Qt::LeftButton,
                             Qt::ControlModifier);
            QCoreApplication::sendEvent(list, &move);
        }
    QTest::mouseRelease(list, Qt::LeftButton, Qt::ControlModifier, rowPoint(*list, 5));
    EXPECT_EQ(list->dragMode, 0);
    QList<int> marked;
    {
        QMutexLocker lock(&list->rowMutex);
        for (int p = 0; p < list->rows.size(); ++p)
            if (list->rows.at(p)->header->marked)
                marked.append(p);
    }
    // Row 3 started marked and was toggled off; the other four rows passed were toggled on.
    EXPECT_EQ(marked, (QList<int>{1, 2, 4, 5}));
    EXPECT_EQ(list->curRow, 5);
    const QList<kcelistmarkTyp> recs = markRecords();
    // One record with the final marks for the whole gesture, not one per toggled row.
    ASSERT_EQ(recs.size(), 1);
    ASSERT_EQ(recs.first().count, 4);
    EXPECT_EQ(QVector<qint32>(recs.first().rowId, recs.first().rowId + 4), (QVector<qint32>{1, 2, 4, 5}));
    EXPECT_TRUE(listEvents().isEmpty());   // marking chooses no row
}

TEST_F(FlistInputTest, ACtrlClickTogglesOneRow)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    Flist *list = openList(d, namedRows(4));
    ASSERT_TRUE(list);
    QTest::mouseClick(list, Qt::LeftButton, Qt::ControlModifier, rowPoint(*list, 2));
    QMutexLocker lock(&list->rowMutex);
    EXPECT_EQ(list->rows.at(2)->header->marked, 1);
    EXPECT_EQ(list->rows.at(1)->header->marked, 0);
}

// cols is the value put in the record's count byte and may exceed the columns really defined;
// sentCount is the number of widths the report must then name.
struct BorderCase {
    const char *name;
    int cols;
    int dragged;
    int sentCount;
};

class FlistBorder : public FlistInputTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(FlistBorder, ADraggedBorderKeepsTwoBlanksAndReportsTheWidths)
{
    ListDef d;
    QByteArray cells;
    // a definition holds at most 48 columns; the count byte may say more
    for (int c = 0; c < std::min(GetParam().cols, 48); ++c) {
        d.cols.append({QStringLiteral("Spalte") + QString::number(c), 6, 'X'});
        cells += "wwwwww";
    }
    const quint8 count = quint8(GetParam().cols);
    // The callback overwrites the count byte at offset 13 before the record is used: in the second
    // case it says 50 while 48 columns are defined.
    Flist *list = openList(d, {{1, cells}}, 17, true, [count](QByteArray &rec) { rec[13] = char(count); });
    ASSERT_TRUE(list);
    const int c = GetParam().dragged;
    const double y = list->titleHeight / 2;
    // One pixel inside the column's right edge, in widget coordinates, hence without the scroll
    // offset.
    const double border = list->colX[c + 1] - list->hScroll - 1;
    // With blanks 8 pixels wide the pointer ends 13 pixels into the column, below the minimum of
    // 16, so the width has to stop at 16.
    const double target = list->colX[c] - list->hScroll + 2 * list->blankW - 3;   // 3 pixels too narrow
    ASSERT_GT(list->colW[c], 2 * list->blankW);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, QPoint(int(border), int(y)));
    // the drag starts on the border and follows the pointer
    for (double x = border - 1; x > target; x -= 4) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &move);
        // Checked on the first move only; later moves and the release then work on a drag known to
        // be running.
        if (x == border - 1) {
            EXPECT_EQ(list->dragMode, 1);
        }
    }
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, QPoint(int(target), int(y)));
    EXPECT_EQ(list->colW[c], 2 * list->blankW);
    // Widths are kept in millimetres at 0.25 per pixel: 16 pixels are stored as 4.
    EXPECT_EQ(list->def->colWidth[c], 2 * list->blankW * 0.25);
    const QList<kcelistbrTyp> recs = widthRecords();
    ASSERT_EQ(recs.size(), 1);
    const kcelistbrTyp &r = recs.first();
    EXPECT_EQ(r.hdr.len, 272u);
    EXPECT_EQ(r.hdr.cmd, 7);
    EXPECT_EQ(r.evnr, 17);
    // A report names at most 32 widths, so a count of 50 is cut, while the record length stays 272
    // in both cases.
    ASSERT_EQ(r.count, GetParam().sentCount);
    EXPECT_EQ(r.widthMm[c], 2 * list->blankW * 0.25);
    // Picks a column other than the dragged one, to see that its width is reported as the
    // definition has it.
    EXPECT_EQ(r.widthMm[c == 0 ? 1 : 0], list->def->colWidth[c == 0 ? 1 : 0]);
    // a border drag chooses nothing
    EXPECT_TRUE(listEvents().isEmpty());
}

const BorderCase borderCases[] = {
    {"thirdColumn", 3, 2, 3},
    {"fiftyColumnsSend32Widths", 50, 0, 32},
};
INSTANTIATE_TEST_SUITE_P(Mouse, FlistBorder, ::testing::ValuesIn(borderCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FlistInputTest, AClickInTheFilterModeChoosesTheLaidOutRow)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    d.searchFlags = 0x05;   // active, filter
    d.searchText = QStringLiteral("xy");
    QList<RowDef> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({i, (i == 2 || i == 7) ? QByteArray("a xy  ") : QByteArray("a b   ")});
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->matchCount, 2);
    // Only the two matching rows take up height; the hidden ones leave no gap.
    EXPECT_EQ(list->contentHeight, list->titleHeight + 2 * list->rowHeight);
    // The point is given by place on the screen: the second row shown is position 7 in the row
    // list, and both the event and curRow must name that one.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 1));
    // below the last row shown: nothing is chosen
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 3));
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 1);
    EXPECT_EQ(evs.first().evsub, 7);
    EXPECT_EQ(list->curRow, 7);
}

TEST_F(FlistInputTest, AClickInTheFirstColumnOfATreeFoldsAndUnfolds)
{
    ListDef d;
    d.cols = {{QStringLiteral("Baum"), 6, 'X'}, {QStringLiteral("Wert"), 4, 'X'}};
    d.listFlags2 = 0x04;
    QList<RowDef> rows = {{10, "Wurzelw1  "}, {11, "Kind  w2  "}, {12, "Blatt w3  "}};
    // Level 1 makes the second row a child of the first; the third stays at level 0 and so is not
    // hidden when the root folds.
    rows[1].level = 1;
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    const double x0 = list->colX[0] + 2;
    // a row without deeper rows still folds
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 2, x0));
    {
        QMutexLocker lock(&list->rowMutex);
        // Bit 0x02 of fold means folded; the next click on the same row clears it.
        EXPECT_EQ(list->rows.at(2)->header->fold & 0x02, 0x02);
    }
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 2, x0));
    // the root's fold hides its child
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 0, x0));
    {
        QMutexLocker lock(&list->rowMutex);
        EXPECT_EQ(list->rows.at(2)->header->fold & 0x02, 0);
        EXPECT_EQ(list->visibleCount(), 2);
    }
    EXPECT_EQ(list->contentHeight, list->titleHeight + 2 * list->rowHeight);
    const QList<kceeventTyp> evs = listEvents();
    ASSERT_EQ(evs.size(), 3);
    // Function 3 reports a fold and 4 an unfold, each with the row id in evsub, so the three
    // clicks read as 12 folded, 12 unfolded, 10 folded.
    EXPECT_EQ(evs.at(0).evfkt, 3);
    EXPECT_EQ(evs.at(0).evsub, 12);
    EXPECT_EQ(evs.at(1).evfkt, 4);
    EXPECT_EQ(evs.at(1).evsub, 12);
    EXPECT_EQ(evs.at(2).evfkt, 3);
    EXPECT_EQ(evs.at(2).evsub, 10);
    EXPECT_EQ(evs.at(2).hdr.len, kceeventNoText);
    // the second column chooses as usual
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowPoint(*list, 1, (list->colX[1] + list->colX[2]) / 2));
    const QList<kceeventTyp> more = listEvents();
    // The three fold events are still in the list, so the new one is at index 3.
    ASSERT_EQ(more.size(), 4);
    EXPECT_EQ(more.at(3).evfkt, 1);
    EXPECT_EQ(more.at(3).evsub, 12);   // the second row shown is the leaf
}

TEST_F(FlistInputTest, TheMarkMenuOffersTheMarkingFunctions)
{
    ListDef d;
    d.cols = {{QStringLiteral("Name"), 6, 'X'}};
    QList<RowDef> rows = namedRows(3);
    rows[0].marked = 1;
    Flist *list = openList(d, rows);
    ASSERT_TRUE(list);
    // The press returns with the menu already there, so the test can look it up by object name
    // among the list's children.
    QTest::mousePress(list, Qt::RightButton, Qt::ControlModifier, rowPoint(*list, 1));
    QMenu *menu = list->findChild<QMenu *>(QStringLiteral("FlistMarkMenu"));
    ASSERT_TRUE(menu);
    QStringList labels;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            labels << a->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("alle markieren"), QStringLiteral("alle unmarkieren"),
                                   QStringLiteral("Markierungen umdrehen"), QStringLiteral("Markierte speichern")}));
    QTest::mouseRelease(list, Qt::RightButton, Qt::ControlModifier, rowPoint(*list, 1));
    // Indices into actions() count separators, which the labels above leave out: the third label
    // is action 3 and the fourth is action 4.
    menu->actions().at(3)->trigger();   // invert
    const QList<kcelistmarkTyp> recs = markRecords();
    ASSERT_EQ(recs.size(), 1);
    // Row 0 was the only marked one, so inverting leaves rows 1 and 2, which are also the rows
    // copied next.
    ASSERT_EQ(recs.first().count, 2);
    EXPECT_EQ(recs.first().rowId[0], 1);
    EXPECT_EQ(recs.first().rowId[1], 2);
    menu->actions().at(4)->trigger();   // copy the marked rows
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Name\t\nrow1\t\nrow2\t\n"));
    menu->close();
    EXPECT_TRUE(listEvents().isEmpty());
}

} // namespace
