// wscpruefung.cpp: one check of a generated Wyra program as the source editor runs it, in a
// process of its own: Wsc::check on a worker thread of its own, as the program's thread "Wsc"
// runs it (the checker, the positions, classes, bodies, sections and comments of the result,
// the restart points of the highlighting). It prints, one "key=value" a line: the source's
// lines and bytes, the check's result, the CPU seconds of the process and the wall seconds of
// the check, the resident set before and at the peak, the count of the result's messages and the
// first of them; then the result of a following check of a 10-line program on the same worker;
// last every message of the first check as "message=line:column text".
//
//   wscpruefung <lines> [--body <statements a body>] [--mixed <statements a body>] [--limit <MB>]
//
// The source is the generator's program of mixed units; with --body bodies of that many
// statements "a = a + 1;"; with --mixed bodies of that many statements of mixed kinds. With
// --limit the process may take only that much more address space than it holds when the
// worker is made (setrlimit), as a client short of memory.
#include "editor/wsc.h"
#include "wyra_pruefung.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The text checked on the worker's thread as an editor of a program (kind 1) asks for it.
std::unique_ptr<WscData> pruefen(Wsc &worker, const QByteArray &text, int *rc)
{
    WscRequest r;
    r.evnr = 7;
    r.kind = 1;
    r.fileName = QStringLiteral("prog/gen.wyr");
    r.serverPath = QStringLiteral("/srv/prog/gen.wyr");
    r.shared = std::make_shared<WscShared>();
    r.data = std::make_unique<WscData>();
    r.data->text = text;
    QMetaObject::invokeMethod(&worker, [&] { *rc = worker.check(r); },
                              Qt::BlockingQueuedConnection);
    return std::move(r.data);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s <lines> [--body <statements>] [--mixed <statements>] [--limit <MB>]\n",
                argv[0]);
        return 2;
    }
    const long soll = atol(argv[1]);
    const wyrapruefung::Optionen o = wyrapruefung::optionenLesen(argc, argv, 2);
    if (soll <= 0) {
        fprintf(stderr, "unknown size\n");
        return 2;
    }
    const std::string quelle = wyrapruefung::quelleMachen(soll, o);
    const QByteArray text(quelle.data(), int(quelle.size()));
    const long zeilen = text.count('\n');

    Wsc worker(nullptr);
    QThread thread;
    thread.setObjectName(QStringLiteral("Wsc"));
    worker.moveToThread(&thread);
    thread.start();
    // the worker's thread has started and made what a thread of its own makes
    QMetaObject::invokeMethod(&worker, [] {}, Qt::BlockingQueuedConnection);
    wyrapruefung::grenzeSetzen(o.grenzeMb);
    const long vorherKb = wyrapruefung::statusKb("VmRSS:");
    wyrapruefung::spitzeZuruecksetzen();
    int rc = 0;
    const double c0 = wyrapruefung::cpuSekunden(CLOCK_PROCESS_CPUTIME_ID),
                 w0 = wyrapruefung::wandSekunden();
    std::unique_ptr<WscData> d = pruefen(worker, text, &rc);
    const double cpu = wyrapruefung::cpuSekunden(CLOCK_PROCESS_CPUTIME_ID) - c0,
                 wand = wyrapruefung::wandSekunden() - w0;
    const long spitzeKb = wyrapruefung::statusKb("VmHWM:");
    const int meldungen = d ? d->meldungen.size() : -1;
    const QString erste = d && !d->meldungen.isEmpty() ? d->meldungen.first()->text : QString();
    QByteArray alle;
    if (d)
        for (const WscMeldung *m : d->meldungen)
            alle += "message=" + QByteArray::number(m->line + 1) + ':'
                    + QByteArray::number(m->column + 1) + ' ' + m->text.toUtf8() + '\n';
    const int ruempfe = d ? d->ruempfe.size() : -1;
    d.reset();
    int rcKlein = 0;
    std::unique_ptr<WscData> klein = pruefen(
        worker, "header() {}\nf() {\n    var a;\n    a = 1;\n    return a;\n}\nmain() {\n    f();\n"
                "    return;\n}\n",
        &rcKlein);
    thread.quit();
    thread.wait();

    printf("lines=%ld\nbytes=%d\nresult=%d\ncpu_s=%.4f\nwall_s=%.4f\n", zeilen, text.size(), rc,
           cpu, wand);
    printf("lines_per_s=%.0f\nwall_lines_per_s=%.0f\nrss_before_kb=%ld\nrss_peak_kb=%ld\n",
           double(zeilen) / cpu, double(zeilen) / wand, vorherKb, spitzeKb);
    printf("peak_bytes_per_line=%.0f\n", double(spitzeKb - vorherKb) * 1024.0 / double(zeilen));
    printf("bodies=%d\nmessages=%d\nfirst_message=%s\n", ruempfe, meldungen,
           erste.toUtf8().constData());
    printf("small_result=%d\nsmall_messages=%d\n", rcKlein,
           klein ? klein->meldungen.size() : -1);
    fputs(alle.constData(), stdout);
    return 0;
}
