// kkbase64_test.cpp: Base64, base-62 numbers and password texts, with Base64
// checked against the system's coreutils base64 on random inputs.
#include "base/kkbase64.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Checks the encoders and decoders of three text forms: Base64, base-62 numbers and password
// texts. Tables fix the edge cases, above all what happens when the destination is too small: the
// call gets a size smaller than the real buffer, and the fill byte shows where writing stopped.
// Random inputs are then compared with the system's base64 tool in both directions, and the
// password text is derived from the same reference by exchanging the alphabet. Loops cover base-62
// round trips and each character of the password alphabet.
constexpr char fillByte = '#';

const unsigned char *u(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

// The call wrote expected (NUL included) at the start of buf and left the rest of the
// filled buffer untouched.
template <class Byte, size_t N>
void expectWrittenThenFill(const Byte (&buf)[N], const std::string &expected)
{
    // A '#' at the end of expected stands for the first untouched byte, so it is compared here and
    // the loop goes on behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buf), expected.size()), expected);
    for (size_t i = expected.size(); i < N; ++i)
        ASSERT_EQ(buf[i], fillByte) << "byte " << i;
}

// ---- Base64 ----

struct Enc64Case {
    const char *name;
    std::string input;
    // May be smaller than the text needs, but must not exceed the 64 bytes of the test's buffer.
    size_t size;               // dst size passed
    std::string expected;      // what lands in dst, NUL included, then untouched '#'
    // Characters written, without the NUL.
    size_t result;
};

class EncodeBase64Test : public ::testing::TestWithParam<Enc64Case> {};

TEST_P(EncodeBase64Test, WritesWholeGroups)
{
    const Enc64Case &c = GetParam();
    char buf[64];
    std::memset(buf, fillByte, sizeof buf);
    EXPECT_EQ(encode_base64(u(c.input), c.input.size(), buf, c.size), c.result);
    expectWrittenThenFill(buf, c.expected);
}

// The encoder writes a group of four only if it fits whole, and the NUL only if a byte is left.
// "abcdef" needs 8 characters: size 8 takes them all without a NUL, size 7 has room for just one
// group and a NUL behind it, size 4 for the group alone. Literals with an embedded NUL need the s
// suffix, or the string would end there.
const Enc64Case enc64Cases[] = {
    {"threeBytes", "abc", 5, "YWJj\0#"s, 4},
    {"twoBytes", "ab", 5, "YWI=\0#"s, 4},
    {"oneByte", "a", 5, "YQ==\0#"s, 4},
    {"empty", "", 5, "\0#"s, 0},
    {"rfcFoobar", "foobar", 9, "Zm9vYmFy\0#"s, 8},
    {"rfcFooba", "fooba", 9, "Zm9vYmE=\0#"s, 8},
    {"allBitsSet", "\xff\xff\xff", 5, "////\0"s, 4},
    {"highAlphabet", "\xfb\xef\xbe", 5, "++++\0"s, 4},
    {"exactSizeNoNul", "abcdef", 8, "YWJjZGVm#", 8},
    {"groupNeverCut", "abcdef", 7, "YWJj\0#"s, 4},
    {"groupNeverCutNoRoomForNul", "abcdef", 4, "YWJj#", 4},
    {"sizeZero", "abc", 0, "#", 0},
};

INSTANTIATE_TEST_SUITE_P(Kkbase64, EncodeBase64Test, ::testing::ValuesIn(enc64Cases),
                         [](const auto &info) { return std::string(info.param.name); });

struct Dec64Case {
    const char *name;
    std::string input;
    size_t size;
    std::string expected;      // bytes written, NUL included, then untouched '#'
    size_t result;
};

class DecodeBase64Test : public ::testing::TestWithParam<Dec64Case> {};

TEST_P(DecodeBase64Test, DecodesGroups)
{
    const Dec64Case &c = GetParam();
    unsigned char buf[64];
    std::memset(buf, fillByte, sizeof buf);
    EXPECT_EQ(decode_base64(c.input.data(), c.input.size(), buf, c.size), c.result);
    expectWrittenThenFill(buf, c.expected);
}

// A group gives three bytes less one for each '=', wherever it stands: in "YW=j" the third
// character counts as zero bits and two bytes remain. Characters lacking at the end count as zero
// bits but not as padding, so "YQ" gives three bytes. Unlike the encoder, the decoder cuts within
// a group: size 2 takes "ab" of "abc".
const Dec64Case dec64Cases[] = {
    {"threeBytes", "YWJj", 8, "abc\0#"s, 3},
    {"onePad", "YWI=", 8, "ab\0#"s, 2},
    {"twoPads", "YQ==", 8, "a\0#"s, 1},
    {"rfcFoobar", "Zm9vYmFy", 8, "foobar\0#"s, 6},
    {"padInFourthOnly", "YWJ=", 8, "ab\0#"s, 2},
    {"padInThirdOnly", "YW=j", 8, "a`\0#"s, 2},
    {"cutGroupGivesThree", "YQ", 8, "a\0\0\0#"s, 3},
    {"aboveZCountsZero", "{{{{", 8, "\0\0\0\0#"s, 3},
    {"limitedBySize", "YWJj", 2, "ab#", 2},
    {"exactSizeNoNul", "YWJj", 3, "abc#", 3},
    {"empty", "", 4, "\0#"s, 0},
    {"sizeZero", "YWJj", 0, "#", 0},
};

INSTANTIATE_TEST_SUITE_P(Kkbase64, DecodeBase64Test, ::testing::ValuesIn(dec64Cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs program with args on input; false when it cannot run or fails.
bool runTool(const QString &program, const QStringList &args, const QByteArray &input, QByteArray *output)
{
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForStarted(30000))
        return false;
    proc.write(input);
    // The tool reads until end of input; with the channel left open it would not finish and the
    // wait below would run out.
    proc.closeWriteChannel();
    if (!proc.waitForFinished(60000) || proc.exitStatus() != QProcess::NormalExit
        || proc.exitCode() != 0)
        return false;
    *output = proc.readAllStandardOutput();
    return true;
}

// The system's unwrapped Base64 of every input, one line each, from a single process
// call: one start per input made the test take minutes on a loaded machine.
bool referenceEncodings(const std::vector<QByteArray> &inputs, QList<QByteArray> *out)
{
    // Removes itself and the input files on every way out of the function.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    // The argument after the script becomes $0, so "sh" fills that place and the file names start
    // at $1, where the loop picks them up. The echo ends each text with the newline that -w 0
    // leaves out.
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("for f do /usr/bin/base64 -w 0 \"$f\" || exit 1; echo; done"),
                     QStringLiteral("sh")};
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Closed and flushed at the end of each pass, so the shell started after the loop finds
        // complete files.
        QFile f(dir.filePath(QString::number(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(inputs[i]) != inputs[i].size())
            return false;
        args.append(f.fileName());
    }
    QByteArray text;
    if (!runTool(QStringLiteral("/bin/sh"), args, QByteArray(), &text) || !text.endsWith('\n'))
        return false;
    // The last newline would make split return one empty element too many. An empty line inside
    // stays, as it is the encoding of an empty input.
    text.chop(1);
    *out = text.split('\n');
    return size_t(out->size()) == inputs.size();
}

std::string toPasswdAlphabet(const QByteArray &b64)
{
    const std::string std64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string crypt = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    for (char ch : b64) {
        if (ch == '=')
            continue;
        // Both alphabets are indexed by the same six-bit value: 'Y' is 24 in Base64 and becomes
        // 'M', so "YWJj" turns into "MK7X".
        out += crypt[std64.find(ch)];
    }
    return out;
}

TEST(Kkbase64, AgreesWithCoreutilsOnRandomInputs)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/base64")).isExecutable()
        || !QFileInfo(QStringLiteral("/bin/sh")).isExecutable())
        GTEST_SKIP() << "no /usr/bin/base64 or /bin/sh";
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> lenDist(0, 300);
    std::uniform_int_distribution<int> byteDist(0, 255);
    std::vector<QByteArray> inputs;
    for (int round = 0; round < 200; ++round) {
        // Lengths 0 to 3 give the empty input, both padded tails and a whole group, whatever the
        // generator yields later.
        const int n = round < 4 ? round : lenDist(rng);   // the short tails first
        QByteArray data(n, '\0');
        for (int i = 0; i < n; ++i)
            data[i] = char(byteDist(rng));
        inputs.push_back(data);
    }
    QList<QByteArray> references;
    ASSERT_TRUE(referenceEncodings(inputs, &references));

    QByteArray allOurs;
    QByteArray allInputs;
    for (size_t round = 0; round < inputs.size(); ++round) {
        const QByteArray &data = inputs[round];
        const int n = data.size();
        const QByteArray &reference = references.at(int(round));
        SCOPED_TRACE("round " + std::to_string(round) + " length " + std::to_string(n));

        // Leaves room for the padded last group and the NUL at any length: for n = 1 it is 12
        // bytes where 5 are needed, for n = 300 it is 410 where 401 are.
        std::vector<char> enc(4 * (size_t(n) + 2) / 3 + 8, fillByte);
        const size_t encLen = encode_base64(reinterpret_cast<const unsigned char *>(data.constData()),
                                            size_t(n), enc.data(), enc.size());
        ASSERT_EQ(QByteArray(enc.data(), int(encLen)), reference);
        EXPECT_EQ(enc[encLen], '\0');
        allOurs += QByteArray(enc.data(), int(encLen));
        allInputs += data;

        // coreutils' text decodes with us
        std::vector<unsigned char> dec(size_t(n) + 4, fillByte);
        const size_t decLen = decode_base64(reference.constData(), size_t(reference.size()),
                                            dec.data(), dec.size());
        ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(dec.data()), int(decLen)), data);
        EXPECT_EQ(dec[decLen], 0);

        // The password text is the same bit stream in the crypt alphabet, without
        // padding; a one-byte tail has a third character.
        std::string expectedPw = toPasswdAlphabet(reference);
        // One byte left over is two Base64 characters and "==". The password text writes a third
        // character of six zero bits, which is '.': a zero byte is "AA==" there and "..." here.
        if (n % 3 == 1)
            expectedPw += '.';
        std::vector<char> pw(4 * (size_t(n) + 2) / 3 + 8, fillByte);
        const int pwLen = encode_passwd(reinterpret_cast<const unsigned char *>(data.constData()),
                                        n, pw.data(), int(pw.size()));
        ASSERT_EQ(std::string(pw.data(), size_t(pwLen)), expectedPw);
    }

    // Our texts decode with coreutils: its decoder reads padded groups one after
    // another, so all of them go through one call and give all inputs in order.
    QByteArray back;
    ASSERT_TRUE(runTool(QStringLiteral("/usr/bin/base64"), {QStringLiteral("-d")}, allOurs, &back));
    ASSERT_EQ(back.size(), allInputs.size());
    // Compared as a bool, so a failure does not print thousands of binary bytes.
    EXPECT_TRUE(back == allInputs);
}

