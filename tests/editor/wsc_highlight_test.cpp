// wsc_highlight_test.cpp: the token ranges of checked sources, line by line: keywords,
// literals, operators, comments, names by what the check knows of them, member chains,
// declaration sections; where a pass starts lexing and that a restart point gives the
// same ranges as the body rule; lexing errors that neither show nor stop a pass.
#include "feditfixture.h"
#include "wsc_support.h"

#include "editor/wsc.h"
#include "editor/wshelp.h"
#include "net/records/wshelp.h"
#include "wyra/lexer/wyralexer.h"

#include "../../bench/wyra/wyra_generator.h"

#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program with constants, types, a global and local variables, a member chain, a
// library function, comments, an unknown name in a statement and an unknown type name
// in a declaration that runs over two lines.
const QByteArray programm = "header() {}\n"                                        // 0
                            "const grenze = 10;\n"                                 // 1
                            "def Adresse = (ort (X, 20));\n"                       // 2
                            "def Posten = (menge (N, 2), wohin = Adresse);\n"      // 3
                            "var zaehler (M, 4);\n"                                // 4
                            "rechne(a (M, 4)) {\n"                                 // 5
                            "    var p = Posten, t (M, 4);\n"                      // 6
                            "    t = a + grenze;\n"                                // 7
                            "    p.wohin.ort = 'Bonn';\n"                          // 8
                            "    zaehler = vgl(t, 2); // rest\n"                   // 9
                            "    /// doku\n"                                       // 10
                            "    fremd = 1;\n"                                     // 11
                            "    rechne(t);\n"                                     // 12
                            "    return t;\n"                                      // 13
                            "}\n"                                                  // 14
                            "main() {\n"                                           // 15
                            "    var q = Fremdtyp,\n"                              // 16
                            "        r (N, 4);\n"                                  // 17
                            "    hlsatz = 1;\n"                                    // 18
                            "    wk.feld = 2;\n"                                   // 19
                            "    if (r > 0) { r = 0; }\n"                          // 20
                            "    return;\n"                                        // 21
                            "}\n";                                                 // 22

// The directory of record designators the tests read: "wyraikon" is what kind 1 calls
// "wk"; "hlsatz" is a designator of no kind.
const QByteArray verzeichnis = "wyraikon           Icons\n"
                               "hlsatz             Satz der Tests\n";

// One range as "text|format": the line's text under it and the format's name.
std::string describe(const Fedit *e, const QString &line, const QTextLayout::FormatRange &r)
{
    const std::pair<const QTextCharFormat *, const char *> names[] = {
        {&e->keywordFormat, "kw"},     {&e->operatorFormat, "op"},  {&e->literalFormat, "lit"},
        {&e->docFormat, "doc"},        {&e->lineCommentFormat, "comment"},
        {&e->messageFormat, "unknown"}, {&e->globalFormat, "global"}, {&e->localFormat, "local"},
        {&e->defFormat, "def"},        {&e->bodyFormat, "body"},    {&e->libFormat, "lib"},
        {&e->objFormat, "obj"}};
    std::string name = "?";
    for (const auto &n : names) {
        if (*n.first == r.format) {
            name = n.second;
            break;
        }
    }
    const QString text = r.length == 99 ? line.mid(r.start) + QStringLiteral("~") : line.mid(r.start, r.length);
    return text.toStdString() + "|" + name;
}

std::vector<std::string> rangesOf(const Fedit *e, int line)
{
    const QTextBlock b = e->document()->findBlockByNumber(line);
    const auto *d = static_cast<const LineData *>(b.userData());
    std::vector<std::string> out;
    if (d)
        for (const QTextLayout::FormatRange &r : d->ranges)
            out.push_back(describe(e, b.text(), r));
    return out;
}

class WscHighlightTest : public FeditLocalTest {
protected:
    // The text as an editor's loaded file of `kind`, checked for real on the worker.
    void open(const QByteArray &text, int kind = 1)
    {
        EditRec e;
        e.kind = quint8(kind);
        make(e);
        load(text);
        result = rig.check(text, kind);
        ASSERT_TRUE(result);
    }
    // One pass over lines first..last with the test's own highlighter.
    void pass(int first, int last)
    {
        hl.buildHighlightRanges(first, last, editor->document()->findBlockByNumber(first), result.get(), editor);
    }

