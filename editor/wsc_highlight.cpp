// wsc_highlight.cpp: the token ranges of the visible lines of a checked editor. The
// highlighting lexer runs over the last checked text (never the document), from the
// body around the first visible line or from a restart point found once per check,
// and every name is coloured by what that check knows of it.
#include "editor/wsc.h"

#include "editor/fedit.h"
#include "net/records/wshelp.h"
#include "wyra/lexer/wyralexer.h"

#include <QMutexLocker>
#include <QTextBlock>
#include <QTextDocument>

#include <antlr3.h>

#include <algorithm>
#include <new>

namespace {

// The token classes of the highlighting, by token number.
enum class Klasse { Keine, Schluesselwort, Literal, Operator, Punkt, Doku, Zeile, Name };

constexpr int tokClass = 14;       // the keyword "class"
constexpr int tokenAnfang = 4;     // first keyword
constexpr int tokenSchluss = 64;   // last keyword
constexpr int laengeBisZeilenende = 99;

Klasse klasseVon(ANTLR3_UINT32 typ)
{
    const int t = int(typ);
    if (t >= tokenAnfang && t <= tokenSchluss)
        return Klasse::Schluesselwort;
    switch (t) {
    case 65: case 68: case 94: case 96: case 114: case 116: case 121: case 123: case 124: case 130:
        return Klasse::Literal;
    case 118:
        return Klasse::Punkt;
    case 79: case 84: case 134:
        return Klasse::Name;
    case 83:
        return Klasse::Doku;
    case 135:
        return Klasse::Zeile;
    case 81: case 119: case 126: case 127: case 129: case 131: case 136:
        return Klasse::Operator;
    default:
        break;
    }
    if ((t >= 71 && t <= 76) || (t >= 89 && t <= 92) || (t >= 98 && t <= 100) || (t >= 102 && t <= 105)
        || (t >= 109 && t <= 113))
        return Klasse::Operator;
    return Klasse::Keine;
}

// The name the highlighting's input stream carries.
unsigned char streamName[] = "highlight";

// The text from byte `from` as the runtime's UTF-8 stream reads it; null when `from` lies
// outside the text. The stream reads one byte past its end: the QByteArray's terminator.
pANTLR3_UINT8 stretchOf(const QByteArray &text, qint64 from, ANTLR3_UINT32 *size)
{
    if (from < 0 || from > text.size())
        return nullptr;
    *size = ANTLR3_UINT32(text.size() - from);
    return reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text.constData() + from));
}

// A lexer over a stretch of a checked text, with its token source: its own, freed with it,
// or the highlighter's kept one. The lexer's tokens are not kept: the factory's pool is
// reused every so many tokens, so a long stretch costs no more memory than a short one.
class Lauf {
public:
    // Its own lexer over text from byte `from`.
    Lauf(const QByteArray &text, qint64 from, void *host)
    {
        ANTLR3_UINT32 size = 0;
        pANTLR3_UINT8 data = stretchOf(text, from, &size);
        if (!data)
            return;
        input = antlr3StringStreamNew(data, ANTLR3_ENC_UTF8, size, streamName);
        if (!input)
            return;
        lexer = WyraLexerNewKk(input, nullptr, nullptr);
        if (!lexer) {
            input->close(input);
            input = nullptr;
            return;
        }
        owned = true;
        lexer->hostDaten = host;
        lexer->pLexer->rec->displayRecognitionError = Wsc::processLexerError;
        take(data);
    }
    // A kept lexer already pointed at its stretch (`data`); null when there is none.
    Lauf(pWyraLexer kept, pANTLR3_UINT8 data) : lexer(kept)
    {
        if (lexer)
            take(data);
    }
    ~Lauf()
    {
        if (lexer && owned)
            lexer->free(lexer);   // with its input stream
    }
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;

    bool ok() const { return lexer != nullptr; }
    pWyraLexer ctx() const { return lexer; }

    // The next token; null at the end of input (or without a lexer).
    pANTLR3_COMMON_TOKEN next()
    {
        if (!lexer)
            return nullptr;
        if (++count % 512 == 0)
            lexer->pLexer->rec->state->tokFactory->reset(lexer->pLexer->rec->state->tokFactory);
        pANTLR3_COMMON_TOKEN t = source->nextToken(source);
        if (!t || t->getType(t) == ANTLR3_TOKEN_EOF)
            return nullptr;
        return t;
    }
    int fetched() const { return count; }
    // The input's line (from 1) and character position after the last token.
    int inputLine() const { return int(lexer->pLexer->input->line); }
    int inputPos() const { return int(lexer->pLexer->input->charPositionInLine); }
    // The byte offset of a token's first character in the stretch.
    qint64 byteOf(pANTLR3_COMMON_TOKEN t) const { return qint64(t->getStartIndex(t) - base); }

private:
    void take(pANTLR3_UINT8 data)
    {
        source = lexer->pLexer->rec->state->tokSource;
        base = ANTLR3_MARKER(data);
    }

