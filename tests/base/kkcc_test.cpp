// kkcc_test.cpp: the field conversion driver: source and target rules by letter, the
// date-type substitution, written descriptors, the type tables, and conversions in
// two threads at once.
#include "base/kkcc.h"
#include "base/kkcc_intern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cfenv>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Checks kkcc(), which converts one field of a source record into a field of a target record as
// two descriptors say, along with its lookup tables and small helpers. The tests compare the
// return code, the target bytes and the descriptors themselves, since a call may change those.
// Separators and date form are process-wide settings, and kkccD and kkccr8 are shared descriptors,
// so a test that alters them must put them back. SettingsGuard resets the four settings when its
// scope ends, also after a failed ASSERT; the descriptors are saved and restored by hand.
struct SettingsGuard {
    ~SettingsGuard()
    {
        kkcc_komma = ',';
        kkcc_punkt = '.';
        kkcc_datform = 'D';
        kkcc_toa_flag_eg = 0;
    }
};

struct LetterCase {
    const char *name;
    char letter;
};

class NoSourceRuleTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(NoSourceRuleTest, Returns25AndLeavesTargetAlone)
{
    unsigned char src[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    unsigned char dst[8];
    std::memset(dst, '#', sizeof dst);
    // Position counts from 1, followed by length, type letter and decimals. Only the source letter
    // varies between the rows; the target is a plain 'G' field that could take the digits.
    kkccfeldTyp s{1, 8, GetParam().letter, 0, {0, 0}};
    kkccfeldTyp d{1, 8, 'G', 0, {0, 0}};
    EXPECT_EQ(kkcc(&s, &d, src, dst), KKCC_ERR_SOURCE_TYPE);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dst), 8), "########");
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores, so '*' appears as "star". "high" is negative where char is signed, which matters
// when a letter serves as a table index.
const LetterCase noSourceRule[] = {
    {"seven", '7'},      {"eight", '8'},       {"colon", ':'},      {"at", '@'},
    {"C", 'C'},          {"bracket", '['},     {"backslash", '\\'}, {"backquote", '`'},
    {"c", 'c'},          {"f", 'f'},           {"g", 'g'},          {"k", 'k'},
    {"star", '*'},       {"w", 'w'},           {"x", 'x'},          {"five", '5'},
    {"tilde", '~'},      {"nul", '\0'},        {"high", char(0xC4)}, {"blank", ' '},
};

INSTANTIATE_TEST_SUITE_P(Kkcc, NoSourceRuleTest, ::testing::ValuesIn(noSourceRule),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KkccDriver, PositionZeroIsRefused)
{
    unsigned char src[4] = {'1', '2', '3', '4'};
    unsigned char dst[4] = {'#', '#', '#', '#'};
    kkccfeldTyp s{0, 4, 'G', 0, {0, 0}};
    kkccfeldTyp d{1, 4, 'G', 0, {0, 0}};
    EXPECT_EQ(kkcc(&s, &d, src, dst), KKCC_ERR_SOURCE_POSITION);
    // The source must be valid now, or its error would be returned again and the target check
    // would stay unseen.
    s.position = 1;
    d.position = 0;
    EXPECT_EQ(kkcc(&s, &d, src, dst), KKCC_ERR_TARGET_POSITION);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dst), 4), "####");
}

TEST(KkccDriver, FieldsAtTheirPositionsInOneRecord)
{
    // One buffer as source and target record: bytes 3-6 into bytes 9-12.
    unsigned char rec[14];
    std::memcpy(rec, "xx0042yy######", 14);
    kkccfeldTyp s{3, 4, '9', 0, {0, 0}};
    // 0042 loses its leading zeros and gains one decimal, so "42,0" fills the four bytes exactly
    // and the last two '#' must survive.
    kkccfeldTyp d{9, 4, 'G', 1, {0, 0}};
    ASSERT_EQ(kkcc(&s, &d, rec, rec), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(rec), 14), "xx0042yy42,0##");
}