    WscRig rig;
    std::unique_ptr<WscData> result;
    Wsc hl{nullptr};
};

// The directory holds "hlsatz" and "wyraikon" before the editor builds its kind's data.
void readDirectory(const QString &folder)
{
    const QString path = folder + QStringLiteral("/allsbez");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(verzeichnis);
    f.close();
    QString error;
    ASSERT_TRUE(wsHelpStore().readAllSbez(path, &error)) << error.toStdString();
}

struct LineCase {
    int line;
    std::vector<std::string> ranges;
};

const LineCase programmLines[] = {
    {0, {"header|kw"}},
    // a constant's name in the literal colour
    {1, {"const|kw", "grenze|lit", "=|op", "10|lit"}},
    // a type being declared; field names of a declaration get no underline
    {2, {"def|kw", "Adresse|def", "=|op", ",|op", "20|lit"}},
    {3, {"def|kw", "Posten|def", "=|op", ",|op", "2|lit", ",|op", "=|op", "Adresse|def"}},
    // a variable of the first class
    {4, {"var|kw", "zaehler|global", ",|op", "4|lit"}},
    // a body's name and its parameter; a parameter list is no declaration section,
    // so its type letter is an unknown name there
    {5, {"rechne|body", "a|local", "M|unknown", ",|op", "4|lit"}},
    {6, {"var|kw", "p|local", "=|op", "Posten|def", ",|op", "t|local", ",|op", "4|lit"}},
    {7, {"t|local", "=|op", "a|local", "+|op", "grenze|lit"}},
    // a member chain is one range in its first name's colour, the points get none
    {8, {"p.wohin.ort|local", "=|op", "'Bonn'|lit"}},
    // a library function of the kind; a line comment to the end of its line
    {9, {"zaehler|global", "=|op", "vgl|lib", "t|local", ",|op", "2|lit", "// rest~|comment"}},
    {10, {"/// doku~|doc"}},
    // an unknown name in a statement is underlined
    {11, {"fremd|unknown", "=|op", "1|lit"}},
    {12, {"rechne|body", "t|local"}},
    {13, {"return|kw", "t|local"}},
    {14, {}},
    {15, {"main|kw"}},
    // an unknown type name inside a declaration is not: it may be being declared
    {16, {"var|kw", "q|local", "=|op", ",|op"}},
    {17, {"r|local", ",|op", "4|lit"}},
    // the directory's designator, and a designator of the kind with its field
    {18, {"hlsatz|global", "=|op", "1|lit"}},
    {19, {"wk.feld|global", "=|op", "2|lit"}},
    {20, {"if|kw", "r|local", ">|op", "0|lit", "r|local", "=|op", "0|lit"}},
    {21, {"return|kw"}},
};

TEST_F(WscHighlightTest, TokenClassesOfACheckedProgramLineByLine)
{
    readDirectory(env.work.path());
    open(programm);
    ASSERT_NE(editor->helpTyp(), nullptr);
    {
        QMutexLocker lock(&editTypMutex());
        ASSERT_TRUE(editor->helpTyp()->sbez.contains(QStringLiteral("wk")));
    }
    pass(0, 22);
    for (const LineCase &c : programmLines)
        EXPECT_EQ(rangesOf(editor, c.line), c.ranges) << "line " << c.line;
    EXPECT_EQ(hl.currentLexer(), nullptr);
    EXPECT_EQ(hl.passErrors(), 0);
}

TEST_F(WscHighlightTest, APassFormatsOnlyItsLinesAndLeavesTheDocumentAlone)
{
    open(programm);
    const int undoBefore = editor->document()->availableUndoSteps();
    pass(7, 8);
    EXPECT_TRUE(rangesOf(editor, 6).empty());
    EXPECT_EQ(rangesOf(editor, 7), programmLines[7].ranges);
    EXPECT_EQ(rangesOf(editor, 8), programmLines[8].ranges);
    EXPECT_TRUE(rangesOf(editor, 9).empty());
    // the lexer started at the body around line 7
    EXPECT_EQ(hl.passStartLine(), 5);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), undoBefore);
    // last before first: nothing at all
    const int passes = hl.passCount();
    pass(9, 8);
    EXPECT_EQ(hl.passCount(), passes);
    EXPECT_TRUE(rangesOf(editor, 9).empty());
}

