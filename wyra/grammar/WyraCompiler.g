// WyraCompiler.g: tree grammar of the Wyra checker. It walks the parser's tree of a program, a
// script or an include file, copies it into its own output tree, keeps classes apart, reads
// and checks include files and applies the directives; declarations fill the checker's
// tables, bodies are opened in their class, statements are lowered to code nodes.
tree grammar WyraCompiler;

options {
    language     = C;
    output       = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    // The token numbers are fixed by this hand-written vocabulary, not by rule order.
    tokenVocab   = WyraCompilerVocab;
}

@treeparser::includes {
#include "wyracompiler_hilfen.h"
#include "wyracompiler_deklarationen.h"
}

@treeparser::context {
    /* Host fields: attached by the checker's constructor, opaque here. */
    struct WyragMeldungen *meldungen;
    struct QuelldateienVerwaltung *verwaltung;
    struct Quelldatei *quelldatei;
    struct WyragTypenverwaltung *typen;
    struct WyragKonstantenverwaltung *konstanten;
    void *host;
    pANTLR3_STRING_FACTORY stringFactory;
    ANTLR3_INT32 eigeneKlassen;              /* 1: this walker owns the class data below */
    struct WyragKlasse *defaultKlasse;       /* gets every body outside a class */
    struct WyragKlasse *aktuelleKlasse;      /* this walker's holder of the current class */
    struct WyragKlasse **aktuelleKlasseZeiger;   /* the holder in use (an include's is its includer's) */
    pANTLR3_HASH_TABLE klassen;              /* class records by class token; owns them */
    WcRaiseHook raiseException;
    /* What the actions do to the checker's tables; filled by the checker. */
    const WyraCompilerAktionen *aktionen;
    const WyraCompilerDeklAktionen *deklAktionen;
    /* The node stream's own look-ahead, which the walker's wraps. */
    pANTLR3_BASE_TREE (*laufzeitLT)(pANTLR3_TREE_NODE_STREAM tns, ANTLR3_INT32 k);
    /* The stream that the rules read directly (wyracompiler_schnell.h) once the wrap is in
     * place, and the runtime's type operations of its nodes and tokens. */
    pANTLR3_COMMON_TREE_NODE_STREAM schnellStrom;
    ANTLR3_UINT32 (*baumTyp)(pANTLR3_BASE_TREE tree);
    ANTLR3_UINT32 (*tokenTyp)(pANTLR3_COMMON_TOKEN token);
    /* The rule calls on the stack as the rules count them, and LT(1) last read directly. */
    ANTLR3_UINT32 tiefe;
    ANTLR3_MARKER vornP;
    ANTLR3_UINT32 vornTyp;
    pANTLR3_BASE_TREE vornKnoten;
    /* Deepest rule nesting allowed; once passed, the walk runs out at the end of input. */
    ANTLR3_UINT32 maxTiefe;
    ANTLR3_BOOLEAN zuTief;
    /* Output nothing reads: a walk of one element at a time gives the element's output back
     * as soon as it ends, and its tables keep copies of declarations only, so with
     * `ausgabeSparen` the statements of a body build nothing. While `leer` is set the rules
     * build through `leerAdaptor`, which makes no node: every tree is `leerKnoten` (a nil node
     * without children, which adds nothing wherever it is added and which nothing gives back),
     * and a label is the `leerMarke` of its type, as the break and continue checks read it. */
    ANTLR3_BOOLEAN ausgabeSparen;
    ANTLR3_BOOLEAN leer;
    ANTLR3_TREE_ADAPTOR leerAdaptor;
    ANTLR3_COMMON_TREE leerKnoten;
    ANTLR3_COMMON_TREE leerMarke[2];
    ANTLR3_COMMON_TOKEN leerMarkeToken[2];
    /* The rewrite stream of every rewrite while `leer` is set: it keeps nothing and has no
     * element, so a rewrite adds nothing. */
    ANTLR3_REWRITE_RULE_ELEMENT_STREAM leerStrom;
    /* The class refused the body whose head wc_teil_rumpf_kopf walked: nothing of it is
     * walked. */
    ANTLR3_BOOLEAN rumpfAusgelassen;
}

