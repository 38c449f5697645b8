// walker_deklarationen.cpp: what the walker's declaration and body rules do to the tables:
// constants, type definitions, bodies opened and closed in the class in use, parameters.
#include "wyra/checker/walker.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/konstante.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"

#include <antlr3.h>

namespace {

// Passes declarations met in the walk on to the tables that keep them. Constants and type
// definitions go to their managers, while bodies and parameters go to the class in use, looked up
// afresh through the shared holder on each call. When the manager, class or body is absent, the
// action does nothing.
WyragKlasse *klasseInGebrauch(pWyraCompiler ctx)
{
    return ctx->aktuelleKlasseZeiger ? *ctx->aktuelleKlasseZeiger : nullptr;
}

void konstanteEintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE konstante)
{
    WyragKonstantenverwaltung *k = ctx->konstanten;
    if (k && k->konstanteEintragen)
        k->konstanteEintragen(k, konstante, ctx->quelldatei);
}

int32_t typDefinieren(pWyraCompiler ctx, pANTLR3_BASE_TREE def)
{
    WyragTypenverwaltung *t = ctx->typen;
    // Without a type manager the result is 0, the same as for a successful definition.
    return t && t->typDefinieren ? t->typDefinieren(t, def) : 0;
}

void rumpfStarten(pWyraCompiler ctx, pANTLR3_BASE_TREE definition)
{
    WyragKlasse *k = klasseInGebrauch(ctx);
    if (k && k->startRumpf)
        k->startRumpf(k, definition, ctx->quelldatei);
}

// The class returns to its default body, not to the one current before, so bodies cannot be
// nested. The finished body is not freed here.
void rumpfBeenden(pWyraCompiler ctx)
{
    if (WyragKlasse *k = klasseInGebrauch(ctx))
        k->aktuellerRumpf = k->defaultRumpf;
}

// The parameter joins whichever body is current, so this must run before rumpfBeenden; afterwards
// it would land in the default body.
void parameterEintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE parameter)
{
    WyragKlasse *k = klasseInGebrauch(ctx);
    Rumpf *r = k ? k->aktuellerRumpf : nullptr;
    if (r && r->parameterEintragen)
        r->parameterEintragen(r, parameter);
}

} // namespace

const WyraCompilerDeklAktionen wyraDeklAktionen = {konstanteEintragen, typDefinieren,
                                                   rumpfStarten, rumpfBeenden,
                                                   parameterEintragen};
