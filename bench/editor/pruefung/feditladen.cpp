// feditladen.cpp: a generated Wyra source loaded into a shown source editor, in a process of
// its own, as the client loads the file the server sent (offscreen). It prints, one
// "key=value" a line: the source's lines and bytes, the process's address space before the
// load and at its peak (kB), whether the file loaded, each message the program logged; then,
// to show that the process goes on, whether a 10-line source loads into the same editor
// afterwards and the frame paints. Ends with status 0 when it got that far.
//
//   feditladen <statements> [--limit <MB>] [--body <statements a body>] [--mixed <statements>]
//
// The source is the generator's program of mixed units; with --body bodies of that many
// statements "a = a + 1;"; with --mixed bodies of mixed statements. With --limit the process
// may take only that much more address space than it holds before the load (setrlimit), as a
// client short of memory.
#include "bench/editor/editorbench.h"
#include "wyra_pruefung.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The lines of every log file under dir that carry a message number.
QStringList loggedMessages(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.contains("(287)"))
                out.append(QString::fromUtf8(line));
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s <statements> [--limit <MB>] [--body <statements>] [--mixed <statements>]\n",
                argv[0]);
        return 2;
    }
    const long soll = atol(argv[1]);
    const wyrapruefung::Optionen o = wyrapruefung::optionenLesen(argc, argv, 2);
    if (soll <= 0) {
        fprintf(stderr, "unknown size\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // the application of main's own: it ends before the process's static objects, as a
    // client's does (the benchmarks' shared one is static, and the font engines it leaves
    // when it ends among them are found by the sanitizer build's leak check)
    QApplication app(argc, argv);
    QTemporaryDir logDir;
    EditorBench b;
    DwoPrt::open(&baseData, logDir.path(), false);
    {
        const std::string quelle = wyrapruefung::quelleMachen(soll, o);
        const QByteArray text(quelle.data(), int(quelle.size()));
        printf("lines=%d\nbytes=%d\n", int(text.count('\n')), int(text.size()));
        fflush(stdout);
        b.openEditor(1, QStringLiteral("gen.wyr"), QStringLiteral("prog/gen.wyr"), text);
    }
    b.window.show();
    QCoreApplication::processEvents();
    const QString path = b.editor->localFilePath();

    wyrapruefung::grenzeSetzen(o.grenzeMb);
    const long before = wyrapruefung::statusKb("VmSize:");
    const bool loaded = b.editor->loadFile(path);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    printf("vmsize_before_kb=%ld\nvmpeak_kb=%ld\nloaded=%d\n", before, wyrapruefung::statusKb("VmPeak:"),
           loaded ? 1 : 0);
    for (const QString &m : loggedMessages(logDir.path()))
        printf("message=%s\n", m.toUtf8().constData());
    fflush(stdout);

    // the process goes on: a small source loads into the same editor, the frame paints
    QByteArray small = "header() {}\n";
    for (int i = 0; i < 8; ++i)
        small += "f" + QByteArray::number(i) + "() { return; }\n";
    writeFile(path, small);
    const bool second = b.editor->loadFile(path);
    QImage img(b.editor->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&img);
        b.editor->frame()->render(&p);
    }
    QCoreApplication::processEvents();
    printf("second_loaded=%d\nsecond_lines=%d\n", second ? 1 : 0, b.editor->document()->blockCount());
    fflush(stdout);
    wyrapruefung::grenzeAufheben();
    return 0;
}
