// kkcc_extent_test.cpp: no conversion changes a byte outside its target field.
// Every source letter into each target letter over a spread of lengths, decimals
// and contents, with guard bytes on both sides of the target's true extent; and
// random fields of every source type into a bit field, whose extent is one byte.
#include "base/kkcc.h"
#include "base/kku.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned char guardByte = 0xA5;
constexpr size_t guardLen = 32;

// The bytes a conversion may change in a target of this letter and length: a bit
// field is the one byte at its position (its length counts bits); every other
// field is its length in bytes.
uint32_t extentOf(char type, uint32_t length)
{
    return type == 'b' ? 1 : length;
}

// Contents a source field is filled with: blanks, digits, all ones, zeros, and a
// date-time text that every text reader takes a long way.
std::vector<unsigned char> sourceContent(int kind, uint32_t len)
{
    static const char dateTime[] = "31.12.9999 23:59:59,999999+01:00 12345678901234567890";
    std::vector<unsigned char> v(len);
    for (uint32_t i = 0; i < len; ++i) {
        switch (kind) {
        case 0:
            v[i] = ' ';
            break;
        case 1:
            v[i] = '1';
            break;
        case 2:
            v[i] = 0xff;
            break;
        case 3:
            v[i] = 0;
            break;
        default:
            v[i] = static_cast<unsigned char>(dateTime[i % (sizeof dateTime - 1)]);
            break;
        }
    }
    return v;
}

struct GuardedResult {
    int rc;
    bool targetGuardTouched;
    bool sourceTouched;
};

// One conversion with guard bytes around the source field and around the target's
// extent. The target's own bytes start as `initial` (what a stored time keeps).
GuardedResult convertGuarded(char st, uint32_t sl, int sd, const std::vector<unsigned char> &src,
                             char dt, uint32_t dl, int dd, unsigned char initial)
{
    std::vector<unsigned char> srec(guardLen + src.size() + guardLen, guardByte);
    for (size_t i = 0; i < src.size(); ++i)
        srec[guardLen + i] = src[i];
    const std::vector<unsigned char> srecBefore = srec;
    const uint32_t extent = extentOf(dt, dl);
    std::vector<unsigned char> drec(guardLen + extent + guardLen, guardByte);
    std::memset(drec.data() + guardLen, initial, extent);
    kkccfeldTyp s{uint32_t(guardLen + 1), sl, st, int8_t(sd), {0, 0}};
    kkccfeldTyp d{uint32_t(guardLen + 1), dl, dt, int8_t(dd), {0, 0}};
    GuardedResult r;
    r.rc = kkcc(&s, &d, srec.data(), drec.data());
    r.targetGuardTouched = false;
    for (size_t i = 0; i < guardLen; ++i)
        r.targetGuardTouched |= drec[i] != guardByte || drec[guardLen + extent + i] != guardByte;
    r.sourceTouched = srec != srecBefore;
    return r;
}

class TargetExtentTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        kku_freeall();   // the built-in code page
        kkcc_datform = 'D';
    }
};

// Every source type into this target type: nothing outside the target changes,
// the source not at all, and every call returns 0 or an error number of the table.
TEST_P(TargetExtentTest, NothingOutsideTheTargetChanges)
{
    const char dt = GetParam();
    const uint32_t lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 19, 26, 29};
    const int decimals[] = {0, 3, 9, -1};
    for (int st = '6'; st <= 'v'; ++st) {
        for (uint32_t sl : lengths) {
            for (int kind = 0; kind < 5; ++kind) {
                // a source of length 0 still stands in a byte (a bit field reads it;
                // a hexadecimal text of length 0 reads up to its NUL)
                const std::vector<unsigned char> src = sourceContent(kind, sl == 0 ? 1 : sl);
                for (uint32_t dl : lengths) {
                    for (int dec : decimals) {
                        const GuardedResult r = convertGuarded(char(st), sl, dec, src, dt, dl,
                                                               dec, kind == 3 ? 0 : '#');
                        const auto where = ::testing::Message()
                                           << char(st) << sl << "," << dec << " kind " << kind
                                           << " -> " << dt << dl;
                        ASSERT_FALSE(r.targetGuardTouched) << where;
                        ASSERT_FALSE(r.sourceTouched) << where;
                        ASSERT_TRUE(r.rc >= 0 && r.rc <= 39) << r.rc << " " << where;
                    }
                }
            }
        }
    }
}

