// wsc_text_test.cpp: lines of a checked text and byte columns as character columns.
#include "editor/wsctext.h"

#include <gtest/gtest.h>

namespace {

struct ColCase {
    const char *name;
    QByteArray text;
    int line;
    int byteCol;
    int utf16Col;
};

class WscColumns : public ::testing::TestWithParam<ColCase> {};

TEST_P(WscColumns, ByteColumnsBecomeUtf16Columns)
{
    const ColCase &c = GetParam();
    const WscTextLines lines(c.text);
    EXPECT_EQ(lines.utf16Col(c.line, c.byteCol), c.utf16Col);
}

const ColCase colCases[] = {
    {"ascii", "abc {\n", 0, 4, 4},
    {"afterUmlaut", "\xc3\xa4 {\n", 0, 3, 2},
    {"twoUmlautsSecondLine", "x\n\xc3\xa4\xc3\xb6 }\n", 1, 5, 3},
    {"euroSign", "\xe2\x82\xac=1\n", 0, 3, 1},
    {"beyondTheBmp", "\xf0\x9f\x98\x80x\n", 0, 4, 2},
    {"cutInsideACharacter", "\xc3\xa4x\n", 0, 1, 1},
    {"strayContinuationByte", "\x80x\n", 0, 1, 1},
    {"pastTheLineEnd", "\xc3\xa4\nzz\n", 0, 5, 4},
    {"noColumn", "\xc3\xa4\n", 0, -1, -1},
    {"lineOutside", "\xc3\xa4\n", 5, 3, 3},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscColumns, ::testing::ValuesIn(colCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscTextLines, LinesWithoutTheirEnds)
{
    const QByteArray text = "eins\r\nzw\xc3\xa4i\n\ndrei";
    const WscTextLines lines(text);
    EXPECT_EQ(lines.lineCount(), 4);
    EXPECT_EQ(lines.lineText(0), QStringLiteral("eins"));
    EXPECT_EQ(lines.lineText(1), QStringLiteral("zw\u00e4i"));
    EXPECT_EQ(lines.lineText(2), QString());
    EXPECT_EQ(lines.lineText(3), QStringLiteral("drei"));
    EXPECT_EQ(lines.lineText(4), QString());
    EXPECT_EQ(lines.lineText(-1), QString());
}

} // namespace

// A line of 1 MB of mixed characters, asked at every byte from its end backwards: each
// answer is checked against the line's known pattern (a, ä, €, and one beyond the BMP).
TEST(WscTextLines, EveryColumnOfAMegabyteLine)
{
    const QByteArray unit = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80";   // 10 bytes, 5 units
    // the units before a cut at each byte of one pattern: a cut inside counts the character
    const int within[10] = {0, 1, 2, 2, 3, 3, 3, 5, 5, 5};
    const int repeats = 100000;
    QByteArray text = "x\xc3\xa4\n";
    text += unit.repeated(repeats);
    text += "\n\xc3\xa4z\n";
    const WscTextLines lines(text);
    ASSERT_EQ(lines.lineCount(), 4);
    const int length = unit.size() * repeats;
    int wrong = 0;
    for (int b = length; b >= 1 && wrong < 5; --b) {
        const int expected = 5 * (b / 10) + within[b % 10];
        const int got = lines.utf16Col(1, b);
        if (got != expected) {
            ++wrong;
            ADD_FAILURE() << "byte " << b << ": " << got << " instead of " << expected;
        }
    }
    // forwards again, and past the end, where each byte is one unit
    for (int b = 1; b <= length && wrong < 5; b += 7)
        if (lines.utf16Col(1, b) != 5 * (b / 10) + within[b % 10])
            ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lines.utf16Col(1, length + 3), 5 * repeats + 3);
    // the lines around it are unchanged
    EXPECT_EQ(lines.utf16Col(0, 3), 2);
    EXPECT_EQ(lines.utf16Col(2, 3), 2);
    EXPECT_EQ(lines.lineText(2), QStringLiteral("\u00e4z"));
}
