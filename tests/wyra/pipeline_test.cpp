// pipeline_test.cpp: the source-file manager (texts, files and their line ends, the include
// area, the include list) and the check pipeline (results, status word, tree walker stage).
#include "wyra/pipeline_support.h"

#include "wyra/checker/listen.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/parser/wyraparser.h"
#include "wyratokenstrom.h"

#include "base/kkprt.h"

#include <antlr3.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes bytes to a file of the test's own folder.
std::string writeFile(const QTemporaryDir &dir, const std::string &name, const std::string &bytes)
{
    // The name may contain folders, as in "area/sub/b.inc". QFile::open creates no folders, so the
    // path's folder part is made first.
    const QString path = dir.filePath(QString::fromStdString(name));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // EXPECT is used because ASSERT expands to a plain return, which does not compile in a
    // function that returns a string.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The size is passed explicitly so that bytes after a NUL are written too.
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

// Holds what goes to disk and what the record must hold afterwards. Both are std::string, not C
// strings, so that a text with a NUL inside keeps its full length.
struct LineEndCase {
    const char *name;
    std::string bytes;
    std::string text;
};

// A text that ends in either line feed or carriage return stays as it is. One with neither gets
// both: the 11 bytes of "header() {}" become 13. An empty text gets nothing and keeps length 0.
// The NUL row needs the explicit length 4, since the constructor would otherwise stop after "a".
const LineEndCase lineEndCases[] = {
    {"lineFeedKept", "header() {}\n", "header() {}\n"},
    {"carriageReturnKept", "header() {}\r", "header() {}\r"},
    {"noLineEndGetsOne", "header() {}", "header() {}\r\n"},
    {"emptyStaysEmpty", "", ""},
    {"nulInsideKept", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
};

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

// Each row is written to a real file and read through the manager, then the record's length,
// bytes, names and kind are compared.
TEST_P(LineEndTest, FileIsReadWhole)
{
    const LineEndCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "a.wyr", c.bytes);
    CheckRun run;
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->quelldateiEinlesen(run.manager, nullptr, nullptr, &q, path.c_str(),
                                              nullptr, 0),
              0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->laenge, c.text.size());
    // Building the string from pointer and length compares the bytes behind an inner NUL as well,
    // which a C string comparison would skip.
    EXPECT_EQ(std::string(q->inhalt, q->laenge), c.text);
    // laenge does not count the terminator, so the byte just past the text must be 0, also for the
    // empty file.
    EXPECT_EQ(q->inhalt[q->laenge], '\0');
    EXPECT_EQ(q->inhaltEigen, 1);
    EXPECT_STREQ(q->name, path.c_str());
    EXPECT_STREQ(q->pfad, path.c_str());
    EXPECT_EQ(q->art, QUELLE_PROGRAMM);
    EXPECT_EQ(q->artBuchstabe, 'd');
    EXPECT_EQ(run.manager->istGeladen(run.manager, path.c_str()), 1);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, LineEndTest, ::testing::ValuesIn(lineEndCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Follows a file of length 0 through both steps, reading and compiling. The same call is made
// twice, and only the include area set in between turns its result from 45 into 0.
TEST(Pipeline, EmptyFileChecksWithoutReadingBeforeItsStart)
{
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "leer.inc", "");
    CheckRun run;
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, path.c_str(), nullptr,
                                           0),
              45);   // an absolute path without an include area
    strncpy(run.manager->includeBereich, dir.path().toUtf8().constData(), QUELLE_PFAD_MAX - 1);
    ASSERT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, path.c_str(), nullptr,
                                           0),
              0);
    EXPECT_EQ(q->laenge, 0u);
    // An empty text is a valid source: compile returns 0 and leaves both trees in place, a nil
    // node as parse tree and a lone block node as syntax tree.
    EXPECT_EQ(q->compile(q, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(treeText(q->parseBaum), "nil");
    EXPECT_EQ(treeText(q->syntaxBaum), "WLV_BLOCK");
}

TEST(Pipeline, MissingFileGivesMessage45AndNoRecord)
{
    CheckRun run;
    // Starts as a non-null pointer that is never dereferenced. If the call left it alone on
    // failure, the null check below would fail.
    Quelldatei *q = reinterpret_cast<Quelldatei *>(&run);
    EXPECT_EQ(run.manager->quelldateiEinlesen(run.manager, nullptr, nullptr, &q,
                                              "/nonexistent/x.wyr", nullptr, 0),
              45);
    EXPECT_EQ(q, nullptr);
    EXPECT_NE(strstr(run.errorBuffer, "(45)"), nullptr) << run.errorBuffer;
    // 2 is ENOENT, so the message carries the system's own cause beside the number 45.
    EXPECT_NE(strstr(run.errorBuffer, "errno=2"), nullptr) << run.errorBuffer;
    EXPECT_NE(strstr(run.errorBuffer, "/nonexistent/x.wyr"), nullptr) << run.errorBuffer;
    // A failed read must leave no entry behind, or a later lookup would take the file for loaded.
    EXPECT_EQ(run.manager->istGeladen(run.manager, "/nonexistent/x.wyr"), 0);
}

// A folder exists, so it does not get the 45 of a missing file but 171, the same result that an
// over-long text gets from compile.
TEST(Pipeline, AFolderIsNoSourceFile)
{
    QTemporaryDir dir;
    CheckRun run;
    Quelldatei *q = nullptr;
    EXPECT_EQ(run.manager->quelldateiEinlesen(run.manager, nullptr, nullptr, &q,
                                              dir.path().toUtf8().constData(), nullptr, 0),
              171);
    EXPECT_EQ(q, nullptr);
}

TEST(Pipeline, HostPathsExpandEnvironmentVariables)
{
    QTemporaryDir dir;
    writeFile(dir, "p.wyr", "header() {}\nmain() { return; }\n");
    // The variable stands in the path without a dollar sign, as the plain first component. The 1
    // overwrites a value already present in the environment.
    setenv("HPARSERTESTDIR", dir.path().toUtf8().constData(), 1);
    CheckRun run;
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->quelldateiEinlesen(run.manager, nullptr, nullptr, &q,
                                              "HPARSERTESTDIR/p.wyr", nullptr, 0),
              0);
    // The record keeps both spellings: name is the host's path unchanged, pfad is the path after
    // expansion.
    EXPECT_STREQ(q->name, "HPARSERTESTDIR/p.wyr");
    EXPECT_EQ(std::string(q->pfad), dir.filePath("p.wyr").toStdString());
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    unsetenv("HPARSERTESTDIR");
}

