/* wyratokenspeicher.c: the tokens of a whole source as small fixed-size records in blocks. */
#include "wyratokenspeicher.h"

#include "wyraspeicher.h"

#include <stdlib.h>
#include <string.h>

/* A source whose records fill WTS_GROSS large blocks or more takes large blocks (the last one,
 * partly filled, is resident whole); a smaller one
 * takes blocks of a quarter of its tokens (a token for every two or three bytes in realistic
 * programs), at least a few kilobytes, so that a small check holds little. From WTS_VORBEREITET
 * large blocks on the blocks are made ready ahead: the few blocks kept ready then weigh little
 * against the store, and the system clears the pages beside the lexing instead of inside it. */
#define WTS_KLEIN_MIN 256u
#define WTS_GROSS 4u
#define WTS_VORBEREITET 8u

void wyraTokenSpeicherAnlegen(WyraTokenSpeicher *speicher, size_t textLaenge)
{
    const size_t geschaetzt = textLaenge / 2 + 16;
    memset(speicher, 0, sizeof *speicher);
    if (geschaetzt * sizeof(WyraTokenSatz) >= WTS_GROSS * WYRA_SPEICHER_BLOCK) {
        speicher->grosseBloecke =
            geschaetzt * sizeof(WyraTokenSatz) >= WTS_VORBEREITET * WYRA_SPEICHER_BLOCK ? 2 : 1;
        speicher->proBlock = (ANTLR3_UINT32)(WYRA_SPEICHER_BLOCK / sizeof(WyraTokenSatz));
    } else {
        ANTLR3_UINT32 pro = WTS_KLEIN_MIN;
        while (pro < geschaetzt / 4)
            pro *= 2;
        speicher->proBlock = pro;
    }
}

int wyraTokenSpeicherAnfuegen(WyraTokenSpeicher *speicher, const WyraTokenSatz *satz)
{
    if (speicher->anzahl == 0xFFFFFFFFu)
        return 0;
    if (speicher->anzahlBloecke == 0 || speicher->imBlock == speicher->proBlock) {
        WyraTokenSatz *neu;
        if (speicher->anzahlBloecke == speicher->kapazitaet) {
            const ANTLR3_UINT32 kapazitaet = speicher->kapazitaet ? speicher->kapazitaet * 2 : 8;
            WyraTokenSatz **mehr = (WyraTokenSatz **)realloc(
                speicher->bloecke, (size_t)kapazitaet * sizeof(WyraTokenSatz *));
            if (mehr == NULL)
                return 0;
            speicher->bloecke = mehr;
            speicher->kapazitaet = kapazitaet;
        }
        /* Memory short: the lexing stops here, so that the parse that follows finds no
         * token and ends at once (a parse told to end while the store fills would begin at
         * the first token again once it is filled). */
        if (!wyraSpeicherZuwachs(speicher->grosseBloecke
                                     ? WYRA_SPEICHER_BLOCK
                                     : (size_t)speicher->proBlock * sizeof(WyraTokenSatz)))
            return 0;
        /* not cleared: every record is written before it is read */
        neu = speicher->grosseBloecke
                  ? (WyraTokenSatz *)wyraSpeicherBlockNehmen(speicher->grosseBloecke == 2)
                  : (WyraTokenSatz *)malloc((size_t)speicher->proBlock * sizeof(WyraTokenSatz));
        if (neu == NULL)
            return 0;
        speicher->bloecke[speicher->anzahlBloecke++] = neu;
        speicher->imBlock = 0;
    }
    speicher->bloecke[speicher->anzahlBloecke - 1][speicher->imBlock++] = *satz;
    speicher->anzahl++;
    return 1;
}

size_t wyraTokenSpeicherBytes(const WyraTokenSpeicher *speicher)
{
    const size_t block = speicher->grosseBloecke
                             ? WYRA_SPEICHER_BLOCK
                             : (size_t)speicher->proBlock * sizeof(WyraTokenSatz);
    return (size_t)speicher->anzahlBloecke * block + (size_t)speicher->kapazitaet * sizeof(WyraTokenSatz *);
}

void wyraTokenSpeicherFreigeben(WyraTokenSpeicher *speicher)
{
    ANTLR3_UINT32 i;
    for (i = 0; i < speicher->anzahlBloecke; ++i) {
        if (speicher->grosseBloecke)
            wyraSpeicherBlockGeben(speicher->bloecke[i]);
        else
            free(speicher->bloecke[i]);
    }
    free(speicher->bloecke);
    speicher->bloecke = NULL;
    speicher->anzahlBloecke = speicher->kapazitaet = speicher->anzahl = speicher->imBlock = 0;
}

/* ---- lexing into the store ------------------------------------------------------------------ */

/* The one token object the lexer's factory hands out while it lexes into a store: set up as a
 * new token of the runtime's factory (its operations, no text of its own), the lexer's emit
 * fills in the rest. A nested lexing of the same thread gets its own object. */
typedef struct WtsEinzel {
    ANTLR3_COMMON_TOKEN token;
    pANTLR3_COMMON_TOKEN (*laufzeitNeu)(pANTLR3_TOKEN_FACTORY factory);
    pANTLR3_TOKEN_FACTORY factory;
    struct WtsEinzel *aussen;
} WtsEinzel;

static __thread WtsEinzel *einzelDesThreads;

