// feldtexte.cpp: text forms of field references and field descriptions.
#include "wyra/checker/feldtexte.h"

#include "wyra/checker/knoten.h"
#include "wyra/checker/konstante.h"
#include "wyra/checker/textcut.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cinttypes>
#include <cstring>

namespace {

// Appends to a bounded, NUL-terminated buffer; a cut lands on a character boundary.
class Ausgabe {
public:
    // `size` must be at least 1, as the terminator is written at once; the functions below return
    // on a size of 0 before they make an Ausgabe.
    Ausgabe(char *buffer, size_t size) : buf(buffer), size(size) { buf[0] = '\0'; }
    void operator+=(const char *text)
    {
        const size_t len = strlen(buf);
        if (len + 1 >= size)
            return;
        size_t n = strlen(text);
        // With a size of 8 and "abcde" held, "xyz" has 8 - 1 - 5 = 2 bytes left: "xy" goes in and
        // the last byte takes the NUL. A multi-byte character that would straddle the limit is
        // dropped whole.
        if (len + n >= size)
            n = wyragUtf8Grenze(text, size - 1 - len);
        memcpy(buf + len, text, n);
        buf[len + n] = '\0';
    }
    void knoten(ANTLR3_BASE_TREE *node)
    {
        char text[FELDTEXT_VERSCHACHTELT];
        *this += knotenTextKopieren(node, text, sizeof text);
    }

private:
    char *buf;
    size_t size;
};

bool istName(int32_t typ)
{
    return typ == WL_BUCHSTABEN_ZAHLEN_FOLGE || typ == WL_EINZELBUCHSTABE;
}

void indexSchreiben(Ausgabe &aus, ANTLR3_BASE_TREE *index, WyragKonstantenConverter *c)
{
    const int32_t typ = knotenTyp(index);
    if (typ == WLV_FELD) {
        char verschachtelt[FELDTEXT_VERSCHACHTELT];
        // An index that is itself a field reference, as in a[b[2]], recurses; every level holds
        // its own buffer on the stack.
        wp_feld_string(verschachtelt, sizeof verschachtelt, index, c);
        aus += verschachtelt;
        return;
    }
    // Only names go to the converter. Without one, or when it returns non-zero, the index is
    // written as it stands in the source.
    if (istName(typ) && c && c->uint32Konverter) {
        int64_t wert = 0;
        char detail[KONVERTER_DETAIL];
        if (c->uint32Konverter(c, &wert, index, detail) == 0) {
            char zahl[24];
            snprintf(zahl, sizeof zahl, "%" PRId64, wert);
            aus += zahl;
            return;
        }
    }
    aus.knoten(index);
}

} // namespace

void wp_feld_string(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE *node,
                    WyragKonstantenConverter *c)
{
    if (!ausgabe || groesse == 0)
        return;
    Ausgabe aus(ausgabe, groesse);
    if (knotenTyp(node) != WLV_FELD) {
        aus.knoten(node);
        return;
    }
    bool erster = true;
    for (uint32_t i = 0; i < knotenAnzahl(node); ++i) {
        ANTLR3_BASE_TREE *teil = knotenKind(node, i);
        ANTLR3_BASE_TREE *name = knotenKind(teil, 0);
        const int32_t typ = knotenTyp(name);
        // A part whose first child is of another type adds no name and no dot, but its indices are
        // still written.
        if (istName(typ) || typ == WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE) {
            if (!erster)
                aus += ".";
            aus.knoten(name);
            erster = false;
        }
        // Child 0 is the name and the indices start at 1: the children b, 2, 5 give "b[2,5]", a
        // lone b no brackets.
        const uint32_t anzahl = knotenAnzahl(teil);
        if (anzahl <= 1)
            continue;
        aus += "[";
        for (uint32_t j = 1; j < anzahl; ++j) {
            if (j > 1)
                aus += ",";
            indexSchreiben(aus, knotenKind(teil, j), c);
        }
        aus += "]";
    }
}

void wp_feldbes_string(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE *node)
{
    if (!ausgabe || groesse == 0)
        return;
    ANTLR3_BASE_TREE *kkcc = knotenKind(node, 0);
    if (knotenTyp(node) != WLV_FELDBES || !kkcc) {
        Ausgabe(ausgabe, groesse).knoten(node);
        return;
    }
    feldKkccText(ausgabe, groesse, kkcc);
}

int feldKkccText(char *ausgabe, size_t groesse, ANTLR3_BASE_TREE *kkcc)
{
    const int32_t typ = knotenTyp(kkcc);
    // All checks come before the Ausgabe is made, because its constructor empties the buffer,
    // which must stay untouched when 0 is returned.
    if (!ausgabe || groesse == 0 || (typ != WLV_FELDKKCC_ALLOC && typ != WLV_FELDKKCC_FIX)
        || knotenAnzahl(kkcc) == 0)
        return 0;
    Ausgabe aus(ausgabe, groesse);
    for (uint32_t i = 0; i < knotenAnzahl(kkcc); ++i) {
        if (i > 0)
            aus += ",";
        aus.knoten(knotenKind(kkcc, i));
    }
    return 1;
}
