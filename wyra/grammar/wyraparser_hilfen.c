/* wyraparser_hilfen.c: helpers called by the actions of WyraParser.g: block position, main
 * check at the end of a program, include action, nesting guard and the silent display. */
#include "WyraParser.h"
#include "wyraspeicher.h"
#include "wyratokenstrom.h"

#include <stdlib.h>
#include <string.h>

static pANTLR3_RECOGNIZER_SHARED_STATE zustand(pWyraParser ctx)
{
    return ctx->pParser->rec->state;
}

static pWyraParser parserVon(pANTLR3_BASE_RECOGNIZER rec)
{
    pANTLR3_PARSER parser = (pANTLR3_PARSER)rec->super;
    return parser != NULL ? (pWyraParser)parser->super : NULL;
}

void wp_display_silent(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}

/* ---- nesting guard ------------------------------------------------------------------------- */

static void auslaufen(pWyraParser ctx)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    is->seek(is, (ANTLR3_MARKER)is->size(is));
}

void wp_abbrechen(pWyraParser ctx)
{
    ctx->abgebrochen = ANTLR3_TRUE;
    auslaufen(ctx);
}

/* Too deep: reported once and the parse ends, also when a predicate speculates. A speculation
 * that only failed would be tried again by the next alternative of every level above it, each
 * going as deep again: the work would grow with the number of alternatives to the power of the
 * levels. After the end every further rule call finds the end of input, also after a predicate
 * rewound its input. */
static void zuTief(pWyraParser ctx)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pParser->rec;
    if (!ctx->zuTief && !ctx->abgebrochen) {
        pANTLR3_EXCEPTION ex;
        ctx->zuTief = ANTLR3_TRUE;
        antlr3RecognitionExceptionNew(rec);
        ex = rec->state->exception;
        if (ex != NULL) {
            ex->type = WP_NESTING_EXCEPTION;
            ex->name = (void *)"WP_NESTING_EXCEPTION";
            ex->message = (void *)"nesting too deep";
            rec->state->errorCount++;
            rec->displayRecognitionError(rec, rec->state->tokenNames);
            rec->state->error = ANTLR3_FALSE;
        }
        wp_abbrechen(ctx);
        return;
    }
    auslaufen(ctx);
}

/* A rule call that the quick push leaves here: the parse was ended or goes too deep (the call is
 * still pushed), the frames need more room, or the parser has the runtime's stack. */
void wp_folge_push_langsam(pWyraParser ctx, void *folge)
{
    WpFolgeStapel *stapel = ctx->folgeStapel;
    pANTLR3_STACK laufzeit = ctx->pParser->rec->state->following;
    if (stapel == NULL) {
        laufzeit->push(laufzeit, folge, NULL);
        return;
    }
    if (ctx->abgebrochen)
        auslaufen(ctx);
    else if (stapel->anzahl >= ctx->maxTiefe)
        zuTief(ctx);
    if (stapel->anzahl == stapel->platz) {
        ANTLR3_UINT32 platz = stapel->platz == 0 ? 64 : stapel->platz * 2;
        WpRahmen *neu = (WpRahmen *)ANTLR3_REALLOC(stapel->rahmen, platz * sizeof(WpRahmen));
        if (neu != NULL) {
            stapel->rahmen = neu;
            stapel->platz = platz;
        }
    }
    if (stapel->anzahl < stapel->platz) {
        stapel->rahmen[stapel->anzahl].folge = folge;
        stapel->rahmen[stapel->anzahl].regel = -1;
        stapel->rahmen[stapel->anzahl].start = 0;
    }
    stapel->anzahl++;   /* counted also without room, so pushes and pops stay paired */
}

/* After a call that the quick pop leaves here: a rule that failed while speculating is memoized
 * as failed at its start. */
void wp_folge_pop_langsam(pWyraParser ctx)
{
    WpFolgeStapel *stapel = ctx->folgeStapel;
    pANTLR3_BASE_RECOGNIZER rec = ctx->pParser->rec;
    if (stapel == NULL) {
        rec->state->following->pop(rec->state->following);
        return;
    }
    if (stapel->anzahl > 0) {
        ANTLR3_UINT32 oben = --stapel->anzahl;
        if (oben < stapel->platz && stapel->rahmen[oben].regel >= 0
            && rec->state->backtracking > 0 && rec->state->failed && !ctx->zuTief
            && !ctx->abgebrochen)
            rec->memoize(rec, stapel->rahmen[oben].regel, stapel->rahmen[oben].start);
    }
}

/* Every rule call pushes the set of tokens that may follow it and pops it on return: the frame
 * is written or dropped here, the rest is left to the helpers above. */
void wp_folge_push(pWyraParser ctx, void *folge)
{
    WpFolgeStapel *s = ctx->folgeStapel;
    if (s != NULL && s->anzahl < s->platz && s->anzahl < ctx->maxTiefe && !ctx->abgebrochen) {
        WpRahmen *r = &s->rahmen[s->anzahl++];
        r->folge = folge;
        r->regel = -1;
        return;
    }
    wp_folge_push_langsam(ctx, folge);
}

void wp_folge_pop(pWyraParser ctx)
{
    WpFolgeStapel *s = ctx->folgeStapel;
    if (s != NULL && s->anzahl > 0 && s->anzahl <= s->platz
        && (s->rahmen[s->anzahl - 1].regel < 0 || !ctx->pParser->rec->state->failed)) {
        s->anzahl--;
        return;
    }
    wp_folge_pop_langsam(ctx);
}

/* The runtime's view of the stack, which its error recovery reads: the follow sets from the
 * outermost call (0) in. A call pushed without room has none. */
static ANTLR3_BOOLEAN folgePush(pANTLR3_STACK stack, void *element, void (ANTLR3_CDECL *freeptr)(void *))
{
    WpFolgeStapel *stapel = (WpFolgeStapel *)stack;
    (void)freeptr;
    wp_folge_push_langsam(stapel->ctx, element);
    return ANTLR3_TRUE;
}

static void *folgeBei(pANTLR3_STACK stack, ANTLR3_INTKEY i)
{
    WpFolgeStapel *stapel = (WpFolgeStapel *)stack;
    return i < stapel->anzahl && i < stapel->platz ? stapel->rahmen[i].folge : NULL;
}

static void *folgeOben(pANTLR3_STACK stack)
{
    WpFolgeStapel *stapel = (WpFolgeStapel *)stack;
    return stapel->anzahl > 0 ? folgeBei(stack, stapel->anzahl - 1) : NULL;
}

static void *folgePop(pANTLR3_STACK stack)
{
    WpFolgeStapel *stapel = (WpFolgeStapel *)stack;
    wp_folge_pop_langsam(stapel->ctx);
    return folgeOben(stack);
}

static ANTLR3_UINT32 folgeGroesse(pANTLR3_STACK stack)
{
    return ((WpFolgeStapel *)stack)->anzahl;
}

/* ---- rule memo ------------------------------------------------------------------------------ */

/* The runtime keeps its memo in a trie of tries, with two small allocations per entry: a large
 * source makes millions of them while the predicates speculate. While the thread's memo serves a
 * parse, it keeps the outcomes: 1 failed, else the number of tokens matched plus 2. A longer
 * match is not recorded (the rule is then parsed again, with the same outcome). */
