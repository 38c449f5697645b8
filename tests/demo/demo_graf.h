// demo_graf.h: the demo program's vector graphic.
#pragma once

#include <QByteArray>
#include <QList>

// A small drawing (mountains with a drop shadow, a sun, a caption) as a vector
// graphic in a layout of its own (absolute placing, number 64) inside layout layevnr
// of window winevnr: that layout's record, the kcgraf record and its elements.
QList<QByteArray> demoGraf(qint32 winevnr, qint32 layevnr);
