/* wyracompiler_schnell.h: the look-ahead, match and rule-call stack of the generated walker
 * read straight from the filled node buffer, as inline code in place of the runtime's calls.
 *
 * Included by WyraCompiler.g after the generated macros, which it redefines: every decision
 * of every rule asks LA(1), every rule asks LT(1) and LT(-1), and through the runtime each
 * such question is three or four calls deep (the stream's LA, the walker's look-ahead wrap,
 * the node's and the token's type). The quick way answers only where the answer is the one
 * the wrap gives without doing anything else: the buffer is filled, the nesting guard is not
 * reached, and LT(1) is no error node (which the wrap consumes first). Everything else goes
 * the runtime's way, through the wrap, exactly as before. The walker keeps the runtime's
 * match, consume and rule-call stack of a tree parser; the quick forms do what those do. */
#ifndef WYRA_GRAMMAR_WYRACOMPILER_SCHNELL_H
#define WYRA_GRAMMAR_WYRACOMPILER_SCHNELL_H

#include <antlr3.h>

#include "wyrastapel.h"

/* With WC_LT_PRUEFEN every quick answer is compared with the runtime's (abort on a
 * difference). */
#ifdef WC_LT_PRUEFEN
#include <stdlib.h>
#define WCS_PRUEFEN(schnell, laufzeit) \
    do { \
        if ((schnell) != (laufzeit)) \
            abort(); \
    } while (0)
#else
#define WCS_PRUEFEN(schnell, laufzeit) ((void)0)
#endif

/* The type of a node: the runtime's node and token types read directly. */
static inline ANTLR3_UINT32 wcs_typ(pWyraCompiler ctx, pANTLR3_BASE_TREE t)
{
    pANTLR3_COMMON_TOKEN token;
    if (t->getType != ctx->baumTyp)
        return t->getType(t);
    token = ((pANTLR3_COMMON_TREE)t->super)->token;
    if (token == NULL)
        return ANTLR3_TOKEN_INVALID;
    return token->getType == ctx->tokenTyp ? token->type : token->getType(token);
}

/* LT(k) for k >= 1 where the wrap would answer with the buffer's node and nothing else, or
 * null; for k == 1 *typ gets the node's type. The nesting guard is read from the walker's own
 * count of the rule calls on the stack (kept by FOLLOWPUSH and FOLLOWPOP below; never less
 * than the stack's size, so where it says "too deep" the wrap decides). LT(1) of the last
 * position asked is remembered: a decision asks it several times. */
static pANTLR3_BASE_TREE wcs_vornLesen(pWyraCompiler ctx, ANTLR3_INT32 k, ANTLR3_UINT32 *typ)
{
    pANTLR3_COMMON_TREE_NODE_STREAM c = ctx->schnellStrom;
    pANTLR3_BASE_TREE t;
    ANTLR3_UINT64 stelle;
    if (c == NULL || c->p < 0 || ctx->zuTief || ctx->tiefe >= ctx->maxTiefe)
        return NULL;
    if (c->nodes == NULL)
        return NULL;
    stelle = (ANTLR3_UINT64)c->p + (ANTLR3_UINT64)k - 1;
    if (stelle >= c->nodes->count) {
        t = &c->EOF_NODE.baseTree;
        *typ = wcs_typ(ctx, t);
    } else {
        t = (pANTLR3_BASE_TREE)c->nodes->elements[stelle].element;
        if (t == NULL)
            return NULL;
        if (k != 1)
            return t;
        *typ = wcs_typ(ctx, t);
        if (*typ == ANTLR3_TOKEN_INVALID)   /* an error node: the wrap passes over it */
            return NULL;
    }
    if (k == 1) {
        ctx->vornP = c->p;
        ctx->vornTyp = *typ;
        ctx->vornKnoten = t;
    }
    return t;
}

/* The remembered LT(1) inline, the rest out of line. vornP starts at -2, which no position
 * (nor the unfilled stream's -1) equals. */
static inline pANTLR3_BASE_TREE wcs_vorn(pWyraCompiler ctx, ANTLR3_INT32 k, ANTLR3_UINT32 *typ)
{
    pANTLR3_COMMON_TREE_NODE_STREAM c = ctx->schnellStrom;
    if (k == 1 && c != NULL && c->p == ctx->vornP && !ctx->zuTief && ctx->tiefe < ctx->maxTiefe) {
        *typ = ctx->vornTyp;
        return ctx->vornKnoten;
    }
    return wcs_vornLesen(ctx, k, typ);
}

