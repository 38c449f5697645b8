// kkstring_test.cpp: copying, terminating and appending blank-padded fields.
#include "base/kkstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

constexpr char fillByte = '#';   // marks bytes the call must not touch

std::string nameOf(const char *name)
{
    return std::string(name);
}

// ---- cpy0, cpybl, cpybl1, cpybl2: texts from fields ----

enum class CopyFn { Cpy0, Cpybl, Cpybl1, Cpybl2 };

// One row type serves four functions that read toLen differently. For cpy0 and cpybl it is the
// buffer size, NUL included: size 3 leaves two characters. For cpybl1 and cpybl2 it is the
// greatest text length, and the NUL goes behind it: 3 gives "ABC" and a fourth byte. Callers of
// those two need a buffer one byte larger than toLen.
struct CopyCase {
    const char *name;
    CopyFn fn;
    int toLen;
    std::string from;          // its bytes; a NUL is added behind them
    // With 0 the source is read up to its NUL. A positive length lets cpy0 copy NUL bytes as data,
    // whereas cpybl1 stops at a NUL even then.
    int fromLen;
    std::string expected;      // the written bytes, NUL included, then untouched '#'
    int result;                // -1: the function returns nothing
};

class CopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, CopiesAndTerminates)
{
    const CopyCase &c = GetParam();
    char buf[32];
    std::memset(buf, fillByte, sizeof buf);
    const std::string src = c.from;    // c_str() gives the NUL behind the bytes
    // cpy0 returns nothing, so its rows keep this -1 and can share the check below.
    int r = -1;
    switch (c.fn) {
    case CopyFn::Cpy0: cpy0(buf, c.toLen, src.c_str(), c.fromLen); break;
    case CopyFn::Cpybl: r = cpybl(buf, c.toLen, src.c_str(), c.fromLen); break;
    case CopyFn::Cpybl1: r = cpybl1(buf, c.toLen, src.c_str(), c.fromLen); break;
    case CopyFn::Cpybl2: r = cpybl2(buf, c.toLen, src.c_str(), c.fromLen); break;
    }
    EXPECT_EQ(r, c.result);
    // The explicit length makes the comparison include NUL bytes. Built from the pointer alone,
    // the string would end at the first one.
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
    // Everything behind the expected bytes must still be filler, which catches a function that
    // pads or clears the rest of the buffer.
    for (size_t i = c.expected.size(); i < sizeof buf; ++i)
        ASSERT_EQ(buf[i], fillByte) << "byte " << i;
}