@treeparser::apifuncs {
    ctx->free = WyraCompilerFreePublic;
    wc_walker_einrichten(ctx);
}

@treeparser::members {
/* The rules' look-ahead, match and rule-call stack as inline code. */
#include "wyracompiler_schnell.h"

void WyraCompilerFreePublic(pWyraCompiler ctx)
{
    WyraCompilerFree(ctx);
}
}

// ---- start rules ----------------------------------------------------------------------------

wc_program
    : wc_rumpf_or_dekl+ EOF!
    ;

wc_includedatei
    : wc_include_inhalt -> ^(WLV_BLOCK wc_include_inhalt?)
    ;

wc_include_inhalt
    : ( wc_rumpf_or_dekl | wc_class_or_group )* EOF!
    ;

wc_script
    : wc_ddname? ( wc_script_element | wc_class_or_group )* EOF!
    ;

// The same walks one top-level element at a time, as the parser finishes it (an element's
// tree may be a list of several); the end of input is left to the start rules.
wc_teil_program
    : wc_rumpf_or_dekl*
    ;

wc_teil_includedatei
    : ( wc_rumpf_or_dekl | wc_class_or_group )*
    ;

wc_teil_script
    : wc_ddname? ( wc_script_element | wc_class_or_group )*
    ;

// A long body that the parser hands over in pieces while it parses it (see
// wc_rumpf_stueck_laufen): first its head with its declarations, which opens the body as
// wc_rumpf_definition does and leaves it open; then runs of its statements; then its block
// with the return alone, which closes the body.
wc_teil_rumpf_kopf
    : { if (wc_rumpf_starten(ctx, LT(1))) {
            ctx->rumpfAusgelassen = ANTLR3_TRUE;
            goto rulewc_teil_rumpf_kopfEx;
        } }
      ^(WLV_RUMPF_DEFINITION
        ( WLS_HEADER | WLS_INIT | WLS_MAIN | WLS_PREPARE | wc_bezeichner )
        wc_rumpf_parameter_liste ^(WLV_BLOCK wc_var_liste wc_union_liste))
    ;
    finally { if (ctx->rumpfAusgelassen) wc_rumpf_beenden(ctx); }

wc_teil_anweisungen
@init { ANTLR3_BOOLEAN wcLeerVorher = ctx->leer; }
    : { wc_ausgabe_sparen(ctx); } wc_anweisung* { ctx->leer = wcLeerVorher; }
    ;
    finally { ctx->leer = wcLeerVorher; }

wc_teil_rumpf_schluss
@init { ANTLR3_BOOLEAN wcLeerVorher = ctx->leer; }
    : ^(WLV_BLOCK { wc_ausgabe_sparen(ctx); } wc_return) { ctx->leer = wcLeerVorher; }
    ;
    finally { ctx->leer = wcLeerVorher; wc_rumpf_beenden(ctx); }

// ---- program structure --------------------------------------------------------------------

wc_ddname
    : ^(WLS_DDNAME wc_ddname_zuweisung+)
    ;

wc_ddname_zuweisung
    : ^(WL_ZUWEISUNG wc_satzbezeichner wc_satzbezeichner)
    ;

wc_script_element
    : wc_rumpf_or_dekl
    | wc_varparam
    ;

wc_rumpf_or_dekl
@after { wc_teil_fertig(ctx); }
    : wc_pragma
    | wc_deklaration
    | wc_rumpf_definition
    | wc_atexit
    | wc_include
    ;

wc_class_or_group
    : wc_class
    | wc_classgroup
    ;

wc_classgroup
    : ^(WLS_CLASSGROUP ^(WL_KLAUF wc_bezeichner wc_pos_int_or_const wc_pos_int_or_const)
        ^(WL_GKLAUF wc_class_or_group*))
    ;