    pANTLR3_INPUT_STREAM input = nullptr;
    pWyraLexer lexer = nullptr;
    bool owned = false;
    pANTLR3_TOKEN_SOURCE source = nullptr;
    ANTLR3_MARKER base = 0;
    int count = 0;
};

// Line d lies in a declaration section ("var", "varparam", "const", "def" up to its ";").
bool inSection(const WscData *result, int d)
{
    const auto it = result->sections.lowerBound(WscPos(d, 0));
    return it != result->sections.cend() && it->startLine <= d && it->kind != 0;
}

// The restart points of a lexing pass, token by token: about every restartSpacing lines the
// first token of a line at which a fresh lexer gives the same tokens as the running one.
class RestartFinder {
public:
    // for the tokens of `lexer`, over the input it has now
    RestartFinder(pWyraLexer lexer, QVector<WscRestart> *restarts)
        : lexer(lexer), input(lexer->pLexer->input), restarts(restarts)
    {
    }

    // A token at line (from 1) whose first byte is `byte`; the lexer stands right after it.
    void take(int line1, qint64 byte)
    {
        const int line = line1 - 1;
        // the first token of its line (only blanks before it), and the lexer outside a
        // declaration as a fresh one is: from the line's start the tokens are the same
        const bool beginsLine = endLine < line || (endLine == line && endPos == 0);
        if (line >= wanted && beginsLine && !declaring) {
            restarts->append({qint32(lineStart(byte)), qint32(line)});
            wanted = line + Wsc::restartSpacing;
        }
        endLine = int(input->line) - 1;
        endPos = int(input->charPositionInLine);
        declaring = lexer->deklaration != 0;
    }

    // The whole pass through the lexer's quick loop; false when that loop could not go
    // through the text (what was found is then incomplete).
    bool lexQuick()
    {
        const long n = wyraTokenLexen(lexer, &RestartFinder::takeRecord, this);
        if (outOfMemory)
            throw std::bad_alloc();   // the check ends as anywhere else memory runs short
        return n >= 0;
    }

private:
    // The first byte of the line that holds byte `byte`. Not the token's byte less its column:
    // the column counts characters, and a character beyond ASCII before the token (one that
    // starts no token) would put the point inside a character, where lexing cannot start.
    qint64 lineStart(qint64 byte) const
    {
        const auto *text = static_cast<const char *>(input->data);
        while (byte > 0 && text[byte - 1] != '\n')
            --byte;
        return byte;
    }

    // No exception may cross the C loop: it would leave the lexer's factory hooked.
    static int takeRecord(void *finder, const WyraTokenSatz *satz) noexcept
    {
        auto *self = static_cast<RestartFinder *>(finder);
        try {
            self->take(int(satz->zeile), qint64(satz->start));
        } catch (const std::bad_alloc &) {
            self->outOfMemory = true;
            return 0;
        }
        return 1;
    }

    pWyraLexer lexer;
    pANTLR3_INPUT_STREAM input;
    QVector<WscRestart> *restarts;
    // where the previous token ended: line from 0 and character position
    int endLine = -1;
    int endPos = 0;
    int wanted = Wsc::restartSpacing;
    bool declaring = false;     // the lexer's state after the previous token
    bool outOfMemory = false;
};

} // namespace

// A new runtime lexer allocates and clears a pool of tokens, and so does the lexer that
// classifies its first quoted literal: many times what lexing the visible lines costs. The
// highlighter makes both once and points them at the text of each pass instead. They are
// the runtime's own, not the check memory of the thread: a highlighter lives as long as its
// editor and runs no check.
struct WscHlLexer {
    pANTLR3_INPUT_STREAM input = nullptr;
    pWyraLexer lexer = nullptr;

    // Points the lexer at `size` bytes from `data`, as a new one would start there; makes
    // it at the first call. False when it cannot be made.
    bool point(pANTLR3_UINT8 data, ANTLR3_UINT32 size, void *host)
    {
        if (!lexer) {
            input = antlr3StringStreamNew(data, ANTLR3_ENC_UTF8, size, streamName);
            if (!input)
                return false;
            lexer = WyraLexerNewSSD(input, nullptr);
            if (!lexer) {
                input->close(input);
                input = nullptr;
                return false;
            }
            lexer->pLexer->rec->displayRecognitionError = Wsc::processLexerError;
        } else {
            wl_lexer_ansetzen(lexer, data, size, streamName);
        }
        lexer->hostDaten = host;
        return true;
    }
};

