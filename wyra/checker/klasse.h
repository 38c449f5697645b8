// klasse.h: the class record `WyragKlasse`: the bodies a Wyra class defines, keyed by name,
// with its default body and the body being defined.
#pragma once

#include "wyra/checker/rumpf.h"

#include <cstdint>

enum { KLASSE_RUEMPFE_GROESSE = 31 };    // buckets of the body table

struct KlasseRumpfIndex;

struct WyragKlasse {
    // Opens a body for a WLV_RUMPF_DEFINITION node unless one is open. Returns 0, or 2000
    // for a node of another type; memory and duplicate names are raised, not returned.
    int32_t (*startRumpf)(WyragKlasse *klasse, ANTLR3_BASE_TREE_struct *node,
                          Quelldatei *quell_datei);
    void (*free)(WyragKlasse *klasse);       // the body table with every body, and the class
    ANTLR3_STRING_FACTORY_struct *stringFactory;
    Quelldatei *quell_datei;
    Rumpf *aktuellerRumpf;                    // the open body, or defaultRumpf
    Rumpf *defaultRumpf;                      // empty name
    ANTLR3_HASH_TABLE_struct *ruempfe;        // bodies by name, keys copied; owns the bodies
    ANTLR3_TREE_PARSER_struct *pTreeParser;
    WyragRaiseHook raiseException;
    WyragMeldungen *meldungen;
    ANTLR3_BASE_TREE_struct *baum;            // the walker's copy of the class, once walked
    KlasseRumpfIndex *rumpfIndex;             // the body table's names and chain ends, or null
    ANTLR3_HASH_TABLE_struct *leereSymbole;   // the empty symbol table its bodies read first
    ANTLR3_VECTOR_struct *leereListe;         // the empty list of parameters and locals, the same
};

// A class with its default body; null when memory is short or an argument is missing.
WyragKlasse *wyragKlasseAnlegen(Quelldatei *quell_datei,
                                ANTLR3_STRING_FACTORY_struct *stringFactory,
                                ANTLR3_TREE_PARSER_struct *pTreeParser,
                                WyragRaiseHook raiseException, WyragMeldungen *meldungen);
