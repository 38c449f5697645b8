// testrecords_chart.h: the test server's builders of the chart records (definition,
// value rows, label rows), byte by byte like the other builders.
#pragma once

#include "support/testrecords.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace TestRec {

// One scale (40 bytes): flags, label type letter, decimals, length, minimum, maximum.
struct ChartScaleDef {
    quint8 flags = 0;
    char typ = 0;
    quint8 dec = 0;
    qint8 len = 0;
    double min = 0, max = 0;
};

// One series (48 bytes): RGB 0..1 and a name (UTF-8).
struct ChartSeriesDef {
    float rgb[3] = {0, 0, 0};
    QString name;
};

// kcgchart (g 17, 1760 bytes): function 8, kind 9, flags 10, line flags 11, fonts 12 and
// 13, colours 14 to 16, brush 17, frame style 18, colour D 20, plot brush 21, series
// count 30 (the number of series unless count is given), frame width 40 (mm), the
// scales at 48, 88, 128, the position block at 168 and the series from 224.
struct ChartDef {
    quint8 fkt = 0, art = 0, flags = 0, lflags = 0;
    qint8 fontB = 0, fontA = 0, colB = 0, colC = 0, colA = 0, brush = 0;
    quint8 rahmStyle = 0;
    qint8 colD = 0, brushPlot = 0;
    qint32 count = -1;
    double rahmBreite = 0;
    ChartScaleDef skal[3];
    Gpos g;
    QList<ChartSeriesDef> series;
};
// Cut to len bytes (length field included) when len is below 1760.
QByteArray kcgchart(const ChartDef &c, quint32 len = 1760);

// One value entry (32 bytes): series (1-based), value flags, first and second value.
struct ChartValueDef {
    quint8 serie = 1;
    quint8 wflags = 0;
    double first = 0, second = 0;
};

// kcgchartw (g 18, 6432 bytes): window 8, layout 12, chart 16, row name 20 (UTF-8),
// flags 28, row 29, count 30 (the number of values unless count is given), values from 32.
QByteArray kcgchartw(quint32 parevnr, quint32 parlayevnr, quint32 evsub, quint8 flags, quint8 row,
                     const QList<ChartValueDef> &values, const QString &name = QString(), qint32 count = -1);

// kcgchartt (g 20, 13848 bytes): window 8, layout 12, chart 16, flags 20, row 21, count
// 22, then pairs of a 48-byte short and a 240-byte long text from 24, by the text flag.
QByteArray kcgchartt(quint32 parevnr, quint32 parlayevnr, quint32 evsub, quint8 flags, quint8 row,
                     const QList<QPair<QString, QString>> &labels, qint32 count = -1, quint8 utf8 = 1);

} // namespace TestRec
