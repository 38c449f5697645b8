// WyraParser.g: parser grammar of the Wyra language: the start rules of programs, scripts and
// include files, declarations and types, bodies, statements, conditions and expressions.
parser grammar WyraParser;

options {
    language     = C;
    output       = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    // The parser speculates only at the syntactic predicates written out below, each at the
    // decision that needs it; no other decision backtracks. Rule outcomes are memoized while
    // a predicate speculates.
    backtrack    = false;
    memoize      = true;
    // The token numbers are fixed by this hand-written vocabulary, not by rule order.
    tokenVocab   = WyraParserVocab;
}

@parser::preincludes {
/* Size hint of the runtime parser; the runtime reads it when its headers are first included. */
#ifndef ANTLR3_SIZE_HINT
#define ANTLR3_SIZE_HINT 1025
#endif
}

@parser::includes {
#include "wyraparser_hilfen.h"
}

@parser::context {
    /* The source record being parsed (opaque here) and its name for the recursive-include test. */
    void *quelldatei;
    const char *quellName;
    /* Called after an include token was appended (the record's project lists take note). */
    void (*includeAngenommen)(void *quelldatei);
    /* This parser's own main-seen flag and the one in use (an include shares its includer's). */
    ANTLR3_INT32 mainGesehen;
    ANTLR3_INT32 *mainGesehenZeiger;
    /* The rule-call stack that the rules push and pop directly (null: the runtime's stack). */
    struct WpFolgeStapel *folgeStapel;
    /* The token stream freed with the parser (set by the checker's constructor). */
    pANTLR3_COMMON_TOKEN_STREAM tokenStrom;
    /* One token per accepted include statement; the vector frees its tokens. */
    pANTLR3_VECTOR includeTokens;
    /* Line (1-based) and position (0-based) of the innermost unfinished braced construct. */
    ANTLR3_INT32 blockSpalte;
    ANTLR3_INT32 blockZeile;
    /* Deepest rule nesting allowed; once passed, the parse runs out at the end of input. */
    ANTLR3_UINT32 maxTiefe;
    ANTLR3_BOOLEAN zuTief;
    /* Set when a reported error ends the parse (a missing "}", the nesting guard): the open
     * rules then run out at the end of input, silently, and the tree is dropped. */
    ANTLR3_BOOLEAN abgebrochen;
    /* The token set noted by the rule that starts at token index mengeIndex (see WP_MENGE). */
    pANTLR3_BITSET_LIST erwarteteMenge;
    ANTLR3_MARKER mengeIndex;
    /* The token stream's own look-ahead under the field-part wrap (wp_feld_teil_anschliessen),
     * or null where the parser has no such wrap. */
    ANTLR3_UINT32 (*feldTeilUnten)(pANTLR3_INT_STREAM is, ANTLR3_INT32 i);
    /* The last answer of each look-ahead helper (a call, a concatenation, a sure number) and
     * the token position plus 1 it was given at (0: none): a decision asks the same helper at
     * the same token in several of its branches. */
    ANTLR3_MARKER aufrufStelle, konkatStelle, zahlStelle;
    ANTLR3_BOOLEAN aufrufAntwort, konkatAntwort, zahlAntwort;
    /* What the token stream over the token store knows at its position (null for another
     * stream): the rules' LA(1), LT(1), LT(-1) and matches read it inline. */
    const struct WyraTokenStromVorn *tokenVorn;
    /* The thread's rule memo while it serves the running parse, else null. */
    struct WyraSpeicherMemo *memo;
    /* The one nil node that every rule gets while a predicate speculates (no tree is built). */
    pANTLR3_BASE_TREE spekulationsNil;
    /* Takes each finished top-level element of the start rules (see wp_teil_fertig); null:
     * the elements stay under the start rule's root. */
    void (*teilFertig)(void *quelldatei, pANTLR3_BASE_TREE teil);
    /* Around each statement (see wp_anweisung_beginnt): a mark of what the check holds when the
     * statement starts, and the statement done with that mark; null: nothing is done there. */
    ANTLR3_UINT64 (*anweisungMarke)(void *quelldatei);
    void (*anweisungFertig)(void *quelldatei, ANTLR3_UINT64 marke);
    /* Takes a statement at the top level of a body (see wp_anweisung_abgeben), or with a null
     * statement hears that the body's statements have ended; false: the statement stays in the
     * body's tree. Null: every statement stays in its body's tree. */
    ANTLR3_BOOLEAN (*anweisungAbgeben)(void *quelldatei, pANTLR3_BASE_TREE inhalt,
                                       pANTLR3_BASE_TREE anweisung);
    /* The head of the body being parsed: its name, or its keyword where it has none, its
     * parameter list (null: none), the position of its first token after "{", and how many
     * classes are open around it. */
    pANTLR3_BASE_TREE rumpfName;
    pANTLR3_COMMON_TOKEN rumpfWort;
    pANTLR3_BASE_TREE rumpfParameter;
    ANTLR3_MARKER rumpfInhaltIndex;
    ANTLR3_UINT32 klassenTiefe;
    /* The runtime's recovery from a failed token match, which the parser's own wraps. */
    void *(*laufzeitRecoverToken)(pANTLR3_BASE_RECOGNIZER rec, ANTLR3_UINT32 ttype,
                                  pANTLR3_BITSET_LIST follow);
}

