/* wyratokenstrom.h: a common token stream over the token store. The parser takes it as it takes
 * the runtime's common token stream: it lexes the whole source into 20-byte records when it is
 * first read (as the runtime's stream reads all tokens then), skips the tokens of other channels
 * as that stream does, and hands out runtime tokens made from the records only when someone
 * asks for one. A made token stays where it is until the stream is freed or its owner declares
 * it no longer held (wyraTokenStromVergessenBis); its text is the source's bytes. */
#ifndef WYRA_GRAMMAR_WYRATOKENSTROM_H
#define WYRA_GRAMMAR_WYRATOKENSTROM_H

#include "wyratokenspeicher.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Called once when lexing into the store ran short of memory; the stream then holds no token
 * (every look-ahead is the end of input). */
typedef void (*WyraTokenStromFehler)(void *benutzer);

/* A stream over the tokens of `lexer` (an 8-bit or UTF-8 input), or null when memory is short
 * or the input is not a byte stream. The stream does not own the lexer; the lexer must outlive
 * the stream's tokens' readers. Freed with its own free operation. */
pANTLR3_COMMON_TOKEN_STREAM wyraTokenStromNeu(pWyraLexer lexer);

/* The free operation of these streams. */
void wyraTokenStromFreigeben(pANTLR3_COMMON_TOKEN_STREAM strom);

/* Whether `strom` is one of these streams (and not the runtime's). */
static inline int wyraTokenStromEigen(pANTLR3_COMMON_TOKEN_STREAM strom)
{
    return strom != NULL && strom->free == wyraTokenStromFreigeben;
}

/* Sets what is called when lexing runs short of memory. */
void wyraTokenStromFehlerSetzen(pANTLR3_COMMON_TOKEN_STREAM strom, WyraTokenStromFehler fehler,
                                void *benutzer);

/* Declares every token of index below `index` that the stream has handed out no longer held by
 * anyone: their memory serves later tokens. Asked for again, such a token is made anew. */
void wyraTokenStromVergessenBis(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_MARKER index);

/* The same for the tokens after `von` and before `bis` only, where a reader still holds tokens
 * up to `von` (the head of a body whose statements are done in pieces). Whole blocks go: those
 * that hold `von` or `bis` stay. */
void wyraTokenStromVergessenZwischen(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_MARKER von,
                                     ANTLR3_MARKER bis);

/* 1 when `token` is one the stream has made (and may reuse for another once it is forgotten),
 * else 0: a reader that keeps such a token past wyraTokenStromVergessenBis keeps a copy. */
int wyraTokenStromGemacht(pANTLR3_COMMON_TOKEN_STREAM strom, pANTLR3_COMMON_TOKEN token);

/* Bytes the stream holds for tokens it has handed out (blocks in use and kept for reuse). */
size_t wyraTokenStromTokenBytes(pANTLR3_COMMON_TOKEN_STREAM strom);

/* What the stream knows at its position, for readers that answer LA(1), LT(1) and LT(-1)
 * inline: the stream keeps it up to date as it moves. It holds for `p` only: a reader compares
 * the stream's position with it, and that the stream's look-ahead is still `la` (resp. its LT
 * `lt`) and not a wrap, before it takes an answer; a null token means "ask the stream". The end
 * of input is never kept (the stream places its end-of-input token when asked). */
typedef struct WyraTokenStromVorn {
    pANTLR3_COMMON_TOKEN_STREAM strom;
    ANTLR3_UINT32 (*la)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);
    pANTLR3_COMMON_TOKEN (*lt)(pANTLR3_TOKEN_STREAM ts, ANTLR3_INT32 k);
    ANTLR3_INT32 p;                /* -2: nothing kept */
    ANTLR3_UINT32 typ;             /* LA(1) at p */
    pANTLR3_COMMON_TOKEN token;    /* LT(1) at p once made */
    pANTLR3_COMMON_TOKEN davor;    /* LT(-1) at p once made */
} WyraTokenStromVorn;

/* The record of `strom`, or null when it is not one of these streams. */
const WyraTokenStromVorn *wyraTokenStromVorn(pANTLR3_COMMON_TOKEN_STREAM strom);

/* ---- reading either stream ------------------------------------------------------------------
 * The same questions answered for this stream and for the runtime's common token stream,
 * without making a token where none is needed. Positions are token indexes over all channels;
 * neither fills the stream (both are complete once the stream's position is not -1). */

/* The tokens the stream holds, all channels. */
ANTLR3_UINT32 wyraTokenStromAnzahl(pANTLR3_COMMON_TOKEN_STREAM strom);

/* Type of the token at `n`, with its channel in *kanal (may be null); ANTLR3_TOKEN_EOF past the
 * end. */
ANTLR3_UINT32 wyraTokenStromTyp(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_UINT32 n,
                                ANTLR3_UINT32 *kanal);

/* The token at `n`, or null past the end. */
pANTLR3_COMMON_TOKEN wyraTokenStromToken(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_UINT32 n);

#ifdef __cplusplus
}
#endif

#endif
