// kkplatform_style.cpp: style sheets and palettes of the platform object.
#include "core/kkplatform.h"

#include "core/basedata.h"
#include "core/dwoprt.h"

#include <QApplication>
#include <QFile>

// Keeps the application's look in step with the palette: a palette change is judged light or dark,
// and the result sets bd->darkMode and picks one of two style sheets from the resources.
// styleSheetName remembers the applied sheet, so asking for it again does nothing.
// getSystemPalette derives the dark colours from bd->palette without changing any state.
void KKPlatform::loadStyleSheet(const QString &name)
{
    if (name.isEmpty() || name == styleSheetName)
        return;
    QFile f(QStringLiteral(":/qss/") + name.toLower() + QStringLiteral(".qss"));
    if (!f.open(QIODevice::ReadOnly)) {
        DwoPrt::write(QStringLiteral("StyleSheet: ") + name + QStringLiteral(" does not exist"), 'F');
        return;
    }
    qApp->setStyleSheet(QString::fromLatin1(f.readAll()));
    // Set only once the sheet is applied: after a failed open the old name stays, so the next call
    // tries the missing sheet again.
    styleSheetName = name;
}

void KKPlatform::paletteChanged()
{
    const QColor light = QApplication::palette().color(QPalette::Active, QPalette::Light);
    // Darkness from 0 (white) to 1 (black), weighted by perceived brightness: (53, 53, 53) gives 1
    // - 53/255, about 0.79, and counts as dark.
    const double v = 1.0 - (0.299 * light.red() + 0.587 * light.green() + 0.114 * light.blue()) / 255.0;
    if (v >= 0.5) {
        bd->darkMode = true;
        loadStyleSheet(QStringLiteral("default-dark"));
    } else {
        bd->darkMode = false;
        loadStyleSheet(QStringLiteral("default"));
    }
}

QPalette KKPlatform::getSystemPalette()
{
    if (!isDarkModeEnabled())
        return bd->palette;
    // Works on a copy, so repeated calls start from the same colours.
    QPalette p = bd->palette;
    const QColor base(35, 35, 35);
    const QColor window(53, 53, 53);
    const QColor text(202, 202, 202);
    const QColor highlight(42, 130, 218);
    p.setBrush(QPalette::Base, base);
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::ToolTipBase, QPalette::AlternateBase,
                                  QPalette::Button, QPalette::Light})
        p.setBrush(r, window);
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::WindowText, QPalette::BrightText,
                                  QPalette::ButtonText, QPalette::ToolTipText})
        p.setBrush(r, text);
    for (QPalette::ColorRole r : {QPalette::Highlight, QPalette::Link, QPalette::LinkVisited})
        p.setBrush(r, highlight);
    p.setBrush(QPalette::HighlightedText, Qt::black);
    // in this order: Midlight reads Light after it was set above
    p.setBrush(QPalette::Midlight, p.color(QPalette::Light).darker(25));
    // Must run before the next line, which overwrites the Dark read here.
    p.setBrush(QPalette::Mid, p.color(QPalette::Dark).darker(50));
    p.setBrush(QPalette::Dark, p.color(QPalette::Dark).darker(75));
    p.setBrush(QPalette::Shadow, p.color(QPalette::Shadow).darker(100));
    return p;
}
