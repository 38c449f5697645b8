// messages.cpp: the checker's text table and message sink: formatting of numbered
// lines, positions, counting, warning suppression and the summary line.
#include "wyra/checker/messages.h"

#include "wyra/checker/knoten.h"
#include "wyra/checker/textcut.h"

#include <antlr3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Keeps reported lines in order, mixed with marks for status changes. The flags on a line decide
// only at wyragPufferAusgeben whether it is still said. `vorher` chains the buffers into a stack
// whose top is the sink's `puffer`.
struct WyragMeldungsPuffer {
    struct Zeile {
        // Own copies, because the text handed to melden is often a local array of the caller that
        // is gone when the line is given out.
        std::string text;
        std::string datei;
        // Tells a null file name from an empty one, so that the hook later gets null again.
        bool hatDatei;
        char art;
        int32_t zeile;
        int32_t spalte;
        char klasse;
        bool erkennung;   // a recognition error's line (reportError)
        bool nurOhneFehler;   // said only when no error was said before it
        int32_t statusWort = 0;   // not a line: the check's status word was set here
    };
    std::vector<Zeile> zeilen;
    bool nurOhneFehler = false;   // the lines being reported are such lines
    WyragMeldungsPuffer *vorher = nullptr;   // the buffer in use before this one
};