std::vector<char> allTargetLetters()
{
    std::vector<char> v;
    for (int t = '6'; t <= 'v'; ++t)
        v.push_back(char(t));
    return v;
}

INSTANTIATE_TEST_SUITE_P(Kkcc, TargetExtentTest, ::testing::ValuesIn(allTargetLetters()),
                         [](const auto &c) {
                             const char t = c.param;
                             if ((t >= 'A' && t <= 'Z') || (t >= 'a' && t <= 'z') ||
                                 (t >= '0' && t <= '9'))
                                 return std::string(1, t) +
                                        (t >= 'a' && t <= 'z' ? "_lower" : "");
                             return "code" + std::to_string(int(t));
                         });

// A 'W' text into a bit field wrote the hexadecimal dump of the text over `length`
// bytes from the bit field's byte: up to 30 bytes behind it.
TEST(KkccBitTarget, TextIsRefusedAndTheByteKept)
{
    const std::vector<unsigned char> src = sourceContent(4, 16);
    const GuardedResult r = convertGuarded('W', 16, 0, src, 'b', 31, 0, 0x5a);
    EXPECT_EQ(r.rc, KKCC_ERR_BIT_TARGET);
    EXPECT_FALSE(r.targetGuardTouched);

    unsigned char byte = 0x5a;
    unsigned char text[4] = {'a', 'b', 'c', 'd'};
    kkccfeldTyp s{1, 4, 'W', 0, {0, 0}};
    kkccfeldTyp d{1, 8, 'b', 0, {0, 0}};
    EXPECT_EQ(kkcc(&s, &d, text, &byte), KKCC_ERR_BIT_TARGET);
    EXPECT_EQ(byte, 0x5a);
}

// Random descriptors and contents of every source type into a bit field. The
// target is a heap block of exactly one byte and every source exactly its length,
// so an address-sanitizer build reports any access beyond them; the guarded copy
// shows the same in any build.
TEST(KkccBitTarget, RandomSourcesStayInTheByte)
{
    std::mt19937 rng(19);   // fixed: a failure repeats
    auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
    static const char alphabet[] = "0123456789 01.:,/-+TZ";
    for (int round = 0; round < 60000; ++round) {
        const char st = char('6' + below(65));
        const uint32_t sl = below(41);
        const int sd = int(int8_t(below(256)));
        const uint32_t dl = below(41);
        const int dd = below(4) == 0 ? int(int8_t(below(256))) : int(below(9));
        std::vector<unsigned char> content(sl == 0 ? 1 : sl);
        for (auto &b : content)
            b = below(3) == 0 ? static_cast<unsigned char>(rng())
                              : static_cast<unsigned char>(alphabet[below(sizeof alphabet - 1)]);
        if (sl == 0)
            content[0] = 0;   // a hexadecimal text of length 0 ends at its NUL

        const unsigned char before = static_cast<unsigned char>(rng());
        std::unique_ptr<unsigned char[]> source(new unsigned char[content.size()]);
        std::memcpy(source.get(), content.data(), content.size());
        std::unique_ptr<unsigned char[]> target(new unsigned char[1]{before});
        kkccfeldTyp s{1, sl, st, int8_t(sd), {0, 0}};
        kkccfeldTyp d{1, dl, 'b', int8_t(dd), {0, 0}};
        const int rc = kkcc(&s, &d, source.get(), target.get());
        const auto where = ::testing::Message() << "round " << round << ": " << st << sl << ","
                                                << sd << " -> b" << dl << "," << dd;
        ASSERT_TRUE(rc >= 0 && rc <= 39) << rc << " " << where;
        if (rc != 0) {
            ASSERT_EQ(target[0], before) << where;   // a refused bit field keeps its byte
        }
        ASSERT_EQ(std::memcmp(source.get(), content.data(), content.size()), 0) << where;

        const GuardedResult g = convertGuarded(st, sl, sd, content, 'b', dl, dd, before);
        ASSERT_EQ(g.rc, rc) << where;
        ASSERT_FALSE(g.targetGuardTouched) << where;
    }
}

} // namespace
