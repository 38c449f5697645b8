/* wyraspeicher.h: the memory a checking thread keeps between checks: the blocks of tokens,
 * tree nodes and child lists that the runtime's factories would allocate, touch and free anew
 * for every check, and the parser's rule memo. When a check ends the thread keeps one block
 * of each kind and small arrays only; the rest goes back to the system. */
#ifndef WYRA_GRAMMAR_WYRASPEICHER_H
#define WYRA_GRAMMAR_WYRASPEICHER_H

#include <antlr3.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Lets a lexer's token factory hand out the tokens of this thread's kept blocks. Nothing
 * happens when another factory of the thread holds them (a nested include check): that one
 * keeps the runtime's own pools. The tokens stay valid until the factory is closed or reset,
 * as with the runtime's factory; closing gives the blocks back in one step. From hooking to
 * closing a check runs: meanwhile a helper thread keeps new blocks ready for it. */
void wyraSpeicherTokenAnschliessen(pANTLR3_TOKEN_FACTORY factory);

/* The same for the tokens of the imaginary nodes a tree adaptor makes (its own token factory).
 * Each such token is handed out as the runtime's factory hands out a new one. */
void wyraSpeicherBildTokenAnschliessen(pANTLR3_TOKEN_FACTORY factory);

/* The same for the tree nodes and child lists of a tree adaptor's node factory. */
void wyraSpeicherBaeumeAnschliessen(pANTLR3_ARBORETUM factory);

/* Lets the list of all tokens of a common token stream keep its element array between checks
 * (it grows to the largest source checked). Before the stream is freed the list must be
 * released with wyraSpeicherTokenListeLoesen, which takes the array back and empties it. */
void wyraSpeicherTokenListeAnschliessen(pANTLR3_VECTOR liste);
void wyraSpeicherTokenListeLoesen(pANTLR3_VECTOR liste);

/* Lets the tree adaptor over such a factory make nodes, add children and finish a rule's tree
 * directly for the factory's common tree nodes (as the runtime does it, without its chains of
 * calls). Call after wyraSpeicherBaeumeAnschliessen; nothing happens when the adaptor's factory
 * is not hooked. */
void wyraSpeicherAdapterBeschleunigen(pANTLR3_BASE_TREE_ADAPTOR adaptor);

/* Lets the adaptor (whose imaginary tokens come from the thread's blocks, see
 * wyraSpeicherBildTokenAnschliessen) hand every imaginary node of a type for which `teilbar`
 * answers non-zero one token shared per type and text, instead of a new token per node. Such a
 * token must never be changed (its position set, its text replaced): `teilbar` leaves out the
 * types whose tokens are. */
void wyraSpeicherBildTokenTeilen(pANTLR3_BASE_TREE_ADAPTOR adaptor, int (*teilbar)(ANTLR3_UINT32 typ));

/* Gives the nil nodes that were left when their children went to the node they were added to
 * (the runtime's addChild of a list) back to the adaptor's factory, which makes its next nodes
 * of them. Only at a point where no rule that made or added them is running any more: the
 * walker calls it after each top-level declaration or body. Nothing happens for an adaptor
 * whose factory is not hooked. */
void wyraSpeicherVerlasseneFreigeben(pANTLR3_BASE_TREE_ADAPTOR adaptor);
/* The same for the nil nodes noted after `stand` (what wyraSpeicherVerlasseneStand answered
 * before): at the end of a statement within a body, whose rules have all ended, so that a long
 * body does not hold the nil nodes of all its statements until it ends. Nodes noted before
 * `stand` stay noted. */
ANTLR3_UINT32 wyraSpeicherVerlasseneStand(pANTLR3_BASE_TREE_ADAPTOR adaptor);
void wyraSpeicherVerlasseneFreigebenAb(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 stand);
/* Notes such nil nodes from now on, before any node stream was filled: for a check that gives
 * each top-level element back whole once it is parsed (and walked), which then gives back
 * what was noted meanwhile as well. */
