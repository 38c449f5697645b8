/* wyracompiler_hilfen.c: what the actions of WyraCompiler.g call: the checker's table of
 * operations, the look-ahead past error nodes and the nesting guard. */
#include "WyraCompiler.h"

#include "wyraparser_hilfen.h"
#include "wyraspeicher.h"

#include <stddef.h>
#include <string.h>

/* With WC_LT_PRUEFEN every direct read is compared with the runtime's answer. */
#ifdef WC_LT_PRUEFEN
#include <stdlib.h>
#endif

static pANTLR3_BASE_RECOGNIZER erkenner(pWyraCompiler ctx)
{
    return ctx->pTreeParser->rec;
}

static ANTLR3_BOOLEAN spekuliert(pWyraCompiler ctx)
{
    return erkenner(ctx)->state->backtracking > 0 ? ANTLR3_TRUE : ANTLR3_FALSE;
}

/* A node of the wrong type where a rule expects a fixed one. The runtime's recovery would
 * conjure a missing node or drop one, as a parser does with tokens; in a tree that would
 * only shift the nodes against their levels (and the runtime names a missing end of input
 * by reading its token name at index -1). The walker reports the mismatch and recovers at
 * the rule's end instead. */
static void *knotenFehlt(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_UINT32 ttype,
                         pANTLR3_BITSET_LIST follow)
{
    pANTLR3_EXCEPTION ex;
    (void)follow;
    rec->exConstruct(rec);
    ex = rec->state->exception;
    if (ex != NULL) {
        ex->type = ANTLR3_MISMATCHED_TREE_NODE_EXCEPTION;
        ex->name = (void *)ANTLR3_MISMATCHED_TREE_NODE_NAME;
        ex->expecting = ttype;
    }
    rec->state->error = ANTLR3_TRUE;
    return NULL;
}

/* ---- building nothing ------------------------------------------------------------------------ */

static void leererKnoten(pANTLR3_COMMON_TREE knoten, pANTLR3_COMMON_TOKEN token, ANTLR3_UINT32 typ)
{
    memset(knoten, 0, sizeof *knoten);
    antlr3SetCTAPI(knoten);
    knoten->baseTree.super = knoten;
    knoten->childIndex = -1;
    if (token != NULL) {
        memset(token, 0, sizeof *token);
        antlr3SetTokenAPI(token);
        token->type = typ;
        knoten->token = token;
    }
}

static pWyraCompiler leerWalker(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    return (pWyraCompiler)((char *)adaptor - offsetof(struct WyraCompiler_Ctx_struct, leerAdaptor));
}

static void *leerNil(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    return &leerWalker(adaptor)->leerKnoten.baseTree;
}

static void *leerKopie(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t)
{
    (void)t;
    return leerNil(adaptor);
}

static void *leerKopieTT(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t, void *baum)
{
    (void)t;
    (void)baum;
    return leerNil(adaptor);
}

static void leerAnfuegen(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t, void *kind)
{
    (void)adaptor;
    (void)t;
    (void)kind;
}

static void leerTokenAnfuegen(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t, pANTLR3_COMMON_TOKEN kind)
{
    (void)adaptor;
    (void)t;
    (void)kind;
}

static void *leerWurzel(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *neu, void *alt)
{
    (void)neu;
    (void)alt;
    return leerNil(adaptor);
}

/* A rule that started building before (the body's rule that turns the saving on) ends the
 * runtime's way. */
static void *leerNachbearbeiten(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *wurzel)
{
    pWyraCompiler ctx = leerWalker(adaptor);
    pANTLR3_BASE_TREE_ADAPTOR echt = ctx->pTreeParser->ctnstream->adaptor;
    if (wurzel == NULL || wurzel == &ctx->leerKnoten.baseTree)
        return wurzel;
    return echt->rulePostProcessing(echt, wurzel);
}

static void *leerAusToken(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_COMMON_TOKEN token)
{
    (void)token;
    return leerNil(adaptor);
}

static void *leerAusTypToken(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 typ,
                             pANTLR3_COMMON_TOKEN token)
{
    (void)typ;
    (void)token;
    return leerNil(adaptor);
}

static void *leerAusTypTokenText(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 typ,
                                 pANTLR3_COMMON_TOKEN token, pANTLR3_UINT8 text)
{
    (void)typ;
    (void)token;
    (void)text;
    return leerNil(adaptor);
}

static void *leerAusTypText(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 typ, pANTLR3_UINT8 text)
{
    (void)typ;
    (void)text;
    return leerNil(adaptor);
}

