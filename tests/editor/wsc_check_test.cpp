// wsc_check_test.cpp: whole checks of small sources on the worker thread "Wsc": messages,
// the block maps with their end entries, sections, kinds the worker refuses, and the
// characters columns of lines with umlauts.
#include "wsc_support.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "program/r4prog.h"

#include "../../bench/wyra/wyra_generator.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// A program whose line 12 holds a ")" at column 5 where a statement must begin.
const QByteArray zeile12 = "header() {}\n"          // 1
                           "var a (N, 4);\n"        // 2
                           "main() {\n"             // 3
                           "    a = 1;\n"           // 4
                           "    a = 2;\n"           // 5
                           "    a = 3;\n"           // 6
                           "    a = 4;\n"           // 7
                           "    a = 5;\n"           // 8
                           "    a = 6;\n"           // 9
                           "    a = 7;\n"           // 10
                           "    a = 8;\n"           // 11
                           "    ) = 9;\n"           // 12
                           "    return;\n"          // 13
                           "}\n";

EditBlock block(const WscPosMap<WscPos, EditBlock> &map, int index)
{
    return (map.begin() + index).value();
}

TEST(WscCheck, TheWorkerRunsOnItsOwnThreadNamedWsc)
{
    WscRig rig;
    ASSERT_NE(rig.prog->wscThread, nullptr);
    EXPECT_EQ(rig.prog->wscThread->objectName(), QStringLiteral("Wsc"));
    EXPECT_EQ(rig.worker->thread(), rig.prog->wscThread);
    EXPECT_TRUE(rig.prog->wscThread->isRunning());
    // a second editor of the program finds the same worker
    EXPECT_EQ(Wsc::workerOf(rig.prog), rig.worker);
    rig.prog->endWsc();
    EXPECT_EQ(rig.prog->wscThread, nullptr);
    EXPECT_EQ(rig.prog->wsc, nullptr);
}

TEST(WscCheck, ASyntaxErrorAtLine12Column5IsMessage11And4)
{
    WscRig rig;
    int rc = 0;
    std::unique_ptr<WscData> d = rig.check(zeile12, 1, &rc);
    ASSERT_TRUE(d);
    ASSERT_GE(d->meldungen.size(), 1);
    const WscMeldung *m = d->meldungen.first();
    EXPECT_EQ(m->line, 11);
    EXPECT_EQ(m->column, 4);
    EXPECT_TRUE(m->text.at(0).isDigit()) << m->text.toStdString();
    EXPECT_FALSE(m->text.endsWith(QLatin1Char(' ')));
    EXPECT_NE(rc, 0);
    EXPECT_EQ(rig.editors.back(), 4711);
}

TEST(WscCheck, ACleanProgramHasNoMessagesAndItsBodies)
{
    WscRig rig;
    int rc = -5;
    std::unique_ptr<WscData> d = rig.check("header() {}\nvar a (N, 4);\nmain() {\n    a = 1;\n    return;\n}\n",
                                           1, &rc);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(d->ruempfe.contains(QStringLiteral("main")));
    EXPECT_EQ(d->ruempfe.value(QStringLiteral("main"))->line, 3);
    EXPECT_EQ(d->fileRuempfe.keys(), (QList<int>{1, 3}));
    // the end marker of the positioned classes
    ASSERT_EQ(d->klassenPos.size(), 1);
    EXPECT_EQ(d->klassenPos.firstKey(), WscPos(10000000, 0));
    EXPECT_EQ(d->klassenPos.first()->line, 10000000);
}

TEST(WscCheck, AWarningAndANoteAreMessagesLikeErrors)
{
    WscRig rig;
    // an #align the checker refuses, and its note on the alignment then in force
    std::unique_ptr<WscData> d =
        rig.check("header() {}\n#align(3)\nmain() {\n    return;\n}\n", 1);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->meldungen.size(), 2);
    EXPECT_TRUE(d->meldungen[0]->text.startsWith(QStringLiteral("186 ")));
    EXPECT_TRUE(d->meldungen[1]->text.startsWith(QStringLiteral("184 ")));
    EXPECT_EQ(d->meldungen[0]->line, 1);
    EXPECT_EQ(d->meldungen[1]->line, 1);
}

struct GeneratedCase {
    const char *name;
    std::string text;
};

