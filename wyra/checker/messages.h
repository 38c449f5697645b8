// messages.h: the checker's numbered messages: the text table `WyragMeldungen` and
// the message sink `WyragCompilerMeldungen` through which every finding reaches the host.
#pragma once

#include "wyra/checker/hosthooks.h"

#include <cstdarg>
#include <cstdint>

enum {
    WYRAG_MELDUNG_LAENGE = 512,      // a formatted line, a detail, the error buffer
    WYRAG_KEIN_SPEICHER = 44,        // message number for "out of memory"
};

// The 256 message texts in the client's language, and the error buffer for failures
// without a source position. Filled by wyrag_init_meldungen; read-only afterwards.
struct WyragMeldungen {
    // Writes "(number) text detail" into errorBuffer; returns `number`.
    int32_t (*formatError)(WyragMeldungen *table, int32_t number, const char *format, ...)
        __attribute__((format(printf, 3, 4)));
    // Writes message 44 with module and line into errorBuffer; returns 44.
    int32_t (*outOfMemory)(WyragMeldungen *table, const char *module, int32_t line);
    // Reports `number` at `line` through the sink's error; returns -number, or 0 with
    // `flag` set (then nothing happens).
    int32_t (*reportAtLine)(WyragCompilerMeldungen *sink, int32_t flag, int32_t number,
                            const char *fileName, int32_t line);
    // Maps a runtime return code to a message number (0, 44, 93, 94 or 41) and
    // writes its text into errorBuffer.
    int32_t (*checkRetc)(WyragMeldungen *table, int32_t code, const char *module,
                         int32_t line);
    uint8_t language;                       // 1 German, 4 English, 5 Spanish
    char *texts[WYRAG_ANZAHL_TEXTE];        // UTF-8, "(n)" in front; entry 0 is ""
    char *errorBuffer;                      // host-owned, WYRAG_MELDUNG_LAENGE bytes
};

// Returns 0, or 1 when the text hook failed (the operations are null then and the
// error buffer says why). `buffer` is the host's 512-byte error buffer.
int32_t wyrag_init_meldungen(WyragMeldungen *meldungen, int32_t language, char *buffer,
                             void *host, WyragTexteHook getTexts);
// Releases the texts the hook allocated and empties the entries.
void wyragTexteFreigeben(WyragMeldungen *meldungen);
// Text `number` of the table; "" without a table or text.
const char *wyragText(const WyragMeldungen *meldungen, int32_t number);
// Text `number` as a reason inside another message's line: without the "(n)" the host puts
// in front; `ohneTabelle` when the table has no text for it.
const char *wyragGrund(const WyragMeldungen *meldungen, int32_t number, const char *ohneTabelle);

// The reasons of the include checks, texts of the table in the user's language.
enum : int32_t {
    WYRAG_GRUND_INCLUDE_LEER = 210,        // empty include name
    WYRAG_GRUND_INCLUDE_ABSOLUT = 211,     // include name is an absolute path
    WYRAG_GRUND_INCLUDE_STEUERZEICHEN = 212,
    WYRAG_GRUND_INCLUDE_HINAUS = 213,      // the name leaves the include folder
    WYRAG_GRUND_INCLUDE_AUSSERHALB = 214,  // the file lies outside the include folder
    WYRAG_GRUND_INCLUDE_KETTE = 215,       // include chain deeper than the limit
};