#define WP_MEMO_FEHLGESCHLAGEN 1
#define WP_MEMO_VERSATZ 2

static WpFolgeStapel *folgeVon(pANTLR3_BASE_RECOGNIZER rec)
{
    WpFolgeStapel *folge = (WpFolgeStapel *)rec->state->following;
    return folge != NULL && folge->stapel.push == folgePush ? folge : NULL;
}

/* A rule looks into the memo first thing while speculating: the frame of its call learns which
 * rule it is and where it started. */
static ANTLR3_BOOLEAN schonGeparst(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_MARKER regel)
{
    pWyraParser ctx = parserVon(rec);
    WpFolgeStapel *folge = ctx != NULL ? folgeVon(rec) : NULL;
    pANTLR3_INT_STREAM is;
    ANTLR3_MARKER start;
    int eintrag;
    if (folge == NULL)
        return ANTLR3_FALSE;
    is = ctx->pParser->tstream->istream;
    start = is->index(is);
    if (folge->anzahl > 0 && folge->anzahl <= folge->platz) {
        folge->rahmen[folge->anzahl - 1].regel = regel;
        folge->rahmen[folge->anzahl - 1].start = start;
    }
    eintrag = regel >= 0 && start >= 0 && start <= 0xFFFFFFFF
                  ? wyraSpeicherMemoLesen(ctx->memo, (ANTLR3_UINT32)regel, (ANTLR3_UINT32)start)
                  : -1;
    if (eintrag < 0)
        return folge->laufzeitSchonGeparst(rec, regel);
    if (eintrag == 0)
        return ANTLR3_FALSE;
    /* Answered from the memo: the call's pop has no outcome to record (the first one stays). */
    if (folge->anzahl > 0 && folge->anzahl <= folge->platz)
        folge->rahmen[folge->anzahl - 1].regel = -1;
    if (eintrag == WP_MEMO_FEHLGESCHLAGEN)
        rec->state->failed = ANTLR3_TRUE;
    else
        is->seek(is, start + (ANTLR3_MARKER)eintrag - WP_MEMO_VERSATZ);
    return ANTLR3_TRUE;
}

/* Records the outcome of `regel` started at `start`; the first outcome recorded stays. */
static void memoize(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_MARKER regel, ANTLR3_MARKER start)
{
    pWyraParser ctx = parserVon(rec);
    WpFolgeStapel *folge = ctx != NULL ? folgeVon(rec) : NULL;
    pANTLR3_INT_STREAM is;
    ANTLR3_MARKER laenge;
    ANTLR3_UINT16 wert = 0;
    if (folge == NULL)
        return;
    if (ctx->memo == NULL || regel < 0 || start < 0 || start > 0xFFFFFFFF) {
        folge->laufzeitMemoize(rec, regel, start);
        return;
    }
    if (rec->state->failed) {
        wert = WP_MEMO_FEHLGESCHLAGEN;
    } else {
        is = ctx->pParser->tstream->istream;
        laenge = is->index(is) - start;
        if (laenge >= 0 && laenge + WP_MEMO_VERSATZ <= 0xFFFF)
            wert = (ANTLR3_UINT16)(laenge + WP_MEMO_VERSATZ);
    }
    if (wyraSpeicherMemoSchreiben(ctx->memo, (ANTLR3_UINT32)regel, (ANTLR3_UINT32)start, wert) < 0)
        folge->laufzeitMemoize(rec, regel, start);
}

static void folgeFree(pANTLR3_STACK stack)
{
    WpFolgeStapel *folge = (WpFolgeStapel *)stack;
    ANTLR3_FREE(folge->rahmen);
    folge->rahmen = NULL;
    folge->laufzeitFree(stack);
}

/* Replaces the runtime's rule-call stack by the parser's own (see WpFolgeStapel). 0 when memory
 * is short (the runtime's stack then stays, without the guard). */
static int folgeStapelEinrichten(pWyraParser ctx)
{
    pANTLR3_RECOGNIZER_SHARED_STATE state = zustand(ctx);
    pANTLR3_BASE_RECOGNIZER rec = ctx->pParser->rec;
    WpFolgeStapel *folge;
    if (state->following == NULL)
        return 0;
    folge = (WpFolgeStapel *)ANTLR3_CALLOC(1, sizeof(WpFolgeStapel));
    if (folge == NULL)
        return 0;
    /* room for the calls up to the nesting guard; a deeper run-out grows it */
    folge->rahmen = (WpRahmen *)ANTLR3_MALLOC((WP_MAX_TIEFE_STANDARD + 64) * sizeof(WpRahmen));
    if (folge->rahmen == NULL) {
        ANTLR3_FREE(folge);
        return 0;
    }
    folge->platz = WP_MAX_TIEFE_STANDARD + 64;
    /* The runtime's vector stays, empty: its recovery reads the vector's count (never below 0). */
    folge->stapel = *state->following;
    folge->ctx = ctx;
    folge->stapel.push = folgePush;
    folge->stapel.pop = folgePop;
    folge->stapel.get = folgeBei;
    folge->stapel.peek = folgeOben;
    folge->stapel.size = folgeGroesse;
    folge->laufzeitFree = folge->stapel.free;
    folge->stapel.free = folgeFree;
    folge->laufzeitSchonGeparst = rec->alreadyParsedRule;
    rec->alreadyParsedRule = schonGeparst;
    folge->laufzeitMemoize = rec->memoize;
    rec->memoize = memoize;
    ANTLR3_FREE(state->following);   /* the shell only; the vector moved into ours */
    state->following = &folge->stapel;
    ctx->folgeStapel = folge;
    return 1;
}

/* ---- token-match recovery ------------------------------------------------------------------ */

/* A fresh exception for every failed match, carrying the expected token: the runtime would reuse
 * a stale record of an earlier error (its position and token) and keeps no expected type on a
 * plain recognition exception. */
static void *recoverToken(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_UINT32 ttype, pANTLR3_BITSET_LIST follow)
{
    pWyraParser ctx = parserVon(rec);
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    pANTLR3_INT_STREAM is = ts->istream;
    pANTLR3_EXCEPTION ex;
    antlr3RecognitionExceptionNew(rec);
    ex = rec->state->exception;
    if (ex == NULL)
        return NULL;
    ex->expecting = ttype;
    /* The runtime would name a missing end of input by indexing its name table with -1, and
     * has no token to place a missing one before at the start of an empty input: here only
     * the deletion of one stray token repairs the match. */
    if (ttype == ANTLR3_TOKEN_EOF || (is->_LA(is, 1) == ANTLR3_TOKEN_EOF && ts->_LT(ts, -1) == NULL)) {
        void *symbol;
        if (is->_LA(is, 2) != ttype) {
            rec->state->error = ANTLR3_TRUE;
            return NULL;
        }
        ex->type = ANTLR3_UNWANTED_TOKEN_EXCEPTION;
        ex->name = (void *)ANTLR3_UNWANTED_TOKEN_EXCEPTION_NAME;
        is->consume(is);
        rec->reportError(rec);
        symbol = rec->getCurrentInputSymbol(rec, is);
        is->consume(is);
        rec->state->error = ANTLR3_FALSE;
        return symbol;
    }
    return ctx->laufzeitRecoverToken(rec, ttype, follow);
}

