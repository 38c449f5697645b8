/* wyracompiler_deklarationen.c: the actions of the declaration and body rules of
 * WyraCompiler.g. */
#include "WyraCompiler.h"

#include "wyracompiler_deklarationen.h"
#include "wyracompilertools.h"

static pANTLR3_BASE_RECOGNIZER erkenner(pWyraCompiler ctx)
{
    return ctx->pTreeParser->rec;
}

/* Actions after a rule run only in earnest and only when the rule went well. */
static ANTLR3_BOOLEAN ernst(pWyraCompiler ctx)
{
    /* The test for deklAktionen belongs here so that callers may dereference it once this returns
       true; they still test the single callback. */
    pANTLR3_RECOGNIZER_SHARED_STATE st = erkenner(ctx)->state;
    return st->backtracking == 0 && st->error != ANTLR3_TRUE && ctx->deklAktionen != NULL
               ? ANTLR3_TRUE : ANTLR3_FALSE;
}

/* Runs after the rule, so the action sees the finished output tree of the constant. */
void wc_konstante_eintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE konstante)
{
    if (ernst(ctx) && konstante != NULL && ctx->deklAktionen->konstanteEintragen != NULL)
        ctx->deklAktionen->konstanteEintragen(ctx, konstante);
}

void wc_typ_definieren(pWyraCompiler ctx, pANTLR3_BASE_TREE def)
{
    int32_t r;
    pANTLR3_BASE_TREE name;
    if (!ernst(ctx) || def == NULL || def->getType(def) != WLS_DEF
        || ctx->deklAktionen->typDefinieren == NULL)
        return;
    /* 0 means the type was defined. Another result travels in the exception raised below, so the
       reason is not lost. */
    r = ctx->deklAktionen->typDefinieren(ctx, def);
    if (r == 0 || ctx->raiseException == NULL)
        return;
    /* The exception points at the definition's first child; a definition without children is its
       own position. */
    name = def->getChildCount(def) > 0 ? (pANTLR3_BASE_TREE)def->getChild(def, 0) : def;
    ctx->raiseException(ctx->pTreeParser, WC_SUBTREE_ABORT_TYP, "WC_SUBTREE_ABORT", "", r, name);
}

void wc_parameter_eintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE parameter)
{
    if (ernst(ctx) && parameter != NULL && ctx->deklAktionen->parameterEintragen != NULL)
        ctx->deklAktionen->parameterEintragen(ctx, parameter);
}

/* Passes over the node at LT(1) and its whole subtree. */
static void teilbaumUeberspringen(pWyraCompiler ctx)
{
    /* Works on the token types of the node stream, where DOWN and UP enclose a node's children.
       For a node with one leaf it consumes node, DOWN, leaf, UP and stops behind the UP. */
    pANTLR3_INT_STREAM is = ctx->pTreeParser->ctnstream->tnstream->istream;
    ANTLR3_UINT32 offen = 0;
    if (is->_LA(is, 1) == ANTLR3_TOKEN_EOF)
        return;
    is->consume(is);
    /* Without a DOWN the node is a leaf and already passed. */
    if (is->_LA(is, 1) != ANTLR3_TOKEN_DOWN)
        return;
    /* The first token is the DOWN just seen, so `offen` is 1 before an UP can lower it and the
       unsigned count cannot wrap. */
    do {
        ANTLR3_UINT32 typ = is->_LA(is, 1);
        if (typ == ANTLR3_TOKEN_EOF)
            return;
        if (typ == ANTLR3_TOKEN_DOWN)
            offen++;
        else if (typ == ANTLR3_TOKEN_UP)
            offen--;
        is->consume(is);
    } while (offen > 0);
}

/* True means that the body was skipped and the caller must not walk it; false also covers a trial
   walk and an unsuitable definition. */
ANTLR3_BOOLEAN wc_rumpf_starten(pWyraCompiler ctx, pANTLR3_BASE_TREE definition)
{
    pANTLR3_RECOGNIZER_SHARED_STATE st = erkenner(ctx)->state;
    if (st->backtracking > 0 || st->error == ANTLR3_TRUE || ctx->deklAktionen == NULL
        || ctx->deklAktionen->rumpfStarten == NULL || definition == NULL
        || definition->getType(definition) != WLV_RUMPF_DEFINITION)
        return ANTLR3_FALSE;
    ctx->deklAktionen->rumpfStarten(ctx, definition);
    /* The error flag was clear on entry, so if it is set now, rumpfStarten set it. */
    if (st->error != ANTLR3_TRUE)
        return ANTLR3_FALSE;
    teilbaumUeberspringen(ctx);
    return ANTLR3_TRUE;
}

/* Does not ask ernst: an error inside the body must not keep the body from being ended. */
void wc_rumpf_beenden(pWyraCompiler ctx)
{
    if (erkenner(ctx)->state->backtracking == 0 && ctx->deklAktionen != NULL
        && ctx->deklAktionen->rumpfBeenden != NULL)
        ctx->deklAktionen->rumpfBeenden(ctx);
}

void wc_variable_aufnehmen(pWyraCompiler ctx, pANTLR3_BASE_TREE varbes)
{
    if (ernst(ctx) && varbes != NULL)
        wc_variable_eintragen(ctx, varbes);
}

/* Only the first of the two children is recorded; wc_variable_eintragen ignores it unless it is a
   WLV_VARBES. */
void wc_union_aufnehmen(pWyraCompiler ctx, pANTLR3_BASE_TREE union_dekl)
{
    if (!ernst(ctx) || union_dekl == NULL || union_dekl->getType(union_dekl) != WL_MINUS_GROESSER
        || union_dekl->getChildCount(union_dekl) != 2)
        return;
    wc_variable_eintragen(ctx, (pANTLR3_BASE_TREE)union_dekl->getChild(union_dekl, 0));
}
