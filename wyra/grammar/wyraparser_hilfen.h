/* wyraparser_hilfen.h: helpers called by the actions of WyraParser.g: block position, main
 * check at the end of a program, include action, nesting guard and the silent display. */
#ifndef WYRA_GRAMMAR_WYRAPARSER_HILFEN_H
#define WYRA_GRAMMAR_WYRAPARSER_HILFEN_H

#include <antlr3.h>

#include "wyratokenstrom.h"

#include <string.h>   /* the type-letter predicate compares texts */

#ifdef __cplusplus
extern "C" {
#endif

struct WyraParser_Ctx_struct;

/* The parser's own exception types, carried in the runtime's exception record. */
#define WP_NO_MAIN_EXCEPTION 101
#define WP_RESERVED_WORD_EXCEPTION 102
#define WP_EMPTY_RUMPF_EXCEPTION 103
#define WP_MISSING_VARLIST_EXCEPTION 104
#define WP_NAME_LENGTH_EXCEPTION 105
#define WP_INVALID_EXPRESSION_EXCEPTION 106
#define WP_RECURSIVE_INCLUDE_EXCEPTION 107

/* Raised once when the rule nesting passes the parser's limit: deep nesting in the source
 * (brackets, signs, statements) would otherwise exhaust the stack of the recursive descent. */
#define WP_NESTING_EXCEPTION 108

/* Default limit of nested rule calls. Measured with the full grammar: a bracket level of an
 * expression costs 7 calls, a nested call 10, a nested if with its block 4, a nested structure
 * 4; a call costs about 170 to 280 bytes of stack. So 140 bracket levels or 240 nested blocks
 * parse, and the deepest parse stays near 300 KB, far below a worker thread's 8 MB, also in
 * sanitizer builds. */
#define WP_MAX_TIEFE_STANDARD 1000

/* One rule call on the parser's rule-call stack: the set of tokens that may follow the call (the
 * runtime's error recovery reads them), and, once the called rule has looked into the memo (it
 * does so only while speculating), the rule and where it started. */
typedef struct WpRahmen {
    void *folge;
    ANTLR3_MARKER regel;   /* rule index, or -1 before the rule looked into the memo */
    ANTLR3_MARKER start;
} WpRahmen;

/* The parser's rule-call stack in place of the runtime's: every rule call pushes and pops it, so
 * the rules do both by a direct call on a plain array of frames, and the runtime's stack
 * operations (its recovery reads the follow sets) answer from the same frames. The frames also
 * let a failed speculative rule call be memoized (the generated code returns from a failed rule
 * before its own memo entry, so only successes would be recorded, and every decision above would
 * run the same failing attempt again). */
typedef struct WpFolgeStapel {
    ANTLR3_STACK stapel;   /* first: the runtime frees the block through its address */
    struct WyraParser_Ctx_struct *ctx;
    void (*laufzeitFree)(pANTLR3_STACK stack);
    ANTLR3_BOOLEAN (*laufzeitSchonGeparst)(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_MARKER regel);
    void (*laufzeitMemoize)(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_MARKER regel, ANTLR3_MARKER start);
    WpRahmen *rahmen;
    ANTLR3_UINT32 anzahl;   /* calls on the stack, counted also when a frame found no room */
    ANTLR3_UINT32 platz;
} WpFolgeStapel;

/* The push and pop of every rule call (FOLLOWPUSH and FOLLOWPOP of the rules), and what they
 * leave to the slower helpers: a parse that was ended or goes too deep, a stack without room,
 * a failed call of a rule that looked into the memo. */
void wp_folge_push(struct WyraParser_Ctx_struct *ctx, void *folge);
void wp_folge_pop(struct WyraParser_Ctx_struct *ctx);
void wp_folge_push_langsam(struct WyraParser_Ctx_struct *ctx, void *folge);
void wp_folge_pop_langsam(struct WyraParser_Ctx_struct *ctx);

/* Size hint of the runtime parser. */
#define WP_GROESSE 1025

/* Block position: saved on entry, set from LT(n) when not backtracking, restored when the rule
 * ends without an exception pending. */
#define WP_BLOCK_SICHERN \
    ANTLR3_INT32 wpGespZeile = ctx->blockZeile; \
    ANTLR3_INT32 wpGespSpalte = ctx->blockSpalte;
#define WP_BLOCK_SETZEN(n) wp_block_setzen(ctx, (n));
#define WP_BLOCK_ZURUECK \
    if (!ctx->abgebrochen) { \
        ctx->blockZeile = wpGespZeile; \
        ctx->blockSpalte = wpGespSpalte; \
    }

/* Token sets of the rules that match nothing but one token of a set. The generated code names
 * no expected set when such a match fails, so these rules note theirs on entry. */
enum { WP_MENGE_STRING_LITERAL, WP_MENGE_BEZEICHNER, WP_MENGE_SATZBEZEICHNER };
#define WP_MENGE(m) wp_menge_merken(ctx, (m));
void wp_menge_merken(struct WyraParser_Ctx_struct *ctx, int menge);

/* The expected set of a failed set match at LT(1), or null when no rule noted one there. */
pANTLR3_BITSET_LIST wp_erwartete_menge(struct WyraParser_Ctx_struct *ctx, pANTLR3_COMMON_TOKEN token);

/* Frees the parser and its context; a creator that replaces the context's free operation ends
 * its own with this. */
void WyraParserFreePublic(struct WyraParser_Ctx_struct *ctx);

/* Error display that shows nothing: every parser starts with it, the host installs its own. */
void wp_display_silent(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames);

/* Run by the constructor once the runtime parser exists: silent display, rule memo, token
 * names, the token-match recovery that records the expected token, and the nesting guard. */
void wp_parser_einrichten(struct WyraParser_Ctx_struct *ctx);

void wp_block_setzen(struct WyraParser_Ctx_struct *ctx, int lt);
void wp_main_gesehen(struct WyraParser_Ctx_struct *ctx);

/* After action of the end-of-program rule: exception 101 when no main body was seen. */
void wp_dateiende_pruefen(struct WyraParser_Ctx_struct *ctx);

/* Include action: exception 107 for an include of the file itself, else the include token is
 * appended to includeTokens. */
void wp_include_aktion(struct WyraParser_Ctx_struct *ctx, pANTLR3_BASE_TREE includeTree);

/* Ends the parse after a reported error: every further decision sees the end of input, so
 * all open rules return at once, each through its normal end (the runtime's early return of
 * a failed rule would lose its rewrite streams). Later reports are dropped. */
void wp_abbrechen(struct WyraParser_Ctx_struct *ctx);

/* The tree of a rule whose handler reported (or dropped) its exception. */
#define WP_FEHLERKNOTEN \
    retval.tree = (pANTLR3_BASE_TREE)(ADAPTOR->errorNode(ADAPTOR, INPUT, retval.start, LT(-1), NULL));

/* A field part starts: its decision looks at the token after the name; when that token starts
 * a later line (and is no "["), the decision sees a ";" there, so the part ends at the name and
 * the statement reports its missing ";". Needs wp_feld_teil_anschliessen on the parser. */
void wp_feld_teil_beginnt(struct WyraParser_Ctx_struct *ctx);
void wp_feld_teil_anschliessen(struct WyraParser_Ctx_struct *ctx);

/* Handler of a structure member: when the member rule's own decision failed at the member's
 * first token `start`, the exception becomes a reserved word at the current token. */
void wp_reserviert_pruefen(struct WyraParser_Ctx_struct *ctx, pANTLR3_COMMON_TOKEN start);

/* Handler of the var and union parts of a body: their own decision failed. Directly after "{"
 * or ";" at a "}" the exception is dropped (the missing return says it all) and 0 returned;
 * otherwise it becomes an invalid expression and 1 says to report it. */
int wp_teil_ausnahme(struct WyraParser_Ctx_struct *ctx);

/* Handler of an assignment: a "=" that the runtime could not repair makes the statement an
 * invalid expression (106). */
void wp_zuweisung_pruefen(struct WyraParser_Ctx_struct *ctx);

/* Handler of an expression: when its own choice failed at a round or ceil (`start`), the
 * exception becomes a reserved word, one token on more when "=" or "." follows the keyword. */
void wp_ausdruck_pruefen(struct WyraParser_Ctx_struct *ctx, pANTLR3_COMMON_TOKEN start);

/* Handler of a field part: unless the part's name was followed by a token that cannot follow
 * it, the exception becomes a reserved word at the token after the one it failed at. */
void wp_feld_teil_pruefen(struct WyraParser_Ctx_struct *ctx, pANTLR3_COMMON_TOKEN start);

/* Token tests of the decisions that speculate only where the first token leaves a choice:
 * names (a call or a field), the numeric-string literals (a number or a text), and the
 * tokens that can only start a numeric expression. */
#define WP_NAME(t) ((t) == WL_BUCHSTABEN_ZAHLEN_FOLGE || (t) == WL_EINZELBUCHSTABE \
                    || (t) == WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE)