void WscHlLexerFree::operator()(WscHlLexer *kept) const
{
    if (!kept)
        return;
    if (kept->lexer)
        kept->lexer->free(kept->lexer);   // with its literal lexer, not its input stream
    if (kept->input)
        kept->input->close(kept->input);
    delete kept;
}

void Wsc::findRestarts(WscData *result)
{
    if (!result)
        return;
    result->restarts.clear();
    if (result->text.isEmpty())
        return;
    {
        Lauf lauf(result->text, 0, nullptr);
        if (!lauf.ok())
            return;
        RestartFinder finder(lauf.ctx(), &result->restarts);
        if (finder.lexQuick())
            return;
    }
    // The quick loop could not go through this text: the runtime's token objects, from the
    // text's start with a new lexer.
    result->restarts.clear();
    Lauf lauf(result->text, 0, nullptr);
    if (!lauf.ok())
        return;
    RestartFinder finder(lauf.ctx(), &result->restarts);
    while (pANTLR3_COMMON_TOKEN t = lauf.next())
        finder.take(int(t->getLine(t)), lauf.byteOf(t));
}

void Wsc::processLexerError(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char **tokenNames)
{
    // composed like any report, then dropped: highlighting shows no lexing errors
    const QString text = lexerErrtext(recognizer, tokenNames);
    Q_UNUSED(text)
    auto *lexer = recognizer ? static_cast<pANTLR3_LEXER>(recognizer->super) : nullptr;
    auto *ctx = lexer ? static_cast<pWyraLexer>(lexer->ctx) : nullptr;
    if (auto *self = ctx ? static_cast<Wsc *>(ctx->hostDaten) : nullptr)
        ++self->hlErrors;
}

QString Wsc::lexerErrtext(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char ** /*tokenNames*/)
{
    if (!recognizer || !recognizer->state || !recognizer->state->exception)
        return QString();
    const pANTLR3_EXCEPTION ex = recognizer->state->exception;
    QString t = QStringLiteral("%1:%2 ").arg(ex->line).arg(ex->charPositionInLine);
    t += ex->name ? QString::fromUtf8(static_cast<const char *>(ex->name)) : QStringLiteral("lexer error");
    if (ex->message)
        t += QStringLiteral(": ") + QString::fromUtf8(static_cast<const char *>(ex->message));
    if (ex->c != ANTLR3_CHARSTREAM_EOF && ex->c > 0)
        t += QStringLiteral(" at U+%1").arg(uint(ex->c), 4, 16, QLatin1Char('0'));
    return t;
}

