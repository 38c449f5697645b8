// lexer_support.h: runs the Wyra lexer over a text in a test and writes the tokens and the
// reported exceptions as one readable line.
#ifndef TESTS_WYRA_LEXER_SUPPORT_H
#define TESTS_WYRA_LEXER_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "wyra/lexer/wyralexer.h"

struct LexToken {
    int type;
    std::string text;
    int line;
    int column;   // 0-based position in the line
    int channel;
};

struct LexException {
    uint32_t type;
    int line;
    int column;
    std::string name;
    std::string message;
    std::string ruleName;
    uint32_t decisionNum;
    uint32_t state;
};

struct LexResult {
    std::vector<LexToken> tokens;
    std::vector<LexException> exceptions;
    std::string dump;   // tokens "NAME 'text' line:col" (+ " ch101"), exceptions "!type@line:col"
};

// Lexes text in an 8-bit stream (encoding ANTLR3_ENC_8BIT) or another runtime encoding.
LexResult lexText(const std::string &text, uint32_t encoding = ANTLR3_ENC_8BIT);

// Lexes with a lexer made by the caller (its display is replaced to record exceptions).
LexResult lexWith(pWyraLexer lexer);

// Lexes text into a token store (the checker's lexer, records instead of runtime tokens) and
// gives the records as tokens with their text cut from the source by the records' offsets.
// recorded: what the store's lexing returned (-2 when no lexer could be made).
LexResult lexIntoStore(const std::string &text, uint32_t encoding = ANTLR3_ENC_8BIT,
                       long *recorded = nullptr);

#endif
