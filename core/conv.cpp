// conv.cpp: Conv construction, the server character set, byte fields and strings,
// millimetre rounding, font sizes, cursor codes, dates and file times.
#include "core/conv.h"
#include "core/convutil.h"
#include "core/textwidth.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QTextCodec>

#include <sys/stat.h>

#include <cmath>
#include <cstring>

std::atomic<QTextCodec *> Conv::_basisZeichensatzServer{nullptr};

namespace {

bool usableMmPerPx(double v)
{
    return std::isfinite(v) && v > 0;
}

// Field width in bytes that a uint maximum allows without overflowing an int.
int capWidth(uint max)
{
    return int(qMin<uint>(max, 0x7fffffffU));
}

// Largest cut <= n that does not split a UTF-8 sequence of b.
int utf8Boundary(const QByteArray &b, int n)
{
    int cut = n;
    while (cut > 0 && cut < b.size() && (uchar(b.at(cut)) & 0xC0) == 0x80)
        --cut;
    return cut;
}

constexpr int maxDecimals = 18;   // as many as a number field can carry

void roundMm(double &mm, double mmPerPx)
{
    if (!(mm > 0)) {   // also catches a value that is no number
        mm = 0;
        return;
    }
    const double px = std::round(mm / mmPerPx);   // halves away from zero
    mm = qMax(1.0, px) * mmPerPx;
}

} // namespace

Conv::Conv(const kcrbhwinfoTyp &hw)
{
    setHwinfo(hw);
}

void Conv::setHwinfo(const kcrbhwinfoTyp &hw)
{
    double x = hw.mmPerPxX, y = hw.mmPerPxY, dpi = hw.dotsPerInchX;
    // a record of zeros (print server) or an unmeasured screen: assume 96 dpi
    if (!usableMmPerPx(x) || !usableMmPerPx(y)) {
        dpi = hwFallbackDpi;
        x = 25.4 / hwFallbackDpi;
        y = 25.4 / hwFallbackDpi;
    }
    mmPerPxX.store(x, std::memory_order_relaxed);
    mmPerPxY.store(y, std::memory_order_relaxed);
    dpiX.store(dpi, std::memory_order_relaxed);
    // a finger needs more slack than a mouse before a touch counts as a move
    const double tolMm = (hw.flags & hwFlagTouch) ? 0.75 : 0.3;
    moveTol = std::ceil(tolMm / x);
}

// --- server character set

namespace {
// The ASCII that fields, paths and the protocol rely on; DOS code pages map the other
// control bytes to graphics, which harms nothing.
bool isPlainAscii(int b) { return (b >= 0x20 && b < 0x7f) || b == 0 || b == '\t' || b == '\n' || b == '\r'; }
} // namespace

bool Conv::isAsciiCodePage(QTextCodec *c)
{
    if (!c)
        return false;
    // every byte alone is one character, and plain ASCII is itself both ways
    QByteArray ascii;
    QString asciiText;
    for (int b = 0; b < 256; ++b) {
        QTextCodec::ConverterState st(QTextCodec::IgnoreHeader);
        const char byte = char(b);
        const QString u = c->toUnicode(&byte, 1, &st);
        if (u.size() != 1 || st.remainingChars != 0)
            return false;
        if (isPlainAscii(b)) {
            if (u.at(0).unicode() != b)
                return false;
            ascii += byte;
            asciiText += QChar(b);
        }
    }
    QTextCodec::ConverterState st(QTextCodec::IgnoreHeader);
    return c->fromUnicode(asciiText.constData(), asciiText.size(), &st) == ascii;
}

bool Conv::setBasisZeichensatzServer(const char *name)
{
    if (!name || !*name)
        return false;
    QTextCodec *c = QTextCodec::codecForName(name);
    // it becomes the local 8-bit codec of the whole process: a set of several bytes
    // per character would corrupt every 8-bit field and file name
    if (!isAsciiCodePage(c))
        return false;
    // Both are single atomic pointers and Qt never deletes a codec while the
    // program runs, so a conversion in another thread keeps a valid codec.
    _basisZeichensatzServer.store(c);
    QTextCodec::setCodecForLocale(c);
    return true;
}

QTextCodec *Conv::getBasisZeichensatzServer()
{
    QTextCodec *c = _basisZeichensatzServer.load();
    if (!c) {
        QTextCodec *iso = QTextCodec::codecForName("ISO-8859-15");
        QTextCodec *expected = nullptr;
        _basisZeichensatzServer.compare_exchange_strong(expected, iso);
        c = _basisZeichensatzServer.load();
    }
    return c;
}

