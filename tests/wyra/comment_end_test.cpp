// comment_end_test.cpp: a source whose last line is a line comment, checked from a text in
// memory (an editor's text has no line end after its last line) and from a file (reading
// appends one): both agree, and errors elsewhere keep their lines and columns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "wyra/pipeline_support.h"

namespace {

const std::string kopf = "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n}\n";

struct EndCase {
    const char *name;
    std::string source;
};

// Valid programs: no report, whatever follows the comment.
const EndCase validCases[] = {
    {"lineCommentWithoutLineEnd", kopf + "// ende"},
    {"lineCommentWithLineFeed", kopf + "// ende\n"},
    {"lineCommentWithCarriageReturn", kopf + "// ende\r"},
    {"emptyLineCommentAtEnd", kopf + "//"},
    {"lineCommentWithTodoAtEnd", kopf + "// TODO noch"},
    {"lineCommentCutInsideTodoAtEnd", kopf + "// a TOD"},
    {"documentationLineCommentAtEnd", kopf + "/// ende"},
    {"statementAndCommentOnTheLastLine",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n} // ende"},
    {"blockCommentAtEnd", kopf + "/* ende */"},
    {"stringContainingSlashesAtEnd",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y';\n    return;\n}"},
    {"codeAfterACommentLine",
     "// anfang\nheader() {}\nvar a (X, 10);\nmain() {\n    // mitte\n    a = 'x';\n    return;\n}"},
};

class CommentEndValid : public ::testing::TestWithParam<EndCase> {};

TEST_P(CommentEndValid, TextCheckHasNoReport)
{
    const EndCase &c = GetParam();
    CheckRun run;
    EXPECT_EQ(run.check(c.source), 0);
    EXPECT_EQ(run.lines(), std::vector<std::string>{});
}

// The same source saved to a file and read from there: reading appends a line end, so the
// file's check was never troubled by a comment at the end; the text's check now agrees.
TEST_P(CommentEndValid, FileCheckAgreesWithTheTextCheck)
{
    const EndCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ende.wyr"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.source.data(), qint64(c.source.size()));
    }
    CheckRun fromFile;
    Quelldatei *q = nullptr;
    ASSERT_EQ(fromFile.manager->quelldateiEinlesen(fromFile.manager, nullptr, nullptr, &q,
                                                   path.toUtf8().constData(), nullptr, 0),
              0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->compile(q, nullptr, nullptr, nullptr, &fromFile.host), 0);
    CheckRun fromText;
    fromText.check(c.source);
    EXPECT_EQ(fromText.lines(), fromFile.lines());
}

INSTANTIATE_TEST_SUITE_P(CommentEnd, CommentEndValid, ::testing::ValuesIn(validCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Invalid programs ending in a line comment: the error is the one the program has without
// the comment's missing line end, at the same line and column.
struct BrokenCase {
    const char *name;
    std::string withoutLineEnd;
    std::string withLineEnd;
    int line;     // of the first report
    int column;
};

const BrokenCase brokenCases[] = {
    {"statementError",
     "header() {}\nvar a (X, 10);\nmain() {\n    ) = 9;\n    return;\n}\n// ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    ) = 9;\n    return;\n}\n// ende\n", 4, 5},
    {"errorAfterAStringWithSlashes",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y' ) ;\n    return;\n}\n// ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x // y' ) ;\n    return;\n}\n// ende\n", 4, 18},
    {"errorBeforeTheCommentOnItsLine",
     "header() {}\nvar a (X, 10);\nmain() {\n    return;\n} ) // ende",
     "header() {}\nvar a (X, 10);\nmain() {\n    return;\n} ) // ende\n", 5, 3},
};

class CommentEndBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CommentEndBroken, SameReportsWithAndWithoutTheLastLineEnd)
{
    const BrokenCase &c = GetParam();
    CheckRun without;
    without.check(c.withoutLineEnd);
    CheckRun with;
    with.check(c.withLineEnd);
    ASSERT_FALSE(without.lines().empty());
    EXPECT_EQ(without.lines(), with.lines());
    EXPECT_EQ(without.host.reports.front().line, c.line) << without.lines().front();
    EXPECT_EQ(without.host.reports.front().column, c.column) << without.lines().front();
    // nothing is reported after the line of the error
    for (const auto &r : without.host.reports)
        EXPECT_EQ(r.line, c.line) << r.text;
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