static void leerGrenzen(pANTLR3_BASE_TREE_ADAPTOR adaptor, void *t, pANTLR3_COMMON_TOKEN start,
                        pANTLR3_COMMON_TOKEN stop)
{
    (void)adaptor;
    (void)t;
    (void)start;
    (void)stop;
}

static pWyraCompiler stromWalker(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    return (pWyraCompiler)((char *)strom - offsetof(struct WyraCompiler_Ctx_struct, leerStrom));
}

static void stromNichts(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    (void)strom;
}

static void stromNimmt(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom, void *el, void (ANTLR3_CDECL *f)(void *))
{
    (void)strom;
    (void)el;
    (void)f;
}

static void *stromKeines(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    (void)strom;
    return NULL;
}

static pANTLR3_BASE_TREE stromLeer(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    return &stromWalker(strom)->leerKnoten.baseTree;
}

static void *stromKopie(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom, void *el)
{
    (void)el;
    return stromLeer(strom);
}

static pANTLR3_BASE_TREE stromBaum(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom, void *el)
{
    (void)el;
    return stromLeer(strom);
}

static ANTLR3_BOOLEAN stromHatKeines(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    (void)strom;
    return ANTLR3_FALSE;
}

static ANTLR3_UINT32 stromGroesse(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    (void)strom;
    return 0;
}

static void *stromName(pANTLR3_REWRITE_RULE_ELEMENT_STREAM strom)
{
    return strom->elementDescription;
}

static void leererStrom(pANTLR3_REWRITE_RULE_ELEMENT_STREAM s)
{
    memset(s, 0, sizeof *s);
    s->elementDescription = (void *)"nothing built";
    s->reset = stromNichts;
    s->add = stromNimmt;
    s->next = stromKeines;
    s->nextTree = stromLeer;
    s->nextToken = stromKeines;
    s->_next = stromKeines;
    s->dup = stromKopie;
    s->toTree = stromBaum;
    s->hasNext = stromHatKeines;
    s->nextNode = stromLeer;
    s->size = stromGroesse;
    s->getDescription = stromName;
    s->free = stromNichts;
}

pANTLR3_REWRITE_RULE_ELEMENT_STREAM wc_leerer_strom(pWyraCompiler ctx)
{
    return &ctx->leerStrom;
}

void wc_ausgabe_sparen(pWyraCompiler ctx)
{
    pANTLR3_BASE_TREE_ADAPTOR echt = ctx->pTreeParser->ctnstream->adaptor;
    pANTLR3_BASE_TREE_ADAPTOR a = &ctx->leerAdaptor;
    if (!ctx->ausgabeSparen || ctx->leer || echt == NULL || spekuliert(ctx))
        return;
    /* The node stream's adaptor for whatever is only read, the building replaced. */
    *a = *echt;
    a->nilNode = leerNil;
    a->dupTree = leerKopie;
    a->dupTreeTT = leerKopieTT;
    a->dupNode = leerKopie;
    a->addChild = leerAnfuegen;
    a->addChildToken = leerTokenAnfuegen;
    a->becomeRoot = leerWurzel;
    a->becomeRootToken = leerWurzel;
    a->rulePostProcessing = leerNachbearbeiten;
    a->create = leerAusToken;
    a->createTypeToken = leerAusTypToken;
    a->createTypeTokenText = leerAusTypTokenText;
    a->createTypeText = leerAusTypText;
    a->setTokenBoundaries = leerGrenzen;
    ctx->leer = ANTLR3_TRUE;
}

pANTLR3_BASE_TREE wc_leere_marke(pWyraCompiler ctx, ANTLR3_UINT32 typ)
{
    if (typ == WCV_LABEL_BACK)
        return &ctx->leerMarke[0].baseTree;
    if (typ == WCV_LABEL_FORW)
        return &ctx->leerMarke[1].baseTree;
    return &ctx->leerKnoten.baseTree;
}

void wc_walker_einrichten(pWyraCompiler ctx)
{
    leererKnoten(&ctx->leerKnoten, NULL, 0);
    leererKnoten(&ctx->leerMarke[0], &ctx->leerMarkeToken[0], WCV_LABEL_BACK);
    leererKnoten(&ctx->leerMarke[1], &ctx->leerMarkeToken[1], WCV_LABEL_FORW);
    leererStrom(&ctx->leerStrom);
    ctx->ausgabeSparen = ANTLR3_FALSE;
    ctx->leer = ANTLR3_FALSE;
    ctx->maxTiefe = WC_MAX_TIEFE_STANDARD;
    if (ctx->pTreeParser == NULL)
        return;
    /* The error display finds the walker through here. */
    ctx->pTreeParser->super = ctx;
    erkenner(ctx)->displayRecognitionError = wp_display_silent;
    erkenner(ctx)->recoverFromMismatchedToken = knotenFehlt;
}

