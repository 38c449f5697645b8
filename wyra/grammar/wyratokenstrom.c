/* wyratokenstrom.c: a common token stream over the token store, with runtime tokens made from
 * the records on demand. It answers every question of the runtime's common token stream the
 * way that stream answers it (positions, channels, the end-of-input token, marks), so the
 * generated parser, the runtime's recogniser and its error recovery take it unchanged. */
#include "wyratokenstrom.h"
#include "wyraspeicher.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

/* Made tokens lie in blocks by token index; a block whose tokens are all forgotten goes to a
 * list for reuse. The blocks come from the C library and hold a quarter of the source's tokens,
 * at least WTS_KLEIN_MIN and at most WTS_GROSS_MAX: a check forgets the tokens of each
 * element once it is parsed, so that only a few blocks are made however large the source is,
 * and a block larger than an element would be resident mostly for tokens long forgotten. */
#define WTS_KLEIN_MIN 64u
#define WTS_GROSS_MAX 1024u
#define WTS_KEINER 0xFFFFFFFFu

/* A block: this head, the tokens, then one byte per token telling whether it is made. */
typedef struct WtsBlock {
    struct WtsBlock *naechster;   /* in the list for reuse */
    ANTLR3_COMMON_TOKEN token[];
} WtsBlock;

typedef struct WyraTokenStrom {
    ANTLR3_COMMON_TOKEN_STREAM cts;   /* first: the stream's address is this record's */
    ANTLR3_TOKEN_STREAM ts;
    ANTLR3_INT_STREAM is;
    pWyraLexer lexer;
    pANTLR3_INPUT_STREAM input;
    WyraTokenSpeicher speicher;
    const WyraTokenSatz *satzBlock;   /* the store's block last read, from satzBasis on */
    ANTLR3_UINT32 satzBasis;
    ANTLR3_UINT32 satzImBlock;        /* records in it, 0 before the first read */
    ANTLR3_UINT32 letzterIndex;       /* the token last handed out, or WTS_KEINER */
    pANTLR3_COMMON_TOKEN letztesToken;
    ANTLR3_INT32 davorBei;            /* the position whose LT(-1) is davorToken */
    pANTLR3_COMMON_TOKEN davorToken;
    ANTLR3_UINT32 anzahl;         /* tokens served: the records, none after a failed lexing */
    WtsBlock **bloecke;           /* by token index / proBlock, null where none is made */
    ANTLR3_UINT32 blockPlaetze;
    ANTLR3_UINT32 proBlock;       /* tokens in a block */
    ANTLR3_UINT32 vergessenBis;   /* blocks below this one were forgotten */
    ANTLR3_UINT32 wiederAb;       /* the lowest of them made again, or WTS_KEINER */
    WtsBlock *frei;
    size_t bloeckeAngelegt;
    int gelesen;                  /* the source has been lexed */
    int fehlerGemeldet;
    WyraTokenStromFehler fehler;
    void *benutzer;
    ANTLR3_COMMON_TOKEN vorlage;  /* what every made token starts from */
    WyraTokenStromVorn vorn;
} WyraTokenStrom;

static WyraTokenStrom *vonCts(pANTLR3_COMMON_TOKEN_STREAM cts)
{
    return (WyraTokenStrom *)cts;
}

static WyraTokenStrom *vonTs(pANTLR3_TOKEN_STREAM ts)
{
    return (WyraTokenStrom *)ts->super;
}

static WyraTokenStrom *vonIs(pANTLR3_INT_STREAM is)
{
    return vonTs((pANTLR3_TOKEN_STREAM)is->super);
}

/* ---- records and made tokens ----------------------------------------------------------------- */

/* The record at n (below anzahl). The parser reads near one place: the block last read is
 * kept at hand. */
static inline const WyraTokenSatz *satzBei(WyraTokenStrom *s, ANTLR3_UINT32 n)
{
    if (n - s->satzBasis >= s->satzImBlock) {
        const ANTLR3_UINT32 b = n / s->speicher.proBlock;
        s->satzBasis = b * s->speicher.proBlock;
        s->satzImBlock = b + 1 < s->speicher.anzahlBloecke ? s->speicher.proBlock
                                                            : s->speicher.imBlock;
        s->satzBlock = s->speicher.bloecke[b];
    }
    return &s->satzBlock[n - s->satzBasis];
}