struct IncludePathCase {
    const char *name;
    const char *path;     // the host's path, below the test folder
    const char *reason;   // null: read; "" the table's text of a file outside the area
};

// The rows judge where a path ends up, not how it is spelled. "area/sub/../a.inc" resolves to
// area/a.inc and is read, while "area/../x" resolves to x and is refused. "area2/c.inc" begins
// with the same characters as the area, so a bare string prefix test would wrongly accept it.
const IncludePathCase includePathCases[] = {
    {"insideTheArea", "area/a.inc", nullptr},
    {"subFolder", "area/sub/b.inc", nullptr},
    {"outside", "x", ""},
    {"outOfTheAreaAndBack", "area/sub/../a.inc", nullptr},
    {"parentOfTheArea", "area/../x", ""},
    {"linkLeavingTheArea", "area/link.inc", ""},
    {"areaPrefixIsNoFolder", "area2/c.inc", ""},
    {"missing", "area/none.inc", "errno=2"},
};

class IncludePathTest : public ::testing::TestWithParam<IncludePathCase> {};

// Builds the same small folder tree for each row, sets "area" as include area and asks for one
// path. Accepted rows leave early after checking the record; refused rows go on to check the
// number 45, the null record, the reason and the lookup table.
TEST_P(IncludePathTest, OnlyPathsInsideTheAreaAreRead)
{
    const IncludePathCase &c = GetParam();
    QTemporaryDir dir;
    writeFile(dir, "area/a.inc", "prepare() { return; }\n");
    writeFile(dir, "area/sub/b.inc", "prepare() { return; }\n");
    writeFile(dir, "area2/c.inc", "prepare() { return; }\n");
    const std::string outside = writeFile(dir, "x", "prepare() { return; }\n");
    // The first argument is the target, the second the link's own place. The target exists and is
    // readable, so a refusal can only come from its lying outside the area.
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), dir.filePath("area/link.inc")));
    CheckRun run;
    strncpy(run.manager->includeBereich, dir.filePath("area").toUtf8().constData(),
            QUELLE_PFAD_MAX - 1);
    const std::string path = dir.filePath(c.path).toStdString();
    Quelldatei *q = nullptr;
    const int32_t r = run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q,
                                                   path.c_str(), nullptr, 0);
    if (!c.reason) {
        ASSERT_EQ(r, 0) << run.errorBuffer;
        // name keeps the ".." as the host wrote it, while pfad is canonical, with ".." and links
        // resolved. The expected value is canonicalised too because the temporary folder may
        // itself be reached through a link.
        EXPECT_STREQ(q->name, path.c_str());
        EXPECT_EQ(std::string(q->pfad), QFileInfo(dir.filePath(c.path)).canonicalFilePath()
                                            .toStdString());
        EXPECT_EQ(q->art, QUELLE_INCLUDE);
        EXPECT_EQ(q->artBuchstabe, 'i');
        return;
    }
    EXPECT_EQ(r, 45);
    EXPECT_EQ(q, nullptr);
    // An empty reason stands for the table's text for files outside the area; a filled one, such
    // as "errno=2", is searched for as it is.
    const std::string reason =
        c.reason[0] ? c.reason : run.host.longTexts[WYRAG_GRUND_INCLUDE_AUSSERHALB];
    // strstr finds an empty string in every text, so without this check a missing table entry
    // would let the next comparison pass.
    ASSERT_FALSE(reason.empty());
    EXPECT_NE(strstr(run.errorBuffer, reason.c_str()), nullptr) << run.errorBuffer;
    EXPECT_EQ(run.manager->istGeladen(run.manager, path.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, IncludePathTest, ::testing::ValuesIn(includePathCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Without an area only relative paths below the working folder are read; the reason is the
// table's text in the user's language.
struct RelativeCase {
    // The language is handed to the CheckRun, whose table then supplies the expected text. Rows
    // that differ only in language check that the same refusal is worded from that language's
    // table.
    const char *name;
    const char *path;
    int reason;   // number of the reason's text
    int language;
};

// The backslash row shows that backslashes separate folders as well: "sub\..\..\x" goes down one
// level and up two, ending above the working folder. In "a\x01.inc" the hex escape ends at the
// dot, so the name holds the single control byte 1.
const RelativeCase relativeCases[] = {
    {"absolutePath", "/etc/passwd", WYRAG_GRUND_INCLUDE_ABSOLUT, 1},
    {"parentFolder", "../x", WYRAG_GRUND_INCLUDE_HINAUS, 1},
    {"parentFolderEnglish", "../x", WYRAG_GRUND_INCLUDE_HINAUS, 4},
    {"parentFolderSpanish", "../x", WYRAG_GRUND_INCLUDE_HINAUS, 5},
    {"backslashParent", "sub\\..\\..\\x", WYRAG_GRUND_INCLUDE_HINAUS, 1},
    {"controlCharacter", "a\x01.inc", WYRAG_GRUND_INCLUDE_STEUERZEICHEN, 1},
    {"controlCharacterSpanish", "a\x01.inc", WYRAG_GRUND_INCLUDE_STEUERZEICHEN, 5},
    {"empty", "", WYRAG_GRUND_INCLUDE_LEER, 1},
    {"emptyEnglish", "", WYRAG_GRUND_INCLUDE_LEER, 4},
};

class RelativePathTest : public ::testing::TestWithParam<RelativeCase> {};

// No include area is set here, so each path is judged by its own form. The full message is put
// together from the host's table and must appear word for word, including the path as given.
TEST_P(RelativePathTest, RefusedWithoutArea)
{
    const RelativeCase &c = GetParam();
    CheckRun run(QUELLE_PROGRAMM, c.language);
    Quelldatei *q = nullptr;
    EXPECT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, c.path, nullptr, 0),
              45);
    EXPECT_EQ(q, nullptr);
    const std::string reason = run.host.longTexts[static_cast<size_t>(c.reason)];
    ASSERT_FALSE(reason.empty());
    // the reason follows message 45's own text, without a number of its own
    const std::string expected = run.host.longTexts[45] + " " + reason + " " + c.path;
    EXPECT_NE(strstr(run.errorBuffer, expected.c_str()), nullptr) << run.errorBuffer;
    // Numbers of messages appear in brackets, like "(45)". The reason is only a part of message
    // 45, so its own number must not show up that way.
    EXPECT_EQ(strstr(run.errorBuffer, ("(" + std::to_string(c.reason) + ")").c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, RelativePathTest, ::testing::ValuesIn(relativeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Pipeline, IncludePathsAreNotExpanded)
{
    QTemporaryDir dir;
    // The folder is literally named like the variable. If includes were expanded as host paths
    // are, the component would turn into "/etc" and the file would not be found below the area.
    const std::string path = writeFile(dir, "area/HPARSERVAR/a.inc", "prepare() { return; }\n");
    setenv("HPARSERVAR", "/etc", 1);
    CheckRun run;
    strncpy(run.manager->includeBereich, dir.filePath("area").toUtf8().constData(),
            QUELLE_PFAD_MAX - 1);
    Quelldatei *q = nullptr;
    EXPECT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, path.c_str(),
                                           nullptr, 0),
              0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::string(q->pfad),
              QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString());
    // The home shorthand is not expanded either. The message must still show "~/x" exactly as it
    // was passed.
    EXPECT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, "~/x", nullptr, 0),
              45);
    EXPECT_NE(strstr(run.errorBuffer, "~/x"), nullptr) << run.errorBuffer;
    unsetenv("HPARSERVAR");
}