@parser::apifuncs {
    ctx->free = WyraParserFreePublic;
    wp_parser_einrichten(ctx);
}

@parser::members {
/* The rules' look-ahead and token match as inline code. */
#include "wyraparser_schnell.h"

void WyraParserFreePublic(pWyraParser ctx)
{
    WyraParserFree(ctx);
}
}

// ---- start rules ----------------------------------------------------------------------------
// Rules 1 to 5 keep their places: the rule memo is indexed by rule number.

wp_leer
    :
    ;

// Each top-level element goes to wp_teil_fertig as soon as it is parsed.
wp_programm
    : wp_leer
      ( i=wp_include! { wp_teil_fertig(ctx, root_0, $i.tree); } )?
      h=wp_header! { wp_teil_fertig(ctx, root_0, $h.tree); }
      ( r=wp_rumpf_or_dekl! { wp_teil_fertig(ctx, root_0, $r.tree); }
      | n=wp_init! { wp_teil_fertig(ctx, root_0, $n.tree); }
      | m=wp_main! { wp_teil_fertig(ctx, root_0, $m.tree); }
      | p=wp_prepare! { wp_teil_fertig(ctx, root_0, $p.tree); }
      )+
      wp_dateiende!
    ;

// Matches the end of the program; the after action reports a missing main once, at the end.
wp_dateiende
@after {
    wp_dateiende_pruefen(ctx);
    if (HASEXCEPTION()) {
        PREPORTERROR();
        PRECOVER();
    }
}
    : EOF!
    ;

wp_include_datei
    : wp_leer
      ( r=wp_rumpf_or_dekl! { wp_teil_fertig(ctx, root_0, $r.tree); }
      | c=wp_class_or_group! { wp_teil_fertig(ctx, root_0, $c.tree); }
      | n=wp_init! { wp_teil_fertig(ctx, root_0, $n.tree); }
      | p=wp_prepare! { wp_teil_fertig(ctx, root_0, $p.tree); }
      )*
      EOF!
    ;

wp_skript
    : wp_leer
      ( d=wp_ddname! { wp_teil_fertig(ctx, root_0, $d.tree); } )?
      ( e=wp_skript_element! { wp_teil_fertig(ctx, root_0, $e.tree); }
      | c=wp_class_or_group! { wp_teil_fertig(ctx, root_0, $c.tree); }
      | n=wp_init! { wp_teil_fertig(ctx, root_0, $n.tree); }
      )*
      EOF
    ;

// ---- program structure --------------------------------------------------------------------

wp_header
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } WLS_HEADER WL_KLAUF WL_KLZU WL_GKLAUF
      wp_header_zuweisung*
      WL_GKLZU
      -> ^(WLV_RUMPF_DEFINITION WLS_HEADER WLV_RUMPF_PARAMETER_LISTE
            ^(WLV_BLOCK WLS_VAR WLS_UNION wp_header_zuweisung* WLS_RETURN) WL_GKLZU)
    ;

wp_header_zuweisung
    : wp_feld WL_ZUWEISUNG^ wp_ausdruck WL_SEMIKOLON!
    ;

wp_init
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } k=WLS_INIT WL_KLAUF WL_KLZU WL_GKLAUF
      { wp_rumpf_kopf(ctx, NULL, NULL, $k); } wp_rumpfinhalt WL_GKLZU
      -> ^(WLV_RUMPF_DEFINITION WLS_INIT WLV_RUMPF_PARAMETER_LISTE ^(WLV_BLOCK wp_rumpfinhalt?)
            WL_GKLZU)
    ;

wp_prepare
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } k=WLS_PREPARE WL_KLAUF WL_KLZU WL_GKLAUF
      { wp_rumpf_kopf(ctx, NULL, NULL, $k); } wp_rumpfinhalt WL_GKLZU
      -> ^(WLV_RUMPF_DEFINITION WLS_PREPARE WLV_RUMPF_PARAMETER_LISTE ^(WLV_BLOCK wp_rumpfinhalt?)
            WL_GKLZU)
    ;

wp_main
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } k=WLS_MAIN { wp_main_gesehen(ctx); }
      WL_KLAUF WL_KLZU WL_GKLAUF { wp_rumpf_kopf(ctx, NULL, NULL, $k); } wp_rumpfinhalt WL_GKLZU
      -> ^(WLV_RUMPF_DEFINITION WLS_MAIN WLV_RUMPF_PARAMETER_LISTE ^(WLV_BLOCK wp_rumpfinhalt?)
            WL_GKLZU)
    ;

wp_class_or_group
    : wp_class
    | wp_classgroup
    ;

wp_classgroup
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } WLS_CLASSGROUP WL_KLAUF wp_bezeichner WL_KOMMA a=wp_pos_int_or_const
      WL_KOMMA b=wp_pos_int_or_const WL_KLZU WL_GKLAUF wp_class_or_group* WL_GKLZU
      -> ^(WLS_CLASSGROUP ^(WL_KLAUF wp_bezeichner $a $b) ^(WL_GKLAUF wp_class_or_group*))
    ;