const GeneratedCase generatedCases[] = {
    {"programOfMixedUnits", wyragen::programm(3000)},
    {"largeBodies", wyragen::grosseRuempfe(3000, 1000)},
    {"mixedStatements", wyragen::gemischt(3000, 40)},
};

class WscGenerated : public ::testing::TestWithParam<GeneratedCase> {};

// The benchmarks' clean sources were clean only for a check without the type manager: the
// editor's check found field descriptions without a picture and the directives' reports,
// some 15,000 messages in 100,000 lines, and marked nearly every line.
TEST_P(WscGenerated, AGeneratedSourceHasNoMessagesInTheEditorsCheck)
{
    WscRig rig;
    int rc = -5;
    const std::string &text = GetParam().text;
    // the editor keeps the text it sent, as it does to know whether a result is current
    const QByteArray sent(text.data(), int(text.size()));
    std::unique_ptr<WscData> d = rig.check(sent, 1, &rc);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    EXPECT_EQ(rc, 0);
    EXPECT_GT(d->fileRuempfe.size(), 2);
    // the check read the text where it was: the result holds the editor's bytes, not a copy
    EXPECT_EQ(d->text.constData(), sent.constData());
    EXPECT_EQ(d->text, sent);
}

INSTANTIATE_TEST_SUITE_P(Wsc, WscGenerated, ::testing::ValuesIn(generatedCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscCheck, UmlautsBeforeABraceAndAnErrorGiveCharacterColumns)
{
    WscRig rig;
    // "ä" is two bytes: byte columns would lie one further right per umlaut
    const QByteArray text = "header() {}\n"
                            "var a (X, 4);\n"
                            "main() { /* \xc3\xa4\xc3\xa4 */ if (a > '\xc3\xa4') { a = 2; }\n"
                            "    a = '\xc3\xa4' ) ;\n"
                            "    return;\n"
                            "}\n";
    std::unique_ptr<WscData> d = rig.check(text, 1);
    ASSERT_TRUE(d);
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    ASSERT_GE(d->meldungen.size(), 1);
    const WscMeldung *m = d->meldungen.first();
    EXPECT_EQ(m->line, 3);
    EXPECT_EQ(m->column, lines[3].indexOf(QLatin1Char(')')));
    // the brace of "if" after a comment with two umlauts and "(ä > 1)"
    const int open = lines[2].indexOf(QStringLiteral("{ a ="));
    const int close = lines[2].lastIndexOf(QLatin1Char('}'));
    bool found = false;
    for (auto it = d->braces.constBegin(); it != d->braces.constEnd(); ++it) {
        if (it->startLine == 2 && it->startCol == open) {
            found = true;
            EXPECT_EQ(it->endLine, 2);
            EXPECT_EQ(it->endCol, close);
            EXPECT_EQ(it.key(), WscPos(2, close));
        }
    }
    EXPECT_TRUE(found);
    const EditBlock c = block(d->comments, 0);
    EXPECT_EQ(c.startCol, lines[2].indexOf(QStringLiteral("/*")));
    EXPECT_EQ(c.endCol, lines[2].indexOf(QStringLiteral("*/")) + 1);
    // the if's parentheses after the comment with two umlauts
    const int paren = lines[2].indexOf(QStringLiteral("(a"));
    const WscPos parenEnd(2, lines[2].indexOf(QLatin1Char(')'), paren));
    ASSERT_TRUE(d->parens.contains(parenEnd));
    EXPECT_EQ(d->parens.value(parenEnd).startCol, paren);
    EXPECT_EQ(d->parens.value(parenEnd).level, 1);
}

TEST(WscCheck, TwoNestedBracesOnOneLineGiveLevelsOneAndTwo)
{
    WscRig rig;
    const QByteArray text = "header() {}\nvar a (N, 4);\nmain() { if (a > 1) { a = 0; } return; }\n";
    std::unique_ptr<WscData> d = rig.check(text, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    const QString line = QString::fromUtf8(text).split(QLatin1Char('\n'))[2];
    // header's braces, the if's (it closes first), main's, and the end entry
    ASSERT_EQ(d->braces.size(), 4);
    const EditBlock inner = block(d->braces, 1);
    const EditBlock outer = block(d->braces, 2);
    EXPECT_EQ(inner.startLine, 2);
    EXPECT_EQ(inner.level, 2);
    EXPECT_EQ(inner.startCol, line.indexOf(QStringLiteral("{ a")));
    EXPECT_EQ(inner.endCol, line.indexOf(QStringLiteral("} r")));
    EXPECT_EQ(outer.level, 1);
    EXPECT_EQ(outer.startCol, line.indexOf(QLatin1Char('{')));
    EXPECT_EQ(outer.endCol, line.lastIndexOf(QLatin1Char('}')));
    EXPECT_EQ(outer.endLine, 2);
    EXPECT_EQ(outer.kind, 1);
    EXPECT_EQ(outer.extra, 1);
    // top level: header's and main's braces; the if's is no top-level block
    ASSERT_EQ(d->topBraces.size(), 2);
    EXPECT_EQ(d->topBraces.lastKey(), WscPos(2, line.lastIndexOf(QLatin1Char('}'))));
    const EditBlock end = d->braces.last();
    EXPECT_EQ(d->braces.lastKey(), WscPos(10000000, 0));
    EXPECT_EQ(end.kind, 1);
    EXPECT_EQ(end.level, 0);
    EXPECT_EQ(end.extra, 0);
    EXPECT_EQ(end.startLine, 10000000);
    EXPECT_EQ(end.endLine, 10000000);
    EXPECT_EQ(d->parens.lastKey(), WscPos(10000000, 0));
    EXPECT_EQ(d->parens.last().kind, 2);
}

TEST(WscCheck, AVarSectionInsideABodyIsASectionButNoPseudoClass)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check("header() {}\nvar g (N, 4);\nmain() {\n    var a (N, 4);\n"
                                           "    a = 1;\n    return;\n}\n",
                                           1);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    // the top-level var and the local one, then the end entry
    ASSERT_EQ(d->sections.size(), 3);
    const EditBlock top = block(d->sections, 0);
    EXPECT_EQ(top.kind, 5);
    EXPECT_EQ(top.extra, 3);
    EXPECT_EQ(top.startLine, 1);
    EXPECT_EQ(top.startCol, 0);
    EXPECT_EQ(d->sections.firstKey(), WscPos(1, 12));
    const EditBlock local = block(d->sections, 1);
    EXPECT_EQ(local.startLine, 3);
    EXPECT_EQ(local.startCol, 4);
    EXPECT_EQ((d->sections.begin() + 1).key(), WscPos(3, 16));
    EXPECT_EQ(d->sections.lastKey(), WscPos(1000000, 0));
    EXPECT_EQ(d->sections.last().extra, 8);
    int pseudo = 0;
    for (const WscKlasse *k : d->klassen)
        if (k->signature == QStringLiteral(" var")) {
            ++pseudo;
            EXPECT_EQ(k->line, 2);
            EXPECT_EQ(k->file, QStringLiteral("prog/test.wyr"));
        }
    EXPECT_EQ(pseudo, 1);
    // the body's local variable
    WscRumpf *mainBody = d->ruempfe.value(QStringLiteral("main"));
    ASSERT_NE(mainBody, nullptr);
    ASSERT_TRUE(mainBody->vars.contains(QStringLiteral("a")));
    EXPECT_EQ(mainBody->vars.value(QStringLiteral("a"))->kind, 3);
    EXPECT_EQ(mainBody->vars.value(QStringLiteral("a"))->type, QStringLiteral("N,4"));
}

// A variable of a structure is listed once, as the structure with its fields: the entry read
// from the variable's declaration gives way to it.
TEST(WscCheck, AVariableOfAStructureIsListedOnceAsTheStructure)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check("header() {}\nvar a (N, 4);\n"
                                           "var s = (x (N, 2), y (X, 3));\nmain() {\n"
                                           "    a = 1;\n    return;\n}\n",
                                           1);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    const WscKlasse *global = nullptr;
    for (const WscKlasse *k : d->klassen)
        if (k->vars.contains(QStringLiteral("s")))
            global = k;
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->vars.keys(), (QList<QString>{QStringLiteral("a"), QStringLiteral("s")}));
    EXPECT_EQ(global->vars.value(QStringLiteral("a"))->type, QStringLiteral("N,4"));
    const WscVar *s = global->vars.value(QStringLiteral("s"));
    EXPECT_EQ(s->line, 3);
    EXPECT_EQ(s->kind, 5);
    ASSERT_EQ(s->fields.size(), 2);
    // a field's type: its record description, then the picture it shows in
    EXPECT_EQ(s->fields.value(QStringLiteral("x"))->type, QStringLiteral("(N,2,0,H,5,0)"));
    EXPECT_EQ(s->fields.value(QStringLiteral("y"))->type, QStringLiteral("(X,3,0,X,3,0)"));
    EXPECT_EQ(s->fields.value(QStringLiteral("y"))->kind, 3);
}