// The class made by the predicate takes the bodies defined inside; whatever happens, the
// class in use before is in use again afterwards.
wc_class
@init { struct WyragKlasse *wcKlasseVorher = wc_klasse_in_gebrauch(ctx); }
    : {startKlasse(ctx, LT(1))}?
      ^(WLS_CLASS wc_bezeichner wc_opt_class_cgindex wc_opt_class_name
        ^(WLV_BLOCK wc_rumpf_or_dekl*))
    ;
    finally { wc_klasse_beenden(ctx, wcKlasseVorher, retval.tree); }

wc_opt_class_cgindex
    : wc_pos_int_or_const
    | WLV_NULL
    ;

wc_opt_class_name
    : wc_string_token
    | wc_feld
    | WLV_NULL
    ;

wc_include
@after { wc_include_verarbeiten(ctx, retval.tree); }
    : ^(WLS_INCLUDE wc_string_token)
    ;

wc_atexit
    : ^(WLS_ATEXIT wc_bezeichner)
    ;

// ---- directives -----------------------------------------------------------------------------

wc_pragma
    : wc_align
    | wc_warn
    ;

wc_align
@after { wc_align_anwenden(ctx, retval.tree); }
    : WLS_NOALIGN
    | ^(WLS_ALIGN WL_POS_INT_LITERAL?)
    ;

wc_warn
@after { wc_warn_anwenden(ctx, retval.tree); }
    : ^(WLS_WARN WL_POS_INT_LITERAL*)
    | ^(WLS_NOWARN WL_POS_INT_LITERAL*)
    ;

// ---- declarations ----------------------------------------------------------------------------

wc_deklaration
    : wc_const
    | wc_def
    | wc_union_liste
    | wc_var_liste
    ;

wc_const
@after { wc_konstante_eintragen(ctx, retval.tree); }
    : ^(WLS_CONST wc_bezeichner wc_literal)
    ;

wc_def
@after { wc_typ_definieren(ctx, retval.tree); }
    : ^(WLS_DEF wc_bezeichner wc_typdefinition)
    ;

wc_typdefinition
    : wc_strukturliste
    ;

wc_strukturliste
    : ^(WLV_STRUKTURLISTE wc_typdekl_oder_feldunion+)
    ;

wc_typdekl_oder_feldunion
    : wc_feldunion
    | wc_typdekl
    ;

wc_feldunion
    : ^(WLV_FELDUNION wc_strukturliste wc_strukturliste+)
    ;

// A declaration's form is told by its first two children: a designator (a digit-led name, or
// a name followed by a name), a field, a function pointer or a structure. Each declaration
// admits its own forms and tables.
wc_typdekl
    : ^(WLV_TYPDEKL wc_satzbezeichner wc_satzbezeichner wc_tabelle_fix?)
    | ^(WLV_TYPDEKL wc_bezeichner wc_feldbeschreibung wc_tabelle_fix?)
    | ^(WLV_TYPDEKL wc_function_ptr)
    | ^(WLV_TYPDEKL wc_bezeichner wc_typdefinition wc_tabelle_fix?)
    ;

wc_feldbeschreibung
    : ^(WLV_FELDBES wc_kkcc_feld wc_feldtexte?)
    ;

// Length and decimals follow only as far as written; a second triple is whole or wrong.
wc_kkcc_feld
    : ^(WLV_FELDKKCC_FIX wc_costri_typ
        ( wc_pos_int_or_const
          ( wc_pos_int_or_const
            ( wc_costri_typ wc_pos_int_or_const wc_pos_int_or_const )?
          )?
        )?
      )
    | ^(WLV_FELDKKCC_ALLOC wc_costri_typ)
    ;

wc_feldtexte
    : ^(WLV_FELDTEXTE wc_string_token wc_string_token)
    ;

wc_tabelle_fix_or_dyn
    : wc_tabelle_fix
    | WLV_INDEX_ALLOC
    ;

wc_tabelle_fix
    : ^(WLV_INDEX_FIX wc_pos_int_or_const (wc_pos_int_or_const wc_pos_int_or_const?)?)
    ;

wc_var_liste
    : ^(WLS_VAR wc_varbes*)
    ;

