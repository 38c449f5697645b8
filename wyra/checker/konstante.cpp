// konstante.cpp: constant records, the constant manager and the three number converters.
#include "wyra/checker/konstante.h"

#include "wyra/checker/knoten.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/textcut.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdlib>
#include <cstring>

namespace {

// Records the constants a check declares and turns literals or constant names into numbers within
// a 32-bit or 8-bit limit. The manager is set up first and wires its converters back to itself;
// declarations are then entered as records in its vector. A converter reads a literal directly,
// but looks a name up in that vector and then through the external search. Results are message
// numbers, with 0 for success, and the detail buffer carries the finished text. A constant can
// thus be found by a converter only after it has been entered.
constexpr const char *kModul = "konstante";

// Frees the record alone: the declaration node belongs to the tree's factory and the source record
// is only referred to.
void konstanteFreigeben(WyragKonstante *k)
{
    free(k);
}

// Has the signature the vector wants for its entries' free function.
void konstanteFreigebenVoid(void *k)
{
    konstanteFreigeben(static_cast<WyragKonstante *>(k));
}

int32_t speicherFehlt(WyragMeldungen *m, int32_t line)
{
    // The hook's own result is passed on, so the message object decides what the caller sees;
    // without it the fixed code is returned.
    return m && m->outOfMemory ? m->outOfMemory(m, kModul, line) : WYRAG_KEIN_SPEICHER;
}

int32_t eintragen(WyragKonstantenverwaltung *v, ANTLR3_BASE_TREE *node, Quelldatei *q)
{
    if (!v || !v->konstanten)
        return wyragInternerFehler(nullptr, "konstanteEintragen");
    WyragKonstante *k = konstanteErstellen(node, q);
    if (!k) {
        // A null record has two causes. Repeating the creator's own precondition tells a wrong
        // call from a lack of memory.
        if (knotenTyp(node) != WLS_CONST || !q)
            return wyragInternerFehler(v->meldungen, "konstanteEintragen");
        return speicherFehlt(v->meldungen, __LINE__);
    }
    // An unchanged count shows that the add failed; the vector then does not own the record, and
    // it is freed here.
    const ANTLR3_UINT32 vorher = v->konstanten->count;
    v->konstanten->add(v->konstanten, k, konstanteFreigebenVoid);
    if (v->konstanten->count == vorher) {
        konstanteFreigeben(k);
        return speicherFehlt(v->meldungen, __LINE__);
    }
    return 0;
}

void verwaltungFreigeben(WyragKonstantenverwaltung *v)
{
    if (!v)
        return;
    // Frees the vector and, through the registered function, its records. The manager itself is
    // the caller's memory and stays; the null pointer makes a second call harmless.
    if (v->konstanten)
        v->konstanten->free(v->konstanten);
    v->konstanten = nullptr;
}

enum Suche { NichtGefunden, Gefunden };

// Looks a name up among the constants of the check, then through the host.
int32_t suchen(WyragKonstantenverwaltung *v, ANTLR3_BASE_TREE *node, int64_t *value,
               int32_t *found, const WyragKonstante **treffer, char *detail)
{
    *found = NichtGefunden;
    *treffer = nullptr;
    char name[KONVERTER_DETAIL];
    knotenTextKopieren(node, name, sizeof name);
    if (v && v->konstanten) {
        // Walks in order of entry, so the first of two constants with the same name wins.
        for (ANTLR3_UINT32 i = 0; i < v->konstanten->count; ++i) {
            auto *k = static_cast<WyragKonstante *>(v->konstanten->get(v->konstanten, i));
            if (!k || !knotenTextGleich(knotenKind(k->wc_konstanten_deklaration, 0), name))
                continue;
            *found = Gefunden;
            *treffer = k;
            // An overflowed constant also takes this path and yields 0 with result 0; the
            // converter must look at ueberlauf itself.
            if (k->istGanzzahl) {
                *value = k->wert;
                return 0;
            }
            *value = 1;
            // The name exists but its value is no integer literal: found stays set, so the
            // converter reports 129 and not an unknown name.
            wyragFormatieren(detail, KONVERTER_DETAIL, "%s: %s", wyragText(v->meldungen, 129),
                             name);
            return 129;
        }
        // Reached only when no constant of the check matches, so the check's own constants hide
        // external ones.
        if (v->externeSuche)
            return v->externeSuche(v->externeDaten, value, found, node, detail);
    }
    return 0;
}

enum class Grenze { Int32, Uint32, Int8 };

// The largest value accepted, itself included.
int64_t grenzWert(Grenze g)
{
    switch (g) {
    case Grenze::Int32:
        return 2147483647;
    case Grenze::Uint32:
        return 4294967295LL;
    case Grenze::Int8:
        break;
    }
    return 127;
}

// The limit as the converter prints it ("%d", "%u" or "%hhd" of the limit: the same digits).
void grenzeSchreiben(char *buffer, size_t size, Grenze g)
{
    wyragFormatieren(buffer, size, "%lld", static_cast<long long>(grenzWert(g)));
}

// Shared body of the three converters: a literal is tested against the limit at once, any other
// node is taken as a constant's name. The value is preset to 1, so a caller that goes on after an
// error has a usable number.
int32_t konvertieren(WyragKonstantenConverter *c, int64_t *value, ANTLR3_BASE_TREE *node,
                     char *detail, Grenze g)
{
    if (!value || !detail)
        return wyragInternerFehler(nullptr, "Konverter");
    *value = 1;
    detail[0] = '\0';
    // A converter without a manager still handles literals; names are then not found.
    WyragKonstantenverwaltung *v = c ? c->verwaltung : nullptr;
    WyragMeldungen *m = v ? v->meldungen : nullptr;
    if (!node)
        return wyragInternerFehler(m, "Konverter");
    char text[KONVERTER_DETAIL];
    knotenTextKopieren(node, text, sizeof text);
    char grenze[24];
    grenzeSchreiben(grenze, sizeof grenze, g);

    if (knotenTyp(node) == WL_POS_INT_LITERAL) {
        int64_t zahl = 0;
        // The limit for g cannot be tested on a number that does not fit 64 bits, so the message
        // shows the text and not a value.
        if (wyragDezimalLesen(text, &zahl) != 0) {
            // beyond 64 bits: above every limit, the digits as written
            wyragFormatieren(detail, KONVERTER_DETAIL, "%s%s < %s", wyragText(m, 116), grenze,
                             text);
            return 116;
        }
        if (zahl < 0) {
            wyragFormatieren(detail, KONVERTER_DETAIL, "%s0 > %lld", wyragText(m, 131),
                             static_cast<long long>(zahl));
            return 131;
        }
        // With the Int8 limit, 127 passes, while 300 gives 116 and a detail ending in "127 < 300".
        if (zahl > grenzWert(g)) {
            wyragFormatieren(detail, KONVERTER_DETAIL, "%s%s < %lld", wyragText(m, 116), grenze,
                             static_cast<long long>(zahl));
            return 116;
        }
        *value = zahl;
        return 0;
    }

    int64_t wert = 1;
    int32_t found = NichtGefunden;
    const WyragKonstante *treffer = nullptr;
    const int32_t r = suchen(v, node, &wert, &found, &treffer, detail);
    // A non-zero result without a find is the external search's own error, and its detail is kept;
    // only a plain miss becomes 133.
    if (found == NichtGefunden) {
        if (r != 0)
            return r;
        wyragFormatieren(detail, KONVERTER_DETAIL, "%s %s", wyragText(m, 133), text);
        return 133;
    }
    // Must come before the limit test: the stored value of such a constant is 0 and would pass as
    // valid. The digits are read again from the declaration's second child.
    if (treffer && treffer->istGanzzahl && treffer->ueberlauf) {
        // beyond 64 bits: above every limit, the digits as written
        char ziffern[KONVERTER_DETAIL];
        knotenTextKopieren(knotenKind(treffer->wc_konstanten_deklaration, 1), ziffern,
                           sizeof ziffern);
        wyragFormatieren(detail, KONVERTER_DETAIL, "%s%s, %s=%s", wyragText(m, 130), grenze,
                         text, ziffern);
        return 130;
    }
    // For a constant N of 200 and the Int8 limit the detail ends in "127, N=200".
    if (r == 0 && wert > grenzWert(g)) {
        wyragFormatieren(detail, KONVERTER_DETAIL, "%s%s, %s=%llu", wyragText(m, 130), grenze,
                         text, static_cast<unsigned long long>(wert));
        return 130;
    }
    *value = r == 0 ? wert : 1;
    // Carries 129 or an external error for a name that was found; the value is then 1.
    return r;
}

} // namespace