static inline ANTLR3_UINT32 kanalBei(WyraTokenStrom *s, ANTLR3_UINT32 n)
{
    return satzBei(s, n)->kanal;
}

/* The first token at or after i on the stream's channel, or the count. */
static ANTLR3_INT32 vorwaerts(WyraTokenStrom *s, ANTLR3_INT32 i)
{
    while (i >= 0 && (ANTLR3_UINT32)i < s->anzahl && kanalBei(s, (ANTLR3_UINT32)i) != s->cts.channel)
        i++;
    return i;
}

/* The last token at or before x on the stream's channel, or -1. */
static ANTLR3_INT32 rueckwaerts(WyraTokenStrom *s, ANTLR3_INT32 x)
{
    while (x >= 0 && ((ANTLR3_UINT32)x >= s->anzahl || kanalBei(s, (ANTLR3_UINT32)x) != s->cts.channel))
        x--;
    return x;
}

static void fehlerMelden(WyraTokenStrom *s)
{
    if (s->fehlerGemeldet)
        return;
    s->fehlerGemeldet = 1;
    if (s->fehler != NULL)
        s->fehler(s->benutzer);
}

/* The end-of-input token of the token source, placed at the stream's position as the runtime
 * places it. */
static pANTLR3_COMMON_TOKEN eof(WyraTokenStrom *s)
{
    pANTLR3_COMMON_TOKEN teof = &s->ts.tokenSource->eofToken;
    teof->start = s->cts.p;
    teof->stop = s->cts.p;
    return teof;
}

static void machen(WyraTokenStrom *s, pANTLR3_COMMON_TOKEN t, ANTLR3_UINT32 n)
{
    const WyraTokenSatz *r = satzBei(s, n);
    const ANTLR3_MARKER basis = (ANTLR3_MARKER)s->input->data;
    /* The slot holds the template's operations since its block was made (nothing changes a
     * token's operations): only its data is set back. */
    memcpy(t, &s->vorlage, offsetof(ANTLR3_COMMON_TOKEN, getText));
    t->type = r->typ;
    t->channel = r->kanal;
    t->index = n;
    t->start = basis + r->start;
    t->stop = t->start + (ANTLR3_MARKER)r->laenge - 1;
    t->line = r->zeile;
    t->charPosition = r->spalte;
    /* the start of the token's line where a column is a byte */
    t->lineStart = (void *)(s->input->encoding == ANTLR3_ENC_8BIT && r->spalte >= 0
                                    && (ANTLR3_UINT32)r->spalte <= r->start
                                ? basis + r->start - (ANTLR3_UINT32)r->spalte
                                : basis + r->start);
}

static size_t blockBytes(const WyraTokenStrom *s)
{
    return offsetof(WtsBlock, token) + (size_t)s->proBlock * (sizeof(ANTLR3_COMMON_TOKEN) + 1);
}

static ANTLR3_UINT8 *gemacht(const WyraTokenStrom *s, WtsBlock *block)
{
    return (ANTLR3_UINT8 *)&block->token[s->proBlock];
}

/* The token at index n (below anzahl), made on first demand; null when memory is short. */
static pANTLR3_COMMON_TOKEN tokenBei(WyraTokenStrom *s, ANTLR3_UINT32 n)
{
    ANTLR3_UINT32 b, i;
    WtsBlock *block;
    /* the same token again: LT(1) is asked for many times at one position */
    if (n == s->letzterIndex)
        return s->letztesToken;
    if (n >= s->anzahl)
        return NULL;
    b = n / s->proBlock;
    i = n % s->proBlock;
    if (b >= s->blockPlaetze)
        return NULL;
    block = s->bloecke[b];
    if (block == NULL) {
        if (s->frei != NULL) {
            block = s->frei;
            s->frei = block->naechster;
        } else {
            ANTLR3_UINT32 k;
            wyraSpeicherZuwachs(blockBytes(s));
            block = (WtsBlock *)malloc(blockBytes(s));
            if (block == NULL) {
                fehlerMelden(s);
                return NULL;
            }
            s->bloeckeAngelegt++;
            /* every slot starts as the template, so that making a token sets its data only */
            for (k = 0; k < s->proBlock; ++k)
                block->token[k] = s->vorlage;
        }
        memset(gemacht(s, block), 0, s->proBlock);
        block->naechster = NULL;
        s->bloecke[b] = block;
        if (b < s->vergessenBis && b < s->wiederAb)
            s->wiederAb = b;
    }
    if (!gemacht(s, block)[i]) {
        machen(s, &block->token[i], n);
        gemacht(s, block)[i] = 1;
    }
    s->letzterIndex = n;
    s->letztesToken = &block->token[i];
    return &block->token[i];
}