wc_varbes
@after { wc_variable_aufnehmen(ctx, retval.tree); }
    : ^(WLV_VARBES wc_satzbezeichner wc_satzbezeichner wc_tabelle_fix_or_dyn?)
    | ^(WLV_VARBES wc_bezeichner wc_feldbeschreibung wc_tabelle_fix?)
    | ^(WLV_VARBES wc_function_ptr)
    | ^(WLV_VARBES wc_bezeichner wc_typdefinition wc_tabelle_fix_or_dyn?)
    ;

wc_union_liste
    : ^(WLS_UNION wc_union_dekl*)
    ;

wc_union_dekl
@after { wc_union_aufnehmen(ctx, retval.tree); }
    : ^(WL_MINUS_GROESSER wc_union_varbes ^(WLV_FELD wc_feld_teil_noindex+))
    ;

wc_union_varbes
    : ^(WLV_VARBES wc_satzbezeichner wc_satzbezeichner wc_tabelle_fix?)
    | ^(WLV_VARBES wc_bezeichner wc_feldbeschreibung wc_tabelle_fix?)
    | ^(WLV_VARBES wc_bezeichner wc_typdefinition wc_tabelle_fix?)
    ;

wc_varparam
    : ^(WLS_VARPARAM wc_varparam_varbes+)
    ;

wc_varparam_varbes
@after { wc_variable_aufnehmen(ctx, retval.tree); }
    : ^(WLV_VARBES wc_satzbezeichner wc_satzbezeichner)
    ;

// Three siblings under the declaration's own root.
wc_function_ptr
    : wc_bezeichner wc_function_ptr_parameter_liste wc_tabelle_fix?
    ;

// A function pointer's parameters describe its type: they belong to no body.
wc_function_ptr_parameter_liste
    : ^(WLV_RUMPF_PARAMETER_LISTE wc_rumpf_parameter*)
    ;

// ---- bodies ----------------------------------------------------------------------------------

// The body is opened in the class in use before anything of it is matched. When the class
// refuses it (a second body of that name, no memory, a name too long) nothing of it is walked:
// its content would land in no body, or in the first one of that name. Whatever happens, the
// class's default body is current again afterwards.
wc_rumpf_definition
    : { if (wc_rumpf_starten(ctx, LT(1))) goto rulewc_rumpf_definitionEx; }
      ^(WLV_RUMPF_DEFINITION
        ( WLS_HEADER | WLS_INIT | WLS_MAIN | WLS_PREPARE | wc_bezeichner )
        wc_rumpf_parameter_liste wc_rumpf_block)
    ;
    finally { wc_rumpf_beenden(ctx); }

wc_rumpf_parameter_liste
    : ^(WLV_RUMPF_PARAMETER_LISTE wc_parameter*)
    ;

wc_parameter
@after { wc_parameter_eintragen(ctx, retval.tree); }
    : wc_rumpf_parameter
    ;

wc_rumpf_parameter
    : ^(WLV_RUMPF_PARAMETER_REFERENCE wc_satzbezeichner wc_satzbezeichner wc_tabelle_fix_or_dyn?)
    | ^(WLV_RUMPF_PARAMETER_REFERENCE wc_bezeichner wc_feldbeschreibung wc_tabelle_fix?)
    | ^(WLV_RUMPF_PARAMETER_REFERENCE wc_function_ptr)
    | ^(WLV_RUMPF_PARAMETER_VALUE wc_satzbezeichner wc_satzbezeichner wc_tabelle_fix_or_dyn?)
    | ^(WLV_RUMPF_PARAMETER_VALUE wc_bezeichner wc_feldbeschreibung wc_tabelle_fix?)
    | ^(WLV_RUMPF_PARAMETER_VALUE wc_function_ptr)
    ;

// The closing brace becomes the body's last line marker. The block is made anew: a labelled
// node as the root of a rewrite comes out of the tool's C template without its token, and
// the parser's block node has no position to keep.
wc_rumpf_block
    : ^(WLV_BLOCK wc_rumpfinhalt) z=WL_GKLZU
      -> ^(WLV_BLOCK["WLV_BLOCK"] wc_rumpfinhalt? ^(WCV_LINE $z))
    ;

