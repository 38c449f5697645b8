/* wyracompilertools.h: what the statement rules of WyraCompiler.g build their lowered code
 * with: code nodes, labels and the jumps that refer to them, the break and continue
 * destination stacks of the body being walked, and the sequences each construct outputs.
 *
 * A jump keeps its target label in the node's user pointer (`u`); a label's is null.
 * A failed check here (a missing label, a label of the wrong kind) is a fault of the walker,
 * never of the source: it is logged, reported as an internal error and ends the check, and
 * the operation does nothing. */
#ifndef WYRA_COMPILER_WYRACOMPILERTOOLS_H
#define WYRA_COMPILER_WYRACOMPILERTOOLS_H

#include <antlr3.h>

#ifdef __cplusplus
extern "C" {
#endif

struct WyraCompiler_Ctx_struct;

/* Which destination stack of the body being walked. */
#define WC_BREAK_STAPEL 0
#define WC_CONTINUE_STAPEL 1

/* The prepared nodes of one construct and the stacks it pushed on (null: nothing pushed,
 * so nothing is popped). Which label is which depends on the construct. */
typedef struct WcMarken {
    pANTLR3_BASE_TREE kopf;       /* WCV_LABEL_FORW at the head of a loop */
    pANTLR3_BASE_TREE weiter;     /* WCV_LABEL_BACK before the step of a for */
    pANTLR3_BASE_TREE sonst;      /* WCV_LABEL_BACK of an if's else part */
    pANTLR3_BASE_TREE ende;       /* WCV_LABEL_BACK at the end (of an if, loop, switch, case) */
    pANTLR3_BASE_TREE bedingt;    /* the WCV_JUMP_IFNOT_FORW */
    pANTLR3_BASE_TREE sprung;     /* the unconditional jump (to the end, or back to the head) */
    pANTLR3_STACK breakStapel;
    pANTLR3_STACK continueStapel;
} WcMarken;

/* A code node of `type` without children: its text is the type's token name. */
pANTLR3_BASE_TREE wc_code(struct WyraCompiler_Ctx_struct *ctx, ANTLR3_UINT32 type);
/* A code node of a jump type that refers to `label`. */
pANTLR3_BASE_TREE wc_sprung(struct WyraCompiler_Ctx_struct *ctx, ANTLR3_UINT32 type,
                            pANTLR3_BASE_TREE label);

/* A WCV_JUMP_FORW to `label`, a WCV_LABEL_BACK. */
pANTLR3_BASE_TREE create_jump_forward(struct WyraCompiler_Ctx_struct *ctx,
                                      pANTLR3_BASE_TREE label);
/* A WCV_JUMP_BACK to `label`, a WCV_LABEL_FORW. */
pANTLR3_BASE_TREE create_jump_backward(struct WyraCompiler_Ctx_struct *ctx,
                                       pANTLR3_BASE_TREE label);
/* Push a WCV_LABEL_BACK on the break stack, or a label of either kind on the continue stack,
 * of the body being walked; the stack it went on, or null when nothing was pushed. */
pANTLR3_STACK push_break_destination_label(struct WyraCompiler_Ctx_struct *ctx,
                                           pANTLR3_BASE_TREE break_destination_label);
pANTLR3_STACK push_continue_destination_label(struct WyraCompiler_Ctx_struct *ctx,
                                              pANTLR3_BASE_TREE continue_destination_label);
/* Remove the top entry of the stack a push returned (null: nothing). */
void pop_break_destination_label(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_STACK stapel);
void pop_continue_destination_label(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_STACK stapel);

/* The destination stack of the body being walked, or null when there is none. */
pANTLR3_STACK wc_zielstapel(struct WyraCompiler_Ctx_struct *ctx, int welcher);

/* Preparation at the start of a construct, before any child is walked; nothing while the
 * walker speculates. */
void wc_if_vorbereiten(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m);
void wc_while_vorbereiten(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m);
void wc_for_vorbereiten(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m);
void wc_switch_vorbereiten(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m);
void wc_case_vorbereiten(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m,
                         pANTLR3_BASE_TREE switchEnde);
/* End of a construct, also after an error: the pushes are taken back, continue first. */
void wc_ziele_abbauen(struct WyraCompiler_Ctx_struct *ctx, WcMarken *m);

/* The jump of a break or continue to the top of its stack; with an empty stack the walker's
 * exception 206 or 202 is raised at the keyword and the result is null. */
pANTLR3_BASE_TREE wc_break_sprung(struct WyraCompiler_Ctx_struct *ctx);
pANTLR3_BASE_TREE wc_continue_sprung(struct WyraCompiler_Ctx_struct *ctx);

/* WCV_LINE over a copy of the statement keyword `knoten`. */
pANTLR3_BASE_TREE wc_linie(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE knoten);

/* A list (nil root) of the `anzahl` trees that follow; null ones are left out and lists
 * are spliced in. */
pANTLR3_BASE_TREE wc_folge(struct WyraCompiler_Ctx_struct *ctx, int anzahl, ...);

/* The lowering of a for loop of root `art` (WLV_FOR_OHNE_INC, WLV_FOR_MIT_INC or
 * WLV_FOR_MIT_DEC) from the walked variable, start, end, block and the step node. */
pANTLR3_BASE_TREE wc_for_folge(struct WyraCompiler_Ctx_struct *ctx, ANTLR3_UINT32 art,
                               const WcMarken *m, pANTLR3_BASE_TREE variable,
                               pANTLR3_BASE_TREE start, pANTLR3_BASE_TREE ende,
                               pANTLR3_BASE_TREE schritt, pANTLR3_BASE_TREE block);

/* True when the node at the current position is a field reference of at least two parts,
 * or of one part with at least one index: the two choices of the field rule. */
ANTLR3_BOOLEAN wc_feld_mehrteilig(struct WyraCompiler_Ctx_struct *ctx);
ANTLR3_BOOLEAN wc_feld_indiziert(struct WyraCompiler_Ctx_struct *ctx);

/* The choice of an expression: false only for a numeric-looking string literal at the current
 * position that a speculative walk as numeric expression does not match. */
ANTLR3_BOOLEAN wc_zahl_lesart(struct WyraCompiler_Ctx_struct *ctx);

/* Records a declared variable (the output tree of a declaration) in the body being walked;
 * nothing while the walker speculates. */
void wc_variable_eintragen(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE deklaration);

#ifdef __cplusplus
}
#endif

#endif