bool Conv::isValidCodec(const char *bytes, int len, const QString &name)
{
    QTextCodec *c = QTextCodec::codecForName(name.toLatin1());
    if (!c || len < 0 || (len > 0 && !bytes))
        return false;
    QTextCodec::ConverterState state;
    c->toUnicode(bytes, len, &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// --- byte fields and strings

int Conv::copyKKString(const QString &s, uchar *f, int n)
{
    if (!f || n <= 0)
        return 0;
    QTextCodec *codec = QTextCodec::codecForLocale();   // once: a switch may happen meanwhile
    const QByteArray b = codec->fromUnicode(s);
    int len = b.size();
    if (len >= n) {
        len = n - 1;
        if (codec->mibEnum() == 106)   // UTF-8 locale before the server's set is known
            len = utf8Boundary(b, len);
    }
    std::memcpy(f, b.constData(), size_t(len));
    f[len] = 0;
    return len + 1;
}

void Conv::cpyKKString(const QString &s, uchar *f, int n)
{
    if (!f || n <= 0)
        return;
    const QByteArray b = QTextCodec::codecForLocale()->fromUnicode(s);
    const int len = qMin(b.size(), n);
    std::memcpy(f, b.constData(), size_t(len));
    std::memset(f + len, ' ', size_t(n - len));
}

int Conv::copyKKStringUtf8(const QString &s, uchar *f, int n)
{
    if (!f || n <= 0)
        return 0;
    const QByteArray b = s.toUtf8();
    if (b.size() < n) {
        std::memcpy(f, b.constData(), size_t(b.size()));
        f[b.size()] = 0;
        return b.size() + 1;
    }
    // a full field keeps whole characters only, so the reader never meets half a one
    const int cut = utf8Boundary(b, n);
    std::memcpy(f, b.constData(), size_t(cut));
    if (cut < n) {
        f[cut] = 0;
        return cut + 1;
    }
    return n;
}

int Conv::getFlen(const uchar *f, int max)
{
    if (!f || max <= 0)
        return 0;
    int n = 0;
    while (n < max && f[n] != 0)
        ++n;
    while (n > 0 && f[n - 1] <= 0x20)
        --n;
    return n;
}

QString Conv::getKkString(const uchar *f, uint max)
{
    const int n = getFlen(f, capWidth(max));
    if (n == 0)
        return QString();
    return QTextCodec::codecForLocale()->toUnicode(reinterpret_cast<const char *>(f), n);
}

QString Conv::getUtf8String(const uchar *f, uint max)
{
    const int n = getFlen(f, capWidth(max));
    return QString::fromUtf8(reinterpret_cast<const char *>(f), n);
}

int Conv::toCharArray(const QString &s, QChar *a, int n)
{
    if (!a || n <= 0)
        return 0;
    const int len = qMin(s.size(), n);
    for (int i = 0; i < len; ++i)
        a[i] = s.at(i);
    if (len < n)
        a[len] = QChar(0);
    return len;
}

int Conv::fromCharArray(QString &s, const QChar *a, int n)
{
    s.clear();
    if (!a || n <= 0)
        return 0;
    int len = 0;
    while (len < n && !a[len].isNull())
        ++len;
    s = QString(a, len);
    return len;
}

void Conv::trimm(QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
}

QString Conv::utfCodePointToString(int cp)
{
    if (cp < 0 || cp > 0x10FFFF)
        return QString();
    if (cp < 0x10000)
        return QString(QChar(ushort(cp)));
    const QChar pair[2] = {QChar(ushort(0xD800 + (cp - 0x10000) / 1024)),
                           QChar(ushort(0xDC00 + cp % 1024))};
    return QString(pair, 2);
}

// --- millimetres and pixels

void Conv::roundMmH(double &mm) const
{
    roundMm(mm, mmPerPxX.load(std::memory_order_relaxed));
}

void Conv::roundMmV(double &mm) const
{
    roundMm(mm, mmPerPxY.load(std::memory_order_relaxed));
}

// --- sizes from fonts

double Conv::getZb(QFontMetricsF *fm)
{
    if (!fm)
        return 0;
    return TextWidths::zbFromSampleWidth(fm->horizontalAdvance(TextWidths::zbSample()));
}

QString Conv::getCheckBoxbStyle()
{
    const double x = mmPerPxX.load(std::memory_order_relaxed);
    const int e = x != 0 ? int(5.2 / x) : 20;
    checkBoxStyle = QStringLiteral("QCheckBox::indicator { width:%1px; height:%1px;}").arg(e);
    return checkBoxStyle;
}

// The arithmetic of getSkalAnz once the label extent is known.
int Conv::skalAnz(double length, double extent, double min, double max, int decimals)
{
    const double labelPx = qMax(1.0, std::ceil(extent));   // a label takes a pixel at least
    int n = toIntSaturated(length / labelPx);
    if (n < 3)
        n = 2;
    const double g = std::pow(10.0, qBound(0, decimals, maxDecimals));
    double step = g * (max - min) / n;
    double m = 1;
    if (!std::isfinite(step))
        return 0;
    while (step > 10) {
        step /= 10;
        m *= 10;
    }
    double l = 10;
    if (step <= 1)
        l = 1;
    else if (step <= 2)
        l = 2;
    else if (step <= 5)
        l = 5;
    return toIntSaturated((max - min) / (m * l / g));
}

// --- other conversions

Qt::CursorShape Conv::getCursorTyp(char code)
{
    switch (code) {
    case 1: return Qt::CrossCursor;
    case 2: return Qt::WaitCursor;
    case 3: return Qt::PointingHandCursor;
    case 4: return Qt::WhatsThisCursor;
    case 5: return Qt::BusyCursor;
    default: return Qt::ArrowCursor;
    }
}

uzeit Conv::date2uhr(const QDateTime *t)
{
    if (!t || !t->isValid())
        return 0;
    const qint64 secs = t->toSecsSinceEpoch();
    const qint64 minutes = secs >= 0 ? secs / 60 : -((-secs + 59) / 60);
    const qint64 u = minutes + qint64(kkzeitEpoch1970);
    if (u <= 0 || u > qint64(UINT32_MAX))
        return 0;
    return uzeit(u);
}

int Conv::getModTime(kc_fileTyp *f)
{
    if (!f)
        return -1;
    f->modTime = 0;
    // the path must end inside its field, or it is no path at all
    if (!std::memchr(f->path, 0, sizeof f->path))
        return -1;
    struct stat st;
    const int rc = ::stat(f->path, &st);
    if (rc == 0)
        f->modTime = kkzeit_get_utime(st.st_mtime, nullptr);
    return rc;
}

QString Conv::getDebugTime()
{
    char buf[40] = {};
    kkzeit0(24, buf);
    return QLatin1Char('d') + QString::fromLatin1(buf);
}
