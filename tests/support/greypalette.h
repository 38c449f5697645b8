// greypalette.h: a server's colour model of all grey, and the contrast of a grabbed
// text, for the tests that the client's guarding texts stay readable under it.
#pragma once

#include "core/contrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>

// Every role of every group the same grey, as a colour model can make the
// application palette.
inline QPalette allGreyPalette()
{
    QPalette grey;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            grey.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(128, 128, 128));
    return grey;
}

// The contrast of a grabbed text: its most frequent colour is the background, the
// pixel that stands out most from it is the ink.
inline double inkContrast(const QImage &img)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, Contrast::ratio(QColor(it.key()), QColor(background)));
    return best;
}
