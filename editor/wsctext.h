// wsctext.h: the lines of a checked UTF-8 text: where each begins, a line as text, and a
// column of the checker (bytes) as the column of the editor (UTF-16 code units).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

class WscTextLines {
public:
    // Lines end at '\n', as the checker's lexer counts them. The text must outlive this.
    explicit WscTextLines(const QByteArray &text);

    int lineCount() const { return starts.size(); }
    // Line `line` (from 0) without its line end; empty outside the text.
    QString lineText(int line) const;
    // The UTF-16 column of the byte column `byteCol` (both from 0) of line `line`. The
    // bytes before it are decoded as UTF-8; a column past the line's end counts the rest
    // as one unit per byte; a negative column or a line outside the text stays as it is.
    // A check asks for every token's place: on a line of any length each answer costs a
    // bounded number of steps (after one pass over that line), whatever the order asked.
    int utf16Col(int line, int byteCol) const;

private:
    // Where a walk over a line may start: a character boundary and the units before it.
    struct Mark {
        int byte;
        int units;
    };
    // The units of the first `inLine` bytes of a line of `lineLen` bytes at `p`, walked
    // from `i`, which lies on a character boundary `units` units into the line; `i` ends
    // on the first boundary at or after `inLine`.
    static int walk(const uchar *p, int &i, int units, int inLine, int lineLen);
    const QVector<Mark> &marksOf(int line, const uchar *p, int lineLen) const;

    const QByteArray &text;
    QVector<int> starts;       // byte offset of each line's start
    QVector<bool> nonAscii;    // the line holds a byte of 0x80 or above
    // per long line with other than ASCII: a mark at every `markStep` bytes, made when asked
    mutable QHash<int, QVector<Mark>> marks;
};
