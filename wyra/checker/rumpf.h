// rumpf.h: the body record `Rumpf` (a method of a Wyra class) with its parameters, locals,
// symbols and the destination stacks of break and continue.
#pragma once

#include <cstdint>

struct Quelldatei;
struct WyragMeldungen;
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_HASH_TABLE_struct;
struct ANTLR3_STACK_struct;
struct ANTLR3_STRING_struct;
struct ANTLR3_STRING_FACTORY_struct;
struct ANTLR3_TREE_PARSER_struct;
struct ANTLR3_VECTOR_struct;

enum {
    RUMPF_NAME_MAX = 22,          // longest body name without message 105
    RUMPF_VEKTOR_ANFANG = 13,     // initial capacity of parameters and locals
    RUMPF_SYMBOLE_GROESSE = 13,   // buckets of the symbol table
    RUMPF_STAPEL_ANFANG = 5,      // initial capacity of the break and continue stacks
};

// The tree walker's way to raise one of the checker's exceptions at a node.
typedef void (*WyragRaiseHook)(ANTLR3_TREE_PARSER_struct *treeParser, uint32_t type,
                               const char *name, const char *message, int64_t custom,
                               ANTLR3_BASE_TREE_struct *node);

struct Rumpf {
    // Appends a value or reference parameter with name and type; other nodes are ignored.
    int32_t (*parameterEintragen)(Rumpf *body, ANTLR3_BASE_TREE_struct *node);
    int32_t (*lokaleEintragen)(Rumpf *body, ANTLR3_BASE_TREE_struct *node);
    int32_t (*definitionsZeile)(Rumpf *body);     // 0 for a default body
    void (*free)(Rumpf *body);
    ANTLR3_BASE_TREE_struct *definition;          // WLV_RUMPF_DEFINITION, null: default body
    ANTLR3_STRING_struct *name;                   // of the string factory; "" for a default body
    Quelldatei *quell_datei;
    ANTLR3_VECTOR_struct *parameter;              // parameter nodes in order, not owned
    ANTLR3_VECTOR_struct *lokale;                 // local declaration nodes, not owned
    // The host's objects for the locals and the head, when the host takes them
    // (QuelleSymbolHaken); then `lokale` and `parameter` stay empty and `definition` holds the
    // name only. Owned, with the function that frees the head's, until the host takes them.
    ANTLR3_VECTOR_struct *hostLokale;             // null until the first
    void *hostKopf;
    void (*hostKopfFreigeben)(void *objekt);
    ANTLR3_HASH_TABLE_struct *symbole;            // keys copied; filled by the tree walker
    ANTLR3_STACK_struct *breakStapel;
    ANTLR3_STACK_struct *continueStapel;
    ANTLR3_TREE_PARSER_struct *pTreeParser;
    WyragRaiseHook raiseException;
    WyragMeldungen *meldungen;
    bool geteilteStapel;                          // the stacks are another body's, not owned
    bool geteilteSymbole;                         // `symbole` is a shared empty table, not owned
    bool geteilteParameter;                       // `parameter` is a shared empty list, not owned
    bool geteilteLokale;                          // `lokale` is a shared empty list, not owned
};

// A body for a definition node, or the default body without one; null when memory is short
// or an argument is missing (then a log line). A name over RUMPF_NAME_MAX characters raises
// 105 and the body is made all the same.
Rumpf *wyragRumpfAnlegen(ANTLR3_BASE_TREE_struct *node, Quelldatei *quell_datei,
                         ANTLR3_STRING_FACTORY_struct *stringFactory,
                         ANTLR3_TREE_PARSER_struct *pTreeParser, WyragRaiseHook raiseException,
                         WyragMeldungen *meldungen);

// The same for a body whose destination stacks are those of `stapelVon` (which outlives the
// walk of the body): a body's stacks are empty again when its walk ends, so the bodies of a
// class can use one pair. With `leereSymbole` (an empty table that outlives the body) the body
// reads that table until it puts its first symbol (wyragRumpfSymbole); with `leereListe` (an
// empty list that outlives the body) its parameters and locals read that list until their
// first entry.
Rumpf *wyragRumpfAnlegenMitStapeln(ANTLR3_BASE_TREE_struct *node, Quelldatei *quell_datei,
                                   ANTLR3_STRING_FACTORY_struct *stringFactory,
                                   ANTLR3_TREE_PARSER_struct *pTreeParser,
                                   WyragRaiseHook raiseException, WyragMeldungen *meldungen,
                                   Rumpf *stapelVon,
                                   ANTLR3_HASH_TABLE_struct *leereSymbole = nullptr,
                                   ANTLR3_VECTOR_struct *leereListe = nullptr);

// The body's own symbol table, made when it still reads a shared empty one; null when memory
// is short.
ANTLR3_HASH_TABLE_struct *wyragRumpfSymbole(Rumpf *body);

// Raises 204 at `node` and writes outOfMemory into the error buffer.
void wyragSystemFehler(ANTLR3_TREE_PARSER_struct *pTreeParser, WyragRaiseHook raiseException,
                       WyragMeldungen *meldungen, ANTLR3_BASE_TREE_struct *node,
                       const char *module, int32_t line);
