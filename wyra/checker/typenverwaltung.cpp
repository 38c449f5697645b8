// typenverwaltung.cpp: the type manager: named types, structure layout and field types.
#include "wyra/checker/typenverwaltung.h"

#include "wyra/checker/feldtexte.h"
#include "wyra/checker/hashtableiterator.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/konstante.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Turns declaration trees of structure types into Struktur records that give each field a
// position, length and alignment. typDefinieren creates the Struktur, strukturliste hands its
// field list to liste, and liste calls feld for a plain field or itself for the branches of a
// union; for an inline structure feld goes back into liste. Elementary fields pass through feldTyp
// and kkccFeld, which split a description into record form and picture. The manager holds the
// shared state: strukturen owns the structures, typen finds them by name. A type has to be defined
// before a field names it, because feld looks names up during layout.
constexpr const char *kModul = "typenverwaltung";
constexpr uint64_t kLaengeMax = 4294967295ULL;   // positions and lengths are 32-bit

// Returns the status of the outOfMemory hook when there is one, so the hook decides what the
// caller passes on; without it the plain memory status goes up.
int32_t speicherFehlt(WyragTypenverwaltung *v, int32_t line)
{
    WyragMeldungen *m = v->meldungen;
    return m && m->outOfMemory ? m->outOfMemory(m, kModul, line) : WYRAG_KEIN_SPEICHER;
}

// Passes one message to the compiler sink and returns the sink's status, or 0 without a sink, so 0
// does not prove that nothing went wrong. The current source file is read through a double pointer
// at the time of the call, so a message names the file being worked on now.
__attribute__((format(printf, 5, 6)))
int32_t melden(WyragTypenverwaltung *v, bool warnung, ANTLR3_BASE_TREE *node, int32_t number,
               const char *format, ...)
{
    WyragCompilerMeldungen *sink = v->compilerMeldungen;
    if (!sink)
        return 0;
    const Quelldatei *q = v->aktuelleQuelldatei ? *v->aktuelleQuelldatei : nullptr;
    const char *datei = q ? q->name : "";
    const char art = q ? q->artBuchstabe : '?';
    va_list args;
    va_start(args, format);
    const int32_t r = warnung ? sink->vWarning(sink, node, datei, art, number, format, args)
                              : sink->vError(sink, node, datei, art, number, format, args);
    va_end(args);
    return r;
}

// `ziel` must hold TYP_NAME_GROESSE bytes; the size is not passed in, so a smaller buffer would be
// overrun.
void nameKopieren(char *ziel, ANTLR3_BASE_TREE *node)
{
    knotenTextKopieren(node, ziel, TYP_NAME_GROESSE);
}

int32_t istNumerisch(char letter)
{
    // The cast to unsigned char keeps letters above 127 from becoming a negative table index where
    // char is signed.
    return (kkcc_typen[static_cast<unsigned char>(letter)] & (KKCC_BINARY_INT | KKCC_BINARY_REAL))
               ? 1 : 0;
}

bool istVorzeichen(char letter)
{
    return (kkcc_typen[static_cast<unsigned char>(letter)] & KKCC_SIGNED) != 0;
}

// Only powers of two from 2 to 16 are alignments; anything else (an odd numeric length,
// already an error of its own) counts as none.
uint8_t ausrichtung(uint64_t wert)
{
    return (wert == 2 || wert == 4 || wert == 8 || wert == 16) ? static_cast<uint8_t>(wert) : 0;
}

// The description's text form for details.
const char *beschreibungText(char *buffer, size_t size, ANTLR3_BASE_TREE *kkcc)
{
    buffer[0] = '\0';
    feldKkccText(buffer, size, kkcc);
    return buffer;
}

// Where a message about a description stands: its first token (the type letter). The
// description's own node is made by the parser and carries no column of its own.
ANTLR3_BASE_TREE *beschreibungOrt(ANTLR3_BASE_TREE *kkcc)
{
    ANTLR3_BASE_TREE *erstes = knotenAnzahl(kkcc) > 0 ? knotenKind(kkcc, 0) : nullptr;
    return erstes ? erstes : kkcc;
}

