// wyra_pruefung.h: what the Wyra benchmarks and the fresh-process driver share: the clocks and
// the resident set of the process, lexing a text to its end, and a check of one text through
// a source record (syntax check alone, or with the tree walker) as the editor's checking
// thread runs it.
#pragma once

#include "wyra_generator.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/lexer/wyralexer.h"

#include <antlr3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace wyrapruefung {

// CPU seconds of the calling thread or of the whole process (every thread, the helper that
// readies memory blocks included).
inline double cpuSekunden(clockid_t uhr = CLOCK_THREAD_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(uhr, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double wandSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:", "VmSize:"), -1 when unreadable.
inline long statusKb(const char *feld)
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char zeile[256];
    long wert = -1;
    const size_t laenge = strlen(feld);
    while (fgets(zeile, sizeof zeile, f)) {
        if (strncmp(zeile, feld, laenge) == 0) {
            wert = atol(zeile + laenge);
            break;
        }
    }
    fclose(f);
    return wert;
}

// Resets the peak resident set to the present one, so VmHWM shows the peak of what follows.
inline void spitzeZuruecksetzen()
{
    if (FILE *f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
}

// The source and limit options the fresh-process drivers share, read from argv[ab] on:
// --limit <MB>, --body <statements a body>, --mixed <statements a body>.
struct Optionen {
    long grenzeMb = 0;
    long rumpf = 0;
    long gemischt = 0;
};

inline Optionen optionenLesen(int argc, char **argv, int ab)
{
    Optionen o;
    for (int i = ab; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--limit") == 0)
            o.grenzeMb = atol(argv[++i]);
        else if (strcmp(argv[i], "--body") == 0)
            o.rumpf = atol(argv[++i]);
        else if (strcmp(argv[i], "--mixed") == 0)
            o.gemischt = atol(argv[++i]);
    }
    return o;
}

// The generated source of about `zeilen` lines the options ask for: the program of mixed units,
// bodies of `rumpf` statements "a = a + 1;", or bodies of `gemischt` mixed statements.
inline std::string quelleMachen(long zeilen, const Optionen &o)
{
    if (o.rumpf > 0)
        return wyragen::grosseRuempfe(static_cast<size_t>(zeilen), static_cast<size_t>(o.rumpf));
    if (o.gemischt > 0)
        return wyragen::gemischt(static_cast<size_t>(zeilen), static_cast<size_t>(o.gemischt));
    return wyragen::programm(static_cast<size_t>(zeilen));
}

// From now on the process may take only `mb` more address space than it holds (none: 0).
// The soft limit only: grenzeAufheben lifts it again.
inline void grenzeSetzen(long mb)
{
    if (mb <= 0)
        return;
    rlimit l{};
    getrlimit(RLIMIT_AS, &l);
    l.rlim_cur = static_cast<rlim_t>(statusKb("VmSize:")) * 1024 + (static_cast<rlim_t>(mb) << 20);
    setrlimit(RLIMIT_AS, &l);
}

// The limit of grenzeSetzen goes: what the process does at its end (the sanitizer build's
// leak check stops every thread and maps memory of its own) is not what is measured.
inline void grenzeAufheben()
{
    rlimit l{};
    getrlimit(RLIMIT_AS, &l);
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_AS, &l);
}

inline long zeilenZahl(const std::string &s)
{
    long n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// Lexes `text` to its end. With `behalten` the tokens are kept until the end as the records of
// a token store (type, channel, offsets, line, column); without, they are only pulled from the
// token source. Returns the tokens (EOF not counted), or -1 when the lexer could not be made or
// reported an error.
inline long lexen(std::string &text, bool behalten)
{
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(text.size()),
        reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("gen.wyr")));
    if (!input)
        return -1;
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    if (!lexer) {
        input->close(input);
        return -1;
    }
    long anzahl = -1;
    if (behalten) {
        WyraTokenSpeicher speicher;
        wyraTokenSpeicherAnlegen(&speicher, text.size());
        anzahl = wyraTokenSpeicherLexen(lexer, &speicher);
        wyraTokenSpeicherFreigeben(&speicher);
    } else {
        pANTLR3_TOKEN_SOURCE quelle = TOKENSOURCE(lexer);
        anzahl = 0;
        for (;;) {
            pANTLR3_COMMON_TOKEN t = quelle->nextToken(quelle);
            if (t->type == ANTLR3_TOKEN_EOF)
                break;
            ++anzahl;
        }
    }
    if (lexer->pLexer->rec->state->errorCount != 0)
        anzahl = -1;
    lexer->free(lexer);
    return anzahl;
}