wp_class
@init { WP_BLOCK_SICHERN if (BACKTRACKING == 0) ctx->klassenTiefe++; }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(1) } WLS_CLASS wp_bezeichner wp_opt_class_cgindex wp_opt_class_name
      WL_GKLAUF ( wp_rumpf_or_dekl | wp_init )* WL_GKLZU
      -> ^(WLS_CLASS wp_bezeichner wp_opt_class_cgindex wp_opt_class_name
            ^(WLV_BLOCK wp_rumpf_or_dekl* wp_init*))
    ;
    finally { if (BACKTRACKING == 0) ctx->klassenTiefe--; }

wp_opt_class_cgindex
    : WL_EKLAUF wp_pos_int_or_const WL_EKLZU -> wp_pos_int_or_const
    | -> WLV_NULL
    ;

wp_opt_class_name
    : WL_KLAUF ( wp_string_literal | wp_feld ) WL_KLZU -> wp_string_literal? wp_feld?
    | -> WLV_NULL
    ;

wp_ddname
    : WLS_DDNAME^ wp_ddname_zuweisung ( WL_KOMMA! wp_ddname_zuweisung )* WL_SEMIKOLON!
    ;

wp_ddname_zuweisung
    : wp_satzbezeichner WL_ZUWEISUNG^ wp_satzbezeichner
    ;

wp_skript_element
    : wp_rumpf_or_dekl
    | wp_varparam
    ;

wp_varparam
    : WLS_VARPARAM^ wp_varparam_zuweisung ( WL_KOMMA! wp_varparam_zuweisung )* WL_SEMIKOLON!
    ;

wp_varparam_zuweisung
    : a=wp_satzbezeichner WL_ZUWEISUNG b=wp_satzbezeichner -> ^(WLV_VARBES $a $b)
    ;

wp_rumpf_or_dekl
    : wp_direktive
    | wp_atexit
    | wp_dekl
    | wp_include
    | wp_rumpf_definition
    ;

wp_include
@after {
    wp_include_aktion(ctx, retval.tree);
    if (HASEXCEPTION()) {
        PREPORTERROR();
        PRECOVER();
    }
}
    : WLS_INCLUDE^ wp_string_literal WL_SEMIKOLON!
    ;

wp_dekl
    : WLS_CONST wp_constdefinition
      ( WL_KOMMA wp_constdefinition )* WL_KOMMA? WL_SEMIKOLON
      -> wp_constdefinition+
    | d=WLS_DEF wp_typdefinition ( WL_KOMMA wp_typdefinition )* WL_SEMIKOLON
      -> ^($d wp_typdefinition)+
    | wp_unionliste
    | wp_varliste
    ;

wp_constdefinition
    : wp_bezeichner WL_ZUWEISUNG wp_literal -> ^(WLS_CONST wp_bezeichner wp_literal)
    ;

// ---- types, structures and field descriptions ----------------------------------------------

// The name and the structure list as two siblings: the def declaration gives them their root.
wp_typdefinition
    : wp_bezeichner WL_ZUWEISUNG! wp_strukturbeschreibung
    ;

wp_strukturbeschreibung
    : WL_KLAUF! wp_strukturliste WL_KLZU!
    ;

// One trailing "," is allowed: the loop goes on only where a member can start.
wp_strukturliste
    : wp_typdekl_oder_feldunion ( WL_KOMMA wp_typdekl_oder_feldunion )* WL_KOMMA?
      -> ^(WLV_STRUKTURLISTE wp_typdekl_oder_feldunion+)
    ;

// A token that cannot start a member (a keyword, the ")" of an empty structure, the "}" of an
// empty union) is reported as a reserved word.
wp_typdekl_oder_feldunion
    : wp_typdekl
    | wp_feldunion
    ;
    catch [pANTLR3_EXCEPTION ex] {
        wp_reserviert_pruefen(ctx, retval.start);
        PREPORTERROR();
        PRECOVER();
        WP_FEHLERKNOTEN
    }

// The table is written after the name but stands last in the tree.
wp_typdekl
    : wp_function_ptr
      -> ^(WLV_TYPDEKL wp_function_ptr)
    | wp_satzbezeichner wp_tabelle_fix?
      -> ^(WLV_TYPDEKL wp_satzbezeichner wp_satzbezeichner wp_tabelle_fix?)
    | wp_bezeichner wp_tabelle_fix? wp_feldbeschreibung
      -> ^(WLV_TYPDEKL wp_bezeichner wp_feldbeschreibung wp_tabelle_fix?)
    | wp_bezeichner wp_tabelle_fix? WL_ZUWEISUNG wp_satzbezeichner
      -> ^(WLV_TYPDEKL wp_bezeichner wp_satzbezeichner wp_tabelle_fix?)
    | wp_bezeichner wp_tabelle_fix? WL_ZUWEISUNG wp_strukturbeschreibung
      -> ^(WLV_TYPDEKL wp_bezeichner wp_strukturbeschreibung wp_tabelle_fix?)
    ;