static inline pANTLR3_BASE_TREE wcs_LT(pWyraCompiler ctx, ANTLR3_INT32 k)
{
    pANTLR3_TREE_NODE_STREAM tns = ctx->pTreeParser->ctnstream->tnstream;
    pANTLR3_COMMON_TREE_NODE_STREAM c = ctx->schnellStrom;
    ANTLR3_UINT32 typ = 0;
    pANTLR3_BASE_TREE t = NULL;
    if (k >= 1) {
        t = wcs_vorn(ctx, k, &typ);
    } else if (k == -1 && c != NULL && c->p >= 0 && c->nodes != NULL) {
        /* the node before: the invalid node at the start, as the runtime answers */
        if (c->p == 0)
            t = &c->INVALID_NODE.baseTree;
        else if ((ANTLR3_UINT32)(c->p - 1) < c->nodes->count)
            t = (pANTLR3_BASE_TREE)c->nodes->elements[c->p - 1].element;
    }
    if (t != NULL) {
        WCS_PRUEFEN(t, tns->_LT(tns, k));
        return t;
    }
    return tns->_LT(tns, k);
}

static inline ANTLR3_UINT32 wcs_LA(pWyraCompiler ctx, ANTLR3_INT32 k)
{
    pANTLR3_INT_STREAM is = ctx->pTreeParser->ctnstream->tnstream->istream;
    ANTLR3_UINT32 typ = 0;
    if (k >= 1) {
        pANTLR3_BASE_TREE t = wcs_vorn(ctx, k, &typ);
        if (t != NULL) {
            if (k != 1)
                typ = wcs_typ(ctx, t);
            WCS_PRUEFEN(typ, is->_LA(is, k));
            return typ;
        }
    }
    return is->_LA(is, k);
}

/* A match of the node type `ttype`: the runtime's match where the look-ahead is plain. */
static inline void *wcs_match(pWyraCompiler ctx, ANTLR3_UINT32 ttype, pANTLR3_BITSET_LIST follow)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pTreeParser->rec;
    ANTLR3_UINT32 typ = 0;
    pANTLR3_BASE_TREE t = wcs_vorn(ctx, 1, &typ);
    if (t != NULL && typ == ttype) {
        pANTLR3_TREE_NODE_STREAM tns = ctx->pTreeParser->ctnstream->tnstream;
        pANTLR3_INT_STREAM is = tns->istream;
        WCS_PRUEFEN(t, tns->_LT(tns, 1));
        WCS_PRUEFEN(typ, is->_LA(is, 1));
        is->consume(is);
        rec->state->errorRecovery = ANTLR3_FALSE;
        rec->state->failed = ANTLR3_FALSE;
        return t;
    }
    return rec->match(rec, ttype, follow);
}

#undef LA
#undef LT
#undef ADAPTOR
#undef MATCHT
#undef FOLLOWPUSH
#undef FOLLOWPOP
#define LA(n) wcs_LA(ctx, n)
#define LT(n) wcs_LT(ctx, n)
#define MATCHT(t, fs) wcs_match(ctx, t, fs)
/* The node stream's adaptor, or the one that builds nothing (wc_ausgabe_sparen). */
#define ADAPTOR (ctx->leer ? &ctx->leerAdaptor : INPUT->adaptor)
/* The rewrite streams of the rules: while they build nothing, the one that keeps nothing. */
#define antlr3RewriteRuleSubtreeStreamNewAE(a, r, d) \
    (ctx->leer ? wc_leerer_strom(ctx) : antlr3RewriteRuleSubtreeStreamNewAE(a, r, d))
#define antlr3RewriteRuleSubtreeStreamNewAEE(a, r, d, e) \
    (ctx->leer ? wc_leerer_strom(ctx) : antlr3RewriteRuleSubtreeStreamNewAEE(a, r, d, e))
#define antlr3RewriteRuleNODEStreamNewAE(a, r, d) \
    (ctx->leer ? wc_leerer_strom(ctx) : antlr3RewriteRuleNODEStreamNewAE(a, r, d))
#define antlr3RewriteRuleNODEStreamNewAEE(a, r, d, e) \
    (ctx->leer ? wc_leerer_strom(ctx) : antlr3RewriteRuleNODEStreamNewAEE(a, r, d, e))
#define FOLLOWPUSH(x) (ctx->tiefe++, wyraStapelPush(FOLLOWSTACK, (void *)(&(x)), NULL))
#define FOLLOWPOP() \
    do { \
        if (ctx->tiefe > 0) \
            ctx->tiefe--; \
        wyraStapelPop(FOLLOWSTACK); \
    } while (0)

#endif
