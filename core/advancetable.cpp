// advancetable.cpp: text widths summed from characters' advances and neighbours'
// adjustments. Shaping a string costs microseconds; a list of a million rows measures
// millions of cells, nearly all of them short Latin texts whose width is the sum of
// their characters' advances and of what each neighbouring pair changes. Both are
// measured by shaping, the first time they are needed, so the sum is the shaped width.
#include "core/advancetable.h"

#include <cmath>
#include <limits>

AdvanceTable::AdvanceTable(const QFont &font) : fnt(font), fm(font) {}

double AdvanceTable::advance(int c)
{
    double &a = advances[size_t(c - first)];
    if (std::isnan(a))
        a = fm.horizontalAdvance(QString(QChar(c)));
    return a;
}

// What shaping the two characters together adds to their advances; the advances are
// multiples of 1/64 pixel, so the difference and every sum of them are exact.
double AdvanceTable::pair(int a, int b)
{
    float &p = pairs[size_t(a - first) * count + size_t(b - first)];
    if (std::isnan(p)) {
        const QChar two[] = {QChar(a), QChar(b)};
        p = float(fm.horizontalAdvance(QString(two, 2)) - advance(a) - advance(b));
    }
    return double(p);
}

double AdvanceTable::width(const QString &text)
{
    const int n = text.size();
    if (n == 0)
        return 0;
    if (advances.empty()) {
        // made on first use: a list that never measures a row keeps no table
        advances.assign(count, std::numeric_limits<double>::quiet_NaN());
        pairs.assign(size_t(count) * count, std::numeric_limits<float>::quiet_NaN());
    }
    const QChar *s = text.constData();
    double w = 0;
    int prev = -1;
    for (int i = 0; i < n; ++i) {
        const int u = s[i].unicode();
        // beyond the table; the soft hyphen, shown only where a line breaks; "ffi" and
        // "ffl", ligatures of three letters, which no pair shows: shaped whole
        if (u < first || u > 0xff || u == 0xad || (u == 'f' && prev == 'f')) {
            ++whole;
            return fm.horizontalAdvance(text);
        }
        const double a = advances[size_t(u - first)];
        w += std::isnan(a) ? advance(u) : a;
        if (prev >= 0) {
            const float p = pairs[size_t(prev - first) * count + size_t(u - first)];
            w += std::isnan(p) ? pair(prev, u) : double(p);
        }
        prev = u;
    }
    return w;
}
