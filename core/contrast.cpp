// contrast.cpp: relative luminance and contrast ratio of sRGB colours.
#include "core/contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double channel(int v)
{
    const double c = v / 255.0;
    // Undoes the sRGB gamma: components up to 10 (10 / 255 = 0.0392) take the straight part, 11
    // and above the power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor &c)
{
    // Alpha is not read, so a translucent colour counts as opaque.
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textOn(const QColor &wanted, const QColor &background)
{
    if (ratio(wanted, background) >= readable)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Near luminance 0.179 both give about 4.58, the least the better one can reach.
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

QColor textOnAll(const QColor &wanted, std::initializer_list<QColor> backgrounds)
{
    auto worst = [&backgrounds](const QColor &text) {
        // The highest possible ratio, so an empty list returns wanted.
        double least = 21.0;
        for (const QColor &b : backgrounds)
            least = std::min(least, ratio(text, b));
        return least;
    };
    if (worst(wanted) >= readable)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Neither may be readable here: with black and white both listed, each scores 1 and the tie
    // gives black.
    return worst(black) >= worst(white) ? black : white;
}

} // namespace Contrast
