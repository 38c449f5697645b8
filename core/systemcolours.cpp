// systemcolours.cpp: the system palette, fully set, for the client's own guarding texts.
#include "core/systemcolours.h"

#include "core/basedata.h"
#include "core/kkplatform.h"

#include <QWidget>

QPalette systemColours()
{
    const QPalette sys = baseData.platform ? baseData.platform->getSystemPalette() : baseData.palette;
    // a palette taken from the application resolves nothing by itself: a widget given
    // it would still follow the application palette, role by role
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setBrush(group, role, sys.brush(group, role));
        }
    return p;
}

void useSystemColours(QWidget *w)
{
    if (!w)
        return;
    w->setPalette(systemColours());
    w->setAutoFillBackground(true);
}
