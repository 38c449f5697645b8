// lexer_positions_test.cpp: token positions that the Wyra lexer records for the host in
// project mode (1) and file mode (2), and the checker's constructor WyraLexerNewKk.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lexer_support.h"

namespace {

// Lexes short sources with a lexer from WyraLexerNewKk and compares the recorded positions with
// places counted by hand in the text. Recorded builds the project lists, runs the lexer to the end
// in its constructor and keeps everything alive for the checks; its records() copies a position
// list into a vector. Comments reported through the hook land in one global list, which each new
// Recorded empties. The tests mostly set project mode, which writes the end of a bracket or block
// into the opener's record, against file mode, which lists the closers separately.
struct HookCall {
    void *benutzer;
    int quellIndex, zeile, spalte;
    std::string text;
};

// Shared by all tests and cleared by the Recorded constructor, so it has to be checked before the
// next Recorded is made.
std::vector<HookCall> hookCalls;

void hook(void *benutzer, ANTLR3_INT32 quellIndex, ANTLR3_INT32 zeile, ANTLR3_INT32 spalte,
          pANTLR3_UINT8 text, ANTLR3_INT32 laenge)
{
    // The string is built from pointer and length, so the text needs no terminator and the copy
    // stays valid after the hook returns.
    hookCalls.push_back({benutzer, quellIndex, zeile, spalte,
                         std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(laenge))});
}

// A source lexed by a lexer from WyraLexerNewKk, with project lists of its own.
class Recorded {
public:
    // The lexer has already run when this returns. If it could not be made, lexer stays nullptr
    // and result stays empty, which is why some tests assert on lexer first.
    Recorded(const std::string &text, int modus, int includeTiefe = 0, bool withLists = true)
        : bytes(text)
    {
        hookCalls.clear();
        quellen = antlr3VectorNew(4);
        // The entry is a mere placeholder without a free function. It takes index 0, so a source
        // registered by the lexer gets index 1, as the quellIndex checks expect.
        quellen->add(quellen, &quellen, nullptr);   // an earlier source of the project
        gemeinsamVar = antlr3VectorNew(4);
        WyraLexerKkDaten daten{};
        daten.modus = modus;
        daten.includeTiefe = includeTiefe;
        // The lists and the hook are offered in file mode too; that they go unused there is what
        // the file mode tests check. Without withLists these pointers stay null from the
        // initialisation above.
        if (withLists) {
            daten.quellen = quellen;
            daten.gemeinsamVar = gemeinsamVar;
            daten.benutzer = this;
            daten.commentFound = hook;
        }
        pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
            reinterpret_cast<pANTLR3_UINT8>(bytes.data()), ANTLR3_ENC_8BIT,
            static_cast<ANTLR3_UINT32>(bytes.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("rec")));
        // The address of handle stands for the source: it turns up as quelle in the records and as
        // the new entry in quellen, so it has to live as long as both.
        lexer = WyraLexerNewKk(input, &daten, handle);
        if (lexer != nullptr)
            result = lexWith(lexer);
        else if (input != nullptr)
            input->close(input);
    }
    ~Recorded()
    {
        // The lexer goes first because it was given pointers to the two lists freed after it.
        if (lexer)
            lexer->free(lexer);   // also closes the input stream
        gemeinsamVar->free(gemeinsamVar);
        quellen->free(quellen);
    }
    static std::vector<Tokenposition> records(pANTLR3_VECTOR v)
    {
        std::vector<Tokenposition> out;
        // A list that the mode does not use is nullptr; it reads as empty here, so callers can ask
        // for its size without a check of their own.
        if (v == nullptr)
            return out;
        for (ANTLR3_UINT32 i = 0; i < v->count; ++i)
            out.push_back(*static_cast<Tokenposition *>(v->get(v, i)));
        return out;
    }

    // The input stream reads these bytes in place, so they must neither move nor change while the
    // lexer is alive.
    std::string bytes;
    char handle[8] = "source";
    pANTLR3_VECTOR quellen;
    pANTLR3_VECTOR gemeinsamVar;
    pWyraLexer lexer = nullptr;
    LexResult result;
};

