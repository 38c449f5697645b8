// ptx.cpp: loading and lookup of the numbered text tables.
#include "core/ptx.h"

#include "core/dwoprt.h"

#include <QFile>
#include <QResource>

#include <cstring>

namespace {

// The lines of a whole file. A line ends at its line feed, which is dropped with a
// carriage return before it (as a text-mode line reader does); the part after the
// last line feed is a last line when it is not empty.
class Lines {
public:
    explicit Lines(const QByteArray &bytes) : data(bytes.constData()), size(bytes.size()) {}
    bool atEnd() const { return pos >= size; }

    // The next line's start and length; past the end an empty line.
    void next(int *from, int *length)
    {
        *from = pos;
        *length = 0;
        if (atEnd())
            return;
        const void *lf = std::memchr(data + pos, '\n', size_t(size - pos));
        if (!lf) {
            *length = size - pos;
            pos = size;
            return;
        }
        const int at = int(static_cast<const char *>(lf) - data);
        pos = at + 1;
        const int end = (at > *from && data[at - 1] == '\r') ? at - 1 : at;
        *length = end - *from;
    }

private:
    const char *data;
    int size;
    int pos = 0;
};

// The bytes of an uncompressed compiled-in resource, without copying them: they stay
// where the executable keeps them. False for anything else, which is read as a file
// (a folder has no data and fails to open as one).
bool resourceBytes(const QString &path, QByteArray *bytes)
{
    if (!path.startsWith(QLatin1Char(':')))
        return false;
    const QResource res(path);
    if (!res.isValid() || res.compressionAlgorithm() != QResource::NoCompression || !res.data())
        return false;
    *bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(res.data()), int(res.size()));
    return true;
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
    bytes.clear();
    QFile file(path);
    if (!file.exists()) {
        DwoPrt::write(QStringLiteral("No pts File: ") + path + QLatin1Char(' ') + file.errorString(),
                      'F');
        return false;
    }
    if (!resourceBytes(path, &bytes)) {
        if (!file.open(QIODevice::ReadOnly)) {
            DwoPrt::write(QStringLiteral("Open Error ptx File:") + path + QLatin1Char(' ')
                              + file.errorString(),
                          'F');
            return false;
        }
        bytes = file.readAll();
        file.close();
    }
    Lines lines(bytes);
    int from = 0;
    int length = 0;

    lines.next(&from, &length);   // comment line
    lines.next(&from, &length);
    const QByteArray countLine = bytes.mid(from, length);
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

    const char *data = bytes.constData();
    Span pendingShort;
    bool havePending = false;
    while (!lines.atEnd()) {
        lines.next(&from, &length);
        // the file's texts end at their first NUL byte
        const void *nul = std::memchr(data + from, '\0', size_t(length));
        const Span text{from, nul ? int(static_cast<const char *>(nul) - (data + from)) : length};
        if (!havePending) {
            pendingShort = text;
            havePending = true;
        } else {
            entries.append(Entry{pendingShort, text});
            havePending = false;
        }
    }
    return true;
}

// The file's texts are UTF-8.
QString Ptx::text(Span span) const
{
    return QString::fromUtf8(bytes.constData() + span.from, span.size);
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
    return text(entries.at(n).shortText);
}

QString Ptx::getLtx(int n, int plain) const
{
    QString why;
    if (outOfRange(n, &why))
        return why;
    if (plain)
        return text(entries.at(n).longText);
    return QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + text(entries.at(n).longText);
}
