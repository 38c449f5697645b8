// conv_field_test.cpp: byte fields to and from strings in the server character
// set and UTF-8, the character-set switch (also while another thread converts),
// and the UTF-16 helpers.
#include "core/conv.h"

#include <QTextCodec>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test runs with the server's ISO-8859-15 and leaves the locale codec as
// it found it, so other tests of the program see no change.
class ConvField : public ::testing::Test {
protected:
    // The locale codec is saved first, because setting the server's set replaces it as well.
    void SetUp() override
    {
        saved = QTextCodec::codecForLocale();
        Conv::setBasisZeichensatzServer("ISO-8859-15");
    }
    // The order matters: setting the server's set also changes the locale codec, so the saved one
    // has to be put back last.
    void TearDown() override
    {
        Conv::setBasisZeichensatzServer("ISO-8859-15");
        QTextCodec::setCodecForLocale(saved);
    }
    QTextCodec *saved = nullptr;
};

// Copies the first n bytes so that they can be compared as a whole; the field must hold at least n
// bytes.
std::vector<uchar> bytes(const uchar *f, int n)
{
    return std::vector<uchar>(f, f + n);
}

struct CopyCase {
    const char *name;
    const char *utf8Text;
    int width;
    std::vector<uchar> expect;   // the first bytes of the field
    int result;
};

// The width includes the NUL and the result counts it. "ABC" in 3 bytes therefore keeps only A and
// B and returns 3, while in 5 bytes it is whole and returns 4. A character that the server's set
// lacks, such as the arrow, is written as a question mark.
const CopyCase copyCases[] = {
    {"abcInto3", "ABC", 3, {'A', 'B', 0}, 3},
    {"abcInto5", "ABC", 5, {'A', 'B', 'C', 0}, 4},
    {"abcInto4", "ABC", 4, {'A', 'B', 'C', 0}, 4},
    {"abcInto1", "ABC", 1, {0}, 1},
    {"emptyText", "", 5, {0}, 1},
    {"euroInServerSet", "\xe2\x82\xac\x31", 5, {0xA4, '1', 0}, 3},
    {"umlautOneByte", "\xc3\xa4\xc3\xb6", 3, {0xE4, 0xF6, 0}, 3},
    {"notInSetBecomesQuestion", "\xe2\x86\x92", 3, {'?', 0}, 2},
};

class CopyKK : public ConvField, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyKK, TextAndNulWithinTheField)
{
    const CopyCase &c = GetParam();
    std::vector<uchar> field(size_t(c.width) + 4, 0xEE);   // guard bytes after the field
    EXPECT_EQ(Conv::copyKKString(QString::fromUtf8(c.utf8Text), field.data(), c.width), c.result);
    // Only the bytes up to the NUL are compared; what lies between it and the width is left open.
    EXPECT_EQ(bytes(field.data(), int(c.expect.size())), c.expect);
    for (size_t i = size_t(c.width); i < field.size(); ++i)
        EXPECT_EQ(field[i], 0xEE) << "written past the field at " << i;
}

