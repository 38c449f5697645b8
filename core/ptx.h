// ptx.h: a numbered text table (short and long text per number) loaded from a
// ".pts" resource in one language.
#ifndef PTX_H
#define PTX_H

#include <QByteArray>
#include <QString>
#include <QVector>

class Ptx {
public:
    Ptx() = default;

    // Loads base + the language digit (1 German, 4 English, 5 Spanish); when that
    // fails and the language is not German, the German table base + "1" instead.
    Ptx(const QString &base, char lang);

    // Empties the table and reads the file. False when it is missing or cannot be
    // opened (one 'F' log line); a wrong count line is logged and the texts still load.
    // A table from a compiled-in resource reads the resource's bytes in place: such
    // a resource must stay registered while the table lives.
    bool loadPtx(const QString &path);

    // Short text n. Never fails: outside the table the text says why.
    QString getTx(int n) const;

    // Long text n; with plain == 0 it is preceded by the number in parentheses.
    QString getLtx(int n, int plain) const;

private:
    // Where a text lies in the file's bytes (up to its first NUL). The texts are
    // decoded when asked for: a start-up asks for a few dozen of some thousand.
    struct Span {
        int from = 0;
        int size = 0;
    };
    struct Entry {
        Span shortText;
        Span longText;
    };

    bool outOfRange(int n, QString *why) const;
    QString text(Span span) const;

    QByteArray bytes;         // the whole file, read only
    QVector<Entry> entries;   // index = text number
};

#endif // PTX_H