/* ---- look-ahead and nesting guard -------------------------------------------------------- */

/* Too deep: reported once, then every look-ahead sees the end of input, so every open rule
 * returns at once (each through its normal end) and recovery stops where it starts. */
static void zuTief(pWyraCompiler ctx, pANTLR3_BASE_TREE knoten)
{
    pANTLR3_BASE_RECOGNIZER rec = erkenner(ctx);
    pANTLR3_EXCEPTION ex;
    ctx->zuTief = ANTLR3_TRUE;
    antlr3RecognitionExceptionNew(rec);
    ex = rec->state->exception;
    if (ex == NULL)
        return;
    ex->type = WC_NESTING_EXCEPTION;
    ex->name = (void *)"WC_NESTING_EXCEPTION";
    ex->message = (void *)"nesting too deep";
    ex->token = knoten;
    if (knoten != NULL) {
        ex->line = knoten->getLine(knoten);
        ex->charPositionInLine = (ANTLR3_INT32)knoten->getCharPositionInLine(knoten);
    }
    rec->state->errorCount++;
    rec->displayRecognitionError(rec, rec->state->tokenNames);
    rec->state->error = ANTLR3_FALSE;
}

void wc_auslaufen(pWyraCompiler ctx)
{
    ctx->zuTief = ANTLR3_TRUE;
}

/* LT(1) of the filled node buffer read directly: every decision of every rule asks for it,
 * and the runtime's way there is three calls deep. Before the buffer is filled the runtime
 * answers (and fills it). */
static pANTLR3_BASE_TREE naechsterKnoten(pWyraCompiler ctx, pANTLR3_TREE_NODE_STREAM tns)
{
    pANTLR3_COMMON_TREE_NODE_STREAM c = tns->ctns;
    pANTLR3_BASE_TREE t;
    if (c->p < 0 || c->nodes == NULL)
        return ctx->laufzeitLT(tns, 1);
    t = (ANTLR3_UINT32)c->p < c->nodes->count
            ? (pANTLR3_BASE_TREE)c->nodes->elements[c->p].element
            : &c->EOF_NODE.baseTree;
#ifdef WC_LT_PRUEFEN
    if (t != ctx->laufzeitLT(tns, 1))
        abort();
#endif
    return t;
}

static pANTLR3_BASE_TREE walkerLT(pANTLR3_TREE_NODE_STREAM tns, ANTLR3_INT32 k)
{
    pWyraCompiler ctx = (pWyraCompiler)tns->ctns->super;
    pANTLR3_BASE_TREE t;
    if (k < 1)
        return ctx->laufzeitLT(tns, k);
    if (!ctx->zuTief) {
        pANTLR3_STACK folge = erkenner(ctx)->state->following;
        if (folge != NULL && folge->vector != NULL && folge->vector->count >= ctx->maxTiefe)
            zuTief(ctx, ctx->laufzeitLT(tns, 1));
    }
    if (ctx->zuTief)
        return &tns->ctns->EOF_NODE.baseTree;
    if (k > 1)
        return ctx->laufzeitLT(tns, k);
    /* An error node is consumed like any matched node, so a mark taken before it and rewound
     * to brings it back, and the next LT(1) passes over it again. */
    for (;;) {
        t = naechsterKnoten(ctx, tns);
        if (t == NULL || t->getType(t) != ANTLR3_TOKEN_INVALID)
            return t;
        tns->istream->consume(tns->istream);
    }
}

void wc_knotenstrom_einrichten(pWyraCompiler ctx)
{
    pANTLR3_TREE_NODE_STREAM tns = ctx->pTreeParser->ctnstream->tnstream;
    /* The common stream leaves its super field to whoever builds on it. */
    tns->ctns->super = ctx;
    wyraSpeicherVerlasseneVergessen(ctx->pTreeParser->ctnstream->adaptor);
    if (tns->_LT != walkerLT) {
        ctx->laufzeitLT = tns->_LT;
        tns->_LT = walkerLT;
    }
    /* The rules read the buffer directly where the wrap would answer with it alone. */
    ctx->schnellStrom = tns->ctns;
    ctx->baumTyp = tns->ctns->EOF_NODE.baseTree.getType;
    ctx->tokenTyp = tns->ctns->EOF_NODE.token != NULL ? tns->ctns->EOF_NODE.token->getType : NULL;
    ctx->tiefe = 0;
    ctx->vornP = -2;
}