TEST_F(WscHighlightTest, AClassNameAfterClassIsAnObjectCodeOfTheKind)
{
    open("class WL {\n"
         "    laufen() {\n"
         "        return;\n"
         "    }\n"
         "}\n",
         2);
    ASSERT_NE(editor->helpTyp(), nullptr);
    ASSERT_TRUE(editor->helpTyp()->objCodes.contains(QStringLiteral("WL")));
    pass(0, 4);
    EXPECT_EQ(rangesOf(editor, 0), (std::vector<std::string>{"class|kw", "WL|obj"}));
    EXPECT_EQ(rangesOf(editor, 1), (std::vector<std::string>{"laufen|body"}));
}

TEST_F(WscHighlightTest, ANameTheUserTypedSinceTheCheckIsLookedUpInTheDocument)
{
    open(programm);
    // the token stays where the check saw it, the text is the document's
    QTextCursor c(editor->document()->findBlockByNumber(12));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 6);
    c.insertText(QStringLiteral("grenze"));
    pass(12, 12);
    EXPECT_EQ(rangesOf(editor, 12), (std::vector<std::string>{"grenze|lit", "t|local"}));
}

TEST_F(WscHighlightTest, AMemberChainEndsWithItsLastName)
{
    open("header() {}\n"
         "def Posten = (menge (N, 2));\n"
         "main() {\n"
         "    var p = Posten, t (N, 4);\n"
         "    t = p.menge; t = 1;\n"
         "    t = p.menge + t;\n"
         "    return;\n"
         "}\n");
    pass(4, 5);
    // after ";" a name is one of its own, not more of the chain before it
    EXPECT_EQ(rangesOf(editor, 4),
              (std::vector<std::string>{"t|local", "=|op", "p.menge|local", "t|local", "=|op", "1|lit"}));
    EXPECT_EQ(rangesOf(editor, 5),
              (std::vector<std::string>{"t|local", "=|op", "p.menge|local", "+|op", "t|local"}));
}

TEST_F(WscHighlightTest, LexingErrorsAreDroppedAndThePassGoesOn)
{
    // "$" and "?" start no token
    open("header() {}\n"
         "main() {\n"
         "    var a (N, 4);\n"
         "    a = 1 $ 2;\n"
         "    a = 3 ? 4;\n"
         "    return;\n"
         "}\n");
    pass(0, 6);
    EXPECT_GE(hl.passErrors(), 2);
    EXPECT_EQ(rangesOf(editor, 3), (std::vector<std::string>{"a|local", "=|op", "1|lit", "2|lit"}));
    EXPECT_EQ(rangesOf(editor, 5), (std::vector<std::string>{"return|kw"}));
}

// The last line of an editor's text has no line end: a line comment there lacks the line end
// it needs, so the pass counts a lexing error and leaves that line uncoloured; the comment on
// an earlier line is coloured as before.
TEST_F(WscHighlightTest, ALineCommentOnTheLastLineIsALexingError)
{
    open("header() {}\n"
         "main() {\n"
         "    return; // zurueck\n"
         "}\n"
         "// ende");
    pass(0, 4);
    EXPECT_EQ(hl.passErrors(), 1);
    EXPECT_EQ(rangesOf(editor, 2), (std::vector<std::string>{"return|kw", "// zurueck~|comment"}));
    EXPECT_EQ(rangesOf(editor, 4), std::vector<std::string>{});
}

