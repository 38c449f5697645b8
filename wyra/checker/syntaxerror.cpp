// syntaxerror.cpp: turns the exceptions of the Wyra lexer, parser and tree walker into numbered
// message lines for the sink: the three error displays, expected-token lists, display names.
#include "wyra/checker/syntaxerror.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/rumpf.h"
#include "wyra/checker/textcut.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/lexer/wyratokens.h"
#include "wyra/parser/wyraparser.h"
#include "wyratokenstrom.h"

#include <antlr3.h>

#include <cstring>
#include <string>

namespace {

// The runtime's end-of-input type has all 32 bits set, the same width as the unsigned `expecting`
// it is compared with. Cast to int32_t for tokenDisplayName it becomes -1, which has a case of its
// own there.
const uint32_t kEndeDerEingabe = ANTLR3_TOKEN_EOF;

const char *textVon(WyragMeldungen *m, int32_t number)
{
    // The result is never null, so callers can pass it straight to a %s: a missing table, a number
    // outside 0 to WYRAG_ANZAHL_TEXTE - 1 and an unset entry all give the empty string.
    if (!m || number < 0 || number >= WYRAG_ANZAHL_TEXTE || !m->texts[number])
        return "";
    return m->texts[number];
}

// The text of a token, bounded; the end-of-input token is named without asking the runtime,
// whose end token may have no string factory.
std::string tokenText(ANTLR3_COMMON_TOKEN *token)
{
    if (!token)
        return {};
    if (token->type == ANTLR3_TOKEN_EOF)
        return "<EOF>";
    pANTLR3_STRING s = token->getText ? token->getText(token) : nullptr;
    if (!s || !s->chars)
        return {};
    size_t len = s->len;
    // Text longer than half a message line is cut at the length wyragUtf8Grenze gives for that
    // limit, so one long token leaves room for the message's own words.
    if (len > SYNTAX_ZEILE_LAENGE / 2)
        len = wyragUtf8Grenze(reinterpret_cast<const char *>(s->chars), SYNTAX_ZEILE_LAENGE / 2);
    // Copied by length, so the result no longer depends on the runtime's string.
    return std::string(reinterpret_cast<const char *>(s->chars), len);
}

// The counterpart of tokenText for tree nodes, with the same bound. It has no end-of-input case,
// and a node without text gives an empty string.
std::string knotenText(ANTLR3_BASE_TREE *node)
{
    if (!node || !node->getText)
        return {};
    pANTLR3_STRING s = node->getText(node);
    if (!s || !s->chars)
        return {};
    size_t len = s->len;
    if (len > SYNTAX_ZEILE_LAENGE / 2)
        len = wyragUtf8Grenze(reinterpret_cast<const char *>(s->chars), SYNTAX_ZEILE_LAENGE / 2);
    return std::string(reinterpret_cast<const char *>(s->chars), len);
}

// The file a record stands for in messages: the host's name, else its own, else its path.
const char *dateiName(const Quelldatei *q)
{
    if (!q)
        return "??";
    if (q->hostName[0])
        return q->hostName;
    if (q->name[0])
        return q->name;
    return q->pfad[0] ? q->pfad : "??";
}

// Offset of a position in the record's text, or -1 when it lies outside.
int64_t versatz(const Quelldatei *q, ANTLR3_MARKER stelle)
{
    if (!q || !q->inhalt)
        return -1;
    // Positions are compared as addresses inside `inhalt`. The lower bound is tested first because
    // the difference is then cast to unsigned. The end itself counts as inside: with a `laenge` of
    // 10, the start plus 10 gives offset 10, while the start plus 11 gives -1.
    const auto anfang = reinterpret_cast<ANTLR3_MARKER>(q->inhalt);
    if (stelle < anfang || static_cast<uint64_t>(stelle - anfang) > q->laenge)
        return -1;
    return static_cast<int64_t>(stelle - anfang);
}

// Gives the sink the raw exception with its token or node, ahead of the finished line that
// reportRecognitionError builds. The three displays each call it first; an offset of -1 means the
// place in the text is not known. Without a sink or a hook nothing happens.
void kontextMelden(Quelldatei *q, int64_t offset, ANTLR3_COMMON_TOKEN *token,
                   ANTLR3_BASE_TREE *node, ANTLR3_EXCEPTION *ex)
{
    WyragCompilerMeldungen *sink = q ? q->compilerMeldungen : nullptr;
    if (sink && sink->contextHook)
        sink->contextHook(sink, q->name, q->inhalt, offset, token, node, ex);
}

// The token after the last consumed one in the full token list, hidden channels included.
ANTLR3_COMMON_TOKEN *folgeToken(Quelldatei *q)
{
    if (!q || !q->parser || !q->parser->tokenStrom)
        return nullptr;
    pANTLR3_COMMON_TOKEN_STREAM cts = q->parser->tokenStrom;
    pANTLR3_TOKEN_STREAM ts = cts->tstream;
    // Looking back by one yields the last token the parser consumed. Its index counts hidden
    // tokens too, so index + 1 can be a comment that the parser itself never sees.
    pANTLR3_COMMON_TOKEN letztes = ts->_LT(ts, -1);
    if (!letztes || letztes->type == ANTLR3_TOKEN_EOF)
        return nullptr;
    const ANTLR3_MARKER naechster = letztes->getTokenIndex(letztes) + 1;
    // The last token in the list has no successor; the bound keeps the lookup inside the list.
    if (naechster < 0 || static_cast<ANTLR3_UINT64>(naechster) >= wyraTokenStromAnzahl(cts))
        return nullptr;
    return wyraTokenStromToken(cts, static_cast<ANTLR3_UINT32>(naechster));
}

// Appends to a line of SYNTAX_ZEILE_LAENGE bytes; false when it would not fit.
bool anhaengen(std::string &zeile, const char *text)
{
    const size_t len = strlen(text);
    // One byte is kept for the terminator and two more stay spare. A text that does not fit leaves
    // the line as it was, so the caller still holds a usable partial line.
    if (zeile.size() + len + 2 > SYNTAX_ZEILE_LAENGE - 1)
        return false;
    zeile += text;
    return true;
}

// "20 ..." and the expected set: false for the too-long case.
bool erwarteteListe(std::string &zeile, WyragMeldungen *m, ANTLR3_EXCEPTION *ex,
                    unsigned char **tokenNames)
{
    // Loading makes a bitset of its own from the exception's static list, so each way out of the
    // function has to free it.
    pANTLR3_BITSET menge = ex->expectingSet ? antlr3BitsetLoad(ex->expectingSet) : nullptr;
    const ANTLR3_UINT32 anzahl = menge ? menge->size(menge) : 0;
    if (anzahl == 0) {
        // No set, or an empty one, gives text 7 in place of a list.
        if (menge)
            menge->free(menge);
        return anhaengen(zeile, textVon(m, 7));
    }
    ANTLR3_UINT32 gelistet = 0;
    bool passt = true;
    const ANTLR3_UINT32 bits = menge->numBits(menge);
    // At most eight types are listed, in ascending order. A separator is added only when another
    // listed name follows. With ten members the line gets eight names, seven separators and then
    // ", ..."; with three members it gets three names, two separators and no tail.
    for (ANTLR3_UINT32 typ = 0; typ < bits && gelistet < 8 && passt; ++typ) {
        if (!menge->isMember(menge, typ))
            continue;
        char zahl[16];
        // `tokenNames` only switches names on; the name itself comes from wyraTokenName and,
        // unlike in tokenDisplayName, keeps its prefix. A type without a name is shown as its
        // number.
        const char *name = tokenNames ? wyraTokenName(static_cast<int>(typ)) : nullptr;
        if (!name || !name[0]) {
            wyragFormatieren(zahl, sizeof zahl, "%u", typ);
            name = zahl;
        }
        passt = anhaengen(zeile, name);
        ++gelistet;
        if (passt && gelistet < 8 && gelistet < anzahl)
            passt = anhaengen(zeile, ", ");
    }
    if (passt && anzahl > gelistet)
        passt = anhaengen(zeile, ", ...");
    menge->free(menge);
    return passt;
}

// The attribute lets the compiler check each call's arguments against its format string.
std::string formatiert(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string formatiert(const char *format, ...)
{
    // The buffer bounds every line built here to SYNTAX_ZEILE_LAENGE; the return copies it into a
    // string before the buffer goes.
    char puffer[SYNTAX_ZEILE_LAENGE];
    va_list args;
    va_start(args, format);
    wyragVFormatieren(puffer, sizeof puffer, format, args);
    va_end(args);
    return puffer;
}

// The line for exceptions of the checker's own types and the runtime's by type; `markieren`
// is set for the missing "}".
std::string zeileBauen(Quelldatei *q, WyragMeldungen *m, int32_t lineHint, ANTLR3_EXCEPTION *ex,
                       ANTLR3_COMMON_TOKEN *token, const std::string &text,
                       unsigned char **tokenNames, int32_t *zeile, int32_t *spalte,
                       bool *markieren, bool *zuLang)
{
    // Scratch space for tokenDisplayName, which may return a pointer into it. It has to live until
    // formatiert has copied the text.
    char name[SYNTAX_NAME_LAENGE];
    const uint32_t erwartet = ex->expecting;
    // Each finished line starts with its message number. `zeile` and `spalte` arrive filled by the
    // caller and are changed in two cases only: a missing semicolon before a line comment, and a
    // comment that was not closed.
    switch (ex->type) {
    // The expected type picks a more specific message before the general form is used. For an
    // expected end of input the token found decides as well: WL_GKLZU there gives 89, WLS_DDNAME
    // gives 169, and anything else goes on to printSyntaxError.
    case ANTLR3_RECOGNITION_EXCEPTION: {
        const uint32_t typ = token ? token->type : 0;
        if (erwartet == WLS_RETURN)
            return formatiert("79 %s", textVon(m, 79));
        if (erwartet == WLS_HEADER)
            return formatiert("69 %s", textVon(m, 69));
        if (erwartet == kEndeDerEingabe && typ == WL_GKLZU)
            return formatiert("89 %s", textVon(m, 89));
        if (erwartet == kEndeDerEingabe && typ == WLS_DDNAME)
            return formatiert("169 %s", textVon(m, 169));
        char puffer[SYNTAX_ZEILE_LAENGE];
        printSyntaxError(puffer, m, ex, text.c_str(), tokenNames, lineHint);
        return puffer;
    }
    case ANTLR3_MISMATCHED_TOKEN_EXCEPTION:
    case ANTLR3_NO_VIABLE_ALT_EXCEPTION: {
        char puffer[SYNTAX_ZEILE_LAENGE];
        printSyntaxError(puffer, m, ex, text.c_str(), tokenNames, lineHint);
        return puffer;
    }
    case ANTLR3_MISMATCHED_SET_EXCEPTION: {
        // This string hides the position parameter of the same name, so the position stays as the
        // caller set it.
        std::string zeile = formatiert("20 %s ", textVon(m, 20));
        // When the list does not fit, the partial line is still returned: the caller puts it into
        // the error buffer and not to the sink.
        if (!erwarteteListe(zeile, m, ex, tokenNames))
            *zuLang = true;
        return zeile;
    }
    case ANTLR3_EARLY_EXIT_EXCEPTION:
        // Running out of input inside a loop that needs at least one match gets the same message
        // as WP_NO_MAIN_EXCEPTION.
        if (token && token->type == ANTLR3_TOKEN_EOF)
            return formatiert("68 %s", textVon(m, 68));
        return formatiert("22 %s", textVon(m, 22));
    case ANTLR3_FAILED_PREDICATE_EXCEPTION:
        return formatiert("23 %s %s, %s, %s", textVon(m, 23), text.c_str(),
                          ex->ruleName ? static_cast<const char *>(ex->ruleName) : "",
                          ex->message ? static_cast<const char *>(ex->message) : "");
    case ANTLR3_UNWANTED_TOKEN_EXCEPTION:
        return formatiert("15 %s %s", textVon(m, 15),
                          tokenDisplayName(m, name, static_cast<int32_t>(erwartet), tokenNames));
    case ANTLR3_MISSING_TOKEN_EXCEPTION:
        // Setting `markieren` makes reportRecognitionError return 1, on which the parser display
        // ends the parse. The line hint is the parser's `blockZeile`; it is added only when
        // positive.
        if (erwartet == WL_GKLZU) {
            *markieren = true;
            if (lineHint > 0)
                return formatiert("11 %s %s (%s %d)", textVon(m, 11), textVon(m, 87),
                                  textVon(m, 208), lineHint);
            return formatiert("11 %s %s", textVon(m, 11), textVon(m, 87));
        }
        if (erwartet == WL_SEMIKOLON) {
            // The token that follows may be a comment on a hidden channel. If it is a line
            // comment, the report moves to the comment's position, and its third character picks
            // the message.
            ANTLR3_COMMON_TOKEN *kommentar = folgeToken(q);
            if (!kommentar || (kommentar->type != WL_ZEILENKOMMENTAR
                               && kommentar->type != WL_DOXYGEN_ZEILENKOMMENTAR))
                return formatiert("75 %s", textVon(m, 75));
            *zeile = static_cast<int32_t>(kommentar->getLine(kommentar));
            *spalte = kommentar->getCharPositionInLine(kommentar) + 1;
            const std::string kt = tokenText(kommentar);
            // More than three characters are needed before the third is judged. "///x" gives 76,
            // "//&x" gives 77 and "// x" gives 78; a bare "///" falls through to 75 but keeps the
            // comment's position.
            if (kt.size() > 3) {
                if (kt[2] == '/')
                    return formatiert("76 %s", textVon(m, 76));
                if (kt[2] == '&')
                    return formatiert("77 %s", textVon(m, 77));
                return formatiert("78 %s", textVon(m, 78));
            }
            return formatiert("75 %s", textVon(m, 75));
        }
        return formatiert("11 %s %s", textVon(m, 11),
                          tokenDisplayName(m, name, static_cast<int32_t>(erwartet), tokenNames));
    case WL_COMMENT_IN_DOXYGEN_EXCEPTION:
        return formatiert("25 %s", textVon(m, 25));
    case WL_COMMENT_NOT_CLOSED_EXCEPTION:
        // reported where the comment began
        *zeile = static_cast<int32_t>(ex->state);
        *spalte = static_cast<int32_t>(ex->decisionNum) + 1;
        // The text names the place where the exception arose, while the reported position is the
        // comment's start, read from `state` and `decisionNum`. Both columns are counted from 0 in
        // the exception, hence the + 1.
        return formatiert("80 %s %d,%d", textVon(m, 80), static_cast<int>(ex->line),
                          ex->charPositionInLine + 1);
    case WL_NONBLANK_BEFORE_EXCEPTION:
        return formatiert("188 %s %s", textVon(m, 188), text.c_str());
    case WL_NONBLANK_AFTER_EXCEPTION:
        return formatiert("189 %s %s", textVon(m, 189), text.c_str());
    case WP_NO_MAIN_EXCEPTION:
        return formatiert("68 %s", textVon(m, 68));
    case WP_RESERVED_WORD_EXCEPTION:
        return formatiert("72 %s: %s", textVon(m, 72), text.c_str());
    case WP_EMPTY_RUMPF_EXCEPTION:
        return formatiert("79 %s", textVon(m, 79));
    case WP_MISSING_VARLIST_EXCEPTION:
        return formatiert("81 %s %s", textVon(m, 81), text.c_str());
    // `custom` carries a number here, not a pointer. wyragRumpfAnlegenMitStapeln raises this with
    // RUMPF_NAME_MAX, so the line reads 112, the text, 22 and then the name.
    case WP_NAME_LENGTH_EXCEPTION:
        return formatiert("112 %s %d, %s", textVon(m, 112),
                          static_cast<int32_t>(reinterpret_cast<intptr_t>(ex->custom)), text.c_str());
    case WP_INVALID_EXPRESSION_EXCEPTION:
        return formatiert("123 %s", textVon(m, 123));
    case WP_RECURSIVE_INCLUDE_EXCEPTION:
        return formatiert("159 %s", textVon(m, 159));
    case WP_NESTING_EXCEPTION:
        return formatiert("209 %s %s", textVon(m, 209), text.c_str());
    case WL_NESTING_EXCEPTION:
        return formatiert("209 %s /*", textVon(m, 209));
    case WC_FILE_EXCEPTION:
        // A text already waiting in the error buffer takes precedence. It goes through "%s" so
        // that percent signs in it are not read as directives, and it is copied before the buffer
        // is emptied, so a later file exception does not report it again.
        if (m && m->errorBuffer && m->errorBuffer[0]) {
            std::string zeile = formatiert("%s", m->errorBuffer);
            m->errorBuffer[0] = '\0';
            return zeile;
        }
        return formatiert("45 %s %s", textVon(m, 45), text.c_str());
    case WC_SUBTREE_ABORT:
        return formatiert("134 %s retc=%lld, %s", textVon(m, 134),
                          static_cast<long long>(reinterpret_cast<intptr_t>(ex->custom)),
                          text.c_str());
    case WC_MISSING_LOOP_EXCEPTION:
    case WC_MISSING_LOOP_SWITCH_EXCEPTION:
        return formatiert("124 %s", textVon(m, 124));
    case WC_COMPILE_EXCEPTION:
        return formatiert("135 %s %s", textVon(m, 135), text.c_str());
    case WC_RUMPF_DOPPELT_EXCEPTION:
        // Here `custom` is the address of the body defined first, which must still exist when the
        // error is displayed. The line names that body, its file and its definition line; a null
        // pointer leads to the general message below.
        if (auto *erster = static_cast<Rumpf *>(ex->custom))
            return formatiert("70 %s %s: %s %s %d", textVon(m, 70),
                              erster->name && erster->name->chars
                                  ? reinterpret_cast<const char *>(erster->name->chars) : "",
                              dateiName(erster->quell_datei), textVon(m, 90),
                              erster->definitionsZeile(erster));
        break;
    default:
        break;
    }
    // The general form for types without a case: message 9 with the type as a number, and the
    // token's text when there is a token.
    if (token)
        return formatiert("9 %s %u, %s, %s", textVon(m, 9), ex->type, text.c_str(),
                          tokenText(token).c_str());
    return formatiert("9 %s %u, %s", textVon(m, 9), ex->type, text.c_str());
}

} // namespace

// Returns a literal, a text of the message table, a token name or `buffer`. The buffer must hold
// SYNTAX_NAME_LAENGE bytes and is written only for a type without a name, so callers must use the
// result and not the buffer.
const char *tokenDisplayName(WyragMeldungen *m, char *buffer, int32_t type,
                             unsigned char **tokenNames)
{
    switch (type) {
    // End of input, after the cast of the unsigned token type to int32_t.
    case -1:
        return textVon(m, 13);
    // Types 0 to 3 are reserved by the ANTLR runtime, so the grammar's own tokens start above
    // them.
    case 0:
        return "<error>";
    case 1:
        return "<EOR>";
    case 2:
        return "<down>";
    case 3:
        return "<up>";
    case WL_BIT_NICHT:
        return "~";
    case WL_BIT_ODER:
        return "|";
    case WL_BIT_SHIFT_LINKS:
        return "<<";
    case WL_BIT_SHIFT_RECHTS:
        return ">>";
    case WL_BIT_UND:
        return "&";
    case WL_BIT_XOR:
        return "^";
    case WL_DOPPELPUNKT:
        return ":";
    // Brackets, comma and semicolon take their wording from the message table, while operators,
    // colon and dot are literal.
    case WL_EKLAUF:
        return textVon(m, 84);
    case WL_EKLZU:
        return textVon(m, 85);
    case WL_GKLAUF:
        return textVon(m, 86);
    case WL_GKLZU:
        return textVon(m, 87);
    case WL_GLEICH:
        return "==";
    case WL_GLEICH_STERN:
        return "=*";
    case WL_GROESSER:
        return ">";
    case WL_GROESSER_GLEICH:
        return ">=";
    case WL_KLAUF:
        return textVon(m, 82);
    case WL_KLEINER:
        return "<";
    case WL_KLEINER_GLEICH:
        return "<=";
    case WL_KLEINER_GROESSER:
        return "<>";
    case WL_KLZU:
        return textVon(m, 83);
    case WL_KOMMA:
        return textVon(m, 88);
    case WL_KONKAT_FELD:
        return "/&";
    case WL_KONKAT_MIT:
        return "/+";
    case WL_KONKAT_OHNE:
        return "/-";
    case WL_LOG_NICHT:
        return "!";
    case WL_LOG_ODER:
        return "||";
    case WL_LOG_UND:
        return "&&";
    case WL_MINUS:
        return "-";
    case WL_PKT:
        return ".";
    case WL_PLUS:
        return "+";
    case WL_PROZENT:
        return "%";
    case WL_SCHRAEGER:
        return "/";
    case WL_SEMIKOLON:
        return textVon(m, 10);
    case WL_STERN:
        return "*";
    case WL_UNGLEICH:
        return "!=";
    case WL_ZUWEISUNG:
        return "=";
    default:
        break;
    }
    // The shared vocabulary covers every table a recogniser hands in, with a bound check.
    const char *tokenName = tokenNames ? wyraTokenName(type) : nullptr;
    if (tokenName) {
        // Only the part up to the first underscore is dropped: WL_DOXYGEN_ZEILENKOMMENTAR would
        // become DOXYGEN_ZEILENKOMMENTAR. A name without an underscore is shown whole.
        const char *unterstrich = strchr(tokenName, '_');
        return unterstrich ? unterstrich + 1 : tokenName;
    }
    wyragFormatieren(buffer, SYNTAX_NAME_LAENGE, "%s %d", textVon(m, 14), type);
    return buffer;
}

// Writes one line into `buffer`, which must hold SYNTAX_ZEILE_LAENGE bytes. A null `ex` counts as
// nothing expected.
void printSyntaxError(char *buffer, WyragMeldungen *m, ANTLR3_EXCEPTION *ex, const char *tokenText,
                      unsigned char **tokenNames, int32_t lineHint)
{
    char zusatz[SYNTAX_NAME_LAENGE] = "";
    const uint32_t erwartet = ex ? ex->expecting : 0;
    // The block's line is added only for a missing WL_GKLZU: a hint of 12 appends text 208 and 12
    // in parentheses. Hints of 0 or below add nothing.
    if (lineHint > 0 && erwartet == WL_GKLZU)
        wyragFormatieren(zusatz, sizeof zusatz, " (%s %d)", textVon(m, 208), lineHint);
    const bool hatText = tokenText && tokenText[0];
    char name[SYNTAX_NAME_LAENGE];
    // Two facts choose among four forms, with an `expecting` of 0 meaning none. Neither text nor
    // expected type gives a bare 8, both give 128 with expected and found, the expected type alone
    // gives 18, and the text alone gives 8 with that text.
    if (!hatText && erwartet == 0)
        wyragFormatieren(buffer, SYNTAX_ZEILE_LAENGE, "8 %s%s", textVon(m, 8), zusatz);
    else if (hatText && erwartet != 0)
        wyragFormatieren(buffer, SYNTAX_ZEILE_LAENGE, "128 %s %s / %s%s", textVon(m, 128),
                         tokenDisplayName(m, name, static_cast<int32_t>(erwartet), tokenNames),
                         tokenText, zusatz);
    else if (erwartet != 0)
        wyragFormatieren(buffer, SYNTAX_ZEILE_LAENGE, "18 %s %s%s", textVon(m, 18),
                         tokenDisplayName(m, name, static_cast<int32_t>(erwartet), tokenNames),
                         zusatz);
    else
        wyragFormatieren(buffer, SYNTAX_ZEILE_LAENGE, "8 %s: %s%s", textVon(m, 8), tokenText,
                         zusatz);
}

// Returns 1 when the caller should end its run, which is the case for a line that is too long and
// for a missing WL_GKLZU, and 0 otherwise. The sink's own answer goes into `*q->status`, not into
// the return value.
int32_t reportRecognitionError(Quelldatei *q, int32_t lineHint, ANTLR3_EXCEPTION *ex,
                               ANTLR3_COMMON_TOKEN *token, const char *tokenTextArg,
                               unsigned char **tokenNames)
{
    if (!q || !ex)
        return 0;
    WyragMeldungen *m = q->meldungen;
    const std::string text = tokenTextArg ? tokenTextArg : "";

    int32_t zeile = 0;
    int32_t spalte = 0;
    // The token's position wins over the exception's. Columns are counted from 0 in both and
    // reported from 1.
    if (token) {
        zeile = static_cast<int32_t>(token->getLine(token));
        spalte = token->getCharPositionInLine(token) + 1;
    } else {
        zeile = static_cast<int32_t>(ex->line);
        spalte = ex->charPositionInLine + 1;
    }
    if (zeile == 0)
        spalte = 0;

    // No line is built for a system error; the status alone records it. Being nonzero, it also
    // keeps later errors from the sink through the check further down.
    if (ex->type == WC_SYSTEM_EXCEPTION) {
        if (q->status)
            *q->status = 1;
        return 0;
    }

    bool markieren = false;
    bool zuLang = false;
    // The position goes in by address because some messages belong somewhere other than at the
    // offending token.
    const std::string zeileText = zeileBauen(q, m, lineHint, ex, token, text, tokenNames, &zeile,
                                             &spalte, &markieren, &zuLang);
    if (zuLang) {
        // This path bypasses the sink: the status takes the number SYNTAX_ZU_LANG and the error
        // buffer the partial line.
        if (q->status)
            *q->status = SYNTAX_ZU_LANG;
        if (m && m->errorBuffer)
            wyragFormatieren(m->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) %s %s", SYNTAX_ZU_LANG,
                             textVon(m, SYNTAX_ZU_LANG), zeileText.c_str());
        return 1;
    }
    WyragCompilerMeldungen *sink = q->compilerMeldungen;
    // Once the status is nonzero, no further line reaches the sink, so a nonzero answer from
    // reportError stops the reports after it. Without a status pointer each error is passed on.
    if (sink && sink->reportError && (!q->status || *q->status == 0)) {
        const int32_t r = sink->reportError(sink, zeileText.c_str(), q->name, q->artBuchstabe,
                                            zeile, spalte);
        if (q->status)
            *q->status = r;
    }
    // This does not depend on whether the sink took the line: a missing WL_GKLZU ends the parse
    // even when the status held the report back.
    return markieren ? 1 : 0;
}