struct CommentCase {
    const char *name;
    QByteArray text;
    int comments;   // block comments before the end entry
    int extra;      // the end entry's extra
};

class WscCommentEnd : public ::testing::TestWithParam<CommentCase> {};

TEST_P(WscCommentEnd, TheEndEntryTellsWhetherThereWereComments)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check(GetParam().text, 1);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->comments.size(), GetParam().comments + 1);
    EXPECT_EQ(d->comments.lastKey(), WscPos(10000000, 0));
    EXPECT_EQ(d->comments.last().extra, GetParam().extra);
    EXPECT_EQ(d->comments.last().kind, 10);
    EXPECT_EQ(d->comments.last().startLine, 10000000);
}

const CommentCase commentCases[] = {
    {"none", "header() {}\nmain() { return; }\n", 0, 0},
    {"lineCommentOnly", "header() {}\n// nur eine Zeile\nmain() { return; }\n", 0, 0},
    {"one", "header() {}\n/* eins\n   zwei */\nmain() { return; }\n", 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscCommentEnd, ::testing::ValuesIn(commentCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscCheck, ABlockCommentIsKeyedByItsClosingSlash)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check("header() {}\n  /* eins\n   zwei */\nmain() { return; }\n", 1);
    ASSERT_TRUE(d);
    const EditBlock c = d->comments.first();
    EXPECT_EQ(d->comments.firstKey(), WscPos(2, 9));
    EXPECT_EQ(c.kind, 11);
    EXPECT_EQ(c.startLine, 1);
    EXPECT_EQ(c.startCol, 2);
    EXPECT_EQ(c.endLine, 2);
    EXPECT_EQ(c.endCol, 9);
    EXPECT_EQ(c.extra, 1);
}

TEST(WscCheck, ToDoMarkersByLineWithTheirEndEntry)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check(
        "header() {}\n// TODO eins\nmain() { /* x TODO y */ return; } // \xc3\xa4 TODO\n", 1);
    ASSERT_TRUE(d);
    // the later marker of line 2 replaces the earlier one; its column counts "ä" once
    const QString line = QString::fromUtf8("main() { /* x TODO y */ return; } // \xc3\xa4 TODO");
    QMap<int, int> expected{{1, 3}, {2, line.lastIndexOf(QStringLiteral("TODO"))}, {1000000, 0}};
    EXPECT_EQ(entries(d->todos), entries(expected));
}