/* ---- nil nodes while speculating ---------------------------------------------------------- */

/* The parser running on this thread; an include file's parser runs nested on it. */
static __thread pWyraParser laufenderParser;
static void *(*laufzeitNil)(pANTLR3_BASE_TREE_ADAPTOR adaptor);

/* Every rule starts with a nil node, also while a predicate speculates, where nothing is ever
 * added to it: there one shared node serves, instead of a new one per rule call that would
 * stay in the adaptor's pool until the parser is freed. */
static void *nilKnoten(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    pWyraParser ctx = laufenderParser;
    if (ctx != NULL && ctx->adaptor == adaptor && ctx->spekulationsNil != NULL
        && ctx->pParser->rec->state->backtracking > 0)
        return ctx->spekulationsNil;
    return laufzeitNil(adaptor);
}

static void nilKnotenEinrichten(pWyraParser ctx)
{
    if (ctx->adaptor == NULL || ctx->adaptor->nilNode == NULL)
        return;
    if (ctx->adaptor->nilNode != nilKnoten) {
        laufzeitNil = ctx->adaptor->nilNode;
        ctx->adaptor->nilNode = nilKnoten;
    }
    ctx->spekulationsNil = (pANTLR3_BASE_TREE)laufzeitNil(ctx->adaptor);
}

/* ---- token look-ahead ------------------------------------------------------------------------ */

/* The runtime's look-ahead of a common token stream, for what the quick one leaves to it. */
static ANTLR3_UINT32 (*laufzeitLA)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);

/* The type of the i-th on-channel token ahead, read through the stream's own token access:
 * every decision asks for it, and the runtime's way goes through two more calls for each. The
 * list is complete once the stream has been read; before that, and for looks back, the runtime
 * answers. */
static ANTLR3_UINT32 schnellesLA(pANTLR3_INT_STREAM is, ANTLR3_INT32 i)
{
    pANTLR3_TOKEN_STREAM ts = (pANTLR3_TOKEN_STREAM)is->super;
    pANTLR3_COMMON_TOKEN_STREAM cts = ts != NULL ? (pANTLR3_COMMON_TOKEN_STREAM)ts->super : NULL;
    ANTLR3_UINT32 n, k, anzahl, kanal, typ;
    if (cts == NULL || i <= 0 || cts->p < 0)
        return laufzeitLA(is, i);
    anzahl = wyraTokenStromAnzahl(cts);
    n = (ANTLR3_UINT32)cts->p;
    if ((ANTLR3_UINT64)n + (ANTLR3_UINT64)i - 1 >= anzahl)
        return ANTLR3_TOKEN_EOF;
    typ = wyraTokenStromTyp(cts, n, &kanal);
    for (k = 1; k < (ANTLR3_UINT32)i; ++k) {
        do
            typ = wyraTokenStromTyp(cts, ++n, &kanal);
        while (n < anzahl && kanal != cts->channel);
    }
    return n >= anzahl ? ANTLR3_TOKEN_EOF : typ;
}

/* The runtime's LT of a common token stream, for what the quick one leaves to it. */
static pANTLR3_COMMON_TOKEN (*laufzeitLT)(pANTLR3_TOKEN_STREAM ts, ANTLR3_INT32 k);

/* LT(1) and LT(-1) read through the stream's own token access: every rule and every match asks
 * for them. As in the runtime, the token at the position is the current one (the stream keeps
 * the position on a token of its channel). Before the list is filled, at its end (where the
 * runtime marks its end-of-file token with the position) and for any other k the runtime
 * answers. */
static pANTLR3_COMMON_TOKEN schnellesLT(pANTLR3_TOKEN_STREAM ts, ANTLR3_INT32 k)
{
    pANTLR3_COMMON_TOKEN_STREAM cts = (pANTLR3_COMMON_TOKEN_STREAM)ts->super;
    const ANTLR3_UINT32 anzahl = cts != NULL ? wyraTokenStromAnzahl(cts) : 0;
    if (k == -1 && cts != NULL && cts->p > 0 && (ANTLR3_UINT32)cts->p <= anzahl) {
        /* LT(-1), which every rule asks at its end: the last token of the channel before the
         * position, or null, as the runtime answers */
        ANTLR3_INT32 i = cts->p - 1;
        ANTLR3_UINT32 kanal;
        while (i >= 0 && (wyraTokenStromTyp(cts, (ANTLR3_UINT32)i, &kanal), kanal != cts->channel))
            i--;
        return i >= 0 ? wyraTokenStromToken(cts, (ANTLR3_UINT32)i) : NULL;
    }
    if (k != 1 || cts == NULL || cts->p < 0
        || (ANTLR3_UINT32)cts->p >= ts->istream->cachedSize || (ANTLR3_UINT32)cts->p >= anzahl)
        return laufzeitLT(ts, k);
    return wyraTokenStromToken(cts, (ANTLR3_UINT32)cts->p);
}

static void schnellesLAEinrichten(pWyraParser ctx)
{
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    pANTLR3_INT_STREAM is = ts != NULL ? ts->istream : NULL;
    /* the stream over the token store answers as quickly itself */
    if (is == NULL || is->_LA == schnellesLA || is->_LA == NULL
        || wyraTokenStromEigen((pANTLR3_COMMON_TOKEN_STREAM)ts->super))
        return;
    laufzeitLA = is->_LA;
    is->_LA = schnellesLA;
    if (ts->_LT != NULL && ts->_LT != schnellesLT) {
        laufzeitLT = ts->_LT;
        ts->_LT = schnellesLT;
    }
}

void wp_parser_einrichten(pWyraParser ctx)
{
    pANTLR3_BASE_RECOGNIZER rec;
    if (ctx->pParser == NULL || ctx->pParser->rec == NULL)
        return;
    rec = ctx->pParser->rec;
    /* The way back from the recogniser to this context, for the displays and the guard. */
    ctx->pParser->super = ctx;
    /* The runtime's default display writes to standard error; the host installs its own. */
    rec->displayRecognitionError = wp_display_silent;
    ctx->laufzeitRecoverToken = rec->recoverFromMismatchedToken;
    rec->recoverFromMismatchedToken = recoverToken;
    ctx->maxTiefe = WP_MAX_TIEFE_STANDARD;
    folgeStapelEinrichten(ctx);
    nilKnotenEinrichten(ctx);
    schnellesLAEinrichten(ctx);
    ctx->tokenVorn = ctx->pParser->tstream != NULL
                         ? wyraTokenStromVorn((pANTLR3_COMMON_TOKEN_STREAM)ctx->pParser->tstream->super)
                         : NULL;
}

/* ---- actions --------------------------------------------------------------------------------- */

