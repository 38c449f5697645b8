// gchart.cpp: the chart's set-up, scales, late rows and rows-fit report. Painting and
// tool tips are in gchart_paint.cpp.
#include "graphics/gchart.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/convutil.h"
#include "core/modelrecords.h"
#include "net/gobjcreators.h"
#include "program/r4prog.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// the design model's default line width of lines and charts (mm), wire offset 320
constexpr int desLineWidth = (320 - 144) / 8;

// init writes these over record numbers that are 0, so a 0 in the record cannot select a colour,
// brush or font of its own.
constexpr qint8 defaultColB = 40;
constexpr qint8 defaultColC = 41;
constexpr qint8 defaultColA = 42;
constexpr qint8 defaultBrushPlot = 39;
constexpr qint8 defaultColD = 13;
constexpr qint8 defaultFontB = -3;
constexpr qint8 defaultFontA = -1;

// Half away from zero; a measure that is no number counts as 0.
double roundPx(double v)
{
    return std::isfinite(v) ? std::round(v) : 0.0;
}

bool isMinuteType(char t)
{
    // Both letters mark time scales, whose range calcSkala divides by 60 to get its steps.
    return t == 'T' || t == 't';
}

kkccfeldTyp field(char type, int length, int decimals)
{
    // Cleared as a whole first, so the members not set below are 0. A negative length is raised to
    // 0 before the cast, which would otherwise turn it into a huge unsigned number.
    kkccfeldTyp f;
    std::memset(&f, 0, sizeof f);
    f.position = 1;
    f.length = uint32_t(std::max(0, length));
    f.type = type;
    f.decimals = int8_t(decimals);
    return f;
}

} // namespace

void Gchart::widenSkal(Kc_gchartClass &scale)
{
    if (!std::isfinite(scale.min))
        scale.min = 0;
    if (!std::isfinite(scale.max))
        scale.max = 0;
    const double range = scale.max - scale.min;
    if (range > 0 && std::isfinite(range))
        return;
    if (!std::isfinite(range)) {
        // bounds whose distance is beyond every double
        scale.min = 0;
        scale.max = 2;
        return;
    }
    // Equal bounds of 5 become 4 to 6, equal bounds of 0 become 0 to 2, and the reversed pair 10
    // and 3 becomes 9 to 11.
    if (scale.min > 0)
        scale.min -= 1;
    scale.max = scale.min + 2;
    // bounds so large that 2 does not change them
    if (!(scale.max - scale.min > 0)) {
        scale.min = 0;
        scale.max = 2;
    }
}

namespace {

// Formats value by sk's descriptors into a text of length bytes at most; returns the
// conversion's error number.
int formatSkal(double value, const skalTyp &sk, int length, QString &out)
{
    // Copies, because the display length may be cut below while the scale's own descriptors must
    // stay as they are.
    kkccfeldTyp src = sk.src;
    kkccfeldTyp dst = sk.dst;
    unsigned char in[8] = {};
    // The bytes put in must match the source descriptor: eight of a double for 'r', four of an
    // integer for the rest. Saturating keeps a huge bound from overflowing the integer.
    if (src.type == 'r') {
        std::memcpy(in, &value, sizeof value);
    } else {
        const qint32 n = toIntSaturated(value);
        std::memcpy(in, &n, sizeof n);
    }
    unsigned char buf[256];
    std::memset(buf, 0, sizeof buf);
    // At most 255 bytes are asked for, which leaves a zero at the end of the 256-byte buffer.
    if (dst.length >= sizeof buf)
        dst.length = sizeof buf - 1;
    const int err = kkcc(&src, &dst, in, buf);
    out = Conv::getKkString(buf, uint(std::clamp(length, 0, int(sizeof buf) - 1)));
    return err;
}

} // namespace

Gchart::Gchart(const uchar *rec, quint32 len, R4prog *prog)
    : KcgchartClass(rec, len), prog(prog), gdraw(prog ? prog->getGdraw() : nullptr)
{
    setObjectName(QStringLiteral("Gchart"));
    // Called from the constructor this is Gchart's own init, so row height and fixed height are
    // set before a row can be added.
    init();
}

Gchart::~Gchart()
{
    QMutexLocker lock(&mutex);
    rows.clear();
    paths.clear();
}

