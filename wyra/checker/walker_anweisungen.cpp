// walker_anweisungen.cpp: what the walker's statement and declaration rules ask of the
// checker: the destination stacks of the body being walked, the recording of a declared
// variable, and the report of a fault in the lowering's own operations.
#include "wyra/checker/walker.h"

#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <string>

namespace {

Rumpf *aktuellerRumpf(pWyraCompiler ctx)
{
    WyragKlasse *k = wc_klasse_in_gebrauch(ctx);
    return k ? k->aktuellerRumpf : nullptr;
}

std::string knotenText(ANTLR3_BASE_TREE *node)
{
    std::string text(knotenTextLaenge(node) + 1, '\0');
    knotenTextKopieren(node, text.data(), text.size());
    text.resize(text.size() - 1);
    return text;
}

} // namespace

ANTLR3_STACK *wyraZielStapel(pWyraCompiler ctx, int welcher)
{
    Rumpf *r = aktuellerRumpf(ctx);
    if (!r)
        return nullptr;
    return welcher == WC_BREAK_STAPEL ? r->breakStapel : r->continueStapel;
}

void wyraVariableEintragen(pWyraCompiler ctx, ANTLR3_BASE_TREE *deklaration)
{
    Rumpf *r = aktuellerRumpf(ctx);
    if (!r)
        return;
    r->lokaleEintragen(r, deklaration);
    WyragTypenverwaltung *t = ctx->typen;
    ANTLR3_BASE_TREE *name = knotenKind(deklaration, 0);
    ANTLR3_BASE_TREE *typ = knotenKind(deklaration, 1);
    if (!t || knotenTyp(typ) != WLV_STRUKTURLISTE)
        return;
    // An inline structure: laid out like a named type, found through the variable.
    Struktur *s = nullptr;
    if (t->strukturAnlegen(t, &s) != 0 || !s)
        return;
    // A name of 24 characters or more is cut to 23, as the type manager cuts its own names.
    knotenTextKopieren(name, s->name, TYP_NAME_GROESSE);
    s->zeile = static_cast<int32_t>(knotenZeile(name));
    const int32_t rc = t->handle_wc_strukturliste(t, typ, s, 1);
    if (rc != 0) {
        if (ctx->raiseException)
            ctx->raiseException(ctx->pTreeParser, WC_SUBTREE_ABORT, "WC_SUBTREE_ABORT", "", rc,
                                typ);
        return;
    }
    // The table copies the key and owns nothing else: the type manager owns the structure.
    const std::string key = knotenText(name);
    ANTLR3_HASH_TABLE *symbole = wyragRumpfSymbole(r);
    if (symbole)
        symbole->put(symbole, const_cast<char *>(key.c_str()), s, nullptr);
    typ->u = s;
}

void wyraWerkzeugFehler(pWyraCompiler ctx, const char *operation)
{
    // Logged, and message 138 with the operation's name goes into the error buffer.
    const int32_t nummer = wyragInternerFehler(ctx->meldungen, operation);
    Quelldatei *q = ctx->quelldatei;
    if (q && q->status && *q->status == 0)
        *q->status = nummer;
    // The check ends here: the walk runs out at the end of input as after the nesting guard,
    // and reports nothing more.
    ctx->zuTief = ANTLR3_TRUE;
}