void wp_block_setzen(pWyraParser ctx, int lt)
{
    pANTLR3_COMMON_TOKEN token;
    if (zustand(ctx)->backtracking > 0)
        return;
    token = ctx->pParser->tstream->_LT(ctx->pParser->tstream, lt);
    if (token == NULL)
        return;
    ctx->blockZeile = (ANTLR3_INT32)token->getLine(token);
    ctx->blockSpalte = token->getCharPositionInLine(token);
}

void wp_main_gesehen(pWyraParser ctx)
{
    if (zustand(ctx)->backtracking == 0 && ctx->mainGesehenZeiger != NULL)
        *ctx->mainGesehenZeiger = 1;
}

/* A new exception of the parser at LT(1) with the stream of the token source. */
static pANTLR3_EXCEPTION neueAusnahme(pWyraParser ctx, ANTLR3_UINT32 typ, const char *name,
                                      const char *message)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pParser->rec;
    pANTLR3_TOKEN_SOURCE quelle = ctx->pParser->tstream->tokenSource;
    pANTLR3_EXCEPTION ex;
    antlr3RecognitionExceptionNew(rec);
    ex = rec->state->exception;
    if (ex == NULL)
        return NULL;
    ex->type = typ;
    ex->name = (void *)name;
    ex->message = (void *)message;
    ex->streamName = quelle != NULL ? quelle->fileName : NULL;
    ex->input = ctx->pParser->tstream->istream;
    ex->custom = NULL;
    return ex;
}

void wp_dateiende_pruefen(pWyraParser ctx)
{
    if (zustand(ctx)->backtracking > 0 || ctx->abgebrochen || ctx->mainGesehenZeiger == NULL || *ctx->mainGesehenZeiger != 0)
        return;
    neueAusnahme(ctx, WP_NO_MAIN_EXCEPTION, "WP_NO_MAIN_EXCEPTION",
                 "Der Rumpf main() ist nicht definiert.");
}

static void includeTokenFreigeben(void *token)
{
    ANTLR3_FREE(token);
}

void wp_include_aktion(pWyraParser ctx, pANTLR3_BASE_TREE includeTree)
{
    pANTLR3_BASE_TREE literal;
    pANTLR3_COMMON_TOKEN token, kopie;
    pANTLR3_STRING text;
    size_t nameLaenge;

    if (zustand(ctx)->backtracking > 0 || ctx->abgebrochen || includeTree == NULL)
        return;
    if (includeTree->getChildCount(includeTree) < 1)
        return;
    literal = (pANTLR3_BASE_TREE)includeTree->getChild(includeTree, 0);
    if (literal == NULL || literal->getType(literal) == 0)   /* error node: nothing to include */
        return;
    token = literal->getToken(literal);
    if (token == NULL)
        return;
    text = token->getText(token);
    if (text == NULL || text->chars == NULL)
        return;

    nameLaenge = ctx->quellName != NULL ? strlen(ctx->quellName) : 0;
    if (nameLaenge > 0 && text->len >= 2 && (size_t)text->len - 2 == nameLaenge
        && memcmp(text->chars + 1, ctx->quellName, nameLaenge) == 0) {
        pANTLR3_EXCEPTION ex = neueAusnahme(ctx, WP_RECURSIVE_INCLUDE_EXCEPTION,
                                            "WP_RECURSIVE_INCLUDE_EXCEPTION", "rekursives Include");
        if (ex != NULL) {
            ex->token = token;
            ex->line = token->getLine(token);
            ex->charPositionInLine = token->getCharPositionInLine(token) + 1;
        }
        return;
    }

    if (ctx->includeTokens == NULL)
        return;
    kopie = antlr3CommonTokenNew(token->getType(token));
    if (kopie == NULL)
        return;
    /* The text lives in the token source's string factory, which outlives the parser. */
    kopie->strFactory = token->strFactory;
    if (token->strFactory != NULL)
        kopie->setText(kopie, token->strFactory->newPtr8(token->strFactory, text->chars, text->len));
    kopie->setLine(kopie, token->getLine(token));
    kopie->setCharPositionInLine(kopie, token->getCharPositionInLine(token));
    if (ctx->includeTokens->add(ctx->includeTokens, kopie, includeTokenFreigeben) == 0) {
        ANTLR3_FREE(kopie);
        return;
    }
    if (ctx->includeAngenommen != NULL)
        ctx->includeAngenommen(ctx->quelldatei);
}

/* ---- handlers of single rules ------------------------------------------------------------ */

/* The exception becomes a reserved word; with a token, reported at that token. */
static void zuReserviertemWort(pANTLR3_EXCEPTION ex, pANTLR3_COMMON_TOKEN token)
{
    ex->type = WP_RESERVED_WORD_EXCEPTION;
    ex->name = (void *)"WP_RESERVED_WORD_EXCEPTION";
    if (token != NULL) {
        ex->token = token;
        ex->line = token->getLine(token);
        ex->charPositionInLine = token->getCharPositionInLine(token);
    }
}

void wp_reserviert_pruefen(pWyraParser ctx, pANTLR3_COMMON_TOKEN start)
{
    pANTLR3_EXCEPTION ex = zustand(ctx)->exception;
    /* Sub-rules report their own exceptions: a pending one here is the member rule's own. */
    if (ex == NULL || ex->type != ANTLR3_NO_VIABLE_ALT_EXCEPTION || ex->token != start)
        return;
    zuReserviertemWort(ex, ctx->pParser->tstream->_LT(ctx->pParser->tstream, 1));
}

int wp_teil_ausnahme(pWyraParser ctx)
{
    pANTLR3_RECOGNIZER_SHARED_STATE state = zustand(ctx);
    pANTLR3_EXCEPTION ex = state->exception;
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    ANTLR3_UINT32 davor;
    if (ex == NULL || ex->type != ANTLR3_NO_VIABLE_ALT_EXCEPTION)
        return 1;
    davor = is->_LA(is, -1);
    if ((davor == WL_GKLAUF || davor == WL_SEMIKOLON) && is->_LA(is, 1) == WL_GKLZU) {
        /* Only the newest exception of the chain is this rule's: unlink and free it alone. */
        state->exception = ex->nextException;
        ex->nextException = NULL;
        ex->freeEx(ex);
        state->error = ANTLR3_FALSE;
        return 0;
    }
    ex->type = WP_INVALID_EXPRESSION_EXCEPTION;
    ex->name = (void *)"WP_INVALID_EXPRESSION_EXCEPTION";
    return 1;
}

void wp_zuweisung_pruefen(pWyraParser ctx)
{
    pANTLR3_EXCEPTION ex = zustand(ctx)->exception;
    if (ex == NULL || ex->type != ANTLR3_RECOGNITION_EXCEPTION || ex->expecting != WL_ZUWEISUNG)
        return;
    ex->type = WP_INVALID_EXPRESSION_EXCEPTION;
    ex->name = (void *)"WP_INVALID_EXPRESSION_EXCEPTION";
}