#define WP_ZAHL_STRING(t) ((t) == WL_NEG_DEC_STRING_LITERAL || (t) == WL_NEG_INT_STRING_LITERAL \
                           || (t) == WL_POS_DEC_STRING_LITERAL || (t) == WL_POS_INT_STRING_LITERAL)
#define WP_NUR_ZAHL(t) ((t) == WL_BIT_NICHT || (t) == WL_KLAUF || (t) == WL_LOG_NICHT \
                        || (t) == WL_PLUS)

/* Quick looks ahead for the predicates that speculate on a name: 0 only where the predicate's
 * pattern cannot parse from the current token, so the predicate fails at once instead of
 * running the rules. wp_aufruf_moeglich: a call (wp_funktion) can follow only when a "(" stands
 * after the field reference that a name starts. wp_konkat_moeglich: a concatenation can follow
 * only when "/&", "/+" or "/-" stands after its first operand. Both answer 1 when unsure. */
ANTLR3_BOOLEAN wp_aufruf_moeglich(struct WyraParser_Ctx_struct *ctx);
ANTLR3_BOOLEAN wp_konkat_moeglich(struct WyraParser_Ctx_struct *ctx);

/* Switches these looks off (0) or on again (1) for the parses of the calling thread: every
 * predicate then runs its pattern in full. The parse must come out the same either way. */