void wyraSpeicherVerlasseneNotieren(pANTLR3_BASE_TREE_ADAPTOR adaptor);
/* Forgets the nil nodes noted so far without giving them back: the walker calls it before its
 * walk, so that only what its own rules left is made into new nodes again, never a node the
 * parser's error recovery may still hold in its tree. */
void wyraSpeicherVerlasseneVergessen(pANTLR3_BASE_TREE_ADAPTOR adaptor);

/* Gives back to the adaptor's factory those of the nil nodes `knoten` that nothing can reach any
 * more: no token, no children, no parent and not handed back already (nodes the factory holds
 * for reuse are recognised). A rule whose rewrite makes its tree anew leaves the nil node it
 * started with this way, and a root that another node became root over as well. Only for nil
 * nodes made while the tree that is given back now was built, none of them read any more, and
 * never `ausser` (a nil node that stays in use, empty). Nothing happens for an adaptor whose
 * factory is not hooked; nodes of another factory stay with it. */
void wyraSpeicherLeereFreigeben(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_BASE_TREE *knoten,
                                size_t anzahl, pANTLR3_BASE_TREE ausser);

/* Gives every node of `baum` that the thread's blocks hold back to their factory, which makes
 * its next nodes of them; their child lists are emptied. Only for a tree that nothing reads any
 * more: a finished top-level element once it is walked. A node that is reached twice goes back
 * once; nodes of other factories stay with them. */
void wyraSpeicherBaumFreigeben(pANTLR3_BASE_TREE baum);

/* The most tree nodes of the thread's blocks in use at once since the last call (a check that
 * gives its nodes back needs as many as its largest element, not as its whole source). */
ANTLR3_UINT64 wyraSpeicherKnotenSpitze(void);

/* The same for the list of nodes of a common tree node stream, while it is still empty. */
void wyraSpeicherKnotenListeAnschliessen(pANTLR3_VECTOR liste);
void wyraSpeicherKnotenListeLoesen(pANTLR3_VECTOR liste);

/* Fills a common tree node stream that was not read yet from its root, exactly as the runtime
 * does at the first look-ahead (nodes depth first with DOWN and UP around the children of a
 * node, nil nodes left out), in one pass that also looks for a node deeper than `grenze`
 * levels (the root is level 1). Returns the first such node in that order, and leaves the
 * stream unfilled then; else null. *ok is 1 when the stream is filled, 0 when it is not (a
 * node too deep, memory short, a stream already read): the runtime then fills it at the first
 * look-ahead. */
pANTLR3_BASE_TREE wyraSpeicherKnotenStromFuellen(pANTLR3_COMMON_TREE_NODE_STREAM ctns,
                                                 ANTLR3_UINT32 grenze, int *ok);

/* The rule memo of one parse, kept by the thread between parses so that a check neither
 * allocates it anew nor clears it whole: for a rule and a token position the outcome recorded there
 * (a non-zero 16-bit value; the first one recorded stays). wyraSpeicherMemoAnschliessen lets
 * `halter` use it, with no outcome recorded (null when another parse of the thread holds it);
 * wyraSpeicherMemoLesen gives the outcome or 0, wyraSpeicherMemoSchreiben records one (when
 * memory is short it records nothing); both answer -1 where the memo does not serve: a null
 * memo, a rule of 128 and above, a position of 2^25 and above. wyraSpeicherMemoLoesen gives
 * the memo back. */
typedef struct WyraSpeicherMemo WyraSpeicherMemo;
WyraSpeicherMemo *wyraSpeicherMemoAnschliessen(const void *halter);
int wyraSpeicherMemoLesen(const WyraSpeicherMemo *memo, ANTLR3_UINT32 regel, ANTLR3_UINT32 stelle);
int wyraSpeicherMemoSchreiben(WyraSpeicherMemo *memo, ANTLR3_UINT32 regel, ANTLR3_UINT32 stelle,
                              ANTLR3_UINT16 wert);