// The declarations build their output (their actions read it); the statements build none
// where the walker saves it.
wc_rumpfinhalt
@init { ANTLR3_BOOLEAN wcLeerVorher = ctx->leer; }
    : wc_var_liste wc_union_liste { wc_ausgabe_sparen(ctx); } wc_anweisung* wc_return
      { ctx->leer = wcLeerVorher; }
    ;
    finally { ctx->leer = wcLeerVorher; }

// ---- statements -----------------------------------------------------------------------------
// Each statement becomes a flat sequence of code nodes: labels, jumps that keep their label in
// the node's user pointer, stack operations, line markers and the copied expressions. A
// construct prepares its labels and pushes its break and continue destinations before any
// child is walked, and takes the pushes back when its rule ends, also after an error.

wc_block
    : ^(WLV_BLOCK wc_anweisung* wc_return?) -> wc_anweisung* wc_return?
    ;

// A call as a statement leaves a value that nobody reads: it is dropped.
wc_anweisung
    : wc_funktion -> wc_funktion WCV_POP1
    | wc_sprung_anweisung
    | wc_modus
    | wc_steuer_anweisung
    | wc_zuweisung
    ;

wc_return
    : ^(WLS_RETURN wc_ausdruck?)
    ;

wc_sprung_anweisung
    : wc_break
    | wc_continue
    | WLS_CANCEL
    ;

wc_steuer_anweisung
    : wc_if
    | wc_switch
    | wc_while
    | wc_for
    ;

// cond', ifnot -> else, then', jump -> end, else:, else', end:
wc_if
@declarations { WcMarken m; }
@init { wc_if_vorbereiten(ctx, &m); }
    : ^(WLS_IF c=wc_vergleich t=wc_block e=wc_block)
      -> { wc_folge(ctx, 7, $c.tree, m.bedingt, $t.tree, m.sprung, m.sonst, $e.tree, m.ende) }
    ;

// head:, cond', ifnot -> end, block', jump back -> head, end:
wc_while
@declarations { WcMarken m; }
@init { wc_while_vorbereiten(ctx, &m); }
    : ^(WLS_WHILE c=wc_vergleich b=wc_block)
      -> { wc_folge(ctx, 6, m.kopf, $c.tree, m.bedingt, $b.tree, m.sprung, m.ende) }
    ;
    finally { wc_ziele_abbauen(ctx, &m); }

// v = start, head:, v <= end (>= downwards), ifnot -> end, block', continue:, step,
// jump back -> head, end:
wc_for
@declarations { WcMarken m; }
@init { wc_for_vorbereiten(ctx, &m); }
    : ^(r=WLV_FOR_OHNE_INC v=wc_bezeichner s=wc_num_ausdruck e=wc_num_ausdruck b=wc_block)
      -> { wc_for_folge(ctx, WLV_FOR_OHNE_INC, &m, $v.tree, $s.tree, $e.tree, NULL, $b.tree) }
    | ^(WLV_FOR_MIT_INC v=wc_bezeichner s=wc_num_ausdruck e=wc_num_ausdruck n=WL_POS_INT_LITERAL
        b=wc_block)
      -> { wc_for_folge(ctx, WLV_FOR_MIT_INC, &m, $v.tree, $s.tree, $e.tree, $n, $b.tree) }
    | ^(WLV_FOR_MIT_DEC v=wc_bezeichner s=wc_num_ausdruck e=wc_num_ausdruck n=WL_POS_INT_LITERAL
        b=wc_block)
      -> { wc_for_folge(ctx, WLV_FOR_MIT_DEC, &m, $v.tree, $s.tree, $e.tree, $n, $b.tree) }
    ;
    finally { wc_ziele_abbauen(ctx, &m); }

// line, value', the cases, the default part, end:. A switch is a break destination only.
wc_switch
@declarations { WcMarken m; }
@init { wc_switch_vorbereiten(ctx, &m); }
    : ^(k=WLS_SWITCH w=wc_ausdruck wc_case_block[m.ende]+ d=wc_opt_default_block)
      -> { wc_linie(ctx, $k) } $w? wc_case_block* $d? { m.ende }
    ;
    finally { wc_ziele_abbauen(ctx, &m); }

