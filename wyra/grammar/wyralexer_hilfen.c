/* wyralexer_hilfen.c: helpers called by the actions of WyraLexer.g: keyword gate, literal
 * classification, comment and directive checks, token positions for the host. */
#include "WyraLexer.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

WlStromAnlegen wlVerschachteltStromAnlegen = antlr3StringStreamNew;

/* ---- small access helpers ---------------------------------------------------------------- */

static pANTLR3_RECOGNIZER_SHARED_STATE zustand(pWyraLexer ctx)
{
    return ctx->pLexer->rec->state;
}

static ANTLR3_BOOLEAN hatAusnahme(pWyraLexer ctx)
{
    return zustand(ctx)->error == ANTLR3_TRUE;
}

static ANTLR3_BOOLEAN aufzeichnen(pWyraLexer ctx)
{
    return ctx->modus != WL_MODUS_KEINE && !hatAusnahme(ctx) && zustand(ctx)->backtracking == 0;
}

/* Start and end of the input text as bytes (8-bit and UTF-8 streams). */
static pANTLR3_UINT8 textAnfang(pWyraLexer ctx)
{
    return (pANTLR3_UINT8)ctx->pLexer->input->data;
}

static pANTLR3_UINT8 textEnde(pWyraLexer ctx)
{
    return textAnfang(ctx) + ctx->pLexer->input->sizeBuf;
}

static pANTLR3_UINT8 naechstesZeichen(pWyraLexer ctx)
{
    return (pANTLR3_UINT8)ctx->pLexer->input->nextChar;
}

/* A new exception of the given type at the current input position, as the runtime makes it. */
static pANTLR3_EXCEPTION neueAusnahme(pWyraLexer ctx, ANTLR3_UINT32 typ)
{
    pANTLR3_BASE_RECOGNIZER rec = ctx->pLexer->rec;
    rec->exConstruct(rec);
    rec->state->error = ANTLR3_TRUE;
    rec->state->exception->type = typ;
    return rec->state->exception;
}

void wl_display_silent(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}

/* ---- runs of characters ------------------------------------------------------------------- */

/* Members of the identifier and whitespace sets among the ASCII characters. */
static const unsigned char bezeichnerZeichen[128] = {
    ['0'] = 1, ['1'] = 1, ['2'] = 1, ['3'] = 1, ['4'] = 1, ['5'] = 1, ['6'] = 1, ['7'] = 1, ['8'] = 1,
    ['9'] = 1, ['_'] = 1,
    ['A'] = 1, ['B'] = 1, ['C'] = 1, ['D'] = 1, ['E'] = 1, ['F'] = 1, ['G'] = 1, ['H'] = 1, ['I'] = 1,
    ['J'] = 1, ['K'] = 1, ['L'] = 1, ['M'] = 1, ['N'] = 1, ['O'] = 1, ['P'] = 1, ['Q'] = 1, ['R'] = 1,
    ['S'] = 1, ['T'] = 1, ['U'] = 1, ['V'] = 1, ['W'] = 1, ['X'] = 1, ['Y'] = 1, ['Z'] = 1,
    ['a'] = 1, ['b'] = 1, ['c'] = 1, ['d'] = 1, ['e'] = 1, ['f'] = 1, ['g'] = 1, ['h'] = 1, ['i'] = 1,
    ['j'] = 1, ['k'] = 1, ['l'] = 1, ['m'] = 1, ['n'] = 1, ['o'] = 1, ['p'] = 1, ['q'] = 1, ['r'] = 1,
    ['s'] = 1, ['t'] = 1, ['u'] = 1, ['v'] = 1, ['w'] = 1, ['x'] = 1, ['y'] = 1, ['z'] = 1,
};
static const unsigned char leerZeichen[128] = {
    ['\t'] = 1, ['\n'] = 1, ['\f'] = 1, ['\r'] = 1, [' '] = 1,
};

/* Consumes the characters that follow while they are ASCII members of the set. Only byte
 * streams (8-bit, UTF-8) are read directly, where an ASCII character is one byte; line,
 * column and line start move as the stream's own consume moves them for such a byte (one
 * call per character would cost more than the rest of the run). Other encodings are left to
 * the grammar. */
static void weiterSolange(pWyraLexer ctx, const unsigned char *menge)
{
    pANTLR3_INPUT_STREAM in = ctx->pLexer->input;
    pANTLR3_UINT8 p, ende;
    if (in->encoding != ANTLR3_ENC_8BIT && in->encoding != ANTLR3_ENC_UTF8)
        return;
    ende = textEnde(ctx);
    p = naechstesZeichen(ctx);
    if (p >= ende || *p >= 128 || !menge[*p])
        return;
    do {
        in->charPositionInLine++;
        if ((ANTLR3_UCHAR)*p == in->newlineChar) {
            in->line++;
            in->charPositionInLine = 0;
            in->currentLine = p + 1;
        }
        ++p;
    } while (p < ende && *p < 128 && menge[*p]);
    in->nextChar = p;
}

/* Blanks are skipped here before the runtime predicts a token: a blank is a token the rule
 * only skips, and most blanks stand alone between two tokens, each costing a whole
 * prediction. The runtime's UTF-8 stream answers end of input at a byte that cannot start a
 * character (or a sequence cut off by the end), and lexing would stop there without a word. */
static pANTLR3_COMMON_TOKEN wl_naechstes_token(pANTLR3_TOKEN_SOURCE source)
{
    pANTLR3_LEXER lexer = (pANTLR3_LEXER)source->super;
    pWyraLexer ctx = (pWyraLexer)lexer->ctx;
    pANTLR3_COMMON_TOKEN token;
    if (lexer->input != NULL)
        weiterSolange(ctx, leerZeichen);
    token = ctx->runtimeNextToken(source);
    if (token != NULL && token->getType(token) == ANTLR3_TOKEN_EOF && !ctx->vorzeitigesEndeGemeldet
        && lexer->input != NULL && naechstesZeichen(ctx) < textEnde(ctx)) {
        pANTLR3_EXCEPTION ex;
        ctx->vorzeitigesEndeGemeldet = ANTLR3_TRUE;
        ex = neueAusnahme(ctx, ANTLR3_RECOGNITION_EXCEPTION);
        ex->message = (void *)"input ends at a byte that starts no character";
        lexer->rec->reportError(lexer->rec);
        lexer->rec->state->error = ANTLR3_FALSE;
    }
    return token;
}

