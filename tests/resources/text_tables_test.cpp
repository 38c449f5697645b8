// text_tables_test.cpp: the built-in client table ":/pts/r4dwo.pts1/4/5" and the
// field-conversion table ":/pts/kkcc.pts1/4/5" as the text tables load them.
#include "core/ptx.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

// Readable failure messages for text comparisons.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Selects which of an entry's two texts a case compares: Short is read with getTx(n), Long with
// getLtx(n, 1).
enum class Part { Short, Long };

// Builds the path without the language digit, for example ":/pts/kkcc.pts" for "kkcc". The
// two-argument Ptx constructor is given this form together with the language, while loadPtx is
// given the full path from tablePath.
QString tableBase(const char *table)
{
    return QStringLiteral(":/pts/%1.pts").arg(QLatin1String(table));
}

// Appends the language as a decimal digit, so "kkcc" with 5 becomes ":/pts/kkcc.pts5".
QString tablePath(const char *table, int language)
{
    return tableBase(table) + QString::number(language);
}

// ---------------------------------------------------------------------------
// Counts: German and English hold every number, Spanish stops earlier.

struct CountCase {
    // Becomes the last part of the test name. GoogleTest needs it unique within the suite and made
    // only of ASCII letters, digits and underscores.
    const char *name;
    const char *table;
    // 1 is German, 4 English and 5 Spanish. The same number ends the file name.
    int language;
    // Number of entries, each a short and a long text. Numbering starts at 0, so a count of 34
    // means the last valid number is 33.
    int count;
};

// Each row runs through every TEST_P of TextTableCountTest. When a table grows or shrinks, its row
// has to change with it, and so do the fixed numbers in the limit tests further down.
const CountCase countCases[] = {
    {"r4dwo_german", "r4dwo", 1, 962}, {"r4dwo_english", "r4dwo", 4, 962},
    {"r4dwo_spanish", "r4dwo", 5, 800}, {"kkcc_german", "kkcc", 1, 34},
    {"kkcc_english", "kkcc", 4, 34},    {"kkcc_spanish", "kkcc", 5, 28},
};

class TextTableCountTest : public ::testing::TestWithParam<CountCase> {};

// Reads the raw resource without Ptx, so the layout is checked apart from the loader: a comment
// line, a line with the count, then two lines per entry. For r4dwo in German, 962 entries mean
// 1924 lines after the first two.
TEST_P(TextTableCountTest, FileCountLineMatchesTheTexts)
{
    const CountCase &c = GetParam();
    QFile file(tablePath(c.table, c.language));
    // ASSERT ends the test here, since the reads below mean nothing on a file that did not open.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << c.name;
    file.readLine();   // comment line
    // trimmed() drops the line end before the conversion. toInt() gives 0 for a line that is no
    // number, which also fails because no row has a count of 0.
    EXPECT_EQ(file.readLine().trimmed().toInt(), c.count);
    int lines = 0;
    // Empty lines count too, so an entry with an empty short text still adds its two lines, and a
    // stray blank line at the end of the file breaks the sum. A line end after the last text adds
    // nothing.
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    EXPECT_EQ(lines, 2 * c.count);
}

// Tests both sides of the table's end through the loader. With a count of 962, number 961 must
// give a real text and number 962 must give "Ptx id to high:962", for the short and the long text
// alike.
TEST_P(TextTableCountTest, LoadsWithTheSpecifiedCount)
{
    const CountCase &c = GetParam();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tablePath(c.table, c.language)));
    // The text that comes back for a number beyond the table. It is an ordinary non-empty string,
    // so callers that walk the numbers must compare against it or stop at a known limit.
    const QString tooHigh = QStringLiteral("Ptx id to high:");
    EXPECT_FALSE(ptx.getTx(c.count - 1).startsWith(tooHigh));
    EXPECT_FALSE(ptx.getLtx(c.count - 1, 1).startsWith(tooHigh));
    EXPECT_EQ(ptx.getTx(c.count), tooHigh + QString::number(c.count));
    EXPECT_EQ(ptx.getLtx(c.count, 1), tooHigh + QString::number(c.count));
}

