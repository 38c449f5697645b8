// ptx.cpp: loading and lookup of the numbered text tables.
#include "core/ptx.h"

#include "core/dwoprt.h"

#include <QFile>

namespace {

// A line as read, without its line feed (text mode already dropped a CR before it).
QByteArray chopLineFeed(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

// The file's texts are UTF-8 and end at their first NUL byte.
QString decodeText(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? line : line.left(nul));
}

} // namespace

Ptx::Ptx(const QString &base, char lang)
{
    if (!loadPtx(base + QString::number(int(lang))) && lang != 1)
        loadPtx(base + QStringLiteral("1"));
}

bool Ptx::loadPtx(const QString &path)
{
    entries.clear();
    QFile file(path);
    if (!file.exists()) {
        DwoPrt::write(QStringLiteral("No pts File: ") + path + QLatin1Char(' ') + file.errorString(),
                      'F');
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        DwoPrt::write(QStringLiteral("Open Error ptx File:") + path + QLatin1Char(' ')
                          + file.errorString(),
                      'F');
        return false;
    }

    file.readLine();   // comment line
    const QByteArray countLine = chopLineFeed(file.readLine());
    bool ok = false;
    const int count = countLine.trimmed().toInt(&ok);
    if (!ok || count < 1) {
        // the count is only a plausibility check: the pairs that follow are loaded anyway
        DwoPrt::write(QStringLiteral("pts count(line 2) is wrong:") + QString::fromUtf8(countLine)
                          + QLatin1Char(' ') + path + QLatin1Char(' ') + file.errorString(),
                      'F');
    }

    QString pendingShort;
    bool havePending = false;
    while (!file.atEnd()) {
        const QString text = decodeText(chopLineFeed(file.readLine()));
        if (!havePending) {
            pendingShort = text;
            havePending = true;
        } else {
            entries.append(Entry{pendingShort, text});
            havePending = false;
        }
    }
    file.close();
    return true;
}

bool Ptx::outOfRange(int n, QString *why) const
{
    if (n < 0) {
        *why = QStringLiteral("Ptx id cannot be negative:") + QString::number(n);
        return true;
    }
    if (n >= entries.size()) {
        *why = QStringLiteral("Ptx id to high:") + QString::number(n);
        return true;
    }
    return false;
}

QString Ptx::getTx(int n) const
{
    QString why;
    if (outOfRange(n, &why))
        return why;
    return entries.at(n).shortText;
}

QString Ptx::getLtx(int n, int plain) const
{
    QString why;
    if (outOfRange(n, &why))
        return why;
    if (plain)
        return entries.at(n).longText;
    return QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + entries.at(n).longText;
}