/* ---- plain tokens without the runtime ------------------------------------------------------ */

/* The type of the operator or punctuation token at p (p[1] read only where the choice needs
 * it and p + 1 lies before `ende`), its length in *laenge; 0 for any other character, and
 * where the character after it would be needed but the input ends. */
static ANTLR3_UINT32 zeichenToken(const unsigned char *p, const unsigned char *ende, int *laenge)
{
    const int zweites = p + 1 < ende ? p[1] : -1;
    *laenge = 1;
    switch (p[0]) {
    case '(': return WL_KLAUF;
    case ')': return WL_KLZU;
    case '{': return WL_GKLAUF;
    case '}': return WL_GKLZU;
    case '[': return WL_EKLAUF;
    case ']': return WL_EKLZU;
    case ';': return WL_SEMIKOLON;
    case ',': return WL_KOMMA;
    case ':': return WL_DOPPELPUNKT;
    case '.': return WL_PKT;
    case '*': return WL_STERN;
    case '+': return WL_PLUS;
    case '%': return WL_PROZENT;
    case '~': return WL_BIT_NICHT;
    case '^': return WL_BIT_XOR;
    default: break;
    }
    if (zweites < 0)
        return 0;
    *laenge = 2;
    switch (p[0]) {
    case '-':
        if (zweites == '>')
            return WL_MINUS_GROESSER;
        *laenge = 1;
        return WL_MINUS;
    case '=':
        if (zweites == '=')
            return WL_GLEICH;
        if (zweites == '*')
            return WL_GLEICH_STERN;
        *laenge = 1;
        return WL_ZUWEISUNG;
    case '<':
        if (zweites == '<')
            return WL_BIT_SHIFT_LINKS;
        if (zweites == '=')
            return WL_KLEINER_GLEICH;
        if (zweites == '>')
            return WL_KLEINER_GROESSER;
        *laenge = 1;
        return WL_KLEINER;
    case '>':
        if (zweites == '>')
            return WL_BIT_SHIFT_RECHTS;
        if (zweites == '=')
            return WL_GROESSER_GLEICH;
        *laenge = 1;
        return WL_GROESSER;
    case '!':
        if (zweites == '=')
            return WL_UNGLEICH;
        *laenge = 1;
        return WL_LOG_NICHT;
    case '&':
        if (zweites == '&')
            return WL_LOG_UND;
        *laenge = 1;
        return WL_BIT_UND;
    case '|':
        if (zweites == '|')
            return WL_LOG_ODER;
        *laenge = 1;
        return WL_BIT_ODER;
    default:
        return 0;
    }
}

static int istBuchstabe(unsigned char c)
{
    return c < 128 && bezeichnerZeichen[c] && c != '_' && (c < '0' || c > '9');
}

static int istZiffer(unsigned char c)
{
    return c >= '0' && c <= '9';
}

ANTLR3_UINT32 wl_einfaches_token(pWyraLexer ctx, ANTLR3_MARKER *start, ANTLR3_UINT32 *zeile,
                                 ANTLR3_INT32 *spalte)
{
    pANTLR3_INPUT_STREAM in = ctx->pLexer->input;
    pANTLR3_RECOGNIZER_SHARED_STATE state = zustand(ctx);
    const unsigned char *p, *q, *ende;
    ANTLR3_UINT32 typ = 0;
    int laenge = 0;
    if (in == NULL || (in->encoding != ANTLR3_ENC_8BIT && in->encoding != ANTLR3_ENC_UTF8)
        || in->newlineChar != '\n' || state->backtracking != 0 || ctx->verschachtelt
        || state->tokSource == NULL || state->tokSource->nextToken != wl_naechstes_token)
        return 0;
    weiterSolange(ctx, leerZeichen);
    p = naechstesZeichen(ctx);
    ende = textEnde(ctx);
    /* Each token must be followed by one more character: the choice at the end of the input
     * is the runtime's. */
    if (p < textAnfang(ctx) || p + 1 >= ende)
        return 0;
    if (istBuchstabe(*p) || *p == '_') {
        for (q = p + 1; q < ende && *q < 128 && bezeichnerZeichen[*q]; ++q)
            ;
        /* a letter beyond ASCII may go on with the name, a quote after a single letter may
         * start a literal with a prefix, a lone "_" is an error */
        if (q >= ende || *q >= 128 || (q == p + 1 && (*p == '_' || *q == '\'' || *q == '"')))
            return 0;
        typ = q == p + 1 ? WL_EINZELBUCHSTABE : WL_BUCHSTABEN_ZAHLEN_FOLGE;
        laenge = (int)(q - p);
    } else if (istZiffer(*p)) {
        for (q = p + 1; q < ende && istZiffer(*q); ++q)
            ;
        /* a decimal point, a letter or "_" after the digits, a character beyond ASCII or a
         * quote: the runtime's */
        if (q >= ende || *q >= 128 || bezeichnerZeichen[*q] || *q == '.' || *q == '\''
            || *q == '"')
            return 0;
        typ = WL_POS_INT_LITERAL;
        laenge = (int)(q - p);
    } else {
        typ = zeichenToken(p, ende, &laenge);
        if (typ == 0)
            return 0;
    }
    /* As the runtime's token source starts a token ... */
    state->token = NULL;
    state->error = ANTLR3_FALSE;
    state->failed = ANTLR3_FALSE;
    state->channel = ANTLR3_TOKEN_DEFAULT_CHANNEL;
    state->tokenStartCharIndex = (ANTLR3_MARKER)p;
    state->tokenStartCharPositionInLine = in->charPositionInLine;
    state->tokenStartLine = in->line;
    state->text = NULL;
    state->custom = NULL;
    state->user1 = 0;
    state->user2 = 0;
    state->user3 = 0;
    /* ... and its rule matches it (no line end among the characters) and runs its action. */
    in->charPositionInLine += laenge;
    in->nextChar = (void *)(p + laenge);
    switch (typ) {
    case WL_BUCHSTABEN_ZAHLEN_FOLGE: typ = wl_schluesselwort(ctx, typ); break;
    case WL_KLAUF: wl_klammer_auf(ctx); break;
    case WL_KLZU: wl_klammer_zu(ctx); break;
    case WL_GKLAUF: wl_block_auf(ctx); break;
    case WL_GKLZU: wl_block_zu(ctx); break;
    case WL_EKLAUF: wl_eckig(ctx, 1); break;
    case WL_EKLZU: wl_eckig(ctx, 0); break;
    case WL_SEMIKOLON: wl_semikolon(ctx); break;
    default: break;
    }
    state->type = typ;
    *start = (ANTLR3_MARKER)p;
    *zeile = state->tokenStartLine;
    *spalte = state->tokenStartCharPositionInLine;
    return typ;
}

