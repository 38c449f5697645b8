// dwoprt_test.cpp: the local log in a temporary work directory: folders, pruning,
// file name and mode, line format, debug filter, numbered texts, the base
// library's entry, Qt messages, concurrent writers and the print-server move.
#include "core/dwoprt.h"

#include "base/kkprt.h"
#include "core/buildconst.h"
#include "core/ptx.h"
#include "core/r4check.h"
#include "logcapture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Runs the DwoPrt log against real files in a temporary work directory and checks what lands on
// disk. A test opens the log through the LogCapture fixture, writes through DwoPrt, kkprt, Qt or
// stderr, and reads the file back as raw lines or as bare messages. The fixture's bd is the shared
// state: it supplies the paths and the text table, and prtPfad names the file in use. Opening
// writes a start line at index 0, so expected counts are one higher than the lines a test writes.
// The pattern here fixes the prefix at 21 characters: letter, blank, time, comma, nine digits,
// blank.
const QRegularExpression lineFormat(
    QStringLiteral("^([FWID]) ([01]\\d|2[0-3]):([0-5]\\d):([0-5]\\d),(\\d{6})000 (.*)$"));

// The time is set last, while the file is still open, because writing content changes the
// modification time. Pruning goes by that time, so a file stamped "now" would make the cases below
// meaningless.
void touchFile(const QString &path, const QDateTime &mtime)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\n");
    f.flush();   // a later flush would stamp the file anew
    ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
}

// A failed stat gives 0, which cannot equal the 0600 the callers expect, so a missing file fails
// the test too. The mask drops the file type bits and keeps the permissions together with setuid,
// setgid and sticky.
mode_t fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

using DwoPrtTest = LogCapture;

TEST_F(DwoPrtTest, OpenPreparesWorkDirectoryAndPrunesEarlierLogs)
{
    const QString prt = workDir + QStringLiteral("/prt");
    ASSERT_TRUE(QDir().mkpath(prt + QStringLiteral("/sub")));
    // The six files cover the pruning rules. The old dwo file and other.log, just one second old,
    // must go; a name containing MsgService, a file in a subfolder and a file dated in the future
    // must stay.
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    touchFile(prt + QStringLiteral("/dwo20200101_1200.txt"), past);
    touchFile(prt + QStringLiteral("/other.log"), QDateTime::currentDateTime().addSecs(-1));
    touchFile(prt + QStringLiteral("/MsgService.txt"), past);
    touchFile(prt + QStringLiteral("/x-MsgService.txt.1"), past);
    touchFile(prt + QStringLiteral("/sub/inner.txt"), past);
    touchFile(prt + QStringLiteral("/future.txt"), QDateTime::currentDateTime().addDays(2));

    // The file name carries the minute of opening. Taking the time on both sides of the call lets
    // either minute match when the clock moves on in between, for example from 12:59 to 13:00.
    const QDateTime before = QDateTime::currentDateTime();
    openLog();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(bd.basePfad, workDir);
    for (const char *f : {"ico", "sounds", "file", "bild", "pdf", "wyrae", "prt"})
        EXPECT_TRUE(QFileInfo(workDir + QLatin1Char('/') + QLatin1String(f)).isDir()) << f;

    EXPECT_FALSE(QFile::exists(prt + QStringLiteral("/dwo20200101_1200.txt")));
    EXPECT_FALSE(QFile::exists(prt + QStringLiteral("/other.log")));
    EXPECT_TRUE(QFile::exists(prt + QStringLiteral("/MsgService.txt")));
    EXPECT_TRUE(QFile::exists(prt + QStringLiteral("/x-MsgService.txt.1")));
    EXPECT_TRUE(QFile::exists(prt + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFile::exists(prt + QStringLiteral("/future.txt")));

    // prtPfad is filled in by opening, so the name is read from there and not computed by the
    // test.
    const QFileInfo log(bd.prtPfad);
    EXPECT_EQ(log.absolutePath(), QDir(prt).absolutePath());
    EXPECT_TRUE(log.fileName() == QStringLiteral("dwo") + before.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".txt")
                || log.fileName() == QStringLiteral("dwo") + after.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".txt"))
        << log.fileName().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dwo\\d{8}_\\d{4}\\.txt$")).match(log.fileName()).hasMatch());
    EXPECT_EQ(fileMode(bd.prtPfad), mode_t(0600));

    // The start line is the one line expected here: pruning and folder creation must not log
    // anything of their own.
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    const auto m = lineFormat.match(lines[0]);
    ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("I"));
    EXPECT_EQ(m.captured(6), QStringLiteral("Start r4dwo V2.0.0 Git:") + QLatin1String(BuildConst::gitDate));
    EXPECT_FALSE(bd.login.debug);
}

