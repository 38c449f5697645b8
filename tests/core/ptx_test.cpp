// ptx_test.cpp: text tables from hand-built files: lookups, number prefix,
// out-of-range texts, the German fallback and damaged files.
#include "core/ptx.h"

#include "logcapture.h"

#include <QDir>
#include <QFile>
#include <QVector>

#include <malloc.h>

#include <memory>

namespace {

// Exercises Ptx by writing small text tables into a temporary directory, loading them, and
// comparing the short texts from getTx and the long texts from getLtx with known values. A table
// has two header lines, the second of them a count, and then pairs of lines, one short and one
// long text per id. Parameterised tests run one body over a table of cases, and messages are
// checked through the log that openLog starts. The last tests load tables from the program's
// resources, compare them with an independent reader and measure heap use.
class PtxTest : public LogCapture {
protected:
    // Returns the full path for loadPtx. The QFile is local, so it is flushed and closed on
    // return, before the caller opens the path for reading.
    QString writeTable(const QString &name, const QByteArray &bytes)
    {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        QFile f(path);
        // EXPECT rather than ASSERT, because an ASSERT leaves the function with a plain return and
        // so works only in void functions.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

// After the header line and the count 3 come ids 0 to 2: "Titel0"/"Langtext null", an empty short
// text/"Langtext eins", "Titel2"/"Langtext zwei". Changing the number of pairs also moves the
// upper bound that rangeCases relies on.
const QByteArray threeTexts = QByteArrayLiteral("# generated 2024-01-01\n"
                                                "3\n"
                                                "Titel0\n"
                                                "Langtext null\n"
                                                "\n"
                                                "Langtext eins\n"
                                                "Titel2\n"
                                                "Langtext zwei\n");

TEST_F(PtxTest, LooksUpShortAndLongTexts)
{
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(writeTable(QStringLiteral("t.pts1"), threeTexts)));
    EXPECT_EQ(ptx.getTx(0), QStringLiteral("Titel0"));
    EXPECT_EQ(ptx.getTx(1), QString());   // an empty line is an empty text
    EXPECT_EQ(ptx.getLtx(1, 1), QStringLiteral("Langtext eins"));
    // A second argument of 0 puts the id in brackets before the text; the non-zero values 1 and 7
    // both leave it out.
    EXPECT_EQ(ptx.getLtx(2, 0), QStringLiteral("(2)Langtext zwei"));
    EXPECT_EQ(ptx.getLtx(2, 7), QStringLiteral("Langtext zwei"));
}

struct RangeCase {
    const char *name;
    int n;
    const char *expect;
};

// threeTexts has the valid ids 0 to 2, so -1 and 3 are the nearest misses on either side. The two
// sides give different wording, and the rejected id is appended as a number.
const RangeCase rangeCases[] = {
    {"minusThree", -3, "Ptx id cannot be negative:-3"},
    {"minusOne", -1, "Ptx id cannot be negative:-1"},
    {"oneBeyondLast", 3, "Ptx id to high:3"},
    {"farBeyond", 850, "Ptx id to high:850"},
};

class PtxRange : public PtxTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PtxRange, OutOfRangeNumbersGiveTheirText)
{
    const RangeCase &c = GetParam();
    // The log is opened before the load, so a line written by the load or by a lookup would raise
    // the count checked at the end.
    openLog();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(writeTable(QStringLiteral("t.pts1"), threeTexts)));
    const QString expect = QString::fromLatin1(c.expect);
    EXPECT_EQ(ptx.getTx(c.n), expect);
    EXPECT_EQ(ptx.getLtx(c.n, 1), expect);
    // The number prefix is not put before an error text: id 850 gives "Ptx id to high:850",
    // without a leading "(850)".
    EXPECT_EQ(ptx.getLtx(c.n, 0), expect);
    // lookups never log: only the start line is there
    EXPECT_EQ(logLines().size(), 1);
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lookup, PtxRange, ::testing::ValuesIn(rangeCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct FileCase {
    const char *name;
    QByteArray bytes;
    // Doubles as the first id out of range, since ids start at 0.
    int entries;              // number of texts loaded
    const char *lastLong;     // long text of the last entry, when entries > 0
    bool countLogged;         // "pts count(line 2) is wrong:" expected
};

// The pairs present, not the count line, decide what is loaded: count 1 with two pairs loads 2,
// count 10 with one pair loads 1. A count that is missing, not a number, zero or negative is only
// logged. The NUL case passes its length, 15, because the constructor would otherwise stop at the
// NUL. The split literals keep the letter e from being read as part of the hex escape before it.
const FileCase fileCases[] = {
    {"countTooSmallButAllPairsLoad", QByteArrayLiteral("c\n1\na\nA\nb\nB\n"), 2, "B", false},
    {"countTooLarge", QByteArrayLiteral("c\n10\na\nA\n"), 1, "A", false},
    {"countNotANumber", QByteArrayLiteral("c\nabc\na\nA\nb\nB\n"), 2, "B", true},
    {"countZero", QByteArrayLiteral("c\n0\na\nA\n"), 1, "A", true},
    {"countNegative", QByteArrayLiteral("c\n-4\na\nA\n"), 1, "A", true},
    {"countMissing", QByteArrayLiteral("c\n"), 0, nullptr, true},
    {"emptyFile", QByteArray(), 0, nullptr, true},
    {"headerOnly", QByteArrayLiteral("c\n2\n"), 0, nullptr, false},
    // an odd number of text lines: the pending short text is dropped
    {"oddLineCount", QByteArrayLiteral("c\n2\na\nA\nb\n"), 1, "A", false},
    // a last line without line feed keeps its last character
    {"noFinalLineFeed", QByteArrayLiteral("c\n1\na\nAbc"), 1, "Abc", false},
    {"crLfLines", QByteArrayLiteral("c\r\n1\r\na\r\nLang\r\n"), 1, "Lang", false},
    {"textEndsAtNul", QByteArray("c\n1\na\nvor\0nach\n", 15), 1, "vor", false},
    {"utf8Text", QByteArrayLiteral("c\n1\na\nGr\xc3\xb6\xc3\x9f" "e \xc3\xb1\n"), 1,
     "Gr\xc3\xb6\xc3\x9f" "e \xc3\xb1", false},
};

class PtxFile : public PtxTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PtxFile, LoadsCompletePairs)
{
    const FileCase &c = GetParam();
    openLog();
    Ptx ptx;
    const QString path = writeTable(QStringLiteral("f.pts1"), c.bytes);
    // Damaged content is no load failure: even the empty file returns true and gives a table
    // without entries.
    ASSERT_TRUE(ptx.loadPtx(path));
    // Together with the check of the last entry this pins the size exactly: id entries must be out
    // of range and id entries - 1 must hold the expected text.
    EXPECT_EQ(ptx.getTx(c.entries), QStringLiteral("Ptx id to high:") + QString::number(c.entries));
    // With no entries, lastLong is null and the id would be -1.
    if (c.entries > 0) {
        EXPECT_EQ(ptx.getLtx(c.entries - 1, 1), QString::fromUtf8(c.lastLong));
    }
    const QStringList msgs = messages();
    bool logged = false;
    for (const QString &m : msgs)
        if (m.startsWith(QStringLiteral("pts count(line 2) is wrong:"))) {
            logged = true;
            EXPECT_TRUE(m.contains(path)) << m.toStdString();
        }
    // Compares both ways, so a message for an acceptable count fails the case just as a missing
    // one does.
    EXPECT_EQ(logged, c.countLogged);
}

INSTANTIATE_TEST_SUITE_P(Files, PtxFile, ::testing::ValuesIn(fileCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(PtxTest, BadCountLineIsLoggedAsRead)
{
    openLog();
    Ptx ptx;
    const QString path = writeTable(QStringLiteral("bad.pts1"), QByteArrayLiteral("c\nabc\na\nA\n"));
    ASSERT_TRUE(ptx.loadPtx(path));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QLatin1Char('F')));
    // The message has to begin at offset 21 of the log line. It quotes the count line as it was
    // read, "abc", and then the path; the blank checked after the path shows that the name ends
    // there.
    EXPECT_TRUE(lines[1].mid(21).startsWith(QStringLiteral("pts count(line 2) is wrong:abc ") + path
                                            + QLatin1Char(' ')))
        << lines[1].toStdString();
    // The bad count does not cost the pair that follows it.
    EXPECT_EQ(ptx.getLtx(0, 0), QStringLiteral("(0)A"));
}

TEST_F(PtxTest, MissingLanguageFallsBackToGerman)
{
    openLog();
    // The base name ends before the language digit, which the constructor appends: language 2
    // looks for tab.pts2, and the fallback is tab.pts1.
    const QString base = tmp.path() + QStringLiteral("/tab.pts");
    writeTable(QStringLiteral("tab.pts1"), QByteArrayLiteral("c\n1\nDeutsch\nDeutscher Text\n"));
    Ptx ptx(base, 2);
    EXPECT_EQ(ptx.getTx(0), QStringLiteral("Deutsch"));
    const QStringList msgs = messages();
    // One start line and one message for the missing tab.pts2; the successful fallback adds
    // nothing.
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs[1].startsWith(QStringLiteral("No pts File: ") + base + QStringLiteral("2 ")))
        << msgs[1].toStdString();
    EXPECT_TRUE(logLines()[1].startsWith(QLatin1Char('F')));
}