struct KindCase {
    const char *name;
    int kind;
    QByteArray text;
    int number;         // compile's answer
    int msg;            // the message shown, 0 none
    const char *detail;
};

class WscKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(WscKind, UnknownKindsAndEmptyIncludesTellTheUserOnce)
{
    WscRig rig;
    const KindCase &c = GetParam();
    for (int round = 0; round < 2; ++round) {
        int rc = -7;
        std::unique_ptr<WscData> d = rig.check(c.text, c.kind, &rc);
        ASSERT_TRUE(d);
        EXPECT_EQ(rc, c.number);
        if (c.msg != 0) {
            EXPECT_TRUE(d->meldungen.isEmpty());
            EXPECT_TRUE(d->klassen.isEmpty());
            EXPECT_TRUE(d->braces.isEmpty());
        }
    }
    if (c.msg == 0) {
        EXPECT_TRUE(rig.msgs.empty());
        return;
    }
    // every check answers the same, but only the first is shown
    ASSERT_EQ(rig.msgs.size(), 1u);
    EXPECT_EQ(rig.msgs[0].title, QStringLiteral("WSC"));
    const Ptx own(QStringLiteral(":/pts/r4dwo.pts"), 1);
    const Ptx &dwo = baseData.ptxDwo ? *baseData.ptxDwo : own;
    EXPECT_EQ(rig.msgs[0].text, dwo.getLtx(c.msg, 1) + QString::fromLatin1(c.detail));
}