TEST_F(DwoPrtTest, LinesHaveLetterStampAndMessage)
{
    openLog();
    DwoPrt::write(QStringLiteral("fehler"), 'F');
    DwoPrt::write(QStringLiteral("warnung"), 'W');
    DwoPrt::write(QStringLiteral("info"), 'I');
    DwoPrt::write(QStringLiteral("debug aus"), 'D');
    // D lines depend on this switch: they are dropped after opening, written once it is 'D', and
    // dropped again after 'F'. The other letters pass in either state.
    DwoPrt::setPrtTyp('D');
    DwoPrt::write(QStringLiteral("debug an"), 'D');
    DwoPrt::setPrtTyp('F');
    DwoPrt::write(QStringLiteral("debug wieder aus"), 'D');
    // Number 0 means no number, so neither "(0)" nor a table text is put in front, and the empty
    // message still makes a line.
    DwoPrt::write(0, QString(), 'I');

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 6);
    // Seven messages are sent after the start line and two of the D lines are dropped, which
    // leaves 1 + 5 lines. The null entry skips the text check for the start line, which has its
    // own test.
    const char *expectType[] = {"I", "F", "W", "I", "D", "I"};
    const char *expectMsg[] = {nullptr, "fehler", "warnung", "info", "debug an", ""};
    for (int i = 0; i < lines.size(); ++i) {
        const auto m = lineFormat.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1), QLatin1String(expectType[i]));
        if (expectMsg[i]) {
            EXPECT_EQ(m.captured(6), QLatin1String(expectMsg[i]));
        }
    }
    // the empty message leaves the prefix with its closing blank
    EXPECT_EQ(lines[5].size(), 21);
}

TEST_F(DwoPrtTest, NumberedLinesCarryTheLongText)
{
    // The table starts with a header line and the count 28, followed by pairs of a short and a
    // long text. Valid numbers therefore run from 0 to 27, and 27 tests the last entry.
    const QString tab = tmp.path() + QStringLiteral("/r.pts1");
    {
        QFile f(tab);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes("c\n28\n");
        for (int i = 0; i < 28; ++i)
            bytes += "kurz" + QByteArray::number(i) + "\nlang" + QByteArray::number(i) + "\n";
        f.write(bytes);
    }
    Ptx ptx;
    ASSERT_TRUE(ptx.loadPtx(tab));
    // bd takes the address and not a copy, so the table has to stay alive while numbered lines are
    // written.
    bd.ptxDwo = &ptx;
    openLog();
    // The number in parentheses, the long text and the caller's text are joined without
    // separators, so the blank before "m" comes from the caller.
    DwoPrt::write(27, QStringLiteral(" m"), 'F');
    DwoPrt::write(27, QString(), 'I');
    DwoPrt::write(0, QStringLiteral("ohne"), 'I');
    // Negative numbers behave like 0: the text goes out bare and the table is not consulted.
    DwoPrt::write(-4, QStringLiteral("negativ"), 'I');
    // 40 lies past the last entry 27. The line is still written, with a notice in place of the
    // table text and the caller's "x" directly behind the number.
    DwoPrt::write(40, QStringLiteral("x"), 'F');
    const QStringList msgs = messages();
    ASSERT_EQ(msgs.size(), 6);
    EXPECT_EQ(msgs[1], QStringLiteral("(27)lang27 m"));
    EXPECT_EQ(msgs[2], QStringLiteral("(27)lang27"));
    EXPECT_EQ(msgs[3], QStringLiteral("ohne"));
    EXPECT_EQ(msgs[4], QStringLiteral("negativ"));
    EXPECT_EQ(msgs[5], QStringLiteral("Ptx id to high:40x"));
    bd.ptxDwo = nullptr;
}