TEST_F(PtxTest, ChosenLanguageIsUsedWhenPresent)
{
    const QString base = tmp.path() + QStringLiteral("/tab.pts");
    writeTable(QStringLiteral("tab.pts1"), QByteArrayLiteral("c\n1\nDeutsch\nD\n"));
    writeTable(QStringLiteral("tab.pts5"), QByteArrayLiteral("c\n1\nEspa\xc3\xb1ol\nE\n"));
    // Both files exist with different short texts, so the result shows which one was loaded.
    Ptx ptx(base, 5);
    EXPECT_EQ(ptx.getTx(0), QString::fromUtf8("Espa\xc3\xb1ol"));
}

TEST_F(PtxTest, MissingGermanTableLeavesItEmpty)
{
    openLog();
    const QString base = tmp.path() + QStringLiteral("/none.pts");
    // The constructor has no return value to report a failure, so the empty table shows only in
    // the lookups.
    Ptx ptx(base, 1);
    EXPECT_EQ(ptx.getTx(0), QStringLiteral("Ptx id to high:0"));
    EXPECT_EQ(ptx.getLtx(0, 0), QStringLiteral("Ptx id to high:0"));
    // language 1 tries no second file
    EXPECT_EQ(messages().size(), 2);
}

TEST_F(PtxTest, FailedLoadEmptiesAnEarlierTable)
{
    openLog();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(writeTable(QStringLiteral("t.pts1"), threeTexts)));
    EXPECT_FALSE(ptx.loadPtx(tmp.path() + QStringLiteral("/gone.pts1")));
    // Id 0 was "Titel0" after the first load. A failed load must not leave the old texts in place.
    EXPECT_EQ(ptx.getTx(0), QStringLiteral("Ptx id to high:0"));
    const QStringList msgs = messages();
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs[1].startsWith(QStringLiteral("No pts File: ") + tmp.path() + QStringLiteral("/gone.pts1 ")));
}