const KindCase kindCases[] = {
    {"kind8", 8, "header() {}\n", 331, 331, "8"},
    {"kind11", 11, "header() {}\n", 331, 331, "11"},
    {"kind52", 52, "x", 331, 331, "52"},
    {"emptyInclude", 50, "", 332, 332, "/srv/prog/test.wyr"},
    {"include", 51, "var a (N, 4);\n", 0, 0, ""},
    {"script", 10, "main() { return; }\n", 0, 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscKind, ::testing::ValuesIn(kindCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscCheck, FindRumpfTakesTheBodyAtOrBeforeTheLine)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check("\nheader() {}\n\nmain() {\n    return;\n}\n", 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(Wsc::findRumpf(d.get(), 0), nullptr);
    EXPECT_EQ(Wsc::findRumpf(d.get(), 1)->name, QStringLiteral("header"));
    EXPECT_EQ(Wsc::findRumpf(d.get(), 2)->name, QStringLiteral("header"));
    EXPECT_EQ(Wsc::findRumpf(d.get(), 3)->name, QStringLiteral("main"));
    EXPECT_EQ(Wsc::findRumpf(d.get(), 500)->name, QStringLiteral("main"));
    WscData empty;
    EXPECT_EQ(Wsc::findRumpf(&empty, 3), nullptr);
}

// An editor's text has no line end after its last line (loading cuts it, and the user
// need not type one). A line comment needs its line end, so one there is reported on its own
// line; errors elsewhere keep their places, and the text checked is the editor's own.
struct LastLineCase {
    const char *name;
    QByteArray text;
    int kind;
    std::vector<int> lines;   // the lines (from 0) of the messages, in order
};

const QByteArray programmKopf = "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n}\n";

class WscLastLine : public ::testing::TestWithParam<LastLineCase> {};

TEST_P(WscLastLine, MessagesOfASourceEndingInAComment)
{
    const LastLineCase &c = GetParam();
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check(c.text, c.kind);
    ASSERT_TRUE(d);
    std::vector<int> lines;
    for (const WscMeldung *m : d->meldungen)
        lines.push_back(m->line);
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(meldungTexte(*d));
    // the text checked is the editor's, not one with a line end added
    EXPECT_EQ(d->text, c.text);
}

const LastLineCase lastLineCases[] = {
    {"commentWithoutLineEnd", programmKopf + "// ende", 1, {6}},
    {"commentWithLineEnd", programmKopf + "// ende\n", 1, {}},
    {"documentationCommentWithoutLineEnd", programmKopf + "/// ende", 1, {6, 6}},
    {"commentWithUmlautWithoutLineEnd", programmKopf + "// \xc3\xa4nderung", 1, {6}},
    {"codeAndCommentOnTheLastLine",
     "header() {}\nvar a (X, 10);\nmain() {\n    a = 'x';\n    return;\n} // ende", 1, {5}},
    {"blockCommentWithoutLineEnd", programmKopf + "/* ende */", 1, {}},
    {"stringWithSlashesOnTheLastLine", "header() {}\nvar a (X, 10);\nmain() { a = 'x // y'; return; }", 1, {}},
    {"codeAfterACommentLine", "// anfang\nheader() {}\nmain() {\n    // mitte\n    return;\n}", 1, {}},
    {"scriptEndingInAComment", "class K {\n    a() {\n        return;\n    }\n}\n// ende", 2, {5}},
    {"includeEndingInAComment", "var a (N, 4);\n// ende", 51, {1}},
    // errors elsewhere: where they were, the comment's report on its own line
    {"errorBeforeAFinalComment",
     "header() {}\nvar a (X, 10);\nmain() {\n    ) = 9;\n    return;\n}\n// ende", 1, {6, 3}},
    {"errorBeforeTheCommentOnTheLastLine", "header() {}\nvar a (X, 10);\nmain() {\n    return;\n} ) // ende",
     1, {4, 4}},
    // a body left open: the end of the input is reported on the comment's line
    {"openBodyBeforeAFinalComment", "header() {}\nmain() {\n    return;\n// ende", 1, {3, 3}},
};
INSTANTIATE_TEST_SUITE_P(Wsc, WscLastLine, ::testing::ValuesIn(lastLineCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(WscCheck, AnOpenBlockCommentAtTheEndIsStillAnError)
{
    WscRig rig;
    std::unique_ptr<WscData> d = rig.check(programmKopf + "/* ende", 1);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->meldungen.size(), 1) << testing::PrintToString(meldungTexte(*d));
    EXPECT_EQ(d->meldungen[0]->line, 6);
    EXPECT_TRUE(d->meldungen[0]->text.startsWith(QStringLiteral("80 "))) << d->meldungen[0]->text.toStdString();
}

} // namespace