void wyragLexerFehlerAnzeige(ANTLR3_BASE_RECOGNIZER *rec, unsigned char **tokenNames)
{
    if (!rec || !rec->state || !rec->state->exception)
        return;
    // The runtime hands over just the recogniser; the source record is reached through the lexer
    // and its context's `hostDaten`. If a link is missing, the error is dropped without a report.
    auto *lexer = static_cast<pANTLR3_LEXER>(rec->super);
    auto *ctx = lexer ? static_cast<pWyraLexer>(lexer->ctx) : nullptr;
    auto *q = ctx ? static_cast<Quelldatei *>(ctx->hostDaten) : nullptr;
    if (!q)
        return;
    ANTLR3_EXCEPTION *ex = rec->state->exception;
    // The lexer's current line serves as the hint, while the reported position comes from the
    // exception.
    const int32_t zeile = lexer->input ? static_cast<int32_t>(lexer->input->getLine(lexer->input)) : 0;
    kontextMelden(q, versatz(q, static_cast<ANTLR3_MARKER>(ex->index)), nullptr, nullptr, ex);
    // A lexer exception carries no token: the position is the exception's own.
    reportRecognitionError(q, zeile, ex, nullptr, "", tokenNames);
}

// Called with the parser's recogniser. It completes the exception, informs the context hook, then
// reports, and ends the parse if the report asks for it.
void wyragParserFehlerAnzeige(ANTLR3_BASE_RECOGNIZER *rec, unsigned char **tokenNames)
{
    if (!rec || !rec->state || !rec->state->exception)
        return;
    auto *parser = static_cast<pANTLR3_PARSER>(rec->super);
    auto *ctx = parser ? static_cast<pWyraParser>(parser->super) : nullptr;
    auto *q = ctx ? static_cast<Quelldatei *>(ctx->quelldatei) : nullptr;
    if (!q)
        return;
    ANTLR3_EXCEPTION *ex = rec->state->exception;
    // After a parse was ended the rest only runs out: nothing more to say.
    if (ctx->abgebrochen)
        return;
    // In a parser exception this field holds a real token, unlike in the walker's, where it holds
    // a tree node.
    auto *token = static_cast<ANTLR3_COMMON_TOKEN *>(ex->token);
    // The generated code names no set for a failed set match; the rule noted its own.
    if (ex->type == ANTLR3_MISMATCHED_SET_EXCEPTION && !ex->expectingSet)
        ex->expectingSet = wp_erwartete_menge(ctx, token);
    const std::string text = tokenText(token);
    // The end-of-input token has no usable start in the text, so it is given the offset -1, as is
    // a missing token.
    kontextMelden(q, token && token->type != ANTLR3_TOKEN_EOF ? versatz(q, token->start) : -1,
                  token, nullptr, ex);
    // A report that marks its rule failed ends the parse: the open rules run out at the end
    // of input (see wp_abbrechen) and the start rule hands back no tree.
    if (reportRecognitionError(q, ctx->blockZeile, ex, token, text.c_str(), tokenNames) != 0)
        wp_abbrechen(ctx);
}