/* A token the parser may read: where memory for it is short, the end of input (the error is
 * reported once, and the check ends). */
static pANTLR3_COMMON_TOKEN tokenOderEnde(WyraTokenStrom *s, ANTLR3_UINT32 n)
{
    pANTLR3_COMMON_TOKEN t = tokenBei(s, n);
    return t != NULL ? t : eof(s);
}

/* The position moved: what is known at the new one. The made tokens at hand stay known. */
static void vornSetzen(WyraTokenStrom *s)
{
    const ANTLR3_INT32 p = s->cts.p;
    if (p < 0 || (ANTLR3_UINT32)p >= s->anzahl) {
        s->vorn.p = -2;
        return;
    }
    s->vorn.p = p;
    s->vorn.typ = satzBei(s, (ANTLR3_UINT32)p)->typ;
    s->vorn.token = (ANTLR3_UINT32)p == s->letzterIndex ? s->letztesToken : NULL;
    s->vorn.davor = p == s->davorBei ? s->davorToken : NULL;
}

/* The blocks von..bis (bis excluded) go back to the free list; the stream's pointers into
 * made tokens are forgotten first, as they may point into those blocks. */
static void bloeckeFreigeben(WyraTokenStrom *s, ANTLR3_UINT32 von, ANTLR3_UINT32 bis)
{
    ANTLR3_UINT32 b;
    s->letzterIndex = WTS_KEINER;
    s->davorToken = NULL;
    s->vorn.token = NULL;
    s->vorn.davor = NULL;
    for (b = von; b < bis; ++b) {
        WtsBlock *block = s->bloecke[b];
        if (block == NULL)
            continue;
        s->bloecke[b] = NULL;
        block->naechster = s->frei;
        s->frei = block;
    }
}

void wyraTokenStromVergessenBis(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_MARKER index)
{
    WyraTokenStrom *s;
    ANTLR3_UINT32 bis;
    if (!wyraTokenStromEigen(strom) || index <= 0)
        return;
    s = vonCts(strom);
    if (s->proBlock == 0)
        return;
    bis = (ANTLR3_UINT64)index >= (ANTLR3_UINT64)s->blockPlaetze * s->proBlock
              ? s->blockPlaetze
              : (ANTLR3_UINT32)((ANTLR3_UINT64)index / s->proBlock);
    /* from the lowest block made again after it was forgotten (a token asked for again) */
    bloeckeFreigeben(s, s->wiederAb < s->vergessenBis ? s->wiederAb : s->vergessenBis, bis);
    if (s->wiederAb < bis)
        s->wiederAb = bis < s->vergessenBis ? bis : WTS_KEINER;
    if (bis > s->vergessenBis)
        s->vergessenBis = bis;
}

void wyraTokenStromVergessenZwischen(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_MARKER von,
                                     ANTLR3_MARKER bis)
{
    WyraTokenStrom *s;
    ANTLR3_UINT32 erster, ende;
    if (!wyraTokenStromEigen(strom) || von < 0 || bis <= von)
        return;
    s = vonCts(strom);
    if (s->proBlock == 0)
        return;
    /* whole blocks only: the block of `von` and that of `bis` hold tokens still in use */
    erster = (ANTLR3_UINT32)((ANTLR3_UINT64)von / s->proBlock) + 1;
    ende = (ANTLR3_UINT64)bis >= (ANTLR3_UINT64)s->blockPlaetze * s->proBlock
               ? s->blockPlaetze
               : (ANTLR3_UINT32)((ANTLR3_UINT64)bis / s->proBlock);
    if (erster >= ende)
        return;
    /* A block above vergessenBis that is made again lies in the range the next
     * wyraTokenStromVergessenBis passes over anyway. */
    bloeckeFreigeben(s, erster, ende);
}

