// WyraLexer.g: lexer grammar of the Wyra language (keywords by look-up with their gate,
// literal classification, nested and documentation comments, # directives, token
// positions for the host).
lexer grammar WyraLexer;

options {
    language  = C;
    // The token numbers are fixed by this hand-written vocabulary, not by rule order.
    tokenVocab = WyraLexerVocab;
}

@lexer::includes {
#include "wyralexer_hilfen.h"
}

@lexer::context {
    /* For the creator's own use (its error display finds its object here). */
    void *hostDaten;
    /* 1 in the second lexer that classifies a quoted literal. */
    ANTLR3_INT32 verschachtelt;
    /* 1 after "def" or "var" up to the next ";". */
    ANTLR3_INT32 deklaration;
    /* Open "(" since the last "def" or "var". */
    ANTLR3_INT32 klammerTiefe;
    /* Depth of the nested comment being matched; bounded so the recursion cannot exhaust the stack. */
    ANTLR3_INT32 schachtelTiefe;
    /* The runtime's error report, which wl_fehler_melden wraps. */
    void (*runtimeReportError)(pANTLR3_BASE_RECOGNIZER recognizer);
    /* The runtime's token source, which wl_naechstes_token wraps. */
    pANTLR3_COMMON_TOKEN (*runtimeNextToken)(pANTLR3_TOKEN_SOURCE source);
    /* Set once an end of input before the end of the text has been reported. */
    ANTLR3_BOOLEAN vorzeitigesEndeGemeldet;
    /* The second lexer that classifies quoted literals and its stream, made at the first
     * literal and pointed at each further one. */
    struct WyraLexer_Ctx_struct *zweiterLexer;
    pANTLR3_INPUT_STREAM zweiterStrom;

    /* Token positions for the host; all zero unless the creator asks for them. */
    void *quelle;
    ANTLR3_INT32 modus;
    ANTLR3_INT32 includeTiefe;
    pANTLR3_VECTOR posDef, posVar, posConst, posVarparam, posSemikolon;
    pANTLR3_VECTOR posKlauf, posKlzu, posGklauf, posGklzu, posEklauf, posEklzu;
    pANTLR3_VECTOR posKommentarAuf, posKommentarZu, posZeilenkommentar, posTodo;
    pANTLR3_VECTOR gemeinsamDef, gemeinsamVar, gemeinsamConst, gemeinsamVarparam;
    void *kommentarBenutzer;
    WyraKommentarGefunden kommentarGefunden;
    ANTLR3_INT32 quellIndex;
    Tokenposition **klammerStapel;
    ANTLR3_INT32 klammerKapazitaet;
    ANTLR3_INT32 blockTiefe;
    Tokenposition **blockStapel;
    ANTLR3_INT32 blockKapazitaet;
    ANTLR3_INT32 kommentarTiefe;
    Tokenposition **kommentarStapel;
    ANTLR3_INT32 kommentarKapazitaet;
    Tokenposition *letzteDeklaration;
    /* The blocks the records of the lexer's own position lists lie in. */
    struct WyraPositionenVorrat *positionenVorrat;
    pANTLR3_UINT8 kommentarText;
    ANTLR3_INT32 kommentarZeile;
    ANTLR3_INT32 kommentarSpalte;
}

@lexer::apifuncs {
    ctx->free = WyraLexerFreePublic;
    wl_lexer_einrichten(ctx);
}

@lexer::members {
void WyraLexerFreePublic(pWyraLexer ctx)
{
    wl_zweiten_lexer_freigeben(ctx);
    wl_positionen_freigeben(ctx);
    WyraLexerFree(ctx);
}
}

// Keywords are not rules of their own: the identifier rule looks its text up in the
// keyword table of wyralexer_hilfen.c (one look-up per identifier instead of a token
// DFA that walks every identifier through the keyword gate). The table keeps the gate:
// where a field name is expected, the gated keywords stay identifiers.