// A large program: bodies of different lengths, block comments and literals over
// several lines, declarations over two lines, between and inside the bodies.
QByteArray grossesProgramm(int bodies)
{
    QByteArray t = "header() {}\nconst c = 1;\nvar g (N, 4);\n";
    for (int i = 0; i < bodies; ++i) {
        t += "/* Rumpf " + QByteArray::number(i) + "\n   ueber zwei Zeilen */\n";
        t += "r" + QByteArray::number(i) + "(a (N, 4)) {\n";
        t += "    var x (X, 40),\n        y (N, 4), z (N, 4);\n";
        const int lines = 20 + (i * 37) % 90;
        for (int k = 0; k < lines; ++k) {
            switch (k % 6) {
            case 0: t += "    x = 'ein Text\nueber zwei Zeilen';\n"; break;
            case 1: t += "    /* offen\n       zu */ y = a + " + QByteArray::number(k) + ";\n"; break;
            case 2: t += "    y = y * 2; // Rest\n"; break;
            case 3: t += "    if (y > c) { g = y; }\n"; break;
            case 4: t += "    z = y; y = z;\n"; break;
            default: t += "    x = \"zwei\" /& 'drei';\n"; break;
            }
        }
        t += "    return;\n}\n";
    }
    t += "main() {\n    return;\n}\n";
    return t;
}

TEST_F(WscHighlightTest, ARestartPointGivesTheRangesOfTheBodyRule)
{
    const QByteArray text = grossesProgramm(12);
    open(text);
    ASSERT_GE(result->restarts.size(), 4);
    // restart points ascend, lie about 100 lines apart and at the start of a line
    const QVector<WscRestart> &rs = result->restarts;
    for (int i = 0; i < rs.size(); ++i) {
        EXPECT_GE(rs[i].line, (i + 1) * Wsc::restartSpacing);
        if (i > 0) {
            EXPECT_GE(rs[i].line - rs[i - 1].line, Wsc::restartSpacing);
        }
        EXPECT_TRUE(rs[i].byte == 0 || text.at(rs[i].byte - 1) == '\n') << rs[i].line;
        EXPECT_EQ(text.left(rs[i].byte).count('\n'), rs[i].line);
    }
    const int total = editor->document()->blockCount();
    Wsc bodyRule{nullptr};
    bodyRule.setRestartsUsed(false);
    int nearer = 0;
    for (int first = 0; first < total; first += 13) {
        const int last = std::min(first + 30, total - 1);
        QTextBlock b = editor->document()->findBlockByNumber(first);
        bodyRule.buildHighlightRanges(first, last, b, result.get(), editor);
        std::vector<std::vector<std::string>> expected;
        for (int l = first; l <= last; ++l)
            expected.push_back(rangesOf(editor, l));
        const int bodyStart = bodyRule.passStartLine();
        pass(first, last);
        for (int l = first; l <= last; ++l)
            EXPECT_EQ(rangesOf(editor, l), expected[size_t(l - first)]) << "first " << first << " line " << l;
        EXPECT_GE(hl.passStartLine(), bodyStart);
        EXPECT_LE(hl.passTokens(), bodyRule.passTokens());
        if (hl.passStartLine() > bodyStart)
            ++nearer;
    }
    // the long bodies are where the restart points help
    EXPECT_GT(nearer, 5);
}

TEST_F(WscHighlightTest, ABodyLineNoLongerInTheCheckedTextFallsBackToARestartPoint)
{
    const QByteArray text = grossesProgramm(3);
    open(text);
    ASSERT_GE(result->restarts.size(), 1);
    const WscRestart r = result->restarts.first();
    // a body around the restart point, its first line edited after the check
    const WscRumpf *body = Wsc::findRumpf(result.get(), r.line + 5);
    ASSERT_NE(body, nullptr);
    const int bodyLine = body->line - 1;
    ASSERT_LT(bodyLine, r.line + 5);
    Wsc bodyRule{nullptr};
    bodyRule.setRestartsUsed(false);
    bodyRule.buildHighlightRanges(r.line + 5, r.line + 10, editor->document()->findBlockByNumber(r.line + 5),
                                  result.get(), editor);
    std::vector<std::vector<std::string>> expected;
    for (int l = r.line + 5; l <= r.line + 10; ++l)
        expected.push_back(rangesOf(editor, l));
    QTextCursor c(editor->document()->findBlockByNumber(bodyLine));
    c.insertText(QStringLiteral("neu"));
    pass(r.line + 5, r.line + 10);
    if (bodyLine < r.line) {
        EXPECT_EQ(hl.passStartLine(), r.line);   // the restart point is nearer anyway
    }
    EXPECT_NE(hl.passStartLine(), 0);
    for (int l = r.line + 5; l <= r.line + 10; ++l)
        EXPECT_EQ(rangesOf(editor, l), expected[size_t(l - r.line - 5)]) << l;
    // without restart points the body rule starts at the text's start
    bodyRule.buildHighlightRanges(r.line + 5, r.line + 10, editor->document()->findBlockByNumber(r.line + 5),
                                  result.get(), editor);
    EXPECT_EQ(bodyRule.passStartLine(), 0);
}