int wyraTokenStromGemacht(pANTLR3_COMMON_TOKEN_STREAM strom, pANTLR3_COMMON_TOKEN token)
{
    WyraTokenStrom *s;
    ANTLR3_MARKER n;
    WtsBlock *block;
    if (!wyraTokenStromEigen(strom) || token == NULL)
        return 0;
    s = vonCts(strom);
    n = token->index;
    if (s->proBlock == 0 || n < 0 || (ANTLR3_UINT64)n >= s->anzahl)
        return 0;
    block = s->bloecke[(ANTLR3_UINT64)n / s->proBlock];
    return block != NULL && &block->token[(ANTLR3_UINT64)n % s->proBlock] == token;
}

size_t wyraTokenStromTokenBytes(pANTLR3_COMMON_TOKEN_STREAM strom)
{
    if (!wyraTokenStromEigen(strom))
        return 0;
    return vonCts(strom)->bloeckeAngelegt * blockBytes(vonCts(strom));
}

/* Lexes the whole input into the store, as the runtime's stream reads all tokens at its first
 * look: the lexer's messages come before any of the parser's. */
static void fuellen(WyraTokenStrom *s)
{
    int fehlgeschlagen = 0;
    long n;
    /* Read again after a rewind to before the first read: the runtime's stream finds its
     * source at the end and keeps the tokens it has. */
    if (s->gelesen) {
        s->cts.p = vorwaerts(s, 0);
        vornSetzen(s);
        return;
    }
    s->gelesen = 1;
    n = wyraTokenSpeicherLexen(s->lexer, &s->speicher);
    if (n < 0) {
        fehlgeschlagen = 1;
    } else {
        ANTLR3_UINT32 pro = WTS_KLEIN_MIN;
        while (pro < s->speicher.anzahl / 4 && pro < WTS_GROSS_MAX)
            pro *= 2;
        s->proBlock = pro;
        s->blockPlaetze = s->speicher.anzahl / s->proBlock + 1;
        s->bloecke = (WtsBlock **)calloc(s->blockPlaetze, sizeof(WtsBlock *));
        if (s->bloecke == NULL)
            fehlgeschlagen = 1;
    }
    if (fehlgeschlagen) {
        s->blockPlaetze = 0;
        s->anzahl = 0;
        wyraTokenSpeicherFreigeben(&s->speicher);
    } else {
        s->anzahl = s->speicher.anzahl;
    }
    s->is.cachedSize = s->anzahl;
    s->cts.p = vorwaerts(s, 0);
    vornSetzen(s);
    if (fehlgeschlagen)
        fehlerMelden(s);
}

/* ---- token stream ---------------------------------------------------------------------------- */

static pANTLR3_COMMON_TOKEN zurueck(WyraTokenStrom *s, ANTLR3_INT32 k)
{
    ANTLR3_INT32 i, n;
    if (s->cts.p == -1)
        fuellen(s);
    if (k == 0 || s->cts.p - k < 0)
        return NULL;
    /* LT(-1), which every rule asks at its end: kept for the position */
    if (k == 1 && s->cts.p == s->davorBei && s->davorToken != NULL)
        return s->davorToken;
    i = s->cts.p;
    for (n = 1; n <= k; ++n)
        i = rueckwaerts(s, i - 1);
    if (i < 0)
        return NULL;
    if (k == 1) {
        s->davorBei = s->cts.p;
        s->davorToken = tokenBei(s, (ANTLR3_UINT32)i);
        if (s->vorn.p == s->cts.p)
            s->vorn.davor = s->davorToken;
        if (s->davorToken != NULL)
            return s->davorToken;
    }
    return tokenOderEnde(s, (ANTLR3_UINT32)i);
}

/* Index of the k-th token ahead (k >= 0), or anzahl for the end of input. */
static ANTLR3_UINT32 vorIndex(WyraTokenStrom *s, ANTLR3_INT32 k)
{
    ANTLR3_INT32 i, n;
    if ((ANTLR3_INT64)s->cts.p + k - 1 >= (ANTLR3_INT64)s->anzahl)
        return s->anzahl;
    i = s->cts.p;
    for (n = 1; n < k; ++n)
        i = vorwaerts(s, i + 1);
    return i < 0 || (ANTLR3_UINT32)i >= s->anzahl ? s->anzahl : (ANTLR3_UINT32)i;
}

