/* wyracompilertools.c: code nodes, labels, jumps and destination stacks of the statement
 * lowering, and the output sequences of its constructs. */
#include "WyraCompiler.h"

#include "wyracompilertools.h"
#include "wyracompiler_hilfen.h"

#include <stdarg.h>

/* The exception names as the reports show them. */
#define WC_MISSING_LOOP_EXCEPTION 202
/* A break can leave a loop or a switch, a continue needs a loop, so the two have separate numbers. */
#define WC_MISSING_LOOP_SWITCH_EXCEPTION 206

/* True inside a trial walk, whose nodes and records would be for input that may be walked again or
   matched by another alternative. */
static ANTLR3_BOOLEAN spekuliert(pWyraCompiler ctx)
{
    return ctx->pTreeParser->rec->state->backtracking > 0 ? ANTLR3_TRUE : ANTLR3_FALSE;
}

/* The node stream's adaptor, with which the rules build their output. */
static pANTLR3_BASE_TREE_ADAPTOR adaptor(pWyraCompiler ctx)
{
    return ctx->pTreeParser->ctnstream->adaptor;
}

/* Null gives 0, the runtime's invalid token type, so a comparison with a label or tree type fails
   for a missing node without a separate test. */
static ANTLR3_UINT32 typVon(pANTLR3_BASE_TREE t)
{
    return t != NULL ? t->getType(t) : 0;
}

/* A failed check of an operation: the checker logs it, reports it and ends the check. */
static void fehler(pWyraCompiler ctx, const char *operation)
{
    if (ctx->aktionen != NULL && ctx->aktionen->werkzeugFehler != NULL)
        ctx->aktionen->werkzeugFehler(ctx, operation);
}

/* The statements build nothing (wc_ausgabe_sparen): the code nodes, lines and sequences are the
 * empty node, a label is the shared one of its type, which the destination checks read. */
static ANTLR3_BOOLEAN leer(pWyraCompiler ctx)
{
    return ctx->leer;
}

/* The type indexes the recognizer's token name table, so it must be one of the grammar's token
   types. */
pANTLR3_BASE_TREE wc_code(pWyraCompiler ctx, ANTLR3_UINT32 type)
{
    pANTLR3_UINT8 *namen = ctx->pTreeParser->rec->state->tokenNames;
    if (leer(ctx))
        return wc_leere_marke(ctx, type);
    return (pANTLR3_BASE_TREE)adaptor(ctx)->createTypeText(adaptor(ctx), type, namen[type]);
}

/* The label must exist before its jump is built, because the jump stores the pointer itself and
   not a name to resolve later. */
pANTLR3_BASE_TREE wc_sprung(pWyraCompiler ctx, ANTLR3_UINT32 type, pANTLR3_BASE_TREE label)
{
    pANTLR3_BASE_TREE j = wc_code(ctx, type);
    /* The node here is shared by type; writing `u` would make one jump's target show up in the
       others. */
    if (leer(ctx))
        return j;
    if (j != NULL)
        j->u = label;
    return j;
}

/* The kinds pair crosswise: a label that is reached from earlier code is a WCV_LABEL_BACK, so a
   forward jump takes that one. A null result is left out later by wc_folge. */
pANTLR3_BASE_TREE create_jump_forward(pWyraCompiler ctx, pANTLR3_BASE_TREE label)
{
    if (label == NULL || typVon(label) != WCV_LABEL_BACK) {
        fehler(ctx, "create_jump_forward");
        return NULL;
    }
    return wc_sprung(ctx, WCV_JUMP_FORW, label);
}

/* Mirror of create_jump_forward: the label already stands earlier in the output, which makes it a
   WCV_LABEL_FORW. */
pANTLR3_BASE_TREE create_jump_backward(pWyraCompiler ctx, pANTLR3_BASE_TREE label)
{
    if (label == NULL || typVon(label) != WCV_LABEL_FORW) {
        fehler(ctx, "create_jump_backward");
        return NULL;
    }
    return wc_sprung(ctx, WCV_JUMP_BACK, label);
}

/* The stacks belong to the host of the actions, not to this code, so each call asks for the
   current one instead of keeping it. */
pANTLR3_STACK wc_zielstapel(pWyraCompiler ctx, int welcher)
{
    if (ctx->aktionen == NULL || ctx->aktionen->zielStapel == NULL)
        return NULL;
    return ctx->aktionen->zielStapel(ctx, welcher);
}

