// demo_chart.h: the chart of the demo program.
#pragma once

#include <QByteArray>
#include <QList>

// A framed layout (number layoutNr below parentLayout of window winNr, 45 mm high) with
// a column chart of twelve months, three stacked series, a value scale, a grid and a legend.
QList<QByteArray> demoChart(qint32 winNr, qint32 parentLayout, quint32 layoutNr);
