// textwidth.cpp: text widths kept per font and text. Building a window measures
// the same captions, titles and sample strings in the same few fonts again and again
// (every size pass, every button and layout of a kind); shaping a string is the costly
// part of it, so each width is measured once and looked up after.
#include "core/textwidth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

constexpr int maxEntries = 4096;    // then the store starts afresh
constexpr int maxTextLength = 256;  // longer texts are measured each time

// QFont's equality covers everything that decides the width: families, pixel and point
// size, weight, style, stretch, style hint and strategy, hinting, spacing, kerning,
// capitalisation. Only fonts with a pixel size are kept: a point size is turned into
// pixels by a resolution that is not part of the font's value.
struct Key {
    QFont font;
    QString text;
    bool operator==(const Key &o) const { return text == o.text && font == o.font; }
};

uint qHash(const Key &k, uint seed = 0) noexcept
{
    return ::qHash(k.text, ::qHash(k.font, seed));
}

struct Store {
    QMutex mutex;
    QHash<Key, double> widths;
    quint64 measured = 0;
    bool watching = false;
};

Store &store()
{
    static Store s;
    return s;
}

// Fonts added or removed change what a family resolves to: the widths go.
void watchFontDatabase(Store &s)
{
    if (s.watching)
        return;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    s.watching = true;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { TextWidths::clear(); });
    QObject::connect(app, &QObject::destroyed, [] {
        Store &st = store();
        QMutexLocker lock(&st.mutex);
        st.watching = false;
        st.widths.clear();
    });
}

bool keepable(const QFont &font, const QString &text)
{
    return font.pixelSize() > 0 && text.size() <= maxTextLength;
}

} // namespace

double TextWidths::width(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    Store &s = store();
    if (!keepable(font, text)) {
        {
            QMutexLocker lock(&s.mutex);
            ++s.measured;
        }
        return QFontMetricsF(font).horizontalAdvance(text);
    }
    Key key{font, text};
    {
        QMutexLocker lock(&s.mutex);
        const auto it = s.widths.constFind(key);
        if (it != s.widths.constEnd())
            return it.value();
        ++s.measured;
    }
    // measured outside the lock: another thread may measure the same text meanwhile,
    // which gives the same width
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    QMutexLocker lock(&s.mutex);
    watchFontDatabase(s);
    if (s.widths.size() >= maxEntries)
        s.widths.clear();
    s.widths.insert(key, w);
    return w;
}

QString TextWidths::zbSample() { return QStringLiteral("AaBbCcMm09"); }

double TextWidths::zbFromSampleWidth(double sampleWidth) { return std::round(sampleWidth / 10.0); }

double TextWidths::getZb(const QFont &font) { return zbFromSampleWidth(width(font, zbSample())); }

void TextWidths::prepareFont(const QFont &font)
{
    // a kept width needs no engine: these ask the engine itself
    const QFontMetricsF fm(font);
    fm.lineSpacing();
    fm.averageCharWidth();
    fm.horizontalAdvance(QLatin1Char('W'));
    getZb(font);
}

quint64 TextWidths::measured()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.measured;
}

void TextWidths::clear()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.widths.clear();
}