/* ---- error reports -------------------------------------------------------------------------- */

/* The description of the token decision as the grammar's 116 alternatives name it. Keywords
 * are found by look-up in the identifier rule, so the generated decision lists fewer names;
 * a character that starts no token is still described by the whole list. */
static const char tokensBeschreibung[] =
    "1:1: Tokens : ( WLS_ACOS | WLS_ASIN | WLS_ATAN2 | WLS_ATAN | WLS_ATEXIT | WLS_BREAK |"
    " WLS_CANCEL | WLS_CASE | WLS_CEIL | WLS_CLASSGROUP | WLS_CLASS | WLS_CONST | WLS_CONTINUE |"
    " WLS_COSH | WLS_COS | WLS_DDNAME | WLS_DEFAULT | WLS_DEF | WLS_DEG | WLS_ELSE | WLS_EXP |"
    " WLS_FABS | WLS_FLOOR | WLS_FMAX | WLS_FMIN | WLS_FMOD | WLS_FOR | WLS_FUNCTION | WLS_FRAC |"
    " WLS_HEADER | WLS_IF | WLS_INCLUDE | WLS_INIT | WLS_IN | WLS_LN | WLS_LOG10 | WLS_MAIN |"
    " WLS_NOROUND | WLS_NOTRANS | WLS_NOWARN | WLS_WARN | WLS_NOALIGN | WLS_ALIGN | WLS_POW |"
    " WLS_PREPARE | WLS_RAD | WLS_RETURN | WLS_ROUND | WLS_SINH | WLS_SIN | WLS_SQRT | WLS_SWITCH |"
    " WLS_TANH | WLS_TAN | WLS_TRUNC | WLS_TRANS | WLS_UNION | WLS_VARPARAM | WLS_VAR | WLS_WHILE |"
    " WL_KLAUF | WL_KLZU | WL_GKLAUF | WL_GKLZU | WL_EKLAUF | WL_EKLZU | WL_SEMIKOLON | WL_KOMMA |"
    " WL_DOPPELPUNKT | WL_PKT | WL_STERN | WL_PLUS | WL_MINUS_GROESSER | WL_MINUS | WL_PROZENT |"
    " WL_KONKAT_MIT | WL_KONKAT_OHNE | WL_KONKAT_FELD | WL_SCHRAEGER | WL_UNGLEICH |"
    " WL_BIT_SHIFT_LINKS | WL_KLEINER_GLEICH | WL_KLEINER_GROESSER | WL_KLEINER |"
    " WL_BIT_SHIFT_RECHTS | WL_GROESSER_GLEICH | WL_GROESSER | WL_GLEICH_STERN | WL_GLEICH |"
    " WL_ZUWEISUNG | WL_LOG_UND | WL_BIT_UND | WL_LOG_ODER | WL_BIT_ODER | WL_LOG_NICHT |"
    " WL_BIT_NICHT | WL_BIT_XOR | WL_POS_DEC_STRING_LITERAL | WL_NEG_DEC_STRING_LITERAL |"
    " WL_POS_INT_STRING_LITERAL | WL_NEG_INT_STRING_LITERAL | WL_STRING_LITERAL |"
    " WL_KKCC_STRING_LITERAL | WL_HEX_STRING_LITERAL | WL_ZAHL_BUCHSTABEN_ZAHLEN_FOLGE |"
    " WL_BUCHSTABEN_ZAHLEN_FOLGE | WL_EINZELBUCHSTABE | WL_POS_DEC_LITERAL | WL_POS_INT_LITERAL |"
    " WL_KKCC_DEC_LITERAL | WL_HEX_INT_LITERAL | WL_WHITESPACE | WL_DOXYGEN_ZEILENKOMMENTAR |"
    " WL_ZEILENKOMMENTAR | WL_DOXYGEN | WL_BLOCKKOMMENTAR );";

static void wl_fehler_melden(pANTLR3_BASE_RECOGNIZER rec)
{
    pWyraLexer ctx = (pWyraLexer)((pANTLR3_LEXER)rec->super)->ctx;
    pANTLR3_EXCEPTION ex = rec->state->exception;
    static const char kopf[] = "1:1: Tokens : (";
    if (ex != NULL && ex->type == ANTLR3_NO_VIABLE_ALT_EXCEPTION && ex->message != NULL
        && strncmp((const char *)ex->message, kopf, sizeof kopf - 1) == 0)
        ex->message = (void *)tokensBeschreibung;
    ctx->runtimeReportError(rec);
}

void wl_lexer_einrichten(pWyraLexer ctx)
{
    pANTLR3_INPUT_STREAM input = ctx->pLexer->input;
    pANTLR3_TOKEN_SOURCE source = ctx->pLexer->rec->state->tokSource;
    /* The runtime's default display writes to standard error; the host installs its own. */
    ctx->pLexer->rec->displayRecognitionError = wl_display_silent;
    ctx->runtimeReportError = ctx->pLexer->rec->reportError;
    ctx->pLexer->rec->reportError = wl_fehler_melden;
    ctx->runtimeNextToken = source->nextToken;
    source->nextToken = wl_naechstes_token;
    /* The runtime starts the first line at position -1, which shifts every column of that
     * line by one; positions count from 0 on every line. */
    if (input != NULL && input->nextChar == input->data && input->charPositionInLine < 0)
        input->charPositionInLine = 0;
}

