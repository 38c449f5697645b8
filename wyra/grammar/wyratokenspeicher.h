/* wyratokenspeicher.h: the tokens of a whole source as small fixed-size records. The runtime's
 * token object is a few hundred bytes, most of them its operations, and a token stream keeps one
 * per token; a record keeps only what a token is: type, channel, where its text lies in the
 * source, and its line and column. The text is never copied: it is the source's bytes from the
 * record's start for its length. The records lie in blocks whose size follows the source's. */
#ifndef WYRA_GRAMMAR_WYRATOKENSPEICHER_H
#define WYRA_GRAMMAR_WYRATOKENSPEICHER_H

#include "WyraLexer.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One token. start and laenge are byte offsets into the input's data (for the 8-bit and UTF-8
 * streams the token's text is exactly those bytes); zeile counts from 1, spalte (the position
 * in the line) from 0, as the lexer's tokens have them. */
typedef struct WyraTokenSatz {
    ANTLR3_UINT32 start;
    ANTLR3_UINT32 laenge;
    ANTLR3_UINT32 zeile;
    ANTLR3_INT32 spalte;
    ANTLR3_UINT16 typ;
    ANTLR3_UINT16 kanal;
} WyraTokenSatz;

/* The records of one source, in blocks of proBlock records each. A large source takes large
 * blocks (huge pages; for a source of many of them made ready ahead as the checking thread's
 * blocks of tokens and nodes are); a small one blocks of the C library about a quarter of its
 * tokens in size. */
typedef struct WyraTokenSpeicher {
    WyraTokenSatz **bloecke;
    ANTLR3_UINT32 anzahlBloecke;
    ANTLR3_UINT32 kapazitaet;     /* room in bloecke */
    ANTLR3_UINT32 proBlock;
    ANTLR3_UINT32 imBlock;        /* records in the last block */
    ANTLR3_UINT32 anzahl;         /* records held */
    int grosseBloecke;            /* the blocks are large ones: 1, 2 made ready ahead */
} WyraTokenSpeicher;

/* Sets up an empty store for a source of `textLaenge` bytes (nothing is allocated yet). */
void wyraTokenSpeicherAnlegen(WyraTokenSpeicher *speicher, size_t textLaenge);

/* Appends one record; 0 when memory is short or the store is full (2^32 - 1 records). */
int wyraTokenSpeicherAnfuegen(WyraTokenSpeicher *speicher, const WyraTokenSatz *satz);

/* The record at `index` (below anzahl). */
static inline const WyraTokenSatz *wyraTokenSpeicherSatz(const WyraTokenSpeicher *speicher,
                                                         ANTLR3_UINT32 index)
{
    return &speicher->bloecke[index / speicher->proBlock][index % speicher->proBlock];
}

/* The bytes the store holds (its blocks and their table). */
size_t wyraTokenSpeicherBytes(const WyraTokenSpeicher *speicher);

/* Frees the blocks; the store is empty afterwards and may be filled again. */
void wyraTokenSpeicherFreigeben(WyraTokenSpeicher *speicher);

/* Lexes the lexer's input from where it stands to its end into `speicher`, every token the
 * lexer's token source hands out (end of input not recorded), with the errors reported as that
 * source reports them. Meanwhile the lexer's token factory hands out one token object over and
 * over, so lexing keeps no runtime token. Returns the records added, or -1 when memory ran
 * short, a token does not fit a record, or the input is not a byte stream (8-bit or UTF-8);
 * the store then holds the tokens up to there. */
long wyraTokenSpeicherLexen(pWyraLexer lexer, WyraTokenSpeicher *speicher);

/* What lexing hands over for each token: its record (start and laenge as in a store), while
 * the lexer stands right after the token: its input's line and position and the lexer's own
 * state are as the token's rule left them. Returns 0 to stop the lexing. */
typedef int (*WyraTokenNehmen)(void *benutzer, const WyraTokenSatz *satz);

/* Lexes as wyraTokenSpeicherLexen does, each token handed to `nehmen` instead of a store.
 * Returns the tokens handed over, or -1 when `nehmen` stopped the lexing, a token does not fit
 * a record, or the input is not a byte stream (8-bit or UTF-8). */
long wyraTokenLexen(pWyraLexer lexer, WyraTokenNehmen nehmen, void *benutzer);

#ifdef __cplusplus
}
#endif

#endif
