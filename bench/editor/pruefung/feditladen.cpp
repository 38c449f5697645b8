// feditladen.cpp: a generated Wyra source loaded into a shown source editor, in a process of
// its own, as the client loads the file the server sent (offscreen). It prints, one
// "key=value" a line: the source's lines and bytes, the process's address space before the
// load and at its peak (kB), whether the file loaded, each message of the load the program
// logged (out of room, lines split) and how many of each; what the editor then shows: its
// lines, the file's lines it split, whether it is read-only, the lines with text in its
// viewport and how many of them were drawn without a mark; then, to show that the process
// goes on, whether a 10-line source loads into the same editor afterwards and the frame
// paints. Ends with status 0 when it got that far.
//
//   feditladen <statements> [--limit <MB>] [--body <statements a body>] [--mixed <statements>]
//   feditladen --longline <MB> [--limit <MB>] [--cap <MB>]
//
// The source is the generator's program of mixed units; with --body bodies of that many
// statements "a = a + 1;"; with --mixed bodies of mixed statements; with --longline a
// program whose one line holds that many MB of data. With --limit the process may take only
// that much more address space than it holds before the load (setrlimit), as a client short
// of memory; with --cap the whole process, from its start, no more than that (as "ulimit -v").
#include "bench/editor/editorbench.h"
#include "bench/editor/sourcetext.h"
#include "wyra_pruefung.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The lines of every log file under dir that carry one of the load's message numbers: the
// file not loaded (287), its long lines split (352).
QStringList loggedMessages(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.contains("(287)") || line.contains("(352)"))
                out.append(QString::fromUtf8(line));
    }
    return out;
}

// The screen lines of the editor's viewport that should show text, and how many of them
// were painted without a mark. Without wrapping each line of the document is one screen line
// of one height: the rows below the first line shown are where the following lines must be.
// A row whose pixels are all of one colour (its background, the current line's too) shows
// nothing there. The pixels are read as grabbed: a conversion of a large image runs on
// threads that a process short of memory may not get.
struct Drawn {
    int withText = 0;
    int blank = 0;
};

Drawn drawnLines(Fedit *editor)
{
    const QImage img = editor->viewport()->grab().toImage();
    QTextBlock block = editor->cursorForPosition(QPoint(0, 0)).block();
    const QRect first = editor->cursorRect(QTextCursor(block));
    Drawn d;
    if (first.height() <= 2)
        return d;
    for (int top = first.top(); block.isValid() && top < img.height(); top += first.height(), block = block.next()) {
        const int from = qMax(0, top);
        const int to = qMin(img.height(), top + first.height());
        if (block.text().trimmed().isEmpty() || to - from < 2)
            continue;
        ++d.withText;
        // one colour left to right and top to bottom: nothing drawn
        const QRgb colour = img.pixel(img.width() - 1, from);
        bool marked = false;
        for (int y = from; y < to && !marked; ++y)
            for (int x = 0; x < img.width() && !marked; ++x)
                marked = img.pixel(x, y) != colour;
        d.blank += marked ? 0 : 1;
    }
    return d;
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
        fprintf(stderr,
                "usage: %s <statements> [--limit <MB>] [--body <statements>] [--mixed <statements>]\n"
                "       %s --longline <MB> [--limit <MB>] [--cap <MB>]\n",
                argv[0], argv[0]);
        return 2;
    }
    const bool longLine = strcmp(argv[1], "--longline") == 0;
    const int first = longLine ? 3 : 2;
    const long soll = argc > first - 1 ? atol(argv[first - 1]) : 0;
    const wyrapruefung::Optionen o = wyrapruefung::optionenLesen(argc, argv, first);
    long capMb = 0;
    for (int i = first; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--cap") == 0)
            capMb = atol(argv[i + 1]);
    if (soll <= 0) {
        fprintf(stderr, "unknown size\n");
        return 2;
    }
    if (capMb > 0) {
        rlimit l{};
        getrlimit(RLIMIT_AS, &l);
        l.rlim_cur = static_cast<rlim_t>(capMb) << 20;
        setrlimit(RLIMIT_AS, &l);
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
        QByteArray text;
        if (longLine) {
            text = oneDataLineSource(int(soll << 20));
        } else {
            const std::string quelle = wyrapruefung::quelleMachen(soll, o);
            text = QByteArray(quelle.data(), int(quelle.size()));
        }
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
    const QStringList messages = loggedMessages(logDir.path());
    for (const QString &m : messages)
        printf("message=%s\n", m.toUtf8().constData());
    printf("messages_287=%d\nmessages_352=%d\n", int(messages.filter(QStringLiteral("(287)")).size()),
           int(messages.filter(QStringLiteral("(352)")).size()));
    const Drawn drawn = drawnLines(b.editor);
    printf("shown_lines=%d\nsplit_lines=%d\nread_only=%d\nviewport_lines_with_text=%d\n"
           "viewport_lines_blank=%d\n",
           b.editor->document()->blockCount(), int(b.editor->splitLines().size()), b.editor->isReadOnly() ? 1 : 0,
           drawn.withText, drawn.blank);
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
    printf("second_loaded=%d\nsecond_lines=%d\nsecond_vmsize_kb=%ld\n", second ? 1 : 0,
           b.editor->document()->blockCount(), wyrapruefung::statusKb("VmSize:"));
    for (const QString &m : loggedMessages(logDir.path()).mid(messages.size()))
        printf("second_message=%s\n", m.toUtf8().constData());
    fflush(stdout);
    wyrapruefung::grenzeAufheben();
    return 0;
}
