// diff_equivalence_test.cpp: generated source pairs through diff_main, compared with digests of
// the results that the plain engine (before its speed work) gave for the same pairs, so a faster
// engine is held to exactly the same runs.
#include "tests/editor/diff_testutil.h"

#include <random>

using ::testing::ValuesIn;

namespace {

// Only the engine of the random numbers is standard-fixed; its distributions are not, so the
// picks are taken by hand.
class Picker {
public:
    explicit Picker(unsigned seed) : rng(seed) {}
    int below(int n) { return int(rng() % unsigned(n)); }
    bool percent(int p) { return below(100) < p; }

private:
    std::mt19937 rng;
};

const char *const words[] = {"int", "var", "count", "result", "buffer", "index", "return",
                             "if", "while", "for", "name", "value", "list", "table", "record",
                             "open", "close", "read", "write", "field", "Größe", "naïve"};
constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));

QString word(Picker &p)
{
    return QString::fromUtf8(words[p.below(wordCount)]);
}

// One source line without its line end.
QString sourceLine(Picker &p, int n)
{
    QString line(p.below(4) * 4, QLatin1Char(' '));
    line += word(p) + QLatin1Char(' ') + word(p) + QString::number(n) + QStringLiteral(" = ")
            + word(p) + QLatin1Char('(') + QString::number(n * 7 % 1000) + QStringLiteral(", ")
            + word(p) + QStringLiteral(");");
    if (p.percent(10))
        line += QStringLiteral("  // ") + word(p) + QLatin1Char(' ') + word(p);
    return line;
}

QStringList sourceLines(Picker &p, int count, int blankPercent)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(p.percent(blankPercent) ? QString(QLatin1String("")) : sourceLine(p, i));
    return lines;
}

// A line changed as an editor would: a few words replaced, or the whole line rewritten.
QString changeLine(Picker &p, const QString &line, int n)
{
    if (line.isEmpty() || p.percent(40))
        return sourceLine(p, n);
    QStringList parts = line.split(QLatin1Char(' '));
    const int edits = 1 + p.below(3);
    for (int e = 0; e < edits; ++e)
        parts[p.below(parts.size())] = word(p).toUpper();
    return parts.join(QLatin1Char(' '));
}

void changeLines(Picker &p, QStringList &lines, int changes)
{
    for (int k = 0; k < changes; ++k) {
        const int i = p.below(lines.size());
        lines[i] = changeLine(p, lines[i], i + 100000);
    }
}

QString joinLines(const QStringList &lines, const QString &end = QStringLiteral("\n"))
{
    QString text(QLatin1String(""));
    for (const QString &line : lines)
        text += line + end;
    return text;
}

struct Pair {
    QString text1;
    QString text2;
};

// A source of count lines (blankPercent of them blank), and a copy first edited by edit (a
// function of the picker and the lines) and then with changes of its lines changed.
template <class Edit>
Pair editedSource(unsigned seed, int count, int blankPercent, int changes, Edit edit,
                  const QString &end = QStringLiteral("\n"))
{
    Picker p(seed);
    QStringList lines = sourceLines(p, count, blankPercent);
    const QString text1 = joinLines(lines, end);
    edit(p, lines);
    changeLines(p, lines, changes);
    return {text1, joinLines(lines, end)};
}

Pair changedSource(unsigned seed, int count, int changes)
{
    return editedSource(seed, count, 5, changes, [](Picker &, QStringList &) {});
}

Pair movedBlocks()
{
    return editedSource(7, 2000, 5, 10, [](Picker &p, QStringList &lines) {
        for (int k = 0; k < 6; ++k) {
            const int length = 5 + p.below(40);
            const int from = p.below(lines.size() - length);
            const QStringList block = lines.mid(from, length);
            for (int i = 0; i < length; ++i)
                lines.removeAt(from);
            const int to = p.below(lines.size());
            for (int i = 0; i < length; ++i)
                lines.insert(to + i, block.at(i));
        }
    });
}

Pair blankLines()
{
    return editedSource(8, 1500, 25, 15, [](Picker &p, QStringList &lines) {
        for (int k = 0; k < 40; ++k) {
            const int i = p.below(lines.size());
            if (p.percent(50))
                lines.insert(i, QString(QLatin1String("")));
            else if (lines.at(i).isEmpty())
                lines.removeAt(i);
        }
    });
}

// The last line has no line feed: once only changed, once with a line feed added.
Pair lastLineOpen(bool addLineFeed)
{
    Picker p(addLineFeed ? 9 : 10);
    QStringList lines = sourceLines(p, 800, 5);
    QString text1 = joinLines(lines);
    text1.chop(1);
    changeLines(p, lines, 8);
    lines.last() = changeLine(p, lines.last(), 99999);
    QString text2 = joinLines(lines);
    if (!addLineFeed)
        text2.chop(1);
    return {text1, text2};
}

Pair crlfLines()
{
    return editedSource(11, 1000, 10, 12, [](Picker &, QStringList &) {}, QStringLiteral("\r\n"));
}

// Blocks of lines only inserted or only deleted, next to changed ones.
Pair insertedAndDeleted()
{
    return editedSource(12, 1500, 5, 6, [](Picker &p, QStringList &lines) {
        for (int k = 0; k < 12; ++k) {
            const int at = p.below(lines.size() - 50);
            const int length = 1 + p.below(30);
            if (p.percent(50)) {
                for (int i = 0; i < length; ++i)
                    lines.removeAt(at);
            } else {
                for (int i = 0; i < length; ++i)
                    lines.insert(at, sourceLine(p, 200000 + k * 100 + i));
            }
        }
    });
}