// Directives: the placement check runs before the gate test, so "#" and the first letters
// of a directive word commit to the directive; a misplaced one is reported, not re-lexed.
WLS_NOWARN
    : { wl_directive_placement(ctx, "WLS_NOWARN"); }
      { !feldErwartet(ctx) }? '#nowarn'
      { wl_directive_rest(ctx, "WLS_NOWARN"); }
    ;
WLS_WARN
    : { wl_directive_placement(ctx, "WLS_WARN"); }
      { !feldErwartet(ctx) }? '#warn'
      { wl_directive_rest(ctx, "WLS_WARN"); }
    ;
WLS_NOALIGN
    : { wl_directive_placement(ctx, "WLS_NOALIGN"); }
      { !feldErwartet(ctx) }? '#noalign'
      { wl_directive_rest(ctx, "WLS_NOALIGN"); }
    ;
WLS_ALIGN
    : { wl_directive_placement(ctx, "WLS_ALIGN"); }
      { !feldErwartet(ctx) }? '#align'
      { wl_directive_rest(ctx, "WLS_ALIGN"); }
    ;

// Operators and punctuation; the brackets and ";" drive the keyword gate and the positions.

WL_KLAUF            : '(' { wl_klammer_auf(ctx); } ;
WL_KLZU             : ')' { wl_klammer_zu(ctx); } ;
WL_GKLAUF           : '{' { wl_block_auf(ctx); } ;
WL_GKLZU            : '}' { wl_block_zu(ctx); } ;
WL_EKLAUF           : '[' { wl_eckig(ctx, 1); } ;
WL_EKLZU            : ']' { wl_eckig(ctx, 0); } ;
WL_SEMIKOLON        : ';' { wl_semikolon(ctx); } ;
WL_KOMMA            : ',' ;
WL_DOPPELPUNKT      : ':' ;
WL_PKT              : '.' ;
WL_STERN            : '*' ;
WL_PLUS             : '+' ;
WL_MINUS_GROESSER   : '->' ;
WL_MINUS            : '-' ;
WL_PROZENT          : '%' ;
WL_KONKAT_MIT       : '/+' ;
WL_KONKAT_OHNE      : '/-' ;
WL_KONKAT_FELD      : '/&' ;
WL_SCHRAEGER        : '/' ;
WL_UNGLEICH         : '!=' ;
WL_BIT_SHIFT_LINKS  : '<<' ;
WL_KLEINER_GLEICH   : '<=' ;
WL_KLEINER_GROESSER : '<>' ;
WL_KLEINER          : '<' ;
WL_BIT_SHIFT_RECHTS : '>>' ;
WL_GROESSER_GLEICH  : '>=' ;
WL_GROESSER         : '>' ;
WL_GLEICH_STERN     : '=*' ;
WL_GLEICH           : '==' ;
WL_ZUWEISUNG        : '=' ;
WL_LOG_UND          : '&&' ;
WL_BIT_UND          : '&' ;
WL_LOG_ODER         : '||' ;
WL_BIT_ODER         : '|' ;
WL_LOG_NICHT        : '!' ;
WL_BIT_NICHT        : '~' ;
WL_BIT_XOR          : '^' ;

// Quoted literals. A literal closes with the quote that opened it; there are no escapes.

WL_POS_DEC_STRING_LITERAL
    : '"' WL_POS_DEC_STRING_LITERAL_FRAGMENT '"'
    | '\'' WL_POS_DEC_STRING_LITERAL_FRAGMENT '\''
    ;
WL_NEG_DEC_STRING_LITERAL
    : '"' WL_NEG_DEC_STRING_LITERAL_FRAGMENT '"'
    | '\'' WL_NEG_DEC_STRING_LITERAL_FRAGMENT '\''
    ;
WL_POS_INT_STRING_LITERAL
    : '"' WL_POS_INT_STRING_LITERAL_FRAGMENT '"'
    | '\'' WL_POS_INT_STRING_LITERAL_FRAGMENT '\''
    ;
