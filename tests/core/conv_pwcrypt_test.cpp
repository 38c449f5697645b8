// conv_pwcrypt_test.cpp: the settings file's password scrambling: the encoded
// form built by hand, round trips, length limits and the key from the settings.
#include "core/conv.h"

#include <gtest/gtest.h>

namespace {

// Restores the built-in key after a test that sets another.
class Pwcrypt : public ::testing::Test {
protected:
    void TearDown() override { Conv::setPwcryptKey(Conv::defaultPwcryptKey()); }
};

// The encoded form of text under key, written out independently: per UTF-16 unit
// (unit + key character x 64) mod 65536, low byte first, two upper-case hex digits.
QString scrambled(const QString &text, const QString &key)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const quint16 u = quint16(text.at(i).unicode() + key.at(i % 12).unicode() * 64);
        out += QStringLiteral("%1%2")
                   .arg(u & 0xff, 2, 16, QLatin1Char('0'))
                   .arg(u >> 8, 2, 16, QLatin1Char('0'))
                   .toUpper();
    }
    return out;
}

TEST_F(Pwcrypt, EncodesFourHexDigitsPerCharacter)
{
    const QString key = QStringLiteral("ABCDEFGHIJKL");
    ASSERT_TRUE(Conv::setPwcryptKey(key));
    const QString pw = QStringLiteral("geheim");
    int err = -1;
    const QString enc = Conv::pwcrypt(&pw, true, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(enc.size(), 24);
    // 'g' 0x67 + 'A' 0x41 x 64 = 0x10A7 -> A7 10
    EXPECT_TRUE(enc.startsWith(QStringLiteral("A710")));
    EXPECT_EQ(enc, scrambled(pw, key));
}

struct RoundCase {
    const char *name;
    const char *utf8Text;
};

const RoundCase roundCases[] = {
    {"plain", "secret"},
    {"oneCharacter", "x"},
    {"thirtyTwoCharacters", "abcdefghijklmnopqrstuvwxyz012345"},
    {"keyRepeatsAfterTwelve", "0123456789abcdefghij"},
    {"umlautsAndEuro", "P\xc3\xa4ss\xe2\x82\xac"},
    {"blanksInside", "a b  c"},
    {"wrapsPastFFFF", "\xef\xbf\xbd\xef\x80\x80"},   // U+FFFD, U+F000
};

class PwcryptRound : public Pwcrypt, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(PwcryptRound, DecodingGivesBackWhatWasEncoded)
{
    const QString pw = QString::fromUtf8(GetParam().utf8Text);
    int err = -1;
    const QString enc = Conv::pwcrypt(&pw, true, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(enc.size(), 4 * pw.size());
    EXPECT_EQ(enc, scrambled(pw, Conv::defaultPwcryptKey()));
    err = -1;
    EXPECT_EQ(Conv::pwcrypt(&enc, false, err), pw);
    EXPECT_EQ(err, 0);
}

INSTANTIATE_TEST_SUITE_P(Conv, PwcryptRound, ::testing::ValuesIn(roundCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Pwcrypt, ThirtyThreeCharactersAreRefused)
{
    const QString pw(33, QLatin1Char('a'));
    int err = 0;
    EXPECT_TRUE(Conv::pwcrypt(&pw, true, err).isEmpty());
    EXPECT_EQ(err, 1);
}

TEST_F(Pwcrypt, DecodingLongerThan128IsRefused)
{
    const QString enc(132, QLatin1Char('0'));
    int err = 0;
    EXPECT_TRUE(Conv::pwcrypt(&enc, false, err).isEmpty());
    EXPECT_EQ(err, 1);
}

TEST_F(Pwcrypt, DamagedEntryIsAnErrorNotAPassword)
{
    const QString enc = QStringLiteral("A71G");   // G is no hexadecimal digit
    int err = 0;
    EXPECT_TRUE(Conv::pwcrypt(&enc, false, err).isEmpty());
    EXPECT_EQ(err, 1);
}

TEST_F(Pwcrypt, EmptyStaysEmpty)
{
    const QString empty;
    int err = -1;
    EXPECT_TRUE(Conv::pwcrypt(&empty, true, err).isEmpty());
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(Conv::pwcrypt(&empty, false, err).isEmpty());
    EXPECT_EQ(err, 0);
}

TEST_F(Pwcrypt, KeyFromTheSettingsDecidesTheForm)
{
    const QString pw = QStringLiteral("pass");
    int err = 0;
    const QString builtIn = Conv::pwcrypt(&pw, true, err);
    ASSERT_TRUE(Conv::setPwcryptKey(QStringLiteral("zyxwvutsrqpo")));
    const QString other = Conv::pwcrypt(&pw, true, err);
    EXPECT_NE(other, builtIn);
    EXPECT_EQ(other, scrambled(pw, QStringLiteral("zyxwvutsrqpo")));
    // a password stored under the built-in key no longer reads back
    EXPECT_NE(Conv::pwcrypt(&builtIn, false, err), pw);
    EXPECT_EQ(Conv::pwcrypt(&other, false, err), pw);
}

TEST_F(Pwcrypt, KeyMustBeTwelveAsciiCharacters)
{
    const QString pw = QStringLiteral("pass");
    int err = 0;
    const QString before = Conv::pwcrypt(&pw, true, err);
    EXPECT_FALSE(Conv::setPwcryptKey(QStringLiteral("short")));
    EXPECT_FALSE(Conv::setPwcryptKey(QStringLiteral("thirteenchars")));
    EXPECT_FALSE(Conv::setPwcryptKey(QString::fromUtf8("\xc3\xa4\x62\x63\x64\x65\x66\x67\x68\x69\x6a\x6b\x6c")));
    EXPECT_EQ(Conv::pwcrypt(&pw, true, err), before);
    EXPECT_EQ(Conv::defaultPwcryptKey().size(), 12);
}

} // namespace