namespace {

const char kModul[] = "messages";

// Entries without a text of their own point here; never released.
char leererText[1] = "";

int64_t jetztMikrosekunden()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The same range holds for `texts` and `suppressed`, so this check guards both arrays.
bool hatText(int32_t number)
{
    return number >= 0 && number < WYRAG_ANZAHL_TEXTE;
}

// Text `number` as it is inserted into a line; never a format string.
const char *textVon(const WyragMeldungen *m, int32_t number)
{
    if (!m || !hatText(number) || !m->texts[number])
        return "";
    return m->texts[number];
}

void startzeitSetzen(WyragCompilerMeldungen *sink)
{
    // Split for the two fields: 5250000 us become 5 s and 250000 us; sinkPrintSummary joins them
    // again.
    const int64_t now = jetztMikrosekunden();
    sink->startSeconds = now / 1000000;
    sink->startMicroseconds = now % 1000000;
}

// Line and column of a tree node; column 0 when the node has no position at all.
void knotenPosition(ANTLR3_BASE_TREE *node, int32_t *line, int32_t *column)
{
    const uint32_t l = node->getLine ? node->getLine(node) : 0;
    const uint32_t c = node->getCharPositionInLine ? node->getCharPositionInLine(node) : 0;
    *line = static_cast<int32_t>(l);
    // an unknown character position (all bits set) wraps to column 0 as well
    *column = (l == 0 && c == 0) ? 0 : static_cast<int32_t>(c + 1u);
}

void letzterFehler(WyragCompilerMeldungen *sink, const char *text, int32_t line, int32_t column)
{
    sink->lastLine = line;
    sink->lastColumn = column;
    // The text goes through "%s" because it may contain percent signs from the checked source.
    wyragFormatieren(sink->lastText, sizeof sink->lastText, "%s", text ? text : "");
    sink->lastText[sizeof sink->lastText - 1] = '\0';
}

// All lines of the sink leave through here. The result is the host's answer, or 0 when the line is
// held or there is no hook; a caller therefore cannot tell a held line from one the host answered
// with 0.
int32_t melden(WyragCompilerMeldungen *sink, const char *text, const char *fileName, char kind,
               int32_t line, int32_t column, char classLetter, bool erkennung = false)
{
    // Tested before the hook, so lines that wyragPufferAusgeben gives out while an outer buffer is
    // in use land in that one.
    if (sink->puffer) {
        sink->puffer->zeilen.push_back({text ? text : "", fileName ? fileName : "",
                                        fileName != nullptr, kind, line, column, classLetter,
                                        erkennung, sink->puffer->nurOhneFehler});
        return 0;
    }
    if (!sink->reportHook)
        return 0;
    return sink->reportHook(sink, text, fileName, kind, line, column, classLetter);
}

// One numbered line for vWarning and vError.
int32_t zeileMelden(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE *node, const char *fileName,
                    char kind, int32_t number, bool isWarning, const char *format, va_list args)
{
    if (!sink)
        return 0;
    // A suppressed warning leaves before it is counted, so the summary does not include it either.
    // Errors ignore the flags, and a number outside the table cannot be suppressed.
    if (isWarning && hatText(number) && sink->suppressed[number])
        return 0;

    char detail[WYRAG_MELDUNG_LAENGE];
    // The caller's format is expanded on its own first. Table text and detail are then inserted as
    // plain strings, so a percent sign in a host text is never taken as a format.
    wyragVFormatieren(detail, sizeof detail, format, args);
    char line[WYRAG_MELDUNG_LAENGE];
    // Nothing is put between text and detail, so a detail brings its own leading blank: number 107
    // with detail " a, 1/2" gives "107 ", the table text, then " a, 1/2".
    if (hatText(number))
        wyragFormatieren(line, sizeof line, "%d %s%s", number, textVon(sink->meldungen, number),
                         detail);
    else
        wyragFormatieren(line, sizeof line, "%d (Unknown) %s", number, detail);

    // Without a node the line takes the position of the last error; tableReportAtLine relies on
    // this to pass its line.
    int32_t l = sink->lastLine;
    int32_t c = sink->lastColumn;
    if (node)
        knotenPosition(node, &l, &c);

    // Warnings leave the last error alone, so the text sinkPrintSummary puts into the error buffer
    // is an error's.
    if (isWarning) {
        ++sink->warningCount;
        return melden(sink, line, fileName, kind, l, c, 'W');
    }
    // Counted even if melden only holds the line; wyragPufferAusgeben corrects the count for lines
    // it drops.
    ++sink->errorCount;
    letzterFehler(sink, line, l, c);
    return melden(sink, line, fileName, kind, l, c, 'E');
}

__attribute__((format(printf, 6, 0)))
int32_t sinkVWarning(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE *node, const char *fileName,
                     char kind, int32_t number, const char *format, va_list args)
{
    return zeileMelden(sink, node, fileName, kind, number, true, format, args);
}

__attribute__((format(printf, 6, 0)))
int32_t sinkVError(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE *node, const char *fileName,
                   char kind, int32_t number, const char *format, va_list args)
{
    return zeileMelden(sink, node, fileName, kind, number, false, format, args);
}

__attribute__((format(printf, 6, 7)))
int32_t sinkWarning(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE *node, const char *fileName,
                    char kind, int32_t number, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t r = zeileMelden(sink, node, fileName, kind, number, true, format, args);
    va_end(args);
    return r;
}

__attribute__((format(printf, 6, 7)))
int32_t sinkError(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE *node, const char *fileName,
                  char kind, int32_t number, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t r = zeileMelden(sink, node, fileName, kind, number, false, format, args);
    va_end(args);
    return r;
}

int32_t sinkReportError(WyragCompilerMeldungen *sink, const char *text, const char *fileName,
                        char kind, int32_t line, int32_t column)
{
    if (!sink)
        return 0;
    // Unlike zeileMelden, no number is added and the position comes from the caller. The `true`
    // below marks the line as a recognition error, which a buffer may drop depending on the status
    // word.
    ++sink->errorCount;
    letzterFehler(sink, text, line, column);
    // the hook sees the whole line; only the kept copy is bounded
    return melden(sink, text ? text : "", fileName, kind, line, column, 'E', true);
}

int32_t sinkPrintSummary(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                         int32_t flag)
{
    if (!sink)
        return 0;
    WyragMeldungen *m = sink->meldungen;
    // With a positive flag, or without errors, the error buffer keeps what it held.
    if (flag <= 0 && sink->errorCount != 0 && m && m->errorBuffer)
        wyragFormatieren(m->errorBuffer, WYRAG_MELDUNG_LAENGE, "%s %d, %s %d: %s",
                         textVon(m, 90), sink->lastLine, textVon(m, 91), sink->lastColumn,
                         sink->lastText);

    const int64_t start = sink->startSeconds * 1000000 + sink->startMicroseconds;
    int64_t elapsed = jetztMikrosekunden() - start;
    if (elapsed < 0)   // the wall clock went back: no negative durations
        elapsed = 0;
    char line[253];
    wyragFormatieren(line, sizeof line, "%s: %d, %s: %d, %s: %llu us", textVon(m, 51),
                     sink->errorCount, textVon(m, 52), sink->warningCount, textVon(m, 53),
                     static_cast<unsigned long long>(elapsed));
    // Class 'I' changes no counter and has no position. Like other lines it is held while a buffer
    // is in use.
    return melden(sink, line, fileName, kind, 0, 0, 'I');
}

int32_t sinkUnknownSymbol(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                          ANTLR3_BASE_TREE *node)
{
    char text[WYRAG_MELDUNG_LAENGE];
    return sinkError(sink, node, fileName, kind, 2, " %s", knotenTextKopieren(node, text, sizeof text));
}

int32_t sinkCheckIndices(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                         ANTLR3_BASE_TREE *node, uint8_t indices, uint8_t dimensions,
                         int32_t warn, int32_t tolerate)
{
    // Three indices on two dimensions are error 108 whatever the flags say. One index on two is
    // error 107, unless `tolerate` is set; then `warn` chooses between warning 107 and silence.
    if (indices == dimensions)
        return 0;
    char text[WYRAG_MELDUNG_LAENGE];
    knotenTextKopieren(node, text, sizeof text);
    if (indices > dimensions)
        return sinkError(sink, node, fileName, kind, 108, " %s, %d/%d", text, indices,
                         dimensions);
    if (!tolerate)
        return sinkError(sink, node, fileName, kind, 107, " %s, %d/%d", text, indices,
                         dimensions);
    if (warn)
        return sinkWarning(sink, node, fileName, kind, 107, " %s, %d/%d", text, indices,
                           dimensions);
    return 0;
}

void sinkReset(WyragCompilerMeldungen *sink)
{
    if (!sink)
        return;
    // Hooks, host data, text table and a buffer in use stay as they are; only the state of a
    // single check starts again.
    startzeitSetzen(sink);
    sink->errorCount = 0;
    sink->warningCount = 0;
    sink->lastLine = 0;
    sink->lastColumn = 0;
    memset(sink->lastText, 0, sizeof sink->lastText);
    memset(sink->suppressed, 0, sizeof sink->suppressed);
}

// Pairs with the calloc in wyragCompilerMeldungenAnlegen. The text table and buffers are not
// released here.
void sinkFree(WyragCompilerMeldungen *sink)
{
    ::free(sink);
}

// Text-table operations.

__attribute__((format(printf, 3, 4)))
int32_t tableFormatError(WyragMeldungen *table, int32_t number, const char *format, ...)
{
    // The number comes back even when there is nowhere to write, so a caller can return the result
    // directly as its error code.
    if (!table || !table->errorBuffer)
        return number;
    char detail[WYRAG_MELDUNG_LAENGE];
    va_list args;
    va_start(args, format);
    wyragVFormatieren(detail, sizeof detail, format, args);
    va_end(args);
    if (hatText(number))
        wyragFormatieren(table->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) %s%s", number,
                         textVon(table, number), detail);
    else
        wyragFormatieren(table->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) (Unknown) %s", number,
                         detail);
    return number;
}