void wp_ausdruck_pruefen(pWyraParser ctx, pANTLR3_COMMON_TOKEN start)
{
    pANTLR3_EXCEPTION ex = zustand(ctx)->exception;
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    ANTLR3_UINT32 zweites;
    /* Sub-rules report their own: a pending no viable alternative at the first token is the
     * choice of this rule. */
    if (ex == NULL || ex->type != ANTLR3_NO_VIABLE_ALT_EXCEPTION || ex->token != start || start == NULL
        || (start->getType(start) != WLS_ROUND && start->getType(start) != WLS_CEIL))
        return;
    zweites = ts->istream->_LA(ts->istream, 2);
    zuReserviertemWort(ex, zweites == WL_ZUWEISUNG || zweites == WL_PKT ? ts->_LT(ts, 3) : NULL);
}

/* The look-aheads the field parts' one wraps: the quick one above for the runtime's stream, the
 * own one of the stream over the token store (both kinds may serve parsers of one process); and
 * the stream whose next look-ahead beyond the first token is a field part's decision. */
/* The wrap stands in the stream only from the start of a field part until the part's decision
 * has looked past its first token (or another look-ahead came first): every other look-ahead
 * of the parse goes straight to the stream's own. */
static ANTLR3_UINT32 (*feldTeilLaufzeitLA)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);
static ANTLR3_UINT32 (*feldTeilSpeicherLA)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);
static __thread pANTLR3_INT_STREAM feldTeilStrom;
static __thread ANTLR3_MARKER feldTeilStelle;
static __thread ANTLR3_UINT32 (*feldTeilStromLA)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);

static ANTLR3_UINT32 feldTeilLA(pANTLR3_INT_STREAM is, ANTLR3_INT32 i)
{
    pANTLR3_TOKEN_STREAM ts = (pANTLR3_TOKEN_STREAM)is->super;
    ANTLR3_UINT32 (*unten)(pANTLR3_INT_STREAM, ANTLR3_INT32);
    ANTLR3_UINT32 t;
    pANTLR3_COMMON_TOKEN name;
    pANTLR3_COMMON_TOKEN danach;
    if (feldTeilStrom != is) {
        /* the part of another stream of the thread started since: this one's wrap goes */
        unten = wyraTokenStromEigen((pANTLR3_COMMON_TOKEN_STREAM)ts->super) ? feldTeilSpeicherLA
                                                                             : feldTeilLaufzeitLA;
        is->_LA = unten;
        return unten(is, i);
    }
    unten = feldTeilStromLA;
    t = unten(is, i);
    if (i == 1)
        return t;
    feldTeilStrom = NULL;
    is->_LA = unten;
    if (is->index(is) != feldTeilStelle)   /* the part's decision did not get that far */
        return t;
    if (i != 2 || t == ANTLR3_TOKEN_EOF || t == WL_EKLAUF)
        return t;
    name = ts->_LT(ts, 1);
    danach = ts->_LT(ts, 2);
    if (name != NULL && danach != NULL && WP_NAME(name->getType(name))
        && danach->getLine(danach) > name->getLine(name))
        return WL_SEMIKOLON;
    return t;
}

void wp_feld_teil_anschliessen(pWyraParser ctx)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    if (is->_LA == feldTeilLA || ctx->feldTeilUnten != NULL)
        return;
    if (wyraTokenStromEigen((pANTLR3_COMMON_TOKEN_STREAM)ts->super))
        feldTeilSpeicherLA = is->_LA;
    else
        feldTeilLaufzeitLA = is->_LA;
    ctx->feldTeilUnten = is->_LA;
}

void wp_feld_teil_beginnt(pWyraParser ctx)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    if (ctx->feldTeilUnten == NULL)
        return;
    feldTeilStrom = is;
    feldTeilStromLA = ctx->feldTeilUnten;
    feldTeilStelle = is->index(is);
    is->_LA = feldTeilLA;
}

void wp_feld_teil_pruefen(pWyraParser ctx, pANTLR3_COMMON_TOKEN start)
{
    pANTLR3_EXCEPTION ex = zustand(ctx)->exception;
    pANTLR3_TOKEN_STREAM ts = ctx->pParser->tstream;
    if (ex == NULL)
        return;
    /* A name with a token after it that no part can have stays no viable alternative. */
    if (ex->type == ANTLR3_NO_VIABLE_ALT_EXCEPTION && start != NULL && ex->token == start
        && WP_NAME(start->getType(start)))
        return;
    zuReserviertemWort(ex, ts->_LT(ts, 2));
}

/* ---- expected sets ------------------------------------------------------------------------- */

#define WP_BIT(t) (((ANTLR3_BITWORD)1) << ((t) % 64))
#define WP_WORT(t, w) (((t) / 64) == (w) ? WP_BIT(t) : 0)
#define WP_WORTE2(a, b, w) (WP_WORT(a, w) | WP_WORT(b, w))
#define WP_WORTE3(a, b, c, w) (WP_WORTE2(a, b, w) | WP_WORT(c, w))
#define WP_WORTE5(a, b, c, d, e, w) (WP_WORTE3(a, b, c, w) | WP_WORTE2(d, e, w))

static ANTLR3_BITWORD stringLiteralWorte[3] = {
    WP_WORTE5(WL_STRING_LITERAL, WL_POS_INT_STRING_LITERAL, WL_POS_DEC_STRING_LITERAL,
              WL_NEG_INT_STRING_LITERAL, WL_NEG_DEC_STRING_LITERAL, 0),
    WP_WORTE5(WL_STRING_LITERAL, WL_POS_INT_STRING_LITERAL, WL_POS_DEC_STRING_LITERAL,
              WL_NEG_INT_STRING_LITERAL, WL_NEG_DEC_STRING_LITERAL, 1),
    WP_WORTE5(WL_STRING_LITERAL, WL_POS_INT_STRING_LITERAL, WL_POS_DEC_STRING_LITERAL,
              WL_NEG_INT_STRING_LITERAL, WL_NEG_DEC_STRING_LITERAL, 2),
};
static ANTLR3_BITWORD bezeichnerWorte[3] = {
    WP_WORTE2(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, 0),
    WP_WORTE2(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, 1),
    WP_WORTE2(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, 2),
};
static ANTLR3_BITWORD satzbezeichnerWorte[3] = {
    WP_WORTE3(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE, 0),
    WP_WORTE3(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE, 1),
    WP_WORTE3(WL_BUCHSTABEN_ZAHLEN_FOLGE, WL_EINZELBUCHSTABE, WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE, 2),
};
static ANTLR3_BITSET_LIST mengen[] = {
    {stringLiteralWorte, 3},
    {bezeichnerWorte, 3},
    {satzbezeichnerWorte, 3},
};

void wp_menge_merken(pWyraParser ctx, int menge)
{
    if (zustand(ctx)->backtracking > 0 || menge < 0
        || (size_t)menge >= sizeof(mengen) / sizeof(mengen[0]))
        return;
    ctx->erwarteteMenge = &mengen[menge];
    ctx->mengeIndex = ctx->pParser->tstream->istream->index(ctx->pParser->tstream->istream);
}

pANTLR3_BITSET_LIST wp_erwartete_menge(pWyraParser ctx, pANTLR3_COMMON_TOKEN token)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    if (ctx->erwarteteMenge == NULL || token == NULL || ctx->mengeIndex != is->index(is))
        return NULL;
    return ctx->erwarteteMenge;
}

/* ---- looks ahead --------------------------------------------------------------------------- */

