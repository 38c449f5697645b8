// conv_fields.cpp: the conversions of Conv that go through the field conversion:
// the label width of a chart axis and colour components as decimal texts.
#include "core/conv.h"
#include "core/convutil.h"

#include "base/kkcc.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextCodec>

#include <cmath>
#include <cstring>

namespace {

// Each call has its own descriptors: the shared predefined ones would let two
// threads rewrite each other's lengths.
kkccfeldTyp field(char type, uint32_t length, int decimals)
{
    kkccfeldTyp f;
    std::memset(&f, 0, sizeof f);
    f.position = 1;
    f.length = length;
    f.type = type;
    f.decimals = int8_t(decimals);
    return f;
}

// Characters up to and including the last one above blank.
QString cutAfterLast(const char *buf, int len)
{
    int n = len;
    while (n > 0 && uchar(buf[n - 1]) <= 0x20)
        --n;
    return QString::fromLatin1(buf, n);
}

} // namespace

// --- chart scales

int Conv::getSkalAnz(char dir, double length, double min, double max, kkccfeldTyp *desc,
                     QFont *font)
{
    const QFont f = font ? *font : QFont();
    const QFontMetricsF fm(f);
    double extent = fm.lineSpacing() + 1;
    if (dir == 'h' && desc) {
        // the widest label is taken to be the one of the maximum
        char src[8] = {};
        kkccfeldTyp from;
        if (desc->type == 'D' || desc->type == 'Q') {
            const uzeit u = uzeit(qBound(0.0, std::isfinite(max) ? max : 0.0, double(UINT32_MAX)));
            std::memcpy(src, &u, 4);
            from = field('u', 4, 0);
        } else if (desc->type == 'T' || desc->type == 't') {
            const qint32 minutes = toIntSaturated(max);
            std::memcpy(src, &minutes, 4);
            from = field('U', 4, 0);
        } else {
            std::memcpy(src, &max, 8);
            from = field('r', 8, 0);
        }
        char text[256];
        std::memset(text, ' ', sizeof text);
        kkccfeldTyp to = *desc;
        to.position = 1;
        if (to.length > sizeof text)
            to.length = sizeof text;
        kkcc(&from, &to, reinterpret_cast<uchar *>(src), reinterpret_cast<uchar *>(text));
        extent = fm.horizontalAdvance(cutAfterLast(text, int(to.length)));
    }
    return skalAnz(length, extent, min, max, desc ? desc->decimals : 0);
}

// --- colours as decimal texts

QColor Conv::asci2QColor(const QString *r, const QString *g, const QString *b)
{
    auto component = [](const QString *s) -> float {
        if (!s || s->isEmpty())
            return 0;
        const QByteArray text = QTextCodec::codecForLocale()->fromUnicode(*s).left(25);
        kkccfeldTyp from = field('H', uint32_t(text.size()), text.size() - 1);
        kkccfeldTyp to = field('r', 4, 0);
        QByteArray src = text;
        float v = 0;
        uchar out[4] = {};
        if (kkcc(&from, &to, reinterpret_cast<uchar *>(src.data()), out) == 0)
            std::memcpy(&v, out, 4);
        return v;
    };
    float red = component(r);
    float green = component(g);
    float blue = component(b);
    auto inRange = [](float v) { return v >= 0 && v <= 1; };
    if (!inRange(red))
        red = 1;
    if (!inRange(green))
        green = 0;
    if (!inRange(blue))
        blue = 0;
    return QColor::fromRgbF(red, green, blue, 1);
}

void Conv::color2ascii(const QColor &c, char decimals, QString *r, QString *g, QString *b)
{
    const int dec = qBound(0, int(decimals), 23);   // the text may be 25 long
    auto component = [dec](double value, QString *out) {
        if (!out)
            return;
        const float v = float(value);
        uchar src[4];
        std::memcpy(src, &v, 4);
        char text[32];
        std::memset(text, ' ', sizeof text);
        kkccfeldTyp from = field('r', 4, 0);
        kkccfeldTyp to = field('H', uint32_t(dec + 2), dec);
        if (kkcc(&from, &to, src, reinterpret_cast<uchar *>(text)) != 0) {
            out->clear();
            return;
        }
        *out = cutAfterLast(text, dec + 2);
    };
    component(c.redF(), r);
    component(c.greenF(), g);
    component(c.blueF(), b);
}