bool Gchart::event(QEvent *e)
{
    qDebug() << Conv::getDebugTime() << "Gchart Event:" << e;
    return KcgchartClass::event(e);
}

int Gchart::rowCount() const
{
    QMutexLocker lock(&mutex);
    return rows.size();
}

void Gchart::init()
{
    // The defaults go into the record members themselves, so a later init finds them set and just
    // derives the sizes again.
    if (colB == 0)
        colB = defaultColB;
    if (colC == 0)
        colC = defaultColC;
    if (colA == 0)
        colA = defaultColA;
    if (brushPlot == 0)
        brushPlot = defaultBrushPlot;
    if (colD == 0)
        colD = defaultColD;
    if (fontB == 0)
        fontB = defaultFontB;
    if (fontA == 0)
        fontA = defaultFontA;

    const Conv *conv = prog ? prog->getConv() : nullptr;
    auto mmH = [conv](double mm) { return conv && std::isfinite(mm) ? conv->mm2pixH(mm) : 0.0; };

    // computed first and published under the mutex: the connection thread reads the
    // row height and fixed height when rows arrive
    const QColor a = prog ? prog->getModCol(char(colA)) : QColor();
    const QColor b = prog ? prog->getModCol(char(colB)) : QColor();
    const QColor c = prog ? prog->getModCol(char(colC)) : QColor();
    const QColor d = prog ? prog->getModCol(char(colD)) : QColor();
    const double frame = roundPx(mmH(rahmBreite));
    // With other units the width stays 0, and paint then takes the width of the rectangle it is
    // given.
    const double w = posBlock.gro == 19 ? roundPx(mmH(posBlock.width)) : 0.0;
    // The chart is built in the connection thread: the controller's own fonts are
    // made, cached and reported about in the GUI thread, so fresh copies are built
    // here. Fonts and their metrics themselves may be used in any thread.
    const QFont fa = prog ? prog->fontCopy(fontA) : QFont();
    const QFont fb = prog ? prog->fontCopy(fontB) : QFont();
    const QFontMetricsF fmA(fa);
    const QFontMetricsF fmB(fb);
    const double la = fmA.lineSpacing();
    const double lb = fmB.lineSpacing();
    const double hs = roundPx(0.5 * fmA.horizontalAdvance(QLatin1Char(' ')));
    const auto models = baseData.modelsHere();
    const double lw = roundPx(mmH(models.des ? models.des->mass[desLineWidth] : 0.0));
    // a row is at least a pixel high: the fit counts divide by it
    const double rh = std::max(1.0, roundPx(la + lw));
    // The height that does not depend on the rows. With frame 2, half space 3, a label line of 14
    // and a legend of 16 + 6, it adds up to 4 + 6 + 14 + 22 = 46.
    double fixed = 2 * frame + 2 * hs;
    // Filled as copies, so that skal1 and skal2 change together with the other results under the
    // mutex.
    skalTyp s1 = skal1;
    skalTyp s2 = skal2;
    if (art != 2) {
        initSkal(s1, skal[0], fmB);
        initSkal(s2, skal[1], fmA);
        if (!(skal[0].flags & SKAL_NO_LABEL_LINE))
            fixed += lb;
    } else {
        // the pie reads the vertical maximum as it is; only a bound that is no number
        // is taken as 0
        for (Kc_gchartClass *s : {&skal[0], &skal[1]}) {
            if (!std::isfinite(s->min))
                s->min = 0;
            if (!std::isfinite(s->max))
                s->max = 0;
        }
    }
    double legend = 0;
    if ((flags & 0x01) && anzSerien > 0) {
        legend = la + 2 * hs;
        fixed += legend;
    }
    // Each row's height includes one line width; the bars need one more line to close the last
    // row.
    if (art == 1)
        fixed += lw;

    {
        QMutexLocker lock(&mutex);
        colourA = a;
        colourB = b;
        colourC = c;
        colourD = d;
        rahm = frame;
        width = w;
        textFont = fa;
        skalFont = fb;
        lineA = la;
        lineB = lb;
        halfSpace = hs;
        space = 2 * hs;
        line = lw;
        halfLine = lw * 0.5;
        rowHeight = rh;
        fixedHeight = fixed;
        legendHeight = legend;
        skal1 = s1;
        skal2 = s2;
        // Comes after rowHeight and fixedHeight, from which it computes the height.
        updateHeight();
    }
    reportPending.store(true);
}