/* Set while the looks are switched off on this thread. */
static __thread int blickeAus;

void wp_blicke_schalten(int an)
{
    blickeAus = !an;
}

/* A cursor over the on-channel tokens of the parser's token stream from the current token,
 * with the type of the token it stands on. */
typedef struct WpBlick {
    pANTLR3_COMMON_TOKEN_STREAM strom;
    ANTLR3_UINT32 kanal;
    ANTLR3_UINT32 anzahl;
    ANTLR3_UINT32 i;
    ANTLR3_UINT32 typ;
    ANTLR3_UINT32 schritte;
} WpBlick;

/* Scans stop after this many tokens and answer "unsure": a look stays short however long the
 * construct it looks over. */
#define WP_BLICK_GRENZE 4096u

static int blickAnfang(pWyraParser ctx, WpBlick *b)
{
    pANTLR3_COMMON_TOKEN_STREAM cts = (pANTLR3_COMMON_TOKEN_STREAM)ctx->pParser->tstream->super;
    if (blickeAus || cts == NULL || cts->p < 0)
        return 0;
    b->strom = cts;
    b->kanal = cts->channel;
    b->anzahl = wyraTokenStromAnzahl(cts);
    b->i = (ANTLR3_UINT32)cts->p;
    b->typ = wyraTokenStromTyp(cts, b->i, NULL);
    b->schritte = 0;
    return 1;
}

static ANTLR3_UINT32 blickTyp(const WpBlick *b)
{
    return b->typ;
}

/* One token on; 0 past the limit. */
static int blickWeiter(WpBlick *b)
{
    ANTLR3_UINT32 kanal;
    if (++b->schritte > WP_BLICK_GRENZE)
        return 0;
    do
        b->typ = wyraTokenStromTyp(b->strom, ++b->i, &kanal);
    while (b->i < b->anzahl && kanal != b->kanal);
    return 1;
}

/* From an opening bracket to the token after its closing one; 0 when it does not close. */
static int blickUeberKlammer(WpBlick *b, ANTLR3_UINT32 auf, ANTLR3_UINT32 zu)
{
    ANTLR3_UINT32 tiefe = 0;
    do {
        const ANTLR3_UINT32 t = blickTyp(b);
        if (t == ANTLR3_TOKEN_EOF)
            return 0;
        if (t == auf)
            tiefe++;
        else if (t == zu)
            tiefe--;
        if (!blickWeiter(b))
            return 0;
    } while (tiefe > 0);
    return 1;
}

/* From a name over the field reference it starts (parts joined by ".", each with an optional
 * index list) to the token after it; 0 when the reference cannot be complete. */
static int blickUeberFeld(WpBlick *b)
{
    for (;;) {
        if (!WP_NAME(blickTyp(b)) || !blickWeiter(b))
            return 0;
        if (blickTyp(b) == WL_EKLAUF && !blickUeberKlammer(b, WL_EKLAUF, WL_EKLZU))
            return 0;
        if (blickTyp(b) != WL_PKT)
            return 1;
        if (!blickWeiter(b))
            return 0;
    }
}

static int istKonkatOperator(ANTLR3_UINT32 t)
{
    return t == WL_KONKAT_FELD || t == WL_KONKAT_MIT || t == WL_KONKAT_OHNE;
}

static int istFunktionsWort(ANTLR3_UINT32 t)
{
    switch (t) {
    case WLS_ACOS: case WLS_ASIN: case WLS_ATAN: case WLS_ATAN2: case WLS_CEIL: case WLS_COS:
    case WLS_COSH: case WLS_EXP: case WLS_FABS: case WLS_FLOOR: case WLS_FMAX: case WLS_FMIN:
    case WLS_FMOD: case WLS_FRAC: case WLS_LN: case WLS_LOG10: case WLS_POW: case WLS_ROUND:
    case WLS_SIN: case WLS_SINH: case WLS_SQRT: case WLS_TAN: case WLS_TANH: case WLS_TRUNC:
        return 1;
    default:
        return 0;
    }
}

/* The answer a helper gave at the current token, when it gave one there: 1 with *antwort set.
 * An answer depends only on the tokens from there on, which a parse never changes. */
static int blickGemerkt(pWyraParser ctx, ANTLR3_MARKER stelle, ANTLR3_BOOLEAN antwort,
                        ANTLR3_BOOLEAN *ergebnis)
{
    pANTLR3_COMMON_TOKEN_STREAM cts = (pANTLR3_COMMON_TOKEN_STREAM)ctx->pParser->tstream->super;
    if (blickeAus || cts == NULL || cts->p < 0 || stelle != (ANTLR3_MARKER)cts->p + 1)
        return 0;
    *ergebnis = antwort;
    return 1;
}

static ANTLR3_BOOLEAN blickMerken(pWyraParser ctx, ANTLR3_MARKER *stelle, ANTLR3_BOOLEAN *antwort,
                                  ANTLR3_BOOLEAN ergebnis)
{
    pANTLR3_COMMON_TOKEN_STREAM cts = (pANTLR3_COMMON_TOKEN_STREAM)ctx->pParser->tstream->super;
    if (!blickeAus && cts != NULL && cts->p >= 0) {
        *stelle = (ANTLR3_MARKER)cts->p + 1;
        *antwort = ergebnis;
    }
    return ergebnis;
}

/* A call of a named function is a field reference followed by a bracketed argument list. */
static ANTLR3_BOOLEAN aufrufMoeglich(pWyraParser ctx)
{
    WpBlick b;
    if (!blickAnfang(ctx, &b) || !WP_NAME(blickTyp(&b)))
        return ANTLR3_TRUE;
    if (!blickUeberFeld(&b))
        return ANTLR3_TRUE;
    return blickTyp(&b) == WL_KLAUF ? ANTLR3_TRUE : ANTLR3_FALSE;
}

ANTLR3_BOOLEAN wp_aufruf_moeglich(pWyraParser ctx)
{
    ANTLR3_BOOLEAN antwort;
    if (blickGemerkt(ctx, ctx->aufrufStelle, ctx->aufrufAntwort, &antwort))
        return antwort;
    return blickMerken(ctx, &ctx->aufrufStelle, &ctx->aufrufAntwort, aufrufMoeglich(ctx));
}

/* The first operand of a concatenation is a function or call (ending at the ")" that closes its
 * arguments), a field reference or a literal (one token, or "-" and an unsigned number). */
static int wp_konkat_moeglich_ab(WpBlick *b);

ANTLR3_BOOLEAN wp_konkat_moeglich(pWyraParser ctx)
{
    WpBlick b;
    ANTLR3_BOOLEAN antwort;
    if (blickGemerkt(ctx, ctx->konkatStelle, ctx->konkatAntwort, &antwort))
        return antwort;
    if (!blickAnfang(ctx, &b))
        return ANTLR3_TRUE;
    return blickMerken(ctx, &ctx->konkatStelle, &ctx->konkatAntwort,
                       wp_konkat_moeglich_ab(&b) ? ANTLR3_TRUE : ANTLR3_FALSE);
}