// Numbers whose short text is empty by design; every other entry below a table's
// count has both texts.
bool shortMayBeEmpty(const std::string &table, int n)
{
    // The parameter is a std::string, so this compares characters. With two const char pointers
    // the same operator would compare addresses.
    if (table != "r4dwo")
        return false;
    // 1 and 2: command-line messages that only go to the log, written without a title.
    if (n == 1 || n == 2)
        return true;
    // 833-839: the editor adds every non-empty short text of 810-839 as a function of the
    // screen programs; only 23 of those numbers are functions.
    return n >= 833 && n <= 839;
}

// Walks all numbers below the count and requires both texts, with the exceptions from
// shortMayBeEmpty applying to the short text only. Only a zero-length text counts as empty: a
// single blank passes, and it has to, because blanks mark the end of several lists in the client
// table.
TEST_P(TextTableCountTest, NoEntryIsEmptyUnlessDesigned)
{
    const CountCase &c = GetParam();
    // The language is passed as the numeric value, so English is char(4) and not the character
    // '4'.
    Ptx ptx(tableBase(c.table), char(c.language));
    for (int n = 0; n < c.count; ++n) {
        if (!shortMayBeEmpty(c.table, n)) {
            // EXPECT lets the loop go on, so one run reports every empty entry by its number.
            EXPECT_FALSE(ptx.getTx(n).isEmpty()) << c.name << " short text " << n;
        }
        EXPECT_FALSE(ptx.getLtx(n, 1).isEmpty()) << c.name << " long text " << n;
    }
}