// The picture of a record description; 0 or the sink's status after 28 or 29.
int32_t bildAbleiten(WyragTypenverwaltung *v, Feldbeschreibung *f, ANTLR3_BASE_TREE *kkcc)
{
    kkccfeldTyp &satz = f->satz;
    kkccfeldTyp &bild = f->bild;
    bild.position = 1;
    char text[WYRAG_MELDUNG_LAENGE];
    // '9' has to be handled before the numeric test below: its length is taken over as the picture
    // width, while the switch reads a length as a number of bytes. A '9' of length 7 gives picture
    // 'H' of width 7.
    if (satz.type == '9') {
        bild.type = 'H';
        bild.length = satz.length;
        bild.decimals = satz.decimals;
        return 0;
    }
    if (satz.type == 'W' || satz.type == 'X') {
        bild.type = satz.type;
        bild.length = satz.length;
        bild.decimals = satz.decimals;
        return 0;
    }
    // A letter without a numeric bit gets a one-character 'X' picture before error 28 is reported,
    // so the description holds usable values if the caller goes on.
    if (!istNumerisch(satz.type)) {
        bild.length = 1;
        bild.type = 'X';
        return melden(v, false, beschreibungOrt(kkcc), 28, " %s", beschreibungText(text, sizeof text, kkcc));
    }
    bild.decimals = satz.decimals;
    const bool vorzeichen = istVorzeichen(satz.type);
    bild.type = vorzeichen ? 'G' : 'H';
    // The width is the digit count of the largest unsigned value of that many bytes, plus one for
    // the sign. Two bytes reach 65535, so 5 unsigned and 6 signed; four bytes reach 4294967295, so
    // 10 and 11.
    switch (satz.length) {
    case 1:
        bild.length = vorzeichen ? 4 : 3;
        return 0;
    case 2:
        bild.length = vorzeichen ? 6 : 5;
        return 0;
    case 4:
        bild.length = vorzeichen ? 11 : 10;
        return 0;
    case 8:
        bild.length = vorzeichen ? 21 : 20;
        return 0;
    default:
        break;
    }
    // Other lengths take the widest picture, that of 8 bytes, and report 29.
    bild.length = vorzeichen ? 21 : 20;
    return melden(v, false, beschreibungOrt(kkcc), 29, " %s", beschreibungText(text, sizeof text, kkcc));
}

// One number of a description through a converter; a failure reports 132 at the child.
int32_t zahlLesen(WyragTypenverwaltung *v, bool achtBit, ANTLR3_BASE_TREE *kind, int64_t *wert,
                  int32_t *status)
{
    // Without a converter from the manager the built-in one does the work and gets a null
    // converter object, so reading numbers does not depend on a configured manager.
    WyragKonstantenConverter *c = v->konverter;
    char detail[KONVERTER_DETAIL] = "";
    WyragKonverter k = c ? (achtBit ? c->int8Konverter : c->uint32Konverter) : nullptr;
    const int32_t r = k ? k(c, wert, kind, detail)
                        : (achtBit ? wyragInt8Konverter : wyragUint32Konverter)(nullptr, wert,
                                                                              kind, detail);
    if (r != 0) {
        // `status` keeps the first nonzero sink status; later failures in the same description are
        // still reported but do not replace it.
        const int32_t s = melden(v, false, kind, 132, " %s", detail);
        if (*status == 0)
            *status = s;
    }
    return r;
}

