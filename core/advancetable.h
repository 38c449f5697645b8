// advancetable.h: text widths of one font from a table of its characters' advances and
// of the adjustments between neighbours, for the long columns of plain texts a list
// measures row by row. Gives what QFontMetricsF::horizontalAdvance gives.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <vector>

class AdvanceTable {
public:
    explicit AdvanceTable(const QFont &font);

    // The width of text as QFontMetricsF(font).horizontalAdvance(text) gives it. Texts of
    // characters from U+0020 to U+00FF are summed from the table (shaping them moves a
    // glyph only by the pair it stands in: kerning, or a two-letter ligature); any other
    // text is shaped whole.
    double width(const QString &text);
    const QFont &font() const { return fnt; }
    // How many texts were shaped whole rather than summed (for tests).
    quint64 shapedWhole() const { return whole; }

private:
    static constexpr int first = 0x20;
    static constexpr int count = 0x100 - first;
    double advance(int c);
    double pair(int a, int b);

    QFont fnt;
    QFontMetricsF fm;
    std::vector<double> advances;   // NaN: not yet measured; empty until the first sum
    std::vector<float> pairs;       // count x count, NaN: not yet measured
    quint64 whole = 0;
};