// One long line of words with some of them replaced.
Pair editedLine(unsigned seed, int length, int edits)
{
    Picker p(seed);
    QStringList parts;
    int size = 0;
    while (size < length) {
        parts.append(word(p));
        size += parts.last().size() + 1;
    }
    const QString text1 = parts.join(QLatin1Char(' '));
    for (int e = 0; e < edits; ++e)
        parts[p.below(parts.size())] = word(p).toUpper();
    return {text1, parts.join(QLatin1Char(' '))};
}

// Texts that share little: line mode finds few equal lines, the re-diff of the blocks is long.
Pair mostlyUnrelated()
{
    Picker p(13);
    QStringList lines1 = sourceLines(p, 200, 10);
    QStringList lines2 = sourceLines(p, 190, 10);
    for (int i = 0; i < 200; i += 20)
        lines2.insert(i * 190 / 200, lines1.at(i));
    return {joinLines(lines1), joinLines(lines2)};
}

// More distinct lines than one 16-bit code can name.
Pair manyDistinctLines()
{
    Picker p(14);
    QStringList lines;
    for (int i = 0; i < 70000; ++i)
        lines.append(QString::number(i, 36));
    const QString text1 = joinLines(lines);
    changeLines(p, lines, 20);
    return {text1, joinLines(lines)};
}

// 64-bit FNV-1a over every run's operation, length and UTF-16 units.
quint64 digest(const QList<Diff> &diffs)
{
    quint64 h = 14695981039346656037ULL;
    auto add = [&h](quint32 v) {
        for (int b = 0; b < 4; ++b) {
            h ^= (v >> (8 * b)) & 0xFF;
            h *= 1099511628211ULL;
        }
    };
    for (const Diff &d : diffs) {
        add(quint32(d.operation));
        add(quint32(d.text.size()));
        for (const QChar c : d.text)
            add(c.unicode());
    }
    return h;
}

struct EquivalenceCase {
    const char *name;
    Pair (*make)();
    bool lineMode;
    int runs;           // what the plain engine gave
    quint64 digest;
};

const EquivalenceCase equivalenceCases[] = {
    {"lines5000Changed0p1", [] { return changedSource(1, 5000, 5); }, true, 30,
     0x9c5c0f9c3fc416d4ULL},
    {"lines3000Changed1", [] { return changedSource(2, 3000, 30); }, true, 318,
     0x8d8e636bff592364ULL},
    {"lines1000Changed10", [] { return changedSource(3, 1000, 100); }, true, 1035,
     0x7c7d7f6082cc1277ULL},
    {"linesMoved", movedBlocks, true, 2369,
     0x8841c9e6c09fe76ULL},
    {"blankLines", blankLines, true, 203,
     0x5eab0f91b46c0ad0ULL},
    {"lastLineWithoutLineFeed", [] { return lastLineOpen(false); }, true, 125,
     0xd5e84ae5112bea7fULL},
    {"lineFeedAddedToLastLine", [] { return lastLineOpen(true); }, true, 106,
     0x739e4aec04192cc0ULL},
    {"crlfLines", crlfLines, true, 180,
     0x3ab1d29c8628ac3fULL},
    {"linesInsertedAndDeleted", insertedAndDeleted, true, 86,
     0xda8a71735877e164ULL},
    {"mostlyUnrelated", mostlyUnrelated, true, 3688,
     0xdc31e23d52911eb9ULL},
    {"seventyThousandDistinctLines", manyDistinctLines, true, 80,
     0xc658a624d74a51c4ULL},
    {"longLineInLineMode", [] { return editedLine(4, 8000, 60); }, true, 175,
     0x74e5d2dbb16db847ULL},
    {"longLineCharacterMode", [] { return editedLine(5, 8000, 60); }, false, 181,
     0x5ef7409361a3de57ULL},
    {"sourceCharacterMode", [] { return changedSource(6, 300, 4); }, false, 38,
     0xa0d4e71c2ba7401bULL},
};

class DiffEquivalenceTest : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(DiffEquivalenceTest, SameRunsAsThePlainEngine)
{
    const EquivalenceCase &c = GetParam();
    const Pair pair = c.make();
    diff_match_patch dmp;
    // default settings, but a clock that stands still: the budget never ends mid-diff, so the
    // result does not depend on the machine's speed
    dmp.cpuClock = [] { return quint64(0); };
    const DmpResult<QList<Diff>> r = dmp.diff_main(pair.text1, pair.text2, c.lineMode);
    ASSERT_TRUE(r.ok());
    QString rebuilt;
    ASSERT_TRUE(applyDiffs(pair.text1, r.value, &rebuilt));
    EXPECT_EQ(rebuilt, pair.text2);
    EXPECT_EQ(r.value.size(), c.runs);
    EXPECT_EQ(digest(r.value), c.digest)
        << "{\"" << c.name << "\", ..., " << r.value.size() << ", 0x" << std::hex
        << digest(r.value) << "ULL}";
}

INSTANTIATE_TEST_SUITE_P(Diff, DiffEquivalenceTest, ValuesIn(equivalenceCases),
                         [](const auto &c) { return std::string(c.param.name); });

}
