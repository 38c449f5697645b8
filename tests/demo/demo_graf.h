// demo_graf.h: the demo program's vector graphic.
#pragma once

#include <QByteArray>
#include <QList>

// A small drawing (mountains with a drop shadow, a sun, a caption) as a vector
// graphic in layout layevnr of window winevnr: the kcgraf record and its elements.
QList<QByteArray> demoGraf(qint32 winevnr, qint32 layevnr);