wp_feldunion
    : WL_GKLAUF wp_strukturliste ( WL_BIT_ODER wp_strukturliste )+ WL_GKLZU
      -> ^(WLV_FELDUNION wp_strukturliste+)
    ;

wp_feldbeschreibung
    : wp_kkcc_feld wp_feldtexte?
      -> ^(WLV_FELDBES wp_kkcc_feld wp_feldtexte?)
    ;

// After the decimals a "," commits to the second triple: four or five components are no form.
wp_kkcc_feld
    : WL_KLAUF t=wp_costri_typ WL_KOMMA WL_KLZU
      -> ^(WLV_FELDKKCC_ALLOC $t)
    | WL_KLAUF t=wp_costri_typ
      ( WL_KOMMA l=wp_pos_int_or_const
        ( WL_KOMMA d=wp_pos_int_or_const
          ( WL_KOMMA t2=wp_costri_typ WL_KOMMA l2=wp_pos_int_or_const
            WL_KOMMA d2=wp_pos_int_or_const )?
        )?
      )?
      WL_KLZU
      -> ^(WLV_FELDKKCC_FIX $t $l? $d? $t2? $l2? $d2?)
    ;

wp_feldtexte
    : WL_KLAUF a=wp_string_literal WL_KOMMA b=wp_string_literal WL_KLZU
      -> ^(WLV_FELDTEXTE $a $b)
    ;

wp_tabelle_fix
    : WL_EKLAUF wp_pos_int_or_const ( WL_KOMMA wp_pos_int_or_const ( WL_KOMMA wp_pos_int_or_const )? )?
      WL_EKLZU
      -> ^(WLV_INDEX_FIX wp_pos_int_or_const+)
    ;

wp_tabelle_fix_or_dyn
    : wp_tabelle_fix
    | WL_EKLAUF WL_EKLZU -> WLV_INDEX_ALLOC
    ;

// ---- bodies, parameters and variable lists -------------------------------------------------

wp_rumpf_definition
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } wp_bezeichner WL_KLAUF wp_rumpf_parameter_liste WL_KLZU
      WL_GKLAUF
      { wp_rumpf_kopf(ctx, $wp_bezeichner.tree, $wp_rumpf_parameter_liste.tree, NULL); }
      wp_rumpfinhalt WL_GKLZU
      -> ^(WLV_RUMPF_DEFINITION wp_bezeichner wp_rumpf_parameter_liste
            ^(WLV_BLOCK wp_rumpfinhalt?) WL_GKLZU)
    ;

// A "," always reads a further parameter: a trailing one is an error at the ")".
wp_rumpf_parameter_liste
    : wp_rumpf_parameter ( WL_KOMMA wp_rumpf_parameter )*
      -> ^(WLV_RUMPF_PARAMETER_LISTE wp_rumpf_parameter+)
    | -> WLV_RUMPF_PARAMETER_LISTE
    ;

