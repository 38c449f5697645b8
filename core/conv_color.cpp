// conv_color.cpp: colours between the protocol's float components, hexadecimal
// names and QColor; text colour for a background; hue, lightness, saturation.
#include "core/conv.h"

namespace {

// Components come from records and may be anything; QColor refuses values
// outside 0..1 with an invalid colour, so they are held to the range here.
float unit(float v)
{
    if (!(v > 0))   // also a value that is no number
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace

QColor Conv::float2QColor(float r, float g, float b, float a)
{
    return QColor::fromRgbF(unit(r), unit(g), unit(b), unit(a));
}

QColor Conv::float2QColor(const float rgb[3], float alpha)
{
    if (!rgb)
        return float2QColor(0, 0, 0, alpha);
    return float2QColor(rgb[0], rgb[1], rgb[2], alpha);
}

QColor Conv::float2QColor(const float rgba[4])
{
    if (!rgba)
        return float2QColor(0, 0, 0, 1);
    return float2QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void Conv::qColor2Float(float out[4], const QColor &c)
{
    if (!out)
        return;
    out[0] = float(c.redF());
    out[1] = float(c.greenF());
    out[2] = float(c.blueF());
    out[3] = float(c.alphaF());
}

QString Conv::float2Hexcol(float r, float g, float b, float a)
{
    return float2QColor(r, g, b, a).name();
}

void Conv::copyColor(const float *from, float *to)
{
    if (!from || !to)
        return;
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

QColor Conv::txtColFromBgCol(const QColor &bg)
{
    const double lum = 0.2999 * bg.redF() + 0.587 * bg.greenF() + 0.114 * bg.blueF();
    return lum > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void Conv::rgb2hls(double r, double g, double b, double &h, double &l, double &s)
{
    const double mx = qMax(r, qMax(g, b));
    const double mn = qMin(r, qMin(g, b));
    const double d = mx - mn;
    l = (mx + mn) / 2;
    if (d < 0.00001) {
        h = 0;
        s = 0;
        return;
    }
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
    if (h < 0)
        h += 360;
}