TEST(LexerPositions, FileModeDeclarationsEndAtTheirSemicolons)
{
    Recorded r("def a(b);\n  def c(d);\n", WL_MODUS_DATEI);
    ASSERT_NE(r.lexer, nullptr);
    auto defs = Recorded::records(r.lexer->posDef);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].zeile, 1);
    EXPECT_EQ(defs[0].spalte, 1);
    EXPECT_EQ(defs[0].flags, MIT_SEMIKOLON);
    EXPECT_EQ(defs[0].endZeile, 1);
    // Recorded columns count from 1, unlike token columns, which count from 0. In "def a(b);" the
    // keyword starts at 1 and the semicolon stands at 9; in the second line the indent moves them
    // to 3 and 11.
    EXPECT_EQ(defs[0].endSpalte, 9);
    EXPECT_EQ(defs[0].quelle, r.handle);
    EXPECT_EQ(defs[1].zeile, 2);
    EXPECT_EQ(defs[1].spalte, 3);
    EXPECT_EQ(defs[1].flags, MIT_SEMIKOLON);
    EXPECT_EQ(defs[1].endZeile, 2);
    EXPECT_EQ(defs[1].endSpalte, 11);
    EXPECT_EQ(Recorded::records(r.lexer->posKlauf).size(), 2u);
    auto klzu = Recorded::records(r.lexer->posKlzu);
    ASSERT_EQ(klzu.size(), 2u);
    EXPECT_EQ(klzu[1].spalte, 10);
    EXPECT_EQ(Recorded::records(r.lexer->posSemikolon).size(), 2u);
    // File mode has no shared lists and no hook.
    EXPECT_EQ(r.lexer->quellIndex, 0);
    // Still just the placeholder: file mode did not register the source, although it was handed
    // the list.
    EXPECT_EQ(r.quellen->count, 1u);
    EXPECT_TRUE(hookCalls.empty());
}

TEST(LexerPositions, InBlockOnlyInProjectMode)
{
    const std::string source = "{\n var x;\n}\nvar y;\n";
    Recorded projekt(source, WL_MODUS_PROJEKT);
    auto vars = Recorded::records(projekt.lexer->posVar);
    ASSERT_EQ(vars.size(), 2u);
    // Both declarations end at a semicolon, but only x stands between the braces.
    EXPECT_EQ(vars[0].flags, IN_BLOCK | MIT_SEMIKOLON);
    EXPECT_EQ(vars[1].flags, MIT_SEMIKOLON);
    auto blocks = Recorded::records(projekt.lexer->posGklauf);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].endZeile, 3);
    EXPECT_EQ(blocks[0].endSpalte, 1);
    EXPECT_EQ(projekt.lexer->posGklzu, nullptr);

    Recorded datei(source, WL_MODUS_DATEI);
    for (const Tokenposition &p : Recorded::records(datei.lexer->posVar))
        EXPECT_EQ(p.flags & IN_BLOCK, 0);
    EXPECT_EQ(Recorded::records(datei.lexer->posGklzu).size(), 1u);
}

TEST(LexerPositions, IncludedSourceSharesACopyOfTheDeclaration)
{
    // The last argument is the include depth. At depth 1 the declaration goes into the shared list
    // as well; at depth 0, further down, it does not.
    Recorded r("var x;", WL_MODUS_PROJEKT, 1);
    auto own = Recorded::records(r.lexer->posVar);
    auto shared = Recorded::records(r.gemeinsamVar);
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(own[0].flags, MIT_SEMIKOLON);
    EXPECT_EQ(own[0].endSpalte, 6);
    EXPECT_EQ(shared[0].zeile, 1);
    EXPECT_EQ(shared[0].spalte, 1);
    // The shared entry is a separate record that holds just the start. The semicolon at column 6
    // is noted in the lexer's own record, so flags and end stay 0 here.
    EXPECT_EQ(shared[0].flags, 0);
    EXPECT_EQ(shared[0].endZeile, 0);
    EXPECT_EQ(shared[0].endSpalte, 0);
    // The source was registered in the project's list after the one already there.
    EXPECT_EQ(r.lexer->quellIndex, 1);
    ASSERT_EQ(r.quellen->count, 2u);
    EXPECT_EQ(r.quellen->get(r.quellen, 1), static_cast<void *>(r.handle));

    Recorded top("var x;", WL_MODUS_PROJEKT, 0);
    EXPECT_EQ(top.gemeinsamVar->count, 0u);
}