/* Common end of both pushes. The caller has checked the label's kind; `operation` is the public
   function's name, so that a fault is reported under it. */
static pANTLR3_STACK schieben(pWyraCompiler ctx, int welcher, pANTLR3_BASE_TREE label,
                              const char *operation)
{
    pANTLR3_STACK s = wc_zielstapel(ctx, welcher);
    /* The null argument is the free function: the stack only refers to the label and must not
       release it when it is popped. */
    if (s == NULL || !s->push(s, label, NULL)) {
        fehler(ctx, operation);
        return NULL;
    }
    return s;
}

pANTLR3_STACK push_break_destination_label(pWyraCompiler ctx,
                                           pANTLR3_BASE_TREE break_destination_label)
{
    /* Checked at the push because wc_break_sprung later hands the top entry to
       create_jump_forward, which accepts this kind alone. Null has type 0 and fails here too. */
    if (typVon(break_destination_label) != WCV_LABEL_BACK) {
        fehler(ctx, "push_break_destination_label");
        return NULL;
    }
    return schieben(ctx, WC_BREAK_STAPEL, break_destination_label,
                    "push_break_destination_label");
}

pANTLR3_STACK push_continue_destination_label(pWyraCompiler ctx,
                                              pANTLR3_BASE_TREE continue_destination_label)
{
    /* Both kinds are legal: a for pushes the label before its step (WCV_LABEL_BACK), a while its
       head (WCV_LABEL_FORW). wc_continue_sprung picks the jump's direction from the kind. */
    const ANTLR3_UINT32 t = typVon(continue_destination_label);
    if (t != WCV_LABEL_BACK && t != WCV_LABEL_FORW) {
        fehler(ctx, "push_continue_destination_label");
        return NULL;
    }
    return schieben(ctx, WC_CONTINUE_STAPEL, continue_destination_label,
                    "push_continue_destination_label");
}

/* Tolerates null and an empty stack, so cleaning up after a push that did not happen leaves the
   other entries alone. */
static void nehmen(pANTLR3_STACK s)
{
    if (s != NULL && s->size(s) > 0)
        s->pop(s);
}

void pop_break_destination_label(pWyraCompiler ctx, pANTLR3_STACK stapel)
{
    (void)ctx;
    nehmen(stapel);
}

void pop_continue_destination_label(pWyraCompiler ctx, pANTLR3_STACK stapel)
{
    (void)ctx;
    nehmen(stapel);
}

/* ---- constructs ---------------------------------------------------------------------------- */

static void leeren(WcMarken *m)
{
    m->kopf = m->weiter = m->sonst = m->ende = m->bedingt = m->sprung = NULL;
    m->breakStapel = m->continueStapel = NULL;
}

/* The conditional jump skips to the else label when the condition is false; the unconditional one
   carries the then part past the else part to the end label. */
void wc_if_vorbereiten(pWyraCompiler ctx, WcMarken *m)
{
    /* Cleared before the speculation test, so that the marks hold nulls and not stack garbage when
       nothing is prepared. */
    leeren(m);
    if (spekuliert(ctx))
        return;
    m->sonst = wc_code(ctx, WCV_LABEL_BACK);
    m->bedingt = wc_sprung(ctx, WCV_JUMP_IFNOT_FORW, m->sonst);
    m->ende = wc_code(ctx, WCV_LABEL_BACK);
    m->sprung = create_jump_forward(ctx, m->ende);
}

/* A loop: a head label to jump back to, an end label to leave by; a for continues at the
 * label before its step, a while at its head. */
static void schleifeVorbereiten(pWyraCompiler ctx, WcMarken *m, ANTLR3_BOOLEAN mitSchritt)
{
    leeren(m);
    if (spekuliert(ctx))
        return;
    /* Each label is created before the jump to it, and both before the pushes, which need finished
       labels. */
    m->kopf = wc_code(ctx, WCV_LABEL_FORW);
    m->sprung = wc_sprung(ctx, WCV_JUMP_BACK, m->kopf);
    if (mitSchritt)
        m->weiter = wc_code(ctx, WCV_LABEL_BACK);
    m->ende = wc_code(ctx, WCV_LABEL_BACK);
    m->bedingt = wc_sprung(ctx, WCV_JUMP_IFNOT_FORW, m->ende);
    /* The stacks are kept in the marks, so wc_ziele_abbauen undoes exactly the pushes that
       succeeded; a failed one leaves null. */
    m->breakStapel = push_break_destination_label(ctx, m->ende);
    m->continueStapel = push_continue_destination_label(ctx, mitSchritt ? m->weiter : m->kopf);
}

