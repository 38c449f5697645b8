// klasse.cpp: class records and the opening of bodies.
#include "wyra/checker/klasse.h"

#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdlib>

namespace {

constexpr const char *kModul = "klasse";

void rumpfFreigebenVoid(void *r)
{
    auto *rumpf = static_cast<Rumpf *>(r);
    rumpf->free(rumpf);
}

char *schluessel(Rumpf *r)
{
    return reinterpret_cast<char *>(r->name->chars);
}

int32_t startRumpf(WyragKlasse *k, ANTLR3_BASE_TREE *node, Quelldatei *q)
{
    if (!k)
        return wyragInternerFehler(nullptr, "startRumpf");
    if (k->aktuellerRumpf != k->defaultRumpf || knotenTyp(node) < 4)
        return 0;
    if (knotenTyp(node) != WLV_RUMPF_DEFINITION)
        return WYRAG_UNGUELTIGER_BAUM;
    Rumpf *neu = wyragRumpfAnlegen(node, q, k->stringFactory, k->pTreeParser,
                                   k->raiseException, k->meldungen);
    if (!neu) {
        wyragSystemFehler(k->pTreeParser, k->raiseException, k->meldungen, node, kModul,
                          __LINE__);
        return 0;
    }
    auto *alt = static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe, schluessel(neu)));
    if (alt) {
        k->raiseException(k->pTreeParser, WC_RUMPF_DOPPELT_EXCEPTION,
                          "WC_RUMPF_DOPPELT_EXCEPTION", "", reinterpret_cast<intptr_t>(alt),
                          node);
        neu->free(neu);
        return 0;
    }
    const ANTLR3_INT32 rc = k->ruempfe->put(k->ruempfe, schluessel(neu), neu,
                                            rumpfFreigebenVoid);
    WyragMeldungen *m = k->meldungen;
    if (rc != ANTLR3_SUCCESS
        && (!m || !m->checkRetc || m->checkRetc(m, rc, kModul, __LINE__) != 0)) {
        k->raiseException(k->pTreeParser, WC_SYSTEM_EXCEPTION, "WC_SYSTEM_EXCEPTION", "", 0,
                          node);
        neu->free(neu);
        return 0;
    }
    k->aktuellerRumpf = neu;
    return 0;
}

void klasseFreigeben(WyragKlasse *k)
{
    if (!k)
        return;
    if (k->ruempfe)
        k->ruempfe->free(k->ruempfe);
    else if (k->defaultRumpf)
        k->defaultRumpf->free(k->defaultRumpf);
    free(k);
}

} // namespace

WyragKlasse *wyragKlasseAnlegen(Quelldatei *q, ANTLR3_STRING_FACTORY *stringFactory,
                                ANTLR3_TREE_PARSER *treeParser, WyragRaiseHook raise,
                                WyragMeldungen *m)
{
    if (!q) {
        wyragInternerFehler(m, "wyragKlasseAnlegen");
        return nullptr;
    }
    auto *k = static_cast<WyragKlasse *>(calloc(1, sizeof(WyragKlasse)));
    if (!k)
        return nullptr;
    k->startRumpf = startRumpf;
    k->free = klasseFreigeben;
    k->stringFactory = stringFactory;
    k->quell_datei = q;
    k->pTreeParser = treeParser;
    k->raiseException = raise;
    k->meldungen = m;
    k->ruempfe = antlr3HashTableNew(KLASSE_RUEMPFE_GROESSE);
    k->defaultRumpf = wyragRumpfAnlegen(nullptr, q, stringFactory, treeParser, raise, m);
    if (!k->ruempfe || !k->defaultRumpf) {
        klasseFreigeben(k);
        return nullptr;
    }
    k->ruempfe->doStrdup = ANTLR3_TRUE;
    k->ruempfe->allowDups = ANTLR3_FALSE;
    if (k->ruempfe->put(k->ruempfe, schluessel(k->defaultRumpf), k->defaultRumpf,
                        rumpfFreigebenVoid) != ANTLR3_SUCCESS) {
        k->defaultRumpf->free(k->defaultRumpf);
        k->defaultRumpf = nullptr;
        klasseFreigeben(k);
        return nullptr;
    }
    k->aktuellerRumpf = k->defaultRumpf;
    return k;
}