// line, value == first, (value == further, or)..., ifnot -> next, pop the value, block',
// jump -> end of the switch, next:. A case never falls through.
wc_case_block[pANTLR3_BASE_TREE switchEnde]
@declarations { WcMarken m; }
@init { wc_case_vorbereiten(ctx, &m, switchEnde); }
    : ^(k=WLS_CASE c=wc_literal_or_const wc_switch_konst* b=wc_block)
      -> { wc_linie(ctx, $k) } ^(WL_GLEICH WCV_DUP1 $c?) wc_switch_konst* { m.bedingt }
         WCV_POP1 $b? { m.sprung } { m.ende }
    ;

wc_switch_konst
    : c=wc_literal_or_const -> ^(WL_GLEICH WCV_DUP2 $c?) WCV_SWITCH_ODER
    ;

// No case matched: the value is dropped, then the default block runs when there is one.
wc_opt_default_block
    : -> WCV_POP1
    | ^(k=WLS_DEFAULT b=wc_block) -> { wc_linie(ctx, $k) } WCV_POP1 $b?
    ;

wc_break
@declarations { pANTLR3_BASE_TREE sprung = NULL; }
@init { sprung = wc_break_sprung(ctx); }
    : k=WLS_BREAK -> { wc_linie(ctx, $k) } { sprung }
    ;

wc_continue
@declarations { pANTLR3_BASE_TREE sprung = NULL; }
@init { sprung = wc_continue_sprung(ctx); }
    : k=WLS_CONTINUE -> { wc_linie(ctx, $k) } { sprung }
    ;

wc_zuweisung
    : ^(( WL_ZUWEISUNG | WLS_NOROUND ) wc_feld wc_ausdruck)
    ;

wc_modus
    : WLS_DEG
    | WLS_RAD
    | WLS_TRANS
    | WLS_NOTRANS
    ;

// ---- conditions and expressions ---------------------------------------------------------------
// Copied as they are; a condition is a tree of "||", "&&" and "!" over comparisons.

wc_vergleich
    : wc_in_liste
    | ^(( WL_GLEICH | WL_GROESSER | WL_GROESSER_GLEICH | WL_KLEINER | WL_KLEINER_GLEICH
        | WL_UNGLEICH ) wc_ausdruck wc_ausdruck)
    | ^(( WL_GLEICH_STERN | WL_KLEINER_GROESSER ) wc_string_ausdruck wc_string_ausdruck)
    | ^(WL_LOG_NICHT wc_vergleich)
    | ^(( WL_LOG_ODER | WL_LOG_UND ) wc_vergleich wc_vergleich)
    ;

wc_in_liste
    : ^(WLS_IN wc_ausdruck wc_ausdruck wc_ausdruck+)
    ;

// A numeric-looking string literal reads as a number wherever a number fits. The walk ahead
// that decides it runs for those literals only: ahead of every operand it would walk each
// nesting level of an expression twice.
wc_ausdruck
    : { wc_zahl_lesart(ctx) }?=> wc_num_ausdruck
    | wc_string_konstante
    | wc_konkat_ausdruck
    ;

wc_konkat_ausdruck
    : ^(( WL_KONKAT_FELD | WL_KONKAT_MIT | WL_KONKAT_OHNE ) wc_konkat_operand wc_string_ausdruck)
    ;

wc_konkat_operand
    : wc_funktion
    | wc_literal
    | wc_feld
    ;

wc_string_ausdruck
    : wc_funktion
    | wc_literal
    | wc_konkat_ausdruck
    | wc_feld
    ;

wc_num_ausdruck
    : ^(( WL_BIT_ODER | WL_BIT_SHIFT_LINKS | WL_BIT_SHIFT_RECHTS | WL_BIT_UND | WL_BIT_XOR
        | WL_MINUS | WL_PLUS | WL_PROZENT | WL_SCHRAEGER | WL_STERN ) wc_num_ausdruck wc_num_ausdruck)
    | wc_unaer_ausdruck
    ;

