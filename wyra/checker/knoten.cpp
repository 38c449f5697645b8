// knoten.cpp: small readers of syntax-tree nodes shared by the checker's tables.
#include "wyra/checker/knoten.h"

#include "wyra/checker/quelldatei.h"
#include "wyra/checker/textcut.h"
#include "wyra/parser/wyraparser.h"
#include "wyratokenstrom.h"

#include <antlr3.h>

#include <cstring>

namespace {

pANTLR3_STRING text(ANTLR3_BASE_TREE *node)
{
    if (!node || !node->getText)
        return nullptr;
    pANTLR3_STRING s = node->getText(node);
    return s && s->chars ? s : nullptr;
}

// A token the token stream made: it serves another token once the stream forgets the
// element it lies in, so a copy kept past the element takes a token of its own, made by the
// parser's tree adaptor, which keeps its tokens as long as the copies' nodes.
struct TokenQuelle {
    pANTLR3_COMMON_TOKEN_STREAM strom = nullptr;
    pANTLR3_TOKEN_FACTORY fabrik = nullptr;
};

bool tokenUebernehmen(const TokenQuelle &quelle, ANTLR3_BASE_TREE *kopie)
{
    auto *common = static_cast<pANTLR3_COMMON_TREE>(kopie->super);
    if (!common || !wyraTokenStromGemacht(quelle.strom, common->token))
        return true;
    if (!quelle.fabrik)
        return false;
    pANTLR3_COMMON_TOKEN eigen = quelle.fabrik->newToken(quelle.fabrik);
    if (!eigen)
        return false;
    // the same type, channel, index, position and text (the source's bytes)
    *eigen = *common->token;
    eigen->factoryMade = ANTLR3_TRUE;
    common->token = eigen;
    return true;
}

ANTLR3_BASE_TREE *kopieren(const TokenQuelle &quelle, ANTLR3_BASE_TREE *node, uint32_t kinder)
{
    auto *kopie = static_cast<ANTLR3_BASE_TREE *>(node->dupNode(node));
    if (!kopie)
        return nullptr;
    kopie->u = node->u;
    if (!tokenUebernehmen(quelle, kopie))
        return nullptr;   // the node stays with the factory until it closes
    const ANTLR3_UINT32 anzahl = node->getChildCount(node);
    for (ANTLR3_UINT32 i = 0; i < anzahl && i < kinder; ++i) {
        auto *kind = static_cast<ANTLR3_BASE_TREE *>(node->getChild(node, i));
        if (!kind)
            continue;
        ANTLR3_BASE_TREE *kindKopie = kopieren(quelle, kind, KNOTEN_ALLE_KINDER);
        if (!kindKopie)
            return nullptr;   // the nodes made so far stay with the factory until it closes
        const ANTLR3_UINT32 vorher = kopie->getChildCount(kopie);
        kopie->addChild(kopie, kindKopie);
        if (kopie->getChildCount(kopie) == vorher)
            return nullptr;
    }
    return kopie;
}

} // namespace

ANTLR3_BASE_TREE *wyraKnotenBehalten(const Quelldatei *record, ANTLR3_BASE_TREE *node,
                                     uint32_t kinder)
{
    if (!node || !record || record->baeumeBehalten)
        return node;
    TokenQuelle quelle;
    if (record->parser) {
        quelle.strom = record->parser->tokenStrom;
        if (record->parser->adaptor)
            quelle.fabrik = record->parser->adaptor->tokenFactory;
    }
    return kopieren(quelle, node, kinder);
}

int32_t knotenTyp(ANTLR3_BASE_TREE *node)
{
    return node && node->getType ? static_cast<int32_t>(node->getType(node)) : -1;
}

uint32_t knotenAnzahl(ANTLR3_BASE_TREE *node)
{
    return node && node->getChildCount ? node->getChildCount(node) : 0;
}

ANTLR3_BASE_TREE *knotenKind(ANTLR3_BASE_TREE *node, uint32_t i)
{
    if (i >= knotenAnzahl(node))
        return nullptr;
    return static_cast<ANTLR3_BASE_TREE *>(node->getChild(node, i));
}

const char *knotenTextKopieren(ANTLR3_BASE_TREE *node, char *buffer, size_t size)
{
    buffer[0] = '\0';
    pANTLR3_STRING s = text(node);
    if (!s)
        return buffer;
    size_t len = s->len;
    if (len >= size)
        len = wyragUtf8Grenze(reinterpret_cast<const char *>(s->chars), size - 1);
    memcpy(buffer, s->chars, len);
    buffer[len] = '\0';
    return buffer;
}

size_t knotenTextLaenge(ANTLR3_BASE_TREE *node)
{
    pANTLR3_STRING s = text(node);
    return s ? s->len : 0;
}

int32_t knotenTextGleich(ANTLR3_BASE_TREE *node, const char *t)
{
    pANTLR3_STRING s = text(node);
    if (!s || !t)
        return 0;
    return strlen(t) == s->len && memcmp(s->chars, t, s->len) == 0 ? 1 : 0;
}

uint32_t knotenZeile(ANTLR3_BASE_TREE *node)
{
    return node && node->getLine ? node->getLine(node) : 0;
}
