/* wyraparser_schnell.h: the parser's LA(1), LT(1), LT(-1) and token match answered inline from
 * what the token stream over the token store knows at its position; its rule-call stack pushed
 * and popped by plain calls of the parser's own stack.
 *
 * Included by WyraParser.g after the generated macros, which it redefines: every decision asks
 * LA(1), every rule asks LT(1) at its start and LT(-1) at its end, and every token it matches
 * goes through the recogniser's match, each an indirect call or two into the stream. The quick
 * way answers only where the stream's record holds the answer for the stream's present position
 * and the parser reads the stream itself, not a wrap around its look-ahead (the field-part
 * wrap); everything else goes the runtime's way, exactly as before. */
#ifndef WYRA_GRAMMAR_WYRAPARSER_SCHNELL_H
#define WYRA_GRAMMAR_WYRAPARSER_SCHNELL_H

#include <antlr3.h>

#include "wyratokenstrom.h"

/* The stream's record where it holds for the parser's present position and look-ahead. */
static inline const WyraTokenStromVorn *wps_vorn(pWyraParser ctx)
{
    const WyraTokenStromVorn *v = ctx->tokenVorn;
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    if (v == NULL || ts->super != v->strom || v->strom->p != v->p)
        return NULL;
    return v;
}

static inline ANTLR3_UINT32 wps_LA(pWyraParser ctx, ANTLR3_INT32 i)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    if (i == 1) {
        const WyraTokenStromVorn *v = wps_vorn(ctx);
        if (v != NULL && is->_LA == v->la)
            return v->typ;
    }
    return is->_LA(is, i);
}

static inline pANTLR3_COMMON_TOKEN wps_LT(pWyraParser ctx, ANTLR3_INT32 k)
{
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    if (k == 1 || k == -1) {
        const WyraTokenStromVorn *v = wps_vorn(ctx);
        if (v != NULL && ts->_LT == v->lt) {
            pANTLR3_COMMON_TOKEN t = k == 1 ? v->token : v->davor;
            if (t != NULL)
                return t;
        }
    }
    return ts->_LT(ts, k);
}

/* A match of the token type `ttype`: where LA(1) is that type, LT(1) is consumed and returned
 * and the recogniser leaves recovery, as its match does; else its match decides. */
static inline void *wps_match(pWyraParser ctx, ANTLR3_UINT32 ttype, pANTLR3_BITSET_LIST follow)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pParser->rec;
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    const WyraTokenStromVorn *v = wps_vorn(ctx);
    if (v != NULL && v->typ == ttype && is->_LA == v->la) {
        pANTLR3_COMMON_TOKEN t = wps_LT(ctx, 1);
        is->consume(is);
        rec->state->errorRecovery = ANTLR3_FALSE;
        rec->state->failed = ANTLR3_FALSE;
        return t;
    }
    return rec->match(rec, ttype, follow);
}

#undef LA
#undef LT
#undef MATCHT
#undef FOLLOWPUSH
#undef FOLLOWPOP
#define LA(n) wps_LA(ctx, n)
#define LT(n) wps_LT(ctx, n)
#define MATCHT(t, fs) wps_match(ctx, t, fs)
/* A plain call, not inline code: the rules push from some three hundred places, and inline
 * code there took as many instruction-cache misses as it saved instructions. */
#define FOLLOWPUSH(x) wp_folge_push(ctx, (void *)(&(x)))
#define FOLLOWPOP() wp_folge_pop(ctx)

#endif