void wc_while_vorbereiten(pWyraCompiler ctx, WcMarken *m)
{
    schleifeVorbereiten(ctx, m, ANTLR3_FALSE);
}

void wc_for_vorbereiten(pWyraCompiler ctx, WcMarken *m)
{
    schleifeVorbereiten(ctx, m, ANTLR3_TRUE);
}

/* Only the break stack gets an entry. A continue inside a switch therefore still finds the label
   of the loop around it. */
void wc_switch_vorbereiten(pWyraCompiler ctx, WcMarken *m)
{
    leeren(m);
    if (spekuliert(ctx))
        return;
    m->ende = wc_code(ctx, WCV_LABEL_BACK);
    m->breakStapel = push_break_destination_label(ctx, m->ende);
}

/* The conditional jump goes to this case's own end when the value does not match; the
   unconditional one leaves the whole switch. `switchEnde` is the end label from
   wc_switch_vorbereiten, so that must have run first. */
void wc_case_vorbereiten(pWyraCompiler ctx, WcMarken *m, pANTLR3_BASE_TREE switchEnde)
{
    leeren(m);
    if (spekuliert(ctx))
        return;
    m->ende = wc_code(ctx, WCV_LABEL_BACK);
    m->bedingt = wc_sprung(ctx, WCV_JUMP_IFNOT_FORW, m->ende);
    m->sprung = create_jump_forward(ctx, switchEnde);
}

/* Pops in the reverse order of the pushes. */
void wc_ziele_abbauen(pWyraCompiler ctx, WcMarken *m)
{
    pop_continue_destination_label(ctx, m->continueStapel);
    pop_break_destination_label(ctx, m->breakStapel);
    /* With the pointers cleared, a second call pops nothing and cannot remove an outer loop's
       destination. */
    m->continueStapel = m->breakStapel = NULL;
}

/* ---- break and continue -------------------------------------------------------------------- */

static pANTLR3_BASE_TREE stapelSpitze(pWyraCompiler ctx, int welcher)
{
    /* A missing stack and an empty one look the same to the callers: no destination. */
    pANTLR3_STACK s = wc_zielstapel(ctx, welcher);
    if (s == NULL || s->size(s) == 0)
        return NULL;
    return (pANTLR3_BASE_TREE)s->peek(s);
}

/* The exception is placed at the node LT(1) is on, so it must be raised before the walker moves
   past the keyword. */
static void fehltZiel(pWyraCompiler ctx, ANTLR3_UINT32 type, const char *name,
                      const char *text)
{
    pANTLR3_TREE_NODE_STREAM tns = ctx->pTreeParser->ctnstream->tnstream;
    if (ctx->raiseException != NULL)
        ctx->raiseException(ctx->pTreeParser, type, name, text, 0, tns->_LT(tns, 1));
}

/* A trial walk returns before the stack is read: its constructs push nothing, so a break inside a
   speculated loop would otherwise be reported as having no destination. */
pANTLR3_BASE_TREE wc_break_sprung(pWyraCompiler ctx)
{
    pANTLR3_BASE_TREE ziel;
    if (spekuliert(ctx))
        return NULL;
    ziel = stapelSpitze(ctx, WC_BREAK_STAPEL);
    if (ziel == NULL) {
        fehltZiel(ctx, WC_MISSING_LOOP_SWITCH_EXCEPTION, "WC_MISSING_LOOP_SWITCH_EXCEPTION",
                  "break outside a loop or switch");
        return NULL;
    }
    return create_jump_forward(ctx, ziel);
}

pANTLR3_BASE_TREE wc_continue_sprung(pWyraCompiler ctx)
{
    pANTLR3_BASE_TREE ziel;
    if (spekuliert(ctx))
        return NULL;
    ziel = stapelSpitze(ctx, WC_CONTINUE_STAPEL);
    if (ziel == NULL) {
        fehltZiel(ctx, WC_MISSING_LOOP_EXCEPTION, "WC_MISSING_LOOP_EXCEPTION",
                  "continue outside a loop");
        return NULL;
    }
    /* A for loop continues forward at its step, a while loop back at its head. */
    if (typVon(ziel) == WCV_LABEL_BACK)
        return create_jump_forward(ctx, ziel);
    /* The push let only the two label kinds in, so what is not a WCV_LABEL_BACK is a while's head. */
    return create_jump_backward(ctx, ziel);
}