// The s suffix keeps the bytes behind a NUL in a literal. Padding is any byte up to the blank,
// compared unsigned, so tabs are trimmed and 0xe4 is text. cpybl cuts first and trims afterwards:
// "AB CD" at size 4 becomes "AB ", then "AB" with result 2. cpybl2 drops a blank followed by
// another blank or by the end of the source, but at its size limit it keeps one that has text
// behind it, hence "AB " with result 3.
const CopyCase copyCases[] = {
    {"cpy0Length", CopyFn::Cpy0, 8, "ABCDEF", 3, "ABC\0#"s, -1},
    {"cpy0LengthKeepsNul", CopyFn::Cpy0, 8, "AB\0CD"s, 5, "AB\0CD\0#"s, -1},
    {"cpy0LengthCut", CopyFn::Cpy0, 4, "ABCDEF", 6, "ABC\0#"s, -1},
    {"cpy0UpToNul", CopyFn::Cpy0, 8, "AB\0CD"s, 0, "AB\0#"s, -1},
    {"cpy0UpToNulCut", CopyFn::Cpy0, 4, "ABCDEF", 0, "ABC\0#"s, -1},
    {"cpy0SizeOne", CopyFn::Cpy0, 1, "ABC", 3, "\0#"s, -1},
    {"cpy0SizeZero", CopyFn::Cpy0, 0, "ABC", 3, "#", -1},
    {"cpyblTrailingBlanks", CopyFn::Cpybl, 8, "AB   ", 5, "AB\0#"s, 2},
    {"cpyblCutAtSize", CopyFn::Cpybl, 3, "ABCD", 4, "AB\0#"s, 2},
    {"cpyblAllBlank", CopyFn::Cpybl, 8, "     ", 5, "\0#"s, 0},
    {"cpyblUpToNul", CopyFn::Cpybl, 8, "AB  ", 0, "AB\0#"s, 2},
    {"cpyblEmpty", CopyFn::Cpybl, 8, "", 0, "\0#"s, 0},
    {"cpyblControlIsPadding", CopyFn::Cpybl, 8, "AB\t\n ", 5, "AB\0#"s, 2},
    {"cpyblHighByteIsText", CopyFn::Cpybl, 8, "A\xe4 ", 3, "A\xe4\0#"s, 2},
    {"cpyblInnerBlankKept", CopyFn::Cpybl, 8, "A B  ", 5, "A B\0#"s, 3},
    {"cpyblCutThenTrimmed", CopyFn::Cpybl, 4, "AB CD", 5, "AB\0#"s, 2},
    {"cpyblSizeZero", CopyFn::Cpybl, 0, "AB", 2, "#", 0},
    {"cpybl1StopsAtBlank", CopyFn::Cpybl1, 8, "AB CD", 0, "AB\0#"s, 2},
    {"cpybl1SizeLimit", CopyFn::Cpybl1, 3, "ABCDEF", 0, "ABC\0#"s, 3},
    {"cpybl1LengthLimit", CopyFn::Cpybl1, 8, "ABCDEF", 4, "ABCD\0#"s, 4},
    {"cpybl1StopsAtNul", CopyFn::Cpybl1, 8, "AB\0CD"s, 5, "AB\0#"s, 2},
    {"cpybl1Empty", CopyFn::Cpybl1, 8, "", 0, "\0#"s, 0},
    {"cpybl2SingleBlankKept", CopyFn::Cpybl2, 20, "AB CD  EF", 0, "AB CD\0#"s, 5},
    {"cpybl2DoubleBlankStops", CopyFn::Cpybl2, 20, "AB  CD", 0, "AB\0#"s, 2},
    {"cpybl2BlankBeforeNul", CopyFn::Cpybl2, 20, "AB ", 0, "AB\0#"s, 2},
    {"cpybl2BlankAtSourceEnd", CopyFn::Cpybl2, 20, "AB C", 3, "AB\0#"s, 2},
    {"cpybl2SizeLimit", CopyFn::Cpybl2, 4, "ABCDEF", 0, "ABCD\0#"s, 4},
    {"cpybl2BlankAtSizeLimit", CopyFn::Cpybl2, 3, "AB CD", 0, "AB \0#"s, 3},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CopyTest, ::testing::ValuesIn(copyCases),
                         [](const auto &info) { return nameOf(info.param.name); });

TEST(Kkstring, NullSourceGivesEmptyText)
{
    char buf[4] = {'#', '#', '#', '#'};
    // A null source with length 0 counts as empty text: one NUL is written and the next byte stays
    // as it was.
    cpy0(buf, 4, nullptr, 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '#');
    // The first call left a NUL here, so it is overwritten to prove that cpybl writes its own.
    buf[0] = '#';
    EXPECT_EQ(cpybl(buf, 4, nullptr, 0), 0);
    EXPECT_EQ(buf[0], '\0');
}

// ---- cpyW, setW, setbl0: fields ----

struct FieldCase {
    const char *name;
    int toLen;
    std::string from;
    int fromLen;
    std::string expected;      // the field, then untouched '#'
};

class CpyWTest : public ::testing::TestWithParam<FieldCase> {};

// cpyW always fills exactly toLen bytes and adds no NUL, so the byte right behind the field must
// still be '#'. Such a field cannot be handed to functions that expect a terminated string.
TEST_P(CpyWTest, FillsFieldWithoutTerminator)
{
    const FieldCase &c = GetParam();
    char buf[16];
    std::memset(buf, fillByte, sizeof buf);
    const std::string src = c.from;
    cpyW(buf, c.toLen, src.c_str(), c.fromLen);
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
    for (size_t i = c.expected.size(); i < sizeof buf; ++i)
        ASSERT_EQ(buf[i], fillByte) << "byte " << i;
}

