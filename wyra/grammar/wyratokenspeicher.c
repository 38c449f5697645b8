/* wyratokenspeicher.c: the tokens of a whole source as small fixed-size records in blocks. */
#include "wyratokenspeicher.h"

#include <stdlib.h>
#include <string.h>

/* Records per block: about a quarter of the tokens a source of that size holds (a token for
 * every two or three bytes in realistic programs), so that a source fills a few blocks and the
 * last one is never much larger than what it holds; bounded below for tiny sources and above
 * so that no block is larger than about a megabyte. */
#define WTS_MIN_BITS 8u
#define WTS_MAX_BITS 16u

void wyraTokenSpeicherAnlegen(WyraTokenSpeicher *speicher, size_t textLaenge)
{
    const size_t geschaetzt = textLaenge / 2 + 16;
    ANTLR3_UINT32 bits = WTS_MIN_BITS;
    memset(speicher, 0, sizeof *speicher);
    while (bits < WTS_MAX_BITS && ((size_t)1 << bits) < geschaetzt / 4)
        ++bits;
    speicher->blockBits = bits;
}

int wyraTokenSpeicherAnfuegen(WyraTokenSpeicher *speicher, const WyraTokenSatz *satz)
{
    const ANTLR3_UINT32 proBlock = 1u << speicher->blockBits;
    const ANTLR3_UINT32 block = speicher->anzahl >> speicher->blockBits;
    if (speicher->anzahl == 0xFFFFFFFFu)
        return 0;
    if (block >= speicher->anzahlBloecke) {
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
        /* not cleared: every record is written before it is read */
        neu = (WyraTokenSatz *)malloc((size_t)proBlock * sizeof(WyraTokenSatz));
        if (neu == NULL)
            return 0;
        speicher->bloecke[speicher->anzahlBloecke++] = neu;
    }
    speicher->bloecke[block][speicher->anzahl & (proBlock - 1u)] = *satz;
    speicher->anzahl++;
    return 1;
}

size_t wyraTokenSpeicherBytes(const WyraTokenSpeicher *speicher)
{
    return (size_t)speicher->anzahlBloecke * ((size_t)1 << speicher->blockBits) * sizeof(WyraTokenSatz)
           + (size_t)speicher->kapazitaet * sizeof(WyraTokenSatz *);
}

void wyraTokenSpeicherFreigeben(WyraTokenSpeicher *speicher)
{
    ANTLR3_UINT32 i;
    for (i = 0; i < speicher->anzahlBloecke; ++i)
        free(speicher->bloecke[i]);
    free(speicher->bloecke);
    speicher->bloecke = NULL;
    speicher->anzahlBloecke = speicher->kapazitaet = speicher->anzahl = 0;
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
static int alsSatz(pANTLR3_COMMON_TOKEN t, ANTLR3_MARKER basis, ANTLR3_MARKER ende,
                   WyraTokenSatz *satz)
{
    const ANTLR3_MARKER start = t->getStartIndex(t), stop = t->getStopIndex(t);
    const ANTLR3_UINT32 typ = t->getType(t), kanal = t->getChannel(t);
    if (typ > 0xFFFFu || kanal > 0xFFFFu || t->textState != ANTLR3_TEXT_NONE || start < basis
        || start > ende || stop + 1 < start || stop + 1 > ende)
        return 0;
    satz->start = (ANTLR3_UINT32)(start - basis);
    satz->laenge = (ANTLR3_UINT32)(stop + 1 - start);
    satz->zeile = t->getLine(t);
    satz->spalte = t->getCharPositionInLine(t);
    satz->typ = (ANTLR3_UINT16)typ;
    satz->kanal = (ANTLR3_UINT16)kanal;
    return 1;
}

long wyraTokenSpeicherLexen(pWyraLexer lexer, WyraTokenSpeicher *speicher)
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
        pANTLR3_COMMON_TOKEN t = quelle->nextToken(quelle);
        if (t == NULL || t->getType(t) == ANTLR3_TOKEN_EOF)
            break;
        if (!alsSatz(t, basis, ende, &satz) || !wyraTokenSpeicherAnfuegen(speicher, &satz)) {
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
