// rumpf.cpp: body records, their parameters, locals and destination stacks.
#include "wyra/checker/rumpf.h"

#include "wyra/checker/hashtableiterator.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char *kModul = "rumpf";

// Appends `element`, what the body keeps for `node`, to the list `v`, which frees it with
// `freigeben` from then on. Without the element or the list (memory was short) the element
// goes and the walk ends on the system error.
int32_t eintragen(Rumpf *r, ANTLR3_VECTOR *v, void *element, void (*freigeben)(void *),
                  ANTLR3_BASE_TREE *node)
{
    if (element && v) {
        const ANTLR3_UINT32 vorher = v->count;
        v->add(v, element, freigeben);
        if (v->count != vorher)
            return 0;
    }
    if (element && freigeben)
        freigeben(element);
    wyragSystemFehler(r->pTreeParser, r->raiseException, r->meldungen, node, kModul, __LINE__);
    return WYRAG_KEIN_SPEICHER;
}

// Appends `kopie`, the node kept for `node` (null when there was no memory for it), to the list
// `*liste`, which becomes one of the body's own at its first entry when it is the shared empty
// one (`geteilt`).
int32_t anhaengen(Rumpf *r, ANTLR3_VECTOR **liste, bool *geteilt, ANTLR3_BASE_TREE *kopie,
                  ANTLR3_BASE_TREE *node)
{
    if (kopie && *geteilt) {
        if (ANTLR3_VECTOR *eigen = antlr3VectorNew(RUMPF_VEKTOR_ANFANG)) {
            *liste = eigen;
            *geteilt = false;
        }
    }
    return eintragen(r, *geteilt ? nullptr : *liste, kopie, nullptr, node);
}

// The token of a node's first child, or null.
pANTLR3_COMMON_TOKEN namensToken(ANTLR3_BASE_TREE *node)
{
    ANTLR3_BASE_TREE *name = knotenKind(node, 0);
    return name && name->getToken ? name->getToken(name) : nullptr;
}

bool gleicherName(ANTLR3_BASE_TREE *a, ANTLR3_BASE_TREE *b)
{
    pANTLR3_COMMON_TOKEN x = namensToken(a), y = namensToken(b);
    return x && y && x->index == y->index && x->line == y->line
           && x->charPosition == y->charPosition && x->type == y->type;
}

// The copy of parameter `node` in the body's kept head, which holds the whole parameter list:
// found by type, child count and the token of its name (the same place in the source: one
// parameter of the list only). Null where the head holds none (a check that keeps its trees,
// no head).
ANTLR3_BASE_TREE *imKopf(Rumpf *r, ANTLR3_BASE_TREE *node)
{
    if (!r->definition || r->definition == node || !r->quell_datei
        || r->quell_datei->baeumeBehalten)
        return nullptr;
    ANTLR3_BASE_TREE *liste = knotenKind(r->definition, 1);
    for (uint32_t i = 0; i < knotenAnzahl(liste); ++i) {
        ANTLR3_BASE_TREE *kopie = knotenKind(liste, i);
        if (knotenTyp(kopie) == knotenTyp(node) && knotenAnzahl(kopie) == knotenAnzahl(node)
            && gleicherName(kopie, node))
            return kopie;
    }
    return nullptr;
}

int32_t parameterEintragen(Rumpf *r, ANTLR3_BASE_TREE *node)
{
    if (!r)
        return wyragInternerFehler(nullptr, "parameterEintragen");
    const int32_t typ = knotenTyp(node);
    if (knotenAnzahl(node) < 2
        || (typ != WLV_RUMPF_PARAMETER_REFERENCE && typ != WLV_RUMPF_PARAMETER_VALUE))
        return 0;
    // the host read the parameters with the head
    if (r->hostKopf)
        return 0;
    // the parameter as the kept head holds it; a copy of its own where the head has none
    ANTLR3_BASE_TREE *kopf = imKopf(r, node);
    return anhaengen(r, &r->parameter, &r->geteilteParameter,
                     kopf ? kopf : wyraKnotenBehalten(r->quell_datei, node, KNOTEN_ALLE_KINDER),
                     node);
}

