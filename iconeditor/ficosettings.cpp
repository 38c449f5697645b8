// ficosettings.cpp: the tool-settings record, read and written field by field.
#include "iconeditor/ficosettings.h"

#include "iconeditor/kvgformat.h"

#include <QRgba64>
#include <cstring>

namespace {
// Converts the icon editor's tool settings between their members and a fixed byte record, and
// fills in values that a record lacks. The offsets place the fields end to end, so the last one,
// at 720 with 128 two-byte units, ends at 976, the record's size. toBytes and fromBytes mirror
// each other over these offsets, so a change to a field's place or width has to be made in both.
// fromBytes takes numbers without a range check; applyDefaults, run after it, replaces the ones it
// tests.
constexpr int offTool = 0;
constexpr int offGrid = 4;
constexpr int offLayer = 8;
constexpr int offShown = 9;
constexpr int offReserved17 = 17;
constexpr int offPattern = 25;
constexpr int offFrame = 26;
constexpr int offLine = 27;
constexpr int offSymbol = 28;
constexpr int offReserved29 = 29;
constexpr int offZoom = 40;
// Sixteen colours of 16 bytes run from 48 to 304, 32 doubles to 560, 32 switch bytes to 592 and 64
// two-byte units to 720. A changed array length shifts what follows it.
constexpr int offColours = 48;
constexpr int offMeasures = 304;
constexpr int offSwitches = 560;
constexpr int offText = 592;
constexpr int offFont = 720;

// The toolkit's colour value: spec (0 invalid, 1 RGB), alpha, red, green, blue, padding.
void putColour(uchar *p, const QColor &c)
{
    // Clearing all 16 bytes first leaves spec 0 for an invalid colour and fixes the padding, so
    // equal colours give equal bytes.
    std::memset(p, 0, 16);
    if (!c.isValid())
        return;
    const QRgba64 v = c.rgba64();
    Kvg::putI32(p, 1);
    const quint16 ch[4] = {v.alpha(), v.red(), v.green(), v.blue()};
    // Each channel goes low byte first: red, i = 1, fills bytes 6 and 7.
    for (int i = 0; i < 4; ++i) {
        p[4 + 2 * i] = uchar(ch[i]);
        p[5 + 2 * i] = uchar(ch[i] >> 8);
    }
}

QColor getColour(const uchar *p)
{
    if (Kvg::getI32(p) != 1)
        return QColor();
    auto u16 = [p](int at) { return quint16(p[at] | p[at + 1] << 8); };
    // Alpha is stored first, at byte 4, but fromRgba64 takes it last.
    return QColor(QRgba64::fromRgba64(u16(6), u16(8), u16(10), u16(4)));
}

void putUnits(uchar *p, const QChar *units, int n)
{
    for (int i = 0; i < n; ++i) {
        p[2 * i] = uchar(units[i].unicode());
        p[2 * i + 1] = uchar(units[i].unicode() >> 8);
    }
}

void getUnits(const uchar *p, QChar *units, int n)
{
    for (int i = 0; i < n; ++i)
        units[i] = QChar(ushort(p[2 * i] | p[2 * i + 1] << 8));
}

QString unitsString(const QChar *units, int n)
{
    // A text that fills the whole array has no null after it, so the count also stops at n.
    int len = 0;
    while (len < n && !units[len].isNull())
        ++len;
    return QString(units, len);
}

void setUnits(QChar *units, int n, const QString &s)
{
    const int len = qMin(n, s.size());
    // The units after the text are set to null, so nothing of a longer earlier text remains.
    for (int i = 0; i < n; ++i)
        units[i] = i < len ? s.at(i) : QChar();
}

QColor rgb16(quint16 r, quint16 g, quint16 b)
{
    return QColor(QRgba64::fromRgba64(r, g, b, 0xffff));
}
} // namespace

QByteArray FicoSettings::toBytes() const
{
    uchar p[size] = {};
    Kvg::putI32(p + offTool, tool);
    Kvg::putI32(p + offGrid, grid);
    p[offLayer] = uchar(layer);
    std::memcpy(p + offShown, shown, 8);
    std::memcpy(p + offReserved17, reserved17, 8);
    p[offPattern] = pattern;
    p[offFrame] = frameStyle;
    p[offLine] = lineStyle;
    p[offSymbol] = symbol;
    std::memcpy(p + offReserved29, reserved29, 11);
    Kvg::putF64(p + offZoom, zoom);
    for (int i = 0; i < colours; ++i)
        putColour(p + offColours + 16 * i, c[i]);
    for (int i = 0; i < measures; ++i)
        Kvg::putF64(p + offMeasures + 8 * i, d[i]);
    std::memcpy(p + offSwitches, f, switches);
    putUnits(p + offText, text, textUnits);
    putUnits(p + offFont, font, fontUnits);
    return QByteArray(reinterpret_cast<const char *>(p), size);
}

void FicoSettings::fromBytes(const QByteArray &data)
{
    // The zero-filled copy lets a short or empty input be read at every offset; bytes past 976 are
    // dropped.
    QByteArray all(size, '\0');
    std::memcpy(all.data(), data.constData(), size_t(qMin(int(size), data.size())));
    const auto *p = reinterpret_cast<const uchar *>(all.constData());
    tool = Kvg::getI32(p + offTool);
    grid = Kvg::getI32(p + offGrid);
    // The byte is signed: 0xff reads as -1, which applyDefaults turns into layer 0.
    layer = qint8(p[offLayer]);
    std::memcpy(shown, p + offShown, 8);
    std::memcpy(reserved17, p + offReserved17, 8);
    pattern = p[offPattern];
    frameStyle = p[offFrame];
    lineStyle = p[offLine];
    symbol = p[offSymbol];
    std::memcpy(reserved29, p + offReserved29, 11);
    zoom = Kvg::getF64(p + offZoom);
    for (int i = 0; i < colours; ++i)
        c[i] = getColour(p + offColours + 16 * i);
    for (int i = 0; i < measures; ++i)
        d[i] = Kvg::getF64(p + offMeasures + 8 * i);
    std::memcpy(f, p + offSwitches, switches);
    getUnits(p + offText, text, textUnits);
    getUnits(p + offFont, font, fontUnits);
}

void FicoSettings::applyDefaults()
{
    if (zoom < 1 || zoom > 100)
        zoom = 1;
    if (layer < 0 || layer > 7)
        layer = 0;
    const QColor red = rgb16(0xffff, 0, 0);
    if (!c[10].isValid())
        c[10] = red;
    if (!c[11].isValid())
        c[11] = rgb16(0xffff, 0, 0xffff);
    if (!c[14].isValid())
        c[14] = rgb16(0, 0, 0xffff);
    // The two switches are turned on only when C12 was missing, so this test has to come before
    // the loop below, which would make C12 valid.
    if (!c[12].isValid()) {
        c[12] = red;
        f[16] = 1;
        f[19] = 1;
    }
    if (!c[13].isValid())
        c[13] = rgb16(0, 41120, 41120);
    // Covers the eleven colours not tested above.
    for (QColor &col : c)
        if (!col.isValid())
            col = red;
    if (symbol == 0)
        symbol = 1;
    if (d[21] < 5)
        d[21] = 10;
}

QString FicoSettings::textString() const
{
    return unitsString(text, textUnits);
}

QString FicoSettings::fontString() const
{
    return unitsString(font, fontUnits);
}

void FicoSettings::setText(const QString &s)
{
    setUnits(text, textUnits, s);
}

void FicoSettings::setFont(const QString &s)
{
    setUnits(font, fontUnits, s);
}