// Text shorter than the field is filled up with blanks and longer text is cut. With length 5 the
// NUL in "AB\0CD" is copied as data and one blank fills the sixth byte; with length 0 it would end
// the text.
const FieldCase cpyWCases[] = {
    {"textBlankFilled", 6, "AB", 0, "AB    #"},
    {"longerSourceCut", 3, "ABCDE", 5, "ABC#"},
    {"shorterLengthBlankFilled", 6, "ABC", 2, "AB    #"},
    {"equalLength", 3, "ABC", 3, "ABC#"},
    {"noNulInField", 4, "ABCDEFGH", 0, "ABCD#"},
    {"lengthCopiesNulAsIs", 6, "AB\0CD"s, 5, "AB\0CD #"s},
    {"emptyText", 3, "", 0, "   #"},
    {"sizeZero", 0, "AB", 0, "#"},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CpyWTest, ::testing::ValuesIn(cpyWCases),
                         [](const auto &info) { return nameOf(info.param.name); });

TEST(Kkstring, SetWFillsExactly)
{
    char buf[6];
    std::memset(buf, fillByte, sizeof buf);
    EXPECT_EQ(setW(buf, 'x', 3), buf);
    EXPECT_EQ(std::string(buf, 6), "xxx###");
    // Length 0 writes nothing, so no 'y' appears.
    setW(buf, 'y', 0);
    EXPECT_EQ(std::string(buf, 6), "xxx###");
}

struct Setbl0Case {
    const char *name;
    std::string field;
    std::string expected;      // the whole field afterwards
    int result;
};

class Setbl0Test : public ::testing::TestWithParam<Setbl0Case> {};

// setbl0 turns a blank-padded field into a C string in place. The NUL has to fit inside the field,
// so a completely filled field loses its last byte: "ABCDEF" becomes "ABCDE" with result 5, and a
// single "A" becomes empty.
TEST_P(Setbl0Test, TerminatesAfterLastByteAboveBlank)
{
    const Setbl0Case &c = GetParam();
    char buf[16];
    std::memset(buf, fillByte, sizeof buf);
    // Only the field's own bytes are copied, without a NUL, so the byte behind it is still '#' and
    // would show a terminator written one place too far.
    std::memcpy(buf, c.field.data(), c.field.size());
    EXPECT_EQ(setbl0(buf, int(c.field.size())), c.result);
    EXPECT_EQ(std::string(buf, c.field.size()), c.expected);
    EXPECT_EQ(buf[c.field.size()], fillByte);
}

// Just one byte of the field changes. In the row with control bytes the NUL replaces \x01, while
// \x02 and the blanks behind it stay.
const Setbl0Case setbl0Cases[] = {
    {"trailingBlanks", "AB    ", "AB\0   "s, 2},
    {"lastByteBecomesNul", "ABCDEF", "ABCDE\0"s, 5},
    {"allBlank", "      ", "\0     "s, 0},
    {"oneBlankAtEnd", "ABCDE ", "ABCDE\0"s, 5},
    {"controlBytesArePadding", "AB\x01\x02  ", "AB\0\x02  "s, 2},
    {"highByteIsText", "A\xe4  ", "A\xe4\0 "s, 2},
    {"singleByte", "A", "\0"s, 0},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, Setbl0Test, ::testing::ValuesIn(setbl0Cases),
                         [](const auto &info) { return nameOf(info.param.name); });

// ---- catu, catblu and their wide forms ----

struct CatuCase {
    // len selects the mode: a positive value copies exactly that many bytes, 0 copies up to the
    // NUL, -1 and -2 stop at the first blank or NUL, and -3 copies up to the NUL without trailing
    // blanks. The row with -4 appends nothing.
    const char *name;
    int len;
    std::string from;
    std::string expected;      // appended bytes
};

class CatuTest : public ::testing::TestWithParam<CatuCase> {};

