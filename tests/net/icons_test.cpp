// icons_test.cpp: icon answers and icon downloads, the list of cached icons and when
// it is sent, the server's reply text and editor line marks, against the scripted server.
#include "transferfixture.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
using namespace TestRec;

class IconTest : public TransferTest {
protected:
    QString icoFile(const QString &name) const { return work.path() + "/ico/" + name; }
    // The query runs through inThread() and writes to a local, so this relies on the call having
    // finished when inThread() returns.
    bool hasDownload()
    {
        bool has = false;
        inThread([&] { has = com->hasIconDownload(); });
        return has;
    }
};

TEST_F(IconTest, OtherSizeDownloadsNothing)
{
    // In the tests below the same answer with size 256 starts a download; with 128 it must leave
    // no trace.
    settle({kcsicon(0, 128, "a.png")});
    EXPECT_FALSE(hasDownload());
    EXPECT_FALSE(QFileInfo::exists(icoFile("a.png")));
}

TEST_F(IconTest, DownloadFillsTheCacheAndReachesTheController)
{
    const QByteArray data = pattern(5000, 11);
    // The model icon record goes first, because its set name "std" becomes part of the server path
    // checked below.
    settle({kcsmodico("standard", "std"), kcsicon(0, 256, "a.png")});
    ASSERT_TRUE(hasDownload());
    // The flag behind the data says how the download goes on: 1 means more follows, 0 ends it. The
    // 5000 bytes travel as 3000 and 2000.
    server.sendRecords({kcddata(data.left(3000), 1), kcddata(data.mid(3000), 0)}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(icoFile("a.png")), data);
    const kccfileTyp &rec = prog.arrivals.first().record;
    EXPECT_EQ(rec.evfkt, 101);
    EXPECT_EQ(rec.direction, 2);
    EXPECT_EQ(rec.evsub, 0xffffffffu);
    // The path is a fixed field of 256 characters. trimmed() removes whitespace but not zero
    // bytes, so the comparison also demands that the rest of the field is blank.
    EXPECT_EQ(QString::fromLatin1(rec.localPath, 256).trimmed(), icoFile("a.png"));
    // the icon set is the model icon record's icon-set field
    EXPECT_EQ(QString::fromLatin1(rec.serverPath, 256).trimmed(), "KW/mod/ico/std.dir/256/a.png");
    EXPECT_TRUE(logged("(278)L278: Bytes:5.000"));
    EXPECT_FALSE(hasDownload());
}

TEST_F(IconTest, ChangedIconSetsTheCheckTimeAndDownloads)
{
    baseData.login.icoCheckTim = 0;
    baseData.login.changed = false;
    settle({kcsicon(4, 256, "b.png")});
    EXPECT_TRUE(hasDownload());
    // Waits for a value above 1, since 1 is merely what a first run leaves behind (see
    // modicoCases) and not a time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return baseData.login.icoCheckTim > 1; }, 30000));
    EXPECT_TRUE(baseData.login.changed);
    EXPECT_TRUE(logged("(229)L229:b.png"));
    // a uzeit a minute ago: minutes since 1970 plus the epoch's value
    const qint64 nowMin = QDateTime::currentSecsSinceEpoch() / 60;
    // 1036141920 minutes are 62168515200 seconds, the same offset that the list entries use in
    // microseconds. The tolerance is 2880 minutes, which is two days either way.
    EXPECT_NEAR(double(quint32(baseData.login.icoCheckTim)), double(nowMin + 1036141920 - 1), 2.0 * 24 * 60);
}

