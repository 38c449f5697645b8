// dwoprt.h: the client's local log, one file per start in the work directory's
// "prt" folder; one line per event, written from any thread.
#ifndef DWOPRT_H
#define DWOPRT_H

#include <QString>
#include <QtGlobal>

struct basedataTyp;
class QMessageLogContext;

class DwoPrt {
public:
    // Opens the log in the default work directory (see defaultWorkDir).
    static void open(basedataTyp *bd);

    // Decides the work directory (workDir; a service keeps bd->basePfad when set),
    // creates the work folders, deletes the earlier logs, opens the new log, points
    // standard error at it (not under a debugger) and writes the start line.
    // Start-up only: no other thread may log meanwhile.
    static void open(basedataTyp *bd, const QString &workDir, bool service);

    // The work directory when no platform layer names one: home + "/r4dwo".
    static QString defaultWorkDir();

    // One line: type letter ('F' error, 'W' warning, 'I' information, 'D' debug,
    // dropped unless debug lines are on), blank, hh:mm:ss,nnnnnnnnn, blank, msg.
    // The file is UTF-8 whatever the server's character set; control characters
    // of msg are written escaped ("\n", "\x07"), so an entry is always one line.
    static void write(const QString &msg, char type);

    // As above; for n > 0 the message starts with "(n)" and long text n of the
    // client text table. Any thread.
    static void write(int n, const QString &msg, char type);

    // The same line as write, given up when another thread has held the log for ms
    // (a thread stalled inside a write): whether it was written. For the last words
    // of a process ending without its GUI thread.
    static bool writeWithin(const QString &msg, char type, int ms);

    // One start's log ends at sizeBound bytes with a line saying so; lines after it
    // are dropped. Of one line (the same type, number and text) the first
    // repeatsWritten within floodWindowMs are written, then every thousandth with the
    // count; the number left out is said when the line comes again after the window.
    static constexpr qint64 sizeBound = 64 * 1024 * 1024;
    static constexpr qint64 lastLineRoom = 256;
    static constexpr quint64 repeatsWritten = 1000;
    static constexpr qint64 floodWindowMs = 10000;

    // 'D' switches debug lines on; any other letter off.
    static void setPrtTyp(char type);
    static char getPrtTyp();

    // Writes the stop line and closes the log; standard error is given back.
    static void close();

    // Print-server mode: moves the log to <-u folder or $KK>/PRT/<name>. False when
    // the new file cannot be opened; the old log then stays in use.
    static bool reopen(const QString &name);

    static void sync() {}

    // True when a debugger traces the process.
    static bool isDebugAktiv();

    // Qt message handler: every Qt message as one log line of its own format.
    static void qtMessageOutput(QtMsgType type, const QMessageLogContext &context,
                                const QString &msg);
};

#endif // DWOPRT_H
