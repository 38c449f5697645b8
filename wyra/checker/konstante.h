// konstante.h: the named constants of a check (`WyragKonstante`), their manager and the three
// number converters that turn a literal or a constant into a bounded integer.
#pragma once

#include <cstdint>

struct Quelldatei;
struct WyragMeldungen;
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_VECTOR_struct;

enum {
    KONSTANTEN_ANFANG = 107,      // initial capacity of the constant vector
    KONVERTER_DETAIL = 512,       // a converter's detail text, NUL included
};

// One `const name = value`. Owned by the manager's vector.
struct WyragKonstante {
    void (*free)(WyragKonstante *constant);
    Quelldatei *quell_datei;
    ANTLR3_BASE_TREE_struct *wc_konstanten_deklaration;   // the WLS_CONST node
    int32_t istGanzzahl;        // 1: the value is an integer literal
    int64_t wert;               // valid when istGanzzahl is 1
    int32_t ueberlauf;          // 1: the literal does not fit 64 bits (wert is meaningless)
};

struct WyragKonstantenConverter;
// (converters, &value, literal or name node, detail of KONVERTER_DETAIL bytes) -> 0 or a
// message number with its detail text; `value` is 1 whenever the result is not 0.
typedef int32_t (*WyragKonverter)(WyragKonstantenConverter *converters, int64_t *value,
                                  ANTLR3_BASE_TREE_struct *node, char *detail);
// Answers a name no constant of this check defines: `found` 1 with `value`, or a message
// number with its detail.
typedef int32_t (*WyragExterneSuche)(void *data, int64_t *value, int32_t *found,
                                     ANTLR3_BASE_TREE_struct *node, char *detail);

struct WyragKonstantenverwaltung;

// The converters with the manager they consult; handed to the type manager and to
// wp_feld_string.
struct WyragKonstantenConverter {
    WyragKonverter int32Konverter;      // 0 .. 2147483647
    WyragKonverter uint32Konverter;     // 0 .. 4294967295
    WyragKonverter int8Konverter;       // 0 .. 127
    WyragKonstantenverwaltung *verwaltung;
};

// Provided by the host for one check; filled by wyragKonstantenverwaltungAnlegen.
struct WyragKonstantenverwaltung {
    int32_t (*konstanteEintragen)(WyragKonstantenverwaltung *manager,
                                  ANTLR3_BASE_TREE_struct *node, Quelldatei *quell_datei);
    void (*free)(WyragKonstantenverwaltung *manager);    // the vector and the constants
    WyragKonstantenConverter konverter;                  // konverter.verwaltung = manager
    WyragExterneSuche externeSuche;                      // may be null
    void *externeDaten;
    ANTLR3_VECTOR_struct *konstanten;                    // definition order, owned
    WyragMeldungen *meldungen;
};

// A constant record for a WLS_CONST node; null when memory is short or an argument is
// missing (then a log line).
WyragKonstante *konstanteErstellen(ANTLR3_BASE_TREE_struct *wc_konstanten_deklaration,
                                   Quelldatei *quell_datei);

// Returns 0, outOfMemory's 44, or 138 for a missing manager.
int32_t wyragKonstantenverwaltungAnlegen(WyragKonstantenverwaltung *manager, void *externeDaten,
                                         WyragExterneSuche externeSuche,
                                         WyragMeldungen *meldungen);

// Fills `converters`; returns 0, or 138 for a missing record.
int32_t wyragKonstantenConverterAnlegen(WyragKonstantenConverter *converters,
                                        WyragKonverter int32, WyragKonverter uint32,
                                        WyragKonverter int8,
                                        WyragKonstantenverwaltung *manager);

// The manager's own converters, for wyragKonstantenConverterAnlegen.
int32_t wyragInt32Konverter(WyragKonstantenConverter *converters, int64_t *value,
                            ANTLR3_BASE_TREE_struct *node, char *detail);
int32_t wyragUint32Konverter(WyragKonstantenConverter *converters, int64_t *value,
                             ANTLR3_BASE_TREE_struct *node, char *detail);
int32_t wyragInt8Konverter(WyragKonstantenConverter *converters, int64_t *value,
                           ANTLR3_BASE_TREE_struct *node, char *detail);

// Reads a decimal literal text: 0 and the value, or 1 when it does not fit a signed 64-bit
// number (or is no decimal number at all).
int32_t wyragDezimalLesen(const char *text, int64_t *value);