// A hostile stream made the client log one numbered message millions of times: the
// first lines of one line within the window are written, then every thousandth with
// the count; other lines, of the same number too, are written as they come.
TEST_F(DwoPrtTest, AFloodOfOneMessageIsCountedNotWrittenEachTime)
{
    openLog();
    const int flood = 3500;
    for (int i = 0; i < flood; ++i) {
        DwoPrt::write(273, QStringLiteral(" evnr:5 ico:1 titel Liste"), 'F');
        // The two foreign lines fall into the middle of the flood. They must appear at once, and
        // they must not restart the count of the flooding line, or the totals below would shift.
        if (i == 10) {
            DwoPrt::write(274, QStringLiteral(" other"), 'F');
            DwoPrt::write(273, QStringLiteral(" evnr:6 ico:1 titel Liste"), 'F');
        }
    }
    DwoPrt::write(QStringLiteral("plain"), 'I');
    const QStringList msgs = messages();
    const int written = int(DwoPrt::repeatsWritten);
    // Pins the constant, because the texts checked below contain 1000, 2000 and 3000 literally.
    ASSERT_EQ(written, 1000);
    // Of 3500 calls the first 1000 are written, then numbers 2000 and 3000: 1002 lines. Calls 3001
    // to 3500 leave no trace, as the next one due would be number 4000.
    EXPECT_EQ(msgs.filter(QStringLiteral(" evnr:5 ")).size(), written + 2);
    EXPECT_EQ(msgs.filter(QStringLiteral(" evnr:6 ")).size(), 1);
    EXPECT_EQ(msgs.filter(QStringLiteral(" other")).size(), 1);
    const QStringList counted = msgs.filter(QStringLiteral(" times within "));
    ASSERT_EQ(counted.size(), 2);
    EXPECT_TRUE(counted[0].endsWith(QStringLiteral(
        " evnr:5 ico:1 titel Liste (2000 times within 10 s; after the first 1000 only every thousandth is written)")))
        << qPrintable(counted[0]);
    EXPECT_TRUE(counted[1].contains(QStringLiteral(" (3000 times"))) << qPrintable(counted[1]);
    // A different line right after the flood is neither delayed nor swallowed.
    EXPECT_EQ(msgs.last(), QStringLiteral("plain"));
    // a new start counts anew
    closeLog();
    openLog();
    // Had the count survived the restart, this would be call 3501 and would not be written, so the
    // filter would find nothing.
    DwoPrt::write(273, QStringLiteral(" evnr:5 ico:1 titel Liste"), 'F');
    EXPECT_EQ(messages().filter(QStringLiteral(" evnr:5 ")).size(), 1);
}

// The same unnumbered line over and over (a record refused again and again) is counted
// the same way; a line of another type is another line.
TEST_F(DwoPrtTest, TheSameLineAgainAndAgainIsCounted)
{
    openLog();
    const QString refused = QStringLiteral("kcsdata: list 5: rows of 99999 bytes refused");
    // 2500 calls give 1000 plain lines and one counted line at number 2000.
    for (int i = 0; i < 2500; ++i)
        DwoPrt::write(refused, 'F');
    // Same text but another letter: it is written without a count, which shows that the letter is
    // part of what makes two lines equal.
    DwoPrt::write(refused, 'I');
    const QStringList msgs = messages();
    const int written = int(DwoPrt::repeatsWritten);
    ASSERT_EQ(msgs.size(), 1 + written + 1 + 1);
    EXPECT_EQ(msgs.filter(refused).size(), written + 2);
    EXPECT_TRUE(msgs[written + 1].startsWith(refused + QStringLiteral(" (2000 times within 10 s")));
    EXPECT_EQ(msgs[written + 2], refused);
}