/* ---- output sequences ---------------------------------------------------------------------- */

static pANTLR3_BASE_TREE kopie(pWyraCompiler ctx, pANTLR3_BASE_TREE t)
{
    /* Type 0 asks for the empty node that stands for no label in particular. */
    if (leer(ctx))
        return wc_leere_marke(ctx, 0);
    return t != NULL ? (pANTLR3_BASE_TREE)adaptor(ctx)->dupTree(adaptor(ctx), t) : NULL;
}

/* Adds `a`, then `b`, as operands in that order and returns the root, so calls can be nested. Null
   operands are skipped. */
static pANTLR3_BASE_TREE knoten(pWyraCompiler ctx, pANTLR3_BASE_TREE wurzel,
                                pANTLR3_BASE_TREE a, pANTLR3_BASE_TREE b)
{
    pANTLR3_BASE_TREE_ADAPTOR ad = adaptor(ctx);
    if (wurzel == NULL)
        return NULL;
    if (a != NULL)
        ad->addChild(ad, wurzel, a);
    if (b != NULL)
        ad->addChild(ad, wurzel, b);
    return wurzel;
}

/* dupNode copies the keyword alone, without its children, so the line node does not carry the
   statement's subtree along. */
pANTLR3_BASE_TREE wc_linie(pWyraCompiler ctx, pANTLR3_BASE_TREE knotenWort)
{
    if (knotenWort == NULL)
        return NULL;
    if (leer(ctx))
        return wc_leere_marke(ctx, 0);
    return knoten(ctx, wc_code(ctx, WCV_LINE),
                  (pANTLR3_BASE_TREE)adaptor(ctx)->dupNode(adaptor(ctx), knotenWort), NULL);
}

/* `anzahl` must count the null arguments as well, since va_arg reads that many whatever they hold. */
pANTLR3_BASE_TREE wc_folge(pWyraCompiler ctx, int anzahl, ...)
{
    pANTLR3_BASE_TREE_ADAPTOR ad = adaptor(ctx);
    pANTLR3_BASE_TREE liste;
    va_list args;
    int i;
    if (leer(ctx))
        return wc_leere_marke(ctx, 0);
    liste = (pANTLR3_BASE_TREE)ad->nilNode(ad);
    va_start(args, anzahl);
    for (i = 0; i < anzahl; i++) {
        pANTLR3_BASE_TREE t = va_arg(args, pANTLR3_BASE_TREE);
        if (t != NULL && liste != NULL)
            ad->addChild(ad, liste, t);    /* a list's children are spliced in */
    }
    va_end(args);
    return liste;
}

/* From i = 10 down to 1 with step 2 (WLV_FOR_MIT_DEC) comes: i = 10, head, i >= 1, jump to end if
   not, block, continue label, i = i - 2, jump to head, end. The block runs for 10, 8, 6, 4 and 2;
   at 0 the comparison fails. */
pANTLR3_BASE_TREE wc_for_folge(pWyraCompiler ctx, ANTLR3_UINT32 art, const WcMarken *m,
                               pANTLR3_BASE_TREE variable, pANTLR3_BASE_TREE start,
                               pANTLR3_BASE_TREE ende, pANTLR3_BASE_TREE schritt,
                               pANTLR3_BASE_TREE block)
{
    pANTLR3_BASE_TREE vergleich, weiterzaehlen, beginn;
    if (leer(ctx))
        return wc_leere_marke(ctx, 0);
    /* The original variable node goes into the first assignment. A node can hang under one parent
       only, so the later uses take copies. */
    beginn = knoten(ctx, wc_code(ctx, WL_ZUWEISUNG), variable, start);
    /* The end expression is placed after the head label and is thus evaluated again on each pass. */
    if (art == WLV_FOR_MIT_DEC)
        vergleich = knoten(ctx, wc_code(ctx, WL_GROESSER_GLEICH), kopie(ctx, variable), ende);
    else
        vergleich = knoten(ctx, wc_code(ctx, WL_KLEINER_GLEICH), kopie(ctx, variable), ende);
    if (art == WLV_FOR_OHNE_INC) {
        weiterzaehlen = knoten(ctx, wc_code(ctx, WCV_INKREMENT), kopie(ctx, variable), NULL);
    } else {
        pANTLR3_BASE_TREE rechnung =
            knoten(ctx, wc_code(ctx, art == WLV_FOR_MIT_DEC ? WL_MINUS : WL_PLUS),
                   kopie(ctx, variable), kopie(ctx, schritt));
        weiterzaehlen = knoten(ctx, wc_code(ctx, WL_ZUWEISUNG), kopie(ctx, variable), rechnung);
    }
    /* Nine entries, in execution order; the step follows `weiter`, so a continue still counts on. */
    return wc_folge(ctx, 9, beginn, m->kopf, vergleich, m->bedingt, block, m->weiter,
                    weiterzaehlen, m->sprung, m->ende);
}