// Reads a description by the position of its children: 0 record letter, 1 length, 2 decimals, 3
// picture letter, 4 picture length, 5 picture decimals. With fewer than four children the picture
// is derived by bildAbleiten. Apart from a wrong node type, errors do not stop the reading at
// once; the first nonzero status is returned at the end, so one pass can report several mistakes.
int32_t kkccFeld(WyragTypenverwaltung *v, Feldbeschreibung *f, ANTLR3_BASE_TREE *kkcc,
                 uint32_t position)
{
    const int32_t typ = knotenTyp(kkcc);
    if (typ != WLV_FELDKKCC_FIX && typ != WLV_FELDKKCC_ALLOC)
        return WYRAG_UNGUELTIGER_BAUM;
    // Both halves are reset first, so parts absent from the tree stay 0. The picture starts at 1,
    // the record form at the field's place in the structure.
    f->satz = kkccfeldTyp{position, 0, 0, 0, {0, 0}};
    f->bild = kkccfeldTyp{1, 0, 0, 0, {0, 0}};
    const uint32_t anzahl = knotenAnzahl(kkcc);
    if (anzahl == 0) {
        f->satz.length = f->bild.length = 1;
        f->satz.type = f->bild.type = 'X';
        return melden(v, false, kkcc, 172, "%s", "");
    }
    char buchstabe[TYP_NAME_GROESSE];
    knotenTextKopieren(knotenKind(kkcc, 0), buchstabe, sizeof buchstabe);
    f->satz.type = buchstabe[0];
    // The record length stays 0 for this kind, with a valid letter or not; feld takes length 0 as
    // the sign of a variable-length field.
    if (typ == WLV_FELDKKCC_ALLOC) {
        if (f->satz.type == 'W' || f->satz.type == 'X') {
            f->bild.type = f->satz.type;
            return 0;
        }
        f->bild.type = 'X';
        return melden(v, false, beschreibungOrt(kkcc), 122, " %c", f->satz.type);
    }
    char text[WYRAG_MELDUNG_LAENGE];
    if (anzahl == 1) {
        // 'B' is the one letter that may stand without a length and then means 4 bytes. Other
        // single letters report 27 and become one byte wide.
        if (f->satz.type == 'B') {
            f->satz.length = 4;
            return bildAbleiten(v, f, kkcc);
        }
        f->satz.length = f->bild.length = 1;
        f->bild.type = 'X';
        return melden(v, false, beschreibungOrt(kkcc), 27, " %s", beschreibungText(text, sizeof text, kkcc));
    }
    int32_t status = 0;
    // The values are preset before each read: 1 for lengths, 0 for decimals.
    int64_t wert = 1;
    zahlLesen(v, false, knotenKind(kkcc, 1), &wert, &status);
    f->satz.length = static_cast<uint32_t>(wert);
    if (anzahl > 2) {
        wert = 0;
        zahlLesen(v, true, knotenKind(kkcc, 2), &wert, &status);
        f->satz.decimals = static_cast<int8_t>(wert);
    }
    if ((f->satz.type == 'r' || f->satz.type == 'R') && f->satz.decimals == 0) {
        const int32_t s = melden(v, true, beschreibungOrt(kkcc), 175, " %c %d", f->satz.type, f->satz.decimals);
        if (status == 0)
            status = s;
    }
    if (anzahl < 4) {
        // The derivation runs even after a failed number, but its status counts only if nothing
        // was reported before.
        const int32_t s = bildAbleiten(v, f, kkcc);
        return status != 0 ? status : s;
    }
    knotenTextKopieren(knotenKind(kkcc, 3), buchstabe, sizeof buchstabe);
    f->bild.type = buchstabe[0];
    if (anzahl > 4) {
        wert = 1;
        zahlLesen(v, false, knotenKind(kkcc, 4), &wert, &status);
        f->bild.length = static_cast<uint32_t>(wert);
    }
    if (anzahl > 5) {
        wert = 0;
        zahlLesen(v, true, knotenKind(kkcc, 5), &wert, &status);
        f->bild.decimals = static_cast<int8_t>(wert);
    }
    return status;
}

// Handles a WLV_FELDBES node: child 0 is the description, child 1 the optional field texts. The
// texts are registered even when kkccFeld reported an error.
int32_t feldTyp(WyragTypenverwaltung *v, int32_t *art, Feldbeschreibung *f,
                ANTLR3_BASE_TREE *node, uint32_t position)
{
    if (!v || !art || !f)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "feldTyp");
    ANTLR3_BASE_TREE *kkcc = knotenKind(node, 0);
    const int32_t typ = knotenTyp(kkcc);
    if (knotenTyp(node) != WLV_FELDBES || (typ != WLV_FELDKKCC_ALLOC && typ != WLV_FELDKKCC_FIX))
        return WYRAG_UNGUELTIGER_BAUM;
    *art = typ == WLV_FELDKKCC_ALLOC ? FELD_ALLOC : FELD_FIX;
    // -1 marks a text that is not there. Both are set before the early return below, so a field
    // without texts does not carry stale numbers.
    f->text1 = f->text2 = -1;
    const int32_t r = kkccFeld(v, f, kkcc, position);
    ANTLR3_BASE_TREE *texte = knotenKind(node, 1);
    if (knotenTyp(texte) != WLV_FELDTEXTE || knotenAnzahl(texte) == 0 || !v->stringLiteralAnlegen)
        return r;
    char text[WYRAG_MELDUNG_LAENGE];
    int32_t t = v->stringLiteralAnlegen(v->host, &f->text1,
                                        knotenTextKopieren(knotenKind(texte, 0), text,
                                                           sizeof text), nullptr);
    if (t == 0 && knotenAnzahl(texte) > 1)
        t = v->stringLiteralAnlegen(v->host, &f->text2,
                                    knotenTextKopieren(knotenKind(texte, 1), text, sizeof text),
                                    nullptr);
    // A failure to register a text takes precedence over the status of the description.
    return t != 0 ? t : r;
}

int32_t funktion(WyragTypenverwaltung *v, Feldbeschreibung *f, uint8_t *parameterAnzahl,
                 ANTLR3_BASE_TREE *node, uint32_t position)
{
    if (!v || !f || !parameterAnzahl)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "handle_wc_function");
    if (knotenTyp(node) != WLV_RUMPF_PARAMETER_LISTE)
        return WYRAG_UNGUELTIGER_BAUM;
    // A function field takes 4 bytes in the record, and its picture has width 10, the same as
    // bildAbleiten gives an unsigned 4-byte number.
    f->satz = kkccfeldTyp{position, 4, 'P', 0, {0, 0}};
    f->bild = kkccfeldTyp{1, 10, 'H', 0, {0, 0}};
    f->text1 = f->text2 = -1;
    *parameterAnzahl = static_cast<uint8_t>(knotenAnzahl(node));
    return 0;
}