// A check set-up: a message table whose texts are the message numbers "(n)" (every message
// shows its number in front, so nothing else is needed) and a sink that keeps every reported
// message as "line:column text".
struct Pruefung {
    WyragMeldungen table{};
    char puffer[WYRAG_MELDUNG_LAENGE] = "";
    WyragCompilerMeldungen *sink = nullptr;
    std::vector<std::string> meldungen;

    Pruefung()
    {
        wyrag_init_meldungen(&table, 1, puffer, nullptr, texteNummern);
        wyragCompilerMeldungenAnlegen(&sink, &table, merken, nullptr);
        if (sink)
            sink->hostData = this;
    }
    ~Pruefung()
    {
        if (sink)
            sink->free(sink);
        wyragTexteFreigeben(&table);
    }
    Pruefung(const Pruefung &) = delete;
    Pruefung &operator=(const Pruefung &) = delete;

    // Checks `text` in a fresh record of a fresh manager: the syntax check alone, or with
    // the tree walker (`walker`). The record gets its own copy of the text, as the worker's
    // does. Returns the result of compile (or of what failed before it); `baum` tells whether
    // the record held a parse tree afterwards.
    int32_t lauf(const std::string &text, bool walker, bool *baum = nullptr)
    {
        meldungen.clear();
        if (baum)
            *baum = false;
        int32_t status = 0;
        QuelldateienVerwaltung *v = nullptr;
        int32_t r = sink ? wyraQuelldateienVerwaltungAnlegen(&v, &table, sink, &status)
                         : WYRAG_KEIN_SPEICHER;
        if (r != 0 || !v)
            return r ? r : WYRAG_KEIN_SPEICHER;
        if (!walker)
            v->baumpruefung = nullptr;
        char *kopie = static_cast<char *>(malloc(text.size() + 1));
        if (!kopie) {
            v->free(v);
            return WYRAG_KEIN_SPEICHER;
        }
        memcpy(kopie, text.c_str(), text.size() + 1);
        Quelldatei *q = nullptr;
        r = v->quelldateiAusText(v, nullptr, nullptr, &q, kopie, text.size(), "gen.wyr", "",
                                 nullptr, QUELLE_MODUS_KEINE);
        if (r != 0 || !q) {
            free(kopie);
        } else {
            r = q->compile(q, nullptr, nullptr, nullptr, nullptr);
            if (baum)
                *baum = q->parseBaum != nullptr;
        }
        v->free(v);
        return r;
    }

private:
    static int32_t texteNummern(void *, char **texts, int32_t, char *)
    {
        for (int i = 0; i < WYRAG_ANZAHL_TEXTE; ++i) {
            char t[16];
            snprintf(t, sizeof t, "(%d)", i);
            texts[i] = strdup(t);
        }
        return 0;
    }

    static int32_t merken(WyragCompilerMeldungen *sink, const char *text, const char *, char,
                          int32_t line, int32_t column, char)
    {
        static_cast<Pruefung *>(sink->hostData)
            ->meldungen.push_back(std::to_string(line) + ":" + std::to_string(column) + " "
                                  + (text ? text : ""));
        return 0;
    }
};

} // namespace wyrapruefung