TEST_F(PtxTest, UnopenableFileIsLogged)
{
    openLog();
    const QString dir = tmp.path() + QStringLiteral("/adir.pts1");
    ASSERT_TRUE(QDir().mkpath(dir));   // exists, but cannot be read as a file
    Ptx ptx;
    EXPECT_FALSE(ptx.loadPtx(dir));
    const QStringList msgs = messages();
    ASSERT_EQ(msgs.size(), 2);
    // A path that exists but does not open gets its own message, unlike the "No pts File: " of a
    // missing one.
    EXPECT_TRUE(msgs[1].startsWith(QStringLiteral("Open Error ptx File:") + dir + QLatin1Char(' ')))
        << msgs[1].toStdString();
}

// The pairs of a table as a plain reader takes them: split at line feeds (a carriage
// return before one dropped), each text up to its first NUL, after the two header lines.
QVector<QPair<QString, QString>> plainPairs(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // split leaves an empty element after a final line feed. Left in, "c\n1\na\n" would yield the
    // pair "a" and "" instead of no pair.
    if (bytes.endsWith('\n'))
        lines.removeLast();   // nothing after the last line feed
    QVector<QPair<QString, QString>> pairs;
    // Starts behind the two header lines and stops before a short text that has no long text after
    // it.
    for (int i = 2; i + 1 < lines.size(); i += 2) {
        QString texts[2];
        for (int k = 0; k < 2; ++k) {
            QByteArray line = lines.at(i + k);
            if (line.endsWith('\r'))
                line.chop(1);
            const int nul = line.indexOf('\0');
            texts[k] = QString::fromUtf8(nul < 0 ? line : line.left(nul));
        }
        pairs.append({texts[0], texts[1]});
    }
    return pairs;
}

