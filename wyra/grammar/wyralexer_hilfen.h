/* wyralexer_hilfen.h: helpers called by the actions of WyraLexer.g: keyword gate, literal
 * classification, comment and directive checks, token positions for the host. */
#ifndef WYRA_GRAMMAR_WYRALEXER_HILFEN_H
#define WYRA_GRAMMAR_WYRALEXER_HILFEN_H

#include <antlr3.h>

#ifdef __cplusplus
extern "C" {
#endif

struct WyraLexer_Ctx_struct;

/* The lexer's own exception types, carried in the runtime's exception record. */
#define WL_COMMENT_IN_DOXYGEN_EXCEPTION 50
#define WL_COMMENT_NOT_CLOSED_EXCEPTION 51
#define WL_NONBLANK_BEFORE_EXCEPTION 52
#define WL_NONBLANK_AFTER_EXCEPTION 53
/* A comment nested deeper than WL_MAX_KOMMENTAR_SCHACHTELUNG; the whole comment is one error. */
#define WL_NESTING_EXCEPTION 54

/* Deepest comment nesting that is matched; deeper nesting is an error, not a stack overflow. */
#define WL_MAX_KOMMENTAR_SCHACHTELUNG 1000

/* Flags of a position record. */
#define MIT_SEMIKOLON 4   /* a ";" closed this declaration */
#define IN_BLOCK 8        /* the declaration keyword stood inside braces (project mode) */

/* Recording modes: nothing, project mode (editor check), file mode. */
#define WL_MODUS_KEINE 0
#define WL_MODUS_PROJEKT 1
#define WL_MODUS_DATEI 2

/* Where a recorded token stands; lines and columns are 1-based, 0 means unknown. */
typedef struct Tokenposition {
    ANTLR3_INT32 zeile;
    ANTLR3_INT32 spalte;
    void *quelle;
    ANTLR3_INT32 flags;
    ANTLR3_INT32 endZeile;
    ANTLR3_INT32 endSpalte;
    ANTLR3_INT32 tiefe;
} Tokenposition;

/* Comment hook of the project lists: (user, source index, line, 1-based column of the first
 * text character, that character in the input (not terminated), length up to the line end). */
typedef void (*WyraKommentarGefunden)(void *benutzer, ANTLR3_INT32 quellIndex, ANTLR3_INT32 zeile,
                                      ANTLR3_INT32 spalte, pANTLR3_UINT8 text, ANTLR3_INT32 laenge);

/* Declaration keywords whose positions are recorded. */
enum { WL_DEKL_DEF, WL_DEKL_VAR, WL_DEKL_CONST, WL_DEKL_VARPARAM };

/* Frees the lexer and its context; a creator that replaces the context's free operation
 * ends its own with this. */
void WyraLexerFreePublic(struct WyraLexer_Ctx_struct *ctx);

/* Error display that shows nothing: every lexer starts with it, the host installs its own. */
void wl_display_silent(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames);

/* Run by the constructor once the runtime lexer exists. */
void wl_lexer_einrichten(struct WyraLexer_Ctx_struct *ctx);

/* The keyword gate: a field name is expected here, so keywords are identifiers. Reads the
 * character before the token start, which is one byte for the 8-bit and UTF-8 streams used. */
ANTLR3_BOOLEAN feldErwartet(struct WyraLexer_Ctx_struct *ctx);

/* Consumes the rest of an ASCII run of identifier characters at once. */
void wl_bezeichner_rest(struct WyraLexer_Ctx_struct *ctx);

/* The type of the identifier just matched: its keyword's type (gated keywords only where no
 * field name is expected; a declaration keyword also records its position), else typ. */
ANTLR3_UINT32 wl_schluesselwort(struct WyraLexer_Ctx_struct *ctx, ANTLR3_UINT32 typ);

/* For a lexer that lexes a byte stream straight through (no backtracking, not the nested
 * one): skips blanks as the token source does, then takes the next token itself where it is
 * an ASCII name, keyword, integer, operator or punctuation mark followed by one more character,
 * exactly as the grammar's prediction and rule take it (state, gate, action and input position
 * as after the runtime's token source). Returns its type with its first character, line and
 * column, or 0 with nothing taken: the token is then the runtime's. */
ANTLR3_UINT32 wl_einfaches_token(struct WyraLexer_Ctx_struct *ctx, ANTLR3_MARKER *start,
                                 ANTLR3_UINT32 *zeile, ANTLR3_INT32 *spalte);

void wl_deklaration(struct WyraLexer_Ctx_struct *ctx, int art);
void wl_klammer_auf(struct WyraLexer_Ctx_struct *ctx);
void wl_klammer_zu(struct WyraLexer_Ctx_struct *ctx);
void wl_block_auf(struct WyraLexer_Ctx_struct *ctx);
void wl_block_zu(struct WyraLexer_Ctx_struct *ctx);
void wl_eckig(struct WyraLexer_Ctx_struct *ctx, int auf);
void wl_semikolon(struct WyraLexer_Ctx_struct *ctx);

/* Type of a quoted literal, found by lexing its text again with a second lexer. */
ANTLR3_UINT32 wl_literal_klassifizieren(struct WyraLexer_Ctx_struct *ctx, ANTLR3_UINT32 typ);
void wl_zweiten_lexer_freigeben(struct WyraLexer_Ctx_struct *ctx);
/* Frees the records of the lexer's own position lists; the lists must be freed first or not
 * be read any more. */
void wl_positionen_freigeben(struct WyraLexer_Ctx_struct *ctx);
/* Points a lexer made before at `laenge` bytes from `text` (its own stream, reused under
 * `name`), as a new lexer would start there: no token, error or state of the last input is
 * kept. The tokens of the last input go back to the lexer's pool. */
void wl_lexer_ansetzen(struct WyraLexer_Ctx_struct *ctx, pANTLR3_UINT8 text, ANTLR3_UINT32 laenge,
                       pANTLR3_UINT8 name);

void wl_kommentar_auf(struct WyraLexer_Ctx_struct *ctx);
void wl_kommentar_zu(struct WyraLexer_Ctx_struct *ctx, pANTLR3_EXCEPTION vorher);
void wl_todo(struct WyraLexer_Ctx_struct *ctx);
void wl_zeilenkommentar_start(struct WyraLexer_Ctx_struct *ctx, int schraegstriche);
void wl_zeilenkommentar_ende(struct WyraLexer_Ctx_struct *ctx);
/* After a "/" inside a documentation comment; 1 when it opened a comment (exception raised). */
int wl_kommentar_im_doxygen(struct WyraLexer_Ctx_struct *ctx);
/* 1 when the nesting guard refused a deeper comment (exception raised, the rest of the
 * outermost comment skipped, so the comment is reported once). */
int wl_schachtelung_betreten(struct WyraLexer_Ctx_struct *ctx);
void wl_schachtelung_verlassen(struct WyraLexer_Ctx_struct *ctx);

void wl_directive_placement(struct WyraLexer_Ctx_struct *ctx, const char *tokenName);
void wl_directive_rest(struct WyraLexer_Ctx_struct *ctx, const char *tokenName);

/* Makes the string stream of the second lexer. Replaced only by tests, to show how a failed
 * creation is handled; not meant to change while lexers run. */
typedef pANTLR3_INPUT_STREAM (*WlStromAnlegen)(pANTLR3_UINT8 data, ANTLR3_UINT32 encoding,
                                               ANTLR3_UINT32 size, pANTLR3_UINT8 name);
extern WlStromAnlegen wlVerschachteltStromAnlegen;

#ifdef __cplusplus
}
#endif

#endif
