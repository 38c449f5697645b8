// comment_end_test.cpp: a source whose last line is a line comment, checked from a text in
// memory (an editor's text has no line end after its last line) and from a file (reading
// appends one). A line comment needs its line end: without one the text check reports it on
// the comment's line, the file check does not see it, and errors elsewhere keep their places.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "wyra/pipeline_support.h"

namespace {

const std::string kopf = "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n}\n";

struct EndCase {
    const char *name;
    std::string source;
};

// Valid programs: no report, from a text or from a file.
const EndCase validCases[] = {
    {"lineCommentWithLineFeed", kopf + "// ende\n"},
    {"lineCommentWithCarriageReturn", kopf + "// ende\r"},
    {"blockCommentAtEnd", kopf + "/* ende */"},
    {"stringContainingSlashesAtEnd",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y';\n    return;\n}"},
    {"codeAfterACommentLine",
     "// anfang\nheader() {}\nvar a (X, 10);\nmain() {\n    // mitte\n    a = 'x';\n    return;\n}"},
};

// Checks source saved to a file and read from there, as a saved program is checked.
void checkFile(CheckRun &run, const std::string &source)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ende.wyr"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.data(), qint64(source.size()));
    }
    Quelldatei *q = nullptr;
    ASSERT_EQ(run.manager->quelldateiEinlesen(run.manager, nullptr, nullptr, &q,
                                              path.toUtf8().constData(), nullptr, 0),
              0);
    ASSERT_NE(q, nullptr);
    q->compile(q, nullptr, nullptr, nullptr, &run.host);
}

class CommentEndValid : public ::testing::TestWithParam<EndCase> {};

TEST_P(CommentEndValid, TextCheckHasNoReport)
{
    const EndCase &c = GetParam();
    CheckRun run;
    EXPECT_EQ(run.check(c.source), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
}

// The same source saved to a file and read from there gives the same reports.
TEST_P(CommentEndValid, FileCheckAgreesWithTheTextCheck)
{
    const EndCase &c = GetParam();
    CheckRun fromFile;
    checkFile(fromFile, c.source);
    CheckRun fromText;
    fromText.check(c.source);
    EXPECT_EQ(fromText.lines(), fromFile.lines());
}

INSTANTIATE_TEST_SUITE_P(CommentEnd, CommentEndValid, ::testing::ValuesIn(validCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A line comment that the end of the input ends, without a line end: the text check reports
// it on the comment's line and nowhere else; read from a file, which appends a line end, the
// same source has no report.
struct OpenEndCase {
    const char *name;
    std::string source;
    int line;   // the comment's
};

const OpenEndCase openEndCases[] = {
    {"lineComment", kopf + "// ende", 7},
    {"emptyLineComment", kopf + "//", 7},
    {"lineCommentWithTodo", kopf + "// TODO noch", 7},
    {"lineCommentCutInsideTodo", kopf + "// a TOD", 7},
    {"documentationLineComment", kopf + "/// ende", 7},
    {"statementAndCommentOnTheLastLine",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n} // ende", 6},
};

class CommentEndOpen : public ::testing::TestWithParam<OpenEndCase> {};

TEST_P(CommentEndOpen, TextCheckReportsTheCommentsLine)
{
    const OpenEndCase &c = GetParam();
    CheckRun run;
    run.check(c.source);
    ASSERT_FALSE(run.lines().empty());
    for (const auto &r : run.host.reports)
        EXPECT_EQ(r.line, c.line) << r.text;
}

TEST_P(CommentEndOpen, FileCheckHasNoReport)
{
    const OpenEndCase &c = GetParam();
    CheckRun fromFile;
    checkFile(fromFile, c.source);
    EXPECT_EQ(fromFile.lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CommentEnd, CommentEndOpen, ::testing::ValuesIn(openEndCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Invalid programs ending in a line comment: the reports the program has with the last line
// end stay as they are without it, at the same lines and columns; the missing line end adds
// reports on the comment's line only.
struct BrokenCase {
    const char *name;
    std::string withoutLineEnd;
    std::string withLineEnd;
    int line;          // of the error
    int column;
    int commentLine;
};

const BrokenCase brokenCases[] = {
    {"statementError",
     "header() {}\nvar a (X, 10);\nmain() {\n    ) = 9;\n    return;\n}\n// ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    ) = 9;\n    return;\n}\n// ende\n", 4, 5, 7},
    {"errorAfterAStringWithSlashes",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y' ) ;\n    return;\n}\n// ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y' ) ;\n    return;\n}\n// ende\n", 4, 18, 7},
    {"errorBeforeTheCommentOnItsLine",
     "header() {}\nvar a (X, 10);\nmain() {\n    return;\n} ) // ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    return;\n} ) // ende\n", 5, 3, 5},
};

class CommentEndBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CommentEndBroken, ErrorsKeepTheirPlacesWithoutTheLastLineEnd)
{
    const BrokenCase &c = GetParam();
    CheckRun without;
    without.check(c.withoutLineEnd);
    CheckRun with;
    with.check(c.withLineEnd);
    ASSERT_EQ(with.lines().size(), 1u);
    EXPECT_EQ(with.host.reports.front().line, c.line) << with.lines().front();
    EXPECT_EQ(with.host.reports.front().column, c.column) << with.lines().front();
    const std::vector<std::string> withLines = with.lines();
    const std::vector<std::string> withoutLines = without.lines();
    EXPECT_NE(std::find(withoutLines.begin(), withoutLines.end(), withLines.front()), withoutLines.end())
        << testing::PrintToString(withoutLines);
    for (const auto &r : without.host.reports) {
        if (!(r.line == c.line && r.column == c.column)) {
            EXPECT_EQ(r.line, c.commentLine) << r.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommentEnd, CommentEndBroken, ::testing::ValuesIn(brokenCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A body left open before a comment on the last line: the end of input is reported where
// the text ends, on the comment's line, which an editor has.
TEST(CommentEnd, EndOfInputAfterTheLastCommentStaysOnItsLine)
{
    CheckRun run;
    run.check("header() {}\nmain() {\n    return;\n// ende");
    ASSERT_FALSE(run.lines().empty());
    for (const auto &r : run.host.reports)
        EXPECT_EQ(r.line, 4) << r.text;
}

// A block comment left open at the end is still an error, reported as before.
TEST(CommentEnd, OpenBlockCommentAtTheEndIsStillAnError)
{
    CheckRun run;
    run.check(kopf + "/* ende");
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.numbers().front(), 80) << run.lines().front();
    EXPECT_EQ(run.host.reports.front().line, 7) << run.lines().front();
}

} // namespace
