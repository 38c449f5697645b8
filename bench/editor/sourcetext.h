// sourcetext.h: the generated source texts the diff benchmarks compare: lines of
// assignments from a fixed word list, the same for the same seed, and a version with
// 1 % of its lines changed; one long line of statements (the long-line benchmarks); and a
// source holding data in one line (the long-line load tests).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <iterator>
#include <random>

// Line n: an indented assignment of a call, four words drawn from rng.
inline QString sourceLine(std::mt19937 &rng, int n)
{
    static const char *const words[] = {"int", "var", "count", "result", "buffer", "index", "return",
                                        "if", "while", "for", "name", "value", "list", "table", "record",
                                        "open", "close", "read", "write", "field"};
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> indent(0, 3);
    // Each draw a statement of its own: the text must not hang on the order a compiler
    // gives the operands of one expression. The indent first, then the words from the
    // last back: the order the texts of the first figures were drawn in.
    const int spaces = indent(rng) * 4;
    const int fourth = word(rng);
    const int third = word(rng);
    const int second = word(rng);
    const int first = word(rng);
    QString line(spaces, QLatin1Char(' '));
    line += QString::fromLatin1(words[first]) + QLatin1Char(' ') + QString::fromLatin1(words[second])
            + QString::number(n) + QStringLiteral(" = ") + QString::fromLatin1(words[third]) + QLatin1Char('(')
            + QString::number(n * 7 % 1000) + QStringLiteral(", ") + QString::fromLatin1(words[fourth])
            + QStringLiteral(");\n");
    return line;
}

inline QStringList sourceLines(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(sourceLine(rng, i));
    return lines;
}

// lines with 100 of them, drawn at random, made anew.
inline QStringList onePercentChanged(QStringList lines)
{
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pick(0, lines.size() - 1);
    for (int k = 0; k < 100; ++k) {
        const int i = pick(rng);
        lines[i] = sourceLine(rng, i + 20000);
    }
    return lines;
}

// n characters of statements in one line, with a German word now and then as a long
// generated line holds them.
inline QByteArray longStatementLine(int n)
{
    const QByteArray piece = "x = a + \xc3\xa4nderung; ";   // 20 bytes, 19 characters
    QByteArray line;
    line.reserve(n + piece.size());
    while (line.size() < n)
        line += piece;
    line.truncate(n);
    return line;
}

// A program whose second line assigns `bytes` bytes of data in one quoted literal, as
// generated sources hold data: "header() {", the line, "}".
inline QByteArray oneDataLineSource(int bytes)
{
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray text;
    text.reserve(bytes + 32);
    text += "header() {\n  s = \"";
    const int end = text.size() + bytes;
    while (text.size() < end)
        text += alphabet;
    text.truncate(end);
    text += "\";\n}\n";
    return text;
}
