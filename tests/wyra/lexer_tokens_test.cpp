// lexer_tokens_test.cpp: the token vocabulary: the hand-written vocabularies handed to the
// grammar tool, the name table, and the numbers the generated lexer really uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QString>

#include "lexer_support.h"
#include "wyra/lexer/wyratokens.h"

namespace {

// NAME=number lines of a .tokens file; an unreadable or malformed file gives an empty map.
QMap<int, QString> readVocabulary(const QString &path)
{
    QMap<int, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const int eq = line.lastIndexOf('=');
        bool ok = false;
        const int number = eq > 0 ? line.mid(eq + 1).toInt(&ok) : -1;
        if (!ok || out.contains(number))
            return {};
        out.insert(number, line.left(eq));
    }
    return out;
}

struct VocabularyCase {
    const char *file;
    int last;
};

const VocabularyCase vocabularies[] = {
    {"WyraLexerVocab", WYRA_LEXER_TOKEN_LAST},
    {"WyraParserVocab", WYRA_PARSER_TOKEN_COUNT - 1},
    {"WyraCompilerVocab", WYRA_COMPILER_TOKEN_COUNT - 1},
};

class VocabularyTest : public ::testing::TestWithParam<VocabularyCase> {};

TEST_P(VocabularyTest, EveryNumberFromFourToTheLastWithTheTableName)
{
    const VocabularyCase &c = GetParam();
    const auto vocab = readVocabulary(QStringLiteral(R4_SOURCE_DIR "/wyra/grammar/") + c.file + ".tokens");
    ASSERT_EQ(vocab.size(), c.last - 3);
    EXPECT_EQ(vocab.firstKey(), 4);
    EXPECT_EQ(vocab.lastKey(), c.last);
    for (auto it = vocab.begin(); it != vocab.end(); ++it)
        EXPECT_EQ(it.value().toStdString(), wyraTokenName(it.key())) << it.key();
}

INSTANTIATE_TEST_SUITE_P(Tokens, VocabularyTest, ::testing::ValuesIn(vocabularies),
                         [](const auto &info) { return std::string(info.param.file); });

// The grammar tool writes the vocabulary it actually used; it must be the one it was handed.
TEST(Vocabulary, GeneratedLexerUsesTheFixedNumbers)
{
    const auto given = readVocabulary(QStringLiteral(R4_SOURCE_DIR "/wyra/grammar/WyraLexerVocab.tokens"));
    const auto used = readVocabulary(QStringLiteral(R4_BINARY_DIR "/wyra/generated/WyraLexer.tokens"));
    ASSERT_FALSE(given.isEmpty());
    EXPECT_EQ(used, given);
    static_assert(WLS_ACOS == 4 && WLS_TODO == 57 && WLS_WHILE == 64, "keyword numbers");
    static_assert(WL_KKCC_DEC_LITERAL == 65 && WL_STRING_LITERAL == 130 && WL_ZUWEISUNG == 136,
                  "token numbers");
}

TEST(Vocabulary, NameTableEdges)
{
    EXPECT_STREQ(wyraTokenName(0), "<invalid>");
    EXPECT_STREQ(wyraTokenName(3), "<UP>");
    EXPECT_STREQ(wyraTokenName(169), "WLV_WARN_NO");
    EXPECT_STREQ(wyraTokenName(170), "WCV_CONST_VALUE");
    EXPECT_STREQ(wyraTokenName(183), "WLS_ZWISCHEN");
    EXPECT_EQ(wyraTokenName(184), nullptr);
    EXPECT_EQ(wyraTokenName(-1), nullptr);   // end of input has no name
}

// Channels: line and block comments hidden (99), documentation comments apart (101).
TEST(Vocabulary, CommentChannels)
{
    LexResult r = lexText("// a\n/* b */ /** c */ /// d\nx");
    ASSERT_EQ(r.tokens.size(), 5u) << r.dump;
    EXPECT_EQ(r.tokens[0].channel, WYRA_CHANNEL_KOMMENTAR);
    EXPECT_EQ(r.tokens[1].channel, WYRA_CHANNEL_KOMMENTAR);
    EXPECT_EQ(r.tokens[2].channel, WYRA_CHANNEL_DOXYGEN);
    EXPECT_EQ(r.tokens[3].channel, WYRA_CHANNEL_DOXYGEN);
    EXPECT_EQ(r.tokens[4].channel, WYRA_CHANNEL_DEFAULT);
    EXPECT_EQ(WYRA_CHANNEL_KOMMENTAR, HIDDEN);
}

} // namespace