static pANTLR3_COMMON_TOKEN einzelNeu(pANTLR3_TOKEN_FACTORY factory)
{
    WtsEinzel *e = einzelDesThreads;
    while (e != NULL && e->factory != factory)
        e = e->aussen;
    if (e == NULL)
        return NULL;   /* not reached: the factory is hooked only while its lexing runs */
    e->token.textState = ANTLR3_TEXT_NONE;
    e->token.custom = NULL;
    e->token.input = factory->input;
    e->token.strFactory = factory->input != NULL ? factory->input->strFactory : NULL;
    return &e->token;
}

/* A runtime token as a record, 0 when it does not fit one: a type or channel beyond 16 bits, a
 * text of its own instead of the source's bytes, a place outside the input's data. */
static inline int alsSatz(pANTLR3_COMMON_TOKEN t, ANTLR3_MARKER basis, ANTLR3_MARKER ende,
                          WyraTokenSatz *satz)
{
    /* the lexer's tokens are the runtime's common tokens: the fields are what their getters
     * give */
    const ANTLR3_MARKER start = t->start, stop = t->stop;
    const ANTLR3_UINT32 typ = t->type, kanal = t->channel;
    if (typ > 0xFFFFu || kanal > 0xFFFFu || t->textState != ANTLR3_TEXT_NONE || start < basis
        || start > ende || stop + 1 < start || stop + 1 > ende)
        return 0;
    satz->start = (ANTLR3_UINT32)(start - basis);
    satz->laenge = (ANTLR3_UINT32)(stop + 1 - start);
    satz->zeile = t->line;
    satz->spalte = t->charPosition;
    satz->typ = (ANTLR3_UINT16)typ;
    satz->kanal = (ANTLR3_UINT16)kanal;
    return 1;
}

/* The one lexing loop: each token as a record to `nehmen`. Inlined where it is called with a
 * fixed `nehmen`, so that the store's taking costs no call per token. */
static inline __attribute__((always_inline)) long lexenMit(pWyraLexer lexer, WyraTokenNehmen nehmen,
                                                          void *benutzer)
{
    pANTLR3_TOKEN_FACTORY factory = lexer->pLexer->rec->state->tokFactory;
    pANTLR3_TOKEN_SOURCE quelle = lexer->pLexer->rec->state->tokSource;
    pANTLR3_INPUT_STREAM input = lexer->pLexer->input;
    WtsEinzel *einzel;
    ANTLR3_MARKER basis, ende;
    long anzahl = 0;
    /* The records' offsets are bytes: streams of wider characters are not recorded. */
    if (factory == NULL || quelle == NULL || input == NULL || input->charByteSize > 1)
        return -1;
    einzel = (WtsEinzel *)calloc(1, sizeof *einzel);
    if (einzel == NULL)
        return -1;
    antlr3SetTokenAPI(&einzel->token);
    einzel->token.factoryMade = ANTLR3_TRUE;
    einzel->factory = factory;
    einzel->laufzeitNeu = factory->newToken;
    einzel->aussen = einzelDesThreads;
    einzelDesThreads = einzel;
    factory->newToken = einzelNeu;

    basis = (ANTLR3_MARKER)input->data;
    ende = basis + (ANTLR3_MARKER)input->sizeBuf;
    for (;;) {
        WyraTokenSatz satz;
        ANTLR3_MARKER start;
        /* Most tokens are plain names, numbers and marks that the lexer takes without the
         * runtime's token source and token object; the rest goes the runtime's way. */
        const ANTLR3_UINT32 typ = wl_einfaches_token(lexer, &start, &satz.zeile, &satz.spalte);
        if (typ > 0xFFFFu) {   /* not a record's type (no token of the grammar) */
            anzahl = -1;
            break;
        }
        if (typ != 0) {
            satz.start = (ANTLR3_UINT32)(start - basis);
            satz.laenge = (ANTLR3_UINT32)((ANTLR3_MARKER)input->nextChar - start);
            satz.typ = (ANTLR3_UINT16)typ;
            satz.kanal = ANTLR3_TOKEN_DEFAULT_CHANNEL;
        } else {
            pANTLR3_COMMON_TOKEN t = quelle->nextToken(quelle);
            if (t == NULL || t->type == ANTLR3_TOKEN_EOF)
                break;
            if (!alsSatz(t, basis, ende, &satz)) {
                anzahl = -1;
                break;
            }
        }
        if (!nehmen(benutzer, &satz)) {
            anzahl = -1;
            break;
        }
        ++anzahl;
    }

    factory->newToken = einzel->laufzeitNeu;
    einzelDesThreads = einzel->aussen;
    free(einzel);
    return anzahl;
}

/* The store's taking: in place while the last block has room. */
static inline int speichern(void *benutzer, const WyraTokenSatz *satz)
{
    WyraTokenSpeicher *speicher = (WyraTokenSpeicher *)benutzer;
    if (speicher->anzahlBloecke != 0 && speicher->imBlock < speicher->proBlock
        && speicher->anzahl != 0xFFFFFFFFu) {
        speicher->bloecke[speicher->anzahlBloecke - 1][speicher->imBlock++] = *satz;
        speicher->anzahl++;
        return 1;
    }
    return wyraTokenSpeicherAnfuegen(speicher, satz);
}

long wyraTokenSpeicherLexen(pWyraLexer lexer, WyraTokenSpeicher *speicher)
{
    return lexenMit(lexer, speichern, speicher);
}

long wyraTokenLexen(pWyraLexer lexer, WyraTokenNehmen nehmen, void *benutzer)
{
    return lexenMit(lexer, nehmen, benutzer);
}