// Looks in both texts of every entry for characters that reading and decoding the file could leave
// behind: tabs, carriage returns and U+FFFD.
TEST_P(TextTableCountTest, NoTextHasLineBreaksOrTabs)
{
    const CountCase &c = GetParam();
    Ptx ptx(tableBase(c.table), char(c.language));
    for (int n = 0; n < c.count; ++n) {
        for (const QString &text : {ptx.getTx(n), ptx.getLtx(n, 1)}) {
            EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << c.name << " " << n;
            // A carriage return here would mean that part of a "\r\n" line end had stayed in the
            // text.
            EXPECT_FALSE(text.contains(QLatin1Char('\r'))) << c.name << " " << n;
            // U+FFFD is the replacement character that Qt's UTF-8 decoder puts in place of invalid
            // bytes, so finding it points to a file with the wrong encoding.
            EXPECT_FALSE(text.contains(QChar(0xFFFD))) << c.name << " " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TextTableCountTest, ::testing::ValuesIn(countCases),
                         [](const ::testing::TestParamInfo<CountCase> &info) {
                             // Replaces the default index, so a failure reads ".../kkcc_spanish"
                             // and not ".../5".
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Texts as the rest of the client quotes them, in every language it names.

struct QuotedCase {
    // Test name suffix, unique over all rows of quotedCases.
    const char *name;
    const char *table;
    int language;
    // Entry number in the table, counted from 0. It must lie below that language's count, or the
    // "Ptx id to high:" text is compared instead.
    int number;
    Part part;
    const char *expected;   // UTF-8
};

// The texts are compared character for character, including leading blanks (" Stop all"), HTML
// such as "<br>" and "&gt;", and the spelling as the table has it. A change to one of these
// entries in a table therefore needs the same change here.
const QuotedCase quotedCases[] = {
    // command line, start-up, log and connection
    {"cmdline_b_de", "r4dwo", 1, 1, Part::Long, "Kommandozeile:-b user/domain/passwort erwartet"},
    {"cmdline_s_de", "r4dwo", 1, 6, Part::Long, "Kommandozeile:-s ohne print/pdf Server Portnummer"},
    {"printserver_listen_de", "r4dwo", 1, 227, Part::Long, "Print Server Fehler beim Start Listen:"},
    {"profile_default_de", "r4dwo", 1, 751, Part::Short, "Standard"},
    {"header_read_de", "r4dwo", 1, 32, Part::Long, "Fehler beim lesen Packet Headder:"},
    {"body_too_long_de", "r4dwo", 1, 33, Part::Long, "Empfangs Packet Länge zu groß:"},
    {"timeout_title_de", "r4dwo", 1, 269, Part::Short, "Netzwerktimeout"},
    {"timeout_de", "r4dwo", 1, 269, Part::Long,
     "Netzwerktimeout beim Warten auf die Verbindung: Kann mit -ot angepasst werden"},
    {"reconnect_choice_de", "r4dwo", 1, 904, Part::Short, "Reconnect"},
    {"reconnect_choice_long_de", "r4dwo", 1, 904, Part::Long, "Versuchen Programm neu zu verbinden"},
    {"env_missing_de", "r4dwo", 1, 886, Part::Long,
     "Umgebugsvariablen KW und KWK sind nicht gesetzt. Werden für Bilder und Icons gebraucht "
     "(Fehlt -u ?)"},
    {"server_error_en", "r4dwo", 4, 42, Part::Long, "Error from the server:"},
    {"file_open_read_en", "r4dwo", 4, 223, Part::Long,
     "File Send to Server Error when opening the local file to read:"},
    {"tree_miss_de", "r4dwo", 1, 110, Part::Long,
     "kcstree für einen Tree angekommen, aber kcftree mit der evnr nicht gefunden:"},
    {"tree_miss_en", "r4dwo", 4, 110, Part::Long,
     "kcstree arrived for a tree, but kcftree with the evnr not found:"},
    {"list_miss_en", "r4dwo", 4, 105, Part::Long,
     "kcsdata arrived for a list, but no kcflist with that evnr was found:"},
    {"vevent_de", "r4dwo", 1, 725, Part::Long, "Ical Vevent angekommen, aber noch kein Vcalnder erhalten."},
    {"vevent_en", "r4dwo", 4, 725, Part::Long, "Ical Vevent arrived, but not yet received a Vcalnder."},
    {"wlayout_adw_de", "r4dwo", 1, 722, Part::Long, "Wlayout mit ADW hat doppelte evnr. Wlayout ignoriert:"},
    // program controllers and graphics
    {"kk_message_de", "r4dwo", 1, 779, Part::Long, "R4 Nachricht      ,Falsches Client Start Kommando"},
    {"flist_window_title_en", "r4dwo", 4, 142, Part::Short, "kcflist"},
    {"flist_window_en", "r4dwo", 4, 142, Part::Long, "Window with the Fliste event number not found:"},
    {"margins_de", "r4dwo", 1, 205, Part::Long,
     "Die Ränder für den Druck konnten nicht gesetzt werden. Papier kleiner als angegebenes "
     "Format? <br>"},
    {"print_title_de", "r4dwo", 1, 210, Part::Short, "Print"},
    {"printing_done_en", "r4dwo", 4, 210, Part::Long, "Printing complete."},
    {"pdf_title_en", "r4dwo", 4, 219, Part::Short, "PDF"},
    {"sound_path_en", "r4dwo", 4, 704, Part::Long, " Path contains errors"},
    {"key_de", "r4dwo", 1, 203, Part::Short, "Taste:"},
    {"key_en", "r4dwo", 4, 203, Part::Short, "Button:"},
    {"toolbar_title", "r4dwo", 4, 118, Part::Short, "setToolKnopf"},
    {"main_menu_title_en", "r4dwo", 4, 68, Part::Short, "App Menu"},
    {"drawsym_de", "r4dwo", 1, 129, Part::Long, "drawSym unbekannte Symbol Nummer:"},
    {"drawsym_en", "r4dwo", 4, 129, Part::Long, "drawSym unknown symbol number:"},
    {"drawsym_es", "r4dwo", 5, 129, Part::Long, "drawSym desconocido símbolo de número:"},
    {"pattern_es", "r4dwo", 5, 171, Part::Long, "Rectángulo de patrones no válidos:"},
    {"grafel_sub_es", "r4dwo", 5, 161, Part::Long, "FKT_SUB sólo para los tipos ADD_ permitido."},
    {"grafel_title_es", "r4dwo", 5, 161, Part::Short, "grafel"},
    {"grafel_error_en", "r4dwo", 4, 164, Part::Short, "grafel errors"},
    {"kcgraf_factor_en", "r4dwo", 4, 800, Part::Long,
     "Factor positioning does not work in kcgraf, because the layout is not known yet. Use GMM"},
    {"camera_missing_en", "r4dwo", 4, 728, Part::Long, "No camera is connected"},
    // main window, login, settings, dialogs
    {"program_list_de", "r4dwo", 1, 39, Part::Short, "Aktive Programme"},
    {"program_list_en", "r4dwo", 4, 39, Part::Short, "Active programs"},
    {"stop_all_en", "r4dwo", 4, 40, Part::Short, " Stop all"},
    {"toolbar_settings_de", "r4dwo", 1, 50, Part::Long,
     "Einstellung:Persönliche Einstellungen globale Funktionen"},
    {"toolbar_settings_icon", "r4dwo", 5, 50, Part::Short, ":ico/einstellungen2.png"},
    {"port_low_en", "r4dwo", 4, 23, Part::Long, "Please port number > enter 1000"},
    {"delete_files_en", "r4dwo", 4, 92, Part::Short, "Between files l"},
    {"language_code_de", "r4dwo", 1, 231, Part::Short, "01de"},
    {"language_name_en", "r4dwo", 4, 233, Part::Long, "Español"},
    {"melody_en", "r4dwo", 4, 392, Part::Long, "r4 Melody Guitar"},
    {"input_error_de", "r4dwo", 1, 178, Part::Long, "Eingabe Fehler:"},
    {"input_error_es", "r4dwo", 5, 178, Part::Long, "Error de entrada:"},
    {"must_field_es", "r4dwo", 5, 181, Part::Long, "Debe campo, escriba:"},
    {"line_edit_title_es", "r4dwo", 5, 180, Part::Short, "LineEdit"},
    {"ok_all_de", "r4dwo", 1, 695, Part::Short, "ok alle"},
    {"ok_all_en", "r4dwo", 4, 695, Part::Short, "ok all"},
    {"retry_en", "r4dwo", 4, 699, Part::Short, "Try again"},
    {"filter_button_de", "r4dwo", 1, 277, Part::Long,
     "Filtern ein/aus schalten<br>Groß/klein beachten:rechte Maus im Such Knopf.<br>bei aktiver "
     "Suche:<br>Suchfeld Auswahl:klick im Feldnamen<br>Suchen/Filtern:klick auf Symbol. "
     "Umsortieren:klick im Feldnamen mit \"strg\""},
    {"icon_list_en", "r4dwo", 4, 273, Part::Long,
     "Number of icons &gt; 0 but icon icon name list is empty:"},
    {"media_params_de", "r4dwo", 1, 923, Part::Long,
     "Medien Parameter sind leer, butte neuen Player auswählen."},
    {"media_button_en", "r4dwo", 4, 943, Part::Long,
     "Restart medium:Start the current medium again (reconnect / reload)"},
    {"photo_take_en", "r4dwo", 4, 880, Part::Short, "Take photo"},
    {"mark_menu_en", "r4dwo", 4, 890, Part::Short, "Marking Features"},
    // source editor and icon editor
    {"context_menu_en", "r4dwo", 4, 358, Part::Long, "set identifier,variable, or constant<ctr blank>"},
    {"context_menu_icon_de", "r4dwo", 1, 358, Part::Short, "edit_varkon"},
    {"comment_en", "r4dwo", 4, 372, Part::Long, "Comment on/off<ctrl />"},
    {"redo_en", "r4dwo", 4, 321, Part::Long, "Restore text change"},
    {"autosave_en", "r4dwo", 4, 349, Part::Long,
     "Auto Save file loaded, please continue using or via \"discard\" the original file read-free"},
    {"case_search_en", "r4dwo", 4, 297, Part::Long, "Match case when searching"},
    {"diff_open_en", "r4dwo", 4, 385, Part::Long, "Failed to open the other file:"},
    {"diff_title_es", "r4dwo", 5, 386, Part::Short, "Fedit Diff"},
    {"tool_select_en", "r4dwo", 4, 410, Part::Long, "select items:selecting items to change, move...."},
    {"tool_select_icon_es", "r4dwo", 5, 410, Part::Short, "icmark"},
    {"parm_label_en", "r4dwo", 4, 500, Part::Short, "Position x"},
    {"area_menu_en", "r4dwo", 4, 473, Part::Long,
     "mirror vertically:mirror the marked area about the horizontal centre line, continue with "
     "copy ..."},
    {"element_column_en", "r4dwo", 4, 486, Part::Short, "3:X"},
    {"area_icons_de", "r4dwo", 1, 916, Part::Long, "Es ist kein Pro Farb Modell aktiv"},
    // field conversion
    {"kkcc_ok_de", "kkcc", 1, 0, Part::Long, "kkc alles ok"},
    {"kkcc_ok_en", "kkcc", 4, 0, Part::Long, "KKC of all ok"},
    {"kkcc_b_length_de", "kkcc", 1, 5, Part::Long, "Feldlänge oder Nachkomma Stellen > 8 bei Typ \"b\""},
    {"kkcc_hex_en", "kkcc", 4, 10, Part::Long, "Error in hex conversion, allowed: 0-9, A-F"},
    {"kkcc_two_commas_en", "kkcc", 4, 22, Part::Long, "Numeric field, two \",\" or \".\" not allowed"},
    {"kkcc_year_de", "kkcc", 1, 26, Part::Long, "Datum Eingabe Jahr falsch ab (1000 erlaubt)"},
    {"kkcc_output_en", "kkcc", 4, 27, Part::Long, "Output type wrong"},
    {"kkcc_q_length_de", "kkcc", 1, 33, Part::Long,
     "Länge bei Typ q falsch, 10, oder 16 erlaubt (Quelle Typ 9 Länge 8 oder 12)"},
};

// Gives each quoted text its own test, so one mismatch does not hide the others.
class QuotedTextTest : public ::testing::TestWithParam<QuotedCase> {};

// Loads the table of the row afresh and picks the text by c.part. For "drawsym_es" that is
// ":/pts/r4dwo.pts5", entry 129, long text.
TEST_P(QuotedTextTest, TableHoldsTheQuotedText)
{
    const QuotedCase &c = GetParam();
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tablePath(c.table, c.language)));
    const QString actual = c.part == Part::Short ? ptx.getTx(c.number) : ptx.getLtx(c.number, 1);
    // The literals hold umlauts and accents as UTF-8. Decoding them as Latin-1 would turn "ä" into
    // two characters, and the comparison would fail.
    EXPECT_EQ(actual, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Quoted, QuotedTextTest, ::testing::ValuesIn(quotedCases),
                         [](const ::testing::TestParamInfo<QuotedCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Lists the client reads from the table end where the table says so.

int countListEntries(const Ptx &ptx, int first, int last)
{
    // Counts filled short texts from first up to and including last, stopping at the first blank
    // one. The result is 0 when first itself is blank and last - first + 1 when no blank is met.
    int entries = 0;
    for (int n = first; n <= last; ++n) {
        // True for an empty text and for a single blank, since both sort no higher than " ". A
        // longer text that starts with a blank sorts higher and still counts, and so does the "Ptx
        // id to high:" text, so a list has to end inside its table.
        if (ptx.getTx(n) <= QStringLiteral(" "))
            break;
        ++entries;
    }
    return entries;
}

// The languages fill 231 to 233 and the melodies 391 to 394, which gives 3 and 4 entries. An added
// entry would take the place of the blank at 234 or 395, so the next number would have to become
// the blank.
TEST(TextTableListsTest, LanguageAndMelodyListsEndAtABlank)
{
    for (int language : {1, 4, 5}) {
        Ptx ptx(QStringLiteral(":/pts/r4dwo.pts"), char(language));
        EXPECT_EQ(countListEntries(ptx, 231, 259), 3) << language;
        // Stricter than the count above, which would also accept an empty text as the end mark.
        EXPECT_EQ(ptx.getTx(234), QStringLiteral(" ")) << language;
        EXPECT_EQ(countListEntries(ptx, 391, 400), 4) << language;
        EXPECT_EQ(ptx.getTx(395), QStringLiteral(" ")) << language;
    }
}

// This list follows a different end rule from countListEntries: a short text of fewer than two
// characters ends it. The last entry is 372 in German and English (358 + 14) and 371 in Spanish.
TEST(TextTableListsTest, EditorContextMenuHas15EntriesAnd14InSpanish)
{
    // entries follow from 358 while the short text has at least two characters
    for (int language : {1, 4, 5}) {
        Ptx ptx(QStringLiteral(":/pts/r4dwo.pts"), char(language));
        // Starts at 1 because 358 itself is taken as present without a check.
        int entries = 1;
        // The limit is tested first, so no number above 379 is read. At most 22 entries can be
        // counted.
        while (358 + entries <= 379 && ptx.getTx(358 + entries).size() >= 2)
            ++entries;
        EXPECT_EQ(entries, language == 5 ? 14 : 15) << language;
    }
}

// The path types fill 554 to 557 and the text attributes 571 to 575, each followed by a blank
// within the range given. The mark menu fills 891 to 894.
TEST(TextTableListsTest, MarkMenuAndIconEditorChoicesEndAtABlank)
{
    for (int language : {1, 4, 5}) {
        Ptx ptx(QStringLiteral(":/pts/r4dwo.pts"), char(language));
        EXPECT_EQ(countListEntries(ptx, 554, 569), 4) << language;   // path type
        EXPECT_EQ(countListEntries(ptx, 571, 580), 5) << language;   // text attribute
        EXPECT_EQ(ptx.getTx(299), QStringLiteral(" ")) << language;  // no search button 3
    }
    // Spanish is left out because its table ends at 799. Each number from 891 on would return the
    // "Ptx id to high:" text, which is longer than one character, so the loop below would not find
    // an end.
    for (int language : {1, 4}) {
        Ptx ptx(QStringLiteral(":/pts/r4dwo.pts"), char(language));
        int entries = 0;
        // No upper limit here: the loop relies on a text of at most one character after the last
        // entry, at 895.
        while (ptx.getTx(891 + entries).size() > 1)
            ++entries;
        EXPECT_EQ(entries, 4) << language;
    }
}

// The range 810 to 839 has 30 numbers. 833 to 839 are the 7 that may be empty, which leaves 23.
// Spanish has no entries this high and is not tested.
TEST(TextTableListsTest, ScreenProgramFunctionsAre23)
{
    for (int language : {1, 4}) {
        Ptx ptx(QStringLiteral(":/pts/r4dwo.pts"), char(language));
        int functions = 0;
        QSet<QString> names;
        for (int n = 810; n <= 839; ++n) {
            // Only a zero-length text is skipped. A blank used as filler would be counted as a
            // function and raise the total to more than 23.
            if (!ptx.getTx(n).isEmpty()) {
                ++functions;
                names.insert(ptx.getTx(n));
            }
        }
        EXPECT_EQ(functions, 23) << language;
        // The set drops duplicates, so 23 names for 23 functions proves that no name occurs twice.
        EXPECT_EQ(names.size(), 23) << language;
        EXPECT_EQ(ptx.getTx(810), QStringLiteral("L0()"));
    }
    Ptx german(QStringLiteral(":/pts/r4dwo.pts"), char(1));
    EXPECT_EQ(german.getLtx(810, 1), QStringLiteral("Global Variable Init beim übersetzen"));
}

// Checks the seven entries 69 to 75 in English. Each long text must hold exactly one colon,
// because the part before it is the entry text and the part after it the tool tip.
TEST(TextTableListsTest, MainMenuEntriesSplitIntoTextAndToolTip)
{
    // the short text names the icon, the long text is "entry text:tool tip"
    const char *const englishEntries[] = {"active apps", "User manual", "Tips and Tricks",
                                          "Changes",     "Screenshot",  "Minimize",
                                          "End program"};
    Ptx english(QStringLiteral(":/pts/r4dwo.pts"), char(4));
    for (int i = 0; i < 7; ++i) {
        const QStringList parts = english.getLtx(69 + i, 1).split(QLatin1Char(':'));
        // A text without a colon gives one part, and a second colon in the tool tip gives three.
        // ASSERT also keeps the at(1) below from reading past the end of the list.
        ASSERT_EQ(parts.size(), 2) << 69 + i;
        EXPECT_EQ(parts.at(0), QString::fromUtf8(englishEntries[i]));
        EXPECT_FALSE(parts.at(1).isEmpty());
    }
    // 75 is the last of the seven (69 + 6), so this short text belongs to "End program".
    EXPECT_EQ(english.getTx(75), QStringLiteral("ende"));
}

// ---------------------------------------------------------------------------
// Numbers beyond a language's table.

TEST(TextTableLimitsTest, SpanishClientTableStopsAt800)
{
    Ptx spanish(QStringLiteral(":/pts/r4dwo.pts"), char(5));
    EXPECT_EQ(spanish.getLtx(850, 1), QStringLiteral("Ptx id to high:850"));
    EXPECT_EQ(spanish.getTx(922), QStringLiteral("Ptx id to high:922"));
    Ptx german(QStringLiteral(":/pts/r4dwo.pts"), char(1));
    EXPECT_EQ(german.getLtx(922, 1), QStringLiteral("Kein Media View zur Event Nummer gefunden:"));
}

// German and English hold 34 conversion texts, 0 to 33, so 34 is the first number without one.
// Code that shows a conversion error by its number gets "Ptx id to high:34" from the table and no
// empty string.
TEST(TextTableLimitsTest, ConversionErrorsWithoutText)
{
    // errors 34 to 39 have no text; Spanish ends after error 27
    for (int language : {1, 4}) {
        Ptx ptx(QStringLiteral(":/pts/kkcc.pts"), char(language));
        EXPECT_EQ(ptx.getLtx(34, 1), QStringLiteral("Ptx id to high:34"));
        EXPECT_EQ(ptx.getLtx(39, 1), QStringLiteral("Ptx id to high:39"));
    }
    Ptx spanish(QStringLiteral(":/pts/kkcc.pts"), char(5));
    EXPECT_EQ(spanish.getLtx(28, 1), QStringLiteral("Ptx id to high:28"));
    // The other side of the limit: 27 is the last Spanish entry and must still be a real text.
    EXPECT_FALSE(spanish.getLtx(27, 1).startsWith(QStringLiteral("Ptx id")));
}

// The second argument of getLtx selects the form: 0 puts the number in parentheses before the
// text, as in "(27)Fehler ...", while 1, used in the other tests, returns the text alone.
TEST(TextTableLimitsTest, PrefixFormOfAClientText)
{
    Ptx german(QStringLiteral(":/pts/r4dwo.pts"), char(1));
    EXPECT_EQ(german.getLtx(27, 0), QStringLiteral("(27)Fehler beim Verbinden zum Server:"));
}

} // namespace