// A log that reaches its bound ends with a line saying so; what comes later, the stop
// line too, is dropped until the next start.
TEST_F(DwoPrtTest, OneStartsLogStopsAtItsBoundWithALastLineSayingSo)
{
    openLog();
    // Each line is longer than 4000 bytes once number, prefix and line feed are added, so
    // sizeBound / 4000 + 10 of them are sure to run past the bound.
    const QString big = QString(4000, QLatin1Char('x'));
    const qint64 lines = DwoPrt::sizeBound / 4000 + 10;
    // The leading number makes every line different. Identical lines would be thinned out by the
    // repeat count after the first 1000 and might not reach the bound.
    for (qint64 i = 0; i < lines; ++i)
        DwoPrt::write(QString::number(i) + big, 'F');
    const qint64 size = QFileInfo(bd.prtPfad).size();
    // The closing notice counts towards the bound as well, so room for it must be kept back. The
    // lower limit of 8000 bytes, about two of these lines, shows that the log does not stop much
    // too early.
    EXPECT_LE(size, DwoPrt::sizeBound);
    EXPECT_GT(size, DwoPrt::sizeBound - 8000);
    DwoPrt::write(QStringLiteral("after the bound"), 'F');
    DwoPrt::write(273, QStringLiteral(" numbered"), 'F');
    // writeWithin reports true although the line is dropped: a full log is not a failure for its
    // caller.
    EXPECT_TRUE(DwoPrt::writeWithin(QStringLiteral("last words"), 'F', 100));
    // Closing comes before the size is compared, so that a stop line, if one were written, would
    // show up as growth.
    closeLog();
    EXPECT_EQ(QFileInfo(bd.prtPfad).size(), size);
    QFile f(bd.prtPfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last 300 bytes are enough for the notice and avoid reading the whole file.
    f.seek(size - 300);
    const QString tail = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(tail.endsWith(QStringLiteral("no further lines are written until the next start\n")))
        << qPrintable(tail.right(200));
    f.close();
    // the next start writes again
    openLog();
    DwoPrt::write(QStringLiteral("next start"), 'I');
    EXPECT_EQ(messages().last(), QStringLiteral("next start"));
}

TEST_F(DwoPrtTest, BaseLibraryEntryWritesErrorLines)
{
    openLog();
    // The letter handed over is 'I', yet the line is expected as F: this entry writes errors
    // whatever letter it gets. A null text becomes a single blank.
    kkprt('I', 0, 0, nullptr);
    // A number other than 0 is appended as " Fehlernr: 14"; with 0 the suffix is left out, as the
    // next call shows.
    kkprt('F', 14, 0, "kaputt");
    kkprtf(0, 0, 0, "zahl %d text %s", 42, "abc");
    // 20000 characters are more than the format buffer holds, which forces the cut. One byte of
    // the buffer goes to the terminating zero, so kkprtfBufferSize - 1 characters remain.
    const std::string longText(20000, 'x');
    kkprtf(0, 7, 0, "%s", longText.c_str());

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("F "))) << i;
    const QStringList msgs = messages();
    EXPECT_EQ(msgs[1], QStringLiteral(" "));
    EXPECT_EQ(msgs[2], QStringLiteral("kaputt Fehlernr: 14"));
    EXPECT_EQ(msgs[3], QStringLiteral("zahl 42 text abc"));
    // cut to the buffer, the number still appended
    EXPECT_EQ(msgs[4], QString(kkprtfBufferSize - 1, QLatin1Char('x')) + QStringLiteral(" Fehlernr: 7"));
}

TEST_F(DwoPrtTest, KkprtfCutKeepsUtf8Whole)
{
    openLog();
    // 10238 ASCII bytes, then a two-byte character that does not fit completely
    std::string text(kkprtfBufferSize - 2, 'a');
    text += "\xc3\xa4";
    kkprtf(0, 0, 0, "%s", text.c_str());
    const QStringList msgs = messages();
    ASSERT_EQ(msgs.size(), 2);
    // With the terminating zero, 10239 bytes fit, so the cut falls between the two bytes of the
    // last character. The lone first byte would be invalid UTF-8 and has to go as well, leaving
    // 10238.
    EXPECT_EQ(msgs[1], QString(kkprtfBufferSize - 2, QLatin1Char('a')));
}

