// lexer_support.cpp: runs the Wyra lexer over a text in a test and writes the tokens and the
// reported exceptions as one readable line.
#include "lexer_support.h"

#include "wyra/lexer/wyratokens.h"

namespace {

// Escapes line feeds, carriage returns and tabs so that a dump stays on one line. Other bytes pass
// through as they are, including those of letters beyond ASCII.
std::string shown(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Installed as the lexer's displayRecognitionError. It finds its result by going from the
// recognizer to the base lexer, then to the Wyra lexer and its hostDaten, so hostDaten must point
// to a live LexResult before lexing starts.
void recordException(pANTLR3_BASE_RECOGNIZER rec, pANTLR3_UINT8 *)
{
    auto *lexer = static_cast<pANTLR3_LEXER>(rec->super);
    auto *ctx = static_cast<pWyraLexer>(lexer->ctx);
    auto *result = static_cast<LexResult *>(ctx->hostDaten);
    pANTLR3_EXCEPTION ex = rec->state->exception;
    // The exception's strings may be null; they are recorded as empty then.
    LexException e{ex->type, static_cast<int>(ex->line), ex->charPositionInLine,
                   ex->name ? static_cast<const char *>(ex->name) : "",
                   ex->message ? static_cast<const char *>(ex->message) : "",
                   ex->ruleName ? static_cast<const char *>(ex->ruleName) : "",
                   ex->decisionNum, ex->state};
    result->exceptions.push_back(e);
    if (!result->dump.empty())
        result->dump += ' ';
    result->dump += '!' + std::to_string(e.type) + '@' + std::to_string(e.line) + ':'
                    + std::to_string(e.column);
}

void addToken(LexResult &result, const LexToken &tok)
{
    const char *name = wyraTokenName(tok.type);
    if (!result.dump.empty())
        result.dump += ' ';
    result.dump += std::string(name ? name : "?") + " '" + shown(tok.text) + "' "
                   + std::to_string(tok.line) + ':' + std::to_string(tok.column);
    // Channel 0 is left out of the dump; a token on channel 99 ends in " ch99".
    if (tok.channel != 0)
        result.dump += " ch" + std::to_string(tok.channel);
    result.tokens.push_back(tok);
}

} // namespace

// Pulls tokens one at a time, so an error lands in the dump between the tokens around it. The
// caller keeps ownership of the lexer.
LexResult lexWith(pWyraLexer lexer)
{
    LexResult result;
    lexer->hostDaten = &result;
    lexer->pLexer->rec->displayRecognitionError = recordException;
    pANTLR3_TOKEN_SOURCE source = TOKENSOURCE(lexer);
    for (;;) {
        pANTLR3_COMMON_TOKEN t = source->nextToken(source);
        // The end token is not recorded, so the token count can be compared with the number the
        // store's lexing returns.
        if (t == nullptr || t->getType(t) == ANTLR3_TOKEN_EOF)
            break;
        pANTLR3_STRING s = t->getText(t);
        addToken(result, LexToken{static_cast<int>(t->getType(t)),
                                  s ? std::string(reinterpret_cast<const char *>(s->chars), s->len)
                                    : std::string(),
                                  static_cast<int>(t->getLine(t)), t->getCharPositionInLine(t),
                                  static_cast<int>(t->getChannel(t))});
    }
    // The result is local to this call, so the lexer must not keep its address.
    lexer->hostDaten = nullptr;
    return result;
}

LexResult lexText(const std::string &text, uint32_t encoding)
{
    // The stream reads the caller's bytes in place; keep them alive until the lexer is gone.
    std::string copy = text;
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(copy.data()), encoding,
        static_cast<ANTLR3_UINT32>(copy.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("test")));
    if (input == nullptr)
        return {};
    pWyraLexer lexer = WyraLexerNew(input);
    if (lexer == nullptr) {
        input->close(input);
        return {};
    }
    // The lexer is freed before the stream it reads from, and only after the result has its own
    // copies of all texts.
    LexResult result = lexWith(lexer);
    lexer->free(lexer);
    input->close(input);
    return result;
}

LexResult lexIntoStore(const std::string &text, uint32_t encoding, long *recorded)
{
    std::string copy = text;
    // Stays -2 if no stream or lexer could be made, which keeps that apart from the -1 of a
    // refused lexing.
    if (recorded)
        *recorded = -2;
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(copy.data()), encoding,
        static_cast<ANTLR3_UINT32>(copy.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("test")));
    if (input == nullptr)
        return {};
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    if (lexer == nullptr) {
        input->close(input);
        return {};
    }
    LexResult result;
    lexer->hostDaten = &result;
    lexer->pLexer->rec->displayRecognitionError = recordException;
    WyraTokenSpeicher store;
    wyraTokenSpeicherAnlegen(&store, copy.size());
    // Lexing runs to its end before any record is read, so in this dump all errors stand ahead of
    // the tokens, unlike in lexWith.
    const long n = wyraTokenSpeicherLexen(lexer, &store);
    if (recorded)
        *recorded = n;
    for (ANTLR3_UINT32 i = 0; i < store.anzahl; ++i) {
        const WyraTokenSatz *r = wyraTokenSpeicherSatz(&store, i);
        // Records hold no text, only a byte offset and length into the source: in "a b" the second
        // token has start 2 and length 1, giving "b". This has to happen before the store is
        // freed.
        addToken(result, LexToken{r->typ, copy.substr(r->start, r->laenge), static_cast<int>(r->zeile),
                                  r->spalte, r->kanal});
    }
    wyraTokenSpeicherFreigeben(&store);
    lexer->hostDaten = nullptr;
    lexer->free(lexer);   // closes the input stream too
    return result;
}