// Frees the structure and its field vector, which releases the StrukturTeil entries through the
// `free` given when feld added them. A nested structure that a field refers to is not freed here:
// it has its own entry in the manager's strukturen vector.
void strukturFreigeben(Struktur *s)
{
    if (!s)
        return;
    if (s->felder)
        s->felder->free(s->felder);
    free(s);
}

void strukturFreigebenVoid(void *s)
{
    strukturFreigeben(static_cast<Struktur *>(s));
}

// Creates an empty structure that belongs to v->strukturen from the start. Callers must not free
// it when a later step fails; it stays in the vector until the manager is released.
int32_t strukturAnlegen(WyragTypenverwaltung *v, Struktur **ergebnis)
{
    if (!v || !ergebnis)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "strukturAnlegen");
    *ergebnis = nullptr;
    auto *s = static_cast<Struktur *>(calloc(1, sizeof(Struktur)));
    if (!s)
        return speicherFehlt(v, __LINE__);
    s->felder = antlr3VectorNew(STRUKTUR_FELDER_ANFANG);
    const ANTLR3_UINT32 vorher = v->strukturen->count;
    if (s->felder)
        v->strukturen->add(v->strukturen, s, strukturFreigebenVoid);
    // The unchanged count shows that the vector did not take the entry. It also covers the skipped
    // add after a failed antlr3VectorNew, so in both cases the structure still belongs to this
    // function and is freed here.
    if (!s->felder || v->strukturen->count == vorher) {
        strukturFreigeben(s);
        return speicherFehlt(v, __LINE__);
    }
    s->index = v->strukturZaehler++;
    s->reserve = -1;
    *ergebnis = s;
    return 0;
}

// The quoted pair "structure.field" that alignment warnings begin with.
struct Paar {
    // Room for two names of at most TYP_NAME_GROESSE - 1 bytes, the quotes, the dot and the NUL.
    char text[2 * TYP_NAME_GROESSE + 8];
    Paar(const Struktur *s, const StrukturTeil *t)
    {
        snprintf(text, sizeof text, "\"%s.%s\"", s->name, t->name);
    }
};

int32_t liste(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *list, Struktur *s, uint64_t &position);

// A position or length beyond 32 bits: error 116 at the field; UINT64_MAX stands for "more".
int32_t laengeZuGross(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *name, uint64_t wert)
{
    melden(v, false, name, 116, "%llu < %s%llu", static_cast<unsigned long long>(kLaengeMax),
           wert == UINT64_MAX ? ">" : "",
           static_cast<unsigned long long>(wert));
    // Returns the fixed number rather than the sink's status, so the layout stops even if the sink
    // answers 0 or is absent.
    return 116;
}