TEST_F(DwoPrtTest, QtMessagesBecomeLinesOfTheirOwnFormat)
{
    openLog();
    // Installed after the log is open and taken out again before the assertions; passing nullptr
    // brings back Qt's default handler.
    qInstallMessageHandler(DwoPrt::qtMessageOutput);
    qDebug("hallo %s", "welt");
    qWarning("warnung ohne debug");
    // printf turns "%%" into "%", so the text holds "%2". That is also a QString::arg placeholder
    // and must come through unchanged.
    qCritical("kritisch 100%%2");
    DwoPrt::setPrtTyp('D');
    qWarning("warnung mit debug");
    qInfo("info");
    qInstallMessageHandler(nullptr);

    const QStringList lines = logLines();
    // each message ends in its own line feed: an empty line follows it
    ASSERT_EQ(lines.size(), 1 + 4 * 2);
    // Captures the kind, the text and the bracketed source position: file, line number and
    // function.
    const QRegularExpression qtLine(
        QStringLiteral("^(Qt-\\w+): (.*) \\((.*):(\\d+), (.*)\\)$"));
    const char *expectType[] = {"I", "F", "D", "D"};
    const char *expectKind[] = {"Qt-Debug", "Qt-Critical", "Qt-Warning", "Qt-Info"};
    const char *expectText[] = {"hallo welt", "kritisch 100%2", "warnung mit debug", "info"};
    // Five messages are sent and four are written. Message i sits at index 1 + 2i and its empty
    // line at 2 + 2i, so i = 3 uses indexes 7 and 8.
    for (int i = 0; i < 4; ++i) {
        const QString &l = lines[1 + 2 * i];
        const auto m = lineFormat.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        EXPECT_EQ(m.captured(1), QLatin1String(expectType[i]));
        const auto q = qtLine.match(m.captured(6));
        ASSERT_TRUE(q.hasMatch()) << l.toStdString();
        EXPECT_EQ(q.captured(1), QLatin1String(expectKind[i]));
        EXPECT_EQ(q.captured(2), QLatin1String(expectText[i]));
        EXPECT_EQ(lines[2 + 2 * i], QString());
    }
}

TEST_F(DwoPrtTest, ControlCharactersInAMessageAreEscaped)
{
    openLog();
    // a name from outside with a line break must not forge a second line
    DwoPrt::write(QStringLiteral("prog:a\nF 12:00:00,000000000 gefälscht\r\x07\t") + QChar(0x2028) + QChar(0x85)
                      + QStringLiteral("\\n bleibt"),
                  'I');
    qInstallMessageHandler(DwoPrt::qtMessageOutput);
    qDebug("zwei\nZeilen");
    qInstallMessageHandler(nullptr);
    const QStringList lines = logLines();
    // start line, the message, the Qt message and the empty line its format ends with
    ASSERT_EQ(lines.size(), 4);
    const auto m = lineFormat.match(lines[1]);
    ASSERT_TRUE(m.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(m.captured(6),
              QStringLiteral("prog:a\\nF 12:00:00,000000000 gefälscht\\r\\x07\\t\\u2028\\x85\\n bleibt"));
    // The line feed inside the Qt message is escaped, while the one that closes its format stays
    // real and makes the empty line.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Qt-Debug: zwei\\nZeilen ("))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString());
}

TEST_F(DwoPrtTest, FileIsUtf8WhateverTheLocaleCodec)
{
    // The locale codec is global to the process, so it is kept here and put back before the file
    // is read, and later tests find it unchanged.
    QTextCodec *saved = QTextCodec::codecForLocale();
    openLog();
    const QString text = QStringLiteral("Grüße € Ωmega");
    for (const char *codec : {"UTF-16", "UTF-32", "ISO-8859-15"}) {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
        DwoPrt::write(text + QLatin1Char(' ') + QLatin1String(codec), 'I');
    }
    QTextCodec::setCodecForLocale(saved);
    QFile f(bd.prtPfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // ASCII characters in UTF-16 or UTF-32 contain zero bytes, so a single zero would show that
    // the locale codec had been used for writing.
    EXPECT_FALSE(bytes.contains('\0'));
    QTextCodec::ConverterState st;
    const QString all = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &st);
    // Covers the third codec: a lone ISO-8859-15 byte for "ü" leaves no zero but is an invalid
    // sequence in UTF-8, and the converter counts it.
    EXPECT_EQ(st.invalidChars, 0);
    const QStringList msgs = messages();
    ASSERT_EQ(msgs.size(), 4);
    EXPECT_EQ(msgs[1], text + QStringLiteral(" UTF-16"));
    EXPECT_EQ(msgs[2], text + QStringLiteral(" UTF-32"));
    EXPECT_EQ(msgs[3], text + QStringLiteral(" ISO-8859-15"));
}

TEST_F(DwoPrtTest, StandardErrorGoesIntoTheLogUntilClose)
{
    openLog();
    const QString path = bd.prtPfad;
    // Written past DwoPrt, so the line arrives without letter and time. The flush puts it into the
    // file before the stop line.
    std::fprintf(stderr, "roh geschrieben\n");
    std::fflush(stderr);
    closeLog();
    std::fprintf(stderr, "nach dem Schliessen\n");
    std::fflush(stderr);
    const QStringList lines = readLines(path);
    // Start line, raw line and stop line. The text printed after closing must be absent, which
    // shows that stderr no longer leads to this file.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("roh geschrieben"));
    const auto m = lineFormat.match(lines[2]);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), QStringLiteral("I"));
    EXPECT_EQ(m.captured(6), QStringLiteral("Stop r4dwo."));
}