// Reading and creating treat a known name differently: includeEinlesen hands back the existing
// record with 0, while making a second record of that name fails with 94 and gives null.
TEST(Pipeline, AKnownIncludeIsReturnedWithoutReading)
{
    CheckRun run;
    Quelldatei *first = run.record("prepare() { return; }\n", "a.inc", QUELLE_INCLUDE);
    ASSERT_NE(first, nullptr);
    Quelldatei *q = nullptr;
    // no area and no file of that name: only the table can answer
    EXPECT_EQ(run.manager->includeEinlesen(run.manager, nullptr, nullptr, &q, "a.inc", nullptr, 0),
              0);
    EXPECT_EQ(q, first);
    EXPECT_EQ(run.record("x", "a.inc", QUELLE_INCLUDE), nullptr);
    EXPECT_EQ(run.lastResult, 94);
}

// Dumps twice into one memory stream, first with only a program loaded and then with an include
// added, so the final text shows that the program contributed nothing either time.
TEST(Pipeline, DumpIncludesListsIncludeFilesOnly)
{
    CheckRun run;
    ASSERT_NE(run.record("header() {}\n", "main.wyr"), nullptr);
    char *text = nullptr;
    size_t size = 0;
    // The stream sets text and size only on fflush or fclose. That is why a flush precedes the
    // size check, and why text is read after the close and then freed here.
    FILE *f = open_memstream(&text, &size);
    EXPECT_EQ(run.manager->dumpIncludes(run.manager, f, "list"), 0);
    fflush(f);
    EXPECT_EQ(size, 0u);

    // The text is handed over as a malloc buffer; the test does not free it after the call.
    char *a = strdup("prepare() { return; }\n");
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->includeAusText(run.manager, nullptr, nullptr, &q, a, strlen(a), "a.inc",
                                          "/x/a.inc", nullptr, 0),
              0);
    EXPECT_EQ(run.manager->dumpIncludes(run.manager, f, "list"), 0);
    fclose(f);
    // The line is built from the record's path "/x/a.inc", not from its name "a.inc".
    EXPECT_EQ(std::string(text, size), "inc:/x/a.inc\n");
    free(text);

    // A stream opened for reading makes the write fail. An include is already loaded at this
    // point, so there is a line to write and the failure can show.
    FILE *readOnly = fopen("/dev/null", "r");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(run.manager->dumpIncludes(run.manager, readOnly, "list.txt"), 174);
    fclose(readOnly);
    EXPECT_NE(strstr(run.errorBuffer, "list.txt"), nullptr) << run.errorBuffer;
}