static pANTLR3_COMMON_TOKEN stromLT(pANTLR3_TOKEN_STREAM ts, ANTLR3_INT32 k)
{
    WyraTokenStrom *s = vonTs(ts);
    ANTLR3_UINT32 i;
    if (k < 0)
        return zurueck(s, -k);
    /* LT(1) again at the same position */
    if (k == 1 && s->cts.p >= 0 && (ANTLR3_UINT32)s->cts.p == s->letzterIndex)
        return s->letztesToken;
    if (s->cts.p == -1)
        fuellen(s);
    i = vorIndex(s, k);
    if (i >= s->anzahl)
        return eof(s);
    if (k == 1 && s->vorn.p == s->cts.p) {
        s->vorn.token = tokenBei(s, i);
        if (s->vorn.token != NULL)
            return s->vorn.token;
    }
    return tokenOderEnde(s, i);
}

static pANTLR3_COMMON_TOKEN stromGet(pANTLR3_TOKEN_STREAM ts, ANTLR3_UINT32 i)
{
    return tokenBei(vonTs(ts), i);
}

static pANTLR3_TOKEN_SOURCE stromQuelle(pANTLR3_TOKEN_STREAM ts)
{
    return ts->tokenSource;
}

static void stromQuelleSetzen(pANTLR3_TOKEN_STREAM ts, pANTLR3_TOKEN_SOURCE quelle)
{
    ts->tokenSource = quelle;
}

static pANTLR3_STRING textVonBis(WyraTokenStrom *s, ANTLR3_UINT32 start, ANTLR3_UINT32 stop)
{
    pANTLR3_STRING_FACTORY fabrik = s->input->strFactory;
    pANTLR3_STRING text;
    ANTLR3_UINT32 i;
    if (s->cts.p == -1)
        fuellen(s);
    text = fabrik != NULL ? fabrik->newRaw(fabrik) : NULL;
    if (text == NULL)
        return NULL;
    for (i = start; i < s->anzahl && i <= stop; ++i) {
        const WyraTokenSatz *r = wyraTokenSpeicherSatz(&s->speicher, i);
        pANTLR3_STRING teil;
        if (r->laenge == 0)
            continue;
        teil = s->input->substr(s->input, (ANTLR3_MARKER)s->input->data + r->start,
                                (ANTLR3_MARKER)s->input->data + r->start + r->laenge - 1);
        if (teil != NULL)
            text->appendS(text, teil);
    }
    return text;
}

static pANTLR3_STRING stromText(pANTLR3_TOKEN_STREAM ts)
{
    WyraTokenStrom *s = vonTs(ts);
    if (s->cts.p == -1)
        fuellen(s);
    return s->anzahl == 0 ? NULL : textVonBis(s, 0, s->anzahl - 1);
}

static pANTLR3_STRING stromTextSS(pANTLR3_TOKEN_STREAM ts, ANTLR3_UINT32 start, ANTLR3_UINT32 stop)
{
    return textVonBis(vonTs(ts), start, stop);
}

static pANTLR3_STRING stromTextTT(pANTLR3_TOKEN_STREAM ts, pANTLR3_COMMON_TOKEN start,
                                  pANTLR3_COMMON_TOKEN stop)
{
    if (start == NULL || stop == NULL)
        return NULL;
    return textVonBis(vonTs(ts), (ANTLR3_UINT32)start->getTokenIndex(start),
                      (ANTLR3_UINT32)stop->getTokenIndex(stop));
}

static void stromDebug(pANTLR3_TOKEN_STREAM ts, pANTLR3_DEBUG_EVENT_LISTENER debugger)
{
    (void)ts;
    (void)debugger;
}

static void tsFree(pANTLR3_TOKEN_STREAM ts)
{
    wyraTokenStromFreigeben(&vonTs(ts)->cts);
}

/* ---- int stream ------------------------------------------------------------------------------ */

static ANTLR3_UINT32 stromLA(pANTLR3_INT_STREAM is, ANTLR3_INT32 i)
{
    WyraTokenStrom *s = vonIs(is);
    ANTLR3_UINT32 n;
    if (i < 0) {
        pANTLR3_COMMON_TOKEN t = zurueck(s, -i);
        return t != NULL ? t->type : ANTLR3_TOKEN_INVALID;
    }
    if (s->cts.p == -1)
        fuellen(s);
    n = vorIndex(s, i);
    if (n >= s->anzahl) {
        eof(s);
        return ANTLR3_TOKEN_EOF;
    }
    return satzBei(s, n)->typ;
}

