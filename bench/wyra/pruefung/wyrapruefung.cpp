// wyrapruefung.cpp: one check of a generated Wyra program in a process of its own, so that
// what it measures is the first check of a process: lexing alone ("lex"), lexer and parser
// ("syntax") or the whole check with the tree walker ("check"). It prints, one "key=value" a
// line: the source's lines and bytes, the result, the CPU seconds of the step, the resident
// set before and at the peak, and after a following check of a 10-line program the resident
// set again; then every reported message as "message=...".
//
//   wyrapruefung lex|syntax|check <lines> [--limit <MB of address space more than now>]
//
// With --limit the process may take only that much more address space than it holds when the
// source is made (setrlimit), as a process short of memory.
#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra_generator.h"

#include <antlr3.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long statusKb(const char *feld)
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

void spitzeZuruecksetzen()
{
    if (FILE *f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
}

double cpuSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wandSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The English texts are not needed: every message shows its number in front.
int32_t texteNummern(void *, char **texts, int32_t, char *)
{
    for (int i = 0; i < WYRAG_ANZAHL_TEXTE; ++i) {
        char t[16];
        snprintf(t, sizeof t, "(%d)", i);
        texts[i] = strdup(t);
    }
    return 0;
}

std::vector<std::string> &meldungen()
{
    static std::vector<std::string> m;
    return m;
}

int32_t merken(WyragCompilerMeldungen *, const char *text, const char *, char, int32_t line,
               int32_t column, char)
{
    meldungen().push_back(std::to_string(line) + ":" + std::to_string(column) + " "
                          + (text ? text : ""));
    return 0;
}

// Pulls every token, as the token stream of a check does, and keeps them until the end.
int32_t lexen(std::string &text)
{
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text.data()), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(text.size()),
        reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("gen.wyr")));
    if (!input)
        return WYRAG_KEIN_SPEICHER;
    pWyraLexer lexer = WyraLexerNewKk(input, nullptr, nullptr);
    if (!lexer) {
        input->close(input);
        return WYRAG_KEIN_SPEICHER;
    }
    pANTLR3_COMMON_TOKEN_STREAM tokens =
        antlr3CommonTokenStreamSourceNew(1025, lexer->pLexer->rec->state->tokSource);
    int32_t r = WYRAG_KEIN_SPEICHER;
    if (tokens) {
        tokens->tstream->_LT(tokens->tstream, 1);   // fills the stream with every token
        r = lexer->pLexer->rec->state->errorCount == 0 ? 0 : -1;
        tokens->free(tokens);
    }
    lexer->free(lexer);
    return r;
}

struct Pruefung {
    WyragMeldungen table{};
    char puffer[WYRAG_MELDUNG_LAENGE] = "";
    WyragCompilerMeldungen *sink = nullptr;

    Pruefung()
    {
        wyrag_init_meldungen(&table, 1, puffer, nullptr, texteNummern);
        wyragCompilerMeldungenAnlegen(&sink, &table, merken, nullptr);
    }
    ~Pruefung()
    {
        if (sink)
            sink->free(sink);
        wyragTexteFreigeben(&table);
    }

    int32_t lauf(const std::string &text, bool walker)
    {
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
        if (r != 0 || !q)
            free(kopie);
        else
            r = q->compile(q, nullptr, nullptr, nullptr, nullptr);
        v->free(v);
        return r;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s lex|syntax|check <lines> [--limit <MB>]\n", argv[0]);
        return 2;
    }
    const std::string art = argv[1];
    const long soll = atol(argv[2]);
    long grenzeMb = 0;
    for (int i = 3; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--limit") == 0)
            grenzeMb = atol(argv[i + 1]);
    if ((art != "lex" && art != "syntax" && art != "check") || soll <= 0) {
        fprintf(stderr, "unknown step or size\n");
        return 2;
    }
    std::string text = wyragen::programm(static_cast<size_t>(soll));
    long zeilen = 0;
    for (char c : text)
        zeilen += c == '\n';
    std::string klein = "header() {}\n"
                              "f() {\n    var a;\n    a = 1;\n    return a;\n}\n"
                              "main() {\n    f();\n    return;\n}\n";
    Pruefung p;
    if (grenzeMb > 0) {
        rlimit l{};
        l.rlim_cur = l.rlim_max = static_cast<rlim_t>(statusKb("VmSize:")) * 1024
                                  + (static_cast<rlim_t>(grenzeMb) << 20);
        setrlimit(RLIMIT_AS, &l);
    }
    const long vorherKb = statusKb("VmRSS:");
    spitzeZuruecksetzen();
    const double c0 = cpuSekunden(), w0 = wandSekunden();
    const int32_t r = art == "lex" ? lexen(text) : p.lauf(text, art == "check");
    const double cpu = cpuSekunden() - c0, wand = wandSekunden() - w0;
    const long spitzeKb = statusKb("VmHWM:");
    const long danachKb = statusKb("VmRSS:");
    const int32_t rKlein = art == "lex" ? lexen(klein)
                                        : p.lauf(klein, art == "check");
    const long kleinKb = statusKb("VmRSS:");
    printf("step=%s\nlines=%ld\nbytes=%zu\nresult=%d\ncpu_s=%.4f\nwall_s=%.4f\n", art.c_str(),
           zeilen, text.size(), r, cpu, wand);
    printf("lines_per_s=%.0f\nrss_before_kb=%ld\nrss_peak_kb=%ld\nrss_after_kb=%ld\n",
           static_cast<double>(zeilen) / cpu, vorherKb, spitzeKb, danachKb);
    printf("peak_bytes_per_line=%.0f\n",
           static_cast<double>(spitzeKb - vorherKb) * 1024.0 / static_cast<double>(zeilen));
    printf("small_result=%d\nrss_after_small_kb=%ld\n", rKlein, kleinKb);
    printf("error_buffer=%s\n", p.puffer);
    for (const std::string &m : meldungen())
        printf("message=%s\n", m.c_str());
    return 0;
}