/* ---- keyword gate -------------------------------------------------------------------------- */

ANTLR3_BOOLEAN feldErwartet(pWyraLexer ctx)
{
    pANTLR3_UINT8 start;
    if (ctx->deklaration == 1 && ctx->klammerTiefe > 0)
        return ANTLR3_TRUE;
    start = (pANTLR3_UINT8)zustand(ctx)->tokenStartCharIndex;
    return start > textAnfang(ctx) && start <= textEnde(ctx) && start[-1] == '.';
}

/* ---- keywords -------------------------------------------------------------------------------- */

/* The keywords by length, then text. gated: an identifier where a field name is expected.
 * dekl: the declaration keyword whose position is recorded, -1 none. */
typedef struct Schluesselwort {
    const char *text;
    int laenge;
    ANTLR3_UINT32 typ;
    int gated;
    int dekl;
} Schluesselwort;

static const Schluesselwort schluesselwoerter[] = {
    {"if", 2, WLS_IF, 0, -1},
    {"in", 2, WLS_IN, 1, -1},
    {"ln", 2, WLS_LN, 1, -1},
    {"cos", 3, WLS_COS, 1, -1},
    {"def", 3, WLS_DEF, 1, WL_DEKL_DEF},
    {"deg", 3, WLS_DEG, 1, -1},
    {"exp", 3, WLS_EXP, 1, -1},
    {"for", 3, WLS_FOR, 0, -1},
    {"pow", 3, WLS_POW, 1, -1},
    {"rad", 3, WLS_RAD, 1, -1},
    {"sin", 3, WLS_SIN, 1, -1},
    {"tan", 3, WLS_TAN, 1, -1},
    {"var", 3, WLS_VAR, 1, WL_DEKL_VAR},
    {"acos", 4, WLS_ACOS, 1, -1},
    {"asin", 4, WLS_ASIN, 1, -1},
    {"atan", 4, WLS_ATAN, 1, -1},
    {"case", 4, WLS_CASE, 0, -1},
    {"ceil", 4, WLS_CEIL, 1, -1},
    {"cosh", 4, WLS_COSH, 1, -1},
    {"else", 4, WLS_ELSE, 0, -1},
    {"fabs", 4, WLS_FABS, 1, -1},
    {"fmax", 4, WLS_FMAX, 1, -1},
    {"fmin", 4, WLS_FMIN, 1, -1},
    {"fmod", 4, WLS_FMOD, 1, -1},
    {"frac", 4, WLS_FRAC, 1, -1},
    {"init", 4, WLS_INIT, 1, -1},
    {"main", 4, WLS_MAIN, 1, -1},
    {"sinh", 4, WLS_SINH, 1, -1},
    {"sqrt", 4, WLS_SQRT, 1, -1},
    {"tanh", 4, WLS_TANH, 1, -1},
    {"atan2", 5, WLS_ATAN2, 1, -1},
    {"break", 5, WLS_BREAK, 1, -1},
    {"class", 5, WLS_CLASS, 1, -1},
    {"const", 5, WLS_CONST, 1, WL_DEKL_CONST},
    {"floor", 5, WLS_FLOOR, 1, -1},
    {"log10", 5, WLS_LOG10, 1, -1},
    {"round", 5, WLS_ROUND, 1, -1},
    {"trans", 5, WLS_TRANS, 1, -1},
    {"trunc", 5, WLS_TRUNC, 1, -1},
    {"union", 5, WLS_UNION, 1, -1},
    {"while", 5, WLS_WHILE, 0, -1},
    {"atexit", 6, WLS_ATEXIT, 1, -1},
    {"cancel", 6, WLS_CANCEL, 1, -1},
    {"ddname", 6, WLS_DDNAME, 1, -1},
    {"header", 6, WLS_HEADER, 1, -1},
    {"return", 6, WLS_RETURN, 1, -1},
    {"switch", 6, WLS_SWITCH, 1, -1},
    {"default", 7, WLS_DEFAULT, 1, -1},
    {"include", 7, WLS_INCLUDE, 1, -1},
    {"noround", 7, WLS_NOROUND, 1, -1},
    {"notrans", 7, WLS_NOTRANS, 1, -1},
    {"prepare", 7, WLS_PREPARE, 1, -1},
    {"continue", 8, WLS_CONTINUE, 1, -1},
    {"function", 8, WLS_FUNCTION, 0, -1},
    {"varparam", 8, WLS_VARPARAM, 1, WL_DEKL_VARPARAM},
    {"classgroup", 10, WLS_CLASSGROUP, 1, -1},
};

#define WL_SCHLUESSELWORT_MAX 10

/* First entry of each length in schluesselwoerter; [length + 1] is one past its last. */
static const int abLaenge[WL_SCHLUESSELWORT_MAX + 2] = {0, 0, 0, 3, 13, 30, 41, 47, 52, 55, 55, 56};

ANTLR3_UINT32 wl_schluesselwort(pWyraLexer ctx, ANTLR3_UINT32 typ)
{
    pANTLR3_UINT8 start = (pANTLR3_UINT8)zustand(ctx)->tokenStartCharIndex;
    pANTLR3_UINT8 ende = naechstesZeichen(ctx);
    ptrdiff_t laenge = ende - start;
    int i, bis;
    if (laenge < 2 || laenge > WL_SCHLUESSELWORT_MAX || start < textAnfang(ctx) || ende > textEnde(ctx))
        return typ;
    bis = abLaenge[laenge + 1];
    for (i = abLaenge[laenge]; i < bis; ++i) {
        const Schluesselwort *w = &schluesselwoerter[i];
        if (w->text[0] != (char)start[0] || memcmp(w->text, start, (size_t)laenge) != 0)
            continue;
        if (w->gated && feldErwartet(ctx))
            return typ;
        if (w->dekl >= 0)
            wl_deklaration(ctx, w->dekl);
        return w->typ;
    }
    return typ;
}