WL_NEG_INT_STRING_LITERAL
    : '"' WL_NEG_INT_STRING_LITERAL_FRAGMENT '"'
    | '\'' WL_NEG_INT_STRING_LITERAL_FRAGMENT '\''
    ;

// Any other quoted text: a second lexer looks at the whole literal, so that a literal whose
// text is a quoted number gets that number's type wherever it stands.
WL_STRING_LITERAL
    : ( '"' (~'"')* '"'
      | '\'' (~'\'')* '\''
      )
      { if (!ctx->verschachtelt && BACKTRACKING == 0) { $type = wl_literal_klassifizieren(ctx, $type); } }
    ;

WL_KKCC_STRING_LITERAL
    : ( 'D' | 'T' | 'W' | 'X' | 't' )
      ( '"' (~'"')+ '"'
      | '\'' (~'\'')+ '\''
      )
    ;

WL_HEX_STRING_LITERAL : 'Y' WL_HEX_LITERAL ;

// Numbers and identifiers; a leading "-" is always its own token.

WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE
    : WL_DIGIT WL_LETTER_OR_UNDERSCORE WL_LETTER_OR_UNDERSCORE_OR_DIGIT*
    ;
// The action in the loop takes the ASCII run that follows in one go; the loop itself takes
// any further letters (German letters, other encodings).
WL_BUCHSTABEN_ZAHLEN_FOLGE
    : WL_LETTER_OR_UNDERSCORE ( WL_LETTER_OR_UNDERSCORE_OR_DIGIT { wl_bezeichner_rest(ctx); } )+
      { $type = wl_schluesselwort(ctx, $type); }
    ;
WL_EINZELBUCHSTABE : WL_LETTER ;
WL_POS_DEC_LITERAL : WL_DIGIT+ '.' WL_DIGIT+ ;
WL_POS_INT_LITERAL : WL_DIGIT+ ;

WL_KKCC_DEC_LITERAL
    : ( 'G' | 'H' )
      ( '"' WL_KKCC_DEC_LITERAL_INHALT_MIT_VORZ '"'
      | '\'' WL_KKCC_DEC_LITERAL_INHALT_MIT_VORZ '\''
      )
    ;

WL_HEX_INT_LITERAL : 'h' WL_HEX_LITERAL ;

// In byte streams the token source skips blanks before it asks the rule for a token
// (wl_naechstes_token); the rule serves the other encodings.
WL_WHITESPACE : WL_WHITESPACE_CHAR+ { if (BACKTRACKING == 0) { SKIP(); } } ;

// Comments. Line comments end with exactly one line end, which belongs to the token.

WL_DOXYGEN_ZEILENKOMMENTAR
@init { wl_zeilenkommentar_start(ctx, 3); }
    : '///' ( ( WLS_TODO | ~('\n' | '\r') ) )* ( '\n' | '\r' )
      { $channel = 101; wl_zeilenkommentar_ende(ctx); }
    ;

WL_ZEILENKOMMENTAR
@init { wl_zeilenkommentar_start(ctx, 2); }
    : '//' ( ( WLS_TODO | ~('\n' | '\r') ) )* ( '\n' | '\r' )
      { $channel = HIDDEN; wl_zeilenkommentar_ende(ctx); }
    ;

// A documentation comment does not nest: a comment opener inside it is an error.
WL_DOXYGEN
    : WL_BEGINNEKOMMENTAR '*'
      ( options { greedy = false; }
        : ( WLS_TODO
          | '/' { if (wl_kommentar_im_doxygen(ctx)) { goto ruleWL_DOXYGENEx; } }
          | .
          )
      )*
      WL_BEENDEKOMMENTAR
      { $channel = 101; }
    ;