TEST(KkccDriver, DateFormReplacesDForGood)
{
    SettingsGuard guard;
    const kkccfeldTyp savedD = kkccD;
    unsigned char src[8] = {'2', '0', '2', '1', '1', '1', '2', '6'};
    unsigned char dst[10];

    kkccfeldTyp s{1, 8, 'D', 0, {0, 0}};
    kkccfeldTyp d = kkccD;
    // The return code is left out here and below because only the type letters in the descriptors
    // matter.
    kkcc(&s, &d, src, dst);
    EXPECT_EQ(s.type, 'D');   // the initial form changes nothing
    EXPECT_EQ(d.type, 'D');

    kkcc_datform = 'A';
    kkccfeldTyp g{1, 8, '9', 0, {0, 0}};
    // The shared descriptor itself is passed, not a copy as above, so the new letter stays in it
    // for later callers.
    kkcc(&g, &kkccD, src, dst);
    EXPECT_EQ(kkccD.type, 'A');
    kkcc(&s, &g, src, dst);
    EXPECT_EQ(s.type, 'A');
    EXPECT_EQ(g.type, '9');

    kkcc_datform = 'D';
    kkcc(&g, &kkccD, src, dst);
    EXPECT_EQ(kkccD.type, 'A');   // for good: the setting's return does not undo it
    // Without this, every later user of kkccD in the process would get type 'A'.
    kkccD = savedD;
}

TEST(KkccDriver, DecimalsOfOtherSourcesAreNotWritten)
{
    unsigned char src[4] = {'1', '2', '3', '4'};
    unsigned char dst[8];
    // If the source's one decimal were applied to the digits, 1234 would be read as 123,4 and the
    // result would be 123400.
    kkccfeldTyp s{1, 4, 'G', 1, {0, 0}};
    kkccfeldTyp d{1, 8, 'B', 3, {0, 0}};
    ASSERT_EQ(kkcc(&s, &d, src, dst), 0);
    EXPECT_EQ(s.decimals, 1);
    EXPECT_EQ(d.decimals, 3);
    int64_t v;
    // Copied out because a byte array need not be aligned for an int64_t.
    std::memcpy(&v, dst, 8);
    EXPECT_EQ(v, 1234000);   // 1234 with no comma is 1234,0
}

TEST(KkccTables, SignedClassIsTheSignedTypes)
{
    const std::string signedTypes = "BEGIKMRSUimrs";
    // All 256 codes are compared, so a letter wrongly added to the class fails just like one that
    // is missing.
    for (int c = 0; c < 256; ++c) {
        const bool isSigned = (kkcc_typen[c] & KKCC_SIGNED) != 0;
        EXPECT_EQ(isSigned, c != 0 && signedTypes.find(char(c)) != std::string::npos)
            << "letter " << c;
    }
}

TEST(KkccTables, TextClassIsTheTextTypes)
{
    const std::string textTypes = "WXYZw";
    for (int c = 0; c < 256; ++c) {
        const bool isText = (kkcc_typen[c] & KKCC_TEXT) != 0;
        EXPECT_EQ(isText, c != 0 && textTypes.find(char(c)) != std::string::npos)
            << "letter " << c;
    }
}

TEST(KkccTables, HexValues)
{
    // 103 is 'f' + 1, so the loop ends with the last hexadecimal digit and reads no entry beyond
    // it.
    for (int c = 0; c < 103; ++c) {
        int expected = -1;
        if (c >= '0' && c <= '9')
            expected = c - '0';
        else if (c >= 'A' && c <= 'F')
            expected = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            expected = c - 'a' + 10;
        EXPECT_EQ(kkcc_hex2bintab[c], expected) << "code " << c;
    }
    // Each digit kkcc_hextab writes must be read back as the same value, which ties the two tables
    // together.
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(kkcc_hex2bintab[static_cast<unsigned char>(kkcc_hextab[v])], v);
}

TEST(KkccTables, PowersOfTen)
{
    int64_t p = 1;
    long double q = 1;
    for (int i = 0; i <= kkccMaxDecimals; ++i) {
        EXPECT_EQ(kkcc_komtab[i], p);
        EXPECT_EQ(kkcc_dkomtab[i], q);
        // No multiplication after the last entry: the next power might overflow int64_t. Powers of
        // ten that fit int64_t are exact in long double, so comparing with EXPECT_EQ is sound.
        if (i < kkccMaxDecimals) {
            p *= 10;
            q *= 10;
        }
    }
}