static void stromConsume(pANTLR3_INT_STREAM is)
{
    WyraTokenStrom *s = vonIs(is);
    const ANTLR3_INT32 alt = s->cts.p;
    pANTLR3_COMMON_TOKEN altToken;
    if ((ANTLR3_UINT32)alt >= s->anzahl)
        return;
    altToken = s->vorn.p == alt ? s->vorn.token : NULL;
    /* The usual step: the next record is of the stream's channel and lies, with the one left,
     * in the block at hand. The same as below, without the general search and update. */
    if ((ANTLR3_UINT32)alt + 1 < s->anzahl && (ANTLR3_UINT32)alt >= s->satzBasis
        && (ANTLR3_UINT32)alt - s->satzBasis + 1 < s->satzImBlock) {
        const ANTLR3_UINT32 n = (ANTLR3_UINT32)alt + 1;
        const WyraTokenSatz *links = &s->satzBlock[(ANTLR3_UINT32)alt - s->satzBasis];
        const WyraTokenSatz *r = links + 1;
        if (r->kanal == s->cts.channel) {
            s->cts.p = (ANTLR3_INT32)n;
            s->vorn.p = (ANTLR3_INT32)n;
            s->vorn.typ = r->typ;
            s->vorn.token = n == s->letzterIndex ? s->letztesToken : NULL;
            s->vorn.davor = (ANTLR3_INT32)n == s->davorBei ? s->davorToken : NULL;
            if (altToken != NULL && links->kanal == s->cts.channel) {
                s->davorBei = (ANTLR3_INT32)n;
                s->davorToken = altToken;
                s->vorn.davor = altToken;
            }
            return;
        }
    }
    s->cts.p = vorwaerts(s, alt + 1);
    vornSetzen(s);
    /* the token left is LT(-1) at the new position where it is of the stream's channel: the
     * ones between were not */
    if (altToken != NULL && s->vorn.p == s->cts.p && kanalBei(s, (ANTLR3_UINT32)alt) == s->cts.channel) {
        s->davorBei = s->cts.p;
        s->davorToken = altToken;
        s->vorn.davor = altToken;
    }
}

static ANTLR3_MARKER stromIndex(pANTLR3_INT_STREAM is)
{
    return vonIs(is)->cts.p;
}

static ANTLR3_MARKER stromMark(pANTLR3_INT_STREAM is)
{
    is->lastMarker = is->index(is);
    return is->lastMarker;
}

static void stromSeek(pANTLR3_INT_STREAM is, ANTLR3_MARKER index)
{
    WyraTokenStrom *s = vonIs(is);
    s->cts.p = (ANTLR3_INT32)index;
    vornSetzen(s);
}

static void stromRewind(pANTLR3_INT_STREAM is, ANTLR3_MARKER marker)
{
    is->seek(is, marker);
}

static void stromRewindLast(pANTLR3_INT_STREAM is)
{
    is->seek(is, is->lastMarker);
}

static void stromRelease(pANTLR3_INT_STREAM is, ANTLR3_MARKER marker)
{
    (void)is;
    (void)marker;
}

static ANTLR3_UINT32 stromSize(pANTLR3_INT_STREAM is)
{
    return vonIs(is)->anzahl;
}

static pANTLR3_STRING stromName(pANTLR3_INT_STREAM is)
{
    pANTLR3_TOKEN_SOURCE quelle = ((pANTLR3_TOKEN_STREAM)is->super)->tokenSource;
    return quelle != NULL ? quelle->fileName : NULL;
}

static void isFree(pANTLR3_INT_STREAM is)
{
    wyraTokenStromFreigeben(&vonIs(is)->cts);
}

/* ---- common token stream --------------------------------------------------------------------- */

/* Channel and discard settings are the runtime defaults and stay so. */
static void ctsKanalSetzen(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_UINT32 typ, ANTLR3_UINT32 kanal)
{
    (void)cts;
    (void)typ;
    (void)kanal;
}

static void ctsVerwerfen(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_INT32 typ)
{
    (void)cts;
    (void)typ;
}