// Reads an optional minus and decimal digits up to the end of the text. On failure it returns 1
// and leaves the value at 0; an empty text, a lone "-" and any other character fail.
int32_t wyragDezimalLesen(const char *text, int64_t *value)
{
    *value = 0;
    if (!text)
        return 1;
    const bool negativ = *text == '-';
    if (negativ)
        ++text;
    if (!*text)
        return 1;
    uint64_t betrag = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return 1;
        const uint64_t ziffer = static_cast<uint64_t>(*text - '0');
        // Tests before multiplying, so the sum cannot wrap. With 1844674407370955161 read so far,
        // a next digit 5 just fits and 6 is refused.
        if (betrag > (UINT64_MAX - ziffer) / 10)
            return 1;
        betrag = betrag * 10 + ziffer;
    }
    // The negative side reaches one further: -9223372036854775808 is read, the same digits without
    // the minus are not. The unsigned subtraction below avoids negating a signed value that has no
    // positive counterpart.
    const uint64_t grenze = negativ ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (betrag > grenze)
        return 1;
    *value = negativ ? static_cast<int64_t>(0 - betrag) : static_cast<int64_t>(betrag);
    return 0;
}

WyragKonstante *konstanteErstellen(ANTLR3_BASE_TREE *node, Quelldatei *q)
{
    if (knotenTyp(node) != WLS_CONST || !q) {
        wyragInternerFehler(nullptr, "konstanteErstellen");
        return nullptr;
    }
    auto *k = static_cast<WyragKonstante *>(calloc(1, sizeof(WyragKonstante)));
    if (!k)
        return nullptr;
    k->free = konstanteFreigeben;
    k->quell_datei = q;
    // The record outlives the top-level element it was declared in, so it needs a node that stays
    // valid after the element's nodes are given back.
    k->wc_konstanten_deklaration = wyraKnotenBehalten(q, node, KNOTEN_ALLE_KINDER);
    if (!k->wc_konstanten_deklaration) {
        free(k);
        return nullptr;
    }
    // From here on only the kept node is read: child 0 is the name, child 1 the value.
    node = k->wc_konstanten_deklaration;
    ANTLR3_BASE_TREE *wert = knotenKind(node, 1);
    // Any other kind of value leaves istGanzzahl at 0, and the constant is recorded all the same.
    if (knotenAnzahl(node) >= 2 && knotenTyp(wert) == WL_POS_INT_LITERAL) {
        k->istGanzzahl = 1;
        char text[KONVERTER_DETAIL];
        k->ueberlauf = wyragDezimalLesen(knotenTextKopieren(wert, text, sizeof text), &k->wert);
    }
    return k;
}