/* ---- field references ---------------------------------------------------------------------- */

static pANTLR3_BASE_TREE naechster(pWyraCompiler ctx)
{
    pANTLR3_TREE_NODE_STREAM tns = ctx->pTreeParser->ctnstream->tnstream;
    return tns->_LT(tns, 1);
}

/* Null for a missing tree or an index past the last child, which typVon then turns into 0. */
static pANTLR3_BASE_TREE kind(pANTLR3_BASE_TREE t, ANTLR3_UINT32 i)
{
    return t != NULL && i < t->getChildCount(t) ? (pANTLR3_BASE_TREE)t->getChild(t, i) : NULL;
}

/* The choice is made on the reference's shape, not by walking its parts ahead: a walk ahead
 * of every part would walk an index nested n deep 3^n times. */
ANTLR3_BOOLEAN wc_feld_mehrteilig(pWyraCompiler ctx)
{
    pANTLR3_BASE_TREE f = naechster(ctx);
    return typVon(f) == WLV_FELD && f->getChildCount(f) >= 2
                   && typVon(kind(f, 0)) == WLV_FELDTEIL && typVon(kind(f, 1)) == WLV_FELDTEIL
               ? ANTLR3_TRUE
               : ANTLR3_FALSE;
}

/* A part with a second child has an index. A single part with one child satisfies neither this
   test nor wc_feld_mehrteilig, and the rule's remaining alternative applies. */
ANTLR3_BOOLEAN wc_feld_indiziert(pWyraCompiler ctx)
{
    pANTLR3_BASE_TREE f = naechster(ctx);
    pANTLR3_BASE_TREE teil = kind(f, 0);
    return typVon(f) == WLV_FELD && f->getChildCount(f) == 1 && typVon(teil) == WLV_FELDTEIL
                   && teil->getChildCount(teil) >= 2
               ? ANTLR3_TRUE
               : ANTLR3_FALSE;
}

/* ---- numeric-looking string literals --------------------------------------------------- */

ANTLR3_BOOLEAN wc_zahl_lesart(pWyraCompiler ctx)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pTreeParser->rec;
    pANTLR3_INT_STREAM is = ctx->pTreeParser->ctnstream->tnstream->istream;
    ANTLR3_MARKER start;
    ANTLR3_BOOLEAN passt;
    /* Only these four literal types can be read both ways; other nodes go on without the cost of a
       trial walk. */
    switch (typVon(naechster(ctx))) {
    case WL_POS_DEC_STRING_LITERAL:
    case WL_NEG_DEC_STRING_LITERAL:
    case WL_POS_INT_STRING_LITERAL:
    case WL_NEG_INT_STRING_LITERAL:
        break;
    default:
        return ANTLR3_TRUE;
    }
    /* As a syntactic predicate does: walk ahead without output, then go back. */
    rec->state->backtracking++;
    start = is->mark(is);
    ctx->wc_num_ausdruck(ctx);
    /* The outcome is read before `failed` is reset below. */
    passt = rec->state->failed ? ANTLR3_FALSE : ANTLR3_TRUE;
    is->rewind(is, start);
    rec->state->backtracking--;
    /* Left set, the flag would make the calling rule take the trial's failure for its own. */
    rec->state->failed = ANTLR3_FALSE;
    return passt;
}

/* ---- declarations -------------------------------------------------------------------------- */

void wc_variable_eintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE deklaration)
{
    /* A usable declaration has at least two children; anything else is ignored without a report. */
    if (spekuliert(ctx) || deklaration == NULL || typVon(deklaration) != WLV_VARBES
        || deklaration->getChildCount(deklaration) < 2)
        return;
    if (ctx->aktionen != NULL && ctx->aktionen->variableEintragen != NULL)
        ctx->aktionen->variableEintragen(ctx, deklaration);
}