// The message sink of one host object. One heap block, released by its `free`.
struct WyragCompilerMeldungen {
    WyragReportHook reportHook;
    WyragContextHook contextHook;            // may be null
    int32_t (*reportError)(WyragCompilerMeldungen *sink, const char *text, const char *fileName,
                           char kind, int32_t line, int32_t column);
    // Reports the count line (class 'I'); with flag <= 0 and errors, the last error
    // goes into the text table's error buffer first.
    int32_t (*printSummary)(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                            int32_t flag);
    int32_t (*vWarning)(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE_struct *node,
                        const char *fileName, char kind, int32_t number, const char *format,
                        va_list args) __attribute__((format(printf, 6, 0)));
    int32_t (*warning)(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE_struct *node,
                       const char *fileName, char kind, int32_t number, const char *format, ...)
        __attribute__((format(printf, 6, 7)));
    int32_t (*vError)(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE_struct *node,
                      const char *fileName, char kind, int32_t number, const char *format,
                      va_list args) __attribute__((format(printf, 6, 0)));
    int32_t (*error)(WyragCompilerMeldungen *sink, ANTLR3_BASE_TREE_struct *node,
                     const char *fileName, char kind, int32_t number, const char *format, ...)
        __attribute__((format(printf, 6, 7)));
    int32_t (*unknownSymbol)(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                             ANTLR3_BASE_TREE_struct *node);
    int32_t (*checkIndices)(WyragCompilerMeldungen *sink, const char *fileName, char kind,
                            ANTLR3_BASE_TREE_struct *node, uint8_t indices, uint8_t dimensions,
                            int32_t warn, int32_t tolerate);
    void (*free)(WyragCompilerMeldungen *sink);
    // Starts a new check: counters, last error, suppression flags and start time as
    // at creation. A check never inherits counts or `#nowarn` flags of an earlier one.
    void (*reset)(WyragCompilerMeldungen *sink);
    WyragMeldungen *meldungen;
    int64_t startSeconds;                   // wall clock at creation or reset
    int64_t startMicroseconds;
    int32_t errorCount;
    int32_t lastLine;
    int32_t lastColumn;
    char lastText[WYRAG_MELDUNG_LAENGE];
    int32_t warningCount;
    uint8_t suppressed[WYRAG_ANZAHL_TEXTE]; // non-zero: warnings of that number are dropped
    void *hostData;                          // set by the host; its hooks find it here
    // While set, lines are kept here in order instead of going to the host (see below).
    struct WyragMeldungsPuffer *puffer;
};

// Lines held back: a check that walks each part of a source as soon as it is parsed holds the
// walker's lines until the parse has ended, so that they follow every syntax message of the
// source as in a check that parses first and walks afterwards. Buffers nest: a buffer in use
// is put aside while another one is, and lines given out go to the buffer in use, if any.
WyragMeldungsPuffer *wyragPufferAnlegen();
void wyragPufferFreigeben(WyragMeldungsPuffer *puffer);
// Puts `puffer` in use for the sink; wyragPufferAbsetzen puts the one before back.
void wyragPufferEinsetzen(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer);
void wyragPufferAbsetzen(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer);
// Forgets the lines held.
void wyragPufferVerwerfen(WyragMeldungsPuffer *puffer);
// Gives the lines held out in their order, to the buffer in use or to the host, and empties
// the buffer. An error line sets the sink's last error again, as when it was reported. A
// recognition error's line (reportError) goes out only while *status is 0, and the host's
// non-zero answer to it becomes *status, as the error displays do with it.
void wyragPufferAusgeben(WyragCompilerMeldungen *sink, WyragMeldungsPuffer *puffer,
                         int32_t *status);
// Notes that the check's status word was set after the lines held so far: wyragPufferAusgeben
// sets it there (unless it is set already), so that the lines after it are said as then.
void wyragPufferStatus(WyragMeldungsPuffer *puffer, int32_t status);
// The lines reported until it is switched off again are said only when no error was said
// before them (a walker's recognition error after a syntax error): a buffer in use notes that
// for its lines and wyragPufferAusgeben drops them when errors came first, and takes them out
// of the error count.
void wyragPufferNurOhneFehler(WyragCompilerMeldungen *sink, bool an);

// Returns 0, or outOfMemory's 44 with *sink null. `contextHook` may be null.
int32_t wyragCompilerMeldungenAnlegen(WyragCompilerMeldungen **sink, WyragMeldungen *meldungen,
                                      WyragReportHook reportHook, WyragContextHook contextHook);