void wl_bezeichner_rest(pWyraLexer ctx)
{
    weiterSolange(ctx, bezeichnerZeichen);
}


/* ---- position records ---------------------------------------------------------------------- */

static void positionFreigeben(void *p)
{
    free(p);
}

/* The records of the lexer's own lists lie in blocks that go with the lexer: a source has a
 * record for every bracket, and allocating and freeing each on its own cost more than the
 * lexing of the bracket. */
#define WL_VORRAT_SAETZE 1024u
struct WyraPositionenVorrat {
    struct WyraPositionenVorrat *vorher;
    ANTLR3_UINT32 benutzt;
    Tokenposition satz[WL_VORRAT_SAETZE];
};

/* A zeroed record that lives as long as the lexer; null when memory is short. */
static Tokenposition *positionNeu(pWyraLexer ctx)
{
    struct WyraPositionenVorrat *v = ctx->positionenVorrat;
    Tokenposition *pos;
    if (v == NULL || v->benutzt == WL_VORRAT_SAETZE) {
        struct WyraPositionenVorrat *neu =
            (struct WyraPositionenVorrat *)malloc(sizeof(struct WyraPositionenVorrat));
        if (neu == NULL)
            return NULL;
        neu->vorher = v;
        neu->benutzt = 0;
        ctx->positionenVorrat = v = neu;
    }
    pos = &v->satz[v->benutzt++];
    memset(pos, 0, sizeof *pos);
    return pos;
}

void wl_positionen_freigeben(pWyraLexer ctx)
{
    while (ctx->positionenVorrat != NULL) {
        struct WyraPositionenVorrat *vorher = ctx->positionenVorrat->vorher;
        free(ctx->positionenVorrat);
        ctx->positionenVorrat = vorher;
    }
}

/* A record at the current token's start; negative runtime values leave the field 0. */
static Tokenposition *positionAmTokenstart(pWyraLexer ctx)
{
    Tokenposition *pos = positionNeu(ctx);
    if (pos == NULL)
        return NULL;
    if ((ANTLR3_INT32)zustand(ctx)->tokenStartLine >= 0)
        pos->zeile = (ANTLR3_INT32)zustand(ctx)->tokenStartLine;
    if (zustand(ctx)->tokenStartCharPositionInLine >= 0)
        pos->spalte = zustand(ctx)->tokenStartCharPositionInLine + 1;
    pos->quelle = ctx->quelle;
    return pos;
}

/* Appends one of the lexer's records to one of its lists; without the list or on failure it
 * stays unused in its block. */
static Tokenposition *anhaengen(pANTLR3_VECTOR vektor, Tokenposition *pos)
{
    if (pos == NULL || vektor == NULL || vektor->add(vektor, pos, NULL) == 0)
        return NULL;
    return pos;
}

/* Pushes a record at index tiefe of a stack that grows by the given step. */
static void stapeln(Tokenposition ***stapel, ANTLR3_INT32 *kapazitaet, ANTLR3_INT32 tiefe,
                    ANTLR3_INT32 schritt, Tokenposition *pos)
{
    if (tiefe < 0)
        return;
    if (tiefe >= *kapazitaet) {
        ANTLR3_INT32 neu = *kapazitaet + schritt;
        Tokenposition **mehr;
        while (neu <= tiefe)
            neu += schritt;
        mehr = (Tokenposition **)realloc(*stapel, (size_t)neu * sizeof(Tokenposition *));
        if (mehr == NULL)
            return;
        memset(mehr + *kapazitaet, 0, (size_t)(neu - *kapazitaet) * sizeof(Tokenposition *));
        *stapel = mehr;
        *kapazitaet = neu;
    }
    (*stapel)[tiefe] = pos;
}

/* An opener at the current token's start, kept in liste; in project mode with its nesting depth
 * and pushed at that depth on a stack growing by schritt, until its closer ends it. */
static void oeffnerAufzeichnen(pWyraLexer ctx, pANTLR3_VECTOR liste, Tokenposition ***stapel,
                               ANTLR3_INT32 *kapazitaet, ANTLR3_INT32 tiefe, ANTLR3_INT32 schritt)
{
    Tokenposition *pos = positionAmTokenstart(ctx);
    if (ctx->modus != WL_MODUS_PROJEKT) {
        anhaengen(liste, pos);
        return;
    }
    if (pos != NULL)
        pos->tiefe = tiefe;
    pos = anhaengen(liste, pos);
    stapeln(stapel, kapazitaet, tiefe, schritt, pos);
}

/* Closes the record on top of a project-mode stack at the current input position. */
static void abschliessen(pWyraLexer ctx, Tokenposition **stapel, ANTLR3_INT32 kapazitaet,
                         ANTLR3_INT32 *tiefe)
{
    Tokenposition *pos;
    if (*tiefe <= 0)
        return;
    *tiefe -= 1;
    if (stapel == NULL || *tiefe >= kapazitaet)
        return;
    pos = stapel[*tiefe];
    if (pos != NULL) {
        pos->endZeile = (ANTLR3_INT32)ctx->pLexer->input->line;
        pos->endSpalte = ctx->pLexer->input->charPositionInLine;
    }
}

void wl_deklaration(pWyraLexer ctx, int art)
{
    pANTLR3_VECTOR eigen, gemeinsam;
    Tokenposition *pos;
    if (hatAusnahme(ctx))
        return;
    if (art == WL_DEKL_DEF || art == WL_DEKL_VAR) {
        ctx->deklaration = 1;
        ctx->klammerTiefe = 0;
    }
    if (!aufzeichnen(ctx))
        return;
    switch (art) {
    case WL_DEKL_DEF: eigen = ctx->posDef; gemeinsam = ctx->gemeinsamDef; break;
    case WL_DEKL_VAR: eigen = ctx->posVar; gemeinsam = ctx->gemeinsamVar; break;
    case WL_DEKL_CONST: eigen = ctx->posConst; gemeinsam = ctx->gemeinsamConst; break;
    default: eigen = ctx->posVarparam; gemeinsam = ctx->gemeinsamVarparam; break;
    }
    pos = positionAmTokenstart(ctx);
    if (pos != NULL && ctx->blockTiefe > 0)
        pos->flags = IN_BLOCK;
    pos = anhaengen(eigen, pos);
    ctx->letzteDeklaration = pos;
    /* The project lists get a copy of this moment: the ";" that ends the declaration later
     * belongs to this source's own record only. */
    if (pos != NULL && ctx->modus == WL_MODUS_PROJEKT && ctx->includeTiefe > 0 && gemeinsam != NULL) {
        Tokenposition *kopie = (Tokenposition *)malloc(sizeof(Tokenposition));
        if (kopie != NULL) {
            *kopie = *pos;
            /* the project's list outlives this lexer: the copy is its own */
            if (gemeinsam->add(gemeinsam, kopie, positionFreigeben) == 0)
                free(kopie);
        }
    }
}

