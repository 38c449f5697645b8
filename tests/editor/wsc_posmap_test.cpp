// wsc_posmap_test.cpp: the sorted map of a check result's positions, against QMap as it
// answers; a whole check's block maps against the blocks read off the source by hand.
#include "wsc_support.h"

#include "editor/wscposmap.h"

#include <QMap>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct PosMapCase {
    const char *name;
    std::vector<WscPos> keys;   // inserted in this order, the value being the insertion number
    int finishAfter;            // inserts before a finish in between; -1 none
};

// Many inserts onto few keys, in no order.
std::vector<WscPos> randomKeys()
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> line(0, 19), col(0, 3);
    std::vector<WscPos> keys;
    for (int i = 0; i < 300; ++i)
        keys.emplace_back(line(random), col(random));
    return keys;
}

const PosMapCase posMapCases[] = {
    {"empty", {}, -1},
    {"one", {{3, 4}}, -1},
    {"ascending", {{0, 1}, {0, 2}, {1, 0}, {4, 2}}, -1},
    {"descending", {{4, 2}, {1, 5}, {1, 0}, {0, 3}}, -1},
    {"sameKeyTwiceInARow", {{1, 1}, {1, 1}, {2, 0}, {2, 0}}, -1},
    {"sameKeysApart", {{2, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {0, 9}}, -1},
    {"moreAfterAFinish", {{3, 0}, {1, 0}, {2, 2}, {3, 0}, {0, 1}, {2, 2}, {5, 5}}, 3},
    {"randomWithDuplicates", randomKeys(), -1},
    {"randomFinishedHalfWay", randomKeys(), 150},
};

void PrintTo(const PosMapCase &c, std::ostream *os) { *os << c.name; }

class WscPosMapAsQMap : public ::testing::TestWithParam<PosMapCase> {};

TEST_P(WscPosMapAsQMap, EntriesAndLowerBoundsAreTheQMapOnes)
{
    const PosMapCase &c = GetParam();
    WscPosMap<WscPos, int> m;
    QMap<WscPos, int> reference;
    int maxLine = 0;
    for (int i = 0; i < int(c.keys.size()); ++i) {
        m.insert(c.keys[size_t(i)], i);
        reference.insert(c.keys[size_t(i)], i);
        maxLine = qMax(maxLine, c.keys[size_t(i)].line);
        if (i + 1 == c.finishAfter)
            m.finish();
    }
    m.finish();
    EXPECT_EQ(entries(m), entries(reference));
    EXPECT_EQ(m.size(), reference.size());
    EXPECT_EQ(m.isEmpty(), reference.isEmpty());
    EXPECT_EQ(m.empty(), reference.empty());
    if (!reference.isEmpty()) {
        EXPECT_EQ(m.firstKey(), reference.firstKey());
        EXPECT_EQ(m.first(), reference.first());
        EXPECT_EQ(m.lastKey(), reference.lastKey());
        EXPECT_EQ(m.last(), reference.last());
    }
    // before the first key, on each, between them and after the last
    for (int line = -1; line <= maxLine + 1; ++line) {
        for (int col = -1; col <= 6; ++col) {
            const WscPos at(line, col);
            const auto mine = m.lowerBound(at);
            const auto theirs = reference.lowerBound(at);
            ASSERT_EQ(mine == m.cend(), theirs == reference.cend()) << line << ',' << col;
            if (theirs == reference.cend())
                continue;
            EXPECT_EQ(mine.key(), theirs.key()) << line << ',' << col;
            EXPECT_EQ(*mine, *theirs) << line << ',' << col;
            EXPECT_EQ(m.contains(at), reference.contains(at)) << line << ',' << col;
            EXPECT_EQ(m.value(at, -1), reference.value(at, -1)) << line << ',' << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wsc, WscPosMapAsQMap, ::testing::ValuesIn(posMapCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscPosMap, InsertsInKeyOrderAreReadableWithoutFinishing)
{
    // a test builds a result's map by hand this way; the same key twice keeps the second
    WscPosMap<int, int> m;
    m.insert(1, 10);
    m.insert(4, 40);
    m.insert(4, 41);
    m.insert(1000000, 0);
    const std::vector<std::pair<int, int>> expected{{1, 10}, {4, 41}, {1000000, 0}};
    EXPECT_EQ(entries(m), expected);
    EXPECT_EQ(m.lowerBound(2).key(), 4);
    EXPECT_EQ(m.lowerBound(2).value(), 41);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.lowerBound(0), m.cend());
}

// ---- a whole check against the blocks read off its source

// What the lexer records for one opener, read off the text: columns in characters.
struct Opened {
    int line = 0;
    int col = 0;
    int depth = 0;
    int endLine = -1;   // -1 -1: never closed
    int endCol = -1;
    int kind = 0;       // sections: 5 var, 6 varparam, 7 const, 8 def
};

// The openers of a source that uses no quote inside a literal, in the order the text
// opens them: braces and parentheses by nesting depth, block comments (nested ones
// starting where the outermost starts), declarations up to the ";" that ends the last
// one begun. Line comments and literals hide what they hold.
struct Openers {
    std::vector<Opened> braces, parens, comments, sections;

    explicit Openers(const QString &text)
    {
        std::vector<size_t> braceStack, parenStack, commentStack;
        int lastSection = -1;
        int line = 0;
        int col = 0;
        int commentStartLine = 0;
        int commentStartCol = 0;
        const int n = text.size();
        auto close = [&](std::vector<Opened> &list, std::vector<size_t> &stack, int endCol) {
            if (stack.empty())
                return;
            list[stack.back()].endLine = line;
            list[stack.back()].endCol = endCol;
            stack.pop_back();
        };
        for (int i = 0; i < n; ++i, ++col) {
            const QChar ch = text[i];
            const QChar next = i + 1 < n ? text[i + 1] : QChar();
            if (ch == QLatin1Char('\n')) {
                ++line;
                col = -1;
            } else if (!commentStack.empty() || (ch == QLatin1Char('/') && next == QLatin1Char('*'))) {
                if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
                    if (commentStack.empty()) {
                        commentStartLine = line;
                        commentStartCol = col;
                    }
                    commentStack.push_back(comments.size());
                    comments.push_back({commentStartLine, commentStartCol, int(commentStack.size()) - 1});
                    ++i;
                    ++col;
                } else if (ch == QLatin1Char('*') && next == QLatin1Char('/')) {
                    close(comments, commentStack, col + 1);
                    ++i;
                    ++col;
                }
            } else if (ch == QLatin1Char('/') && next == QLatin1Char('/')) {
                while (i + 1 < n && text[i + 1] != QLatin1Char('\n'))
                    ++i;
            } else if (ch == QLatin1Char('\'')) {
                while (i + 1 < n && text[i + 1] != QLatin1Char('\'')) {
                    ++i;
                    ++col;
                }
                ++i;
                ++col;
            } else if (ch == QLatin1Char('{')) {
                braceStack.push_back(braces.size());
                braces.push_back({line, col, int(braceStack.size()) - 1});
            } else if (ch == QLatin1Char('}')) {
                close(braces, braceStack, col);
            } else if (ch == QLatin1Char('(')) {
                parenStack.push_back(parens.size());
                parens.push_back({line, col, int(parenStack.size()) - 1});
            } else if (ch == QLatin1Char(')')) {
                close(parens, parenStack, col);
            } else if (ch == QLatin1Char(';')) {
                if (lastSection >= 0) {
                    sections[size_t(lastSection)].endLine = line;
                    sections[size_t(lastSection)].endCol = col;
                }
                lastSection = -1;
            } else if (ch.isLetter() && (i == 0 || !text[i - 1].isLetterOrNumber())) {
                int e = i;
                while (e < n && text[e].isLetterOrNumber())
                    ++e;
                const QString word = text.mid(i, e - i);
                const int kind = word == QLatin1String("var")        ? 5
                                 : word == QLatin1String("varparam") ? 6
                                 : word == QLatin1String("const")    ? 7
                                 : word == QLatin1String("def")      ? 8
                                                                     : 0;
                if (kind != 0) {
                    lastSection = int(sections.size());
                    sections.push_back({line, col, 0, -1, -1, kind});
                    // var and def begin their parentheses afresh
                    if (kind == 5 || kind == 8)
                        parenStack.clear();
                }
                col += e - 1 - i;
                i = e - 1;
            }
        }
    }
};

EditBlock blockOf(const Opened &o, int kind, int level, int extra)
{
    EditBlock b;
    b.kind = kind;
    b.level = level;
    b.extra = extra;
    b.startLine = o.line;
    b.startCol = o.col;
    b.endLine = o.endLine;
    b.endCol = o.endCol;
    return b;
}

void insertBlock(QMap<WscPos, EditBlock> &m, const EditBlock &b)
{
    m.insert(WscPos(b.endLine, b.endCol), b);
}

// The maps as the check kept them in QMaps: each opener in its order, a later block with the
// same end replacing an earlier one, then the end entries.
struct ReferenceBlocks {
    QMap<WscPos, EditBlock> braces, topBraces, parens, comments, sections;

    explicit ReferenceBlocks(const Openers &o)
    {
        for (const Opened &b : o.braces) {
            insertBlock(braces, blockOf(b, 1, b.depth + 1, 1));
            if (b.depth == 0)
                insertBlock(topBraces, blockOf(b, 1, 1, 1));
        }
        for (const Opened &b : o.parens)
            insertBlock(parens, blockOf(b, 2, b.depth + 1, 1));
        for (Opened c : o.comments) {
            if (c.endLine < 0) {
                c.endLine = c.line;
                c.endCol = c.col;
            }
            insertBlock(comments, blockOf(c, 11, 0, 1));
        }
        const std::pair<int, int> kinds[] = {{5, 3}, {7, 5}, {8, 3}, {6, 8}};   // kind, keyword length
        for (const auto &kind : kinds)
            for (const Opened &s : o.sections)
                if (s.kind == kind.first)
                    insertBlock(sections, blockOf(s, s.kind, 0, kind.second));
        insertBlock(braces, blockOf({WscData::endLine, 0, -1, WscData::endLine, 0}, 1, 0, 0));
        insertBlock(parens, blockOf({WscData::endLine, 0, -1, WscData::endLine, 0}, 2, 0, 0));
        insertBlock(comments, blockOf({WscData::endLine, 0, -1, WscData::endLine, 0}, 10, 0,
                                      comments.isEmpty() ? 0 : 1));
        insertBlock(sections,
                    blockOf({WscData::sectionEndLine, 0, -1, WscData::sectionEndLine, 0}, 0, 0, 8));
    }
};

// A map's blocks as "key: kind level start-end extra", in its order.
template <class Map>
std::vector<std::string> blockTexts(const Map &m)
{
    std::vector<std::string> texts;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        const EditBlock &b = it.value();
        texts.push_back(QStringLiteral("(%1,%2): k%3 l%4 %5:%6-%7:%8 x%9")
                            .arg(it.key().line)
                            .arg(it.key().col)
                            .arg(b.kind)
                            .arg(b.level)
                            .arg(b.startLine)
                            .arg(b.startCol)
                            .arg(b.endLine)
                            .arg(b.endCol)
                            .arg(b.extra)
                            .toStdString());
    }
    return texts;
}

struct CheckedCase {
    const char *name;
    QByteArray text;
};

const CheckedCase checkedCases[] = {
    // nested braces and parentheses, a nested comment, sections of three kinds, umlauts
    // (two bytes each) in comments and literals before brackets, brackets in a line comment
    {"nested",
     "header() {}\n"
     "/* Kopf: Gr\xc3\xb6\xc3\x9f" "e (\xc3\xa4u\xc3\x9f" "ere) { } */\n"
     "const grenze = 10;\n"
     "def Adresse = (ort (X, 20)), Posten = (menge (N, 2), wohin = Adresse);\n"
     "var zaehler (M, 4), ort (X, 8);\n"
     "rechne(a (M, 4)) {\n"
     "    var t (M, 4);\n"
     "    t = a + grenze; /* \xc3\xa4 /* \xc3\xb6 */ \xc3\xbc */ if (t > '\xc3\xa4\xc3\xa4') { t = (a + (1)); }\n"
     "    // (nicht { gez\xc3\xa4hlt\n"
     "    return t;\n"
     "}\n"
     "main() { var q (N, 4); q = rechne(2); if ((q) > 0) { if (q > 1) { q = 0; } } return; }\n"},
    // two declarations without ";", an unclosed parenthesis and two unclosed braces: every
    // one that is never closed ends at the same place, and the one opened last stays
    {"unclosed",
     "header() {}\n"
     "var a (N, 4)\n"
     "var b (N, 4)\n"
     "const c = '\xc3\xa4';\n"
     "varparam p = q;\n"
     "main() { a = ('\xc3\xa4' + (b); if (a > 1) { a = 2;\n"
     "/* \xc3\xa4 */ b = 3;\n"},
};

void PrintTo(const CheckedCase &c, std::ostream *os) { *os << c.name; }

class WscCheckedBlocks : public ::testing::TestWithParam<CheckedCase> {};

TEST_P(WscCheckedBlocks, TheMapsHoldTheBlocksTheQMapsHeld)
{
    WscRig rig;
    const QByteArray &text = GetParam().text;
    std::unique_ptr<WscData> d = rig.check(text, 1);
    ASSERT_TRUE(d);
    const ReferenceBlocks expected{Openers(QString::fromUtf8(text))};
    EXPECT_EQ(blockTexts(d->braces), blockTexts(expected.braces));
    EXPECT_EQ(blockTexts(d->topBraces), blockTexts(expected.topBraces));
    EXPECT_EQ(blockTexts(d->parens), blockTexts(expected.parens));
    EXPECT_EQ(blockTexts(d->comments), blockTexts(expected.comments));
    EXPECT_EQ(blockTexts(d->sections), blockTexts(expected.sections));
}

INSTANTIATE_TEST_SUITE_P(Wsc, WscCheckedBlocks, ::testing::ValuesIn(checkedCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