// A field takes only a fixed table, the record designator forms also "[ ]".
wp_rumpf_parameter
    : wp_function_ptr
      -> ^(WLV_RUMPF_PARAMETER_VALUE wp_function_ptr)
    | WL_STERN wp_function_ptr
      -> ^(WLV_RUMPF_PARAMETER_REFERENCE wp_function_ptr)
    | wp_bezeichner wp_tabelle_fix? wp_feldbeschreibung
      -> ^(WLV_RUMPF_PARAMETER_VALUE wp_bezeichner wp_feldbeschreibung wp_tabelle_fix?)
    | WL_STERN wp_bezeichner wp_tabelle_fix? wp_feldbeschreibung
      -> ^(WLV_RUMPF_PARAMETER_REFERENCE wp_bezeichner wp_feldbeschreibung wp_tabelle_fix?)
    | wp_satzbezeichner wp_tabelle_fix_or_dyn?
      -> ^(WLV_RUMPF_PARAMETER_VALUE wp_satzbezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    | WL_STERN wp_satzbezeichner wp_tabelle_fix_or_dyn?
      -> ^(WLV_RUMPF_PARAMETER_REFERENCE wp_satzbezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    | wp_bezeichner wp_tabelle_fix_or_dyn? WL_ZUWEISUNG wp_satzbezeichner
      -> ^(WLV_RUMPF_PARAMETER_VALUE wp_bezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    | WL_STERN wp_bezeichner wp_tabelle_fix_or_dyn? WL_ZUWEISUNG wp_satzbezeichner
      -> ^(WLV_RUMPF_PARAMETER_REFERENCE wp_bezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    ;

// The statements of a long body may go to the check in pieces while the body is parsed.
wp_rumpfinhalt
    : wp_var_teil wp_union_teil
      ( a=wp_anweisung! { wp_anweisung_abgeben(ctx, root_0, $a.tree); } )*
      { wp_anweisung_abgeben(ctx, root_0, NULL); }
      wp_return
    ;

// An empty body is left to the missing return; any other token that cannot start the body
// is an invalid expression.
wp_var_teil
    : wp_varliste
    | -> WLS_VAR
    ;
    catch [pANTLR3_EXCEPTION ex] {
        if (wp_teil_ausnahme(ctx)) {
            PREPORTERROR();
            PRECOVER();
        }
        WP_FEHLERKNOTEN
    }

wp_varliste
    : WLS_VAR^ wp_variablendekl ( WL_KOMMA! wp_variablendekl )* WL_SEMIKOLON!
    ;

// ---- variables, unions and function pointers -----------------------------------------------

wp_variablendekl
    : wp_function_ptr
      -> ^(WLV_VARBES wp_function_ptr)
    | wp_bezeichner wp_tabelle_fix? wp_feldbeschreibung
      -> ^(WLV_VARBES wp_bezeichner wp_feldbeschreibung wp_tabelle_fix?)
    | wp_satzbezeichner wp_tabelle_fix_or_dyn?
      -> ^(WLV_VARBES wp_satzbezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    | wp_bezeichner wp_tabelle_fix_or_dyn? WL_ZUWEISUNG wp_satzbezeichner
      -> ^(WLV_VARBES wp_bezeichner wp_satzbezeichner wp_tabelle_fix_or_dyn?)
    | wp_bezeichner wp_tabelle_fix_or_dyn? WL_ZUWEISUNG wp_strukturbeschreibung
      -> ^(WLV_VARBES wp_bezeichner wp_strukturbeschreibung wp_tabelle_fix_or_dyn?)
    ;

// A union variable takes fixed tables only, and each one needs its own "->".
wp_varunion_dekl
    : wp_bezeichner wp_tabelle_fix? wp_feldbeschreibung
      -> ^(WLV_VARBES wp_bezeichner wp_feldbeschreibung wp_tabelle_fix?)
    | wp_satzbezeichner wp_tabelle_fix?
      -> ^(WLV_VARBES wp_satzbezeichner wp_satzbezeichner wp_tabelle_fix?)
    | wp_bezeichner wp_tabelle_fix? WL_ZUWEISUNG wp_satzbezeichner
      -> ^(WLV_VARBES wp_bezeichner wp_satzbezeichner wp_tabelle_fix?)
    | wp_bezeichner wp_tabelle_fix? WL_ZUWEISUNG wp_strukturbeschreibung
      -> ^(WLV_VARBES wp_bezeichner wp_strukturbeschreibung wp_tabelle_fix?)
    ;

wp_varunion
    : wp_varunion_dekl WL_MINUS_GROESSER wp_feld_teil_noindex ( WL_PKT wp_feld_teil_noindex )*
      -> ^(WL_MINUS_GROESSER wp_varunion_dekl ^(WLV_FELD wp_feld_teil_noindex+))
    ;

wp_unionliste
    : WLS_UNION^ wp_varunion ( WL_KOMMA! wp_varunion )* WL_SEMIKOLON!
    ;

wp_union_teil
    : wp_unionliste
    | -> WLS_UNION
    ;
    catch [pANTLR3_EXCEPTION ex] {
        if (wp_teil_ausnahme(ctx)) {
            PREPORTERROR();
            PRECOVER();
        }
        WP_FEHLERKNOTEN
    }

// No root of its own: name, parameter list and table are placed by the caller.
wp_function_ptr
    : WLS_FUNCTION WL_KLAUF wp_bezeichner wp_tabelle_fix?
      WL_KLAUF wp_rumpf_parameter_liste WL_KLZU WL_KLZU
      -> wp_bezeichner wp_rumpf_parameter_liste wp_tabelle_fix?
    ;

wp_atexit
    : WLS_ATEXIT^ wp_bezeichner WL_KLAUF! WL_KLZU! WL_SEMIKOLON!
    ;

// ---- directives -----------------------------------------------------------------------------

wp_direktive
    : wp_align
    | wp_warn
    ;

wp_align
    : WLS_NOALIGN WL_KLAUF! WL_KLZU!
    | WLS_ALIGN^ WL_KLAUF! WL_POS_INT_LITERAL? WL_KLZU!
    ;

wp_warn
    : ( WLS_WARN | WLS_NOWARN )^ WL_KLAUF! ( WL_POS_INT_LITERAL ( WL_KOMMA! WL_POS_INT_LITERAL )* )?
      WL_KLZU!
    ;

// ---- statements -----------------------------------------------------------------------------

// A name starts a call when a whole call and its ";" follow, else an assignment. What the
// statement's rules left behind goes back when it is done, not at the end of its body.
wp_anweisung
@init { WP_ANWEISUNG_BEGINN }
@after { WP_ANWEISUNG_ENDE }
    : wp_sprung_anweisung WL_SEMIKOLON!
    | wp_modus WL_SEMIKOLON!
    | wp_steuer_anweisung
    | ( { wp_aufruf_moeglich(ctx) }? wp_funktion WL_SEMIKOLON )=> wp_funktion WL_SEMIKOLON!
    | wp_zuweisung WL_SEMIKOLON!
    ;

wp_sprung_anweisung
    : WLS_BREAK
    | WLS_CANCEL
    | WLS_CONTINUE
    ;

wp_modus
    : WLS_DEG
    | WLS_NOTRANS
    | WLS_RAD
    | WLS_TRANS
    ;

// A missing "=" that the runtime cannot repair says that the statement is no expression.
wp_zuweisung
    : ( wp_feld WL_ZUWEISUNG WLS_NOROUND WL_KLAUF wp_ausdruck WL_KLZU )=>
      wp_feld WL_ZUWEISUNG! WLS_NOROUND^ WL_KLAUF! wp_ausdruck WL_KLZU!
    | wp_feld WL_ZUWEISUNG^ wp_ausdruck
    ;
    catch [pANTLR3_EXCEPTION ex] {
        wp_zuweisung_pruefen(ctx);
        PREPORTERROR();
        PRECOVER();
        WP_FEHLERKNOTEN
    }

wp_return
    : WLS_RETURN^ wp_ausdruck? WL_SEMIKOLON!
    ;

wp_steuer_anweisung
    : wp_for
    | wp_if
    | wp_switch
    | wp_while
    ;

wp_if
    : WLS_IF^ WL_KLAUF! wp_vergleich WL_KLZU! wp_block wp_opt_else_block
    ;

wp_opt_else_block
    : WLS_ELSE! wp_block
    | -> WLV_BLOCK
    ;

wp_while
    : WLS_WHILE^ WL_KLAUF! wp_vergleich WL_KLZU! wp_block
    ;

// Counting down, counting up, then the form without a step.
wp_for
    : ( WLS_FOR WL_KLAUF wp_bezeichner WL_KOMMA wp_num_ausdruck WL_KOMMA wp_num_ausdruck WL_KOMMA
        WL_MINUS WL_POS_INT_LITERAL WL_KLZU wp_block )=>
      WLS_FOR WL_KLAUF wp_bezeichner WL_KOMMA a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KOMMA
      WL_MINUS WL_POS_INT_LITERAL WL_KLZU wp_block
      -> ^(WLV_FOR_MIT_DEC wp_bezeichner $a $b WL_POS_INT_LITERAL wp_block)
    | ( WLS_FOR WL_KLAUF wp_bezeichner WL_KOMMA wp_num_ausdruck WL_KOMMA wp_num_ausdruck WL_KOMMA
        WL_POS_INT_LITERAL WL_KLZU wp_block )=>
      WLS_FOR WL_KLAUF wp_bezeichner WL_KOMMA a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KOMMA
      WL_POS_INT_LITERAL WL_KLZU wp_block
      -> ^(WLV_FOR_MIT_INC wp_bezeichner $a $b WL_POS_INT_LITERAL wp_block)
    | WLS_FOR WL_KLAUF wp_bezeichner WL_KOMMA a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KLZU
      wp_block
      -> ^(WLV_FOR_OHNE_INC wp_bezeichner $a $b wp_block)
    ;

wp_switch
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } WLS_SWITCH^ WL_KLAUF! wp_ausdruck WL_KLZU! WL_GKLAUF!
      wp_case_block+ wp_default_block? WL_GKLZU!
    ;

wp_case_block
    : WLS_CASE^ wp_literal_or_const ( WL_KOMMA! wp_literal_or_const )* WL_DOPPELPUNKT! wp_block
    ;

wp_default_block
    : WLS_DEFAULT^ WL_DOPPELPUNKT! wp_block
    ;

// return can only stand last.
wp_block
@init { WP_BLOCK_SICHERN }
@after { WP_BLOCK_ZURUECK }
    : { WP_BLOCK_SETZEN(2) } WL_GKLAUF wp_anweisung* wp_return? WL_GKLZU
      -> ^(WLV_BLOCK wp_anweisung* wp_return?)
    ;

// ---- conditions -----------------------------------------------------------------------------

wp_vergleich
    : wp_einfacher_vergleich ( ( WL_LOG_ODER^ | WL_LOG_UND^ ) wp_einfacher_vergleich )*
    ;

// Every operator becomes the root over what was built before it: after a leading "!" the
// comparison holds the negated left operand, an in test or a bracketed condition the "!" over it.
wp_einfacher_vergleich
    : ( ( WL_LOG_NICHT )=> WL_LOG_NICHT^ )?
      ( ( wp_ausdruck ( WL_GLEICH | WL_GROESSER | WL_GROESSER_GLEICH | WL_KLEINER
                      | WL_KLEINER_GLEICH | WL_UNGLEICH ) wp_ausdruck )=>
        wp_ausdruck ( WL_GLEICH^ | WL_GROESSER^ | WL_GROESSER_GLEICH^ | WL_KLEINER^
                    | WL_KLEINER_GLEICH^ | WL_UNGLEICH^ ) wp_ausdruck
      | ( wp_string_ausdruck ( WL_GLEICH_STERN | WL_KLEINER_GROESSER ) wp_string_ausdruck )=>
        wp_string_ausdruck ( WL_GLEICH_STERN^ | WL_KLEINER_GROESSER^ ) wp_string_ausdruck
      | ( wp_in_liste )=> wp_in_liste
      | WL_KLAUF! wp_vergleich WL_KLZU!
      )
    ;

wp_in_liste
    : wp_ausdruck WLS_IN^ WL_KLAUF! wp_ausdruck ( WL_KOMMA! wp_ausdruck )+ WL_KLZU!
    ;

// ---- expressions ----------------------------------------------------------------------------

// "(", "~", "!" and "+" can only start a number, which is parsed at once, so an error inside
// it is reported where it stands; a number that surely parses, after whose first operand no
// concatenation operator stands, needs neither predicate. A round or ceil that neither a
// concatenation nor a number can use is a reserved word.
wp_ausdruck
    : { WP_NUR_ZAHL(LA(1)) || wp_zahl_sicher(ctx) }? wp_num_ausdruck
    | ( { wp_konkat_moeglich(ctx) }? wp_konkat_ausdruck )=> wp_konkat_ausdruck
    | ( wp_num_ausdruck )=> wp_num_ausdruck
    | wp_string_konstante
    ;
    catch [pANTLR3_EXCEPTION ex] {
        wp_ausdruck_pruefen(ctx, retval.start);
        PREPORTERROR();
        PRECOVER();
        WP_FEHLERKNOTEN
    }

wp_konkat_ausdruck
    : ( ( { wp_aufruf_moeglich(ctx) }? wp_funktion )=> wp_funktion
      | wp_literal
      | ( wp_feld )=> wp_feld
      )
      ( ( WL_KONKAT_FELD^ | WL_KONKAT_MIT^ | WL_KONKAT_OHNE^ ) wp_string_ausdruck )+
    ;

// Right-associative: the recursion takes every further operator.
wp_string_ausdruck
    : ( ( { wp_aufruf_moeglich(ctx) }? wp_funktion )=> wp_funktion
      | wp_literal
      | ( wp_feld )=> wp_feld
      )
      ( ( ( WL_KONKAT_FELD | WL_KONKAT_MIT | WL_KONKAT_OHNE ) wp_string_ausdruck )=>
        ( WL_KONKAT_FELD^ | WL_KONKAT_MIT^ | WL_KONKAT_OHNE^ ) wp_string_ausdruck
      )?
    ;

// Only the number as a whole keeps its outcome while speculating: each level below is entered
// again at a position only when the number that holds it is, and that number is then answered
// from the memo; a level's own entry was never read, only written.
wp_num_ausdruck
    : wp_bit_und_ausdruck ( ( WL_BIT_ODER^ | WL_BIT_XOR^ ) wp_bit_und_ausdruck )*
    ;

wp_bit_und_ausdruck
options { memoize = false; }
    : wp_shift_ausdruck ( WL_BIT_UND^ wp_shift_ausdruck )*
    ;

wp_shift_ausdruck
options { memoize = false; }
    : wp_add_ausdruck ( ( WL_BIT_SHIFT_LINKS^ | WL_BIT_SHIFT_RECHTS^ ) wp_add_ausdruck )*
    ;

wp_add_ausdruck
options { memoize = false; }
    : wp_mult_ausdruck ( ( WL_PLUS^ | WL_MINUS^ ) wp_mult_ausdruck )*
    ;

wp_mult_ausdruck
options { memoize = false; }
    : wp_unaer_ausdruck ( ( WL_STERN^ | WL_SCHRAEGER^ | WL_PROZENT^ ) wp_unaer_ausdruck )*
    ;

// At most one prefix operator, over a factor: a sign before a literal belongs to the literal.
wp_unaer_ausdruck
options { memoize = false; }
    : WL_PLUS!? wp_faktor
    | WL_BIT_NICHT^ wp_faktor
    | WL_LOG_NICHT^ wp_faktor
    | WL_MINUS wp_faktor -> ^(WLV_UNARY_MINUS wp_faktor)
    | wp_zahl_literal
    ;

// The field reference stands last: it is what a name gives when no call parses.
wp_faktor
options { memoize = false; }
    : ( { wp_aufruf_moeglich(ctx) }? wp_funktion )=> wp_funktion
    | WL_KLAUF! wp_num_ausdruck WL_KLZU!
    | wp_feld
    ;

wp_funktion
    : ( WLS_ACOS | WLS_ASIN | WLS_ATAN | WLS_COS | WLS_COSH | WLS_EXP | WLS_FABS | WLS_FLOOR
      | WLS_LN | WLS_LOG10 | WLS_SIN | WLS_SINH | WLS_SQRT | WLS_TAN | WLS_TANH )^
      WL_KLAUF! wp_num_ausdruck WL_KLZU!
    | ( WLS_ATAN2 | WLS_FMAX | WLS_FMIN | WLS_FMOD | WLS_FRAC | WLS_POW | WLS_TRUNC )^
      WL_KLAUF! wp_num_ausdruck WL_KOMMA! wp_num_ausdruck WL_KLZU!
    | ( WLS_ROUND WL_KLAUF wp_num_ausdruck WL_KOMMA wp_num_ausdruck WL_KOMMA wp_num_ausdruck
        WL_KLZU )=>
      WLS_ROUND WL_KLAUF a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KOMMA c=wp_num_ausdruck
      WL_KLZU
      -> ^(WLV_ROUND3 $a $b $c)
    | ( WLS_ROUND WL_KLAUF wp_num_ausdruck WL_KOMMA wp_num_ausdruck WL_KLZU )=>
      WLS_ROUND WL_KLAUF a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KLZU
      -> ^(WLV_ROUND2 $a $b)
    | ( WLS_CEIL WL_KLAUF wp_num_ausdruck WL_KOMMA wp_num_ausdruck WL_KLZU )=>
      WLS_CEIL WL_KLAUF a=wp_num_ausdruck WL_KOMMA b=wp_num_ausdruck WL_KLZU
      -> ^(WLV_CEIL2 $a $b)
    | ( WLS_CEIL WL_KLAUF wp_num_ausdruck WL_KLZU )=>
      WLS_CEIL WL_KLAUF a=wp_num_ausdruck WL_KLZU
      -> ^(WLV_CEIL1 $a)
    | wp_aufruf
    ;

wp_aufruf
options { memoize = false; }
    : wp_feld WL_KLAUF ( wp_ausdruck ( WL_KOMMA wp_ausdruck )* )? WL_KLZU
      -> ^(WLV_AUFRUF wp_feld wp_ausdruck*)
    ;

// ---- literals, field references and names --------------------------------------------------

wp_literal
options { memoize = false; }
    : ( wp_zahl_literal )=> wp_zahl_literal
    | wp_string_konstante
    ;

// A sign only before the two plain unsigned literals. One or two tokens, parsed again sooner
// than looked up: no memo entries.
wp_zahl_literal
options { memoize = false; }
    : WL_KKCC_DEC_LITERAL
    | WL_HEX_INT_LITERAL
    | WL_POS_DEC_LITERAL
    | WL_POS_INT_LITERAL
    | WL_NEG_DEC_STRING_LITERAL
    | WL_NEG_INT_STRING_LITERAL
    | WL_POS_DEC_STRING_LITERAL
    | WL_POS_INT_STRING_LITERAL
    | WL_MINUS WL_POS_INT_LITERAL -> ^(WLV_MINUS_INT_LITERAL WL_POS_INT_LITERAL)
    | WL_MINUS WL_POS_DEC_LITERAL -> ^(WLV_MINUS_DEC_LITERAL WL_POS_DEC_LITERAL)
    ;

wp_string_konstante
options { memoize = false; }
    : wp_string_literal
    | WL_KKCC_STRING_LITERAL
    | WL_HEX_STRING_LITERAL
    ;

wp_string_literal
options { memoize = false; }
@init { WP_MENGE(WP_MENGE_STRING_LITERAL) }
    : WL_STRING_LITERAL
    | WL_POS_INT_STRING_LITERAL
    | WL_POS_DEC_STRING_LITERAL
    | WL_NEG_INT_STRING_LITERAL
    | WL_NEG_DEC_STRING_LITERAL
    ;

wp_literal_or_const
    : wp_literal
    | wp_bezeichner
    ;

// As the levels of a number, the parts of a field reference, their names, the literals and the
// call keep no memo entries while speculating: each is entered again at a position only with a
// memoized rule that holds it, which the memo then answers (their entries were never read).
wp_feld
    : wp_feld_teil ( WL_PKT wp_feld_teil )* -> ^(WLV_FELD wp_feld_teil+)
    ;

// A part that does not start with a name, or misses its "]", is a reserved word one token on.
// A name whose next token starts a later line ends the part (the decision sees a ";" there):
// the statement then misses its ";" before that line, which is what the user forgot.
wp_feld_teil
options { memoize = false; }
@init { wp_feld_teil_beginnt(ctx); }
    : wp_satzbezeichner WL_EKLAUF wp_num_ausdruck ( WL_KOMMA wp_num_ausdruck )* WL_EKLZU
      -> ^(WLV_FELDTEIL wp_satzbezeichner wp_num_ausdruck+)
    | wp_feld_teil_noindex
    ;
    catch [pANTLR3_EXCEPTION ex] {
        wp_feld_teil_pruefen(ctx, retval.start);
        PREPORTERROR();
        PRECOVER();
        WP_FEHLERKNOTEN
    }

wp_bezeichner
@init { WP_MENGE(WP_MENGE_BEZEICHNER) }
    : WL_BUCHSTABEN_ZAHLEN_FOLGE
    | WL_EINZELBUCHSTABE
    ;

wp_satzbezeichner
options { memoize = false; }
@init { WP_MENGE(WP_MENGE_SATZBEZEICHNER) }
    : WL_BUCHSTABEN_ZAHLEN_FOLGE
    | WL_EINZELBUCHSTABE
    | WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE
    ;

wp_pos_int_or_const
    : WL_POS_INT_LITERAL
    | wp_bezeichner
    ;

wp_feld_teil_noindex
options { memoize = false; }
    : wp_satzbezeichner -> ^(WLV_FELDTEIL wp_satzbezeichner)
    ;

// A type letter: a letter, or the digits 6 and 9 written exactly so.
wp_costri_typ
    : WL_EINZELBUCHSTABE
    | {strcmp(LT(1)->getText(LT(1))->chars, "6") == 0 || strcmp(LT(1)->getText(LT(1))->chars, "9") == 0}? WL_POS_INT_LITERAL
    ;
