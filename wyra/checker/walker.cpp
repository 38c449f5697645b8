// walker.cpp: the checker's tree walker: its constructor and free order, the walker stage of
// the check pipeline, its error display, and the class actions.
#include "wyra/checker/walker.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"

#include <antlr3.h>

#include <cstdint>

namespace {

// Connects the generated tree walker to the checker's data and offers it to the check pipeline as
// a table of callbacks taking an untyped walker pointer. The constructor builds the class state,
// or borrows it from an including walker, and installs the action tables through which the walk
// opens and closes classes. One holder pointer names the class in use for a whole chain of
// includes, so an including walker must outlive the walkers made from it. Classes live in a hash
// table that frees them, and only the walker that made the table releases it.
void klasseEintragFreigeben(void *klasse)
{
    auto *k = static_cast<WyragKlasse *>(klasse);
    if (k)
        k->free(k);
}

// Opens a class and makes it current through the shared holder. On failure after that point the
// holder is null, which klasseBeenden accepts when it puts the former class back.
ANTLR3_BOOLEAN klasseStarten(pWyraCompiler ctx, pANTLR3_BASE_TREE knoten)
{
    WyragKlasse **holder = ctx->aktuelleKlasseZeiger;
    if (!holder)
        return ANTLR3_FALSE;
    WyragKlasse *k = wyragKlasseAnlegen(ctx->quelldatei, ctx->stringFactory, ctx->pTreeParser,
                                        ctx->raiseException, ctx->meldungen);
    *holder = k;
    if (!k)
        return ANTLR3_FALSE;
    // The class node's token is unique to this class in the whole check.
    pANTLR3_COMMON_TOKEN token = knoten && knoten->getToken ? knoten->getToken(knoten) : nullptr;
    const auto key = static_cast<ANTLR3_INTKEY>(reinterpret_cast<uintptr_t>(token));
    // A null token would give key 0, which the default class already occupies, so it is refused
    // before the insertion.
    if (!token || !ctx->klassen
        || ctx->klassen->putI(ctx->klassen, key, k, klasseEintragFreigeben) != ANTLR3_SUCCESS) {
        // The table took no ownership, so the class is freed here, and the holder must be cleared
        // because it still points to it.
        k->free(k);
        *holder = nullptr;
        return ANTLR3_FALSE;
    }
    return ANTLR3_TRUE;
}

void klasseBeenden(pWyraCompiler ctx, WyragKlasse *vorher, pANTLR3_BASE_TREE baum)
{
    WyragKlasse **holder = ctx->aktuelleKlasseZeiger;
    if (!holder)
        return;
    // The class keeps its head (name, index, name part); its bodies go with their element.
    if (*holder && *holder != vorher)
        (*holder)->baum = wyraKnotenBehalten(ctx->quelldatei, baum, 3);
    // The class in use before: a class from a file included inside a class body must not
    // move the rest of that body elsewhere.
    *holder = vorher ? vorher : ctx->defaultKlasse;
}

void includeAktion(pWyraCompiler ctx, pANTLR3_BASE_TREE include)
{
    wyraIncludeVerarbeiten(ctx, include);
}

void alignAktion(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    wyraAlignAnwenden(ctx, direktive);
}

void warnAktion(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    wyraWarnAnwenden(ctx, direktive);
}

const WyraCompilerAktionen aktionen = {klasseStarten, klasseBeenden, includeAktion, alignAktion,
                                       warnAktion, wyraZielStapel, wyraVariableEintragen,
                                       wyraWerkzeugFehler};

// Two steps lead back: the recognizer's super is the tree parser, whose super is the walker. A
// null at any step gives null.
pWyraCompiler walkerVon(pANTLR3_BASE_RECOGNIZER rec)
{
    auto *tp = rec ? static_cast<pANTLR3_TREE_PARSER>(rec->super) : nullptr;
    return tp ? static_cast<pWyraCompiler>(tp->super) : nullptr;
}

void walkerAnzeige(pANTLR3_BASE_RECOGNIZER rec, pANTLR3_UINT8 *tokenNames)
{
    pWyraCompiler ctx = walkerVon(rec);
    if (!ctx || !rec->state || !rec->state->exception)
        return;
    // After the nesting guard the open rules only run out: nothing more to say.
    if (ctx->zuTief && rec->state->exception->type != WC_NESTING_EXCEPTION)
        return;
    // The nesting exception itself still gets here with zuTief set. wyraWerkzeugFehler sets the
    // same flag, so other errors stay silent after a tool fault too.
    wyragWalkerFehlerAnzeige(ctx->quelldatei, rec, tokenNames);
}

// A walker made for an include has eigeneKlassen 0 and leaves the table and string factory to
// their owner. For the owner the order counts: classes were handed the factory and the tree parser
// when made, so they go before both.
void kkFree(pWyraCompiler ctx)
{
    if (ctx->eigeneKlassen) {
        if (ctx->klassen)
            ctx->klassen->free(ctx->klassen);   // with every class
        ctx->klassen = nullptr;
        if (ctx->stringFactory)
            ctx->stringFactory->close(ctx->stringFactory);
        ctx->stringFactory = nullptr;
    }
    WyraCompilerFreePublic(ctx);
}

// The walker stage as the pipeline sees it.
void *stufeAnlegen(ANTLR3_COMMON_TREE_NODE_STREAM *nodes, Quelldatei *record,
                   WyragKonstantenverwaltung *constants, WyragTypenverwaltung *types, void *host,
                   ANTLR3_STRING_FACTORY *stringFactory, void *includerCompiler)
{
    // The message sink and the file manager come from the record; without a record both are null.
    return WyraCompilerNewKk(nodes, record ? record->meldungen : nullptr,
                             record ? record->verwaltung : nullptr, record, constants, types,
                             host, stringFactory, static_cast<pWyraCompiler>(includerCompiler));
}

void stufeAnzeigeSetzen(void *walker)
{
    static_cast<pWyraCompiler>(walker)->pTreeParser->rec->displayRecognitionError = walkerAnzeige;
}

ANTLR3_BASE_TREE *stufeLaufen(void *walker, int32_t art)
{
    return wc_laufen(static_cast<pWyraCompiler>(walker), art);
}

uint32_t stufeFehlerZahl(void *walker)
{
    // ANTLR's stock reportError counts an error before calling the display, so one that
    // walkerAnzeige holds back still counts.
    return static_cast<pWyraCompiler>(walker)->pTreeParser->rec->state->errorCount;
}

ANTLR3_BASE_TREE *stufeTeilLaufen(void *walker, int32_t art)
{
    return wc_teil_laufen(static_cast<pWyraCompiler>(walker), art);
}

ANTLR3_BASE_TREE *stufeRumpfStueckLaufen(void *walker, int32_t stueck, int32_t *offen)
{
    // A local int takes the result because the walker's function wants an int pointer, while the
    // caller's is int32_t and may be null.
    int o = 0;
    auto *ctx = static_cast<pWyraCompiler>(walker);
    ANTLR3_BASE_TREE *aus = wc_rumpf_stueck_laufen(ctx, stueck, &o);
    if (offen)
        *offen = o;
    return aus;
}

void stufeAuslaufen(void *walker)
{
    wc_auslaufen(static_cast<pWyraCompiler>(walker));
}

void stufeFreigeben(void *walker)
{
    auto *ctx = static_cast<pWyraCompiler>(walker);
    ctx->free(ctx);
}

} // namespace