// Works without a table, which is why wyragCompilerMeldungenAnlegen calls it directly and not
// through the table's pointer.
int32_t tableOutOfMemory(WyragMeldungen *table, const char *module, int32_t line)
{
    if (table && table->errorBuffer)
        wyragFormatieren(table->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) %s, %s(%d)",
                         WYRAG_KEIN_SPEICHER, textVon(table, WYRAG_KEIN_SPEICHER),
                         module ? module : "", line);
    return WYRAG_KEIN_SPEICHER;
}

// Code 1 becomes 44, 2 becomes 93 and 3 becomes 94. Other non-zero codes share message 41, which
// keeps the raw value in its text: code 7 appears as "retc=7".
int32_t tableCheckRetc(WyragMeldungen *table, int32_t code, const char *module, int32_t line)
{
    if (code == 0)
        return 0;
    if (code == 1)
        return tableOutOfMemory(table, module, line);
    const char *mod = module ? module : "";
    const bool schreiben = table && table->errorBuffer;
    if (code == 2 || code == 3) {
        const int32_t number = code == 2 ? 93 : 94;
        if (schreiben)
            wyragFormatieren(table->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) %s %s(%d)", number,
                             textVon(table, number), mod, line);
        return number;
    }
    if (schreiben)
        wyragFormatieren(table->errorBuffer, WYRAG_MELDUNG_LAENGE, "(%d) %s retc=%d, %s(%d)", 41,
                         textVon(table, 41), code, mod, line);
    return 41;
}