TEST_F(DwoPrtTest, ConcurrentWritersNeverMixLines)
{
    openLog();
    // A single-digit thread count matters: the pattern below reads the thread as one digit.
    constexpr int threads = 8, perThread = 300;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            // Thread and line number make each message unique, so the repeat count does not thin
            // them out. The forty dots at the end reveal a line that was cut or mixed with
            // another.
            for (int i = 0; i < perThread; ++i)
                DwoPrt::write(QStringLiteral("faden %1 zeile %2 ").arg(t).arg(i) + QString(40, QLatin1Char('.')),
                              t % 2 ? 'I' : 'W');
        });
    for (auto &th : pool)
        th.join();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1 + threads * perThread);
    // Holds the line number expected next from each thread. The threads may interleave in any
    // order, but within one thread the numbers must rise from 0 without a gap.
    std::vector<int> next(threads, 0);
    const QRegularExpression msg(QStringLiteral("^faden (\\d) zeile (\\d+) \\.{40}$"));
    for (int i = 1; i < lines.size(); ++i) {
        const auto m = lineFormat.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const auto mm = msg.match(m.captured(6));
        ASSERT_TRUE(mm.hasMatch()) << lines[i].toStdString();
        const int t = mm.captured(1).toInt();
        EXPECT_EQ(mm.captured(2).toInt(), next[size_t(t)]++);   // each thread's lines in order
    }
}

TEST_F(DwoPrtTest, SecondStartReplacesTheEarlierLog)
{
    openLog();
    DwoPrt::write(QStringLiteral("erster Lauf"), 'I');
    const QString first = bd.prtPfad;
    closeLog();
    openLog();
    const QStringList lines = logLines();
    // Holds in both cases: within the same minute the name is identical and the file starts empty,
    // and in a later minute the earlier file is pruned.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Start r4dwo V2.0.0 Git:") + QLatin1String(BuildConst::gitDate)));
    if (bd.prtPfad != first) {
        // the minute changed in between: the first file is gone all the same
        EXPECT_FALSE(QFile::exists(first));
    }
}

TEST_F(DwoPrtTest, ServiceUsesFixedNameAndKeepsOtherLogs)
{
    const QString prt = workDir + QStringLiteral("/prt");
    ASSERT_TRUE(QDir().mkpath(prt));
    touchFile(prt + QStringLiteral("/dwo20200101_1200.txt"), QDateTime::currentDateTime().addDays(-1));
    bd.basePfad = workDir;
    // Opened directly and not through openLog, to pass the service switch; the fixture's flag is
    // therefore set by hand. The base path is already in bd and wins over "/nowhere".
    DwoPrt::open(&bd, QStringLiteral("/nowhere"), true);
    opened = true;
    EXPECT_EQ(bd.basePfad, workDir);
    EXPECT_EQ(QFileInfo(bd.prtPfad).fileName(), QStringLiteral("MsgService.txt"));
    // An ordinary start deletes a file of this name and age; a service start leaves it alone.
    EXPECT_TRUE(QFile::exists(prt + QStringLiteral("/dwo20200101_1200.txt")));
    EXPECT_EQ(fileMode(bd.prtPfad), mode_t(0600));
}

TEST_F(DwoPrtTest, ReopenMovesTheLogForThePrintServer)
{
    const QString srv = tmp.path() + QStringLiteral("/srv");
    // reopen expects the upper-case PRT folder below the server base, unlike the lower-case prt of
    // the work directory.
    ASSERT_TRUE(QDir().mkpath(srv + QStringLiteral("/PRT")));
    bd.serverBasis = srv;
    openLog();
    const QString oldPath = bd.prtPfad;
    ASSERT_TRUE(DwoPrt::reopen(QStringLiteral("r4dwo.4711")));
    EXPECT_EQ(bd.prtPfad, srv + QStringLiteral("/PRT/r4dwo.4711"));
    DwoPrt::write(QStringLiteral("danach"), 'I');
    EXPECT_EQ(fileMode(bd.prtPfad), mode_t(0600));

    const QStringList lines = logLines();
    // The new file has no start line. It begins with an F line naming the old path, so a reader
    // can find the earlier part of the log.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('F')));
    EXPECT_EQ(lines[0].mid(21), QStringLiteral("r4dwo printserver new _prtFile:r4dwo.4711 moved from old:") + oldPath);
    EXPECT_EQ(lines[1].mid(21), QStringLiteral("danach"));
    EXPECT_EQ(readLines(oldPath).size(), 1);   // only the start line stayed behind
}