static void ctsAndereVerwerfen(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_BOOLEAN verwerfen)
{
    (void)cts;
    (void)verwerfen;
}

/* No list of runtime tokens exists: the tokens are read through wyraTokenStromToken. */
static pANTLR3_VECTOR ctsTokens(pANTLR3_COMMON_TOKEN_STREAM cts)
{
    (void)cts;
    return NULL;
}

static pANTLR3_LIST ctsBereich(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_UINT32 start, ANTLR3_UINT32 stop)
{
    (void)cts;
    (void)start;
    (void)stop;
    return NULL;
}

static pANTLR3_LIST ctsMenge(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_UINT32 start, ANTLR3_UINT32 stop,
                             pANTLR3_BITSET typen)
{
    (void)cts;
    (void)start;
    (void)stop;
    (void)typen;
    return NULL;
}

static pANTLR3_LIST ctsListe(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_UINT32 start, ANTLR3_UINT32 stop,
                             pANTLR3_LIST liste)
{
    (void)cts;
    (void)start;
    (void)stop;
    (void)liste;
    return NULL;
}

static pANTLR3_LIST ctsTyp(pANTLR3_COMMON_TOKEN_STREAM cts, ANTLR3_UINT32 start, ANTLR3_UINT32 stop,
                           ANTLR3_UINT32 typ)
{
    (void)cts;
    (void)start;
    (void)stop;
    (void)typ;
    return NULL;
}

/* Back to the first token; the records stay. */
static void ctsReset(pANTLR3_COMMON_TOKEN_STREAM cts)
{
    WyraTokenStrom *s = vonCts(cts);
    if (s->cts.p != -1) {
        s->cts.p = vorwaerts(s, 0);
        vornSetzen(s);
    }
}

void wyraTokenStromFreigeben(pANTLR3_COMMON_TOKEN_STREAM cts)
{
    WyraTokenStrom *s = vonCts(cts);
    ANTLR3_UINT32 b;
    for (b = 0; b < s->blockPlaetze; ++b)
        if (s->bloecke[b] != NULL)
            free(s->bloecke[b]);
    free(s->bloecke);
    while (s->frei != NULL) {
        WtsBlock *naechster = s->frei->naechster;
        free(s->frei);
        s->frei = naechster;
    }
    wyraTokenSpeicherFreigeben(&s->speicher);
    free(s);
}

pANTLR3_COMMON_TOKEN_STREAM wyraTokenStromNeu(pWyraLexer lexer)
{
    WyraTokenStrom *s;
    pANTLR3_INPUT_STREAM input;
    if (lexer == NULL || lexer->pLexer == NULL || lexer->pLexer->rec == NULL
        || lexer->pLexer->rec->state == NULL || lexer->pLexer->rec->state->tokSource == NULL)
        return NULL;
    input = lexer->pLexer->input;
    if (input == NULL || input->charByteSize > 1)
        return NULL;
    s = (WyraTokenStrom *)calloc(1, sizeof *s);
    if (s == NULL)
        return NULL;
    s->lexer = lexer;
    s->input = input;
    s->wiederAb = WTS_KEINER;
    s->letzterIndex = WTS_KEINER;
    s->davorBei = -1;
    s->vorn.strom = &s->cts;
    s->vorn.la = stromLA;
    s->vorn.lt = stromLT;
    s->vorn.p = -2;
    wyraTokenSpeicherAnlegen(&s->speicher, input->sizeBuf);

    /* a new token of the lexer's factory: its operations, the input's text, no text of its
     * own; factory-made, so nobody frees it but this stream */
    antlr3SetTokenAPI(&s->vorlage);
    s->vorlage.factoryMade = ANTLR3_TRUE;
    s->vorlage.textState = ANTLR3_TEXT_NONE;
    s->vorlage.input = input;
    s->vorlage.strFactory = input->strFactory;

    s->cts.tstream = &s->ts;
    s->cts.super = NULL;
    s->cts.tokens = NULL;
    s->cts.channel = ANTLR3_TOKEN_DEFAULT_CHANNEL;
    s->cts.discardOffChannel = ANTLR3_FALSE;
    s->cts.p = -1;
    s->cts.setTokenTypeChannel = ctsKanalSetzen;
    s->cts.discardTokenType = ctsVerwerfen;
    s->cts.discardOffChannelToks = ctsAndereVerwerfen;
    s->cts.getTokens = ctsTokens;
    s->cts.getTokenRange = ctsBereich;
    s->cts.getTokensSet = ctsMenge;
    s->cts.getTokensList = ctsListe;
    s->cts.getTokensType = ctsTyp;
    s->cts.reset = ctsReset;
    s->cts.free = wyraTokenStromFreigeben;

    s->ts.tokenSource = lexer->pLexer->rec->state->tokSource;
    s->ts.super = &s->cts;
    s->ts.istream = &s->is;
    s->ts.debugger = NULL;
    s->ts.initialStreamState = ANTLR3_TRUE;
    s->ts._LT = stromLT;
    s->ts.get = stromGet;
    s->ts.getTokenSource = stromQuelle;
    s->ts.setTokenSource = stromQuelleSetzen;
    s->ts.toString = stromText;
    s->ts.toStringSS = stromTextSS;
    s->ts.toStringTT = stromTextTT;
    s->ts.setDebugListener = stromDebug;
    s->ts.free = tsFree;

    s->is.type = ANTLR3_TOKENSTREAM;
    s->is.super = &s->ts;
    s->is.lastMarker = 0;
    s->is.getSourceName = stromName;
    s->is.consume = stromConsume;
    s->is._LA = stromLA;
    s->is.mark = stromMark;
    s->is.index = stromIndex;
    s->is.rewind = stromRewind;
    s->is.rewindLast = stromRewindLast;
    s->is.release = stromRelease;
    s->is.seek = stromSeek;
    s->is.size = stromSize;
    s->is.cachedSize = 0;
    s->is.free = isFree;
    return &s->cts;
}

