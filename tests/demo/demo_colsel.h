// demo_colsel.h: the demo window's colour field, whose picker button opens the colour chooser.
#pragma once

#include <QByteArray>
#include <QList>

// Records of a small form in window win, nested in parentLayout: a colour given by its
// red, green and blue fields.
QList<QByteArray> demoColours(qint32 win, qint32 parentLayout);