// Passes the host and its literal hook while making a record from text. The record still gets
// literal index 0 and the host's list stays empty. The call's last argument, 2, comes back as
// modus, and hostName is empty until someone fills it.
TEST(Pipeline, RecordCreationCallsTheLiteralHookWithoutLiteral)
{
    CheckRun run;
    char *text = strdup("x");
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->quelldateiAusText(run.manager, &run.host, string_literal_anlegen, &q,
                                             text, 1, "n", "p", nullptr, 2),
              0);
    EXPECT_EQ(q->literalIndex, 0);
    EXPECT_TRUE(run.host.literals.empty());
    EXPECT_EQ(q->modus, 2);
    EXPECT_STREQ(q->hostName, "");
    EXPECT_STREQ(q->pfad, "p");
}

TEST(Pipeline, LongNamesAreCutToTheBuffer)
{
    CheckRun run;
    // 400 characters must exceed the buffer for the cut to show. The record then keeps
    // QUELLE_PFAD_MAX - 1 of them, leaving one byte for the terminator.
    const std::string name(400, 'n');
    Quelldatei *q = run.record("x", name);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(strlen(q->name), static_cast<size_t>(QUELLE_PFAD_MAX - 1));
}

TEST(Pipeline, ParserErrorsDoNotChangeTheResult)
{
    CheckRun run;
    // The missing semicolon after return is reported, so there are lines, but reports alone leave
    // both the result and the status at 0.
    EXPECT_EQ(run.check("header() {}\nmain() { return }\n"), 0);
    EXPECT_FALSE(run.lines().empty());
    EXPECT_EQ(run.status, 0);
}