// The entries are matched by position, not name: stufeFreigeben stands before stufeTeilLaufen
// although it is defined last.
const WyraBaumpruefung wyraBaumpruefung = {stufeAnlegen,    stufeAnzeigeSetzen, stufeLaufen,
                                           stufeFehlerZahl, stufeFreigeben,     stufeTeilLaufen,
                                           stufeAuslaufen,  stufeRumpfStueckLaufen};

pWyraCompiler WyraCompilerNewKk(ANTLR3_COMMON_TREE_NODE_STREAM *nodes, WyragMeldungen *meldungen,
                                QuelldateienVerwaltung *verwaltung, Quelldatei *record,
                                WyragKonstantenverwaltung *constants, WyragTypenverwaltung *types,
                                void *host, ANTLR3_STRING_FACTORY *stringFactory,
                                pWyraCompiler includerCompiler)
{
    // The caller's string factory is needed only for a new default class, so with an includer it
    // may be null.
    if (!nodes || (!includerCompiler && !stringFactory)) {
        wyragInternerFehler(meldungen, "WyraCompilerNewKk");
        return nullptr;
    }
    pWyraCompiler ctx = WyraCompilerNew(nodes);
    if (!ctx)
        return nullptr;
    // Without a tree parser the parts are released one by one; WyraCompilerFreePublic is called
    // only on paths where the tree parser exists.
    if (!ctx->pTreeParser) {
        if (ctx->vectors)
            ctx->vectors->close(ctx->vectors);
        ANTLR3_FREE(ctx);
        return nullptr;
    }
    if (!ctx->vectors) {
        WyraCompilerFreePublic(ctx);
        return nullptr;
    }
    ctx->meldungen = meldungen;
    ctx->verwaltung = verwaltung;
    ctx->quelldatei = record;
    ctx->typen = types;
    ctx->konstanten = constants;
    ctx->host = host;
    ctx->raiseException = raiseException;
    ctx->aktionen = &aktionen;
    ctx->deklAktionen = &wyraDeklAktionen;
    wc_knotenstrom_einrichten(ctx);

    if (includerCompiler) {
        ctx->defaultKlasse = includerCompiler->defaultKlasse;
        ctx->klassen = includerCompiler->klassen;
        // The address is copied, not the class: in a chain of three files the innermost walker
        // still writes to the outermost one's aktuelleKlasse, so a class opened in an include is
        // current for all of them.
        ctx->aktuelleKlasseZeiger = includerCompiler->aktuelleKlasseZeiger;
        ctx->stringFactory = includerCompiler->stringFactory;
        ctx->aktuelleKlasse = ctx->defaultKlasse;
        ctx->eigeneKlassen = 0;
    } else {
        // The class receives the tree parser and raiseException, so both must be set in the
        // context before this call.
        ctx->defaultKlasse = wyragKlasseAnlegen(record, stringFactory, ctx->pTreeParser,
                                                ctx->raiseException, meldungen);
        // If the class could not be made, klassen stays null, and the one test below covers both
        // failures.
        ctx->klassen = ctx->defaultKlasse ? antlr3HashTableNew(WC_KLASSEN_GROESSE) : nullptr;
        if (!ctx->klassen
            || ctx->klassen->putI(ctx->klassen, 0, ctx->defaultKlasse, klasseEintragFreigeben)
                   != ANTLR3_SUCCESS) {
            if (ctx->klassen)
                ctx->klassen->free(ctx->klassen);
            else if (ctx->defaultKlasse)
                ctx->defaultKlasse->free(ctx->defaultKlasse);
            WyraCompilerFreePublic(ctx);
            return nullptr;
        }
        // Classes opened during the walk use this factory, which kkFree closes. The default class
        // was given the caller's factory, which is not closed here.
        ctx->stringFactory = antlr3StringFactoryNew(ANTLR3_ENC_8BIT);
        if (!ctx->stringFactory) {
            // The default class is in the table by now, so freeing the table frees it as well; a
            // separate free would be a second one.
            ctx->klassen->free(ctx->klassen);
            WyraCompilerFreePublic(ctx);
            return nullptr;
        }
        ctx->aktuelleKlasse = ctx->defaultKlasse;
        ctx->aktuelleKlasseZeiger = &ctx->aktuelleKlasse;
        ctx->eigeneKlassen = 1;
    }
    // Set last, once ownership is settled; the failure exits above call WyraCompilerFreePublic
    // directly and undo the class data themselves.
    ctx->free = kkFree;
    return ctx;
}

// The type manager keeps the address of the current-source pointer, so each call sees its present
// value. If that address or the pointer behind it is null, the walker's own record is used.
Quelldatei *wyraAktuelleQuelle(pWyraCompiler ctx)
{
    WyragTypenverwaltung *t = ctx->typen;
    if (t && t->aktuelleQuelldatei && *t->aktuelleQuelldatei)
        return *t->aktuelleQuelldatei;
    return ctx->quelldatei;
}