INSTANTIATE_TEST_SUITE_P(Conv, CopyKK, ::testing::ValuesIn(copyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConvField, EventRecordLengthOfAShortText)
{
    uchar text[256];
    // Three characters and the NUL make 4, and 112 + 4 = 116.
    EXPECT_EQ(112 + Conv::copyKKString(QStringLiteral("ABC"), text, 256), 116);
    // a text that fills the field keeps 255 bytes and the NUL: the largest record
    const QString longText(300, QLatin1Char('x'));
    // A text of 300 characters is cut to 255 and the NUL makes it 256, so 112 + 256 = 368 cannot
    // be exceeded with this width.
    EXPECT_EQ(112 + Conv::copyKKString(longText, text, 256), 368);
    EXPECT_EQ(text[254], 'x');
    EXPECT_EQ(text[255], 0);
}

// With a width of zero or less there is no room even for the NUL, so the result is 0 and the guard
// byte must survive. A null field is answered with 0 too.
TEST_F(ConvField, CopyIntoNothingWritesNothing)
{
    uchar guard = 0xEE;
    EXPECT_EQ(Conv::copyKKString(QStringLiteral("A"), &guard, 0), 0);
    EXPECT_EQ(Conv::copyKKString(QStringLiteral("A"), &guard, -5), 0);
    EXPECT_EQ(Conv::copyKKStringUtf8(QStringLiteral("A"), &guard, 0), 0);
    Conv::cpyKKString(QStringLiteral("A"), &guard, 0);
    EXPECT_EQ(guard, 0xEE);
    EXPECT_EQ(Conv::copyKKString(QStringLiteral("A"), nullptr, 5), 0);
}

// This call fills exactly the given width: short text is padded with blanks, long text is cut, and
// no NUL is added. The last two bytes of the array lie beyond the width of 4 and must keep their
// 0xEE.
TEST_F(ConvField, CpyKKStringBlankFillsWithoutNul)
{
    uchar f[6];
    std::memset(f, 0xEE, sizeof f);
    Conv::cpyKKString(QStringLiteral("AB"), f, 4);
    EXPECT_EQ(bytes(f, 6), (std::vector<uchar>{'A', 'B', ' ', ' ', 0xEE, 0xEE}));
    Conv::cpyKKString(QStringLiteral("ABCDEF"), f, 4);
    EXPECT_EQ(bytes(f, 6), (std::vector<uchar>{'A', 'B', 'C', 'D', 0xEE, 0xEE}));
    Conv::cpyKKString(QString::fromUtf8("\xe2\x82\xac"), f, 2);
    EXPECT_EQ(bytes(f, 2), (std::vector<uchar>{0xA4, ' '}));
}

struct Utf8Case {
    const char *name;
    const char *utf8Text;
    int width;
    std::vector<uchar> expect;
    int result;
};

// Unlike the copy in the server's set, a text that fills the width exactly gets no NUL and returns
// the width. A cut moves back to the start of a character: two euro signs in 4 bytes leave room
// for one of 3 bytes, then a NUL, which gives 4.
const Utf8Case utf8Cases[] = {
    {"shortGetsNul", "AB", 4, {'A', 'B', 0}, 3},
    {"exactFitNoNul", "ABC", 3, {'A', 'B', 'C'}, 3},
    {"longerCutAtWidth", "ABCDE", 3, {'A', 'B', 'C'}, 3},
    // U+00E4 is C3 A4: two bytes of room after A would split it
    {"umlautNotSplit", "A\xc3\xa4", 2, {'A', 0}, 2},
    {"umlautFits", "A\xc3\xa4", 3, {'A', 0xC3, 0xA4}, 3},
    {"euroNotSplitAtTwo", "\xe2\x82\xac", 2, {0}, 1},
    {"euroNotSplitAtThree", "\xe2\x82\xac\xe2\x82\xac", 4, {0xE2, 0x82, 0xAC, 0}, 4},
    {"fourByteCharacter", "a\xf0\x9f\x98\x80", 4, {'a', 0}, 2},
    {"fourByteCharacterFits", "a\xf0\x9f\x98\x80", 5, {'a', 0xF0, 0x9F, 0x98, 0x80}, 5},
};

class CopyUtf8 : public ConvField, public ::testing::WithParamInterface<Utf8Case> {};

TEST_P(CopyUtf8, WholeCharactersAndNeverMoreThanTheField)
{
    const Utf8Case &c = GetParam();
    std::vector<uchar> field(size_t(c.width) + 4, 0xEE);
    const int r = Conv::copyKKStringUtf8(QString::fromUtf8(c.utf8Text), field.data(), c.width);
    EXPECT_EQ(r, c.result);
    EXPECT_LE(r, c.width);
    EXPECT_EQ(bytes(field.data(), int(c.expect.size())), c.expect);
    for (size_t i = size_t(c.width); i < field.size(); ++i)
        EXPECT_EQ(field[i], 0xEE) << "written past the field at " << i;
    // what was written reads back as valid UTF-8
    EXPECT_TRUE(Conv::isValidCodec(reinterpret_cast<const char *>(field.data()),
                                   Conv::getFlen(field.data(), c.width), QStringLiteral("UTF-8")));
}

INSTANTIATE_TEST_SUITE_P(Conv, CopyUtf8, ::testing::ValuesIn(utf8Cases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadCase {
    const char *name;
    std::vector<uchar> field;
    int max;
    int flen;
    const char *utf8Expect;   // getKkString in ISO-8859-15
};

// The length ends at the first NUL or at max, whichever comes first, and then shrinks over
// trailing bytes up to the blank: A, tab, newline, 0x01 gives 1. Bytes have to be compared as
// unsigned, since 0xA0 as a signed char would be negative and would be trimmed.
const ReadCase readCases[] = {
    {"blankPadded", {'A', 'B', ' ', ' '}, 4, 2, "AB"},
    {"nulEndsIt", {'A', 0, 'C', 'D'}, 4, 1, "A"},
    {"fullWidthNoNul", {'A', 'B', 'C', 'D'}, 4, 4, "ABCD"},
    {"maxCutsBeforeEnd", {'A', 'B', 'C', 'D'}, 2, 2, "AB"},
    {"controlCharsTrimmed", {'A', '\t', '\n', 0x01, 0}, 5, 1, "A"},
    {"innerBlankKept", {'A', ' ', 'B', ' '}, 4, 3, "A B"},
    {"allBlank", {' ', ' ', ' '}, 3, 0, ""},
    {"serverSetEuro", {0xA4, ' '}, 2, 1, "\xe2\x82\xac"},
    {"highByteAboveBlankKept", {'A', 0xA0}, 2, 2, "A\xc2\xa0"},
    {"zeroMax", {'A'}, 0, 0, ""},
};

class ReadField : public ConvField, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadField, LengthAndTextOfAField)
{
    const ReadCase &c = GetParam();
    // The field is handed over with its limit and need not end in a NUL, so nothing at or behind
    // max may be read.
    EXPECT_EQ(Conv::getFlen(c.field.data(), c.max), c.flen);
    EXPECT_EQ(Conv::getKkString(c.field.data(), uint(c.max)), QString::fromUtf8(c.utf8Expect));
}

INSTANTIATE_TEST_SUITE_P(Conv, ReadField, ::testing::ValuesIn(readCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConvField, Utf8FieldReadsUpToNulAndTrims)
{
    // The y behind the NUL must not appear and the blank before it is trimmed. A limit of 2 ends
    // right after the two bytes of the first character.
    const uchar f[] = {0xC3, 0xA4, 'x', ' ', 0, 'y'};
    EXPECT_EQ(Conv::getUtf8String(f, sizeof f), QString::fromUtf8("\xc3\xa4x"));
    EXPECT_EQ(Conv::getUtf8String(f, 2), QString::fromUtf8("\xc3\xa4"));
    EXPECT_TRUE(Conv::getUtf8String(nullptr, 10).isEmpty());
}

TEST_F(ConvField, UnknownCharacterSetChangesNothing)
{
    QTextCodec *before = Conv::getBasisZeichensatzServer();
    EXPECT_FALSE(Conv::setBasisZeichensatzServer("no-such-charset-42"));
    EXPECT_FALSE(Conv::setBasisZeichensatzServer(""));
    EXPECT_FALSE(Conv::setBasisZeichensatzServer(nullptr));
    EXPECT_EQ(Conv::getBasisZeichensatzServer(), before);
    // The locale codec can be compared with the server's codec here because SetUp made them the
    // same one.
    EXPECT_EQ(QTextCodec::codecForLocale(), before);
}

struct CharsetCase {
    const char *name;
    bool taken;
};

// The server's set becomes the process's local 8-bit codec: only one byte per
// character with ASCII below 128 keeps every 8-bit field and the log whole.
const CharsetCase charsetCases[] = {
    {"windows-1252", true},
    {"KOI8-R", true},
    {"IBM 850", true},
    {"UTF-16", false},
    {"UTF-16LE", false},
    {"UTF-32", false},
    {"UTF-8", false},
    {"Shift_JIS", false},
    {"IBM 037", false},   // EBCDIC: 8-bit, but not ASCII
};

class ServerCharset : public ConvField, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(ServerCharset, OnlyAsciiCodePagesAreTaken)
{
    const CharsetCase &c = GetParam();
    // Makes sure that Qt knows the name. Otherwise a refused row would pass merely because the
    // codec is unknown, and not because the set is unsuitable.
    QTextCodec *codec = QTextCodec::codecForName(c.name);
    ASSERT_NE(codec, nullptr) << c.name;
    QTextCodec *before = Conv::getBasisZeichensatzServer();
    EXPECT_EQ(Conv::setBasisZeichensatzServer(c.name), c.taken);
    // A refused set must leave both places on the codec that SetUp chose; an accepted one must
    // reach both.
    EXPECT_EQ(Conv::getBasisZeichensatzServer(), c.taken ? codec : before);
    EXPECT_EQ(QTextCodec::codecForLocale(), c.taken ? codec : before);
}

INSTANTIATE_TEST_SUITE_P(Conv, ServerCharset, ::testing::ValuesIn(charsetCases), [](const auto &c) {
    // Test names allow only letters, digits and underscores, so "IBM 850" turns into IBM_850. The
    // cast is needed because isalnum is undefined for negative char values.
    std::string n = c.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST_F(ConvField, SwitchedSetIsUsedForFieldsAndTheLocale)
{
    uchar f[4];
    Conv::setBasisZeichensatzServer("windows-1252");
    EXPECT_EQ(Conv::getBasisZeichensatzServer()->mibEnum(), 2252);
    EXPECT_EQ(Conv::copyKKString(QString::fromUtf8("\xe2\x82\xac"), f, 4), 2);
    EXPECT_EQ(f[0], 0x80);   // the euro sign of windows-1252
    // toLocal8Bit goes through the locale codec, so this shows that the switch reached the whole
    // process and not just the field functions.
    EXPECT_EQ(QString::fromUtf8("\xe2\x82\xac").toLocal8Bit(), QByteArray("\x80"));
    Conv::setBasisZeichensatzServer("ISO-8859-15");
    EXPECT_EQ(Conv::copyKKString(QString::fromUtf8("\xe2\x82\xac"), f, 4), 2);
    EXPECT_EQ(f[0], 0xA4);
}

TEST_F(ConvField, SwitchWhileAnotherThreadConverts)
{
    // every conversion must come out whole in one of the two sets, never mixed
    // and never from a codec that went away
    std::atomic<bool> stop{false};
    // The worker only counts; the result is judged after it has ended.
    std::atomic<int> bad{0};
    std::atomic<int> rounds{0};
    // Three characters 20 times make 60. Each takes one byte in both sets, so with the NUL the
    // copy returns 61 and fits the 64 bytes.
    const QString text = QString::fromUtf8("\xe2\x82\xac\xc3\xa4z").repeated(20);
    QThread *worker = QThread::create([&] {
        uchar f[64];
        while (!stop.load()) {
            const int n = Conv::copyKKString(text, f, int(sizeof f));
            // The set may change between the two calls, so the text read back can differ from the
            // original. Its length of 60 still has to hold, as both sets map one byte to one
            // character.
            const QString back = Conv::getKkString(f, uint(n));
            if (n != 61 || (f[0] != 0xA4 && f[0] != 0x80))
                ++bad;
            if (back.size() != 60)
                ++bad;
            ++rounds;
        }
    });
    worker->start();
    for (int i = 0; i < 2000; ++i)
        Conv::setBasisZeichensatzServer(i % 2 ? "windows-1252" : "ISO-8859-15");
    // Without this wait the switches could all be over before the worker has converted anything,
    // and the test would prove nothing.
    while (rounds.load() < 100)
        QThread::yieldCurrentThread();
    stop = true;
    // The worker uses the local variables by reference and a running QThread must not be deleted,
    // so it has to finish first.
    worker->wait();
    delete worker;
    EXPECT_EQ(bad.load(), 0);
}

TEST(ConvCodec, ValidityOfBytesInANamedSet)
{
    EXPECT_TRUE(Conv::isValidCodec("\xc3\xa4", 2, QStringLiteral("UTF-8")));
    // C3 announces a second byte in the range 80 to BF; 28 lies outside it.
    EXPECT_FALSE(Conv::isValidCodec("\xc3\x28", 2, QStringLiteral("UTF-8")));
    EXPECT_FALSE(Conv::isValidCodec("\xc3", 1, QStringLiteral("UTF-8")));   // cut short
    EXPECT_TRUE(Conv::isValidCodec("\xa4\xe4", 2, QStringLiteral("ISO-8859-15")));
    EXPECT_FALSE(Conv::isValidCodec("abc", 3, QStringLiteral("no-such-charset")));
    EXPECT_TRUE(Conv::isValidCodec("", 0, QStringLiteral("UTF-8")));
}

TEST(ConvChars, ToAndFromUtf16Arrays)
{
    QChar a[5];
    for (QChar &c : a)
        c = QLatin1Char('#');
    // The result counts the characters without the closing 0, which is written only when there is
    // room: "abc" in 4 places puts it at index 3.
    EXPECT_EQ(Conv::toCharArray(QStringLiteral("abc"), a, 4), 3);
    EXPECT_EQ(a[2], QLatin1Char('c'));
    EXPECT_TRUE(a[3].isNull());
    EXPECT_EQ(a[4], QLatin1Char('#'));
    EXPECT_EQ(Conv::toCharArray(QStringLiteral("abcdef"), a, 4), 4);
    EXPECT_EQ(a[3], QLatin1Char('d'));
    EXPECT_EQ(a[4], QLatin1Char('#'));   // a full array gets no 0 behind it

    QString s;
    EXPECT_EQ(Conv::fromCharArray(s, a, 4), 4);
    EXPECT_EQ(s, QStringLiteral("abcd"));
    // A 0 inside the array ends the text before the limit, and the old content of s is replaced
    // and not added to.
    a[1] = QChar(0);
    EXPECT_EQ(Conv::fromCharArray(s, a, 4), 1);
    EXPECT_EQ(s, QStringLiteral("a"));
}

// The string is changed in place; blanks in front and between the letters stay.
TEST(ConvChars, TrimmRemovesTrailingWhiteSpaceOnly)
{
    QString s = QStringLiteral("  a b \t\n ");
    Conv::trimm(s);
    EXPECT_EQ(s, QStringLiteral("  a b"));
    QString blank = QStringLiteral("   ");
    Conv::trimm(blank);
    EXPECT_TRUE(blank.isEmpty());
}

TEST(ConvChars, CodePointAboveBmpBecomesSurrogatePair)
{
    const QString s = Conv::utfCodePointToString(0x1F600);
    // Both halves are read by index below, so a wrong size has to end the test here.
    ASSERT_EQ(s.size(), 2);
    // 0x1F600 - 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(s.at(0).unicode(), 0xD83D);
    EXPECT_EQ(s.at(1).unicode(), 0xDE00);
    EXPECT_EQ(Conv::utfCodePointToString(0x10000), QString::fromUtf8("\xf0\x90\x80\x80"));
    EXPECT_EQ(Conv::utfCodePointToString(0x10FFFF).size(), 2);
    EXPECT_EQ(Conv::utfCodePointToString(0xE4), QString::fromUtf8("\xc3\xa4"));
    // 0x10FFFF is the last code point; a value above it or below zero gives an empty string.
    EXPECT_TRUE(Conv::utfCodePointToString(0x110000).isEmpty());
    EXPECT_TRUE(Conv::utfCodePointToString(-1).isEmpty());
}

} // namespace