// The source holds two faulty functions, yet only one report arrives: the hook's non-zero answer
// ends the check at once and becomes both its result and the status.
TEST(Pipeline, AReportHookThatRefusesStopsTheCheck)
{
    CheckRun run;
    run.host.reportResult = 7;
    EXPECT_EQ(run.check("header() {}\nmain() { return }\nmain() { return }\n"), 7);
    EXPECT_EQ(run.host.reports.size(), 1u);
    EXPECT_EQ(run.status, 7);
}

TEST(Pipeline, TextsOf4GiBAreRefusedBeforeLexing)
{
    CheckRun run;
    Quelldatei *q = run.record("header() {}\n");
    ASSERT_NE(q, nullptr);
    // Only the length is changed, the text stays tiny. compile must therefore refuse before
    // touching the text, or it would read far past its end. The value is one more than the largest
    // 32-bit number, and the message shows both as length/limit.
    q->laenge = 0x100000000ull;
    EXPECT_EQ(q->compile(q, nullptr, nullptr, nullptr, nullptr), 171);
    EXPECT_EQ(q->lexer, nullptr);
    EXPECT_NE(strstr(run.errorBuffer, "4294967296/4294967295"), nullptr) << run.errorBuffer;
}

// Stands at namespace scope because the log sink below is a lambda without captures and needs
// somewhere to put its lines.
std::vector<std::string> logLines;