TEST(LexerPositions, NestedCommentOpenersShareTheOuterStart)
{
    Recorded r("x\n  /* a /* b */ c\n */ y", WL_MODUS_PROJEKT);
    auto auf = Recorded::records(r.lexer->posKommentarAuf);
    ASSERT_EQ(auf.size(), 2u);
    for (const Tokenposition &p : auf) {
        EXPECT_EQ(p.zeile, 2);
        EXPECT_EQ(p.spalte, 3);
    }
    EXPECT_EQ(auf[0].tiefe, 0);
    EXPECT_EQ(auf[1].tiefe, 1);
    EXPECT_EQ(auf[1].endZeile, 2);   // inner "*/": column of its "/"
    EXPECT_EQ(auf[1].endSpalte, 14);
    EXPECT_EQ(auf[0].endZeile, 3);
    EXPECT_EQ(auf[0].endSpalte, 3);
    EXPECT_EQ(r.lexer->kommentarTiefe, 0);

    Recorded datei("/* a */", WL_MODUS_DATEI);
    auto zu = Recorded::records(datei.lexer->posKommentarZu);
    ASSERT_EQ(zu.size(), 1u);
    EXPECT_EQ(zu[0].zeile, 1);
    EXPECT_EQ(zu[0].spalte, 6);   // the "*"
}

TEST(LexerPositions, LineCommentWithTodoAndHook)
{
    Recorded r("a;\n// TODO b\nc", WL_MODUS_PROJEKT);
    auto zk = Recorded::records(r.lexer->posZeilenkommentar);
    ASSERT_EQ(zk.size(), 1u);
    EXPECT_EQ(zk[0].zeile, 2);
    EXPECT_EQ(zk[0].spalte, 1);
    auto todo = Recorded::records(r.lexer->posTodo);
    ASSERT_EQ(todo.size(), 1u);
    EXPECT_EQ(todo[0].zeile, 2);
    EXPECT_EQ(todo[0].spalte, 4);
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].benutzer, static_cast<void *>(&r));
    EXPECT_EQ(hookCalls[0].quellIndex, 1);
    EXPECT_EQ(hookCalls[0].zeile, 2);
    EXPECT_EQ(hookCalls[0].spalte, 3);
    EXPECT_EQ(hookCalls[0].text, " TODO b");

    // A documentation line comment: the text starts after the third slash; file mode has no hook.
    Recorded doc("/// x TODO\n", WL_MODUS_PROJEKT);
    // The count is 1 again, not 2, because making doc emptied the list.
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].spalte, 4);
    EXPECT_EQ(hookCalls[0].text, " x TODO");
    EXPECT_EQ(Recorded::records(doc.lexer->posTodo).at(0).spalte, 7);
    Recorded datei("// y\n", WL_MODUS_DATEI);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(Recorded::records(datei.lexer->posZeilenkommentar).size(), 1u);
}

// The text handed to the hook leaves out the line end that ends the comment.
struct HookTextCase {
    const char *name;
    const char *source;
    int zeile;
    // Column of the first character after the slashes, counted from 1: in "a; // z" the slashes
    // take 4 and 5, so the text begins at 6.
    int spalte;
    const char *text;
};