void wl_klammer_auf(pWyraLexer ctx)
{
    if (hatAusnahme(ctx))
        return;
    if (aufzeichnen(ctx))
        oeffnerAufzeichnen(ctx, ctx->posKlauf, &ctx->klammerStapel, &ctx->klammerKapazitaet,
                           ctx->klammerTiefe, 10);
    ctx->klammerTiefe += 1;
}

void wl_klammer_zu(pWyraLexer ctx)
{
    if (hatAusnahme(ctx))
        return;
    if (ctx->modus == WL_MODUS_PROJEKT) {
        /* Project mode keeps the count usable as a stack index: an unmatched ")" is ignored. */
        if (aufzeichnen(ctx))
            abschliessen(ctx, ctx->klammerStapel, ctx->klammerKapazitaet, &ctx->klammerTiefe);
        else if (ctx->klammerTiefe > 0)
            ctx->klammerTiefe -= 1;
        return;
    }
    ctx->klammerTiefe -= 1;
    if (aufzeichnen(ctx))
        anhaengen(ctx->posKlzu, positionAmTokenstart(ctx));
}

void wl_block_auf(pWyraLexer ctx)
{
    if (!aufzeichnen(ctx))
        return;
    oeffnerAufzeichnen(ctx, ctx->posGklauf, &ctx->blockStapel, &ctx->blockKapazitaet,
                       ctx->blockTiefe, 10);
    if (ctx->modus == WL_MODUS_PROJEKT)
        ctx->blockTiefe += 1;
}

void wl_block_zu(pWyraLexer ctx)
{
    if (!aufzeichnen(ctx))
        return;
    if (ctx->modus == WL_MODUS_PROJEKT)
        abschliessen(ctx, ctx->blockStapel, ctx->blockKapazitaet, &ctx->blockTiefe);
    else
        anhaengen(ctx->posGklzu, positionAmTokenstart(ctx));
}

void wl_eckig(pWyraLexer ctx, int auf)
{
    if (!aufzeichnen(ctx) || ctx->modus != WL_MODUS_DATEI)
        return;
    anhaengen(auf ? ctx->posEklauf : ctx->posEklzu, positionAmTokenstart(ctx));
}

void wl_semikolon(pWyraLexer ctx)
{
    Tokenposition *pos;
    if (hatAusnahme(ctx))
        return;
    ctx->deklaration = 0;
    if (!aufzeichnen(ctx))
        return;
    pos = anhaengen(ctx->posSemikolon, positionAmTokenstart(ctx));
    if (ctx->letzteDeklaration != NULL) {
        ctx->letzteDeklaration->flags |= MIT_SEMIKOLON;
        if (pos != NULL) {
            ctx->letzteDeklaration->endZeile = pos->zeile;
            ctx->letzteDeklaration->endSpalte = pos->spalte;
        }
        ctx->letzteDeklaration = NULL;
    }
}

/* ---- quoted literals ----------------------------------------------------------------------- */

void wl_zweiten_lexer_freigeben(pWyraLexer ctx)
{
    if (ctx->zweiterLexer != NULL) {
        ctx->zweiterLexer->free(ctx->zweiterLexer);
        ctx->zweiterLexer = NULL;
    }
    if (ctx->zweiterStrom != NULL) {
        ctx->zweiterStrom->close(ctx->zweiterStrom);
        ctx->zweiterStrom = NULL;
    }
}

void wl_lexer_ansetzen(pWyraLexer ctx, pANTLR3_UINT8 text, ANTLR3_UINT32 laenge, pANTLR3_UINT8 name)
{
    pANTLR3_LEXER lexer = ctx->pLexer;
    pANTLR3_INPUT_STREAM input = lexer->input;
    pANTLR3_RECOGNIZER_SHARED_STATE state = lexer->rec->state;
    input->reuse(input, text, laenge, name);
    /* a new lexer's first line counts its columns from 0 as well */
    if (input->nextChar == input->data && input->charPositionInLine < 0)
        input->charPositionInLine = 0;
    lexer->setCharStream(lexer, input);
    state->tokFactory->reset(state->tokFactory);
    /* the errors of the last input, which a freed lexer would have taken with it */
    if (state->exception != NULL) {
        state->exception->freeEx(state->exception);
        state->exception = NULL;
    }
    state->error = ANTLR3_FALSE;
    state->failed = ANTLR3_FALSE;
    state->backtracking = 0;
    /* what the lexer notes between tokens, as a new one has it */
    ctx->deklaration = 0;
    ctx->klammerTiefe = 0;
    ctx->schachtelTiefe = 0;
    ctx->vorzeitigesEndeGemeldet = ANTLR3_FALSE;
    ctx->blockTiefe = 0;
    ctx->kommentarTiefe = 0;
    ctx->letzteDeklaration = NULL;
    ctx->kommentarText = NULL;
    ctx->kommentarZeile = 0;
    ctx->kommentarSpalte = 0;
}

/* The second lexer over the literal's text: made once, then pointed at each literal, because
 * a new runtime lexer costs far more than lexing the literal itself. */