void Gchart::takeRecord(const Gobj &from)
{
    KcgchartClass::takeRecord(from);
    {
        QMutexLocker lock(&mutex);
        rows.clear();
        paths.clear();
        // An empty plot rectangle makes getTooltext answer with no text until the next paint has
        // stored a new one.
        plotRect = QRectF();
    }
    reportPending.store(true);
}

void Gchart::initSkal(skalTyp &sk, Kc_gchartClass &scale, const QFontMetricsF &fm)
{
    widenSkal(scale);
    // Types up to 0x40 have no formatted labels. The width 0 is the sign for the painting code to
    // measure the row names with getWmax instead. The cast keeps codes from 0x80 on from counting
    // as negative.
    if (uchar(scale.typ) <= 0x40) {
        sk.breite = 0;
        return;
    }
    const int shown = scale.typ == 'T' ? 5 : scale.typ == 't' ? 8 : scale.len;
    sk.dst = field(scale.typ, shown, scale.dec);
    // Types and lengths here go with formatSkal, which supplies eight bytes for 'r' and four for
    // anything else; change both together.
    if (scale.typ == 'D' || scale.typ == 'Q' || scale.typ == 'V')
        sk.src = field('u', 4, 0);
    else if (isMinuteType(scale.typ))
        sk.src = field('U', 4, 0);
    else
        sk.src = field('r', 8, 0);
    QString label;
    // The text of the maximum is measured for the whole scale, and its width is the room each
    // label gets. If the conversion fails, the error text is measured in its place.
    if (const int err = formatSkal(scale.max, sk, scale.len, label))
        label = QStringLiteral("Skal Err") + QString::number(err);
    sk.breite = fm.horizontalAdvance(label);
}

QString Gchart::getWtext(double value, const skalTyp &sk) const
{
    QString text;
    formatSkal(std::isfinite(value) ? value : 0.0, sk, int(sk.dst.length), text);
    return text;
}

int Gchart::calcSkala(char mode, double length, const Kc_gchartClass &scale) const
{
    int n;
    // Time scales get one step per 60 units: a range of 3600 gives 60 steps, cut to 40 when just
    // 40 pixels are available.
    if (isMinuteType(scale.typ)) {
        n = toIntSaturated(roundPx((scale.max - scale.min) / 60));
    } else {
        kkccfeldTyp desc = field(scale.typ, scale.len, scale.dec);
        QFont font = skalFont;
        n = Conv::getSkalAnz(mode, length, scale.min, scale.max, &desc, &font);
    }
    // a step below a pixel draws nothing of its own, and the painting loops run once
    // per step
    const int most = std::max(1, toIntSaturated(length));
    // Even a length of 0 or less gives one step, so callers may divide by the result.
    return std::clamp(n, 1, most);
}

QString Gchart::rowName(const chartzeileTyp &row, const Kc_gchartClass &scale) const
{
    // With this flag the name comes from the value records, as addWert stores it; otherwise the
    // row's first label serves.
    if (scale.flags & SKAL_ROW_NAMES)
        return row.name;
    return row.texte.isEmpty() ? QString() : row.texte.first().first;
}

void Gchart::getWmax(skalTyp &sk, const Kc_gchartClass &scale, const QFontMetricsF &fm)
{
    for (const chartzeileTyp &row : qAsConst(rows)) {
        const QString name = rowName(row, scale);
        if (!name.isEmpty())
            sk.breite = std::max(sk.breite, fm.horizontalAdvance(name));
    }
}

// The pointer leads into rows and is good only until the next append. With three rows, index 3 and
// index 9 both create the fourth row.
chartzeileTyp *Gchart::rowFor(quint8 index, quint8 flags, bool values)
{
    // a record without bit 1 or 2 carries nothing
    if (!(flags & CHART_ROW_VALID))
        return nullptr;
    if (index < rows.size()) {
        chartzeileTyp &row = rows[index];
        if (flags & CHART_ROW_CLEAR) {
            if (values)
                row.werte.clear();
            else
                row.texte.clear();
        }
        return &row;
    }
    // an index beyond the end appends: rows never have gaps
    rows.append(chartzeileTyp());
    return &rows.last();
}

