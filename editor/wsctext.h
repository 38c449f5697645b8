// wsctext.h: the lines of a checked UTF-8 text: where each begins, a line as text, and a
// column of the checker (bytes) as the column of the editor (UTF-16 code units).
#pragma once

#include <QByteArray>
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
    int utf16Col(int line, int byteCol) const;

private:
    const QByteArray &text;
    QVector<int> starts;   // byte offset of each line's start
};