// The restart points as the runtime's token source gives them, one token object after the
// other: what findRestarts must find, however it lexes.
std::vector<std::pair<int, int>> restartsOfTokenSource(const QByteArray &text)
{
    std::vector<std::pair<int, int>> out;   // byte, line
    if (text.isEmpty())
        return out;
    auto *data = reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text.constData()));
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(data, ANTLR3_ENC_UTF8, ANTLR3_UINT32(text.size()),
                                                       reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("ref")));
    pWyraLexer lexer = input ? WyraLexerNewKk(input, nullptr, nullptr) : nullptr;
    if (!lexer) {
        ADD_FAILURE() << "no lexer";
        return out;
    }
    pANTLR3_TOKEN_SOURCE source = lexer->pLexer->rec->state->tokSource;
    pANTLR3_TOKEN_FACTORY factory = lexer->pLexer->rec->state->tokFactory;
    int endLine = -1, endPos = 0, wanted = Wsc::restartSpacing, count = 0;
    bool declaring = false;
    while (pANTLR3_COMMON_TOKEN t = source->nextToken(source)) {
        if (t->getType(t) == ANTLR3_TOKEN_EOF)
            break;
        const int line = int(t->getLine(t)) - 1;
        if (line >= wanted && !declaring && (endLine < line || (endLine == line && endPos == 0))) {
            int byte = int(t->getStartIndex(t) - ANTLR3_MARKER(data));
            while (byte > 0 && text[byte - 1] != '\n')
                --byte;
            out.emplace_back(byte, line);
            wanted = line + Wsc::restartSpacing;
        }
        endLine = int(input->line) - 1;
        endPos = input->charPositionInLine;
        declaring = lexer->deklaration != 0;
        if (++count % 512 == 0)
            factory->reset(factory);   // the token is read before its object is reused
    }
    lexer->free(lexer);   // with its input
    return out;
}

// `snippet` eight times among lines "x = 1;", each time a line later against the hundreds,
// so that it lies before, on and across the lines where restart points are due.
QByteArray aroundMarks(const QByteArray &snippet, const QByteArray &eol = "\n")
{
    QByteArray t;
    int line = 0;
    for (int k = 0; k < 8; ++k) {
        for (; line < k * 100 + 94 + k; ++line)
            t += "x = 1;" + eol;
        QByteArray s = snippet;
        s.replace("\n", eol);
        t += s;
        line += snippet.count('\n');
    }
    for (int k = 0; k < 20; ++k)
        t += "x = 1;" + eol;
    return t;
}

struct RestartCase {
    const char *name;
    QByteArray (*text)();
    int minRestarts;   // the reference finds at least these: the row reaches restart points
};