static pWyraLexer zweiterLexerFuer(pWyraLexer ctx, pANTLR3_UINT8 text, ANTLR3_UINT32 laenge)
{
    pANTLR3_UINT8 name = (pANTLR3_UINT8)"LEXER_INPUT_STREAM";
    pWyraLexer zweiter = ctx->zweiterLexer;
    if (zweiter != NULL) {
        wl_lexer_ansetzen(zweiter, text, laenge, name);
        return zweiter;
    }
    ctx->zweiterStrom = wlVerschachteltStromAnlegen(text, ctx->pLexer->input->encoding, laenge, name);
    if (ctx->zweiterStrom == NULL)
        return NULL;
    zweiter = WyraLexerNewSSD(ctx->zweiterStrom, NULL);
    if (zweiter == NULL) {
        ctx->zweiterStrom->close(ctx->zweiterStrom);
        ctx->zweiterStrom = NULL;
        return NULL;
    }
    zweiter->verschachtelt = 1;
    ctx->zweiterLexer = zweiter;
    return zweiter;
}

ANTLR3_UINT32 wl_literal_klassifizieren(pWyraLexer ctx, ANTLR3_UINT32 typ)
{
    pANTLR3_UINT8 start = (pANTLR3_UINT8)zustand(ctx)->tokenStartCharIndex;
    pANTLR3_UINT8 ende = naechstesZeichen(ctx);
    pWyraLexer zweiter;
    pANTLR3_TOKEN_SOURCE quelle;
    pANTLR3_COMMON_TOKEN token;

    if (start < textAnfang(ctx) || ende > textEnde(ctx) || ende <= start)
        return typ;
    zweiter = zweiterLexerFuer(ctx, start, (ANTLR3_UINT32)(ende - start));
    if (zweiter == NULL) {
        /* Reported, but the literal stays a text literal and lexing goes on. */
        pANTLR3_BASE_RECOGNIZER rec = ctx->pLexer->rec;
        pANTLR3_EXCEPTION ex = neueAusnahme(ctx, ANTLR3_RECOGNITION_EXCEPTION);
        ex->message = (void *)"no memory to classify the literal";
        rec->reportError(rec);
        rec->state->error = ANTLR3_FALSE;
        return typ;
    }
    quelle = zweiter->pLexer->rec->state->tokSource;
    token = quelle->nextToken(quelle);
    if (token != NULL)
        typ = token->getType(token);
    return typ;
}

/* ---- comments ------------------------------------------------------------------------------ */

void wl_kommentar_auf(pWyraLexer ctx)
{
    if (!aufzeichnen(ctx))
        return;
    /* Nested openers are recorded at the start of the outermost comment. */
    oeffnerAufzeichnen(ctx, ctx->posKommentarAuf, &ctx->kommentarStapel,
                       &ctx->kommentarKapazitaet, ctx->kommentarTiefe, 5);
    if (ctx->modus == WL_MODUS_PROJEKT)
        ctx->kommentarTiefe += 1;
}

void wl_kommentar_zu(pWyraLexer ctx, pANTLR3_EXCEPTION vorher)
{
    pANTLR3_EXCEPTION ex = zustand(ctx)->exception;
    if (hatAusnahme(ctx)) {
        /* Only the failed match of this closer: the comment ran into the end of the input. */
        if (ex != NULL && ex != vorher && ex->type == ANTLR3_RECOGNITION_EXCEPTION) {
            ex->type = WL_COMMENT_NOT_CLOSED_EXCEPTION;
            ex->name = (void *)"WL_COMMENT_NOT_CLOSED_EXCEPTION";
            ex->decisionNum = (ANTLR3_UINT32)zustand(ctx)->tokenStartCharPositionInLine;
            ex->state = zustand(ctx)->tokenStartLine;
        }
        return;
    }
    if (!aufzeichnen(ctx))
        return;
    if (ctx->modus == WL_MODUS_PROJEKT) {
        abschliessen(ctx, ctx->kommentarStapel, ctx->kommentarKapazitaet, &ctx->kommentarTiefe);
    } else {
        Tokenposition *pos = positionNeu(ctx);
        if (pos != NULL) {
            pos->zeile = (ANTLR3_INT32)ctx->pLexer->input->line;
            pos->spalte = ctx->pLexer->input->charPositionInLine - 1;
            pos->quelle = ctx->quelle;
        }
        anhaengen(ctx->posKommentarZu, pos);
    }
}

void wl_todo(pWyraLexer ctx)
{
    Tokenposition *pos;
    if (!aufzeichnen(ctx))
        return;
    pos = positionNeu(ctx);
    if (pos != NULL) {
        pos->zeile = (ANTLR3_INT32)ctx->pLexer->input->line;
        pos->spalte = ctx->pLexer->input->charPositionInLine - 3;
        pos->quelle = ctx->quelle;
    }
    anhaengen(ctx->posTodo, pos);
}

void wl_zeilenkommentar_start(pWyraLexer ctx, int schraegstriche)
{
    pANTLR3_INPUT_STREAM input = ctx->pLexer->input;
    Tokenposition *pos;
    if (!aufzeichnen(ctx))
        return;
    pos = positionNeu(ctx);
    if (pos != NULL) {
        pos->zeile = (ANTLR3_INT32)input->line;
        pos->spalte = input->charPositionInLine + 1;
        pos->quelle = ctx->quelle;
    }
    anhaengen(ctx->posZeilenkommentar, pos);
    if (ctx->kommentarGefunden != NULL) {
        ctx->kommentarZeile = (ANTLR3_INT32)input->line;
        ctx->kommentarSpalte = input->charPositionInLine + 1 + schraegstriche;
        ctx->kommentarText = naechstesZeichen(ctx) + schraegstriche;
    }
}

void wl_zeilenkommentar_ende(pWyraLexer ctx)
{
    pANTLR3_UINT8 ende;
    if (!aufzeichnen(ctx) || ctx->modus != WL_MODUS_PROJEKT || ctx->kommentarGefunden == NULL
        || ctx->kommentarText == NULL)
        return;
    /* The token ends with its line end, which the text handed on leaves out. */
    ende = naechstesZeichen(ctx) - 1;
    if (ende < ctx->kommentarText)
        ende = ctx->kommentarText;
    ctx->kommentarGefunden(ctx->kommentarBenutzer, ctx->quellIndex, ctx->kommentarZeile,
                           ctx->kommentarSpalte, ctx->kommentarText,
                           (ANTLR3_INT32)(ende - ctx->kommentarText));
}

