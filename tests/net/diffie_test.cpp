// diffie_test.cpp: modular power, primes and agreement of both roles of the key agreement.
#include "net/diffie.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// Checks the modular power and the key agreement built on it. The sender's record gets g and n,
// each side draws secrets and hands over four intermediate values, and from the other side's
// values both must reach the same four words and 16 key bytes. Constructing a Diffie clears the
// record it is given, so a test that sets g and n itself does so afterwards.
struct PowCase {
    const char *name;
    long long x, y, n, expected;
};

class PowTest : public ::testing::TestWithParam<PowCase> {};

TEST_P(PowTest, Result)
{
    const PowCase &c = GetParam();
    EXPECT_EQ(Diffie::XpowYmodN(c.x, c.y, c.n), c.expected);
}

// With n = 2147483647 the base n-1 is congruent to -1, so the even exponent gives 1. A negative
// base must come back as a residue from 0 to n-1: -3 mod 7 is 4, where the % operator alone gives
// -3.
const PowCase powCases[] = {
    {"threeToOneMod7", 3, 1, 7, 3},
    {"threeToSixMod7", 3, 6, 7, 1},
    {"twoToTenMod1031", 2, 10, 1031, 1024},
    {"zeroExponent", 12345, 0, 1031, 1},
    // largest modulus and base: the products must stay inside 64 bits
    {"largestValues", 2147483646, 2147483646, 2147483647, 1},
    // a public value from the peer may be larger than the modulus
    {"baseAboveModulus", 7 + 1031LL * 1000000000LL, 1, 1031, 7},
    {"negativeBase", -3, 1, 7, 4},
};

INSTANTIATE_TEST_SUITE_P(Diffie, PowTest, ::testing::ValuesIn(powCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DiffieTest, ConstructionClearsTheRecord)
{
    diffieS ds;
    // Nonzero filler first, or a constructor that clears nothing could still pass.
    std::memset(&ds, 0x5a, sizeof(ds));
    Diffie d(&ds);
    const diffieS zero{};
    EXPECT_EQ(std::memcmp(&ds, &zero, sizeof(ds)), 0);
}

TEST(DiffieTest, PrimesAreOddBelow2To31AndPassFermat)
{
    diffieS ds{};
    Diffie d(&ds);
    for (int i = 0; i < 200; ++i) {
        const long long p = d.GeneratePrime();
        ASSERT_EQ(p & 1, 1) << p;
        ASSERT_GT(p, 4);
        ASSERT_LT(p, 1LL << 31);
        for (long long b : {2LL, 3LL, 5LL, 7LL})
            ASSERT_TRUE(Diffie::IsItPrime(p, b)) << p << " base " << b;
    }
}

TEST(DiffieTest, CreateKeysKeepsExistingValues)
{
    diffieS ds{};
    Diffie d(&ds);
    ds.g = 5;
    ds.n = 1031;
    long long g = 0, n = 0;
    d.diffie_CreateKeys(&ds, &g, &n);
    EXPECT_EQ(g, 5);
    EXPECT_EQ(n, 1031);
    EXPECT_EQ(ds.x[0], 0);     // nothing drawn
}

TEST(DiffieTest, SenderAndRecipientAgreeOnThousandRuns)
{
    for (int run = 0; run < 1000; ++run) {
        diffieS sender{};
        diffieS recipient{};
        Diffie d(&sender);
        long long g = 0, n = 0;
        d.diffie_CreateKeys(&sender, &g, &n);
        ASSERT_LE(g, n);
        ASSERT_TRUE(Diffie::GetIsPublicKeyCreated(&sender));
        diffie_interkeyS xs{}, ys{};
        ASSERT_EQ(d.diffie_CreateSenderInterKey(&sender, &xs), 0);
        // The recipient's record holds no g or n yet, so they are passed in; the sender's call
        // takes them from its record.
        ASSERT_EQ(d.diffie_CreateRecipientInterKey(&recipient, &ys, g, n), 0);
        diffie_keyS ks{}, kr{};
        d.diffie_CreateSenderEncryptionKey(&sender, &ks, &ys);
        d.diffie_CreateRecipientEncryptionKey(&recipient, &kr, &xs);
        ASSERT_EQ(std::memcmp(ks.b, kr.b, 16), 0) << "run " << run;
        for (int i = 0; i < 4; ++i) {
            ASSERT_GE(xs.v[i], 0);
            ASSERT_LT(xs.v[i], n);
            ASSERT_EQ(sender.k[i], recipient.k[i]);
        }
        // the key bytes are the words in order, each little-endian
        EXPECT_EQ(ks.b[0], quint8(sender.k[0] & 0xff));
        // Byte 7 is the last of word 1 (4 * 1 + 3), so it holds bits 24 to 31.
        EXPECT_EQ(ks.b[7], quint8(sender.k[1] >> 24));
    }
}

TEST(DiffieTest, SecretsDifferBetweenLogins)
{
    diffieS a{}, b{};
    Diffie d(&a);
    // With g and n equal in both records, a difference in x can only come from the draw.
    a.g = b.g = 5;
    a.n = b.n = 2147483647;
    diffie_interkeyS xa{}, xb{};
    d.diffie_CreateSenderInterKey(&a, &xa);
    d.diffie_CreateSenderInterKey(&b, &xb);
    EXPECT_NE(std::memcmp(a.x, b.x, sizeof(a.x)), 0);
}

} // namespace