static int wp_konkat_moeglich_ab(WpBlick *b)
{
    WpBlick blick = *b;
    ANTLR3_UINT32 t;
    b = &blick;
    t = blickTyp(b);
    if (istFunktionsWort(t)) {
        if (!blickWeiter(b) || blickTyp(b) != WL_KLAUF || !blickUeberKlammer(b, WL_KLAUF, WL_KLZU))
            return ANTLR3_TRUE;
    } else if (WP_NAME(t)) {
        if (!blickUeberFeld(b))
            return ANTLR3_TRUE;
        if (blickTyp(b) == WL_KLAUF) {
            /* a call, or a field reference with a "(" after it, which ends no operand */
            if (!blickUeberKlammer(b, WL_KLAUF, WL_KLZU))
                return ANTLR3_TRUE;
        }
    } else if (t == WL_MINUS) {
        /* only a signed number is an operand */
        if (!blickWeiter(b))
            return ANTLR3_TRUE;
        t = blickTyp(b);
        if (t != WL_POS_INT_LITERAL && t != WL_POS_DEC_LITERAL)
            return ANTLR3_FALSE;
        if (!blickWeiter(b))
            return ANTLR3_TRUE;
    } else if (t == WL_KKCC_DEC_LITERAL || t == WL_HEX_INT_LITERAL || t == WL_POS_DEC_LITERAL
               || t == WL_POS_INT_LITERAL || WP_ZAHL_STRING(t) || t == WL_STRING_LITERAL
               || t == WL_KKCC_STRING_LITERAL || t == WL_HEX_STRING_LITERAL) {
        if (!blickWeiter(b))
            return ANTLR3_TRUE;
    } else {
        return ANTLR3_TRUE;
    }
    return istKonkatOperator(blickTyp(b)) ? ANTLR3_TRUE : ANTLR3_FALSE;
}

/* ---- a number that surely parses ---------------------------------------------------------- */

/* Nesting of brackets and calls that the look below follows; deeper it answers "unsure". */
#define WP_BLICK_TIEFE 32

static int blickZahl(WpBlick *b, int tiefe);

/* The tokens that may follow a field part without an index (a name): any other token after a
 * name ends the part with no alternative. */
static int darfNachNamenStehen(ANTLR3_UINT32 t)
{
    switch (t) {
    case ANTLR3_TOKEN_EOF: case WLS_IN: case WL_BIT_ODER: case WL_BIT_SHIFT_LINKS:
    case WL_BIT_SHIFT_RECHTS: case WL_BIT_UND: case WL_BIT_XOR: case WL_EKLZU: case WL_GLEICH:
    case WL_GLEICH_STERN: case WL_GROESSER: case WL_GROESSER_GLEICH: case WL_KLAUF:
    case WL_KLEINER: case WL_KLEINER_GLEICH: case WL_KLEINER_GROESSER: case WL_KLZU:
    case WL_KOMMA: case WL_KONKAT_FELD: case WL_KONKAT_MIT: case WL_KONKAT_OHNE: case WL_LOG_ODER:
    case WL_LOG_UND: case WL_MINUS: case WL_PKT: case WL_PLUS: case WL_PROZENT: case WL_SCHRAEGER:
    case WL_SEMIKOLON: case WL_STERN: case WL_UNGLEICH: case WL_ZUWEISUNG:
        return 1;
    default:
        return 0;
    }
}

static int istZahlLiteral(ANTLR3_UINT32 t)
{
    return t == WL_KKCC_DEC_LITERAL || t == WL_HEX_INT_LITERAL || t == WL_POS_DEC_LITERAL
           || t == WL_POS_INT_LITERAL || WP_ZAHL_STRING(t);
}

static int istFaktorStart(ANTLR3_UINT32 t)
{
    return istFunktionsWort(t) || WP_NAME(t) || t == WL_KLAUF;
}

/* Matches one token of type t. */
static int blickToken(WpBlick *b, ANTLR3_UINT32 t)
{
    return blickTyp(b) == t && blickWeiter(b);
}

/* "(" then `anzahl` numbers separated by "," then ")". */
static int blickArgumente(WpBlick *b, int anzahl, int tiefe)
{
    int i;
    if (!blickToken(b, WL_KLAUF))
        return 0;
    for (i = 0; i < anzahl; ++i) {
        if ((i > 0 && !blickToken(b, WL_KOMMA)) || !blickZahl(b, tiefe))
            return 0;
    }
    return blickToken(b, WL_KLZU);
}

/* A field reference whose index lists all surely parse, to the token after it. */
static int blickFeldSicher(WpBlick *b, int tiefe)
{
    for (;;) {
        if (!WP_NAME(blickTyp(b)) || !blickWeiter(b))
            return 0;
        if (blickTyp(b) == WL_EKLAUF) {
            if (!blickWeiter(b) || !blickZahl(b, tiefe))
                return 0;
            while (blickTyp(b) == WL_KOMMA) {
                if (!blickWeiter(b) || !blickZahl(b, tiefe))
                    return 0;
            }
            if (!blickToken(b, WL_EKLZU))
                return 0;
        } else if (!darfNachNamenStehen(blickTyp(b))) {
            return 0;
        }
        if (blickTyp(b) != WL_PKT)
            return 1;
        if (!blickWeiter(b))
            return 0;
    }
}

/* A factor that surely parses: a built-in with its arguments, a call whose arguments are all
 * numbers that surely parse, a field reference, or a bracketed number. */
static int blickFaktor(WpBlick *b, int tiefe)
{
    const ANTLR3_UINT32 t = blickTyp(b);
    switch (t) {
    case WLS_ACOS: case WLS_ASIN: case WLS_ATAN: case WLS_COS: case WLS_COSH: case WLS_EXP:
    case WLS_FABS: case WLS_FLOOR: case WLS_LN: case WLS_LOG10: case WLS_SIN: case WLS_SINH:
    case WLS_SQRT: case WLS_TAN: case WLS_TANH:
        return blickWeiter(b) && blickArgumente(b, 1, tiefe);
    case WLS_ATAN2: case WLS_FMAX: case WLS_FMIN: case WLS_FMOD: case WLS_FRAC: case WLS_POW:
    case WLS_TRUNC:
        return blickWeiter(b) && blickArgumente(b, 2, tiefe);
    case WLS_ROUND:
    case WLS_CEIL:
        /* round takes two or three numbers, ceil one or two */
        if (!blickWeiter(b) || !blickToken(b, WL_KLAUF) || !blickZahl(b, tiefe))
            return 0;
        if (blickTyp(b) == WL_KLZU)
            return t == WLS_CEIL && blickWeiter(b);
        if (!blickToken(b, WL_KOMMA) || !blickZahl(b, tiefe))
            return 0;
        if (blickTyp(b) == WL_KLZU)
            return blickWeiter(b);
        return t == WLS_ROUND && blickToken(b, WL_KOMMA) && blickZahl(b, tiefe)
               && blickToken(b, WL_KLZU);
    case WL_KLAUF:
        return blickWeiter(b) && blickZahl(b, tiefe) && blickToken(b, WL_KLZU);
    default:
        break;
    }
    if (!WP_NAME(t) || !blickFeldSicher(b, tiefe))
        return 0;
    if (blickTyp(b) != WL_KLAUF)
        return 1;
    /* A call: each argument an expression, here only a number that surely parses and after
     * whose first operand no concatenation operator stands. */
    if (!blickWeiter(b))
        return 0;
    if (blickTyp(b) == WL_KLZU)
        return blickWeiter(b);
    for (;;) {
        WpBlick anfang = *b;
        anfang.schritte = 0;
        if ((!WP_NUR_ZAHL(blickTyp(b)) && wp_konkat_moeglich_ab(&anfang)) || !blickZahl(b, tiefe))
            return 0;
        if (blickTyp(b) == WL_KLZU)
            return blickWeiter(b);
        if (!blickToken(b, WL_KOMMA))
            return 0;
    }
}