// Takes the source record as an argument, since it does not derive it from the recogniser as the
// other two displays do.
void wyragWalkerFehlerAnzeige(Quelldatei *q, ANTLR3_BASE_RECOGNIZER *rec,
                              unsigned char **tokenNames)
{
    if (!q || !rec || !rec->state || !rec->state->exception)
        return;
    ANTLR3_EXCEPTION *ex = rec->state->exception;
    WyragCompilerMeldungen *sink = q->compilerMeldungen;
    // Once the sink has counted an error, walker exceptions are dropped before the context hook
    // sees them; WC_COMPILE_EXCEPTION alone still gets through.
    if (sink && sink->errorCount != 0 && ex->type != WC_COMPILE_EXCEPTION)
        return;
    // raiseException stores the tree node in the exception's token field. It has to be read back
    // as a node and asked for its token; using the field directly as a token would read the wrong
    // structure.
    auto *node = static_cast<ANTLR3_BASE_TREE *>(ex->token);
    ANTLR3_COMMON_TOKEN *token = node && node->getToken ? node->getToken(node) : nullptr;
    const std::string text = knotenText(node);
    kontextMelden(q, -1, token, node, ex);
    // Held back until the parse ends, the line still goes only if no error came before it.
    const bool nurOhneFehler = ex->type != WC_COMPILE_EXCEPTION;
    // The setting applies to the sink, not to one line, so it is switched on just around the
    // report and reset after it; otherwise later lines would be held to the same condition.
    wyragPufferNurOhneFehler(sink, nurOhneFehler);
    // A hint of -1 keeps the block's line out of the message, as both places that use it require a
    // positive value.
    reportRecognitionError(q, -1, ex, token, text.c_str(), tokenNames);
    wyragPufferNurOhneFehler(sink, false);
}

