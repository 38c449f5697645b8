// wyrapruefung.cpp: one check of a generated Wyra program in a process of its own, so that
// what it measures is the first check of a process: lexing alone ("lex"), lexer and parser
// ("syntax") or the whole check with the tree walker ("check"). It prints, one "key=value" a
// line: the source's lines and bytes, the result, the CPU seconds of the step, the resident
// set before and at the peak, and after a following check of a 10-line program the resident
// set again; then every reported message as "message=...".
//
//   wyrapruefung lex|syntax|check <lines> [--limit <MB of address space more than now>]
//                [--body <statements a body>] [--mixed <statements a body>]
//
// With --limit the process may take only that much more address space than it holds when the
// source is made (setrlimit), as a process short of memory. The source is the generator's
// program of mixed units; with --body bodies of that many statements "a = a + 1;" (one body
// of 90,914 statements: 90914 --body 90914); with --mixed bodies of that many statements of
// mixed kinds, about ten tokens a line.
#include "wyra_pruefung.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace wyrapruefung;

namespace {

// Lexes every token into a token store and keeps the records until the end.
int32_t lexenBehalten(std::string &text)
{
    return lexen(text, true) < 0 ? -1 : 0;
}

// The whole process: the helper thread that readies memory blocks for a check counts as well.
double prozessCpu()
{
    return cpuSekunden(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s lex|syntax|check <lines> [--limit <MB>] [--body <statements>] "
                        "[--mixed <statements>]\n", argv[0]);
        return 2;
    }
    const std::string art = argv[1];
    const long soll = atol(argv[2]);
    const Optionen o = optionenLesen(argc, argv, 3);
    if ((art != "lex" && art != "syntax" && art != "check") || soll <= 0) {
        fprintf(stderr, "unknown step or size\n");
        return 2;
    }
    std::string text = quelleMachen(soll, o);
    const long zeilen = zeilenZahl(text);
    std::string klein = "header() {}\n"
                              "f() {\n    var a;\n    a = 1;\n    return a;\n}\n"
                              "main() {\n    f();\n    return;\n}\n";
    Pruefung p;
    grenzeSetzen(o.grenzeMb);
    const long vorherKb = statusKb("VmRSS:");
    spitzeZuruecksetzen();
    const double c0 = prozessCpu(), w0 = wandSekunden();
    const int32_t r = art == "lex" ? lexenBehalten(text) : p.lauf(text, art == "check");
    const double cpu = prozessCpu() - c0, wand = wandSekunden() - w0;
    const long spitzeKb = statusKb("VmHWM:");
    const long danachKb = statusKb("VmRSS:");
    std::vector<std::string> meldungen = p.meldungen;
    const int32_t rKlein = art == "lex" ? lexenBehalten(klein)
                                        : p.lauf(klein, art == "check");
    const long kleinKb = statusKb("VmRSS:");
    meldungen.insert(meldungen.end(), p.meldungen.begin(), p.meldungen.end());
    printf("step=%s\nlines=%ld\nbytes=%zu\nresult=%d\ncpu_s=%.4f\nwall_s=%.4f\n", art.c_str(),
           zeilen, text.size(), r, cpu, wand);
    printf("lines_per_s=%.0f\nrss_before_kb=%ld\nrss_peak_kb=%ld\nrss_after_kb=%ld\n",
           static_cast<double>(zeilen) / cpu, vorherKb, spitzeKb, danachKb);
    printf("peak_bytes_per_line=%.0f\n",
           static_cast<double>(spitzeKb - vorherKb) * 1024.0 / static_cast<double>(zeilen));
    printf("small_result=%d\nrss_after_small_kb=%ld\n", rKlein, kleinKb);
    printf("error_buffer=%s\n", p.puffer);
    for (const std::string &m : meldungen)
        printf("message=%s\n", m.c_str());
    return 0;
}
