// walker.h: the checker's tree walker: the constructor that attaches the checker's data to the
// generated walker, the walker stage the source-file manager installs, and the actions behind
// classes, includes and directives.
#pragma once

#include "wyra/checker/quelldatei.h"

#include <cstdint>

struct WyraCompiler_Ctx_struct;
struct WyraCompilerAktionen;
struct WyraCompilerDeklAktionen;
struct ANTLR3_STACK_struct;

enum {
    WC_KLASSEN_GROESSE = 5,         // buckets of the class table
    WC_INCLUDE_NAME_MAX = 504,      // longest include name taken from a literal
    WC_INCLUDE_KETTE_MAX = 32,      // deepest chain of includes inside includes
    WC_WARN_LISTE_MAX = 1024,       // the number list of #nowarn, NUL included
};

// Makes the walker over `nodes` for `record`. With an includer it shares the includer's
// class data (default class, class table, class holder in use, string factory); otherwise it
// makes its own and owns them. Null when anything cannot be made.
WyraCompiler_Ctx_struct *WyraCompilerNewKk(ANTLR3_COMMON_TREE_NODE_STREAM_struct *nodes,
                                           WyragMeldungen *meldungen,
                                           QuelldateienVerwaltung *verwaltung, Quelldatei *record,
                                           WyragKonstantenverwaltung *constants,
                                           WyragTypenverwaltung *types, void *host,
                                           ANTLR3_STRING_FACTORY_struct *stringFactory,
                                           WyraCompiler_Ctx_struct *includerCompiler);

// The walker stage of a check, installed by the manager's constructors.
extern const WyraBaumpruefung wyraBaumpruefung;

// The actions of the walker (walker.cpp, walker_include.cpp, walker_direktiven.cpp).
void wyraIncludeVerarbeiten(WyraCompiler_Ctx_struct *ctx, ANTLR3_BASE_TREE_struct *include);
void wyraAlignAnwenden(WyraCompiler_Ctx_struct *ctx, ANTLR3_BASE_TREE_struct *direktive);
void wyraWarnAnwenden(WyraCompiler_Ctx_struct *ctx, ANTLR3_BASE_TREE_struct *direktive);
// Declarations and bodies (walker_deklarationen.cpp).
extern const WyraCompilerDeklAktionen wyraDeklAktionen;
// The statement lowering's actions (walker_anweisungen.cpp).
ANTLR3_STACK_struct *wyraZielStapel(WyraCompiler_Ctx_struct *ctx, int welcher);
void wyraVariableEintragen(WyraCompiler_Ctx_struct *ctx, ANTLR3_BASE_TREE_struct *deklaration);
void wyraWerkzeugFehler(WyraCompiler_Ctx_struct *ctx, const char *operation);

// The record whose messages the walker's actions name: the type manager's current source,
// or, without a type manager, the walker's own record.
Quelldatei *wyraAktuelleQuelle(WyraCompiler_Ctx_struct *ctx);