int32_t tableReportAtLine(WyragCompilerMeldungen *sink, int32_t flag, int32_t number,
                          const char *fileName, int32_t line)
{
    if (flag != 0 || !sink)
        return 0;
    // Has to precede sinkError, which gets no node and so reads its position from these two
    // fields. The host's answer is ignored: number 12 returns -12.
    sink->lastLine = line;
    sink->lastColumn = 0;
    sinkError(sink, nullptr, fileName, ' ', number, "%s", "");
    return -number;
}

// The four pointers change together, so a table has either all its operations or none.
void operationenSetzen(WyragMeldungen *m, bool an)
{
    m->formatError = an ? tableFormatError : nullptr;
    m->outOfMemory = an ? tableOutOfMemory : nullptr;
    m->reportAtLine = an ? tableReportAtLine : nullptr;
    m->checkRetc = an ? tableCheckRetc : nullptr;
}

} // namespace

void wyragTexteFreigeben(WyragMeldungen *meldungen)
{
    if (!meldungen)
        return;
    for (char *&text : meldungen->texts) {
        // The shared empty text is no heap memory and must not reach free. Since entries end up
        // pointing to it, a second call releases nothing twice.
        if (text && text != leererText)
            ::free(text);
        text = leererText;
    }
}

int32_t wyrag_init_meldungen(WyragMeldungen *meldungen, int32_t language, char *buffer,
                             void *host, WyragTexteHook getTexts)
{
    if (!meldungen)
        return 1;
    meldungen->language = static_cast<uint8_t>(language);
    meldungen->errorBuffer = buffer;
    if (buffer)
        buffer[0] = '\0';
    operationenSetzen(meldungen, false);
    // Cleared before the hook runs: if it fails halfway, wyragTexteFreigeben can tell delivered
    // texts from entries that were never filled.
    for (char *&text : meldungen->texts)
        text = nullptr;

    char hookError[WYRAG_MELDUNG_LAENGE] = {};
    // A missing hook counts as a failed one.
    const int32_t r = getTexts ? getTexts(host, meldungen->texts, language, hookError) : 1;
    // Terminated here in case the hook filled the array to its last byte.
    hookError[sizeof hookError - 1] = '\0';
    // A missing error buffer is a failure too, even when the texts arrived; they are released
    // again.
    if (r != 0 || !buffer) {
        wyragTexteFreigeben(meldungen);
        if (buffer)
            wyragFormatieren(buffer, WYRAG_MELDUNG_LAENGE, "(%d) %s %s", 1, "Error from getptx:",
                             hookError);
        return 1;
    }
    // Entry 0 has to be empty whatever the host delivered. The host's own text is freed first, and
    // free accepts null.
    if (meldungen->texts[0] != leererText)
        ::free(meldungen->texts[0]);
    meldungen->texts[0] = leererText;
    for (char *&text : meldungen->texts) {
        if (!text)
            text = leererText;
        else   // whatever the host delivered, a text stays within its table size
            wyragTextKuerzen(text, WYRAG_TEXT_MAX);
    }
    // Switched on last, so the operations are present only on a completely filled table.
    operationenSetzen(meldungen, true);
    return 0;
}

int32_t wyragCompilerMeldungenAnlegen(WyragCompilerMeldungen **sink, WyragMeldungen *meldungen,
                                      WyragReportHook reportHook, WyragContextHook contextHook)
{
    if (!sink)
        return 1;
    // The zeroed block leaves `puffer` and `hostData` null, so a new sink reports straight to the
    // hook.
    auto *s = static_cast<WyragCompilerMeldungen *>(calloc(1, sizeof(WyragCompilerMeldungen)));
    *sink = s;
    if (!s)
        return tableOutOfMemory(meldungen, kModul, __LINE__);
    s->reportHook = reportHook;
    s->contextHook = contextHook;
    s->reportError = sinkReportError;
    s->printSummary = sinkPrintSummary;
    s->vWarning = sinkVWarning;
    s->warning = sinkWarning;
    s->vError = sinkVError;
    s->error = sinkError;
    s->unknownSymbol = sinkUnknownSymbol;
    s->checkIndices = sinkCheckIndices;
    s->free = sinkFree;
    s->reset = sinkReset;
    s->meldungen = meldungen;
    // Takes the start time from which the summary measures its duration.
    sinkReset(s);
    return 0;
}

WyragMeldungsPuffer *wyragPufferAnlegen()
{
    // Returns null when memory is short; the functions below accept a null buffer and then do
    // nothing.
    return new (std::nothrow) WyragMeldungsPuffer;
}