TEST(KkccTables, MonthDaysFollowTheYear)
{
    EXPECT_EQ(kkccMonthDays(2021, 2), 28);
    EXPECT_EQ(kkccMonthDays(2024, 2), 29);
    // 1900 is divisible by 100 but not by 400 and has no 29 February, while 2000 has one. A month
    // outside the year, such as 13, gives 0 days.
    EXPECT_EQ(kkccMonthDays(1900, 2), 28);
    EXPECT_EQ(kkccMonthDays(2000, 2), 29);
    EXPECT_EQ(kkccMonthDays(2021, 4), 30);
    EXPECT_EQ(kkccMonthDays(2021, 13), 0);
    EXPECT_EQ(kkcc_montab[2], 28);   // the shared table is never rewritten
}

TEST(KkccCheckset, BlanksTextWithoutDigits)
{
    unsigned char none[4] = {'a', ',', '-', ' '};
    // 1 means that no digit was found and the text was overwritten with blanks; 0 means that it
    // was left as it stood.
    EXPECT_EQ(kkcc_checkset_blank(4, none), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(none), 4), "    ");
    unsigned char some[4] = {'a', ',', '7', ' '};
    EXPECT_EQ(kkcc_checkset_blank(4, some), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(some), 4), "a,7 ");
    // Only len characters count.
    unsigned char late[4] = {'x', 'y', '1', '2'};
    EXPECT_EQ(kkcc_checkset_blank(2, late), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(late), 4), "  12");
}

// Two threads convert at the same time with different separators and decimals
// through shared descriptors: the 'I' target's point must never leak into the
// other thread's comma, the shared descriptors' written decimals must not mix up
// the results, and each thread's rounding mode must be its own.
TEST(KkccThreads, ConcurrentConversionsKeepTheirSettings)
{
    SettingsGuard guard;
    const kkccfeldTyp savedR8 = kkccr8;
    constexpr int rounds = 20000;
    // The threads only count their failures; the single check follows after both have been joined.
    std::atomic<int> failures{0};
    // Both threads spin on this flag until the second one exists, so that their loops overlap.
    std::atomic<bool> go{false};

    auto pointThread = [&] {
        unsigned char text[8];
        std::memcpy(text, "1234,56-", 8);
        // Two decimals must give 2,99: the value is cut, and rounding to nearest would give 3,00.
        // With the other thread's three decimals it would read 2,999.
        const double x = 2.999;
        kkccfeldTyp i10{1, 10, 'I', 2, {0, 0}};
        kkccfeldTyp g6{1, 6, 'G', 2, {0, 0}};
        while (!go.load())
            ;
        for (int n = 0; n < rounds; ++n) {
            char out[10];
            if (kkcc(&kkccG82, &i10, text, reinterpret_cast<unsigned char *>(out)) != 0
                || std::memcmp(out, "  -1234.56", 10) != 0)
                ++failures;
            if (kkcc(&kkccr8, &g6, reinterpret_cast<unsigned char *>(const_cast<double *>(&x)),
                     reinterpret_cast<unsigned char *>(out))
                    != 0
                || std::memcmp(out, "  2,99", 6) != 0 || std::fegetround() != FE_TONEAREST)
                ++failures;
        }
    };
    auto commaThread = [&] {
        unsigned char text[8];
        std::memcpy(text, "  12,34-", 8);
        // Three decimals give 1995; with the other thread's two decimals the result would be 199.
        const double x = 1.995;
        kkccfeldTyp e12{1, 12, 'E', 3, {0, 0}};
        kkccfeldTyp b4{1, 4, 'B', 3, {0, 0}};
        while (!go.load())
            ;
        for (int n = 0; n < rounds; ++n) {
            char out[12];
            if (kkcc(&kkccG82, &e12, text, reinterpret_cast<unsigned char *>(out)) != 0
                || std::memcmp(out, "     12,340-", 12) != 0)
                ++failures;
            int32_t v = 0;
            if (kkcc(&kkccr8, &b4, reinterpret_cast<unsigned char *>(const_cast<double *>(&x)),
                     reinterpret_cast<unsigned char *>(&v))
                    != 0
                || v != 1995)
                ++failures;
        }
    };

    std::thread a(pointThread);
    std::thread b(commaThread);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(kkcc_komma.load(), ',');
    const int8_t dec = kkccr8.decimals;
    EXPECT_TRUE(dec == 2 || dec == 3) << int(dec);   // the last writer's target decimals
    // Later tests must not inherit the decimals that the threads left in the shared descriptor.
    kkccr8 = savedR8;
}

} // namespace
