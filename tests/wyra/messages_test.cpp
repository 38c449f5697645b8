// messages_test.cpp: the checker's text table and message sink: line forms, positions,
// suppression, index checks, return-code mapping, the summary and the reset between checks.
#include "wyra/messages_hostdouble.h"

#include "wyra/checker/messages.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <regex>
#include <string>

namespace {

// A tree node as the recogniser runtime hands it over: only position and text are read.
struct FakeNode {
    // The callbacks receive only this member and get back to the FakeNode through its u pointer.
    ANTLR3_BASE_TREE tree;
    ANTLR3_STRING text;
    uint32_t line;
    uint32_t charPos;
    // Owns the bytes that text.chars points to, so a text handed out is good only while the node
    // lives and chars is unchanged.
    std::string chars;

    FakeNode(uint32_t l, uint32_t c, std::string t) : line(l), charPos(c), chars(std::move(t))
    {
        // Zeroing leaves the remaining function pointers null. Code under test that starts using
        // another tree function needs it filled in here first.
        memset(&tree, 0, sizeof tree);
        memset(&text, 0, sizeof text);
        tree.u = this;
        // The lambdas capture nothing, since only then do they convert to the plain function
        // pointers the C runtime declares.
        tree.getLine = [](ANTLR3_BASE_TREE *t) { return static_cast<FakeNode *>(t->u)->line; };
        tree.getCharPositionInLine = [](ANTLR3_BASE_TREE *t) {
            return static_cast<FakeNode *>(t->u)->charPos;
        };
        tree.getText = [](ANTLR3_BASE_TREE *t) {
            auto *n = static_cast<FakeNode *>(t->u);
            n->text.chars = reinterpret_cast<pANTLR3_UINT8>(&n->chars[0]);
            n->text.len = static_cast<ANTLR3_UINT32>(n->chars.size());
            return &n->text;
        };
    }
    // A copy would keep tree.u pointing at the original node and report that node's position and
    // text.
    FakeNode(const FakeNode &) = delete;
    FakeNode &operator=(const FakeNode &) = delete;
    ANTLR3_BASE_TREE *node() { return &tree; }
};

// Qt replaces malformed bytes with U+FFFD when decoding, so a string with a split character does
// not come back byte for byte.
bool isValidUtf8(const std::string &s)
{
    const QByteArray bytes(s.data(), static_cast<int>(s.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Gives each test a language 1 table loaded from the recording host and a sink on top of that
// table. Both keep using the fixture's members, so tests change host, table and sink directly and
// read the effects from host.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { makeSink(); }
    void TearDown() override
    {
        // Null when makeSink stopped at a failed assertion before the sink existed.
        if (sink)
            sink->free(sink);
        wyragTexteFreigeben(&table);
    }
    // A failed ASSERT leaves only this function. During SetUp googletest then skips the test body,
    // but a test that calls makeSink itself would carry on with a null sink.
    void makeSink()
    {
        ASSERT_EQ(wyrag_init_meldungen(&table, 1, errorBuffer, &host, getPtxFromAdapter), 0);
        ASSERT_EQ(wyragCompilerMeldungenAnlegen(&sink, &table, reportFromAdapter,
                                                contextFromAdapter),
                  0);
        // Without this the report adapter finds no host and drops the lines, and host.reports
        // would stay empty.
        sink->hostData = &host;
    }
    const RecordingHost::Report &lastReport()
    {
        // Stands in when nothing was reported, so an expectation fails with a readable value
        // instead of calling back() on an empty vector. The line -1 and letter 0 match no expected
        // report.
        static const RecordingHost::Report none{nullptr, "<none>", "", 0, -1, -1, 0};
        return host.reports.empty() ? none : host.reports.back();
    }

    RecordingHost host;
    WyragMeldungen table{};
    // Starts with text so that the table test can see a successful init empty it.
    char errorBuffer[WYRAG_MELDUNG_LAENGE] = "stale";
    WyragCompilerMeldungen *sink = nullptr;
};

TEST_F(MessagesTest, TableHoldsNumberedTextsAndEmptyTextZero)
{
    EXPECT_EQ(host.calls, std::vector<std::string>{"getPtx"});
    EXPECT_EQ(host.ptxLanguage, 1);
    EXPECT_STREQ(errorBuffer, "");
    EXPECT_STREQ(table.texts[0], "");
    EXPECT_STREQ(table.texts[20], "(20)Unerwartetes Symbol, erwartet:");
    // 255 is the highest number with a text; 256 already counts as unknown in
    // PositionlessTableMessages.
    EXPECT_STREQ(table.texts[255], "(255)frei");
    EXPECT_EQ(table.language, 1);
    EXPECT_NE(table.checkRetc, nullptr);
}

TEST(MessagesInit, HookFailureLeavesNoOperationsAndSaysWhy)
{
    RecordingHost host;
    host.getPtxResult = 3;
    host.getPtxError = "table gone";
    WyragMeldungen table{};
    char buffer[WYRAG_MELDUNG_LAENGE] = "stale";
    // The hook's own status 3 is not passed on. Init answers 1 and puts the hook's error text
    // behind its prefix.
    EXPECT_EQ(wyrag_init_meldungen(&table, 4, buffer, &host, getPtxFromAdapter), 1);
    EXPECT_STREQ(buffer, "(1) Error from getptx: table gone");
    // The null operations mark the table as unusable, so a caller has to look at the init result
    // before calling any of them.
    EXPECT_EQ(table.formatError, nullptr);
    EXPECT_EQ(table.outOfMemory, nullptr);
    EXPECT_EQ(table.reportAtLine, nullptr);
    EXPECT_EQ(table.checkRetc, nullptr);
    // EXPECT_STREQ tells a null pointer from an empty string, so the entry must point to an empty
    // text even after the failure.
    EXPECT_STREQ(table.texts[20], "");   // nothing half-loaded stays readable
    wyragTexteFreigeben(&table);
}

TEST(MessagesInit, OverlongHostTextsAreCutAtACharacterBoundary)
{
    RecordingHost host;
    host.cutTexts = false;
    // "(7)" and 251 'a' are 254 bytes; the euro sign would end at byte 257
    host.longTexts[7] = std::string(251, 'a') + "\xE2\x82\xAC" + "tail";
    WyragMeldungen table{};
    char buffer[WYRAG_MELDUNG_LAENGE];
    ASSERT_EQ(wyrag_init_meldungen(&table, 1, buffer, &host, getPtxFromAdapter), 0);
    EXPECT_EQ(std::string(table.texts[7]), "(7)" + std::string(251, 'a'));
    wyragTexteFreigeben(&table);
}

// Suppression applies to warnings only, and only to the flagged number.
struct SuppressCase {
    const char *name;
    bool warning;
    int32_t number;
    int32_t flagged;      // number whose flag is set, -1 none
    bool reported;
};

// The last case guards the flag lookup: 300 - 256 = 44, so a number squeezed into one byte would
// hit the flag of 44 and lose the warning. Numbers outside the table cannot be suppressed.
const SuppressCase suppressCases[] = {
    {"warningFlagged", true, 185, 185, false},
    {"errorFlagged", false, 185, 185, true},
    {"warningOtherFlagged", true, 185, 184, true},
    {"warningUnflagged", true, 185, -1, true},
    {"warningBeyondTable", true, 300, 44, true},
};

class SuppressTest : public MessagesTest, public ::testing::WithParamInterface<SuppressCase> {};

TEST_P(SuppressTest, OnlyFlaggedWarningsAreDropped)
{
    const SuppressCase &c = GetParam();
    if (c.flagged >= 0)
        sink->suppressed[c.flagged] = 1;
    const int32_t r = c.warning
        ? sink->warning(sink, nullptr, "prog.wyr", 'd', c.number, " %s", "x")
        : sink->error(sink, nullptr, "prog.wyr", 'd', c.number, " %s", "x");
    // A dropped warning also returns 0, so the caller cannot tell it from a delivered one. It is
    // left out of warningCount as well, while an error is counted whatever its flag says.
    EXPECT_EQ(r, 0);
    ASSERT_EQ(host.reports.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(sink->warningCount, c.warning && c.reported ? 1 : 0);
    EXPECT_EQ(sink->errorCount, c.warning ? 0 : 1);
    if (c.reported) {
        EXPECT_EQ(lastReport().classLetter, c.warning ? 'W' : 'E');
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, SuppressTest, ::testing::ValuesIn(suppressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MessagesTest, LineGluesNumberTextAndDetail)
{
    FakeNode node(4, 2, "abc");
    sink->error(sink, node.node(), "prog.wyr", 'd', 133, " %s", "KONST");
    ASSERT_EQ(host.reports.size(), 1u);
    const auto &r = lastReport();
    // The line is the bare number, a blank, the table text with its own "(133)", and the formatted
    // detail. The blank before KONST comes from the caller's format " %s", not from the sink.
    EXPECT_EQ(r.text, "133 (133)Unbekannte Konstante: KONST");
    EXPECT_EQ(r.fileName, "prog.wyr");
    EXPECT_EQ(r.kind, 'd');
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.column, 3);
    EXPECT_EQ(r.sink, sink);
    EXPECT_EQ(sink->lastLine, 4);
    EXPECT_EQ(sink->lastColumn, 3);
    EXPECT_STREQ(sink->lastText, "133 (133)Unbekannte Konstante: KONST");
}

TEST_F(MessagesTest, NumberBeyondTableHasNoText)
{
    sink->error(sink, nullptr, "f", 'i', 300, " %s", "detail");
    // Two blanks: one closes the replacement text, the other comes from the format " %s".
    EXPECT_EQ(lastReport().text, "300 (Unknown)  detail");
    // Negative numbers take the same path as those that are too large, and they are still counted.
    sink->warning(sink, nullptr, "f", 'i', -4, " %d", 9);
    EXPECT_EQ(lastReport().text, "-4 (Unknown)  9");
    EXPECT_EQ(sink->errorCount, 1);
    EXPECT_EQ(sink->warningCount, 1);
}

TEST_F(MessagesTest, TableTextsAreNeverFormats)
{
    // The texts are read once at init, so the changed entry needs a new table and sink. The
    // pointer is cleared because TearDown would otherwise free the old sink again if makeSink
    // failed.
    wyragTexteFreigeben(&table);
    sink->free(sink);
    sink = nullptr;
    // If this text were used as a format, %s would take the wrong argument and %n would write to
    // memory. It must reach the line unchanged, with only the caller's detail formatted.
    host.longTexts[20] = "%s%n%d% d";
    makeSink();
    sink->error(sink, nullptr, "f", 'd', 20, " %s", "x");
    EXPECT_EQ(lastReport().text, "20 (20)%s%n%d% d x");
}

TEST_F(MessagesTest, NodelessReportsTakeTheLastErrorPosition)
{
    // No error has set a position yet, so the line goes out with 0/0.
    sink->error(sink, nullptr, "f", 'd', 8, "%s", "");
    EXPECT_EQ(lastReport().line, 0);
    EXPECT_EQ(lastReport().column, 0);

    FakeNode errorNode(3, 4, "x");
    sink->error(sink, errorNode.node(), "f", 'd', 8, "%s", "");
    FakeNode warningNode(9, 9, "y");
    sink->warning(sink, warningNode.node(), "f", 'd', 191, "%s", "");   // moves nothing

    sink->warning(sink, nullptr, "f", 'd', 191, "%s", "");
    EXPECT_EQ(lastReport().line, 3);
    EXPECT_EQ(lastReport().column, 5);
    sink->error(sink, nullptr, "f", 'd', 8, "%s", "");
    EXPECT_EQ(lastReport().line, 3);
    EXPECT_EQ(lastReport().column, 5);
}

struct ColumnCase {
    const char *name;
    uint32_t line;
    uint32_t charPos;
    int32_t column;
};

const ColumnCase columnCases[] = {
    {"noPosition", 0, 0, 0},
    {"lineStart", 3, 0, 1},
    {"lineZeroCharFive", 0, 5, 6},
    {"middle", 12, 40, 41},
    {"unknownCharPos", 7, 0xFFFFFFFFu, 0},
};

class ColumnTest : public MessagesTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnTest, ColumnIsCharPositionPlusOne)
{
    const ColumnCase &c = GetParam();
    FakeNode node(c.line, c.charPos, "n");
    sink->warning(sink, node.node(), "f", 'd', 191, "%s", "");
    EXPECT_EQ(lastReport().line, static_cast<int32_t>(c.line));
    EXPECT_EQ(lastReport().column, c.column);
}

INSTANTIATE_TEST_SUITE_P(Messages, ColumnTest, ::testing::ValuesIn(columnCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct IndexCase {
    const char *name;
    uint8_t indices;
    uint8_t dimensions;
    int32_t warn;
    int32_t tolerate;
    bool suppress107;
    const char *text;     // expected line, nullptr: no report
    char classLetter;
};

// Too many indices are error 108 even when tolerated. Too few are error 107 unless tolerate is
// set; then warn decides between a warning and silence. The flag for 107 removes only the warning
// form, as the last two cases show.
const IndexCase indexCases[] = {
    {"tooMany", 4, 3, 0, 0, false, "108 (108)Zu viele Indizes angegeben: feld, 4/3", 'E'},
    {"tooManyTolerated", 4, 3, 1, 1, false, "108 (108)Zu viele Indizes angegeben: feld, 4/3", 'E'},
    {"equal", 3, 3, 1, 0, false, nullptr, 0},
    {"tooFew", 2, 3, 0, 0, false, "107 (107)Zu wenige Indizes angegeben: feld, 2/3", 'E'},
    {"tooFewToleratedWarned", 2, 3, 1, 1, false, "107 (107)Zu wenige Indizes angegeben: feld, 2/3", 'W'},
    {"tooFewToleratedQuiet", 2, 3, 0, 1, false, nullptr, 0},
    {"tooFewWarningSuppressed", 0, 3, 1, 1, true, nullptr, 0},
    {"tooFewErrorNotSuppressed", 0, 3, 0, 0, true, "107 (107)Zu wenige Indizes angegeben: feld, 0/3", 'E'},
};

class IndexTest : public MessagesTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexTest, IndicesAgainstDimensions)
{
    const IndexCase &c = GetParam();
    sink->suppressed[107] = c.suppress107 ? 1 : 0;
    FakeNode node(5, 6, "feld");
    // The result is 0 whether or not something was reported, so a wrong index count shows only in
    // the counters and the reports.
    EXPECT_EQ(sink->checkIndices(sink, "f", 'd', node.node(), c.indices, c.dimensions, c.warn,
                                 c.tolerate),
              0);
    if (!c.text) {
        EXPECT_TRUE(host.reports.empty());
        EXPECT_EQ(sink->errorCount + sink->warningCount, 0);
        return;
    }
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(lastReport().text, c.text);
    EXPECT_EQ(lastReport().classLetter, c.classLetter);
    EXPECT_EQ(lastReport().line, 5);
    EXPECT_EQ(lastReport().column, 7);
}

INSTANTIATE_TEST_SUITE_P(Messages, IndexTest, ::testing::ValuesIn(indexCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MessagesTest, UnknownSymbolNamesTheNode)
{
    FakeNode node(2, 0, "wert");
    sink->unknownSymbol(sink, "inc.wyi", 'i', node.node());
    // The detail is the node's own text, so the caller passes neither a number nor a format.
    EXPECT_EQ(lastReport().text, "2 (2)Unbekannte Konstante oder Variable: wert");
    EXPECT_EQ(lastReport().classLetter, 'E');
    EXPECT_EQ(lastReport().kind, 'i');
    EXPECT_EQ(lastReport().column, 1);
}

TEST_F(MessagesTest, HookStatusIsHandedBack)
{
    // The sink does not interpret the host's status: the same 7 comes back from all four ways of
    // reporting.
    host.reportResult = 7;
    EXPECT_EQ(sink->error(sink, nullptr, "f", 'd', 8, "%s", ""), 7);
    EXPECT_EQ(sink->warning(sink, nullptr, "f", 'd', 191, "%s", ""), 7);
    EXPECT_EQ(sink->reportError(sink, "8 x", "f", 'd', 1, 1), 7);
    EXPECT_EQ(sink->printSummary(sink, "f", 'd', 1), 7);
}

TEST_F(MessagesTest, ReportErrorPassesTheWholeLineAndKeepsABoundedCopy)
{
    // an over-long syntax line as the recognition-error reporter builds it (1024 bytes)
    std::string line = "128 " + std::string(506, 'b');
    // 4 + 506 = 510 ASCII bytes, then 245 two-byte characters up to 1000. The host must get all of
    // it, although lastText holds only the start.
    while (line.size() < 1000)
        line += "\xC3\xA4";   // 'ä'
    EXPECT_EQ(sink->reportError(sink, line.c_str(), "f", 's', 8, 9), 0);
    EXPECT_EQ(lastReport().text, line);
    EXPECT_EQ(lastReport().classLetter, 'E');
    EXPECT_EQ(lastReport().kind, 's');
    EXPECT_EQ(sink->errorCount, 1);
    EXPECT_EQ(sink->lastLine, 8);
    EXPECT_EQ(sink->lastColumn, 9);
    const std::string kept = sink->lastText;
    EXPECT_EQ(kept.size(), 510u);   // the 'ä' after 510 ASCII bytes would pass 511
    EXPECT_TRUE(isValidUtf8(kept));
    EXPECT_EQ(line.compare(0, kept.size(), kept), 0);
}

TEST_F(MessagesTest, LongDetailIsCutAtACharacterBoundary)
{
    // 1 + 400 * 3 = 1201 bytes, far more than a line built from a format may hold.
    std::string detail = " ";
    for (int i = 0; i < 400; ++i)
        detail += "\xE2\x82\xAC";   // euro sign, 3 bytes
    sink->warning(sink, nullptr, "f", 'd', 191, "%s", detail.c_str());
    const std::string &text = lastReport().text;
    // The limit is 511 bytes, and dropping a split three-byte character costs at most 2 more,
    // which leaves 509 to 511.
    EXPECT_LE(text.size(), 511u);
    EXPECT_GE(text.size(), 509u);
    EXPECT_TRUE(isValidUtf8(text));
}

struct SummaryCase {
    const char *name;
    int32_t flag;
    int errors;
    bool lastErrorToBuffer;
};

// The last error goes into the table's buffer only when the flag is 0 or negative and at least one
// error was counted. With a flag of 1, or without errors, the buffer keeps its content.
const SummaryCase summaryCases[] = {
    {"flagZeroWithErrors", 0, 1, true},
    {"flagNegativeWithErrors", -1, 2, true},
    {"flagOneWithErrors", 1, 1, false},
    {"flagZeroNoErrors", 0, 0, false},
};

class SummaryTest : public MessagesTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, SummaryLineAndLastError)
{
    const SummaryCase &c = GetParam();
    FakeNode node(3, 4, "x");
    for (int i = 0; i < c.errors; ++i)
        sink->error(sink, node.node(), "f", 'd', 8, "%s", "");
    // Comes after the errors, so the buffer check below also shows that a later warning does not
    // replace the last error.
    sink->warning(sink, nullptr, "f", 'd', 191, "%s", "");
    strcpy(table.errorBuffer, "untouched");

    sink->printSummary(sink, "prog.wyr", 'd', c.flag);
    const auto &r = lastReport();
    EXPECT_EQ(r.classLetter, 'I');
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(r.fileName, "prog.wyr");
    EXPECT_EQ(r.kind, 'd');
    // The duration differs from run to run, so any digits will do. The parentheses are escaped
    // because they belong to the table texts.
    const std::regex form("\\(51\\)Fehler: " + std::to_string(c.errors) +
                          ", \\(52\\)Warnungen: 1, \\(53\\)Dauer: [0-9]+ us");
    EXPECT_TRUE(std::regex_match(r.text, form)) << r.text;
    EXPECT_STREQ(table.errorBuffer, c.lastErrorToBuffer
                                        ? "(90)Zeile 3, (91)Spalte 5: 8 (8)Syntax-Fehler"
                                        : "untouched");
}

INSTANTIATE_TEST_SUITE_P(Messages, SummaryTest, ::testing::ValuesIn(summaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MessagesTest, SummaryNeverShowsANegativeDuration)
{
    // Puts the start an hour into the future, so the measured time is negative and has to be shown
    // as 0.
    sink->startSeconds += 3600;   // the wall clock was set back after the start
    sink->printSummary(sink, "f", 'd', 1);
    EXPECT_EQ(lastReport().text, "(51)Fehler: 0, (52)Warnungen: 0, (53)Dauer: 0 us");
}

TEST_F(MessagesTest, ResetStartsACleanCheck)
{
    FakeNode node(6, 1, "x");
    sink->error(sink, node.node(), "f", 'd', 8, "%s", "");
    sink->warning(sink, nullptr, "f", 'd', 191, "%s", "");
    memset(sink->suppressed, 1, sizeof sink->suppressed);   // a #nowarn of the last check

    // Clears counters, last text, last position and suppression flags, but keeps the links to
    // table and host, so one sink can serve many checks.
    sink->reset(sink);
    EXPECT_EQ(sink->errorCount, 0);
    EXPECT_EQ(sink->warningCount, 0);
    EXPECT_STREQ(sink->lastText, "");
    sink->warning(sink, nullptr, "f", 'd', 185, " %s", "12");
    // Two reports from before the reset and one after it: the reset itself sends nothing, and
    // warning 185 gets through although all flags had been set.
    ASSERT_EQ(host.reports.size(), 3u);
    EXPECT_EQ(lastReport().line, 0);
    EXPECT_EQ(lastReport().column, 0);
    EXPECT_EQ(sink->warningCount, 1);
    EXPECT_EQ(sink->meldungen, &table);
    EXPECT_EQ(sink->hostData, &host);
}

struct RetcCase {
    const char *name;
    int32_t code;
    int32_t number;
    const char *buffer;
};

// The result is a message number, not the code passed in: 1 becomes 44, 2 becomes 93 and 3 becomes
// 94. Other nonzero codes, negative ones too, share 41 and are the only ones shown as retc= in the
// text. Code 0 leaves the buffer alone.
const RetcCase retcCases[] = {
    {"ok", 0, 0, "untouched"},
    {"noMemory", 1, 44, "(44) (44)Kein Speicher mehr verfügbar., types(12)"},
    {"fileError", 2, 93, "(93) (93)Dateifehler vom Compiler-Framework: types(12)"},
    {"duplicateKey", 3, 94, "(94) (94)Fehler vom Compiler-Framework, doppelter Hash-Wert: types(12)"},
    {"other", 7, 41, "(41) (41)Fehler vom Compiler-Framework: retc=7, types(12)"},
    {"negative", -2, 41, "(41) (41)Fehler vom Compiler-Framework: retc=-2, types(12)"},
};

class RetcTest : public MessagesTest, public ::testing::WithParamInterface<RetcCase> {};

TEST_P(RetcTest, ReturnCodeMapsToMessage)
{
    const RetcCase &c = GetParam();
    strcpy(table.errorBuffer, "untouched");
    EXPECT_EQ(table.checkRetc(&table, c.code, "types", 12), c.number);
    EXPECT_STREQ(table.errorBuffer, c.buffer);
    EXPECT_TRUE(host.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, RetcTest, ::testing::ValuesIn(retcCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MessagesTest, PositionlessTableMessages)
{
    // These operations write to the table's buffer and return the message number, so they work
    // without a sink and nothing reaches the host. The number stands in parentheses here, unlike
    // in reported lines.
    EXPECT_EQ(table.outOfMemory(&table, "quelldateien", 77), 44);
    EXPECT_STREQ(table.errorBuffer, "(44) (44)Kein Speicher mehr verfügbar., quelldateien(77)");
    EXPECT_EQ(table.formatError(&table, 135, " %s", "a.wyi"), 135);
    EXPECT_STREQ(table.errorBuffer, "(135) (135)Fehler beim Übersetzen einer Datei: a.wyi");
    EXPECT_EQ(table.formatError(&table, 256, " %s", "a"), 256);
    EXPECT_STREQ(table.errorBuffer, "(256) (Unknown)  a");
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(MessagesTest, ReportAtLine)
{
    // The second argument is a condition: nonzero means all is well and gives 0. Zero reports the
    // message and returns its negated number, here -107.
    EXPECT_EQ(table.reportAtLine(sink, 1, 107, "f", 12), 0);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(table.reportAtLine(sink, 0, 107, "f", 12), -107);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(lastReport().text, "107 (107)Zu wenige Indizes angegeben:");
    EXPECT_EQ(lastReport().kind, ' ');
    EXPECT_EQ(lastReport().line, 12);
    EXPECT_EQ(lastReport().column, 0);
}

TEST(MessagesLanguages, EnglishAndSpanishTablesCarryTheSameNumbers)
{
    for (int language : {4, 5}) {
        RecordingHost host(language);
        WyragMeldungen table{};
        char buffer[WYRAG_MELDUNG_LAENGE];
        ASSERT_EQ(wyrag_init_meldungen(&table, language, buffer, &host, getPtxFromAdapter), 0);
        WyragCompilerMeldungen *sink = nullptr;
        // A null context hook is accepted, and the error below is still reported through the other
        // hook.
        ASSERT_EQ(wyragCompilerMeldungenAnlegen(&sink, &table, reportFromAdapter, nullptr), 0);
        sink->hostData = &host;
        FakeNode node(1, 0, "feld");
        // One index for two dimensions with both switches off gives error 107 in either language;
        // only the words around the number and detail change.
        sink->checkIndices(sink, "f", 'd', node.node(), 1, 2, 0, 0);
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].text, language == 4
                                            ? "107 (107)Too few indices specified: feld, 1/2"
                                            : "107 (107)Se indicaron muy pocos índices: feld, 1/2");
        sink->free(sink);
        wyragTexteFreigeben(&table);
    }
}

} // namespace