// Lays out one WLV_TYPDEKL at `position`.
int32_t feld(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *dekl, Struktur *s, uint64_t &position)
{
    ANTLR3_BASE_TREE *name = knotenKind(dekl, 0);
    ANTLR3_BASE_TREE *typ = knotenKind(dekl, 1);
    if (!name || !typ)
        return WYRAG_UNGUELTIGER_BAUM;
    auto *t = static_cast<StrukturTeil *>(calloc(1, sizeof(StrukturTeil)));
    if (!t)
        return speicherFehlt(v, __LINE__);
    const ANTLR3_UINT32 vorher = s->felder->count;
    // From here the vector owns `t`, so the error returns further down leave it alone. The count
    // check catches an add that failed, where `t` is still ours.
    s->felder->add(s->felder, t, free);
    if (s->felder->count == vorher) {
        free(t);
        return speicherFehlt(v, __LINE__);
    }
    nameKopieren(t->name, name);
    // A provisional start: alignment may move it further down.
    t->position = static_cast<uint32_t>(position);
    t->zeile = static_cast<int32_t>(knotenZeile(name));
    uint64_t feldAlign = 0;
    const char *bezugName = "";
    switch (knotenTyp(typ)) {
    case WL_BUCHSTABEN_ZAHLEN_FOLGE:
    case WL_EINZELBUCHSTABE:
    case WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE: {
        char typName[TYP_NAME_GROESSE];
        nameKopieren(typName, typ);
        // Known structures come first; a name not in the table is left to the satzbezeichnerSuchen
        // hook. The field refers to the shared structure and copies its length, so padding added
        // below changes this field and not the type.
        if (auto *bekannt = static_cast<Struktur *>(v->typen->get(v->typen, typName))) {
            t->art = FELD_STRUKTUR;
            t->daten.struktur = bekannt;
            t->laenge = bekannt->laenge;
            t->variabel = bekannt->hatVariableLaenge;
            feldAlign = bekannt->maxAlign;
            bezugName = bekannt->name;
            break;
        }
        t->art = FELD_SATZBEZEICHNER;
        int32_t laenge = 0;
        void *satz = nullptr;
        const int32_t r = v->satzbezeichnerSuchen
                              ? v->satzbezeichnerSuchen(v, &satz, typName, typ, &laenge)
                              : WYRAG_UNGUELTIGER_BAUM;
        if (r != 0)
            return r;
        if (!satz)
            return wyragInternerFehler(v->meldungen, "satzbezeichnerSuchen");
        t->daten.satzbezeichner = satz;
        t->laenge = static_cast<uint32_t>(laenge);
        const auto *sb = static_cast<const WyragSatzbezeichner *>(satz);
        feldAlign = sb->align;
        bezugName = sb->name;
        break;
    }
    case WLV_FELDBES: {
        const int32_t r = feldTyp(v, &t->art, &t->daten.feld, typ, t->position);
        // Just these two statuses end the layout. After other ones the field is laid out with the
        // values that feldTyp left, so following fields are still checked.
        if (r == WYRAG_UNGUELTIGER_BAUM || r == WYRAG_KEIN_SPEICHER)
            return r;
        t->laenge = t->daten.feld.satz.length;
        // A length of 0 marks the field as variable, and the flag travels up to the enclosing
        // structure at the end.
        t->variabel = t->laenge == 0 ? 1 : 0;
        if (istNumerisch(t->daten.feld.satz.type) && t->laenge >= 2)
            feldAlign = static_cast<uint8_t>(t->laenge);
        break;
    }
    case WLV_RUMPF_PARAMETER_LISTE: {
        t->art = FELD_FUNKTION;
        const int32_t r = funktion(v, &t->daten.feld, &t->parameterAnzahl, typ, t->position);
        if (r != 0)
            return r;
        t->laenge = 4;
        feldAlign = 4;
        break;
    }
    case WLV_STRUKTURLISTE: {
        Struktur *innen = nullptr;
        int32_t r = strukturAnlegen(v, &innen);
        if (r != 0)
            return r;
        // An inline structure counts its positions from 1 on its own, independent of where it lies
        // in the outer one. Its name stays empty, so messages about its fields show an empty
        // structure name.
        uint64_t innenPosition = 1;
        r = liste(v, typ, innen, innenPosition);
        if (r != 0)
            return r;
        t->art = FELD_STRUKTUR;
        t->daten.struktur = innen;
        t->laenge = innen->laenge;
        t->variabel = innen->hatVariableLaenge;
        feldAlign = innen->maxAlign;
        bezugName = innen->name;
        break;
    }
    default:
        return WYRAG_UNGUELTIGER_BAUM;
    }
    uint8_t c = ausrichtung(feldAlign);

    // a structure's length should be a multiple of its alignment
    if (t->art == FELD_STRUKTUR || t->art == FELD_SATZBEZEICHNER) {
        // The larger of the manager's alignment and the field's own one decides. The mask a - 1
        // works only for powers of two, so v->align must be one. With v->align 4, own alignment 2
        // and length 6, the rest is 2 and the gap 2: warning 191 and a length of 8. With v->align
        // 0 the same check gives only warning 190 and the length stays.
        const uint32_t a = static_cast<uint32_t>(v->align) > c ? static_cast<uint32_t>(v->align)
                                                               : c;
        const uint32_t rest = a >= 2 ? (t->laenge & (a - 1)) : 0;
        if (rest > 0) {
            const uint32_t luecke = a - rest;
            const bool fuellen = v->align != 0;
            const Paar paar(s, t);
            melden(v, true, name, fuellen ? 191 : 190,
                   " %s (%s) %s: %u, %s: %u %s: %llu (+%u)", paar.text, bezugName,
                   wyragText(v->meldungen, 196), a, wyragText(v->meldungen, 194), t->laenge,
                   wyragText(v->meldungen, fuellen ? 195 : 197),
                   static_cast<unsigned long long>(t->laenge) + luecke, luecke);
            if (fuellen && uint64_t(t->laenge) + luecke > kLaengeMax)
                return laengeZuGross(v, name, uint64_t(t->laenge) + luecke);
            if (fuellen)
                t->laenge += luecke;
        }
    }

    // v->align selects the mode: 0 warns about a misplaced field but leaves it there, 1 moves it
    // to its own alignment, and 2 or more replaces the field's alignment, upwards as well as
    // downwards. Fields without an alignment, such as character fields, are not moved in any mode.
    if (c != 0) {
        if (v->align >= 2) {
            // Warning 187 is for a lowered alignment, and only when this position really misses
            // the field's own boundary.
            if (v->align < c && ((position - 1) & (c - 1)) != 0) {
                const Paar paar(s, t);
                melden(v, true, name, 187, " %s %s: %d, %s %d, %s: %llu", paar.text,
                       wyragText(v->meldungen, 196), v->align, wyragText(v->meldungen, 197), c,
                       wyragText(v->meldungen, 198), static_cast<unsigned long long>(position));
            }
            c = static_cast<uint8_t>(v->align);
        }
        if (c > t->maxAlign)
            t->maxAlign = c;
        // Positions count from 1, so the offset is position - 1. At position 6 with alignment 4
        // the offset 5 leaves 1, the gap is 3 and the field moves to position 9, offset 8.
        const uint64_t versatz = (position - 1) & (c - 1);
        if (versatz > 0) {
            const uint64_t luecke = c - versatz;
            const bool schieben = v->align != 0;
            const Paar paar(s, t);
            melden(v, true, name, schieben ? 193 : 192,
                   " %s %s: %d, %s %s: %llu %s: %llu (+%llu)", paar.text,
                   wyragText(v->meldungen, 196), c, wyragText(v->meldungen, 198),
                   wyragText(v->meldungen, 199), static_cast<unsigned long long>(position),
                   wyragText(v->meldungen, schieben ? 195 : 197),
                   static_cast<unsigned long long>(position + luecke),
                   static_cast<unsigned long long>(luecke));
            if (schieben) {
                // The gap counts in both the running position and the structure's length; moving
                // just one would put them out of step for the fields that follow.
                position += luecke;
                s->laenge = static_cast<uint32_t>(s->laenge + luecke);
                t->position = static_cast<uint32_t>(position);
                // The description has its own copy of the start, stored before the shift, and must
                // move along. The test relies on the numbering of the field kinds, so a new kind
                // has to be placed on the right side of FELD_FUNKTION.
                if (t->art <= FELD_FUNKTION)
                    t->daten.feld.satz.position = t->position;
            }
        }
    }

    if (!v->dimensionenEintragen)
        return wyragInternerFehler(v->meldungen, "dimensionenEintragen");
    // The hook gets the length after any padding, so array elements are spaced by the padded size.
    // It has to fill t->dim64, which is read right after.
    const int32_t r = v->dimensionenEintragen(v->dimensionenDaten, &t->dim64,
                                              &t->dimensionsKennung, nullptr, t->laenge,
                                              knotenKind(dekl, 2));
    if (r != 0)
        return r;
    // Unused dimensions must be 1. A 0 would make the product 0 and hide the field's size, so it
    // is refused.
    const uint32_t *anz = t->dim64.anz;
    if (anz[0] < 1 || anz[1] < 1 || anz[2] < 1)
        return WYRAG_UNGUELTIGER_BAUM;
    // 64-bit arithmetic with overflow checks: a layout beyond 32 bits is an error, not a wrap
    uint64_t gesamt = t->laenge;
    bool ueber = __builtin_mul_overflow(gesamt, uint64_t(anz[0]), &gesamt)
                 || __builtin_mul_overflow(gesamt, uint64_t(anz[1]), &gesamt)
                 || __builtin_mul_overflow(gesamt, uint64_t(anz[2]), &gesamt);
    uint64_t ende = 0;
    uint64_t laenge = 0;
    ueber = ueber || __builtin_add_overflow(gesamt, position, &ende)
            || __builtin_add_overflow(gesamt, uint64_t(s->laenge), &laenge);
    if (ueber)
        return laengeZuGross(v, name, UINT64_MAX);
    // `ende` is the first position after the field, so ende - 1 is its last byte and may be
    // exactly the limit. Length 4 with counts 3, 2 and 1 gives 24 bytes; from position 9 that
    // makes ende 33 and the last byte 32.
    if (ende - 1 > kLaengeMax || laenge > kLaengeMax)
        return laengeZuGross(v, name, laenge > ende - 1 ? laenge : ende - 1);
    t->gesamtLaenge = gesamt;
    position = ende;
    s->laenge = static_cast<uint32_t>(laenge);
    s->hatVariableLaenge |= t->variabel;
    // The largest alignment rises to the structure, and from there to a field that uses this
    // structure as its type.
    if (t->maxAlign > s->maxAlign)
        s->maxAlign = t->maxAlign;
    return 0;
}

