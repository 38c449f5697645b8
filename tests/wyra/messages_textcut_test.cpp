// messages_textcut_test.cpp: checker texts are cut to their limits on UTF-8 boundaries.
#include "wyra/checker/textcut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Lengths are in bytes, not characters, and without the terminating NUL.
struct CutCase {
    const char *name;
    std::string text;
    size_t expectedLength;
};

// These strings must stay above cutCases, whose initialisers use them: objects at namespace scope
// in one file are constructed in the order they are written.
const std::string euro = "\xE2\x82\xAC";          // 3 bytes
const std::string umlaut = "\xC3\xA4";            // 2 bytes
const std::string emoji = "\xF0\x9F\x98\x80";     // 4 bytes

// The limit is 255 bytes. 254 letters and a two-byte character make 256, so the character goes as
// a whole and 254 remain. 85 euro signs fill 255 exactly, while umlauts stop at 127 * 2 = 254.
const CutCase cutCases[] = {
    {"short", "(7)unbekannt", 12},
    {"exactlyMax", std::string(255, 'a'), 255},
    {"oneTooLong", std::string(256, 'a'), 255},
    {"twoByteFitsExactly", std::string(253, 'a') + umlaut + "b", 255},
    {"twoByteAcrossLimit", std::string(254, 'a') + umlaut, 254},
    {"threeByteFitsExactly", std::string(252, 'a') + euro + "b", 255},
    {"threeByteOneOver", std::string(253, 'a') + euro, 253},
    {"threeByteTwoOver", std::string(254, 'a') + euro, 254},
    {"fourByteAcrossLimit", std::string(252, 'a') + emoji, 252},
    {"fourByteFitsExactly", std::string(251, 'a') + emoji + "b", 255},
    {"allMultiByte", [] { std::string s; for (int i = 0; i < 100; ++i) s += euro; return s; }(), 255},
    {"umlautsOnly", [] { std::string s; for (int i = 0; i < 200; ++i) s += umlaut; return s; }(), 254},
    // 8-bit server text is no UTF-8: a byte that looks like a cut lead byte goes, nothing more
    {"latin1Stray", std::string(254, 'a') + "\xE4" + "bc", 254},
    {"latin1Plain", std::string(250, 'a') + "\xE4\xF6\xFC" + "xyz", 255},
};

class CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTest, CopyIsCutAtACharacterBoundary)
{
    const CutCase &c = GetParam();
    // The copy belongs to the caller and is released with free, not delete.
    std::unique_ptr<char, decltype(&free)> copy(wyragTextKopieren(c.text.c_str()), &free);
    ASSERT_NE(copy, nullptr);
    const std::string result(copy.get());
    EXPECT_EQ(result.size(), c.expectedLength);
    EXPECT_EQ(c.text.compare(0, result.size(), result), 0);

    // Cutting in place must agree with the copy. The std::string keeps its old size, so the result
    // is read only up to the new NUL.
    std::string inPlace = c.text;
    wyragTextKuerzen(&inPlace[0], WYRAG_TEXT_MAX);
    EXPECT_EQ(std::string(inPlace.c_str()), result);
}

INSTANTIATE_TEST_SUITE_P(TextCut, CutTest, ::testing::ValuesIn(cutCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextCut, NullTextCopiesAsEmpty)
{
    // Null gives an allocated empty string, which the caller still has to free.
    std::unique_ptr<char, decltype(&free)> copy(wyragTextKopieren(nullptr), &free);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy.get(), "");
}

TEST(TextCut, FormattingStopsBeforeASplitCharacter)
{
    // Room for 7 bytes and the NUL. "abcde" and the euro sign need 8, so the sign is dropped and 5
    // is returned: the length actually kept, unlike snprintf, which returns the length wanted.
    char buffer[8];
    EXPECT_EQ(wyragFormatieren(buffer, sizeof buffer, "%s%s", "abcde", euro.c_str()), 5u);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(wyragFormatieren(buffer, sizeof buffer, "%d", 1234567), 7u);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(wyragFormatieren(buffer, sizeof buffer, "%s", "abcd"), 4u);
    EXPECT_STREQ(buffer, "abcd");
}

} // namespace