// Records an exception on the tree parser's recogniser and returns: it does not jump, so the
// calling code runs on and has to stop by itself. The line is written later, when
// wyragWalkerFehlerAnzeige reads the exception.
void raiseException(ANTLR3_TREE_PARSER *treeParser, uint32_t type, const char *name,
                    const char *message, int64_t custom, ANTLR3_BASE_TREE *node)
{
    if (!treeParser || !treeParser->rec)
        return;
    pANTLR3_BASE_RECOGNIZER rec = treeParser->rec;
    // The runtime creates a general recognition exception and attaches it to the recogniser's
    // state; the fields below then turn it into the checker's own type.
    antlr3RecognitionExceptionNew(rec);
    ANTLR3_EXCEPTION *ex = rec->state->exception;
    if (!ex)
        return;
    ex->type = type;
    // Name and message are kept as pointers, not copied, so they must outlive the exception, as
    // string literals do.
    ex->name = const_cast<char *>(name);
    ex->message = const_cast<char *>(message);
    if (treeParser->ctnstream && treeParser->ctnstream->tnstream)
        ex->input = treeParser->ctnstream->tnstream->istream;
    // One field carries either a number, such as a length limit, or the address of a Rumpf.
    // zeileBauen decides by the exception type how to read it back, so type and value must match
    // at the point of raising.
    ex->custom = reinterpret_cast<void *>(static_cast<intptr_t>(custom));
    // Without a node the exception keeps the token and position the runtime gave it.
    if (node) {
        ex->token = node;
        ex->line = node->getLine(node);
        ex->charPositionInLine = static_cast<ANTLR3_INT32>(node->getCharPositionInLine(node)) + 1;
    }
}