// Lays out the entries in order and stops at the first nonzero status. `position` and s->laenge
// advance by the same amounts; callers rely on that.
int32_t liste(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *list, Struktur *s, uint64_t &position)
{
    for (uint32_t i = 0; i < knotenAnzahl(list); ++i) {
        ANTLR3_BASE_TREE *kind = knotenKind(list, i);
        const int32_t typ = knotenTyp(kind);
        if (typ == WLV_FELDUNION) {
            // The branches of a union start at the same place: each gets its own copy of the
            // position, and s->laenge is set back after it. Their fields all land in the same
            // vector with overlapping positions. With length 4 at position 5 and branches of 8 and
            // 3 bytes, the union adds 8, leaving position 13 and length 12. Gaps inside a branch
            // count too, since feld adds them to s->laenge.
            const uint32_t anfang = s->laenge;
            uint64_t groesste = 0;
            for (uint32_t j = 0; j < knotenAnzahl(kind); ++j) {
                if (knotenTyp(knotenKind(kind, j)) != WLV_STRUKTURLISTE)
                    return WYRAG_UNGUELTIGER_BAUM;
                uint64_t p = position;
                const int32_t r = liste(v, knotenKind(kind, j), s, p);
                if (r != 0)
                    return r;
                if (s->laenge - anfang > groesste)
                    groesste = s->laenge - anfang;
                s->laenge = anfang;
            }
            if (position + groesste - 1 > kLaengeMax || s->laenge + groesste > kLaengeMax)
                return WYRAG_UNGUELTIGER_BAUM;
            position += groesste;
            s->laenge = static_cast<uint32_t>(s->laenge + groesste);
        } else if (typ == WLV_TYPDEKL) {
            const int32_t r = feld(v, kind, s, position);
            if (r != 0)
                return r;
        } else {
            return WYRAG_UNGUELTIGER_BAUM;
        }
    }
    s->quell_datei = v->aktuelleQuelldatei ? *v->aktuelleQuelldatei : nullptr;
    return 0;
}

