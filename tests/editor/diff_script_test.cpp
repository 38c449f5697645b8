// diff_script_test.cpp: the compare view's diff of sources as users have them (statements with
// text outside Latin-1, a character outside the Basic Multilingual Plane among them), changed
// in a few to half of their lines: the edit script read one way turns the comparison version
// into the current one, read the other way the current version back into the comparison
// version; and diffs made one after another on one thread, which reuse the engine's working
// memory, give what a first diff gives.
#include "tests/editor/diff_testutil.h"

#include <random>

namespace {

const char *const names[] = {"summe", "betrag", "kunde", "konto", "zeile", "feld", "wert", "menge"};
const char *const texts[] = {"Größe in €", "Übertrag – Œuvre", "Šimon Dvořák", "Σύνολο",
                             "Сумма к оплате", "価格の合計", "Preis ≥ 0 😀", "‚Zitat‘ … Ende"};

class Picker {
public:
    explicit Picker(unsigned seed) : rng(seed) {}
    int below(int n) { return int(rng() % unsigned(n)); }
    QString name() { return QString::fromUtf8(names[below(int(std::size(names)))]); }
    QString text() { return QString::fromUtf8(texts[below(int(std::size(texts)))]); }

private:
    std::mt19937 rng;
};

QString statement(Picker &p)
{
    switch (p.below(8)) {
    case 0:
        return QStringLiteral("    }\n");
    case 1:
        return QStringLiteral("\n");
    case 2:
        return QStringLiteral("        return;\n");
    case 3:
        return QStringLiteral("    // ") + p.text() + QLatin1Char('\n');
    case 4:
        return QStringLiteral("    ") + p.name() + QStringLiteral(" = '") + p.text()
               + QStringLiteral("' /& ") + p.name() + QStringLiteral(";\n");
    case 5:
        return QStringLiteral("    if (") + p.name() + QStringLiteral(" > ")
               + QString::number(p.below(10)) + QStringLiteral(") {\n");
    default:
        return QStringLiteral("    ") + p.name() + QStringLiteral(" = ") + p.name()
               + QStringLiteral(" + ") + QString::number(p.below(100)) + QStringLiteral(";\n");
    }
}

struct Versions {
    QString other;      // the comparison version
    QString current;    // the editor's text
};

// A source of `count` lines and a copy with `changes` of its lines changed, deleted or added.
Versions versions(unsigned seed, int count, int changes)
{
    Picker p(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(i % 30 == 0 ? QStringLiteral("r%1(a (N, 10)) {\n").arg(i) : statement(p));
    const QString other = lines.join(QString());
    for (int k = 0; k < changes; ++k) {
        const int i = p.below(lines.size());
        const int kind = p.below(10);
        if (kind < 7)
            lines[i] = statement(p);
        else if (kind < 9)
            lines.removeAt(i);
        else
            lines.insert(i, statement(p));
    }
    return {other, lines.join(QString())};
}

// Reads the script from `from`: every run it takes from there (EQUAL and `fromOp`) must stand
// there in order and cover it whole; what it gives (EQUAL and `toOp`) is returned.
QString applied(const QList<Diff> &diffs, const QString &from, Operation fromOp, Operation toOp)
{
    int pos = 0;
    QString built(QLatin1String(""));
    for (const Diff &d : diffs) {
        if (d.operation == Operation::EQUAL || d.operation == fromOp) {
            EXPECT_EQ(from.mid(pos, d.text.size()), d.text) << "at " << pos;
            pos += d.text.size();
        }
        if (d.operation == Operation::EQUAL || d.operation == toOp)
            built += d.text;
    }
    EXPECT_EQ(pos, from.size());
    return built;
}

// As FeditDiff::findDiffs compares: an engine with the default settings, line mode.
QList<Diff> compare(const Versions &v)
{
    diff_match_patch dmp;
    const DmpResult<QList<Diff>> r = dmp.diff_main(v.other, v.current, true);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.value;
}

struct ScriptCase {
    const char *name;
    int lines;
    int changes;
};

class DiffScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DiffScriptTest, BothDirectionsRebuildTheOtherText)
{
    const ScriptCase &c = GetParam();
    const Versions v = versions(unsigned(c.lines + c.changes), c.lines, c.changes);
    ASSERT_NE(v.other, v.current);
    const QList<Diff> diffs = compare(v);
    ASSERT_FALSE(diffs.isEmpty());
    int edits = 0;
    for (const Diff &d : diffs) {
        EXPECT_FALSE(d.text.isEmpty());
        edits += d.operation != Operation::EQUAL;
    }
    EXPECT_GT(edits, 0);
    EXPECT_EQ(applied(diffs, v.other, Operation::DELETE, Operation::INSERT), v.current);
    EXPECT_EQ(applied(diffs, v.current, Operation::INSERT, Operation::DELETE), v.other);
}

const ScriptCase scriptCases[] = {
    {"lines3000Changed0p1", 3000, 3},
    {"lines3000Changed1", 3000, 30},
    {"lines3000Changed5", 3000, 150},
    {"lines2000Changed50", 2000, 1000},
};

INSTANTIATE_TEST_SUITE_P(Sources, DiffScriptTest, ::testing::ValuesIn(scriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase> &i) { return i.param.name; });

// The working memory a diff leaves for the next one on the thread must not show in results: a
// large comparison, then a small one, then the large one again give the first answers.
TEST(DiffScriptReuseTest, SuccessiveDiffsGiveTheSameRuns)
{
    const Versions large = versions(1, 4000, 60);
    const Versions small = versions(2, 300, 20);
    const QList<Diff> largeFirst = compare(large);
    const QList<Diff> smallFirst = compare(small);
    EXPECT_EQ(compare(large), largeFirst);
    EXPECT_EQ(compare(small), smallFirst);
    EXPECT_EQ(compare(small), smallFirst);
    EXPECT_EQ(compare(large), largeFirst);
    EXPECT_EQ(applied(largeFirst, large.other, Operation::DELETE, Operation::INSERT), large.current);
    EXPECT_EQ(applied(smallFirst, small.current, Operation::INSERT, Operation::DELETE), small.other);
}

} // namespace