// The parser puts a unary operator over any parenthesised numeric expression: -(a + b).
wc_unaer_ausdruck
    : ^(( WL_BIT_NICHT | WL_LOG_NICHT | WLV_UNARY_MINUS ) wc_num_ausdruck)
    | wc_faktor
    ;

wc_faktor
    : wc_funktion
    | wc_zahl_literal
    | wc_feld
    ;

wc_funktion
    : ^(( WLS_ACOS | WLS_ASIN | WLS_ATAN | WLS_COS | WLS_COSH | WLS_EXP | WLS_FABS | WLS_FLOOR
        | WLS_LN | WLS_LOG10 | WLS_SIN | WLS_SINH | WLS_SQRT | WLS_TAN | WLS_TANH | WLV_CEIL1 )
        wc_num_ausdruck)
    | ^(( WLS_ATAN2 | WLS_FMAX | WLS_FMIN | WLS_FMOD | WLS_FRAC | WLS_POW | WLS_TRUNC
        | WLV_CEIL2 | WLV_ROUND2 ) wc_num_ausdruck wc_num_ausdruck)
    | ^(WLV_ROUND3 wc_num_ausdruck wc_num_ausdruck wc_num_ausdruck)
    | wc_aufruf
    ;

wc_aufruf
    : ^(WLV_AUFRUF wc_feld wc_ausdruck*)
    ;

// ---- names, literals and fields -------------------------------------------------------------

// A reference to a plain variable, a single part without index, is its designator alone.
wc_feld
    : { wc_feld_mehrteilig(ctx) }?=> ^(WLV_FELD wc_feld_teil wc_feld_teil+)
    | { wc_feld_indiziert(ctx) }?=> ^(WLV_FELD ^(WLV_FELDTEIL wc_satzbezeichner wc_num_ausdruck+))
    | ^(WLV_FELD ^(WLV_FELDTEIL s=wc_satzbezeichner)) -> $s
    ;

wc_feld_teil
    : wc_feld_teil_noindex
    | ^(WLV_FELDTEIL wc_satzbezeichner wc_num_ausdruck+)
    ;

wc_feld_teil_noindex
    : ^(WLV_FELDTEIL wc_satzbezeichner)
    ;

wc_satzbezeichner
    : wc_bezeichner
    | WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE
    ;

wc_bezeichner
    : WL_BUCHSTABEN_ZAHLEN_FOLGE
    | WL_EINZELBUCHSTABE
    ;

// A case constant given by name is the value of that constant.
wc_literal_or_const
    : wc_literal
    | b=wc_bezeichner -> ^(WCV_CONST_VALUE $b)
    ;

wc_literal
    : ( wc_zahl_literal )=> wc_zahl_literal
    | wc_string_konstante
    ;

wc_zahl_literal
    : WL_KKCC_DEC_LITERAL
    | WL_HEX_INT_LITERAL
    | WL_POS_DEC_LITERAL
    | WL_POS_INT_LITERAL
    | WL_POS_DEC_STRING_LITERAL
    | WL_NEG_DEC_STRING_LITERAL
    | WL_POS_INT_STRING_LITERAL
    | WL_NEG_INT_STRING_LITERAL
    | ^(WLV_MINUS_DEC_LITERAL WL_POS_DEC_LITERAL)
    | ^(WLV_MINUS_INT_LITERAL WL_POS_INT_LITERAL)
    ;

wc_string_konstante
    : WL_KKCC_STRING_LITERAL
    | WL_HEX_STRING_LITERAL
    | wc_string_token
    ;

wc_string_token
    : WL_STRING_LITERAL
    | WL_POS_INT_STRING_LITERAL
    | WL_POS_DEC_STRING_LITERAL
    | WL_NEG_INT_STRING_LITERAL
    | WL_NEG_DEC_STRING_LITERAL
    ;

// Sizes and dimensions of declarations: a name stays a bare name.
wc_pos_int_or_const
    : WL_POS_INT_LITERAL
    | wc_bezeichner
    ;

// The type code of a base-library field description.
wc_costri_typ
    : WL_EINZELBUCHSTABE
    | WL_POS_INT_LITERAL
    ;
