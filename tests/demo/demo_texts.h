// demo_texts.h: the demo window's texts, static fields, table, multi-line text and clocks.
#pragma once

#include <QByteArray>
#include <QList>

// Records for window win whose layouts customer, order and positions exist: labels and
// a static field, two clocks and a multi-line text, and a table of three rows.
QList<QByteArray> demoTexts(qint32 win, qint32 customer, qint32 order, qint32 positions);
