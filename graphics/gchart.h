// gchart.h: Gchart, the painted chart of a layout (columns, bars, pie, lines) with
// its late value and label rows, its scales and its rows-fit report.
#pragma once

#include "base/kkcc.h"
#include "net/records/kcgchart.h"

#include <QFont>
#include <QMutex>
#include <QPainterPath>
#include <QRectF>
#include <QVector>

#include <atomic>

class Gdraw;
class QFontMetricsF;
class QPainter;
class QTransform;
class R4prog;

// A scale as painting needs it: the width of its widest label (pixels) and the two
// descriptors that format its labels.
struct skalTyp {
    double breite = 0;
    kkccfeldTyp src{};        // 'u' or 'U' of 4 bytes, or 'r' of 8
    kkccfeldTyp dst{};        // display length, the scale's type letter and decimals
};

// One row of the chart: its labels, its values and, for horizontal bars, the
// rectangle of each bar as painted last.
struct chartzeileTyp {
    QVector<ChartText> texte;
    QVector<ChartWert> werte;
    QVector<QRectF> rects;    // as many as the larger of values and labels
    QString name;
};

// Built in the connection thread, which later adds rows (addWert, addText) under the
// chart's mutex; painted and asked for tool tips in the GUI thread under the same
// mutex. The derived sizes below are pixels.
class Gchart : public KcgchartClass {
    Q_OBJECT
public:
    Gchart(const uchar *rec, quint32 len, R4prog *prog);
    ~Gchart() override;

    bool event(QEvent *e) override;
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    bool hasToolText() override { return true; }
    // Defaults written back into the record, colours, fonts, sizes and scales; the
    // next paint reports the rows that fit.
    void init() override;
    // A new definition: its record data, no rows, width and height kept.
    void takeRecord(const Gobj &from) override;

    // Connection thread: a row of values or labels, by index or appended. Take rec.
    void addWert(KcgchartwClass *rec) override;
    void addText(KcgcharttClass *rec) override;

    // The tool-tip text at a point of the layout; empty when nothing is hit.
    QString getTooltext(double x, double y);

    // Scales.
    void initSkal(skalTyp &sk, Kc_gchartClass &scale, const QFontMetricsF &fm);
    // The range of a scale made usable for division: a bound that is no number
    // counts as 0, an empty or reversed range is widened to 2, a range beyond every
    // double becomes 0 to 2.
    static void widenSkal(Kc_gchartClass &scale);
    // Label steps of a scale over length pixels: at least 1, at most one per pixel.
    int calcSkala(char mode, double length, const Kc_gchartClass &scale) const;
    // Widens sk's label width to the widest row name; the caller holds the mutex.
    void getWmax(skalTyp &sk, const Kc_gchartClass &scale, const QFontMetricsF &fm);
    QString getWtext(double value, const skalTyp &sk) const;

    // The rows-fit report to the server, when a count is not 0; clears the flag.
    void sendLaybr();
    // The next paint reports the rows that fit (the layout's function 10).
    void setReportPending() { reportPending.store(true); }
    bool isReportPending() const { return reportPending.load(); }
    QString idString() const;

    // Control points of a smooth curve through points: 2 (n - 1) for n points.
    static QVector<QPointF> calcControlPoints(const QVector<QPointF> &points);
    static QVector<double> firstControlPoints(const QVector<double> &rhs);

    int rowCount() const;

    R4prog *prog;
    Gdraw *gdraw;

    // Guards the rows, the derived sizes, the plot rectangle, the fit counts and the
    // pie paths.
    mutable QMutex mutex;
    QVector<chartzeileTyp> rows;

    double rahm = 0;          // frame width
    double line = 0;
    double halfLine = 0;
    double space = 0;
    double halfSpace = 0;
    double rowHeight = 1;
    double fixedHeight = 0;
    QFont textFont;           // font A: labels, legend, row names
    QFont skalFont;           // font B: scale labels
    QColor colourA, colourB, colourC, colourD;
    double lineB = 0;         // line spacing of font B
    double lineA = 0;         // line spacing of font A
    double legendHeight = 0;
    int fitV = 0;             // rows that fit down (bars)
    int fitH = 0;             // rows that fit across (columns, lines)
    int drawnRows = 0;        // rows the last paint drew (tool tips divide by them)
    skalTyp skal1;
    skalTyp skal2;
    QRectF plotRect;          // of the last paint; empty before the first
    QVector<QPainterPath> paths;   // pie slices of the last paint

private:
    // The painted size: W and H of the common part.
    struct Area {
        double w = 0;
        double h = 0;
    };
    QString rowName(const chartzeileTyp &row, const Kc_gchartClass &scale) const;
    const QColor &serieColour(int s) const;
    void paintColumns(QPainter &p, const Area &a);
    void paintBars(QPainter &p, const Area &a);
    void paintPie(QPainter &p, const Area &a);
    void paintLinesKind(QPainter &p, const Area &a);
    void paintLegend(QPainter &p, const Area &a);
    void paintSkalaU(QPainter &p, double x, double base, double slot, int count);
    void paintSkalaL(QPainter &p, double base, double step, int steps, double valueStep);
    void paintLines(QPainter &p, double x, double y, double w, double h, int hSteps, double hStep, int vSteps,
                    double vStep);
    void paintFransen(QPainter &p, const QColor &fill, double h, const QPointF &at, const QTransform &t);
    // Under the mutex: the row a values or labels record names, found by index (bit 0
    // of flags clears its values or labels) or appended; null for a record whose flags
    // carry nothing.
    chartzeileTyp *rowFor(quint8 index, quint8 flags, bool values);
    // A row now holds entries values or labels: rectangles for them, the new height.
    void rowGrown(chartzeileTyp &row, int entries);
    void updateHeight();

    std::atomic<bool> reportPending{true};
};

// Registers the chart's creator with the connection; once, at start-up.
void registerChartCreator();