// Inside the loop an opener nests when a closer or a further opener follows it before the end
// of the input; otherwise the loop's prediction finds no alternative.
WL_BLOCKKOMMENTAR
    : WL_BEGINNEKOMMENTAR
      ( WL_BLOCKKOMMENTAR_GESCHACHTELT | WLS_TODO | ~('*' | '/') )
      ( options { greedy = false; } : ( WL_BLOCKKOMMENTAR_GESCHACHTELT | WLS_TODO | . ) )*
      WL_BEENDEKOMMENTAR
      { $channel = HIDDEN; }
    ;

// Fragments.

fragment WL_BLOCKKOMMENTAR_GESCHACHTELT
@init { if (wl_schachtelung_betreten(ctx)) { goto ruleWL_BLOCKKOMMENTAR_GESCHACHTELTEx; } }
@after { wl_schachtelung_verlassen(ctx); }
    : WL_BEGINNEKOMMENTAR
      ( options { greedy = false; } : ( WL_BLOCKKOMMENTAR_GESCHACHTELT | WLS_TODO | . ) )*
      WL_BEENDEKOMMENTAR
    ;

fragment WL_BEGINNEKOMMENTAR : '/*' { wl_kommentar_auf(ctx); } ;

fragment WL_BEENDEKOMMENTAR
@declarations { pANTLR3_EXCEPTION vorher; }
@init { vorher = LEXSTATE->exception; }
@after { wl_kommentar_zu(ctx, vorher); }
    : '*/'
    ;

fragment WLS_TODO : 'TODO' { wl_todo(ctx); } ;

fragment WL_POS_DEC_STRING_LITERAL_FRAGMENT
    : '+'? WL_DIGIT+ ( '.' WL_DIGIT WL_DIGIT WL_DIGIT )* ',' WL_DIGIT+
    ;
fragment WL_NEG_DEC_STRING_LITERAL_FRAGMENT
    : '-' WL_DIGIT+ ( '.' WL_DIGIT WL_DIGIT WL_DIGIT )* ',' WL_DIGIT+
    ;
fragment WL_POS_INT_STRING_LITERAL_FRAGMENT
    : '+'? WL_DIGIT+ ( '.' WL_DIGIT WL_DIGIT WL_DIGIT )*
    ;
fragment WL_NEG_INT_STRING_LITERAL_FRAGMENT
    : '-' WL_DIGIT+ ( '.' WL_DIGIT WL_DIGIT WL_DIGIT )*
    ;

fragment WL_KKCC_DEC_LITERAL_INHALT_MIT_VORZ
    : ( '+' | '-' ) WL_KKCC_DEC_LITERAL_INHALT_OHNE_VORZ
    | WL_KKCC_DEC_LITERAL_INHALT_OHNE_VORZ ( '+' | '-' )?
    ;
fragment WL_KKCC_DEC_LITERAL_INHALT_OHNE_VORZ
    : WL_DIGIT+ ( ',' WL_DIGIT+ )?
    ;

// One hexadecimal digit, or whole bytes.
fragment WL_HEX_LITERAL
    : '"' ( WL_HEX_DIGIT | ( WL_HEX_DIGIT WL_HEX_DIGIT )+ ) '"'
    | '\'' ( WL_HEX_DIGIT | ( WL_HEX_DIGIT WL_HEX_DIGIT )+ ) '\''
    ;

fragment WL_DIGIT     : '0'..'9' ;
fragment WL_HEX_DIGIT : '0'..'9' | 'A'..'F' | 'a'..'f' ;
// The German letters are their Latin-1 code points: the check pipeline reads 8-bit text.
fragment WL_LETTER
    : 'A'..'Z' | 'a'..'z'
    | '\u00C4' | '\u00D6' | '\u00DC' | '\u00DF' | '\u00E4' | '\u00F6' | '\u00FC'
    ;
fragment WL_LETTER_OR_UNDERSCORE          : WL_LETTER | '_' ;
fragment WL_LETTER_OR_UNDERSCORE_OR_DIGIT : WL_LETTER | '_' | WL_DIGIT ;
fragment WL_WHITESPACE_CHAR               : '\t' | '\n' | '\u000C' | '\r' | ' ' ;
