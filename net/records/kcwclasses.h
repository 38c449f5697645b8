// kcwclasses.h: record classes of the window group w: windows, their title-bar
// buttons and the cursor record.
#pragma once

#include "net/wire/kcw.h"

#include <QColor>
#include <QString>
#include <QtGlobal>

// One cursor or selection area: a grid cell and a point within it or in millimetres.
class Kc_bereichClass {
public:
    quint32 cell = 0;
    double x = 0;
    double y = 0;
};

// The window cursor record (kcwcur), copied field by field and zero-filled to its
// 152 bytes. A layout that receives a newer one for itself copies it over the one it
// keeps.
class KcwcurClass {
public:
    static constexpr quint8 areaCells = 0x01;
    static constexpr quint8 areaMm = 0x02;
    static constexpr quint8 areaFractions = 0x04;

    KcwcurClass() = default;
    KcwcurClass(const uchar *rec, quint32 len);
    explicit KcwcurClass(const kcwcurTyp *rec);

    kchcmdTyp hdr{};
    quint32 winEvnr = 0;
    quint32 layEvnr = 0;
    quint8 cursorFkt = 0;      // 1 set shape and cursor area, 2 remove
    quint8 cursorTyp = 0;      // cursor type letter (Conv::getCursorTyp)
    quint8 byte18 = 0;
    quint8 selFkt = 0;         // 1 set the selection rectangle, 2 remove it
    quint8 areaFlags = 0;      // areaCells, areaMm, areaFractions
    quint8 handles = 0;        // 0x02 left and right, 0x04 top and bottom, 0x08 corners
    quint8 corners = 0;        // bit 0: report the objects at the corners
    quint8 labelType = 0;
    quint8 labelDecimals = 0;
    quint8 labelFlags = 0;     // bit 0 value label, bit 3 value scale
    double scaleMin = 0;
    double scaleMax = 0;
    double value48 = 0;
    Kc_bereichClass cursorStart;
    Kc_bereichClass cursorEnd;
    Kc_bereichClass selStart;
    Kc_bereichClass selEnd;
};

// A title-bar button of a window record; texts read as UTF-8.
class Kc_wknoClass {
public:
    Kc_wknoClass() = default;
    explicit Kc_wknoClass(const kc_wknoTyp &rec);

    quint8 flags = 0;          // bit values 2, 4 and 8 become flags of the button
    quint8 kind = 0;
    float rotation = 0;
    QString text1;
    QString text2;
    QString text3;
    quint8 key = 0;
};

// The window part of a window record; texts read as UTF-8 whatever the header says.
class Kc_wwinClass {
public:
    static constexpr int knoMax = 12;

    Kc_wwinClass() = default;
    explicit Kc_wwinClass(const kc_wwinTyp &rec);

    qint32 evnr = 0;           // window event number
    quint8 titelKind = 0;      // title-bar kind code
    quint8 fkt = 0;            // window function (kind)
    quint8 frame = 0;          // 0: no title frame
    quint8 titelFlag = 0;      // bit 0: with a title bar
    quint8 winFlags = 0;       // 0x01 replace the main widget, 0x20 dialog, 0x40 no inner margin
    quint8 bytes9[3] = {};
    quint8 tabColour = 0;
    quint8 knoCount = 0;       // title-bar buttons, at most knoMax
    quint8 sizeFlags = 0;      // 0x01 free window, 0x20 minimum height, 0x40 minimum width
    quint8 progFlags = 0;      // 0x10 maximum = minimum, 0x20 report re-init, 0x40 report geometry
    QColor colour;
    quint8 bytes32[32] = {};
    double double64 = 0;
    QString title;
    QString tip;
    QString icon;
    QString text4;
};

// A program window record (kcwwin), zero-filled to its 3128 bytes. Assigning one
// record to another copies everything: header, number, rectangle, the window part and
// all twelve buttons.
class KcwwinClass {
public:
    static constexpr quint8 fktCreate = 1;
    static constexpr quint8 fktClose = 2;
    static constexpr quint8 fktRetitle = 5;
    static constexpr quint8 fktCreateHidden = 6;
    static constexpr quint8 fktCloseRemove = 7;
    static constexpr quint8 fktRebuild = 8;
    static constexpr quint8 fktPrint = 9;
    static constexpr quint8 fktPdf = 16;

    KcwwinClass() = default;
    KcwwinClass(const uchar *rec, quint32 len);
    explicit KcwwinClass(const kcwwinTyp *rec);

    // A window function that makes a new window rather than changing a known one.
    static bool isCreate(quint8 fkt) { return fkt == 1 || fkt == 6 || fkt == 9 || fkt == 16; }

    kchcmdTyp hdr{};
    qint32 number8 = 0;
    double x = 0;              // millimetres
    double y = 0;
    double width = 0;
    double height = 0;
    Kc_wwinClass part;
    Kc_wknoClass kno[Kc_wwinClass::knoMax];
};