int32_t strukturliste(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *list, Struktur *s,
                      uint32_t position)
{
    if (!v || !s)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "handle_wc_strukturliste");
    if (knotenTyp(list) != WLV_STRUKTURLISTE)
        return WYRAG_UNGUELTIGER_BAUM;
    // The end position is dropped; the caller finds the size in s->laenge, which is added to and
    // not reset here.
    uint64_t p = position;
    return liste(v, list, s, p);
}

// Defines a named type from child 0, the name, and child 1, the field list. On failure the
// structure is not entered in the name table but stays in v->strukturen.
int32_t typDefinieren(WyragTypenverwaltung *v, ANTLR3_BASE_TREE *node)
{
    if (!v)
        return wyragInternerFehler(nullptr, "typDefinieren");
    ANTLR3_BASE_TREE *name = knotenKind(node, 0);
    ANTLR3_BASE_TREE *list = knotenKind(node, 1);
    if (!name || knotenTyp(list) != WLV_STRUKTURLISTE)
        return WYRAG_UNGUELTIGER_BAUM;
    Struktur *s = nullptr;
    int32_t r = strukturAnlegen(v, &s);
    if (r != 0)
        return r;
    s->zeile = static_cast<int32_t>(knotenZeile(name));
    nameKopieren(s->name, name);
    r = strukturliste(v, list, s, 1);
    if (r != 0)
        return r;
    // The check comes after the layout, so mistakes in the fields of a duplicate are still
    // reported and the first definition stays in force. As the name is entered last, a field that
    // names its own enclosing type does not find it in the table.
    if (v->typen->get(v->typen, s->name)) {
        char text[WYRAG_MELDUNG_LAENGE];
        return melden(v, false, name, 109, " %s", knotenTextKopieren(name, text, sizeof text));
    }
    // No release function is given, because v->strukturen owns the structure; passing one would
    // free it twice.
    const ANTLR3_INT32 rc = v->typen->put(v->typen, s->name, s, nullptr);
    if (rc != ANTLR3_SUCCESS && v->meldungen && v->meldungen->checkRetc)
        return v->meldungen->checkRetc(v->meldungen, rc, kModul, __LINE__);
    return 0;
}

// Also serves a half-built manager: calloc left the missing members null, and each one is tested.
// The name table frees no structures, so they go exactly once, with the vector.
void verwaltungFreigeben(WyragTypenverwaltung *v)
{
    if (!v)
        return;
    if (v->typen)
        v->typen->free(v->typen);
    if (v->strukturen)
        v->strukturen->free(v->strukturen);
    if (v->satzbezeichner)
        v->satzbezeichner->free(v->satzbezeichner);
    free(v);
}

ANTLR3_HASH_TABLE *tabelle()
{
    return wyraWachsendeTabelle(TYPEN_TABELLE_GROESSE);
}

} // namespace