// ---- base 62 ----

struct Enc62Case {
    const char *name;
    uint64_t value;
    const char *digits;
    // Used only with non-null digits, where 0 means the number zero and value is ignored.
    int ndigits;
    int size;                  // -1: out is null
    std::string expected;      // written characters, then untouched '#'
    // The digits the number needs, or the width if that is larger, even when fewer were written.
    int result;
};

class EncodeBase62Test : public ::testing::TestWithParam<Enc62Case> {};

TEST_P(EncodeBase62Test, WritesDigits)
{
    const Enc62Case &c = GetParam();
    char buf[32];
    std::memset(buf, fillByte, sizeof buf);
    // With a null buffer a width of 8 is still passed, yet the count comes back unpadded: 2 for
    // 3843 and 0 for zero.
    const int r = encode_base62(c.value, c.digits, c.ndigits, c.size < 0 ? nullptr : buf,
                                c.size < 0 ? 8 : c.size);
    EXPECT_EQ(r, c.result);
    expectWrittenThenFill(buf, c.expected);
}

// Digits run 0-9, A-Z, a-z, so 61 is 'z'. A narrow field keeps the high digits: 3844 is "100", and
// width 2 stores "10" and returns 3. Digit text is read by the low four bits of each character:
// ';' is 0x3B and counts 11, so "1;" is 10 + 11 = 21, which is 'L'.
const Enc62Case enc62Cases[] = {
    {"zeroPadded", 61, nullptr, 0, 3, "00z#", 3},
    {"lowDigitLost", 62, nullptr, 0, 1, "1#", 2},
    {"zeroAllPadding", 0, nullptr, 0, 4, "0000#", 4},
    {"exactWidth", 3843, nullptr, 0, 2, "zz#", 2},
    {"highDigitsKept", 3844, nullptr, 0, 2, "10#", 3},
    {"digitValues", 10 * 62 * 62 + 36 * 62 + 35, nullptr, 0, 3, "AaZ#", 3},
    {"countOnly", 3843, nullptr, 0, -1, "#", 2},
    {"countOfZero", 0, nullptr, 0, -1, "#", 0},
    {"countOfLargest", UINT64_MAX, nullptr, 0, -1, "#", 11},
    {"fromDigitText", 999, "0000123", 7, 4, "001z#", 4},
    {"fromDigitTextLowNibbles", 0, "1;", 2, 2, "0L#", 2},
    {"noDigitsIsZero", 999, "123", 0, 3, "000#", 3},
    {"sizeZero", 5, nullptr, 0, 0, "#", 1},
};