void Wsc::buildHighlightRanges(int first, int last, QTextBlock block, WscData *result, Fedit *editor)
{
    // 1
    if (last < first || !result || !editor)
        return;
    ++hlPasses;
    hlTokens = 0;
    hlErrors = 0;
    const QByteArray &text = result->text;

    // 2: where lexing starts. The last restart point at or before the first line, and
    // the enclosing body's first line when that is nearer.
    const WscRestart *restart = nullptr;
    if (hlRestarts && !result->restarts.isEmpty()) {
        auto it = std::upper_bound(result->restarts.cbegin(), result->restarts.cend(), first,
                                   [](int line, const WscRestart &r) { return line < r.line; });
        if (it != result->restarts.cbegin())
            restart = &*(it - 1);
    }
    qint64 startByte = 0;
    int offset = 0;
    bool fromBody = false;
    if (const WscRumpf *body = findRumpf(result, first); body && body->line - 1 <= first) {
        const int bodyLine = body->line - 1;
        if (!restart || bodyLine >= restart->line) {
            const QTextBlock b = editor->document()->findBlockByNumber(bodyLine);
            if (b.isValid()) {
                const int at = text.indexOf(b.text().toUtf8(), b.position());
                if (at >= 0) {
                    startByte = at;
                    offset = bodyLine;
                    fromBody = true;
                }
            }
        }
    }
    if (!fromBody && restart) {
        startByte = restart->byte;
        offset = restart->line;
    }
    hlStartLine = offset;

    // 3: the kept lexer, pointed at the text from the start byte
    ANTLR3_UINT32 size = 0;
    pANTLR3_UINT8 data = stretchOf(text, startByte, &size);
    if (!data)
        return;
    if (!hlKept)
        hlKept.reset(new WscHlLexer);
    if (!hlKept->point(data, size, static_cast<void *>(this)))
        return;
    Lauf lauf(hlKept->lexer, data);
    hlLexer = lauf.ctx();
    const auto lineOf = [offset](pANTLR3_COMMON_TOKEN t) { return int(t->getLine(t)) - 1 + offset; };

    // 4
    pANTLR3_COMMON_TOKEN tok = lauf.next();
    while (tok && lineOf(tok) < first)
        tok = lauf.next();

    EditTypData *typ = editor->helpTyp();
    const WscKlasse *firstClass = result->klassen.isEmpty() ? nullptr : result->klassen.first();

    // 5
    for (int d = first; d <= last && block.isValid(); ++d, block = block.next()) {
        // 5.1
        auto *lineData = static_cast<LineData *>(block.userData());
        if (!lineData) {
            lineData = new LineData;
            block.setUserData(lineData);
        }
        QVector<QTextLayout::FormatRange> &ranges = lineData->ranges;
        ranges.clear();
        // 5.2, 5.3
        const bool section = inSection(result, d);
        bool classFlag = false;
        bool member = false;
        const WscRumpf *body = findRumpf(result, d);
        const QString lineText = block.text();
        const auto add = [&ranges](int start, int length, const QTextCharFormat &format) {
            QTextLayout::FormatRange r;
            r.start = start;
            r.length = length;
            r.format = format;
            ranges.append(r);
        };
        // 5.4
        while (tok && lineOf(tok) == d) {
            const int start = int(tok->getCharPositionInLine(tok));
            const int length = lauf.inputLine() - 1 + offset == d ? lauf.inputPos() - start : laengeBisZeilenende;
            switch (klasseVon(tok->getType(tok))) {
            case Klasse::Schluesselwort:
                add(start, length, editor->keywordFormat);
                if (tok->getType(tok) == tokClass)
                    classFlag = true;
                break;
            case Klasse::Literal:
                add(start, length, editor->literalFormat);
                break;
            case Klasse::Punkt:
                if (member)
                    break;   // a point inside a member chain belongs to the chain's range
                add(start, length, editor->operatorFormat);
                break;
            case Klasse::Operator:
                add(start, length, editor->operatorFormat);
                member = false;
                break;
            case Klasse::Doku:
                add(start, length, editor->docFormat);
                break;
            case Klasse::Zeile:
                add(start, length, editor->lineCommentFormat);
                break;
            case Klasse::Name: {
                if (member) {
                    // "x.f": the range of x grows over the field name
                    if (!ranges.isEmpty())
                        ranges.last().length = start + length - ranges.last().start;
                    // the chain goes on only while a point follows; a name after a
                    // bracket or a blank is a name of its own again
                    member = lineText.midRef(start + length, 1) == QLatin1String(".");
                    break;
                }
                QString name = lineText.mid(start, length + 1);
                bool point = false;
                if (name.size() == length + 1) {
                    point = name.endsWith(QLatin1Char('.'));
                    name.chop(1);
                }
                const QTextCharFormat *format = nullptr;
                bool variable = false;
                if (!point && result->consts.contains(name))
                    format = &editor->literalFormat;
                else if (!point && result->defs.contains(name))
                    format = &editor->defFormat;
                else if (!point && result->ruempfe.contains(name))
                    format = &editor->bodyFormat;
                else if (!point && classFlag && typ && typ->objCodes.contains(name))
                    format = &editor->objFormat;
                else if (!point && wsHelpStore().sbezEntry(name))
                    format = &editor->globalFormat;
                else if (body && (body->vars.contains(name) || body->parms.contains(name)))
                    format = &editor->localFormat, variable = true;
                else if (firstClass && firstClass->vars.contains(name))
                    format = &editor->globalFormat, variable = true;
                else if (typ && [&] {
                             QMutexLocker lock(&editTypMutex());
                             return typ->sbez.contains(name);
                         }())
                    format = &editor->globalFormat, variable = true;
                else if (typ && typ->fkts.contains(name))
                    format = &editor->libFormat, variable = true;
                else if (!section)
                    format = &editor->messageFormat;   // unknown outside a declaration
                if (format)
                    add(start, length, *format);
                if (variable && point)
                    member = true;
                break;
            }
            case Klasse::Keine:
                break;
            }
            tok = lauf.next();
        }
    }
    hlTokens = lauf.fetched();
    // 6
    hlLexer = nullptr;
}
