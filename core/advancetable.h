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

    // The width of text as QFontMetricsF(font).horizontalAdvance(text) gives it. A text
    // whose characters need no shaping beyond pairs (Latin, Greek and Cyrillic letters,
    // digits, signs and punctuation, one of those scripts in a text) is summed from
    // the table, which takes each character the first time it is met (shaping such a
    // text moves a glyph only by the pair it stands in: kerning, or a two-letter
    // ligature); any other text is shaped whole: combining marks, invisible format
    // characters, scripts that join or reorder, two scripts in one text, more
    // characters than the table holds.
    double width(const QString &text);
    const QFont &font() const { return fnt; }
    // How many texts were shaped whole rather than summed (for tests).
    quint64 shapedWhole() const { return whole; }
    // How many characters the table holds (for tests).
    int characters() const { return used; }
    // The most characters the table takes; a text with others is shaped whole.
    static constexpr int maxCharacters = 1024;

private:
    // What a character is to the sum.
    enum : quint16 { unseen = 0, shaped = 0xffff };
    static constexpr int firstCap = 256;
    // The character's slot, taken when it is first met; -1 when texts with it are
    // shaped whole. script gets the character's script when it is one of its own
    // (Latin, Greek, Cyrillic), else stays as it was.
    int slotOf(ushort u, int &script);
    double pair(int a, int b);
    void growPairs();

    QFont fnt;
    QFontMetricsF fm;
    std::vector<quint16> slotOfChar;   // per UTF-16 code unit: unseen, shaped, or slot + 1
    std::vector<quint8> scriptOfSlot;  // 0 common to all scripts, else the QChar::Script
    std::vector<double> advances;      // per slot
    std::vector<ushort> charOfSlot;
    std::vector<float> pairs;          // cap x cap by slots, NaN: not yet measured
    int cap = 0;
    int used = 0;
    quint64 whole = 0;
};