// The host's object for the local `node`, appended to the body's list of them.
int32_t hostLokalEintragen(Rumpf *r, const QuelleSymbolHaken &haken, ANTLR3_BASE_TREE *node)
{
    void *objekt = haken.lokalNehmen(haken.host, node);
    if (objekt && !r->hostLokale)
        r->hostLokale = antlr3VectorNew(RUMPF_VEKTOR_ANFANG);
    return eintragen(r, r->hostLokale, objekt, haken.lokalFreigeben, node);
}

int32_t lokaleEintragen(Rumpf *r, ANTLR3_BASE_TREE *node)
{
    if (!r)
        return wyragInternerFehler(nullptr, "lokaleEintragen");
    if (r->quell_datei && r->quell_datei->symbolHaken.lokalNehmen)
        return hostLokalEintragen(r, r->quell_datei->symbolHaken, node);
    return anhaengen(r, &r->lokale, &r->geteilteLokale,
                     wyraKnotenBehalten(r->quell_datei, node, KNOTEN_ALLE_KINDER), node);
}

int32_t definitionsZeile(Rumpf *r)
{
    if (!r || !r->definition)
        return 0;
    if (knotenTyp(r->definition) == WLV_RUMPF_DEFINITION)
        return static_cast<int32_t>(knotenZeile(knotenKind(r->definition, 0)));
    return static_cast<int32_t>(knotenZeile(r->definition));
}

// A body's own symbol table. The runtime frees string keys itself: the table keeps copies. It
// grows: the global part of a class holds every global variable of the source.
ANTLR3_HASH_TABLE *eigeneSymbole()
{
    return wyraWachsendeTabelle(RUMPF_SYMBOLE_GROESSE);
}

void rumpfFreigeben(Rumpf *r)
{
    if (!r)
        return;
    if (r->parameter && !r->geteilteParameter)
        r->parameter->free(r->parameter);
    if (r->lokale && !r->geteilteLokale)
        r->lokale->free(r->lokale);
    if (r->hostLokale)
        r->hostLokale->free(r->hostLokale);
    if (r->hostKopf && r->hostKopfFreigeben)
        r->hostKopfFreigeben(r->hostKopf);
    if (r->symbole && !r->geteilteSymbole)
        r->symbole->free(r->symbole);
    if (r->breakStapel && !r->geteilteStapel)
        r->breakStapel->free(r->breakStapel);
    if (r->continueStapel && !r->geteilteStapel)
        r->continueStapel->free(r->continueStapel);
    free(r);
}

} // namespace

ANTLR3_HASH_TABLE *wyragRumpfSymbole(Rumpf *r)
{
    if (!r)
        return nullptr;
    if (r->geteilteSymbole) {
        ANTLR3_HASH_TABLE *eigen = eigeneSymbole();
        if (!eigen)
            return nullptr;
        r->symbole = eigen;
        r->geteilteSymbole = false;
    }
    return r->symbole;
}

void wyragSystemFehler(ANTLR3_TREE_PARSER *treeParser, WyragRaiseHook raise, WyragMeldungen *m,
                       ANTLR3_BASE_TREE *node, const char *module, int32_t line)
{
    if (raise)
        raise(treeParser, WC_SYSTEM_EXCEPTION, "WC_SYSTEM_EXCEPTION", "", 0, node);
    if (m && m->outOfMemory)
        m->outOfMemory(m, module, line);
}

Rumpf *wyragRumpfAnlegen(ANTLR3_BASE_TREE *node, Quelldatei *q,
                         ANTLR3_STRING_FACTORY *stringFactory, ANTLR3_TREE_PARSER *treeParser,
                         WyragRaiseHook raise, WyragMeldungen *m)
{
    return wyragRumpfAnlegenMitStapeln(node, q, stringFactory, treeParser, raise, m, nullptr);
}

