// walker_include.cpp: an include statement as the tree walker processes it: the name from the
// literal, the host's local copy, loading through the manager and the nested check that
// shares this walker's class data, and the exceptions at the literal when that fails.
#include "wyra/checker/walker.h"

#include "wyra/checker/listen.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"

#include <antlr3.h>

#include <cstring>
#include <string>

namespace {

bool istStringLiteral(ANTLR3_UINT32 typ)
{
    return typ == WL_STRING_LITERAL || typ == WL_POS_INT_STRING_LITERAL
           || typ == WL_POS_DEC_STRING_LITERAL || typ == WL_NEG_INT_STRING_LITERAL
           || typ == WL_NEG_DEC_STRING_LITERAL;
}

void ausloesen(pWyraCompiler ctx, uint32_t typ, pANTLR3_BASE_TREE literal)
{
    if (typ == WC_FILE_EXCEPTION)
        ctx->raiseException(ctx->pTreeParser, typ, "WC_FILE_EXCEPTION",
                            "Fehler beim Lesen der Includedatei.", 0, literal);
    else
        ctx->raiseException(ctx->pTreeParser, typ, "WC_COMPILE_EXCEPTION",
                            "Fehler beim Compilieren der Includedatei.", 0, literal);
}

// A file error whose reason is not in the error buffer: the message names the literal.
void ohneGrund(pWyraCompiler ctx)
{
    if (ctx->meldungen && ctx->meldungen->errorBuffer)
        ctx->meldungen->errorBuffer[0] = '\0';
}

} // namespace

void wyraIncludeVerarbeiten(pWyraCompiler ctx, pANTLR3_BASE_TREE n)
{
    if (!n)
        return;
    n->u = nullptr;
    if (n->getChildCount(n) == 0)
        return;
    auto *literal = static_cast<pANTLR3_BASE_TREE>(n->getChild(n, 0));
    pANTLR3_COMMON_TOKEN token = literal && literal->getToken ? literal->getToken(literal) : nullptr;
    if (!token || !istStringLiteral(token->getType(token)))
        return;
    pANTLR3_STRING text = token->getText(token);
    if (!text || !text->chars)
        return;
    const std::string geschrieben(reinterpret_cast<const char *>(text->chars), text->len);
    if (geschrieben.find('\n') != std::string::npos)
        return;
    std::string name = geschrieben.size() >= 2 ? geschrieben.substr(1, geschrieben.size() - 2) : "";
    if (name.size() > WC_INCLUDE_NAME_MAX)
        name.resize(WC_INCLUDE_NAME_MAX);

    Quelldatei *includer = wyraAktuelleQuelle(ctx);
    QuelldateienVerwaltung *v = ctx->verwaltung;
    if (!includer || !v)
        return;
    // The name comes from source text: it is checked before the host builds a path from it.
    if (!name.empty() && quelleIncludeNamePruefen(ctx->meldungen, name.c_str()) != 0) {
        ausloesen(ctx, WC_FILE_EXCEPTION, literal);
        return;
    }
    // A chain of includes ends at a fixed depth instead of at the end of the stack.
    if (includer->includeTiefe >= WC_INCLUDE_KETTE_MAX) {
        if (ctx->meldungen && ctx->meldungen->formatError)
            ctx->meldungen->formatError(ctx->meldungen, 45, " %s %d: %s",
                                        wyragGrund(ctx->meldungen, WYRAG_GRUND_INCLUDE_KETTE,
                                                   "include chain deeper than"),
                                        WC_INCLUDE_KETTE_MAX, name.c_str());
        ausloesen(ctx, WC_FILE_EXCEPTION, literal);
        return;
    }
    if (name.compare(0, 2, "KK") == 0 && v->compilerMeldungen && v->compilerMeldungen->warning)
        v->compilerMeldungen->warning(v->compilerMeldungen, n, includer->name,
                                      includer->artBuchstabe, 162, "%s", name.c_str());

    char pfad[QUELLE_PFAD_MAX] = "";
    const int32_t antwort = requestIncludefile(pfad, name.c_str(), ctx->host);
    pfad[WYRAG_INCLUDE_PFAD_MAX - 1] = '\0';
    if (antwort == 3) {
        ausloesen(ctx, WC_COMPILE_EXCEPTION, literal);
        return;
    }
    if (antwort == 2)
        return;
    if (antwort != 0) {
        ohneGrund(ctx);
        ausloesen(ctx, WC_FILE_EXCEPTION, literal);
        return;
    }
    if (!pfad[0] || v->istGeladen(v, pfad))
        return;

    WyragTypenverwaltung *typen = ctx->typen;
    Quelldatei *neu = nullptr;
    if (v->includeEinlesen(v, typen ? typen->host : nullptr,
                           typen ? typen->stringLiteralAnlegen : nullptr, &neu, pfad, includer,
                           includer->modus)
            != 0
        || !neu) {
        ausloesen(ctx, WC_FILE_EXCEPTION, literal);
        return;
    }
    n->u = neu;
    strncpy(neu->hostName, name.c_str(), QUELLE_PFAD_MAX - 1);
    neu->hostName[QUELLE_PFAD_MAX - 1] = '\0';
    WyragCompilerMeldungen *sink = neu->compilerMeldungen;
    const int32_t fehlerVorher = sink ? sink->errorCount : 0;

    if (typen && typen->aktuelleQuelldatei)
        *typen->aktuelleQuelldatei = neu;
    if (WyragListen *listen = includer->listen) {
        listen->includeZeile = static_cast<int32_t>(n->getLine(n));
        // An include checked before may have left its own index here.
        if (includer->lexer)
            listen->includeArt = includer->lexer->quellIndex;
    }
    neu->includeTiefe = includer->includeTiefe + 1;
    const int32_t r = neu->compile(neu, ctx->konstanten, typen, includer->listen, ctx->host);
    if (typen && typen->aktuelleQuelldatei)
        *typen->aktuelleQuelldatei = includer;

    if (r == -1 || (r == 0 && sink && sink->errorCount > fehlerVorher))
        ausloesen(ctx, WC_COMPILE_EXCEPTION, literal);
    else if (r != 0)
        ausloesen(ctx, WC_FILE_EXCEPTION, literal);
}