void Gchart::rowGrown(chartzeileTyp &row, int entries)
{
    // The rectangles only grow, so whichever of values and labels is longer decides their number.
    if (row.rects.size() < entries)
        row.rects.resize(entries);
    updateHeight();
}

void Gchart::updateHeight()
{
    // The caller holds the mutex. Five rows of 18 pixels with a fixed height of 46 make 136.
    height = rows.size() * rowHeight + fixedHeight;
}

void Gchart::addWert(KcgchartwClass *rec)
{
    // Takes ownership before the first return, so rec is freed on each path. Declared ahead of the
    // lock, it is destroyed after the mutex is released.
    const std::unique_ptr<KcgchartwClass> owned(rec);
    if (!rec)
        return;
    QMutexLocker lock(&mutex);
    chartzeileTyp *row = rowFor(rec->zeile, rec->flags, true);
    if (!row)
        return;
    if (skal[0].flags & SKAL_ROW_NAMES)
        row->name = rec->name;
    row->werte.reserve(row->werte.size() + rec->werte.size());
    for (ChartWert w : qAsConst(rec->werte)) {
        // The record counts series from 1, the chart from 0: 3 becomes 2. Anything out of range,
        // such as 0 or a byte of 200 read as -56, falls to the first series.
        const qint8 s = qint8(w.serie);
        w.serie = quint8(s >= 1 && s <= anzSerien ? s - 1 : 0);
        row->werte.append(w);
    }
    rowGrown(*row, row->werte.size());
}

void Gchart::addText(KcgcharttClass *rec)
{
    const std::unique_ptr<KcgcharttClass> owned(rec);
    if (!rec)
        return;
    QMutexLocker lock(&mutex);
    chartzeileTyp *row = rowFor(rec->zeile, rec->flags, false);
    if (!row)
        return;
    // Labels add up over several records for the same row unless a record carries the clear flag.
    row->texte += rec->texte;
    rowGrown(*row, row->texte.size());
}

void Gchart::sendLaybr()
{
    int across;
    int down;
    double spacing;
    {
        // The values are copied so that the mutex is free again before anything is sent.
        QMutexLocker lock(&mutex);
        across = fitH;
        down = fitV;
        spacing = lineA;
    }
    // Leaves the report pending, so a later paint tries again once there is a count.
    if (across == 0 && down == 0)
        return;
    reportPending.store(false);
    if (!prog)
        return;
    // Zeroed memory, so members not filled in below go out as 0.
    auto *rec = static_cast<kcrlaybrTyp *>(std::calloc(1, sizeof(kcrlaybrTyp)));
    if (!rec)
        return;
    rec->hdr.len = sizeof(kcrlaybrTyp);
    // The code's low byte is the group and its high byte the command: 0x1234 would give 0x34 and
    // 0x12.
    rec->hdr.grp = quint8(kcrlaybrCode & 0xff);
    rec->hdr.cmd = quint8(kcrlaybrCode >> 8);
    rec->parevnr = quint32(posBlock.parevnr);
    rec->parlayevnr = quint8(posBlock.parlayevnr & 0xff);
    // the counts travel as bytes
    rec->anzH = quint8(std::clamp(across, 0, 255));
    rec->anzV = quint8(std::clamp(down, 0, 255));
    const Conv *conv = prog->getConv();
    rec->zeilenHoehe = conv ? conv->pix2mmV(spacing) : 0.0;
    rec->hoehe = height;
    rec->breite = width;
    prog->sendCmd(&rec->hdr, true, true);
}

QString Gchart::idString() const
{
    return QStringLiteral("gchart(evsub:") + QString::number(quint32(posBlock.evsub))
           + QStringLiteral(", parevnr:") + QString::number(quint32(posBlock.parevnr))
           + QStringLiteral(", parevsub:") + QString::number(quint32(posBlock.parevsub)) + QStringLiteral(").");
}

// --- creator

namespace {

Gobj *makeChart(const uchar *rec, quint32 len, ProgLink *link)
{
    // A link that is not an R4prog gives a null prog, which the chart tests for before using it.
    return new Gchart(rec, len, dynamic_cast<R4prog *>(link));
}

} // namespace

void registerChartCreator()
{
    GobjCreators::registerCreator(gobjKindChart, makeChart);
}
