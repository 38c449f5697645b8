// advancetable.cpp: text widths summed from characters' advances and neighbours'
// adjustments. Shaping a string costs microseconds; a list of a million rows measures
// millions of cells, nearly all of them short European texts whose width is the sum of
// their characters' advances and of what each neighbouring pair changes. Both are
// measured by shaping, the first time they are needed, so the sum is the shaped width.
#include "core/advancetable.h"

#include <QChar>

#include <cmath>
#include <cstring>
#include <limits>

AdvanceTable::AdvanceTable(const QFont &font) : fnt(font), fm(font) {}

int AdvanceTable::slotOf(ushort u, int &script)
{
    quint16 &s = slotOfChar[u];
    if (s == unseen) {
        const QChar c(u);
        const QChar::Script sc = c.script();
        const QChar::Category cat = c.category();
        // Common characters (digits, signs, punctuation, blanks, "€") join the script of
        // the text they stand in; marks, format characters and the soft hyphen change
        // the glyphs around them, controls are shown as the font likes; other scripts
        // join, reorder or stack glyphs
        const bool own = sc == QChar::Script_Latin || sc == QChar::Script_Greek || sc == QChar::Script_Cyrillic;
        const bool summable = u >= 0x20 && u != 0xad && !c.isSurrogate() && (own || sc == QChar::Script_Common) &&
                              cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining &&
                              cat != QChar::Mark_Enclosing && cat != QChar::Other_Format &&
                              cat != QChar::Separator_Line && cat != QChar::Separator_Paragraph;
        if (!summable || used >= maxCharacters) {
            // a full table takes no more: such a character is shaped with its text
            if (!summable)
                s = shaped;
            return -1;
        }
        if (used == cap)
            growPairs();
        advances.push_back(fm.horizontalAdvance(QString(c)));
        scriptOfSlot.push_back(own ? quint8(sc) : 0);
        charOfSlot.push_back(u);
        s = quint16(++used);
    }
    if (s == shaped)
        return -1;
    const int slot = s - 1;
    if (scriptOfSlot[size_t(slot)] != 0)
        script = scriptOfSlot[size_t(slot)];
    return slot;
}

// The pair table doubles (up to maxCharacters squared); what was measured stays.
void AdvanceTable::growPairs()
{
    const int newCap = cap == 0 ? firstCap : cap * 2;
    std::vector<float> grown(size_t(newCap) * size_t(newCap), std::numeric_limits<float>::quiet_NaN());
    for (int a = 0; a < cap; ++a)
        std::memcpy(grown.data() + size_t(a) * size_t(newCap), pairs.data() + size_t(a) * size_t(cap),
                    sizeof(float) * size_t(cap));
    pairs.swap(grown);
    cap = newCap;
}

// What shaping the two characters together adds to their advances; the advances are
// multiples of 1/64 pixel, so the difference and every sum of them are exact.
double AdvanceTable::pair(int a, int b)
{
    float &p = pairs[size_t(a) * size_t(cap) + size_t(b)];
    if (std::isnan(p)) {
        const QChar two[] = {QChar(charOfSlot[size_t(a)]), QChar(charOfSlot[size_t(b)])};
        p = float(fm.horizontalAdvance(QString(two, 2)) - advances[size_t(a)] - advances[size_t(b)]);
    }
    return double(p);
}

double AdvanceTable::width(const QString &text)
{
    const int n = text.size();
    if (n == 0)
        return 0;
    if (slotOfChar.empty())
        slotOfChar.assign(0x10000, quint16(unseen));   // made on first use: a list that measures nothing keeps no table
    const QChar *s = text.constData();
    double w = 0;
    int prev = -1;
    ushort prevChar = 0;
    int script = 0;   // the text's own script once one has come
    for (int i = 0; i < n; ++i) {
        const ushort u = s[i].unicode();
        int sc = script;
        const int slot = slotOf(u, sc);
        // "ffi" and "ffl", ligatures of three letters, which no pair shows; two scripts,
        // which are shaped apart, so that a sign between them kerns with neither
        if (slot < 0 || (u == 'f' && prevChar == 'f') || (script != 0 && sc != script)) {
            ++whole;
            return fm.horizontalAdvance(text);
        }
        script = sc;
        w += advances[size_t(slot)];
        if (prev >= 0) {
            const float p = pairs[size_t(prev) * size_t(cap) + size_t(slot)];
            w += std::isnan(p) ? pair(prev, slot) : double(p);
        }
        prev = slot;
        prevChar = u;
    }
    return w;
}