// A lone carriage return ends a line comment just as a line feed does. A comment with nothing
// after its slashes still reaches the hook, with an empty text at the column where text would
// begin.
const HookTextCase hookTextCases[] = {
    {"lineFeed", "a;\n// x y\n", 2, 3, " x y"},
    {"carriageReturn", "a;\n// x y\rb", 2, 3, " x y"},
    {"emptyBeforeLineFeed", "a;\n//\n", 2, 3, ""},
    {"documentationBeforeLineFeed", "a;\n/// d\n", 2, 4, " d"},
    {"afterCodeBeforeLineFeed", "a; // z\n", 1, 6, " z"},
};

class LexerHookText : public ::testing::TestWithParam<HookTextCase> {};

TEST_P(LexerHookText, TextWithoutItsLineEnd)
{
    const HookTextCase &c = GetParam();
    Recorded r(c.source, WL_MODUS_PROJEKT);
    EXPECT_TRUE(r.result.exceptions.empty()) << r.result.dump;
    // Has to stop the test on failure, since the lines below read the first element.
    ASSERT_EQ(hookCalls.size(), 1u) << r.result.dump;
    EXPECT_EQ(hookCalls[0].zeile, c.zeile);
    EXPECT_EQ(hookCalls[0].spalte, c.spalte);
    EXPECT_EQ(hookCalls[0].text, c.text);
    EXPECT_EQ(Recorded::records(r.lexer->posZeilenkommentar).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LexerPositions, LexerHookText, ::testing::ValuesIn(hookTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LexerPositions, UnmatchedClosingBracket)
{
    Recorded projekt(") (a(b)", WL_MODUS_PROJEKT);
    // Project mode does not count below 0: the first ")" leaves the depth at 0, the two openers
    // raise it to 2 and the last ")" brings it back to 1.
    EXPECT_EQ(projekt.lexer->klammerTiefe, 1);
    auto auf = Recorded::records(projekt.lexer->posKlauf);
    ASSERT_EQ(auf.size(), 2u);
    EXPECT_EQ(auf[0].tiefe, 0);
    EXPECT_EQ(auf[0].endZeile, 0);   // never closed
    EXPECT_EQ(auf[1].tiefe, 1);
    // The last ")" at column 7 closes the inner opener, not the outer one.
    EXPECT_EQ(auf[1].endSpalte, 7);

    Recorded datei(") (a(b)", WL_MODUS_DATEI);
    EXPECT_EQ(Recorded::records(datei.lexer->posKlzu).size(), 2u);
    // The same text gives -1, 0, 1 and 0 here, so the depth ends at 0 although one opener has no
    // partner. Both closers are listed, the unmatched one included.
    EXPECT_EQ(datei.lexer->klammerTiefe, 0);   // counted below 0 by the first ")"
}

// Many more records than fit one of the blocks they lie in: each record is its own, keeps the
// place it was made at, and the nested ones are closed where their ")" stands, in both modes
// and for comments and TODO markers alike.
TEST(LexerPositions, ThousandsOfRecordsEachKeepTheirPlace)
{
    const int n = 2500;
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "f(a(b)); // TODO " + std::to_string(i) + "\n/* c */\n";
    for (int modus : {WL_MODUS_PROJEKT, WL_MODUS_DATEI}) {
        SCOPED_TRACE(modus);
        Recorded r(text, modus);
        const auto auf = Recorded::records(r.lexer->posKlauf);
        ASSERT_EQ(auf.size(), size_t(2 * n));
        std::set<const void *> verschieden;
        // Collects the addresses, not the contents: if a record were handed out twice, the set
        // would be smaller than the list.
        for (ANTLR3_UINT32 i = 0; i < r.lexer->posKlauf->count; ++i)
            verschieden.insert(r.lexer->posKlauf->get(r.lexer->posKlauf, i));
        EXPECT_EQ(verschieden.size(), size_t(2 * n));
        for (int i = 0; i < n; ++i) {
            // Openers are recorded as they are met, so round i owns entries 2 * i and 2 * i + 1,
            // outer before inner.
            const Tokenposition &aussen = auf[size_t(2 * i)];
            const Tokenposition &innen = auf[size_t(2 * i + 1)];
            ASSERT_EQ(aussen.zeile, 2 * i + 1) << i;
            EXPECT_EQ(aussen.spalte, 2) << i;
            EXPECT_EQ(innen.zeile, 2 * i + 1) << i;
            EXPECT_EQ(innen.spalte, 4) << i;
            // Only this mode writes depth and end into the opener's record, so they are not
            // compared in file mode.
            if (modus == WL_MODUS_PROJEKT) {
                EXPECT_EQ(innen.tiefe, 1) << i;
                EXPECT_EQ(innen.endZeile, 2 * i + 1) << i;
                EXPECT_EQ(innen.endSpalte, 6) << i;
                EXPECT_EQ(aussen.endSpalte, 7) << i;
            }
        }
        const auto todo = Recorded::records(r.lexer->posTodo);
        ASSERT_EQ(todo.size(), size_t(n));
        EXPECT_EQ(todo.back().zeile, 2 * n - 1);
        EXPECT_EQ(Recorded::records(r.lexer->posKommentarAuf).size(), size_t(n));
    }
}

TEST(LexerPositions, BracketsAndSquareBracketsInFileMode)
{
    Recorded r("a[1] = b[2];", WL_MODUS_DATEI);
    EXPECT_EQ(Recorded::records(r.lexer->posEklauf).size(), 2u);
    auto zu = Recorded::records(r.lexer->posEklzu);
    ASSERT_EQ(zu.size(), 2u);
    // The second "]" is the eleventh character of the line.
    EXPECT_EQ(zu[1].spalte, 11);
    Recorded projekt("a[1];", WL_MODUS_PROJEKT);
    // Project mode makes no list for square brackets at all, not even an empty one.
    EXPECT_EQ(projekt.lexer->posEklauf, nullptr);
}

// A declaration keyword that follows another before any ";" takes over; the first keeps no end.
TEST(LexerPositions, LaterDeclarationTakesTheSemicolon)
{
    Recorded r("const a def b;", WL_MODUS_DATEI);
    auto consts = Recorded::records(r.lexer->posConst);
    auto defs = Recorded::records(r.lexer->posDef);
    ASSERT_EQ(consts.size(), 1u);
    ASSERT_EQ(defs.size(), 1u);
    // The open declaration is replaced when def arrives, so the semicolon at column 14 is credited
    // to b and the record for a stays without flag and end.
    EXPECT_EQ(consts[0].flags, 0);
    EXPECT_EQ(consts[0].endSpalte, 0);
    EXPECT_EQ(defs[0].flags, MIT_SEMIKOLON);
    EXPECT_EQ(defs[0].endSpalte, 14);
}

TEST(LexerNewKk, WithoutRecordNothingIsRecorded)
{
    std::string text = "def a(b); /* c */";
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(text.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("k")));
    // Called directly because Recorded passes a data record every time; nullptr for it selects
    // WL_MODUS_KEINE.
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->modus, WL_MODUS_KEINE);
    // Lexing itself is unaffected: def, a, the two brackets, b, the semicolon and the block
    // comment make 7 tokens.
    EXPECT_EQ(lexWith(lexer).tokens.size(), 7u);
    EXPECT_EQ(lexer->posDef, nullptr);
    EXPECT_EQ(lexer->posKommentarAuf, nullptr);
    lexer->free(lexer);   // closes the input stream as well
}

TEST(LexerNewKk, ProjectModeWithoutListsHasNoHook)
{
    // Include depth 1 would normally share the declaration, but no list is handed over to share it
    // in. The lexer's own posVar is filled all the same, and both project lists stay as the
    // constructor left them.
    Recorded r("// x\nvar a;", WL_MODUS_PROJEKT, 1, false);
    ASSERT_NE(r.lexer, nullptr);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(r.quellen->count, 1u);
    EXPECT_EQ(Recorded::records(r.lexer->posVar).size(), 1u);
    EXPECT_EQ(r.gemeinsamVar->count, 0u);
}

} // namespace