TEST_F(IconTest, ErrorFlagShowsTheTextAndLeavesNoFile)
{
    settle({kcsicon(0, 256, "c.png"), kcddata("part", 1)});
    // the part is written beside the final name, never under it
    EXPECT_FALSE(QFileInfo::exists(icoFile("c.png")));
    EXPECT_EQ(partsOf(icoFile("c.png")).size(), 1);
    // Flag 2 ends the download as failed: the part file goes, text 34 names the local path, and no
    // arrival is reported.
    settle({kcddata(QByteArray(), 2)});
    EXPECT_FALSE(QFileInfo::exists(icoFile("c.png")));
    EXPECT_TRUE(partsOf(icoFile("c.png")).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    EXPECT_TRUE(prog.texts.first().startsWith("(34)L34:" + icoFile("c.png"))) << prog.texts.first().toStdString();
    EXPECT_TRUE(prog.arrivals.isEmpty());
}

TEST_F(IconTest, NextIconReplacesAnUnfinishedDownload)
{
    // The data records are built without an icon name, so "whole" belongs to the icon requested
    // last. The request for e.png also has to discard the part file of d.png.
    settle({kcsicon(0, 256, "d.png"), kcddata("part", 1), kcsicon(0, 256, "e.png"), kcddata("whole", 0)});
    EXPECT_FALSE(QFileInfo::exists(icoFile("d.png")));
    EXPECT_TRUE(partsOf(icoFile("d.png")).isEmpty());
    EXPECT_EQ(readAll(icoFile("e.png")), QByteArray("whole"));
    EXPECT_TRUE(partsOf(icoFile("e.png")).isEmpty());
}

TEST_F(IconTest, ErrorAndDirectoryAnswersShowTheirTexts)
{
    // Three answers yield two texts. The first shows the text it carries, and just one of the
    // other two adds a message, which ends at its colon because no text came with it. None of them
    // starts a download.
    settle({kcsicon(1, 256, "x", "broken"), kcsicon(3, 256, "y"), kcsicon(2, 256, "z")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.texts.size() == 2; }, 30000));
    EXPECT_EQ(prog.texts.at(0), "(279)L279:broken");
    EXPECT_EQ(prog.texts.at(1), "(280)L280:");
    EXPECT_FALSE(hasDownload());
}