// A record can be compiled once. The second call must return 138, write one log line and leave the
// trees and parser of the first call as they were.
TEST(Pipeline, ASecondCompileIsAnInternalError)
{
    CheckRun run;
    ASSERT_EQ(run.check("header() {}\nmain() { return; }\n"), 0);
    logLines.clear();
    // Installed only after the first check, so that the single line counted below must come from
    // the second compile.
    kkprtSetSink([](const char *line) { logLines.emplace_back(line); });
    EXPECT_EQ(run.last->compile(run.last, nullptr, nullptr, nullptr, nullptr), 138);
    kkprtSetSink(nullptr);
    EXPECT_NE(strstr(run.errorBuffer, "(138)"), nullptr) << run.errorBuffer;
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("compiled twice"), std::string::npos) << logLines[0];
    // the first check's results are untouched
    EXPECT_NE(run.last->syntaxBaum, nullptr);
    EXPECT_NE(run.last->parser, nullptr);
}

// Presets the error count to a value no check here would produce, then looks whether compile
// cleared it: to 0 for a source at depth 0, untouched for one marked as an include.
TEST(Pipeline, ATopLevelCheckStartsTheSinkAfresh)
{
    CheckRun run;
    run.sink->errorCount = 5;
    ASSERT_EQ(run.check("header() {}\nmain() { return; }\n"), 0);
    EXPECT_EQ(run.sink->errorCount, 0);
    // an include goes on counting with its includer
    run.sink->errorCount = 3;
    Quelldatei *inc = run.record("prepare() { return; }\n", "a.inc", QUELLE_INCLUDE, run.last);
    ASSERT_NE(inc, nullptr);
    // Must be set before compile. The depth marks this record as an include, so the count of 3 set
    // above survives instead of starting again at 0.
    inc->includeTiefe = 1;
    ASSERT_EQ(inc->compile(inc, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(run.sink->errorCount, 3);
}

// After one ordinary check the lexer, parser and tree walker must all point back to the same
// record, since their error displays need it to name the source of a message.
TEST(Pipeline, RecognisersGetTheRecordsDisplays)
{
    CheckRun run;
    ASSERT_EQ(run.check("header() {}\nmain() { return; }\n"), 0);
    Quelldatei *q = run.last;
    EXPECT_EQ(q->lexer->hostDaten, q);
    EXPECT_EQ(q->lexer->pLexer->rec->displayRecognitionError, wyragLexerFehlerAnzeige);
    EXPECT_EQ(q->parser->pParser->rec->displayRecognitionError, wyragParserFehlerAnzeige);
    EXPECT_EQ(q->parser->quelldatei, q);
    EXPECT_NE(q->knotenStrom, nullptr);
    ASSERT_NE(q->compiler, nullptr);
    EXPECT_EQ(static_cast<pWyraCompiler>(q->compiler)->quelldatei, q);
    // The silent display would swallow the walker's errors, so a finished check must have replaced
    // it.
    EXPECT_NE(static_cast<pWyraCompiler>(q->compiler)->pTreeParser->rec->displayRecognitionError,
              wp_display_silent);
    EXPECT_NE(q->syntaxBaum, q->parseBaum);   // the walker's copy
}

// The source ends inside a comment that opens on its third line. The report must carry the
// record's name and the comment's start, not the end of the text.
TEST(Pipeline, LexerErrorsReachTheSinkWithTheRecordsName)
{
    CheckRun run;
    run.check("header() {}\nmain() { return; }\n/* open", "x.wyr");
    ASSERT_EQ(run.host.reports.size(), 1u);
    EXPECT_EQ(run.host.reports[0].fileName, "x.wyr");
    // The report's text begins with its number; atoi reads these digits and stops at the first
    // other character.
    EXPECT_EQ(atoi(run.host.reports[0].text.c_str()), 80);
    EXPECT_EQ(run.host.reports[0].line, 3);   // where the comment began
    EXPECT_EQ(run.host.reports[0].column, 1);
}

// The parser reads the tokens as records of a token store, which lexes the whole source at
// the parser's first look: the lexer's messages come before the parser's, wherever they stand.
TEST(Pipeline, TheParserReadsTheTokenStoreLexedBeforeParsing)
{
    CheckRun run;
    run.check("header() {}\nmain() {\n    x = ;\n}\n$\n", "x.wyr");
    Quelldatei *q = run.last;
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->parser, nullptr);
    // Confirms that the parser's stream really is the token store, since the order of reports
    // checked below depends on it.
    EXPECT_TRUE(wyraTokenStromEigen(q->parser->tokenStrom));
    // At least two, because the parser may add further reports while it recovers from the first
    // error.
    ASSERT_GE(run.host.reports.size(), 2u);
    EXPECT_EQ(run.host.reports[0].line, 5);   // the lexer's "$"
    EXPECT_EQ(run.host.reports[1].line, 3);   // the parser's "x = ;"
    // the tree's tokens stay readable after the check
    EXPECT_NE(run.tree().find("main"), std::string::npos);
}

// A tree walker stand-in that records what the pipeline hands it.
struct FakeWalker {
    // These three count calls of the stage's hooks, so a test can tell how often a walker was
    // made, given its display and freed.
    int made = 0;
    int displays = 0;
    int freed = 0;
    // errors and returnsTree are set by the test and steer what the walker answers; nodes and art
    // are filled by the hooks with what the pipeline passed.
    uint32_t errors = 0;
    bool returnsTree = true;
    ANTLR3_COMMON_TREE_NODE_STREAM *nodes = nullptr;
    int32_t art = -1;
};
// The creating hook gets no pointer to the test's walker and cannot capture one, so it finds it
// here. It must be set before a check runs with fakeStage.
FakeWalker *fake = nullptr;

// The creating hook returns the walker, and the walking hook hands back the root of the node
// stream it was given, so the parse tree itself becomes the syntax tree. With returnsTree off it
// gives null instead.
const WyraBaumpruefung fakeStage = {
    [](ANTLR3_COMMON_TREE_NODE_STREAM *nodes, Quelldatei *, WyragKonstantenverwaltung *,
       WyragTypenverwaltung *, void *, ANTLR3_STRING_FACTORY *, void *) -> void * {
        ++fake->made;
        fake->nodes = nodes;
        return fake;
    },
    [](void *) { ++fake->displays; },
    [](void *w, int32_t art) -> ANTLR3_BASE_TREE * {
        fake->art = art;
        return static_cast<FakeWalker *>(w)->returnsTree ? fake->nodes->root : nullptr;
    },
    [](void *w) { return static_cast<FakeWalker *>(w)->errors; },
    [](void *) { ++fake->freed; },
    nullptr,   // walks whole trees only
    nullptr,   // never runs short of memory
    nullptr,   // walks long bodies whole
};

TEST(Pipeline, TheTreeWalkerStageDecidesTheResult)
{
    FakeWalker walker;
    fake = &walker;
    {
        CheckRun run(QUELLE_SKRIPT);
        // Has to be in place before the first check; from then on the stage is used instead of the
        // built-in walker.
        run.manager->baumpruefung = &fakeStage;
        EXPECT_EQ(run.check("class K { }\n"), 0);
        EXPECT_EQ(walker.made, 1);
        EXPECT_EQ(walker.displays, 1);
        EXPECT_EQ(walker.art, QUELLE_SKRIPT);
        EXPECT_EQ(run.last->syntaxBaum, run.last->parseBaum);

        walker.errors = 2;
        walker.returnsTree = false;
        EXPECT_EQ(run.check("class L { }\n", "b.wsi"), -1);
        EXPECT_NE(run.last->syntaxBaum, nullptr);   // a nil node stands in

        walker.errors = 0;
        run.host.reportResult = 9;
        // The class has no name, which provokes a parser report. The host answers it with 9, and
        // the check ends with that value.
        EXPECT_EQ(run.check("class { }\n", "c.wsi"), 9);
        EXPECT_EQ(walker.displays, 2);   // a stopped check gets no walker display
    }
    // Counted after the block has destroyed the run, so walkers released only at that point are
    // included: three checks, three frees, the stopped check among them.
    EXPECT_EQ(walker.freed, 3);
    // The walker lives on this function's stack, so the pointer must not outlast it.
    fake = nullptr;
}

// Checks a main source and then an include against one set of lists. Each compile adds its record
// to quellen, and its position there is the source index that the comment and include callbacks
// receive.
TEST(Pipeline, ProjectListsHearOfIncludesAndComments)
{
    CheckRun run;
    // The braces set every member to zero or null, so hooks that are not assigned below stay
    // empty.
    WyragListen lists{};
    lists.quellen = antlr3VectorNew(50);
    lists.gemeinsamDef = antlr3VectorNew(50);
    lists.gemeinsamVar = antlr3VectorNew(50);
    lists.gemeinsamConst = antlr3VectorNew(50);
    lists.gemeinsamVarparam = antlr3VectorNew(50);
    lists.benutzer = &run.host;
    lists.includeFound = includeFound;
    lists.commentFound = commentFound;
    // An arbitrary marker: finding 0 after the compile proves that the value was written and not
    // merely left over.
    lists.includeArt = 77;

    char *text = strdup("include 'a.inc';\nheader() {}\n// note\nmain() { return; }\n");
    Quelldatei *haupt = nullptr;
    ASSERT_EQ(run.manager->quelldateiAusText(run.manager, nullptr, nullptr, &haupt, text,
                                             strlen(text), "m.wyr", "", nullptr,
                                             QUELLE_MODUS_PROJEKT),
              0);
    strcpy(haupt->hostName, "m.wyr");
    ASSERT_EQ(haupt->compile(haupt, nullptr, nullptr, &lists, &run.host), 0);
    EXPECT_EQ(haupt->listen, &lists);
    EXPECT_EQ(lists.includeArt, 0);   // the include stands in source 0
    ASSERT_EQ(lists.quellen->count, 1u);
    // Compares addresses, not text: the list refers to the record's own hostName buffer, so the
    // record must live as long as the entry is used.
    EXPECT_EQ(lists.quellen->get(lists.quellen, 0), haupt->hostName);
    ASSERT_EQ(run.host.comments.size(), 1u);
    EXPECT_EQ(run.host.comments[0].sourceIndex, 0);
    EXPECT_EQ(run.host.comments[0].line, 3);
    EXPECT_TRUE(run.host.includes.empty());   // the file under check is no include

    char *inc = strdup("prepare() { return; }\n");
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->includeAusText(run.manager, nullptr, nullptr, &q, inc, strlen(inc),
                                          "/cache/a.inc", "/cache/a.inc", haupt,
                                          QUELLE_MODUS_PROJEKT),
              0);
    // The record is named by its cache path, but the host hears the name from hostName. It is
    // therefore filled in before compile.
    strcpy(q->hostName, "a.inc");
    q->includeTiefe = 1;
    lists.includeZeile = 1;
    ASSERT_EQ(q->compile(q, nullptr, nullptr, &lists, &run.host), 0);
    ASSERT_EQ(run.host.includes.size(), 1u);
    EXPECT_EQ(run.host.includes[0].name, "a.inc");
    // The main source took index 0 in quellen, so the include comes second.
    EXPECT_EQ(run.host.includes[0].sourceIndex, 1);
    EXPECT_EQ(run.host.includes[0].includeArt, 0);
    EXPECT_EQ(run.host.includes[0].includeZeile, 1);

    run.manager->free(run.manager);   // the records point into the lists' vectors
    // Cleared so that the freed manager is not used again through the run.
    run.manager = nullptr;
    for (pANTLR3_VECTOR v : {lists.quellen, lists.gemeinsamDef, lists.gemeinsamVar,
                             lists.gemeinsamConst, lists.gemeinsamVarparam})
        v->free(v);
}

TEST(Pipeline, TheParserKnowsItsGrammar)
{
    CheckRun run;
    ASSERT_EQ(run.check("header() {}\nmain() { return; }\n"), 0);
    const std::string name =
        reinterpret_cast<const char *>(run.last->parser->getGrammarFileName());
    // Keeps only the part after the last slash, since the name may contain the folder. Without a
    // slash rfind gives npos, and adding 1 wraps to 0, so the whole name is compared.
    EXPECT_EQ(name.substr(name.rfind('/') + 1), "WyraParser.g");
}

} // namespace