void wyraSpeicherMemoLoesen(WyraSpeicherMemo *memo);
/* The parse will not ask for positions before `stelle` again: their pages go to a free pile for
 * the positions ahead, and every outcome recorded so far counts as none (an outcome ahead of it,
 * recorded while a predicate looked ahead, is parsed again if asked for: the same outcome, found
 * again). The memory the memo takes stays that of the largest element, not of the source. */
void wyraSpeicherMemoVergessenBis(WyraSpeicherMemo *memo, ANTLR3_UINT32 stelle);

/* The size of the blocks the thread's factories take their elements from. */
#define WYRA_SPEICHER_BLOCK ((size_t)2 << 20)

/* A block of WYRA_SPEICHER_BLOCK bytes for a large store of a running check: a huge page
 * where the system offers them. With `vorbereitet` (a store of many blocks) it is taken as the
 * factories take theirs, made ready ahead by the helper thread, which from then on keeps a few
 * blocks ready while checks run; the factories themselves start that only once they have taken
 * a number of blocks, so that a small check never pays for blocks ready. Null when memory is
 * short.
 * wyraSpeicherBlockGeben gives it back to the system. */
void *wyraSpeicherBlockNehmen(int vorbereitet);
void wyraSpeicherBlockGeben(void *block);

/* Memory short in a running check. The runtime allocates its own records (vectors, streams,
 * strings, exceptions) without looking at the result, so a check that reached the process's
 * limits would crash inside it. The check's own growth (blocks of tokens, nodes and lists, the
 * token store and the token stream's blocks, the rule memo) therefore looks at the limits as it
 * goes: once less than WYRA_SPEICHER_RESERVE would be left below the address-space or data limit,
 * the hook of the running check is called, once, and the check ends with the out-of-memory
 * message; what is left carries its rules out to their ends. wyraSpeicherKnappSetzen sets the
 * thread's hook (null: none) and returns the one before, which the caller sets again when its
 * check ends (an include is checked within the check that includes it). wyraSpeicherZuwachs is
 * told of `bytes` new memory of the check; it looks at the limits once per
 * WYRA_SPEICHER_BLICK bytes and answers 0 when memory is short (the memory is taken all the
 * same), else 1. */
#define WYRA_SPEICHER_RESERVE ((size_t)64 << 20)
#define WYRA_SPEICHER_BLICK ((size_t)1 << 20)
typedef struct WyraSpeicherKnapp {
    void (*haken)(void *daten);
    void *daten;
    int gemeldet;
} WyraSpeicherKnapp;
WyraSpeicherKnapp wyraSpeicherKnappSetzen(WyraSpeicherKnapp neu);
int wyraSpeicherZuwachs(size_t bytes);
/* The bytes left below the process's address-space and data limits (SIZE_MAX without limits). */
size_t wyraSpeicherRest(void);

/* What the thread keeps, in bytes (blocks of tokens, nodes and lists, list arrays, the rule
 * memo). */
size_t wyraSpeicherGehalten(void);

/* Frees the blocks the thread keeps, when no factory holds them; the thread's next check
 * allocates anew. The blocks are freed at thread exit in any case. When no check runs, the
 * blocks that a helper thread keeps ready for the checks go as well. */
void wyraSpeicherFreigeben(void);

/* A check's end gives the C library's free heap back to the system (malloc_trim), which walks
 * the whole heap. A host that runs several checks or lexings of one text as one job (the
 * editor's check, then its highlighting's restart points) trims once, at the job's end: between
 * wyraSpeicherTrimAufschieben(1) and the matching (0) of the same thread a check's end gives
 * its blocks back but leaves the heap as it is, and the outermost (0) trims. Otherwise each
 * step's trim handed back pages that the next step faulted in again. */
void wyraSpeicherTrimAufschieben(int an);

#ifdef __cplusplus
}
#endif

#endif
