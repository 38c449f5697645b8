// syntaxerror.h: turns the exceptions of the Wyra lexer, parser and tree walker into numbered
// message lines for the sink: the three error displays, expected-token lists, display names.
#pragma once

#include <cstdint>

struct Quelldatei;
struct WyragMeldungen;
struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_EXCEPTION_struct;
struct ANTLR3_COMMON_TOKEN_struct;
struct ANTLR3_TREE_PARSER_struct;
struct ANTLR3_BASE_TREE_struct;

enum {
    SYNTAX_ZEILE_LAENGE = 1024,   // a message line before the sink sees it
    SYNTAX_NAME_LAENGE = 80,      // a token's display name
    SYNTAX_ZU_LANG = 21,          // status word after an over-long expected list
};

// The checker's exception types beyond the runtime's 1 to 10.
enum {
    WC_FILE_EXCEPTION = 200,
    WC_SUBTREE_ABORT = 201,
    WC_MISSING_LOOP_EXCEPTION = 202,
    WC_RUMPF_DOPPELT_EXCEPTION = 203,
    WC_SYSTEM_EXCEPTION = 204,
    WC_COMPILE_EXCEPTION = 205,
    WC_MISSING_LOOP_SWITCH_EXCEPTION = 206,
};

// Error displays, installed by the check pipeline. Each finds its source record (lexer:
// host-data field, parser: its record), calls the sink's context hook and reports.
void wyragLexerFehlerAnzeige(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char **tokenNames);
void wyragParserFehlerAnzeige(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char **tokenNames);
// The tree walker's display, given the walker's record: reports only while the sink has
// counted no error, except a failed include (205).
void wyragWalkerFehlerAnzeige(Quelldatei *record, ANTLR3_BASE_RECOGNIZER_struct *recognizer,
                              unsigned char **tokenNames);

// Reports one exception through the record's sink. Returns 1 when the failing rule is to be
// marked as failed (a missing "}", an over-long line), else 0.
int32_t reportRecognitionError(Quelldatei *record, int32_t lineHint,
                               ANTLR3_EXCEPTION_struct *exception,
                               ANTLR3_COMMON_TOKEN_struct *token, const char *tokenText,
                               unsigned char **tokenNames);

// The line of a syntax error with the expected token and the offending text (types 1 to 3);
// `buffer` holds SYNTAX_ZEILE_LAENGE bytes.
void printSyntaxError(char *buffer, WyragMeldungen *texts, ANTLR3_EXCEPTION_struct *exception,
                      const char *tokenText, unsigned char **tokenNames, int32_t lineHint);

// The name of a token type in messages; `buffer` holds SYNTAX_NAME_LAENGE bytes.
const char *tokenDisplayName(WyragMeldungen *texts, char *buffer, int32_t type,
                             unsigned char **tokenNames);

// Raises an exception of the checker in a tree walker at `node` (may be null).
void raiseException(ANTLR3_TREE_PARSER_struct *treeParser, uint32_t type, const char *name,
                    const char *message, int64_t custom, ANTLR3_BASE_TREE_struct *node);