// The cursor moves forward by the number of bytes appended, which is also the result, so calls can
// be chained. No NUL is written; a caller who needs one adds it after the last append.
TEST_P(CatuTest, AppendsByMode)
{
    const CatuCase &c = GetParam();
    char buf[32];
    std::memset(buf, fillByte, sizeof buf);
    char *cur = buf;
    const std::string src = c.from;
    EXPECT_EQ(catu(c.len, &cur, src.c_str()), int(c.expected.size()));
    EXPECT_EQ(cur, buf + c.expected.size());
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
    EXPECT_EQ(*cur, fillByte) << "no terminator";

    // The wide form takes the same characters.
    std::wstring wsrc(src.begin(), src.end());
    wchar_t wbuf[32];
    wmemset(wbuf, L'#', 32);
    wchar_t *wcur = wbuf;
    EXPECT_EQ(catuw(c.len, &wcur, wsrc.c_str()), int(c.expected.size()));
    EXPECT_EQ(wcur, wbuf + c.expected.size());
    EXPECT_EQ(std::wstring(wbuf, c.expected.size()),
              std::wstring(c.expected.begin(), c.expected.end()));
    EXPECT_EQ(*wcur, L'#');
}

// An exact length does not stop at a NUL: 9 bytes of the second row are seven characters, the NUL
// and the X. Mode -3 trims blanks alone, so the tab in "AB\t " stays.
const CatuCase catuCases[] = {
    {"exactLength", 3, "AB CD  ", "AB "},
    {"exactLengthPastNul", 9, "AB CD  \0XY"s, "AB CD  \0X"s},
    {"upToNul", 0, "AB CD  \0XY"s, "AB CD  "},
    {"upToBlank", -1, "AB CD  ", "AB"},
    {"upToBlankOrNul", -1, "ABC", "ABC"},
    {"upToNulOrBlank", -2, "AB CD  ", "AB"},
    {"trailingBlanksDropped", -3, "AB CD  ", "AB CD"},
    {"onlyBlankTrimmed", -3, "AB\t ", "AB\t"},
    {"otherNegativeNothing", -4, "AB", ""},
    {"emptyText", 0, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CatuTest, ::testing::ValuesIn(catuCases),
                         [](const auto &info) { return nameOf(info.param.name); });

TEST(Kkstring, CatNullWritesMarkerForNullSource)
{
    char buf[16];
    std::memset(buf, fillByte, sizeof buf);
    char *cur = buf;
    // A null source appends the six characters of "<NULL>". Any other source follows catu's modes,
    // so -1 stops at the blank and adds only the x.
    EXPECT_EQ(catNULL(0, &cur, nullptr), 6);
    EXPECT_EQ(catNULL(-1, &cur, "x y"), 1);
    EXPECT_EQ(cur, buf + 7);
    EXPECT_EQ(std::string(buf, 8), "<NULL>x#");
}

TEST(Kkstring, CatbluKeepsOnlyBytesAboveBlank)
{
    char buf[16];
    std::memset(buf, fillByte, sizeof buf);
    char *cur = buf;
    // All five bytes are copied, then the cursor goes back behind the last byte above blank. The
    // next append starts there and overwrites the leftovers.
    EXPECT_EQ(catblu(0, &cur, "AB \t\n"), 2);
    EXPECT_EQ(cur, buf + 2);
    // The dropped bytes stay in memory behind the cursor.
    EXPECT_EQ(std::string(buf, 6), "AB \t\n#");
    // The inner blank stays because the third byte, D, is above blank.
    EXPECT_EQ(catblu(3, &cur, "C DEF"), 3);
    EXPECT_EQ(std::string(buf, cur - buf), "ABC D");
}

TEST(Kkstring, CatbluLooksOnlyAtItsOwnBytes)
{
    char buf[16];
    std::memset(buf, fillByte, sizeof buf);
    char *cur = buf;
    // This leaves two blanks right before the cursor. A trim that ran back past its own start
    // would move the cursor from 3 to 1.
    catu(3, &cur, "a  ");
    // An all-blank append keeps nothing, but must not eat the earlier blanks.
    EXPECT_EQ(catblu(0, &cur, "  "), 0);
    EXPECT_EQ(cur, buf + 3);
}

TEST(Kkstring, CatbluwLooksOnlyAtItsOwnCharacters)
{
    wchar_t buf[16];
    wmemset(buf, L'#', 16);
    wchar_t *cur = buf;
    catuw(3, &cur, L"a  ");
    EXPECT_EQ(catbluw(0, &cur, L"  "), 0);
    EXPECT_EQ(cur, buf + 3);
    // The blank and the control character are both dropped, so the cursor advances by 2, from 3 to
    // 5.
    EXPECT_EQ(catbluw(0, &cur, L"xy \x01"), 2);
    EXPECT_EQ(cur, buf + 5);
    EXPECT_EQ(std::wstring(buf, 5), L"a  xy");
    // Wide characters beyond 8 bits count as text.
    EXPECT_EQ(catbluw(2, &cur, L"\x20ac "), 1);
    EXPECT_EQ(cur[-1], L'\x20ac');
}

// ---- catb ----

struct CatbCase {
    // A separator of 0 means that none is written. The expected text has the same length as the
    // field, because catb works inside it and never makes it longer.
    const char *name;
    std::string field;
    int fieldLen;              // as passed (0: strlen)
    std::string text;
    int textLen;
    char sep1, sep2;
    std::string expected;      // the field afterwards
};

class CatbTest : public ::testing::TestWithParam<CatbCase> {};

// The text goes behind the last byte above blank, after the separators, and is cut at the end of
// the field.
TEST_P(CatbTest, AppendsIntoField)
{
    const CatbCase &c = GetParam();
    char buf[24];
    std::memset(buf, fillByte, sizeof buf);
    // The NUL is copied along because the row with field length 0 has its length measured by it.
    // It also serves as a guard: the append must not overwrite it.
    std::memcpy(buf, c.field.c_str(), c.field.size() + 1);
    catb(buf, c.fieldLen, c.text.c_str(), c.textLen, c.sep1, c.sep2);
    EXPECT_EQ(std::string(buf, c.field.size()), c.expected);
    EXPECT_EQ(buf[c.field.size()], '\0');
    EXPECT_EQ(buf[c.field.size() + 1], fillByte);
}

// An empty field still gets the separator, giving ",CD". With a single free byte just the first
// separator fits, and the second one and the text are lost. With length 0 the field "AB  " has
// four bytes, which leaves room for the comma and the C.
const CatbCase catbCases[] = {
    {"textCutAtFieldEnd", "AB      ", 8, "CDEFGHIJ", 0, ',', 0, "AB,CDEFG"},
    {"twoSeparators", "AB      ", 8, "CD", 0, ',', ' ', "AB, CD  "},
    {"emptyField", "        ", 8, "CD", 0, ',', 0, ",CD     "},
    {"fullFieldUntouched", "ABCDEFGH", 8, "XY", 0, ',', 0, "ABCDEFGH"},
    {"onlyFirstSeparatorFits", "ABCDEFG ", 8, "XY", 0, ',', '-', "ABCDEFG,"},
    {"innerBlanksKept", "AB  x   ", 8, "CD", 0, ',', 0, "AB  x,CD"},
    {"textLength", "AB      ", 8, "CDEF", 2, 0, 0, "ABCD    "},
    {"controlBytesArePadding", "AB\t     ", 8, "CD", 0, ',', 0, "AB,CD   "},
    {"fieldUpToNul", "AB  ", 0, "CD", 0, ',', 0, "AB,C"},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CatbTest, ::testing::ValuesIn(catbCases),
                         [](const auto &info) { return nameOf(info.param.name); });

// ---- catitoa0, catitoan ----

struct CatitoaCase {
    const char *name;
    int64_t value;
    int len;
    std::string zeroForm;      // catitoa0
    std::string blankForm;     // catitoan
};

class CatitoaTest : public ::testing::TestWithParam<CatitoaCase> {};

TEST_P(CatitoaTest, AppendsNumber)
{
    const CatitoaCase &c = GetParam();
    // Both functions run on the same value and width, first with leading zeros and then with
    // leading blanks.
    for (int blank = 0; blank < 2; ++blank) {
        const std::string &expected = blank ? c.blankForm : c.zeroForm;
        char buf[32];
        std::memset(buf, fillByte, sizeof buf);
        // The number starts one byte into the buffer, so this byte shows whether digits were
        // written in front of the cursor.
        buf[0] = 'x';
        char *cur = buf + 1;
        const int n = blank ? catitoan(&cur, c.value, c.len) : catitoa0(&cur, c.value, c.len);
        EXPECT_EQ(n, int(expected.size())) << "blank form " << blank;
        EXPECT_EQ(cur, buf + 1 + expected.size());
        EXPECT_EQ(std::string(buf + 1, expected.size()), expected) << "blank form " << blank;
        EXPECT_EQ(buf[0], 'x');
        EXPECT_EQ(*cur, fillByte) << "no terminator";
    }
}

// In a fixed width the minus sign takes the last place, so -42 in 5 becomes "0042-", and digits
// that do not fit are dropped from the left. Widths 0, 19 and -1 write the number without padding
// and with the minus in front. The width 0 rows show a limit of ten characters: 1234567890123
// keeps its low ten digits, and -1234567890 loses its sign because the digits fill all ten places.
const CatitoaCase catitoaCases[] = {
    {"width5", 42, 5, "00042", "   42"},
    {"zero", 0, 3, "000", "  0"},
    {"negativeMinusLast", -42, 5, "0042-", "  42-"},
    {"lowDigitsKept", 123456, 3, "456", "456"},
    {"innerZerosStay", 1000, 6, "001000", "  1000"},
    {"width1", 5, 1, "5", "5"},
    {"width18", 7, 18, "000000000000000007", "                 7"},
    {"width0Left", 42, 0, "42", "42"},
    {"width0Negative", -42, 0, "-42", "-42"},
    {"width0TenDigits", -123456789, 0, "-123456789", "-123456789"},
    {"width0LowTenDigits", 1234567890123LL, 0, "4567890123", "4567890123"},
    {"width0NoRoomForSign", -1234567890, 0, "1234567890", "1234567890"},
    {"width19Left", 42, 19, "42", "42"},
    {"negativeWidthLeft", 42, -1, "42", "42"},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CatitoaTest, ::testing::ValuesIn(catitoaCases),
                         [](const auto &info) { return nameOf(info.param.name); });

// ---- catHEX ----

struct HexCase {
    // A len of 0 reads up to the NUL. The result is the value of the last input byte, taken as
    // unsigned, so "\xff" gives 255 and not -1; empty input gives 0.
    const char *name;
    std::string input;
    int len;
    std::string expected;
    int result;
};

class CatHexTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(CatHexTest, AppendsPrintableForm)
{
    const HexCase &c = GetParam();
    char buf[64];
    std::memset(buf, fillByte, sizeof buf);
    char *cur = buf;
    const std::string src = c.input;
    EXPECT_EQ(catHEX(c.len, &cur, src.c_str()), c.result);
    // The length comes from the cursor, because catHEX reports the last byte and not the number of
    // characters appended.
    EXPECT_EQ(std::string(buf, cur - buf), c.expected);
    EXPECT_EQ(*cur, fillByte) << "no terminator";
}

// Control bytes, the backslash and bytes from 0x80 up become a backslash and two hex digits, while
// 0x7f is copied as it is. A run of NULs at the end shrinks to "\00...", so "A\0\0" gives
// "A\00...". If the input is nothing but NULs, the first is written out on its own and the rest
// are shortened. A NUL with text behind it is escaped normally.
const HexCase hexCases[] = {
    {"controlBackslashNul", "A\n\\\0"s, 4, "A\\0a\\5c\\00...", 0},
    {"plainText", "AB", 0, "AB", 'B'},
    {"highAndDelete", "\x80\x7f~", 3, "\\80\x7f~", '~'},
    {"allNulFirstStays", "\0\0\0"s, 3, "\\00\\00...", 0},
    {"trailingNulsDropped", "A\0\0"s, 3, "A\\00...", 0},
    {"innerNulEscaped", "A\0B"s, 3, "A\\00B", 'B'},
    {"lastByteUnsigned", "\xff", 1, "\\ff", 0xff},
    {"lastControl", "\x1f", 1, "\\1f", 0x1f},
    {"blankCopied", " ", 1, " ", ' '},
    {"empty", "", 0, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Kkstring, CatHexTest, ::testing::ValuesIn(hexCases),
                         [](const auto &info) { return nameOf(info.param.name); });

} // namespace