INSTANTIATE_TEST_SUITE_P(Kkbase64, EncodeBase62Test, ::testing::ValuesIn(enc62Cases),
                         [](const auto &info) { return std::string(info.param.name); });

struct Dec62Case {
    const char *name;
    std::string text;
    int64_t expected;
};

class DecodeBase62Test : public ::testing::TestWithParam<Dec62Case> {};

TEST_P(DecodeBase62Test, ReadsDigits)
{
    const Dec62Case &c = GetParam();
    EXPECT_EQ(decode_base62(c.text.data(), int(c.text.size())), c.expected);
}

// Characters between the digit ranges have values too. ':' is 58 and gives 3 with the offset 55
// that makes 'A' 10; '[' is 91 and gives 30 with the offset 61 that makes 'a' 36; a blank is 32 -
// 48 = -16, which is 48 modulo 64. Anything above 'z' counts zero but still takes a place, so "1{"
// is 62.
const Dec62Case dec62Cases[] = {
    {"ten", "10", 62},
    {"zz", "zz", 3843},
    {"upperA", "A", 10},
    {"upperZ", "Z", 35},
    {"lowerA", "a", 36},
    {"leadingZeros", "000z", 61},
    {"aboveZIsZero", "1{", 62},
    {"highByteIsZero", "1\xff", 62},
    {"colonBetween", ":", 3},
    {"bracketBetween", "[", 30},
    {"blankModulo64", " ", 48},
    {"empty", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Kkbase64, DecodeBase62Test, ::testing::ValuesIn(dec62Cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Kkbase64, Base62RoundTrip)
{
    std::mt19937_64 rng(62);
    for (int i = 0; i < 500; ++i) {
        // Both ends of the range come first. The random shift then spreads the values over all bit
        // lengths; unshifted ones would nearly all be large and hardly test leading zeros.
        const uint64_t v = i < 2 ? (i ? UINT64_MAX : 0) : rng() >> (rng() % 64);
        char buf[12];
        // The largest 64-bit value has 11 digits, so this width holds every value and shorter ones
        // are padded to it.
        ASSERT_EQ(encode_base62(v, nullptr, 0, buf, 11), 11);
        // The decoder returns a signed number; the cast brings values above INT64_MAX back for the
        // comparison.
        EXPECT_EQ(uint64_t(decode_base62(buf, 11)), v) << v;
    }
}

// ---- password texts ----

TEST(Kkbase64, PasswdAlphabet)
{
    const std::string alphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (unsigned v = 0; v < 64; ++v) {
        // The shift puts v into the top six bits of the first byte, which are exactly the first
        // character.
        const unsigned char group[3] = {static_cast<unsigned char>(v << 2), 0, 0};
        char out[5];
        ASSERT_EQ(encode_passwd(group, 3, out, 5), 4);
        EXPECT_EQ(out[0], alphabet[v]) << v;
        unsigned char back[4];
        ASSERT_EQ(decode_passwd(out, 4, back, 4), 3);
        EXPECT_EQ(back[0], group[0]) << v;
    }
}

struct PwCase {
    const char *name;
    std::string bytes;
    std::string text;
    // Can be longer than bytes, because a short last group decodes to as many bytes as it has
    // characters: the 7 characters for "abcde" give 6 bytes, the last one zero.
    std::string decoded;       // decode_passwd of text
};

class PasswdTest : public ::testing::TestWithParam<PwCase> {};

TEST_P(PasswdTest, EncodesAndDecodes)
{
    const PwCase &c = GetParam();
    char enc[32];
    std::memset(enc, fillByte, sizeof enc);
    EXPECT_EQ(encode_passwd(u(c.bytes), int(c.bytes.size()), enc, 32), int(c.text.size()));
    // One byte more than the text, so that the NUL is compared as well.
    EXPECT_EQ(std::string(enc, c.text.size() + 1), c.text + '\0');

    unsigned char dec[32];
    std::memset(dec, fillByte, sizeof dec);
    EXPECT_EQ(decode_passwd(c.text.data(), int(c.text.size()), dec, 32), int(c.decoded.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dec), c.decoded.size() + 1), c.decoded + '\0');
}

const PwCase pwCases[] = {
    {"singleZeroByte", "\0"s, "...", "\0\0\0"s},
    {"allBitsSet", "\xff\xff\xff", "zzzz", "\xff\xff\xff"},
    {"twoByteTail", "abcde", "MK7XN4I", "abcde\0"s},
    {"oneByteTail", "abcd", "MK7XN..", "abcd\0\0"s},
    {"empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Kkbase64, PasswdTest, ::testing::ValuesIn(pwCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Kkbase64, PasswdShortGroupsAndLimits)
{
    unsigned char dec[8];
    std::memset(dec, fillByte, sizeof dec);
    // Two characters carry 12 one-bits: the first byte is full and the second gets the upper four,
    // 0xf0.
    EXPECT_EQ(decode_passwd("zz", 2, dec, 8), 2);
    EXPECT_EQ(dec[0], 0xff);
    EXPECT_EQ(dec[1], 0xf0);
    EXPECT_EQ(dec[2], 0);
    EXPECT_EQ(decode_passwd("z", 1, dec, 8), 1);
    EXPECT_EQ(dec[0], 0xfc);

    std::memset(dec, fillByte, sizeof dec);
    // Eight characters hold six bytes; the size stops the decoder after two, with no room for a
    // NUL.
    EXPECT_EQ(decode_passwd("zzzzzzzz", 8, dec, 2), 2);
    EXPECT_EQ(dec[2], fillByte);

    // A group is written whole or not at all, never past the size.
    char enc[16];
    std::memset(enc, fillByte, sizeof enc);
    const unsigned char four[4] = {1, 2, 3, 4};
    // Four bytes need 4 + 3 = 7 characters. With size 6 the second group does not fit and the NUL
    // follows the first; size 7 below takes both and leaves no NUL.
    EXPECT_EQ(encode_passwd(four, 4, enc, 6), 4);
    EXPECT_EQ(enc[4], '\0');
    EXPECT_EQ(enc[5], fillByte);
    std::memset(enc, fillByte, sizeof enc);
    EXPECT_EQ(encode_passwd(four, 4, enc, 7), 7);
    EXPECT_EQ(enc[7], fillByte);
}

} // namespace
