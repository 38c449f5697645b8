/* wyracompiler_deklarationen.h: what the declaration and body rules of WyraCompiler.g hand
 * to the checker: constants, type definitions, the opening and closing of bodies, their
 * parameters and the variables declared anywhere. */
#ifndef WYRA_GRAMMAR_WYRACOMPILER_DEKLARATIONEN_H
#define WYRA_GRAMMAR_WYRACOMPILER_DEKLARATIONEN_H

#include <antlr3.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct WyraCompiler_Ctx_struct;

/* A type definition the type manager refused; shown with the manager's result. */
#define WC_SUBTREE_ABORT_TYP 201

/* The checker's side of declarations and bodies; filled by the checker, a null entry does
 * nothing. Every entry works on the class in the holder in use. */
typedef struct WyraCompilerDeklAktionen {
    /* A copied `const` tree: into the constant manager, which reports its own failures. */
    void (*konstanteEintragen)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE konstante);
    /* A copied `def` tree: the type manager's result, 0 when it took the type. Without a
     * type manager 0. */
    int32_t (*typDefinieren)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE def);
    /* Opens the body of a definition node in the class in use; what it refuses is raised. */
    void (*rumpfStarten)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE definition);
    /* The class in use has its default body current again. */
    void (*rumpfBeenden)(struct WyraCompiler_Ctx_struct *ctx);
    /* A copied parameter tree into the current body. */
    void (*parameterEintragen)(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE parameter);
} WyraCompilerDeklAktionen;

/* After a constant, a type definition, a parameter: see the table. Nothing while the walker
 * speculates or an exception is pending. A refused type definition raises WC_SUBTREE_ABORT
 * at the defined name with the manager's result. */
void wc_konstante_eintragen(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE konstante);
void wc_typ_definieren(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE def);
void wc_parameter_eintragen(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE parameter);

/* Before a body definition's node is matched: opens its body. When that raised an exception
 * the definition's whole subtree is passed over and the result is true: the rule ends. */
ANTLR3_BOOLEAN wc_rumpf_starten(struct WyraCompiler_Ctx_struct *ctx,
                                pANTLR3_BASE_TREE definition);
/* At the end of a body definition, whatever happened. */
void wc_rumpf_beenden(struct WyraCompiler_Ctx_struct *ctx);

/* A declared variable (var, varparam) and a union declaration after their rules: recorded
 * in the current body when no exception is pending; of a union declaration its variable. */
void wc_variable_aufnehmen(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE varbes);
void wc_union_aufnehmen(struct WyraCompiler_Ctx_struct *ctx, pANTLR3_BASE_TREE union_dekl);

#ifdef __cplusplus
}
#endif

#endif
