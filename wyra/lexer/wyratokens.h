// wyratokens.h: the Wyra token vocabulary shared by lexer, parser and tree walker:
// counts of the three vocabularies, token channels and the name table.
#ifndef WYRA_LEXER_WYRATOKENS_H
#define WYRA_LEXER_WYRATOKENS_H

// The numbers themselves come from the hand-written vocabularies in wyra/grammar/*.tokens,
// which the grammar tool is handed so that every regenerated recogniser keeps them.
#define WYRA_LEXER_TOKEN_FIRST 4        // first type defined by the lexer grammar
#define WYRA_LEXER_TOKEN_LAST 136       // last type defined by the lexer grammar
#define WYRA_PARSER_TOKEN_COUNT 170     // "<invalid>" .. WLV_WARN_NO
#define WYRA_COMPILER_TOKEN_COUNT 184   // the parser's names, the WCV_ code values, WLS_ZWISCHEN

// Channels of emitted tokens: the parser reads channel 0 only.
#define WYRA_CHANNEL_DEFAULT 0
#define WYRA_CHANNEL_KOMMENTAR 99       // line and block comments (the runtime's hidden channel)
#define WYRA_CHANNEL_DOXYGEN 101        // documentation comments, kept apart for the editor

#ifdef __cplusplus
extern "C" {
#endif

// Names of all 184 types; the parser's table is the first WYRA_PARSER_TOKEN_COUNT entries.
extern const char *const wyraTokenNames[WYRA_COMPILER_TOKEN_COUNT];

// The name of a token type, or null for a number outside the vocabulary (end of input is -1).
const char *wyraTokenName(int type);

#ifdef __cplusplus
}
#endif

#endif