pANTLR3_BASE_TREE wc_laufen(pWyraCompiler ctx, int art)
{
    /* The whole output goes to the caller. */
    ctx->ausgabeSparen = ANTLR3_FALSE;
    ctx->leer = ANTLR3_FALSE;
    switch (art) {
    case WC_ART_PROGRAMM:
        return ctx->wc_program(ctx).tree;
    case WC_ART_SKRIPT:
        return ctx->wc_script(ctx).tree;
    case WC_ART_INCLUDE:
        return ctx->wc_includedatei(ctx).tree;
    default:
        return NULL;
    }
}

/* A walk of an element or of a piece of a body begins. */
static void walkBeginnen(pWyraCompiler ctx)
{
    /* The stream starts again at a new element: the look-ahead noted for the last one goes. */
    ctx->vornP = -2;
    ctx->tiefe = 0;
    /* The element's output goes back when the walk ends: what its statements would build is
     * read by nobody. */
    ctx->ausgabeSparen = ANTLR3_TRUE;
    ctx->leer = ANTLR3_FALSE;
}

pANTLR3_BASE_TREE wc_teil_laufen(pWyraCompiler ctx, int art)
{
    walkBeginnen(ctx);
    switch (art) {
    case WC_ART_PROGRAMM:
        return ctx->wc_teil_program(ctx).tree;
    case WC_ART_SKRIPT:
        return ctx->wc_teil_script(ctx).tree;
    case WC_ART_INCLUDE:
        return ctx->wc_teil_includedatei(ctx).tree;
    default:
        return NULL;
    }
}

pANTLR3_BASE_TREE wc_rumpf_stueck_laufen(pWyraCompiler ctx, int stueck, int *offen)
{
    pANTLR3_BASE_TREE aus = NULL;
    if (offen != NULL)
        *offen = 0;
    if (ctx->zuTief) {
        /* Run out: every later element's walk reads the end of input at once and opens
         * nothing, so nothing of the body is walked; an open one is closed. */
        if (stueck == WC_STUECK_SCHLUSS || stueck == WC_STUECK_ABBRUCH)
            wc_rumpf_beenden(ctx);
        return NULL;
    }
    walkBeginnen(ctx);
    switch (stueck) {
    case WC_STUECK_KOPF:
        ctx->rumpfAusgelassen = ANTLR3_FALSE;
        aus = ctx->wc_teil_rumpf_kopf(ctx).tree;
        if (offen != NULL)
            *offen = ctx->rumpfAusgelassen ? 0 : 1;
        break;
    case WC_STUECK_ANWEISUNGEN:
        aus = ctx->wc_teil_anweisungen(ctx).tree;
        break;
    case WC_STUECK_SCHLUSS:
        aus = ctx->wc_teil_rumpf_schluss(ctx).tree;
        break;
    case WC_STUECK_ABBRUCH:
        wc_rumpf_beenden(ctx);
        break;
    default:
        break;
    }
    return aus;
}

/* ---- actions --------------------------------------------------------------------------------- */

ANTLR3_BOOLEAN startKlasse(pWyraCompiler ctx, pANTLR3_BASE_TREE klasse)
{
    if (spekuliert(ctx) || ctx->aktionen == NULL || ctx->aktionen->startKlasse == NULL)
        return ANTLR3_TRUE;
    return ctx->aktionen->startKlasse(ctx, klasse);
}

struct WyragKlasse *wc_klasse_in_gebrauch(pWyraCompiler ctx)
{
    return ctx->aktuelleKlasseZeiger != NULL ? *ctx->aktuelleKlasseZeiger : NULL;
}

void wc_klasse_beenden(pWyraCompiler ctx, struct WyragKlasse *vorher, pANTLR3_BASE_TREE baum)
{
    if (!spekuliert(ctx) && ctx->aktionen != NULL && ctx->aktionen->klasseBeenden != NULL)
        ctx->aktionen->klasseBeenden(ctx, vorher, baum);
}

void wc_teil_fertig(pWyraCompiler ctx)
{
    if (!spekuliert(ctx))
        wyraSpeicherVerlasseneFreigeben(ctx->pTreeParser->ctnstream->adaptor);
}

void wc_include_verarbeiten(pWyraCompiler ctx, pANTLR3_BASE_TREE include)
{
    if (!spekuliert(ctx) && ctx->aktionen != NULL && ctx->aktionen->include != NULL)
        ctx->aktionen->include(ctx, include);
}

void wc_align_anwenden(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    if (!spekuliert(ctx) && ctx->aktionen != NULL && ctx->aktionen->align != NULL)
        ctx->aktionen->align(ctx, direktive);
}

void wc_warn_anwenden(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    if (!spekuliert(ctx) && ctx->aktionen != NULL && ctx->aktionen->warn != NULL)
        ctx->aktionen->warn(ctx, direktive);
}