class IconNameTest : public IconTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(IconNameTest, IsRefused)
{
    const QString name = QString::fromUtf8(GetParam());
    settle({kcsicon(0, 256, name)});
    EXPECT_FALSE(hasDownload());
    EXPECT_EQ(loggedCount("kcsicon: icon name refused: " + name), 1);
    // From the icon folder "../x" would land here, which the folder check below could not see.
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/x"));
    // AllEntries covers folders as well as files, so a folder "a" made for "a/b" would be found
    // too, as would a leftover part file.
    EXPECT_EQ(QDir(work.path() + "/ico").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

// each would leave the icon folder or name no file in it
INSTANTIATE_TEST_SUITE_P(Icons, IconNameTest, ::testing::Values("../x", "a/b", "a\\b", ".", "..", ""));

// The list of cached icons: how many records, their lengths, and which was flushed.
struct ListCase {
    const char *name;
    int files;
    QList<quint32> lengths;
};

// A list record has 32 bytes of header and 40 per icon. 408 icons give 32 + 40 * 408 = 16352; the
// 409th opens a second record of 32 + 40 = 72. Without icons no record is sent.
const ListCase listCases[] = {
    {"none", 0, {}},
    {"full", 408, {16352}},
    {"oneMore", 409, {16352, 72}},
};

class IconListTest : public IconTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(IconListTest, Records)
{
    const ListCase &c = GetParam();
    // Four-digit numbers make name order equal to number order, so the last of 409 files, i0408,
    // is the one expected in the second record.
    for (int i = 0; i < c.files; ++i)
        ASSERT_TRUE(writeFile(icoFile(QStringLiteral("i%1.png").arg(i, 4, 10, QLatin1Char('0'))), "x"));
    settle({kcsmodico("standard", "set1")});
    // Remembered so that the search below looks just at packets sent after this point.
    const int packetsBefore = server.packets.size();
    // Calling the timer's handler directly spares the test the check interval.
    inThread([&] { com->onIconCheckTimer(); });
    settle();
    const QList<QByteArray> lists = received('c', 8);
    ASSERT_EQ(lists.size(), c.lengths.size());
    for (int i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(getU32(lists.at(i), 0), c.lengths.at(i));
        EXPECT_EQ(lists.at(i).size(), int(c.lengths.at(i)));
        EXPECT_EQ(getU16(lists.at(i), 4), 0x0863);
        EXPECT_EQ(getText(lists.at(i), 8, 16), "set1");
        EXPECT_EQ(getU32(lists.at(i), 24), (c.lengths.at(i) - 32) / 40);
    }
    if (lists.size() == 2) {
        // the full record waits in the send buffer: both travel in one packet
        int packetOfFirst = -1, packetOfSecond = -1;
        for (int p = packetsBefore; p < server.packets.size(); ++p) {
            const QByteArray &plain = server.packets.at(p).plain;
            if (plain.contains(lists.at(0)))
                packetOfFirst = p;
            if (plain.contains(lists.at(1)))
                packetOfSecond = p;
        }
        // Needed for the next comparison: if neither record were found, both values would be -1
        // and count as equal.
        EXPECT_NE(packetOfFirst, -1);
        EXPECT_EQ(packetOfFirst, packetOfSecond);
        EXPECT_EQ(getText(lists.at(1), 32, 32), "i0408");
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, IconListTest, ::testing::ValuesIn(listCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(IconTest, ListEntriesCarryBaseNameAndTime)
{
    ASSERT_TRUE(writeFile(icoFile("a.png"), "1"));
    // The base name ends at the first dot, so this file and a.png both enter the list as "a".
    // Their order still follows the full file names, with 'o' before 'p'.
    ASSERT_TRUE(writeFile(icoFile("a.old.png"), "2"));
    ASSERT_TRUE(writeFile(icoFile("zero.png"), "3"));
    QFile zero(icoFile("zero.png"));
    // QFile needs an open file to set its time, and ReadWrite keeps the content. The time is set
    // after writing, because a later write would renew it.
    ASSERT_TRUE(zero.open(QIODevice::ReadWrite));
    ASSERT_TRUE(zero.setFileTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), QFileDevice::FileModificationTime));
    zero.close();
    QFile later(icoFile("a.png"));
    ASSERT_TRUE(later.open(QIODevice::ReadWrite));
    ASSERT_TRUE(later.setFileTime(QDateTime::fromMSecsSinceEpoch(1234567, Qt::UTC), QFileDevice::FileModificationTime));
    later.close();
    inThread([&] { com->onIconCheckTimer(); });
    ASSERT_TRUE(waitReceived('c', 8, 1));
    const QByteArray rec = received('c', 8).first();
    ASSERT_EQ(getU32(rec, 24), 3u);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names.append(getText(rec, 32 + 40 * i, 32));
    EXPECT_EQ(names, QStringList({"a", "a", "zero"}));   // a.old.png, a.png, zero.png
    // Entry 1 starts at 32 + 40 = 72 and its time follows the 32-byte name, at 104. The 1234567 ms
    // set above become 1234567000 microseconds on top of the offset.
    EXPECT_EQ(getI64(rec, 32 + 40 * 1 + 32), 1234567000LL + 62168515200000000LL);
    // A file time of 0 leaves the bare offset, so it is sent as a real time and not as zero.
    EXPECT_EQ(getI64(rec, 32 + 40 * 2 + 32), 62168515200000000LL);
}

// The icon set is the model icon record's field at offset 112, never its header name at
// offset 8: the downloads and the icon list used the header name, so one icon went by
// two paths.
struct IconSetCase {
    const char *name;
    const char *header;   // offset 8
    const char *set;      // offset 112
};

// Header and set differ in each case, so a path or list built from the header name would fail.
const IconSetCase iconSetCases[] = {
    {"headerStandard", "standard", "std"},
    {"bothNamed", "std", "blau"},
    {"headerEmpty", "", "nur112"},
};

class IconSetTest : public IconTest, public ::testing::WithParamInterface<IconSetCase> {};

TEST_P(IconSetTest, PathsAndListTakeTheFieldAt112)
{
    const IconSetCase &c = GetParam();
    const QByteArray modico = kcsmodico(c.header, c.set);
    // Makes sure the helper put the set name at offset 112, on which the checks below rest.
    ASSERT_EQ(getText(modico, 112, 32), QString::fromLatin1(c.set));
    // Keeps the folder from being empty whatever becomes of the download, since an empty one sends
    // no list.
    ASSERT_TRUE(writeFile(icoFile("old.png"), "x"));
    settle({modico, kcsicon(0, 256, "f.png")});
    server.sendRecords({kcddata("icon", 0)}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    const kccfileTyp &rec = prog.arrivals.first().record;
    EXPECT_EQ(QString::fromLatin1(rec.serverPath, 256).trimmed(),
              QStringLiteral("KW/mod/ico/%1.dir/256/f.png").arg(QLatin1String(c.set)));

    inThread([&] { com->onIconCheckTimer(); });
    ASSERT_TRUE(waitReceived('c', 8, 1));
    EXPECT_EQ(getText(received('c', 8).first(), 8, 16), QString::fromLatin1(c.set));
}

INSTANTIATE_TEST_SUITE_P(Icons, IconSetTest, ::testing::ValuesIn(iconSetCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(IconTest, ListLeavesOutDownloadsBeingWritten)
{
    ASSERT_TRUE(writeFile(icoFile("a.png"), "1"));
    // Flag 1 leaves the download open, so its part file is still in the folder when the list is
    // built, yet the count must stay at 1.
    settle({kcsicon(0, 256, "halb.png"), kcddata("part", 1)});
    ASSERT_EQ(partsOf(icoFile("halb.png")).size(), 1);
    inThread([&] { com->onIconCheckTimer(); });
    ASSERT_TRUE(waitReceived('c', 8, 1));
    const QByteArray rec = received('c', 8).first();
    ASSERT_EQ(getU32(rec, 24), 1u);
    EXPECT_EQ(getText(rec, 32, 32), "a");
}

// After a model icon record: whether the list follows.
struct ModicoCase {
    const char *name;
    qint32 checkTime;
    bool updNeu;
    bool listSent;
    qint32 checkTimeAfter;
};

// A check time of 0 becomes 1 and sends nothing; at 1 the list is sent, unless updNeu is set. The
// check time stays 1 in both later cases.
const ModicoCase modicoCases[] = {
    // the first run after a fresh settings file checks nothing
    {"firstRun", 0, false, false, 1},
    {"laterRun", 1, false, true, 1},
    {"updateWaiting", 1, true, false, 1},
};

class ModicoTest : public IconTest, public ::testing::WithParamInterface<ModicoCase> {};

TEST_P(ModicoTest, StartsTheCheck)
{
    const ModicoCase &c = GetParam();
    ASSERT_TRUE(writeFile(icoFile("a.png"), "x"));
    baseData.login.icoCheckTim = c.checkTime;
    baseData.updNeu = c.updNeu;
    // With 50 ms the check falls within the test, and the 300 ms wait below spans six intervals.
    // It is set before the record is sent, because the record is what starts the timer.
    inThread([&] { com->setIconCheckInterval(50); });
    settle({kcsmodico("standard", "m")});
    if (c.listSent) {
        ASSERT_TRUE(waitReceived('c', 8, 1));
        EXPECT_EQ(getText(received('c', 8).first(), 8, 16), "m");
    } else {
        // the decision is queued to the GUI thread; give a started check its time
        QTest::qWait(300);
        settle();
        EXPECT_TRUE(received('c', 8).isEmpty());
    }
    EXPECT_EQ(baseData.login.icoCheckTim, c.checkTimeAfter);
    // Starts at -1, so that a 0 can come from the query alone.
    int pending = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        inThread([&] { pending = com->pendingIconChecks(); });
        return pending == 0;
    }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Icons, ModicoTest, ::testing::ValuesIn(modicoCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(IconTest, ProgramEndStopsPendingChecks)
{
    baseData.login.icoCheckTim = 1;
    baseData.updNeu = false;
    // Ten minutes, far beyond the test's run, so the count drops to 0 through the end record and
    // not because the timers fired.
    inThread([&] { com->setIconCheckInterval(600000); });
    server.sendRecords({kcsmodico("m"), kcsmodico("m")}, 3);
    int pending = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        inThread([&] { pending = com->pendingIconChecks(); });
        return pending == 2;   // one timer per record
    }, 30000));
    settle({kcbende()});
    inThread([&] { pending = com->pendingIconChecks(); });
    EXPECT_EQ(pending, 0);
}

TEST_F(IconTest, ReplyTextIsShownOnlyWhenFlagged)
{
    settle({kcsreply(0, "quiet"), kcsreply(1, "loud")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    // Gives a wrongly shown "quiet" the time to appear before the whole list of texts is compared.
    settle();
    EXPECT_EQ(prog.texts, QStringList({"(42)L42:loud"}));
}

TEST_F(IconTest, EditorLineMarksReachTheController)
{
    // The editor is registered before the record is sent, because the lookup by number decides
    // between delivery and message 284.
    auto editor = std::make_shared<FeditData>(77);
    {
        QMutexLocker lock(&prog.mutex);
        prog.editors.insert(77, editor);
    }
    settle({kcsedit(1, 77, {3, 7, 12}), kcsedit(1, 78, {1})});
    // Number 78 is not registered. The wait covers both outcomes, the delivered marks and the
    // message, before either is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.editLists.size() == 1 && !prog.texts.isEmpty(); }, 30000));
    const KcseditClass &rec = *prog.editLists.front();
    EXPECT_EQ(prog.editTargets.first(), editor.get());
    EXPECT_EQ(rec.editor, editor);
    EXPECT_EQ(rec.art, 1);
    ASSERT_EQ(rec.lineCount(), 3);
    EXPECT_EQ(rec.line(2), 12);
    // the editor that is not open: the lookup's message
    EXPECT_EQ(prog.texts.first(), "(284)L284:evnr:78");
    {
        QMutexLocker lock(&prog.mutex);
        prog.editors.clear();
    }
}

} // namespace
