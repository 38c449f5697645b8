// ptx.cpp: loading and lookup of the numbered text tables.
#include "core/ptx.h"

#include "core/dwoprt.h"

#include <QFile>

namespace {

// The lines of a whole file, read at once: the buffered device's line reader is the
// slow part of loading a table at start-up. A line ends at its line feed, which is
// dropped with a carriage return before it (as a text-mode line reader does); the
// part after the last line feed is a last line when it is not empty.
class Lines {
public:
    explicit Lines(const QByteArray &bytes) : data(bytes) {}
    bool atEnd() const { return pos >= data.size(); }
    QByteArray next()
    {
        if (atEnd())
            return QByteArray();
        const int from = pos;
        const int lf = data.indexOf('\n', from);
        if (lf < 0) {
            pos = data.size();
            return data.mid(from);
        }
        pos = lf + 1;
        const int end = (lf > from && data.at(lf - 1) == '\r') ? lf - 1 : lf;
        return data.mid(from, end - from);
    }

private:
    const QByteArray data;
    int pos = 0;
};

// The file's texts are UTF-8 and end at their first NUL byte.
QString decodeText(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    return QString::fromUtf8(line.constData(), nul < 0 ? line.size() : nul);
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
    if (!file.open(QIODevice::ReadOnly)) {
        DwoPrt::write(QStringLiteral("Open Error ptx File:") + path + QLatin1Char(' ')
                          + file.errorString(),
                      'F');
        return false;
    }
    Lines lines(file.readAll());

    lines.next();   // comment line
    const QByteArray countLine = lines.next();
    bool ok = false;
    const int count = countLine.trimmed().toInt(&ok);
    if (!ok || count < 1) {
        // the count is only a plausibility check: the pairs that follow are loaded anyway
        DwoPrt::write(QStringLiteral("pts count(line 2) is wrong:") + QString::fromUtf8(countLine)
                          + QLatin1Char(' ') + path + QLatin1Char(' ') + file.errorString(),
                      'F');
    }
    if (ok && count > 0)
        entries.reserve(qMin(count, 100000));

    QString pendingShort;
    bool havePending = false;
    while (!lines.atEnd()) {
        const QString text = decodeText(lines.next());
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
