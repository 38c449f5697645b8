// layoutsettings.h: the settings that layouts, scroll bars and buttons read, with
// defaults that suit the built-in model.
#ifndef LAYOUTSETTINGS_H
#define LAYOUTSETTINGS_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Lengths in millimetres unless the name says pixels. No settings file or server
// record sets them yet: the values are those the built-in model was drawn for.
struct layoutSettingsTyp {
    double symbolUnit = 5.0;            // symbol and default icon size
    double cellGap = 0.3;               // line width between grid cells
    double scrollBarPx = 8.0;           // scroll-bar thickness in pixels
    quint8 scrollBarRoom = 0;           // bit 0: scroll bars take room beside the content
    bool scrollAlways = false;          // layouts draw their scroll indicators permanently
    double dialogMargin = 10.0;         // a dialog keeps this far from the screen edges
    quint8 labelAlign = 0x02;           // default label alignment: labels in columns
    double marginLeft = 1.0;            // default layout margins
    double marginTop = 1.0;
    double marginRight = 1.0;
    double marginBottom = 1.0;
    double spacingH = 1.0;              // default spacing between children
    double spacingV = 1.0;
    double largeButtonMargin = 1.0;     // padding around the text of a large button
    double dialogFrameWidth = 1.0;      // frame of the client's own dialogs
    double elementHeight = 6.0;         // buttons the client's own dialogs make

    // Button defaults, the states in the order normal, hover, pressed, disabled.
    quint8 knopfStyle = 0x03;           // bit 0 icon, bit 1 caption
    quint8 knopfFlags = 0x02;           // bit 1: knopfRadius is in mm, else a fraction
    double knopfRadius = 1.0;
    double knopfFrameWidth = 0.3;       // 0: no frame
    double knopfIconSize = 0.0;         // 0: the symbol unit
    quint8 knopfPattern[4] = {101, 101, 102, 1};   // fill patterns: gradient, pressed reversed, solid
    quint8 knopfFrameStyle[4] = {2, 2, 2, 2};      // ring in the first colour

    QStringList keyNames;               // key number -> name shown in tool tips
    bool iconNamesInToolTips = false;   // debug: tool tips also name the icon
};

#endif // LAYOUTSETTINGS_H
