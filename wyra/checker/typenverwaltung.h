// typenverwaltung.h: the type manager `WyragTypenverwaltung`: named structure types, the
// layout of structures (positions, lengths, unions, alignment warnings, dimensions) and the
// field descriptions with their pictures; and the editor's hooks it calls.
#pragma once

#include "base/kkcc.h"
#include "wyra/checker/hosthooks.h"

#include <cstdint>

struct Quelldatei;
struct WyragKonstantenConverter;
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_HASH_TABLE_struct;
struct ANTLR3_VECTOR_struct;

enum {
    TYP_NAME_GROESSE = 24,             // name fields: 23 characters and a NUL
    TYPEN_STRUKTUREN_ANFANG = 17,
    TYPEN_TABELLE_GROESSE = 127,
    STRUKTUR_FELDER_ANFANG = 20,
    SATZBEZEICHNER_GROESSE = 48,
};

// Field kinds of StrukturTeil::art.
enum { FELD_FIX = 0, FELD_ALLOC = 1, FELD_FUNKTION = 2, FELD_STRUKTUR = 3,
       FELD_SATZBEZEICHNER = 4 };

// Up to three dimensions of a field, filled by the dimension hook.
struct WyragDim64 {
    uint32_t anz[3];        // each at least 1
    int64_t groesse[3];
};

// A field of the conversion engine: its description in the record and its picture.
struct Feldbeschreibung {
    kkccfeldTyp satz;
    kkccfeldTyp bild;
    int32_t text1;          // string-literal indices of the field's texts, -1: none
    int32_t text2;
};

struct Struktur;

struct StrukturTeil {
    char name[TYP_NAME_GROESSE];
    uint32_t position;              // 1-based
    int32_t dimensionsKennung;
    uint32_t laenge;                // one element
    uint64_t gesamtLaenge;          // laenge times the three counts
    WyragDim64 dim64;
    int32_t zeile;
    int32_t variabel;
    uint8_t maxAlign;
    int32_t art;
    union {
        Feldbeschreibung feld;      // kinds 0 to 2
        Struktur *struktur;         // kind 3, not owned
        void *satzbezeichner;       // kind 4, the host's record
    } daten;
    uint8_t parameterAnzahl;        // kind 2
};

struct Struktur {
    char name[TYP_NAME_GROESSE];    // empty for an inline structure
    ANTLR3_VECTOR_struct *felder;   // StrukturTeil, owned
    uint32_t laenge;
    int32_t hatVariableLaenge;
    uint8_t maxAlign;
    int32_t index;                  // running number in the manager, from 0
    int32_t reserve;                // -1
    Quelldatei *quell_datei;        // current when the layout finished
    int32_t zeile;                  // line of the type name (named types)
};

// The record-identifier record as handle_dd_type makes it; the manager reads name and align.
struct WyragSatzbezeichner {
    char name[TYP_NAME_GROESSE];
    uint8_t align;
    uint8_t rest[SATZBEZEICHNER_GROESSE - TYP_NAME_GROESSE - 1];
};
static_assert(sizeof(WyragSatzbezeichner) == SATZBEZEICHNER_GROESSE, "record identifier size");

struct WyragTypenverwaltung {
    // (WLS_DEF node: name, structure list) -> 0, the sink's status after 109, or a number.
    int32_t (*typDefinieren)(WyragTypenverwaltung *manager, ANTLR3_BASE_TREE_struct *node);
    int32_t (*feldTyp)(WyragTypenverwaltung *manager, int32_t *art, Feldbeschreibung *feld,
                       ANTLR3_BASE_TREE_struct *node, uint32_t position);
    int32_t (*handle_wc_function)(WyragTypenverwaltung *manager, Feldbeschreibung *feld,
                                  uint8_t *parameterAnzahl, ANTLR3_BASE_TREE_struct *node,
                                  uint32_t position);
    void (*free)(WyragTypenverwaltung *manager);
    int32_t (*strukturAnlegen)(WyragTypenverwaltung *manager, Struktur **struktur);
    void (*strukturFreigeben)(Struktur *struktur);
    int32_t (*handle_wc_strukturliste)(WyragTypenverwaltung *manager,
                                       ANTLR3_BASE_TREE_struct *list, Struktur *struktur,
                                       uint32_t position);
    int32_t (*istNumerisch)(char letter);
    WyragSatzbezeichnerHook satzbezeichnerSuchen;
    WyragDimensionenHook dimensionenEintragen;
    ANTLR3_VECTOR_struct *strukturen;          // every structure, owned
    ANTLR3_HASH_TABLE_struct *typen;           // named types by name, keys copied, not owning
    int32_t strukturZaehler;
    void *dimensionenDaten;
    ANTLR3_HASH_TABLE_struct *satzbezeichner;  // the host hook's records, keys copied
    Quelldatei **aktuelleQuelldatei;
    WyragMeldungen *meldungen;
    WyragCompilerMeldungen *compilerMeldungen;
    int32_t align;                             // 0 off, 1 automatic, 2, 4, 8 or 16
    void *host;
    WyragStringLiteralHook stringLiteralAnlegen;
    WyragKonstantenConverter *konverter;
};

// Makes the manager (freed by its own `free`); 0 or outOfMemory's 44 with *manager null.
int32_t wyragTypenverwaltungAnlegen(WyragTypenverwaltung **manager,
                                    Quelldatei **aktuelleQuelldatei,
                                    WyragKonstantenConverter *konverter, WyragMeldungen *meldungen,
                                    WyragCompilerMeldungen *compilerMeldungen,
                                    WyragSatzbezeichnerHook satzbezeichnerSuchen,
                                    WyragDimensionenHook dimensionenEintragen, void *host,
                                    WyragStringLiteralHook stringLiteralAnlegen);

// The editor's hooks for record identifiers and dimensions (see hosthooks.h).
int32_t handle_dd_type(WyragTypenverwaltung *manager, void **record, const char *name,
                       ANTLR3_BASE_TREE_struct *node, int32_t *length);
int32_t dimensionen_eintragen(void *data, WyragDim64 *dimensions, int32_t *kennung,
                              int32_t *other, int64_t length, ANTLR3_BASE_TREE_struct *node);
void wyragSatzbezeichnerFreigeben(void *record);
