/* wyracompiler_hilfen.h: what the actions of WyraCompiler.g call: the table of operations
 * through which the checker does the work of classes, includes and directives, the look-ahead
 * that passes over the parser's error nodes and the nesting guard. */
#ifndef WYRA_GRAMMAR_WYRACOMPILER_HILFEN_H
#define WYRA_GRAMMAR_WYRACOMPILER_HILFEN_H

#include <antlr3.h>

#include "wyracompilertools.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct WyraCompiler_Ctx_struct;
struct WyragKlasse;

/* The checker's way to raise one of its exceptions at a node. */
typedef void (*WcRaiseHook)(pANTLR3_TREE_PARSER treeParser, uint32_t type, const char *name,
                            const char *message, int64_t custom, pANTLR3_BASE_TREE node);

/* The work the actions hand to the checker. The generated walker knows the checker's records
 * only by name, so the checker fills this table; a null entry does nothing. */
typedef struct WyraCompilerAktionen {
    /* Makes the class record of a class node and puts it in the holder in use; true when
     * the holder has it. */
    ANTLR3_BOOLEAN (*startKlasse)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE klasse);
    /* End of a class rule: the class in the holder gets the rule's tree, and `vorher` (the
     * class in use at the rule's start) is in use again. */
    void (*klasseBeenden)(struct WyraCompiler_Ctx_struct *ctx, struct WyragKlasse *vorher,
                          pANTLR3_BASE_TREE baum);
    /* After an include statement was copied: read and check the file it names. */
    void (*include)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE include);
    /* After a directive was copied. */
    void (*align)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE direktive);
    void (*warn)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE direktive);
    /* The break (0) or continue (1) destination stack of the body being walked. */
    pANTLR3_STACK (*zielStapel)(struct WyraCompiler_Ctx_struct *ctx, int welcher);
    /* Records a declared variable in the body being walked: its locals and, for an inline
     * structure, the structure's layout in its symbols. */
    void (*variableEintragen)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE dekl);
    /* A failed check of a lowering operation (a fault of the walker): logged, reported as an
     * internal error and set as the status word; the walk runs out. */
    void (*werkzeugFehler)(struct WyraCompiler_Ctx_struct *ctx, const char *operation);
} WyraCompilerAktionen;

/* Raised once when the rule nesting passes the walker's limit; it reads as the parser's. */
#define WC_NESTING_EXCEPTION 108

/* Default limit of nested rule calls of the walker. The pipeline refuses trees deeper than
 * WC_MAX_BAUMTIEFE before they are walked, and no rule of the walker nests more than three
 * calls per tree level, so this guard is the second line: a few hundred bytes of stack per
 * call keep the deepest walk near 1 MB. */
#define WC_MAX_TIEFE_STANDARD 3000

/* Deepest tree the pipeline hands to the walker (the node stream's fill, the copies and the
 * walk recurse once or more per level). */
#define WC_MAX_BAUMTIEFE 1000

/* Source kinds and their start rules. */
#define WC_ART_PROGRAMM 0
#define WC_ART_SKRIPT 1
#define WC_ART_INCLUDE 2

void WyraCompilerFreePublic(struct WyraCompiler_Ctx_struct *ctx);

/* Run by the constructor once the runtime tree parser exists: the silent error display of the
 * parser (the host installs its own), a node mismatch that repairs nothing, and the nesting
 * limit. */
void wc_walker_einrichten(struct WyraCompiler_Ctx_struct *ctx);

/* Wraps the node stream's look-ahead: LT(1) consumes the parser's error nodes (type 0) before
 * it answers, so every decision, match, mark and rewind sees the stream without them; deeper
 * look-ahead is the stream's own. The wrap also keeps the nesting guard. */
void wc_knotenstrom_einrichten(struct WyraCompiler_Ctx_struct *ctx);

/* Runs the start rule of the source kind; the output tree or null. */
pANTLR3_BASE_TREE wc_laufen(struct WyraCompiler_Ctx_struct *ctx, int art);

/* Memory ran short: every look-ahead from now on sees the end of input, so every open rule
 * returns at once, as after the nesting limit, but nothing is reported. */
void wc_auslaufen(struct WyraCompiler_Ctx_struct *ctx);

/* Walks the element the node stream was set to with the element rule of the source kind
 * (a check that hands the walker one top-level element at a time); the output tree or null. */
pANTLR3_BASE_TREE wc_teil_laufen(struct WyraCompiler_Ctx_struct *ctx, int art);

/* The pieces of a long body that the parser hands over while it parses it, each walked from
 * the node stream as wc_teil_laufen walks an element: WC_STUECK_KOPF the body's definition
 * with its name, parameters and a block of its var and union parts alone (the body is opened
 * and stays open; *offen tells whether it is, 0 where its class refused it), then
 * WC_STUECK_ANWEISUNGEN a list of its statements, any number of times, then WC_STUECK_SCHLUSS
 * its block with the return alone (the body is closed). WC_STUECK_ABBRUCH closes the open body
 * without a walk, where the parse of its end failed. The output tree or null. */
#define WC_STUECK_KOPF 0
#define WC_STUECK_ANWEISUNGEN 1
#define WC_STUECK_SCHLUSS 2
#define WC_STUECK_ABBRUCH 3
pANTLR3_BASE_TREE wc_rumpf_stueck_laufen(struct WyraCompiler_Ctx_struct *ctx, int stueck,
                                         int *offen);

/* The validating predicate of a class; also its text in the failed-predicate message. */
ANTLR3_BOOLEAN startKlasse(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE klasse);
struct WyragKlasse *wc_klasse_in_gebrauch(struct WyraCompiler_Ctx_struct *ctx);
void wc_klasse_beenden(struct WyraCompiler_Ctx_struct *ctx, struct WyragKlasse *vorher,
                       pANTLR3_BASE_TREE baum);
void wc_include_verarbeiten(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE include);
/* After a top-level declaration or body (or one in a class): the nil nodes its rules left once
 * their children went elsewhere are made into new nodes again, so that the output tree of a
 * long source does not carry one such node per list it built. */
void wc_teil_fertig(struct WyraCompiler_Ctx_struct *ctx);

/* From here to the end of the statements of a body the rules build no output, where the
 * walker saves it (a walk of one element at a time, outside predicates); the caller sets
 * `leer` back. */
void wc_ausgabe_sparen(struct WyraCompiler_Ctx_struct *ctx);

/* A label that the rules build while they build nothing: the shared one of its type. */
pANTLR3_BASE_TREE wc_leere_marke(struct WyraCompiler_Ctx_struct *ctx, ANTLR3_UINT32 typ);

/* The rewrite stream that keeps nothing, for the rules while they build nothing. */
pANTLR3_REWRITE_RULE_ELEMENT_STREAM wc_leerer_strom(struct WyraCompiler_Ctx_struct *ctx);
void wc_align_anwenden(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE direktive);
void wc_warn_anwenden(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE direktive);

#ifdef __cplusplus
}
#endif

#endif
