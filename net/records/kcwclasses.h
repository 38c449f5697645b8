// kcwclasses.h: record classes of the window group w that the layouts keep.
#pragma once

#include "net/wire/kcw.h"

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
