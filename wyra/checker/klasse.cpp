// klasse.cpp: class records and the opening of bodies.
#include "wyra/checker/klasse.h"

#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

// The body table has a fixed number of buckets (the editor lists the bodies in the table's
// order), so a source of thousands of bodies has chains of hundreds, and the table's look-up
// and insertion each compared the name with every body of the chain: quadratic in the number of
// bodies. The index finds a name by hash and appends an entry at the end of its chain at
// once, as the table's own insertion does, so the table holds the same entries in the same
// order.
struct KlasseRumpfIndex {
    std::unordered_map<std::string_view, Rumpf *> namen;   // the keys the table holds
    std::vector<pANTLR3_HASH_ENTRY> letzte;                // each bucket's last entry
    ANTLR3_UINT32 anzahl = 0;   // the table's count when the index was last brought up to date
};

namespace {

constexpr const char *kModul = "klasse";

// The index of `k`'s body table, up to date; null when memory is short (the table's own
// look-up serves then).
KlasseRumpfIndex *rumpfIndex(WyragKlasse *k)
{
    ANTLR3_HASH_TABLE *t = k->ruempfe;
    if (!t || t->allowDups == ANTLR3_TRUE || t->doStrdup != ANTLR3_TRUE)
        return nullptr;
    try {
        if (!k->rumpfIndex)
            k->rumpfIndex = new KlasseRumpfIndex;
        KlasseRumpfIndex *ix = k->rumpfIndex;
        if (ix->anzahl == t->count && ix->letzte.size() == t->modulo)
            return ix;
        // filled from the table: the first use, or bodies put into it by other means
        ix->namen.clear();
        ix->letzte.assign(t->modulo, nullptr);
        for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b)
            for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry) {
                ix->letzte[b] = e;
                if (e->keybase.type == ANTLR3_HASH_TYPE_STR && e->keybase.key.sKey)
                    ix->namen.emplace(reinterpret_cast<const char *>(e->keybase.key.sKey),
                                      static_cast<Rumpf *>(e->data));
            }
        ix->anzahl = t->count;
        return ix;
    } catch (const std::bad_alloc &) {
        delete k->rumpfIndex;
        k->rumpfIndex = nullptr;
        return nullptr;
    }
}

// The body of that name in the table, or null.
Rumpf *rumpfSuchen(WyragKlasse *k, char *name)
{
    if (KlasseRumpfIndex *ix = rumpfIndex(k)) {
        const auto it = ix->namen.find(name);
        return it == ix->namen.end() ? nullptr : it->second;
    }
    return static_cast<Rumpf *>(k->ruempfe->get(k->ruempfe, name));
}

// Puts a body under a name the table does not hold, at the end of its bucket's chain with a
// copy of the key, as the table's put does.
ANTLR3_INT32 rumpfEinfuegen(WyragKlasse *k, char *name, Rumpf *r, void (*freigeben)(void *))
{
    KlasseRumpfIndex *ix = rumpfIndex(k);
    if (!ix)
        return k->ruempfe->put(k->ruempfe, name, r, freigeben);
    ANTLR3_HASH_TABLE *t = k->ruempfe;
    const ANTLR3_UINT32 b =
        antlr3Hash(name, static_cast<ANTLR3_UINT32>(strlen(name))) % t->modulo;
    auto *e = static_cast<pANTLR3_HASH_ENTRY>(malloc(sizeof(ANTLR3_HASH_ENTRY)));
    char *kopie = strdup(name);
    if (!e || !kopie) {
        free(e);
        free(kopie);
        return ANTLR3_ERR_NOMEM;
    }
    try {
        ix->namen.emplace(kopie, r);
    } catch (const std::bad_alloc &) {
        free(e);
        free(kopie);
        return ANTLR3_ERR_NOMEM;
    }
    e->data = r;
    e->free = freigeben;
    e->keybase.type = ANTLR3_HASH_TYPE_STR;
    e->keybase.key.sKey = reinterpret_cast<pANTLR3_UINT8>(kopie);
    e->nextEntry = nullptr;
    if (ix->letzte[b])
        ix->letzte[b]->nextEntry = e;
    else
        t->buckets[b].entries = e;
    ix->letzte[b] = e;
    t->count++;
    ix->anzahl = t->count;
    return ANTLR3_SUCCESS;
}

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
    // A body's destination stacks are empty again when its walk ends: the bodies of the class
    // use those of its default body, which lives as long as they do.
    Rumpf *neu = wyragRumpfAnlegenMitStapeln(node, q, k->stringFactory, k->pTreeParser,
                                             k->raiseException, k->meldungen, k->defaultRumpf,
                                             k->leereSymbole, k->leereListe);
    if (!neu) {
        wyragSystemFehler(k->pTreeParser, k->raiseException, k->meldungen, node, kModul,
                          __LINE__);
        return 0;
    }
    Rumpf *alt = rumpfSuchen(k, schluessel(neu));
    if (alt) {
        k->raiseException(k->pTreeParser, WC_RUMPF_DOPPELT_EXCEPTION,
                          "WC_RUMPF_DOPPELT_EXCEPTION", "", reinterpret_cast<intptr_t>(alt),
                          node);
        neu->free(neu);
        return 0;
    }
    const ANTLR3_INT32 rc = rumpfEinfuegen(k, schluessel(neu), neu, rumpfFreigebenVoid);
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
    delete k->rumpfIndex;
    if (k->ruempfe)
        k->ruempfe->free(k->ruempfe);
    else if (k->defaultRumpf)
        k->defaultRumpf->free(k->defaultRumpf);
    if (k->leereSymbole)
        k->leereSymbole->free(k->leereSymbole);
    if (k->leereListe)
        k->leereListe->free(k->leereListe);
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
    k->leereSymbole = antlr3HashTableNew(RUMPF_SYMBOLE_GROESSE);
    k->leereListe = antlr3VectorNew(RUMPF_VEKTOR_ANFANG);
    k->defaultRumpf = wyragRumpfAnlegen(nullptr, q, stringFactory, treeParser, raise, m);
    if (!k->ruempfe || !k->defaultRumpf || !k->leereSymbole || !k->leereListe) {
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
