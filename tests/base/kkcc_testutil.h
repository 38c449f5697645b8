// kkcc_testutil.h: field builders and the one-conversion runner shared by the kkcc
// tests (numbers, dates, texts).
#pragma once

#include "base/kkcc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kkcctest {

constexpr char fillByte = '#';   // marks target bytes the call must not touch
constexpr size_t guardBytes = 4;

// n bytes of v, least significant first.
inline std::string le(int64_t v, int n)
{
    std::string s(size_t(n), '\0');
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = char(uint64_t(v) >> (8 * i));
    return s;
}

// n bytes of v, most significant first.
inline std::string be(int64_t v, int n)
{
    std::string s(size_t(n), '\0');
    for (int i = 0; i < n; ++i)
        s[size_t(n - 1 - i)] = char(uint64_t(v) >> (8 * i));
    return s;
}

// The bytes of the source record around the field: two before it (the field stands
// at position 3) and `after` behind it, all `fill`.
struct SourceFrame {
    unsigned char fill;
    size_t after;
};

constexpr SourceFrame markedSource{0xEE, 0};

struct Conversion {
    int rc;
    std::string target;     // the target field
    bool outsideTouched;    // any byte of the target record outside the field changed
    int8_t srcDecimals;     // the descriptors after the call
    int8_t dstDecimals;
};

// Runs one conversion with the source at position 3 of its record and the target at
// position 2 of a record filled with fillByte (or holding initial, for targets that
// keep a part).
inline Conversion convert(char st, int sd, const std::string &src, char dt, uint32_t dl, int dd,
                          const std::string &initial = std::string(),
                          SourceFrame frame = markedSource)
{
    std::vector<unsigned char> srec(src.size() + 2 + frame.after, frame.fill);
    std::memcpy(srec.data() + 2, src.data(), src.size());
    std::vector<unsigned char> drec(dl + 1 + guardBytes, static_cast<unsigned char>(fillByte));
    if (!initial.empty())
        std::memcpy(drec.data() + 1, initial.data(), std::min<size_t>(initial.size(), dl));
    kkccfeldTyp s{3, uint32_t(src.size()), st, int8_t(sd), {0, 0}};
    kkccfeldTyp d{2, dl, dt, int8_t(dd), {0, 0}};
    Conversion r;
    r.rc = kkcc(&s, &d, srec.data(), drec.data());
    r.target.assign(reinterpret_cast<const char *>(drec.data()) + 1, dl);
    r.outsideTouched = drec[0] != fillByte;
    for (size_t i = dl + 1; i < drec.size(); ++i)
        r.outsideTouched |= drec[i] != fillByte;
    r.srcDecimals = s.decimals;
    r.dstDecimals = d.decimals;
    return r;
}

// What a call that writes nothing leaves in a target of dl bytes: its previous
// content (initial, the rest fill bytes).
inline std::string untouchedTarget(const std::string &initial, uint32_t dl)
{
    std::string t = initial.substr(0, dl);
    t.resize(dl, fillByte);
    return t;
}

// The checks of one table row: the return code, the target (expected, or with
// expected empty, untouched) and nothing written around it.
inline void expectConversion(const Conversion &r, int rc, const std::string &expected,
                             uint32_t dl, const std::string &initial = std::string())
{
    EXPECT_EQ(r.rc, rc);
    if (expected.empty())
        EXPECT_EQ(r.target, untouchedTarget(initial, dl)) << "target was written";
    else
        EXPECT_EQ(r.target, expected);
    EXPECT_FALSE(r.outsideTouched);
}

} // namespace kkcctest
