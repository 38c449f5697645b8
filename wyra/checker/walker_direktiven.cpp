// walker_direktiven.cpp: the directives #align, #noalign, #warn and #nowarn as the tree walker
// applies them to the type manager's alignment and the sink's suppression flags.
#include "wyra/checker/walker.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"

#include "base/kkstring.h"

#include <antlr3.h>

#include <cstring>
#include <string>

namespace {

// The sink the directives report through and whose flags #warn sets: the type manager's.
// A check without a type manager lays out no structures, so its directives do nothing.
WyragCompilerMeldungen *senke(pWyraCompiler ctx)
{
    return ctx->typen ? ctx->typen->compilerMeldungen : nullptr;
}

WyragMeldungen *texte(pWyraCompiler ctx)
{
    return ctx->typen && ctx->typen->meldungen ? ctx->typen->meldungen : ctx->meldungen;
}

// A directive's number: its digits in decimal. False when it needs more than 32 bits; the
// value is then unknown and only "too large" is certain.
bool zahlLesen(pANTLR3_BASE_TREE knoten, uint32_t *wert, std::string *ziffern)
{
    pANTLR3_STRING text = knoten ? knoten->getText(knoten) : nullptr;
    *wert = 0;
    ziffern->clear();
    if (!text || !text->chars)
        return true;
    ziffern->assign(reinterpret_cast<const char *>(text->chars), text->len);
    uint64_t v = 0;
    for (char c : *ziffern) {
        if (c < '0' || c > '9')
            continue;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    *wert = static_cast<uint32_t>(v);
    return true;
}

void melden(pWyraCompiler ctx, pANTLR3_BASE_TREE knoten, int32_t nummer, const char *format,
            const char *text)
{
    WyragCompilerMeldungen *sink = senke(ctx);
    Quelldatei *q = wyraAktuelleQuelle(ctx);
    if (!sink || !sink->warning)
        return;
    sink->warning(sink, knoten, q ? q->name : "", q ? q->artBuchstabe : '?', nummer, format,
                  text);
}

} // namespace

void wyraAlignAnwenden(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    if (!direktive || !ctx->typen)
        return;
    const char *automatisch = wyragText(texte(ctx), 202);
    int32_t align = 1;
    bool aus = direktive->getType(direktive) == WLS_NOALIGN;
    bool anderer = false;
    uint32_t wert = 1;
    std::string ziffern;
    if (!aus && direktive->getChildCount(direktive) > 0) {
        auto *zahl = static_cast<pANTLR3_BASE_TREE>(direktive->getChild(direktive, 0));
        const bool passt = zahlLesen(zahl, &wert, &ziffern);
        if (!passt)
            anderer = true;
        else if (wert == 0)
            aus = true;
        else if (wert == 2 || wert == 4 || wert == 8 || wert == 16)
            align = static_cast<int32_t>(wert);
        else if (wert != 1)
            anderer = true;
        if (passt)
            ziffern = std::to_string(wert);
    }
    ctx->typen->align = aus ? 0 : align;
    if (aus) {
        melden(ctx, direktive, 201, "%s", " ");
        return;
    }
    if (anderer)
        melden(ctx, direktive, 186, "%s", ziffern.c_str());
    melden(ctx, direktive, 184, " %s", align > 1 ? ziffern.c_str() : automatisch);
}

void wyraWarnAnwenden(pWyraCompiler ctx, pANTLR3_BASE_TREE direktive)
{
    WyragCompilerMeldungen *sink = senke(ctx);
    if (!direktive || !sink)
        return;
    const bool nowarn = direktive->getType(direktive) == WLS_NOWARN;
    const uint8_t v = nowarn ? 1 : 0;
    const char *alle = wyragText(texte(ctx), 200);
    // The list is cut where it would pass its buffer; every flag is set all the same.
    char liste[WC_WARN_LISTE_MAX] = "";
    char *ende = liste;
    bool alleGesetzt = false;
    const ANTLR3_UINT32 n = direktive->getChildCount(direktive);
    if (n == 0) {
        memset(sink->suppressed, v, sizeof sink->suppressed);
        alleGesetzt = true;
    }
    for (ANTLR3_UINT32 i = 0; i < n && !alleGesetzt; ++i) {
        uint32_t wert = 0;
        std::string ziffern;
        if (!zahlLesen(static_cast<pANTLR3_BASE_TREE>(direktive->getChild(direktive, i)), &wert,
                       &ziffern)
            || wert > 255)
            continue;
        if (wert == 0) {
            memset(sink->suppressed, v, sizeof sink->suppressed);
            alleGesetzt = true;
            break;
        }
        sink->suppressed[wert] = v;
        // three digits and ", " at most, and the NUL
        if (static_cast<size_t>(ende - liste) + 6 <= sizeof liste) {
            catitoa0(&ende, wert, 0);
            *ende++ = ',';
            *ende++ = ' ';
            *ende = '\0';
        }
    }
    if (!nowarn)
        return;
    if (!alleGesetzt && ende - liste >= 2)
        ende[-2] = '\0';
    melden(ctx, direktive, 185, " %s", alleGesetzt ? alle : liste);
}
