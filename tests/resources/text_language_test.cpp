// text_language_test.cpp: the English and Spanish texts of the three built-in tables
// are written in their language: none repeats its German text unless it is a name,
// a number, an icon name or a symbol, and no English text carries German letters.
#include "core/ptx.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

namespace {

// Words that are the same in German, English and Spanish labels: class and record
// names the messages are titled with, and words both languages use.
const char *const sharedWords[] = {
    // class and record names of the client
    "Sercom", "Fedit", "Flist", "Gdraw", "Gchart", "Gknopfsta", "Wlayout", "Ical", "Apps",
    // words of both languages
    "Login", "Autologin", "Server", "Port", "Option", "Min", "Max", "Icon", "Update", "Font",
    "Print", "PDF", "Filter", "Breakpoint", "Status", "Position", "Start", "Cursor", "Radial",
    "Symbol", "Text", "Ellipse", "Sound", "Standard", "Layout", "Alpha", "System", "Reconnect",
    "Route", "Player", "Medium", "Zoom", "Editor", "Parameter", "Normal", "Align", "Message",
    "class", "kk", "Diff", "ok",
    // abbreviated column titles of the icon editor (Muster, Rahmen, Linie, Symbol, Emoji)
    "Mus", "Rah", "Lin", "Sym", "Emo",
};

// A word that names something rather than says it: an icon or record name in lower
// case standing alone as the whole text (suchen, kcflist), a resource path or file
// name, a word with capitals, digits or '_' inside (FicoEdit, WSC, L0, r4dwo,
// edit_copy), a single letter, or no letter at all. Lower-case words within a
// phrase are words of a language, not names.
bool isName(const QString &word, bool wholeText)
{
    static const QRegularExpression digitOrUnderscore(QStringLiteral("[0-9_]"));
    if (word.size() == 1 || digitOrUnderscore.match(word).hasMatch())
        return true;
    if (!wholeText && !digitOrUnderscore.match(word).hasMatch() &&
        QRegularExpression(QStringLiteral("^[a-z]+$")).match(word).hasMatch())
        return false;
    static const QRegularExpression lowerIdentifier(QStringLiteral("^[a-z][A-Za-z0-9_]*$"));
    static const QRegularExpression iconOrFile(
        QStringLiteral("^(:ico/.*|[0-9a-z]:[A-Za-z_]+|.*\\.(wav|png))$"));
    static const QRegularExpression innerCapital(QStringLiteral("^[A-Za-z][a-z]*[A-Z]"));
    static const QRegularExpression noLetter(QStringLiteral("^[^A-Za-zÄÖÜäöüß]*$"));
    return lowerIdentifier.match(word).hasMatch() || iconOrFile.match(word).hasMatch() ||
           innerCapital.match(word).hasMatch() || noLetter.match(word).hasMatch();
}

// A text that may stand unchanged in every language.
bool isLanguageNeutral(const QString &text)
{
    static QSet<QString> shared;
    if (shared.isEmpty()) {
        for (const char *w : sharedWords)
            shared.insert(QString::fromUtf8(w));
    }
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("[\\s()]+")), Qt::SkipEmptyParts);
    static const QRegularExpression endPunctuation(QStringLiteral("[:.,]+$"));
    for (const QString &w : words) {
        const bool whole = words.size() == 1;
        if (isName(w, whole) || shared.contains(w))
            continue;
        // a word and the punctuation that ends it ("Reconnect ok:")
        const QString bare = QString(w).remove(endPunctuation);
        if (bare.isEmpty() || !(isName(bare, whole) || shared.contains(bare)))
            return false;
    }
    return true;
}

struct TableCase {
    const char *name;
    int language;     // 4 English, 5 Spanish
    const char *table;
    int count;        // texts of that language
};

const TableCase tableCases[] = {
    {"r4dwo_english", 4, "r4dwo", 962}, {"r4dwo_spanish", 5, "r4dwo", 800},
    {"kkcc_english", 4, "kkcc", 34},    {"kkcc_spanish", 5, "kkcc", 28},
    {"wyrac_english", 4, "wyrac", 256}, {"wyrac_spanish", 5, "wyrac", 256},
};

class TextLanguageTest : public ::testing::TestWithParam<TableCase> {
protected:
    static QString path(const char *table, int language)
    {
        return QStringLiteral(":/pts/%1.pts%2").arg(QLatin1String(table)).arg(language);
    }
};

TEST_P(TextLanguageTest, NoTextRepeatsItsGermanText)
{
    const TableCase &c = GetParam();
    Ptx german;
    Ptx other;
    ASSERT_TRUE(german.loadPtx(path(c.table, 1)));
    ASSERT_TRUE(other.loadPtx(path(c.table, c.language)));
    QStringList repeated;
    for (int n = 0; n < c.count; ++n) {
        const QString pairs[2][2] = {{german.getTx(n), other.getTx(n)},
                                     {german.getLtx(n, 1), other.getLtx(n, 1)}};
        for (const auto &pair : pairs) {
            if (!pair[1].trimmed().isEmpty() && pair[1] == pair[0] &&
                !isLanguageNeutral(pair[1]))
                repeated << QStringLiteral("%1: %2").arg(n).arg(pair[1]);
        }
    }
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tables, TextLanguageTest, ::testing::ValuesIn(tableCases),
                         [](const ::testing::TestParamInfo<TableCase> &info) {
                             return std::string(info.param.name);
                         });

// German words that differ from the German text still show their letters.
TEST(TextLanguage, EnglishHasNoGermanLetters)
{
    static const QRegularExpression germanLetters(QStringLiteral("[ÄÖÜäöüß]"));
    for (const char *table : {"r4dwo", "kkcc", "wyrac"}) {
        Ptx english;
        ASSERT_TRUE(english.loadPtx(QStringLiteral(":/pts/%1.pts4").arg(QLatin1String(table))));
        QStringList found;
        for (int n = 0; !english.getTx(n).startsWith(QStringLiteral("Ptx id to high:")); ++n) {
            for (const QString &t : {english.getTx(n), english.getLtx(n, 1)}) {
                if (germanLetters.match(t).hasMatch())
                    found << QStringLiteral("%1: %2").arg(n).arg(t);
            }
        }
        EXPECT_TRUE(found.isEmpty()) << table << "\n" << found.join(QStringLiteral("\n")).toStdString();
    }
}


// The allowlist lets names through, not German words.
TEST(TextLanguageRule, NamesPassAndGermanWordsDoNot)
{
    for (const char *t : {"Sercom", "suchen_gk", ":ico/protokoll.png", "Position x", "4:9",
                          "class FE L0()", "r4start Guitar.wav", "Cursor (x y)", "0:ictext",
                          "FicoEdit", " "})
        EXPECT_TRUE(isLanguageNeutral(QString::fromUtf8(t))) << t;
    for (const char *t : {"Benutzername", "Dickte", "Resize auf x", "Keine Hinweistöne",
                          "Foto machen", "Align aktiviert. Länge", "alt gefunden"})
        EXPECT_FALSE(isLanguageNeutral(QString::fromUtf8(t))) << t;
}

} // namespace
