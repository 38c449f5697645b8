// WyraCompiler.g: tree grammar of the Wyra checker. It walks the parser's tree of a program, a
// script or an include file, copies it into its own output tree, keeps classes apart, reads
// and checks include files and applies the directives. Declarations and bodies are copied
// whole for now.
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
    /* The node stream's own look-ahead, which the walker's wraps. */
    pANTLR3_BASE_TREE (*laufzeitLT)(pANTLR3_TREE_NODE_STREAM tns, ANTLR3_INT32 k);
    /* Deepest rule nesting allowed; once passed, the walk runs out at the end of input. */
    ANTLR3_UINT32 maxTiefe;
    ANTLR3_BOOLEAN zuTief;
}

@treeparser::apifuncs {
    ctx->free = WyraCompilerFreePublic;
    wc_walker_einrichten(ctx);
}

@treeparser::members {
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

// ---- declarations and bodies, copied whole ------------------------------------------------

wc_deklaration
    : t=( WLS_CONST | WLS_DEF | WLS_UNION | WLS_VAR ) { WC_KINDER_KOPIEREN(t) }
    ;

wc_rumpf_definition
    : t=WLV_RUMPF_DEFINITION { WC_KINDER_KOPIEREN(t) }
    ;

wc_varparam
    : t=WLS_VARPARAM { WC_KINDER_KOPIEREN(t) }
    ;

// ---- names, literals and fields -------------------------------------------------------------

wc_bezeichner
    : WL_BUCHSTABEN_ZAHLEN_FOLGE
    | WL_EINZELBUCHSTABE
    ;

wc_satzbezeichner
    : WL_BUCHSTABEN_ZAHLEN_FOLGE
    | WL_EINZELBUCHSTABE
    | WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE
    ;

wc_pos_int_or_const
    : WL_POS_INT_LITERAL
    | wc_bezeichner
    ;

wc_string_token
    : WL_STRING_LITERAL
    | WL_POS_INT_STRING_LITERAL
    | WL_POS_DEC_STRING_LITERAL
    | WL_NEG_INT_STRING_LITERAL
    | WL_NEG_DEC_STRING_LITERAL
    ;

wc_feld
    : t=WLV_FELD { WC_KINDER_KOPIEREN(t) }
    ;