class PtxCompiled : public PtxTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(PtxCompiled, GivesEveryTextOfTheBuiltInTableAsWritten)
{
    const QString path = QString::fromLatin1(GetParam());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << GetParam();
    const QVector<QPair<QString, QString>> pairs = plainPairs(f.readAll());
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(pairs.size(), 20);
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(path));
    for (int n = 0; n < pairs.size(); ++n) {
        ASSERT_EQ(ptx.getTx(n), pairs.at(n).first) << GetParam() << " #" << n;
        ASSERT_EQ(ptx.getLtx(n, 1), pairs.at(n).second) << GetParam() << " #" << n;
        ASSERT_EQ(ptx.getLtx(n, 0), QStringLiteral("(%1)").arg(n) + pairs.at(n).second);
    }
    // The loop proves that no text is missing or altered; this proves that the table has no entry
    // beyond them.
    EXPECT_EQ(ptx.getTx(pairs.size()), QStringLiteral("Ptx id to high:") + QString::number(pairs.size()));
}

INSTANTIATE_TEST_SUITE_P(Resources, PtxCompiled,
                         ::testing::Values(":/pts/r4dwo.pts1", ":/pts/r4dwo.pts4", ":/pts/r4dwo.pts5",
                                           ":/pts/kkcc.pts1", ":/pts/kkcc.pts4", ":/pts/kkcc.pts5"),
                         [](const auto &c) {
                             // Skips the six characters of ":/pts/" and replaces the dot, which a
                             // test name may not contain: ":/pts/kkcc.pts4" becomes "kkcc_pts4".
                             std::string name = c.param + 6;
                             name[name.find('.')] = '_';
                             return name;
                         });

// At start-up the client asks for a few dozen of the thousand texts: the table keeps
// the resource's bytes where they are and decodes a text only when it is asked for.
TEST_F(PtxTest, BuiltInTableHoldsNoDecodedCopyOfItsTexts)
{
    const QString path = QStringLiteral(":/pts/r4dwo.pts1");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 fileSize = f.size();
    f.close();
    ASSERT_GT(fileSize, 20000);

    // Adds the bytes in use in the malloc arenas to those in separately mapped blocks, as glibc
    // serves large requests by mmap and these would be missed otherwise.
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return qint64(m.uordblks + m.hblkhd);
    };
    const qint64 before = heapInUse();
    // Created on the heap after the first reading, so the object itself counts towards the growth
    // too.
    auto ptx = std::make_unique<Ptx>();
    ASSERT_TRUE(ptx->loadPtx(path));
    const qint64 grown = heapInUse() - before;
    // decoded, the texts alone take twice the file's size (UTF-16); the table itself
    // holds where each text lies
    EXPECT_LT(grown, fileSize) << "heap grew by " << grown << " bytes for a file of " << fileSize;
    // Looked up only after the measurement, so that a text decoded here does not count.
    EXPECT_FALSE(ptx->getLtx(1, 1).isEmpty());
}

} // namespace