void wyragPufferFreigeben(WyragMeldungsPuffer *puffer)
{
    delete puffer;
}

void wyragPufferEinsetzen(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer)
{
    if (!sink || !puffer)
        return;
    // Each buffer has room for one predecessor, so it can stand in the chain only once at a time.
    puffer->vorher = sink->puffer;
    sink->puffer = puffer;
}

void wyragPufferAbsetzen(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer)
{
    // Only the top of the chain can be taken off; for another buffer the call does nothing. Lines
    // held stay in the buffer and can still be given out or dropped.
    if (!sink || !puffer || sink->puffer != puffer)
        return;
    sink->puffer = puffer->vorher;
    puffer->vorher = nullptr;
}

void wyragPufferVerwerfen(WyragMeldungsPuffer *puffer)
{
    // Swapping with an empty temporary gives the memory back as well, whereas clear would keep the
    // capacity.
    if (puffer)
        std::vector<WyragMeldungsPuffer::Zeile>().swap(puffer->zeilen);
}

void wyragPufferAusgeben(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer,
                         int32_t *status)
{
    if (!sink || !puffer)
        return;
    std::vector<WyragMeldungsPuffer::Zeile> zeilen;
    // Taken out before the loop: if this buffer is still in use, melden appends to its vector,
    // which would invalidate an iteration over it.
    zeilen.swap(puffer->zeilen);
    // The errors said before the first line held: the count went up for the held ones too.
    int32_t fehler = sink->errorCount;
    // With a count of 5 and two held errors, 3 were said before. Each held error that is said adds
    // one again, so if one of the two is dropped the count ends at 4.
    for (const auto &z : zeilen)
        if (z.klasse == 'E')
            --fehler;
    for (const auto &z : zeilen) {
        if (z.statusWort != 0) {
            // The first status wins; a later mark does not replace it.
            if (status && *status == 0)
                *status = z.statusWort;
            continue;
        }
        // Without a status pointer, recognition errors are not dropped on account of the status.
        // `fehler` includes the errors said earlier in this loop, not just those from before the
        // buffer.
        if ((z.erkennung && status && *status != 0) || (z.nurOhneFehler && fehler != 0))
            continue;
        if (z.klasse == 'E') {
            ++fehler;
            letzterFehler(sink, z.text.c_str(), z.zeile, z.spalte);
        }
        // The recognition flag travels on, so an outer buffer can apply the status test again. The
        // other flag is taken from that outer buffer's own setting.
        const int32_t r = melden(sink, z.text.c_str(), z.hatDatei ? z.datei.c_str() : nullptr,
                                 z.art, z.zeile, z.spalte, z.klasse, z.erkennung);
        // Overwrites no earlier status, because this line is reached only while *status is 0. If
        // the line went to an outer buffer, the answer is 0 and later lines are still let through.
        if (z.erkennung && status)
            *status = r;
    }
    sink->errorCount = fehler;
}

void wyragPufferStatus(WyragMeldungsPuffer *puffer, int32_t status)
{
    if (!puffer || status == 0)
        return;
    // The zeroed class is not 'E', so counting the held errors passes over the mark.
    WyragMeldungsPuffer::Zeile z{};
    z.statusWort = status;
    puffer->zeilen.push_back(z);
}

void wyragPufferNurOhneFehler(WyragCompilerMeldungen *sink, bool an)
{
    // The setting belongs to the buffer in use, so it must be switched off while the same buffer
    // is on top. Without a buffer there is no effect.
    if (sink && sink->puffer)
        sink->puffer->nurOhneFehler = an;
}

const char *wyragText(const WyragMeldungen *meldungen, int32_t number)
{
    return textVon(meldungen, number);
}

// The result points into the table's text or is `ohneTabelle` itself, so the caller must not free
// it, and a table text is valid only until the texts are released.
const char *wyragGrund(const WyragMeldungen *meldungen, int32_t number, const char *ohneTabelle)
{
    const char *t = textVon(meldungen, number);
    if (t[0] == '(') {
        const char *p = t + 1;
        while (*p >= '0' && *p <= '9')
            ++p;
        // Only a closed number with at least one digit is cut: "(210) empty" becomes "empty",
        // while "()" and "(a) b" stay whole.
        if (*p == ')' && p > t + 1)
            t = p + 1;
    }
    while (*t == ' ')
        ++t;
    // A text with nothing left after the number and blanks counts as missing.
    return *t ? t : ohneTabelle;
}
