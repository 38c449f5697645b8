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

// The runtime's own text operations of a common tree and a common token, read once from
// a tree and a token set up on the stack.
struct Laufzeittext {
    pANTLR3_STRING (*baum)(ANTLR3_BASE_TREE *) = nullptr;
    pANTLR3_STRING (*token)(pANTLR3_COMMON_TOKEN) = nullptr;
    Laufzeittext()
    {
        ANTLR3_COMMON_TREE t;
        memset(&t, 0, sizeof t);
        antlr3SetCTAPI(&t);
        baum = t.baseTree.getText;
        ANTLR3_COMMON_TOKEN k;
        memset(&k, 0, sizeof k);
        antlr3SetTokenAPI(&k);
        token = k.getText;
    }
};

// The node's text where it is bytes of the source: a node of the runtime's common tree whose
// token has no text of its own. The runtime's getText copies those bytes into a new string at
// every call, and the strings are kept until the check ends; the readers here only look at
// them. False where the text is anything else (nil, end of input, a text set by a rule).
bool quellText(ANTLR3_BASE_TREE *node, const char **zeichen, size_t *laenge)
{
    static const Laufzeittext laufzeit;
    if (!node || node->getText != laufzeit.baum || !node->super)
        return false;
    pANTLR3_COMMON_TOKEN t = static_cast<pANTLR3_COMMON_TREE>(node->super)->token;
    if (!t || t->getText != laufzeit.token || t->textState != ANTLR3_TEXT_NONE || !t->input
        || t->input->encoding != ANTLR3_ENC_8BIT || t->type == ANTLR3_TOKEN_EOF
        || node->isNilNode(node) == ANTLR3_TRUE || t->start == 0 || t->stop + 1 < t->start)
        return false;
    *zeichen = reinterpret_cast<const char *>(t->start);
    *laenge = static_cast<size_t>(t->stop + 1 - t->start);
    return true;
}

// The node's text as bytes and length, from the source where it lies there; false for a
// null node or one without text.
bool textLesen(ANTLR3_BASE_TREE *node, const char **zeichen, size_t *laenge)
{
    if (quellText(node, zeichen, laenge))
        return true;
    pANTLR3_STRING s = text(node);
    if (!s)
        return false;
    *zeichen = reinterpret_cast<const char *>(s->chars);
    *laenge = s->len;
    return true;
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
    const char *zeichen = nullptr;
    size_t len = 0;
    if (!textLesen(node, &zeichen, &len))
        return buffer;
    if (len >= size)
        len = wyragUtf8Grenze(zeichen, size - 1);
    memcpy(buffer, zeichen, len);
    buffer[len] = '\0';
    return buffer;
}

size_t knotenTextLaenge(ANTLR3_BASE_TREE *node)
{
    const char *zeichen = nullptr;
    size_t len = 0;
    return textLesen(node, &zeichen, &len) ? len : 0;
}

bool knotenTextZeigen(ANTLR3_BASE_TREE *node, const char **zeichen, size_t *laenge)
{
    return zeichen && laenge && textLesen(node, zeichen, laenge);
}

int32_t knotenTextGleich(ANTLR3_BASE_TREE *node, const char *t)
{
    const char *zeichen = nullptr;
    size_t len = 0;
    if (!t || !textLesen(node, &zeichen, &len))
        return 0;
    return strlen(t) == len && memcmp(zeichen, t, len) == 0 ? 1 : 0;
}

uint32_t knotenZeile(ANTLR3_BASE_TREE *node)
{
    return node && node->getLine ? node->getLine(node) : 0;
}
