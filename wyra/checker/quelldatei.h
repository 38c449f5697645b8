// quelldatei.h: the source record `Quelldatei` of one Wyra source, the source-file manager
// `QuelldateienVerwaltung` that makes and owns the records of a check, and the check pipeline.
#pragma once

#include "wyra/checker/hosthooks.h"

#include <cstdint>
#include <cstdio>

struct Quelldatei;
struct QuelldateienVerwaltung;
struct WyragKonstantenverwaltung;
struct WyraLexer_Ctx_struct;
struct WyraParser_Ctx_struct;
struct ANTLR3_HASH_TABLE_struct;
struct ANTLR3_COMMON_TREE_NODE_STREAM_struct;
struct ANTLR3_BASE_TREE_ADAPTOR_struct;
struct ANTLR3_STRING_FACTORY_struct;

enum {
    QUELLE_PFAD_MAX = 260,          // name, pfad and hostName buffers, NUL included
    QUELLE_TABELLE_GROESSE = 13,    // buckets of the manager's record table
    WYRAG_INTERNER_FEHLER = 138,    // message number of an internal error of the checker
    WYRAG_UNGUELTIGER_BAUM = 2000,  // result for a tree node of unexpected shape
};

// Source kinds.
enum { QUELLE_PROGRAMM = 0, QUELLE_SKRIPT = 1, QUELLE_INCLUDE = 2 };

// Recording modes of the lexer's token positions.
enum { QUELLE_MODUS_KEINE = 0, QUELLE_MODUS_PROJEKT = 1, QUELLE_MODUS_DATEI = 2 };

// 'd' program, 's' script, 'i' include file, '?' any other kind.
char quelleArtBuchstabe(int32_t art);

// The tree walker's share of a check; the manager's constructors install the real one. Without
// it a check ends after the parse and the parser's tree is the record's result tree.
struct WyraBaumpruefung {
    // Makes the walker over nodes; null when memory is short.
    void *(*anlegen)(ANTLR3_COMMON_TREE_NODE_STREAM_struct *nodes, Quelldatei *record,
                     WyragKonstantenverwaltung *constants, WyragTypenverwaltung *types,
                     void *host, ANTLR3_STRING_FACTORY_struct *stringFactory,
                     void *includerCompiler);
    void (*fehlerAnzeigeSetzen)(void *walker);   // installs the walker's error display
    // Walks with the start rule of the kind; the result tree or null.
    ANTLR3_BASE_TREE_struct *(*laufen)(void *walker, int32_t art);
    uint32_t (*fehlerZahl)(void *walker);         // recognition errors the walker counted
    void (*freigeben)(void *walker);
    // Walks the one top-level element the node stream was set to; the output tree or null.
    // Null: the walker only walks whole trees, and a check keeps the whole parser's tree.
    ANTLR3_BASE_TREE_struct *(*teilLaufen)(void *walker, int32_t art);
    // Memory ran short: the walk runs out to its end at once, reporting nothing more.
    void (*auslaufen)(void *walker);
    // Walks a piece of a long body the node stream was set to (WC_STUECK_* of
    // wyracompiler_hilfen.h): its head, a list of its statements, its end; the output tree or
    // null, and for the head whether the body is open. Null: bodies are walked whole.
    ANTLR3_BASE_TREE_struct *(*rumpfStueckLaufen)(void *walker, int32_t stueck, int32_t *offen);
};

// A host that reads a body's head and locals as they are walked (the editor's symbols) instead
// of from copies of their nodes kept past their element: a large source declares tens of
// thousands of locals and bodies, and their copies were most of the check's memory.
// `lokalNehmen` makes the host's object for a local's declaration node while it is walked,
// `kopfNehmen` the one for a body's definition (name and parameter list) when the body opens;
// null means memory short. The body keeps the objects (Rumpf::hostLokale in declaration order,
// Rumpf::hostKopf) and frees with the matching `...Freigeben` those the host has not taken from
// it; it keeps no copies of its locals and parameters then, and of its head only the name.
// Without `lokalNehmen` the body keeps copies of the nodes, as a host that reads them after
// the check needs.
struct QuelleSymbolHaken {
    void *(*lokalNehmen)(void *host, ANTLR3_BASE_TREE_struct *deklaration);
    void (*lokalFreigeben)(void *objekt);
    void *(*kopfNehmen)(void *host, ANTLR3_BASE_TREE_struct *definition);
    void (*kopfFreigeben)(void *objekt);
    void *host;
};