/* One operand of the unary level that surely parses. */
static int blickUnaer(WpBlick *b, int tiefe)
{
    const ANTLR3_UINT32 t = blickTyp(b);
    if (t == WL_PLUS) {
        if (!blickWeiter(b) || !istFaktorStart(blickTyp(b)))
            return 0;
        return blickFaktor(b, tiefe);
    }
    if (t == WL_BIT_NICHT || t == WL_LOG_NICHT)
        return blickWeiter(b) && blickFaktor(b, tiefe);
    if (t == WL_MINUS) {
        ANTLR3_UINT32 danach;
        if (!blickWeiter(b))
            return 0;
        danach = blickTyp(b);
        if (danach == WL_POS_INT_LITERAL || danach == WL_POS_DEC_LITERAL)
            return blickWeiter(b);
        return istFaktorStart(danach) && blickFaktor(b, tiefe);
    }
    if (istZahlLiteral(t))
        return blickWeiter(b);
    return istFaktorStart(t) && blickFaktor(b, tiefe);
}

static int istZahlOperator(ANTLR3_UINT32 t)
{
    switch (t) {
    case WL_BIT_ODER: case WL_BIT_XOR: case WL_BIT_UND: case WL_BIT_SHIFT_LINKS:
    case WL_BIT_SHIFT_RECHTS: case WL_PLUS: case WL_MINUS: case WL_STERN: case WL_SCHRAEGER:
    case WL_PROZENT:
        return 1;
    default:
        return 0;
    }
}

/* A number (operands joined by the infix operators of the five levels) that surely parses, to
 * the token after it; 0 when unsure. */
static int blickZahl(WpBlick *b, int tiefe)
{
    if (tiefe >= WP_BLICK_TIEFE || !blickUnaer(b, tiefe + 1))
        return 0;
    while (istZahlOperator(blickTyp(b))) {
        if (!blickWeiter(b) || !blickUnaer(b, tiefe + 1))
            return 0;
    }
    return 1;
}

static ANTLR3_BOOLEAN zahlSicher(pWyraParser ctx)
{
    WpBlick b;
    if (!blickAnfang(ctx, &b))
        return ANTLR3_FALSE;
    {
        WpBlick anfang = b;
        if (wp_konkat_moeglich_ab(&anfang))
            return ANTLR3_FALSE;
    }
    return blickZahl(&b, 0) ? ANTLR3_TRUE : ANTLR3_FALSE;
}

ANTLR3_BOOLEAN wp_zahl_sicher(pWyraParser ctx)
{
    ANTLR3_BOOLEAN antwort;
    if (blickGemerkt(ctx, ctx->zahlStelle, ctx->zahlAntwort, &antwort))
        return antwort;
    return blickMerken(ctx, &ctx->zahlStelle, &ctx->zahlAntwort, zahlSicher(ctx));
}

/* ---- start ----------------------------------------------------------------------------------- */

void wp_teil_fertig(pWyraParser ctx, pANTLR3_BASE_TREE wurzel, pANTLR3_BASE_TREE teil)
{
    if (zustand(ctx)->backtracking > 0)
        return;
    if (ctx->teilFertig != NULL) {
        pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
        ctx->teilFertig(ctx->quelldatei, teil);
        /* An element done is never parsed again: the outcomes recorded inside it are not read. */
        wyraSpeicherMemoVergessenBis(ctx->memo, (ANTLR3_UINT32)is->index(is));
        return;
    }
    if (wurzel != NULL && teil != NULL)
        ctx->adaptor->addChild(ctx->adaptor, wurzel, teil);
}

void wp_rumpf_kopf(pWyraParser ctx, pANTLR3_BASE_TREE name, pANTLR3_BASE_TREE parameter,
                   pANTLR3_COMMON_TOKEN wort)
{
    pANTLR3_INT_STREAM is = ctx->pParser->tstream->istream;
    if (zustand(ctx)->backtracking > 0)
        return;
    ctx->rumpfName = name;
    ctx->rumpfParameter = parameter;
    ctx->rumpfWort = wort;
    ctx->rumpfInhaltIndex = is->index(is);
}

void wp_anweisung_abgeben(pWyraParser ctx, pANTLR3_BASE_TREE inhalt, pANTLR3_BASE_TREE anweisung)
{
    if (zustand(ctx)->backtracking > 0)
        return;
    if (ctx->anweisungAbgeben != NULL && ctx->klassenTiefe == 0
        && ctx->anweisungAbgeben(ctx->quelldatei, inhalt, anweisung))
        return;
    if (anweisung != NULL && inhalt != NULL)
        ctx->adaptor->addChild(ctx->adaptor, inhalt, anweisung);
}

ANTLR3_UINT64 wp_anweisung_beginnt(pWyraParser ctx)
{
    if (ctx->anweisungMarke == NULL || zustand(ctx)->backtracking > 0)
        return 0;
    return ctx->anweisungMarke(ctx->quelldatei);
}

void wp_anweisung_fertig(pWyraParser ctx, ANTLR3_UINT64 marke)
{
    if (ctx->anweisungFertig == NULL || zustand(ctx)->backtracking > 0)
        return;
    ctx->anweisungFertig(ctx->quelldatei, marke);
}

pANTLR3_BASE_TREE wp_parsen(pWyraParser ctx, int art)
{
    pANTLR3_BASE_TREE baum;
    pWyraParser aussen = laufenderParser;
    ctx->memo = wyraSpeicherMemoAnschliessen(ctx);
    laufenderParser = ctx;
    switch (art) {
    case WP_ART_PROGRAMM:
        baum = ctx->wp_programm(ctx).tree;
        break;
    case WP_ART_SKRIPT:
        baum = ctx->wp_skript(ctx).tree;
        break;
    case WP_ART_INCLUDE:
        baum = ctx->wp_include_datei(ctx).tree;
        break;
    default:
        baum = NULL;
        break;
    }
    laufenderParser = aussen;
    if (ctx->memo != NULL) {
        wyraSpeicherMemoLoesen(ctx->memo);
        ctx->memo = NULL;
    }
    if (art < WP_ART_PROGRAMM || art > WP_ART_INCLUDE)
        return NULL;
    if (!ctx->abgebrochen)
        return baum;
    /* The rule that gave up counts as failed, and nothing of the tree is kept. */
    zustand(ctx)->failed = ANTLR3_TRUE;
    return NULL;
}