void wp_blicke_schalten(int an);

/* 1 only where no concatenation can follow and a number surely parses from the current token
 * (operands, operators, built-ins, calls with such numbers as arguments, field references with
 * such index lists); 0 when unsure. Where it answers 1, the expression's choice is the number
 * without trying its two predicates. */
ANTLR3_BOOLEAN wp_zahl_sicher(struct WyraParser_Ctx_struct *ctx);

/* A top-level element of a start rule is finished (`teil`, its tree; null or a list). With a
 * teilFertig hook on the parser the element goes to it, else it is added to the start rule's
 * root `wurzel` as the rule itself would. Not while a predicate speculates. */
void wp_teil_fertig(struct WyraParser_Ctx_struct *ctx, pANTLR3_BASE_TREE wurzel,
                    pANTLR3_BASE_TREE teil);

/* A statement starts and ends (not while a predicate speculates). With the anweisungMarke and
 * anweisungFertig hooks on the parser, the end hands the mark taken at the start to
 * anweisungFertig: every rule the statement ran has ended then, and its tree is not yet added
 * to the rule around it. A statement whose rule failed does not end here. */
ANTLR3_UINT64 wp_anweisung_beginnt(struct WyraParser_Ctx_struct *ctx);
void wp_anweisung_fertig(struct WyraParser_Ctx_struct *ctx, ANTLR3_UINT64 marke);
#define WP_ANWEISUNG_BEGINN ANTLR3_UINT64 wpAnweisungMarke = wp_anweisung_beginnt(ctx);
#define WP_ANWEISUNG_ENDE wp_anweisung_fertig(ctx, wpAnweisungMarke);

/* The head of a body is known once its "{" is read: its name tree, or the keyword token of a
 * body without a name (init, prepare, main), and its parameter list tree (null: none). */
void wp_rumpf_kopf(struct WyraParser_Ctx_struct *ctx, pANTLR3_BASE_TREE name,
                   pANTLR3_BASE_TREE parameter, pANTLR3_COMMON_TOKEN wort);

/* A statement at the top level of a body is done (null: the body's statements are done).
 * With the anweisungAbgeben hook on the parser, outside a class and not while a predicate
 * speculates, the hook may take it; else it is added to `inhalt`, the tree of the body's
 * content, as the rule would add it. */
void wp_anweisung_abgeben(struct WyraParser_Ctx_struct *ctx, pANTLR3_BASE_TREE inhalt,
                          pANTLR3_BASE_TREE anweisung);

/* Source kinds and their start rules. */
#define WP_ART_PROGRAMM 0
#define WP_ART_SKRIPT 1
#define WP_ART_INCLUDE 2

/* Runs the start rule of the source kind; the tree, or null when the rule returned none, the
 * parse was ended (then the recogniser's failed flag is set) or the kind is unknown. */
pANTLR3_BASE_TREE wp_parsen(struct WyraParser_Ctx_struct *ctx, int art);

#ifdef __cplusplus
}
#endif

#endif