// One Wyra source of a check. Made and owned by the manager, compiled at most once.
struct Quelldatei {
    // Runs the check: lexer, parser and tree walker. Returns the status word when it is set,
    // -1 when the walker counted recognition errors, else 0 (or 44 when memory was short).
    int32_t (*compile)(Quelldatei *record, WyragKonstantenverwaltung *constants,
                       WyragTypenverwaltung *types, WyragListen *lists, void *host);
    char *inhalt;                       // the text, NUL-terminated at inhalt[laenge]
    int32_t inhaltEigen;                // 1: the record frees inhalt (malloc'd)
    uint64_t laenge;
    int32_t art;
    int32_t editorArt;
    char artBuchstabe;
    char name[QUELLE_PFAD_MAX];         // key of the manager's table
    char pfad[QUELLE_PFAD_MAX];         // where the text was read from
    char hostName[QUELLE_PFAD_MAX];     // the host's name of the file; source handle
    int32_t literalIndex;
    int32_t includeTiefe;
    QuelldateienVerwaltung *verwaltung;
    WyraLexer_Ctx_struct *lexer;
    WyraParser_Ctx_struct *parser;
    WyraParser_Ctx_struct *includerParser;
    ANTLR3_COMMON_TREE_NODE_STREAM_struct *knotenStrom;
    // The node stream's own tree adaptor while the stream builds with the parser's; given
    // back to the stream before it is freed.
    ANTLR3_BASE_TREE_ADAPTOR_struct *knotenStromAdapter;
    void *compiler;                     // the tree walker, while one is attached
    void *includerCompiler;
    ANTLR3_BASE_TREE_struct *syntaxBaum;   // the result tree; null until compile
    WyragListen *listen;
    int32_t modus;
    WyragMeldungen *meldungen;
    WyragCompilerMeldungen *compilerMeldungen;
    int32_t *status;                    // the check's status word, shared by the manager
    ANTLR3_BASE_TREE_struct *parseBaum; // the parser's tree (owned by the parser's adaptor)
    // 1: the check keeps the parser's and the walker's whole trees in parseBaum and syntaxBaum
    // for a caller that reads them afterwards. 0: each top-level element is walked as soon as
    // it is parsed and its nodes are given back; both trees stay empty roots.
    int32_t baeumeBehalten;
    void *teilZustand;                  // the state of such a check while it runs
    // 1: memory ran short while the record was checked; the check ends with message 44.
    int32_t speicherFehlte;
    QuelleSymbolHaken symbolHaken;      // from the manager
};

// Host hook for string literals, called with a null literal when a record is made.
using QuelleLiteralHook = WyragStringLiteralHook;

// Makes and owns the source records of one check of one host file and its includes.
struct QuelldateienVerwaltung {
    int32_t (*quelldateiAusText)(QuelldateienVerwaltung *manager, void *host,
                                 QuelleLiteralHook hook, Quelldatei **record, char *text,
                                 uint64_t length, const char *name, const char *path,
                                 Quelldatei *includer, int32_t modus);
    int32_t (*includeAusText)(QuelldateienVerwaltung *manager, void *host,
                              QuelleLiteralHook hook, Quelldatei **record, char *text,
                              uint64_t length, const char *name, const char *path,
                              Quelldatei *includer, int32_t modus);
    int32_t (*quelldateiEinlesen)(QuelldateienVerwaltung *manager, void *host,
                                  QuelleLiteralHook hook, Quelldatei **record, const char *name,
                                  Quelldatei *includer, int32_t modus);
    int32_t (*includeEinlesen)(QuelldateienVerwaltung *manager, void *host,
                               QuelleLiteralHook hook, Quelldatei **record, const char *name,
                               Quelldatei *includer, int32_t modus);
    int32_t (*dumpIncludes)(QuelldateienVerwaltung *manager, FILE *file, const char *fileName);
    int32_t (*istGeladen)(QuelldateienVerwaltung *manager, const char *name);
    void (*free)(QuelldateienVerwaltung *manager);
    int32_t art;                        // kind for quelldateiAusText and quelldateiEinlesen
    int32_t editorArt;                  // set by the host before use
    WyragMeldungen *meldungen;
    WyragCompilerMeldungen *compilerMeldungen;
    int32_t *status;                    // the host's status word
    ANTLR3_HASH_TABLE_struct *quelldateien;   // records by name; the table owns them
    // The folder that every include file must lie in (the host's local copies); empty: only
    // relative paths below the working folder. Set by the host.
    char includeBereich[QUELLE_PFAD_MAX];
    const WyraBaumpruefung *baumpruefung;   // the tree walker; null: a check ends after the parse
    int32_t baeumeBehalten;             // given to every record made (see Quelldatei)
    QuelleSymbolHaken symbolHaken;      // given to every record made; set by the host
};

// Make a manager for programs (art 0) or scripts (art 1); the status word is set to 0.
// Return 0 or the text table's outOfMemory result.
int32_t wyraQuelldateienVerwaltungAnlegen(QuelldateienVerwaltung **manager,
                                          WyragMeldungen *meldungen,
                                          WyragCompilerMeldungen *compilerMeldungen,
                                          int32_t *status);
int32_t wsiQuelldateienVerwaltungAnlegen(QuelldateienVerwaltung **manager,
                                         WyragMeldungen *meldungen,
                                         WyragCompilerMeldungen *compilerMeldungen,
                                         int32_t *status);

// Frees a record with its recognisers and trees (the manager's table does this).
void quelldateiFreigeben(Quelldatei *record);

// The check of one record (the record's compile operation).
int32_t quelldateiCompile(Quelldatei *record, WyragKonstantenverwaltung *constants,
                          WyragTypenverwaltung *types, WyragListen *lists, void *host);

// An include name from source text may only name a file inside the include area: not
// empty, not absolute, no ".." component, no control character. 0 or message 45 with the
// reason in the error buffer.
int32_t quelleIncludeNamePruefen(WyragMeldungen *meldungen, const char *name);

// Internal error of the checker: message 138 with `where` in the error buffer and a log line.
int32_t wyragInternerFehler(WyragMeldungen *meldungen, const char *where);