// Builds the manager and stores its hooks and collections. `ergebnis` is null until everything
// exists, so a failed call leaves no partial object behind.
int32_t wyragTypenverwaltungAnlegen(WyragTypenverwaltung **ergebnis, Quelldatei **aktuelle,
                                    WyragKonstantenConverter *konverter, WyragMeldungen *m,
                                    WyragCompilerMeldungen *sink,
                                    WyragSatzbezeichnerHook satzbezeichnerSuchen,
                                    WyragDimensionenHook dimensionenEintragen, void *host,
                                    WyragStringLiteralHook stringLiteralAnlegen)
{
    if (!ergebnis)
        return wyragInternerFehler(m, "wyragTypenverwaltungAnlegen");
    *ergebnis = nullptr;
    // The zeroed memory also sets align to 0, the mode that only warns about alignment.
    auto *v = static_cast<WyragTypenverwaltung *>(calloc(1, sizeof(WyragTypenverwaltung)));
    if (!v)
        return m && m->outOfMemory ? m->outOfMemory(m, kModul, __LINE__) : WYRAG_KEIN_SPEICHER;
    v->typDefinieren = typDefinieren;
    v->feldTyp = feldTyp;
    v->handle_wc_function = funktion;
    v->free = verwaltungFreigeben;
    v->strukturAnlegen = strukturAnlegen;
    v->strukturFreigeben = strukturFreigeben;
    v->handle_wc_strukturliste = strukturliste;
    v->istNumerisch = istNumerisch;
    v->satzbezeichnerSuchen = satzbezeichnerSuchen;
    v->dimensionenEintragen = dimensionenEintragen;
    // Kept as a pointer to the caller's variable, which must therefore outlive the manager.
    v->aktuelleQuelldatei = aktuelle;
    v->meldungen = m;
    v->compilerMeldungen = sink;
    v->host = host;
    v->stringLiteralAnlegen = stringLiteralAnlegen;
    v->konverter = konverter;
    v->strukturen = antlr3VectorNew(TYPEN_STRUKTUREN_ANFANG);
    v->typen = tabelle();
    v->satzbezeichner = tabelle();
    if (!v->strukturen || !v->typen || !v->satzbezeichner) {
        const int32_t r = speicherFehlt(v, __LINE__);
        verwaltungFreigeben(v);
        return r;
    }
    *ergebnis = v;
    return 0;
}

// Takes void * because the hash table calls it as the release function of its entries.
void wyragSatzbezeichnerFreigeben(void *record)
{
    free(record);
}

// A satzbezeichnerSuchen hook that accepts any name: the first use creates a zeroed record, later
// uses get the same one. Length and alignment are 0, so such a field takes no space and is not
// moved. The table owns the record; the caller must not free it.
int32_t handle_dd_type(WyragTypenverwaltung *v, void **record, const char *name,
                       ANTLR3_BASE_TREE *, int32_t *length)
{
    if (!v || !record || !name || !length)
        return wyragInternerFehler(v ? v->meldungen : nullptr, "handle_dd_type");
    char schluessel[TYP_NAME_GROESSE];
    // The key is cut to TYP_NAME_GROESSE - 1 bytes, so longer names that agree up to there share
    // one record.
    snprintf(schluessel, sizeof schluessel, "%s", name);
    auto *satz = static_cast<WyragSatzbezeichner *>(v->satzbezeichner->get(v->satzbezeichner,
                                                                            schluessel));
    if (!satz) {
        satz = static_cast<WyragSatzbezeichner *>(calloc(1, sizeof(WyragSatzbezeichner)));
        if (!satz)
            return speicherFehlt(v, __LINE__);
        memcpy(satz->name, schluessel, sizeof satz->name);
        const ANTLR3_INT32 rc = v->satzbezeichner->put(v->satzbezeichner, satz->name, satz,
                                                       wyragSatzbezeichnerFreigeben);
        // The table did not take the record, so it is freed here. If checkRetc answers 0, the
        // internal error is returned instead; otherwise the code would go on and hand out the
        // freed pointer.
        if (rc != ANTLR3_SUCCESS) {
            wyragSatzbezeichnerFreigeben(satz);
            WyragMeldungen *m = v->meldungen;
            const int32_t r = m && m->checkRetc ? m->checkRetc(m, rc, kModul, __LINE__) : 94;
            if (r != 0)
                return r;
            return wyragInternerFehler(m, "handle_dd_type");
        }
    }
    *record = satz;
    *length = 0;
    return 0;
}

// A dimensionenEintragen hook that ignores the dimension tree and treats the field as a single
// element. The three counts of 1 pass the check in feld and leave the total equal to the field's
// length.
int32_t dimensionen_eintragen(void *, WyragDim64 *dim, int32_t *kennung, int32_t *other,
                              int64_t length, ANTLR3_BASE_TREE *)
{
    if (!dim || !kennung)
        return wyragInternerFehler(nullptr, "dimensionen_eintragen");
    for (int i = 0; i < 3; ++i) {
        dim->anz[i] = 1;
        dim->groesse[i] = length;
    }
    *kennung = 0;
    if (other)
        *other = 0;
    return 0;
}