int32_t wyragKonstantenverwaltungAnlegen(WyragKonstantenverwaltung *v, void *externeDaten,
                                         WyragExterneSuche externeSuche, WyragMeldungen *m)
{
    if (!v)
        return wyragInternerFehler(m, "wyragKonstantenverwaltungAnlegen");
    // Clears without freeing, so a manager that still holds a vector must be freed before it is
    // set up again.
    memset(v, 0, sizeof *v);
    v->konstanteEintragen = eintragen;
    v->free = verwaltungFreigeben;
    // The converter stores the manager's address, so the manager must stay where it is while its
    // converter is used.
    wyragKonstantenConverterAnlegen(&v->konverter, wyragInt32Konverter, wyragUint32Konverter,
                                    wyragInt8Konverter, v);
    v->externeSuche = externeSuche;
    v->externeDaten = externeDaten;
    v->meldungen = m;
    v->konstanten = antlr3VectorNew(KONSTANTEN_ANFANG);
    // The manager stays usable for its free function; entering a constant then reports an internal
    // error.
    if (!v->konstanten)
        return speicherFehlt(m, __LINE__);
    return 0;
}

int32_t wyragKonstantenConverterAnlegen(WyragKonstantenConverter *c, WyragKonverter int32,
                                        WyragKonverter uint32, WyragKonverter int8,
                                        WyragKonstantenverwaltung *v)
{
    if (!c)
        return wyragInternerFehler(v ? v->meldungen : nullptr,
                                   "wyragKonstantenConverterAnlegen");
    c->int32Konverter = int32;
    c->uint32Konverter = uint32;
    c->int8Konverter = int8;
    c->verwaltung = v;
    return 0;
}

int32_t wyragInt32Konverter(WyragKonstantenConverter *c, int64_t *value, ANTLR3_BASE_TREE *node,
                            char *detail)
{
    return konvertieren(c, value, node, detail, Grenze::Int32);
}

int32_t wyragUint32Konverter(WyragKonstantenConverter *c, int64_t *value,
                             ANTLR3_BASE_TREE *node, char *detail)
{
    return konvertieren(c, value, node, detail, Grenze::Uint32);
}

int32_t wyragInt8Konverter(WyragKonstantenConverter *c, int64_t *value, ANTLR3_BASE_TREE *node,
                           char *detail)
{
    return konvertieren(c, value, node, detail, Grenze::Int8);
}