const RestartCase restartCases[] = {
    {"generatedProgram", [] { return QByteArray::fromStdString(wyragen::programm(5000)); }, 40},
    {"mixedBodies", [] { return QByteArray::fromStdString(wyragen::gemischt(3000, 20)); }, 25},
    // the lexer is inside a declaration until its ";"
    {"declarationOverLines",
     [] { return aroundMarks("def T = (\n    a (X, 12),\n    b[3] (N, 4, 2),\n    c = U\n), U = (z (X, 1));\n"); }, 7},
    {"varListOverLines",
     [] { return aroundMarks("var g (A, 20),\n    t[] = T,\n    s = (p (X, 1),\n         q (N, 2));\n"); }, 7},
    {"blockComment", [] { return aroundMarks("/* a comment\n   over\n   four\n   lines */ x = 2;\n"); }, 7},
    {"docComment", [] { return aroundMarks("/** doc\n  * over lines\n  */\nf() {\n    return;\n}\n"); }, 7},
    {"stringLiterals", [] { return aroundMarks("s = 'one\ntwo' /& \"three\nfour\";\nt = 'x';\n"); }, 7},
    // columns count characters, offsets bytes
    {"nonAsciiBeforeTheMark",
     [] { return aroundMarks("Gr\xc3\xb6\xc3\x9f" "e = 'Preis \xe2\x82\xac' /& \"\xe6\xbc\xa2\xe5\xad\x97\"; // Ma\xc3\x9f \xe2\x82\xac\n"
                             "/* \xe6\xbc\xa2 */ y = 1; /** \xc3\xa4 */\n"); }, 7},
    {"nonAsciiOnTheMark",
     [] { return aroundMarks("\xc3\x84pfel = 1;\n\xc3\x84pfel = 2;\n\xe2\x82\xac x = 3;\n\t\xe6\xbc\xa2 y = 4;\n"
                             "'\xc3\xa4' /& x;\n/* \xc3\xb6 */ z = 5;\n"); }, 7},
    {"tabs", [] { return aroundMarks("\tx = 2;\n\t\ty = 3;\n \t z = 4;\n"); }, 7},
    {"crlf", [] { return aroundMarks("var a (N, 1),\n    b (N, 2);\n/* c\n d */ e = 1;\n", "\r\n"); }, 7},
    {"noFinalNewline", [] { return aroundMarks("y = 2;\n").append("z = 3"); }, 7},
    {"lexerErrors",
     [] { return aroundMarks("a $ b;\n$ c = 1;\nd = 'open\ne = 2;\n").append("f = \"open to the end"); }, 7},
    {"unclosedCommentAtTheEnd", [] { return aroundMarks("g = 1;\n").append("/* never closed\nh = 2;\n"); }, 7},
    {"empty", [] { return QByteArray(); }, 0},
    {"oneLine", [] { return QByteArray("main() { return; }"); }, 0},
};

void PrintTo(const RestartCase &c, std::ostream *os) { *os << c.name; }

class WscRestartsTest : public testing::TestWithParam<RestartCase> {};