void wyraTokenStromFehlerSetzen(pANTLR3_COMMON_TOKEN_STREAM strom, WyraTokenStromFehler fehler,
                                void *benutzer)
{
    if (!wyraTokenStromEigen(strom))
        return;
    vonCts(strom)->fehler = fehler;
    vonCts(strom)->benutzer = benutzer;
}

const WyraTokenStromVorn *wyraTokenStromVorn(pANTLR3_COMMON_TOKEN_STREAM strom)
{
    return wyraTokenStromEigen(strom) ? &vonCts(strom)->vorn : NULL;
}

/* ---- reading either stream ------------------------------------------------------------------- */

ANTLR3_UINT32 wyraTokenStromAnzahl(pANTLR3_COMMON_TOKEN_STREAM strom)
{
    if (strom == NULL)
        return 0;
    if (wyraTokenStromEigen(strom))
        return vonCts(strom)->anzahl;
    return strom->tokens != NULL ? strom->tokens->count : 0;
}

ANTLR3_UINT32 wyraTokenStromTyp(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_UINT32 n,
                                ANTLR3_UINT32 *kanal)
{
    if (wyraTokenStromEigen(strom)) {
        WyraTokenStrom *s = vonCts(strom);
        const WyraTokenSatz *r;
        if (n >= s->anzahl) {
            if (kanal != NULL)
                *kanal = ANTLR3_TOKEN_DEFAULT_CHANNEL;
            return ANTLR3_TOKEN_EOF;
        }
        r = satzBei(s, n);
        if (kanal != NULL)
            *kanal = r->kanal;
        return r->typ;
    }
    if (strom == NULL || strom->tokens == NULL || n >= strom->tokens->count) {
        if (kanal != NULL)
            *kanal = ANTLR3_TOKEN_DEFAULT_CHANNEL;
        return ANTLR3_TOKEN_EOF;
    }
    {
        const pANTLR3_COMMON_TOKEN t = (pANTLR3_COMMON_TOKEN)strom->tokens->elements[n].element;
        if (kanal != NULL)
            *kanal = t->channel;
        return t->type;
    }
}

pANTLR3_COMMON_TOKEN wyraTokenStromToken(pANTLR3_COMMON_TOKEN_STREAM strom, ANTLR3_UINT32 n)
{
    if (wyraTokenStromEigen(strom))
        return tokenBei(vonCts(strom), n);
    if (strom == NULL || strom->tokens == NULL || n >= strom->tokens->count)
        return NULL;
    return (pANTLR3_COMMON_TOKEN)strom->tokens->elements[n].element;
}