Rumpf *wyragRumpfAnlegenMitStapeln(ANTLR3_BASE_TREE *node, Quelldatei *q,
                                   ANTLR3_STRING_FACTORY *stringFactory,
                                   ANTLR3_TREE_PARSER *treeParser, WyragRaiseHook raise,
                                   WyragMeldungen *m, Rumpf *stapelVon,
                                   ANTLR3_HASH_TABLE *leereSymbole, ANTLR3_VECTOR *leereListe)
{
    if (!q || !treeParser || !raise || !m || !stringFactory
        || (node && knotenTyp(node) != WLV_RUMPF_DEFINITION)) {
        wyragInternerFehler(m, "wyragRumpfAnlegen");
        return nullptr;
    }
    auto *r = static_cast<Rumpf *>(calloc(1, sizeof(Rumpf)));
    if (!r)
        return nullptr;
    r->parameterEintragen = parameterEintragen;
    r->lokaleEintragen = lokaleEintragen;
    r->definitionsZeile = definitionsZeile;
    r->free = rumpfFreigeben;
    // Only the head of the definition is kept (name and parameter list): the body's block
    // goes with its element. A host that takes the head reads it now; the body keeps the name.
    const QuelleSymbolHaken &haken = q->symbolHaken;
    if (node && haken.kopfNehmen) {
        r->hostKopf = haken.kopfNehmen(haken.host, node);
        r->hostKopfFreigeben = haken.kopfFreigeben;
        if (!r->hostKopf) {
            rumpfFreigeben(r);
            return nullptr;
        }
    }
    r->definition = wyraKnotenBehalten(q, node, r->hostKopf ? 1 : 2);
    r->quell_datei = q;
    r->pTreeParser = treeParser;
    r->raiseException = raise;
    r->meldungen = m;
    // A body without parameters or locals reads the shared empty list for them.
    if (leereListe && leereListe->count == 0) {
        r->parameter = r->lokale = leereListe;
        r->geteilteParameter = r->geteilteLokale = true;
    } else {
        r->parameter = antlr3VectorNew(RUMPF_VEKTOR_ANFANG);
        r->lokale = antlr3VectorNew(RUMPF_VEKTOR_ANFANG);
    }
    // Most bodies never put a symbol: they read the shared empty table until they do.
    if (leereSymbole && leereSymbole->count == 0) {
        r->symbole = leereSymbole;
        r->geteilteSymbole = true;
    } else {
        r->symbole = eigeneSymbole();
    }
    if (stapelVon && stapelVon->breakStapel && stapelVon->continueStapel) {
        r->breakStapel = stapelVon->breakStapel;
        r->continueStapel = stapelVon->continueStapel;
        r->geteilteStapel = true;
    } else {
        r->breakStapel = antlr3StackNew(RUMPF_STAPEL_ANFANG);
        r->continueStapel = antlr3StackNew(RUMPF_STAPEL_ANFANG);
    }
    if (!r->parameter || !r->lokale || !r->symbole || !r->breakStapel || !r->continueStapel
        || (node && !r->definition)) {
        rumpfFreigeben(r);
        return nullptr;
    }

    if (!node) {
        r->name = stringFactory->newStr8(stringFactory, reinterpret_cast<pANTLR3_UINT8>(
                                                            const_cast<char *>("")));
    } else {
        ANTLR3_BASE_TREE *nameKnoten = knotenKind(node, 0);
        pANTLR3_STRING text = nameKnoten ? nameKnoten->getText(nameKnoten) : nullptr;
        if (text && text->chars)
            r->name = stringFactory->newPtr8(stringFactory, text->chars, text->len);
        if (r->name) {
            if (text->len > RUMPF_NAME_MAX)
                raise(treeParser, WP_NAME_LENGTH_EXCEPTION, "WP_NAME_LENGTH_EXCEPTION",
                      "Der Bezeichner ist zu lang.", RUMPF_NAME_MAX, nameKnoten);
        }
        ANTLR3_COMMON_TOKEN *token = node->getToken ? node->getToken(node) : nullptr;
        ANTLR3_COMMON_TOKEN *nameToken = nameKnoten && nameKnoten->getToken
                                             ? nameKnoten->getToken(nameKnoten) : nullptr;
        if (token && nameToken && token->getLine(token) == 0) {
            token->setLine(token, nameToken->getLine(nameToken));
            token->setCharPositionInLine(token, nameToken->getCharPositionInLine(nameToken));
        }
    }
    if (!r->name) {
        rumpfFreigeben(r);
        return nullptr;
    }
    return r;
}