int wl_kommentar_im_doxygen(pWyraLexer ctx)
{
    pANTLR3_INPUT_STREAM input = ctx->pLexer->input;
    ANTLR3_UCHAR naechstes;
    pANTLR3_EXCEPTION ex;
    if (zustand(ctx)->backtracking != 0)
        return 0;
    naechstes = input->istream->_LA(input->istream, 1);
    if (naechstes != '/' && naechstes != '*')
        return 0;
    ex = neueAusnahme(ctx, WL_COMMENT_IN_DOXYGEN_EXCEPTION);
    ex->name = (void *)"WL_COMMENT_IN_DOXYGEN_EXCEPTION";
    /* Reported at the "/" just matched, which is on the current line. */
    ex->charPositionInLine -= 1;
    ex->c = '/';
    return 1;
}

/* Consumes the rest of a comment of which `offen` comments are open, up to its last closer,
 * without descending: that "/" is left for the runtime's recovery, which skips one
 * character after every error. At the end of the input the rest is consumed. */
static void kommentarRestUeberspringen(pWyraLexer ctx, ANTLR3_INT32 offen)
{
    pANTLR3_INT_STREAM is = ctx->pLexer->input->istream;
    for (;;) {
        ANTLR3_UCHAR c = is->_LA(is, 1);
        ANTLR3_UCHAR d;
        if (c == ANTLR3_CHARSTREAM_EOF)
            return;
        d = is->_LA(is, 2);
        if (c == '/' && d == '*') {
            offen += 1;
            is->consume(is);
        } else if (c == '*' && d == '/') {
            offen -= 1;
            is->consume(is);
            if (offen == 0)
                return;
        }
        is->consume(is);
    }
}

int wl_schachtelung_betreten(pWyraLexer ctx)
{
    pANTLR3_EXCEPTION ex;
    ctx->schachtelTiefe += 1;
    if (ctx->schachtelTiefe <= WL_MAX_KOMMENTAR_SCHACHTELUNG)
        return 0;
    if (zustand(ctx)->backtracking > 0) {
        zustand(ctx)->failed = ANTLR3_TRUE;
        return 1;
    }
    /* Reported at the opener past the limit. Going on after it would report the same comment
     * again for every further thousand levels, so its rest goes with the error: the outermost
     * comment and every nested one entered so far are open. */
    ex = neueAusnahme(ctx, WL_NESTING_EXCEPTION);
    ex->name = (void *)"WL_NESTING_EXCEPTION";
    ex->message = (void *)"comments nested too deeply";
    kommentarRestUeberspringen(ctx, ctx->schachtelTiefe);
    return 1;
}

void wl_schachtelung_verlassen(pWyraLexer ctx)
{
    ctx->schachtelTiefe -= 1;
}

/* ---- directives ---------------------------------------------------------------------------- */

void wl_directive_placement(pWyraLexer ctx, const char *tokenName)
{
    pANTLR3_UINT8 p, raute;
    int imKommentar = 0;
    pANTLR3_EXCEPTION ex;

    if (zustand(ctx)->backtracking != 0 || hatAusnahme(ctx))
        return;
    p = (pANTLR3_UINT8)ctx->pLexer->input->currentLine;
    raute = naechstesZeichen(ctx);
    if (p == NULL || p < textAnfang(ctx) || p > raute)
        p = raute;
    /* Only blanks, tabs and block comments may stand before the "#" on its line. */
    while (p < raute) {
        if (!imKommentar && p[0] == '/' && p + 1 < raute && p[1] == '*') {
            imKommentar = 1;
            p += 2;
        } else if (imKommentar) {
            if (p[0] == '*' && p + 1 < raute && p[1] == '/') {
                imKommentar = 0;
                p += 2;
            } else {
                p += 1;
            }
        } else if (p[0] == ' ' || p[0] == '\t') {
            p += 1;
        } else {
            ex = neueAusnahme(ctx, WL_NONBLANK_BEFORE_EXCEPTION);
            ex->message = (void *)"Non-Blanks before #";
            ex->ruleName = (void *)tokenName;
            return;
        }
    }
}

void wl_directive_rest(pWyraLexer ctx, const char *tokenName)
{
    pANTLR3_UINT8 p = naechstesZeichen(ctx);
    pANTLR3_UINT8 ende = textEnde(ctx);
    int imKommentar = 0, klammern = 0, klammernErlaubt = 1;
    pANTLR3_EXCEPTION ex;

    if (hatAusnahme(ctx) || p < textAnfang(ctx))
        return;
    /* One bracketed argument list, block comments and a trailing line comment may follow;
     * the end of the input ends the line as a line end does. */
    while (p < ende && *p != '\n' && *p != '\r') {
        int weiter = p + 1 < ende ? p[1] : -1;
        if (!imKommentar && p[0] == '/' && weiter == '/')
            return;
        if (!imKommentar && p[0] == '/' && weiter == '*') {
            imKommentar = 1;
            p += 2;
            continue;
        }
        if (imKommentar && p[0] == '*' && weiter == '/') {
            imKommentar = 0;
            p += 2;
            continue;
        }
        if (klammernErlaubt && !imKommentar && p[0] == '(') {
            klammern += 1;
            p += 1;
            continue;
        }
        /* A ")" without its "(" is stray text like any other. */
        if (klammernErlaubt && !imKommentar && p[0] == ')' && klammern > 0) {
            klammern -= 1;
            if (klammern == 0)
                klammernErlaubt = 0;
            p += 1;
            continue;
        }
        if (p[0] == ' ' || p[0] == '\t' || imKommentar || klammern > 0) {
            p += 1;
            continue;
        }
        ex = neueAusnahme(ctx, WL_NONBLANK_AFTER_EXCEPTION);
        ex->message = (void *)"Non-Blanks after # command";
        ex->ruleName = (void *)tokenName;
        return;
    }
}
