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