TEST_F(DwoPrtTest, ReopenUsesKkWithoutServerBase)
{
    const QString kk = tmp.path() + QStringLiteral("/kk");
    ASSERT_TRUE(QDir().mkpath(kk + QStringLiteral("/PRT")));
    const QByteArray saved = qgetenv("KK");
    // qgetenv gives an empty result both for an unset and for an empty variable, so whether it
    // existed is kept separately to restore the exact state.
    const bool hadKk = qEnvironmentVariableIsSet("KK");
    qputenv("KK", QFile::encodeName(kk));
    openLog();
    const bool moved = DwoPrt::reopen(QStringLiteral("r4dwo.4711"));
    // The environment is restored before the assertion, because a failing ASSERT leaves the
    // function at once and later tests would see the changed KK.
    if (hadKk)
        qputenv("KK", saved);
    else
        qunsetenv("KK");
    ASSERT_TRUE(moved);
    EXPECT_EQ(bd.prtPfad, kk + QStringLiteral("/PRT/r4dwo.4711"));
}

TEST_F(DwoPrtTest, FailedReopenKeepsTheOldLog)
{
    // The folder does not exist, so opening the new file fails, and the system's error text ends
    // up in the logged line.
    bd.serverBasis = tmp.path() + QStringLiteral("/missing");
    openLog();
    const QString oldPath = bd.prtPfad;
    DwoPrt::write(QStringLiteral("vorher"), 'W');
    EXPECT_FALSE(DwoPrt::reopen(QStringLiteral("r4dwo.4711")));
    // After the failure the path still names the old file, and writing goes on there: start line,
    // "vorher", the error and "weiter" make four lines.
    EXPECT_EQ(bd.prtPfad, oldPath);
    DwoPrt::write(QStringLiteral("weiter"), 'I');
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    const QString newPath = bd.serverBasis + QStringLiteral("/PRT/r4dwo.4711");
    // stamped with the last letter used; the prefix's own blank and the format's make two
    EXPECT_TRUE(lines[2].startsWith(QLatin1Char('W')));
    EXPECT_EQ(lines[2].mid(20), QStringLiteral("  Error reopening ") + newPath + QStringLiteral(" from old prt:")
                                    + oldPath + QStringLiteral(" :No such file or directory"));
    EXPECT_EQ(lines[3].mid(21), QStringLiteral("weiter"));
}

TEST_F(DwoPrtTest, CheckLogsFileAndLineAndRunsItsAction)
{
    openLog();
    int passed = 0;
    for (int i = 0; i < 4; ++i) {
        // The action has to act on this loop. If the macro wrapped its body in a loop of its own,
        // continue would merely leave that one, and passed would reach 4.
        R4_CHECK(i != 2, continue);
        ++passed;
    }
    EXPECT_EQ(passed, 3);
    auto guarded = [](const int *p) -> int {
        // The action returns before the pointer is read, so the null call yields -1.
        R4_CHECK(p, return -1);
        return *p;
    };
    EXPECT_EQ(guarded(nullptr), -1);
    const QStringList msgs = messages();
    // Passing checks log nothing: beside the start line there is one line for i == 2 and one for
    // the null pointer.
    ASSERT_EQ(msgs.size(), 3);
    const QRegularExpression check(QStringLiteral("^R4_CHECK failed: (.*) \\((.*dwoprt_test\\.cpp):(\\d+)\\)$"));
    const auto m1 = check.match(msgs[1]);
    ASSERT_TRUE(m1.hasMatch()) << msgs[1].toStdString();
    EXPECT_EQ(m1.captured(1), QStringLiteral("i != 2"));
    EXPECT_GT(m1.captured(3).toInt(), 0);
    const auto m2 = check.match(msgs[2]);
    ASSERT_TRUE(m2.hasMatch()) << msgs[2].toStdString();
    EXPECT_EQ(m2.captured(1), QStringLiteral("p"));
    EXPECT_TRUE(logLines()[1].startsWith(QLatin1Char('F')));
}

} // namespace
