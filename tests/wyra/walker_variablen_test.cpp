// walker_variablen_test.cpp: recording a declared variable in the body being walked: its
// local list, and an inline structure laid out, found by name and attached to its type node.
#include "wyra/walker_support.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/compiler/wyracompilertools.h"
#include "wyra/parser/wyraparser.h"

#include <gtest/gtest.h>

#include <antlr3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Brings together two separate runs: a full check whose walker still has a body in use afterwards,
// and a plain parse that supplies fresh declaration nodes. Each test hands one of these nodes to
// wc_variable_eintragen and looks at the body's locals, its symbols and the type node. SetUp runs
// for each test, so none sees the entries of another.
class VariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(walker.check("header() {}\nmain() { return; }\n"), 0);
        ctx = walker.walker();
        ASSERT_NE(ctx, nullptr);
        body = wc_klasse_in_gebrauch(ctx)->aktuellerRumpf;
        ASSERT_NE(body, nullptr);
        // The declarations come from a parse of their own: nothing has walked them.
        parse.manager->baumpruefung = nullptr;
        Quelldatei *q = parse.record("header() {}\nvar d = (e (A, 1), f (B, 4)), g (A, 2),\n"
                                     "    abcdefghijklmnopqrstuvwxyz = (h (A, 3)),\n"
                                     "    bad = (a (X, 4294967295), b (X, 1));\n"
                                     "main() { return; }\n",
                                     "decl.wyr", QUELLE_PROGRAMM);
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->compile(q, nullptr, nullptr, nullptr, &parse.host), 0);
        // Child 0 is the header, child 1 the var list.
        var = static_cast<pANTLR3_BASE_TREE>(q->parseBaum->getChild(q->parseBaum, 1));
        ASSERT_EQ(var->getType(var), static_cast<ANTLR3_UINT32>(WLS_VAR));
        ASSERT_EQ(var->getChildCount(var), 4u);
    }

    pANTLR3_BASE_TREE declaration(ANTLR3_UINT32 i) const
    {
        return static_cast<pANTLR3_BASE_TREE>(var->getChild(var, i));
    }
    static pANTLR3_BASE_TREE typeNode(pANTLR3_BASE_TREE d)
    {
        return static_cast<pANTLR3_BASE_TREE>(d->getChild(d, 1));
    }
    Struktur *symbol(const char *name) const
    {
        return static_cast<Struktur *>(body->symbole->get(body->symbole, const_cast<char *>(name)));
    }
    // Compared before and after a call, so the tests don't depend on how many locals the checked
    // body already has.
    ANTLR3_UINT32 locals() const { return body->lokale->count; }

    WalkerRun walker;
    CheckRun parse;
    pWyraCompiler ctx = nullptr;
    Rumpf *body = nullptr;
    pANTLR3_BASE_TREE var = nullptr;
};

TEST_F(VariableTest, InlineStructureIsLaidOutAndFoundByName)
{
    const ANTLR3_UINT32 before = locals();
    pANTLR3_BASE_TREE d = declaration(0);
    wc_variable_eintragen(ctx, d);
    EXPECT_EQ(locals(), before + 1);
    // The new local is the last entry, and it is the declaration node itself, not a copy.
    EXPECT_EQ(body->lokale->get(body->lokale, before), d);
    Struktur *s = symbol("d");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "d");
    EXPECT_EQ(s->zeile, 2);
    EXPECT_EQ(s->felder->count, 2u);
    // The lengths of the two fields together: 1 for e and 4 for f.
    EXPECT_EQ(s->laenge, 5u);
    EXPECT_EQ(typeNode(d)->u, s);
    EXPECT_EQ(ctx->pTreeParser->rec->state->error, ANTLR3_FALSE);
}

TEST_F(VariableTest, FieldVariableIsOnlyALocal)
{
    const ANTLR3_UINT32 before = locals();
    const ANTLR3_INT32 structures = walker.types->strukturZaehler;
    wc_variable_eintragen(ctx, declaration(1));
    EXPECT_EQ(locals(), before + 1);
    EXPECT_EQ(symbol("g"), nullptr);
    // g has its field directly, without an inner list of fields, so no structure is counted and
    // none is found by name.
    EXPECT_EQ(walker.types->strukturZaehler, structures);
}

TEST_F(VariableTest, LongNameIsCutInTheStructureRecord)
{
    pANTLR3_BASE_TREE d = declaration(2);
    wc_variable_eintragen(ctx, d);
    Struktur *s = symbol("abcdefghijklmnopqrstuvwxyz");
    ASSERT_NE(s, nullptr);
    // The record keeps the first 23 of the 26 letters, while the lookup above still needs the full
    // name.
    EXPECT_STREQ(s->name, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(s->zeile, 3);
    EXPECT_EQ(typeNode(d)->u, s);
}

TEST_F(VariableTest, FailedLayoutRaisesSubtreeAbortWithItsCode)
{
    const ANTLR3_UINT32 before = locals();
    pANTLR3_BASE_TREE d = declaration(3);
    // The first field's 4294967295 is the largest unsigned 32-bit value, so the 1 of the second
    // takes the sum out of that range.
    wc_variable_eintragen(ctx, d);
    EXPECT_EQ(locals(), before + 1);   // the variable stays a local
    EXPECT_EQ(symbol("bad"), nullptr);
    EXPECT_EQ(typeNode(d)->u, nullptr);
    pANTLR3_EXCEPTION ex = ctx->pTreeParser->rec->state->exception;
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->type, 201u);
    // The code travels as a number inside the exception's custom pointer, hence the cast back to
    // an integer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ex->custom), 116);
    EXPECT_EQ(ex->token, typeNode(d));
    EXPECT_EQ(ctx->pTreeParser->rec->state->error, ANTLR3_TRUE);
    // No rule is running here that would recover from the exception, so the flag is put back by
    // hand.
    ctx->pTreeParser->rec->state->error = ANTLR3_FALSE;
}

TEST_F(VariableTest, NothingWhileSpeculatingOrForOtherTrees)
{
    const ANTLR3_UINT32 before = locals();
    ctx->pTreeParser->rec->state->backtracking = 1;
    wc_variable_eintragen(ctx, declaration(0));
    // Reset before the next two calls; otherwise they would be skipped for speculating and not for
    // the tree they are given.
    ctx->pTreeParser->rec->state->backtracking = 0;
    wc_variable_eintragen(ctx, var);                 // the list, not a declaration
    wc_variable_eintragen(ctx, nullptr);
    EXPECT_EQ(locals(), before);
    EXPECT_EQ(symbol("d"), nullptr);
    EXPECT_EQ(typeNode(declaration(0))->u, nullptr);
}

} // namespace