TEST_P(WscRestartsTest, SameAsTheRuntimeTokenSource)
{
    const QByteArray text = GetParam().text();
    const std::vector<std::pair<int, int>> expected = restartsOfTokenSource(text);
    EXPECT_GE(int(expected.size()), GetParam().minRestarts);
    WscData d;
    d.text = text;
    d.restarts.append({1, 2});   // left from before: replaced
    Wsc::findRestarts(&d);
    std::vector<std::pair<int, int>> found;
    for (const WscRestart &r : d.restarts)
        found.emplace_back(r.byte, r.line);
    EXPECT_EQ(found, expected);
    // every point is the start of its line, where a fresh lexer can begin
    for (const WscRestart &r : d.restarts) {
        ASSERT_GE(r.byte, 0);
        ASSERT_LE(r.byte, text.size());
        EXPECT_TRUE(r.byte == 0 || text.at(r.byte - 1) == '\n') << r.byte;
        EXPECT_EQ(text.left(r.byte).count('\n'), r.line) << r.byte;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, WscRestartsTest, testing::ValuesIn(restartCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The highlighter keeps its lexer from pass to pass. A program whose passes can leave that
// lexer in the middle of things: a declaration with an open parenthesis (where "main" and
// "sin" would be field names, not keywords), a lexing error, literals and comments with
// characters beyond ASCII.
const QByteArray gemischt = "header() {}\n"                                   // 0
                            "const grenze = 10;\n"                            // 1
                            "main() {\n"                                      // 2
                            "    var s (X,\n"                                 // 3
                            "          40), n (N, 4);\n"                      // 4
                            "    s = 'Straße' /& \"Grüße\"; // äöü\n"         // 5
                            "    n = sin(1) + pow(2, 3) + grenze;\n"          // 6
                            "    n = 1 $ 2;\n"                                // 7
                            "    /* Blöcke */ n = 3; /// Maß\n"               // 8
                            "    return;\n"                                   // 9
                            "}\n";                                            // 10

struct KeptCase {
    const char *name;
    int first;
    int last;
    int line;                          // a line of the pass, with its ranges
    std::vector<std::string> ranges;
    int errors;                        // lexing errors of the pass
};

std::string keptCaseName(const testing::TestParamInfo<KeptCase> &info) { return info.param.name; }
void PrintTo(const KeptCase &c, std::ostream *os) { *os << c.name; }

class WscKeptLexerTest : public WscHighlightTest, public testing::WithParamInterface<KeptCase> {
protected:
    struct Pass {
        std::vector<std::vector<std::string>> lines;
        int errors = 0;
    };
    Pass runWith(Wsc &h, int first, int last)
    {
        h.buildHighlightRanges(first, last, editor->document()->findBlockByNumber(first), result.get(), editor);
        Pass p;
        for (int l = first; l <= last; ++l)
            p.lines.push_back(rangesOf(editor, l));
        p.errors = h.passErrors();
        return p;
    }
};

TEST_P(WscKeptLexerTest, APassAfterOthersColoursAsAFirstPass)
{
    const KeptCase &c = GetParam();
    open(gemischt);
    // what a highlighter's very first pass gives
    Wsc fresh{nullptr};
    const Pass first = runWith(fresh, c.first, c.last);
    EXPECT_EQ(first.lines[size_t(c.line - c.first)], c.ranges);
    EXPECT_EQ(first.errors, c.errors);
    // the test's highlighter first stops after a lexing error, then inside the open
    // parenthesis of the declaration; the same lines then get the same ranges
    for (const auto &before : {std::make_pair(7, 7), std::make_pair(3, 3), std::make_pair(c.first, c.last),
                               std::make_pair(7, 7), std::make_pair(3, 3)}) {
        runWith(hl, before.first, before.second);
        const Pass again = runWith(hl, c.first, c.last);
        for (int l = c.first; l <= c.last; ++l)
            EXPECT_EQ(again.lines[size_t(l - c.first)], first.lines[size_t(l - c.first)])
                << "line " << l << " after a pass over " << before.first << ".." << before.second;
        EXPECT_EQ(again.errors, c.errors) << "after a pass over " << before.first << ".." << before.second;
    }
    EXPECT_EQ(hl.currentLexer(), nullptr);
}

const KeptCase keptCases[] = {
    // from the text's first byte: columns of the first line count from 0
    {"FirstLine", 0, 2, 0, {"header|kw"}, 0},
    {"Constant", 0, 2, 1, {"const|kw", "grenze|lit", "=|op", "10|lit"}, 0},
    // from the body's start: "main" is a keyword again, not a field name
    {"BodyStart", 2, 4, 2, {"main|kw"}, 0},
    {"Declaration", 3, 5, 4, {"40|lit", ",|op", "n|local", ",|op", "4|lit"}, 0},
    // literals and a comment beyond ASCII: columns count characters
    {"NonAscii", 5, 6, 5, {"s|local", "=|op", "'Straße'|lit", "/&|op", "\"Grüße\"|lit", "// äöü~|comment"}, 0},
    {"KeywordsAfterAPoint", 6, 6, 6, {"n|local", "=|op", "sin|kw", "1|lit", "+|op", "pow|kw", "2|lit", ",|op", "3|lit", "+|op", "grenze|lit"}, 0},
    // an error of this pass is counted once, the pass goes on
    {"LexingError", 6, 9, 7, {"n|local", "=|op", "1|lit", "2|lit"}, 1},
    // lexing starts at the body's first line, so line 7's error is passed once more
    {"CommentsBeyondAscii", 8, 10, 8, {"n|local", "=|op", "3|lit", "/// Maß~|doc"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, WscKeptLexerTest, testing::ValuesIn(keptCases), keptCaseName);
} // namespace
