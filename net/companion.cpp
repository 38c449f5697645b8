// companion.cpp: argument text, path and detached start of the companion program.
#include "net/companion.h"

#include <QDir>
#include <QProcess>

// Prepares and starts a separate desktop program. The argument text is cut into words in one pass
// over its characters, companionArgs puts them behind the fixed options, and startCompanion hands
// the finished list to QProcess. inWord is kept apart from the word's text so that an empty quoted
// part still counts: a "" b gives three words, the middle one empty.
QStringList splitArgText(const QString &text)
{
    QStringList out;
    QString word;
    bool inWord = false;     // a word (maybe an empty quoted one) is being built
    bool quoted = false;
    for (const QChar c : text) {
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == QLatin1Char(' ')) {
            if (inWord)
                out.append(word);
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        out.append(word);
    return out;
}

QStringList companionArgs(const QString &user, const QString &host, const QString &progText,
                          const QString &argText)
{
    // host and progText go in as single list entries, so blanks inside them do not split them.
    QStringList args{QStringLiteral("-b"), user + QStringLiteral("//*"), QStringLiteral("-r"), host,
                     QStringLiteral("-l"), QStringLiteral("-e"), QStringLiteral("-c"), progText};
    args += splitArgText(argText);
    return args;
}

QString companionPath(const QString &setting)
{
    // filePath returns an absolute setting unchanged; only a relative one is placed below home.
    return QDir::home().filePath(setting);
}

bool startCompanion(const QString &path, const QStringList &args, const QString &logPath)
{
    QProcess proc;
    proc.setProgram(path);
    proc.setArguments(args);
    if (!logPath.isEmpty()) {
        proc.setStandardOutputFile(logPath, QIODevice::Append);
        proc.setStandardErrorFile(logPath, QIODevice::Append);
    }
    // Without a terminal or pipe behind it, a read from standard input ends at once.
    proc.setStandardInputFile(QProcess::nullDevice());
    return proc.startDetached();
}
