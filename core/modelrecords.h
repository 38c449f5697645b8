// modelrecords.h: the record classes of the six model records: what the program
// controllers, layouts and windows read of the window design, colours, fonts,
// icons, keys and buttons.
#pragma once

#include "core/modelwire.h"

#include <QColor>
#include <QString>

// The head that every model record starts with. Copies and assignments take texts
// and values; the record in baseData is replaced by assigning a new one.
class KcsmodHead {
public:
    quint8 head[8] = {};     // length, code, text flag and reserved byte as received
    QString name;
    QString bezeichnung;
    QString kz1;
    QString kz2;
    quint32 wert1 = 0;
    quint32 wert2 = 0;

protected:
    KcsmodHead() = default;
    void convertHead(const kcsmodheadTyp &wire);
};

// Each constructor converts a record; a record whose length field is shorter than
// its structure reads as if zero-filled to the full size, a longer one is cut.
// The wire pointer may be null (an empty record); it must cover the record's
// length up to the structure's size, no more is read.

class KcsmoddesClass : public KcsmodHead {
public:
    KcsmoddesClass() = default;
    explicit KcsmoddesClass(const kcsmoddesTyp *wire);
    quint8 schalter[40] = {};
    double mass[52] = {};    // millimetres
    double mass2 = 0;
    quint8 scroll[3] = {};
};

class KcsmodfabClass : public KcsmodHead {
public:
    KcsmodfabClass() = default;
    explicit KcsmodfabClass(const kcsmodfabTyp *wire);
    QColor farbe[modFarbeCount];   // opaque
};

class KcsmodfonClass : public KcsmodHead {
public:
    KcsmodfonClass() = default;
    explicit KcsmodfonClass(const kcsmodfonTyp *wire);
    quint8 stil[modFontCount][4] = {};
    double hoehe[modFontCount] = {};   // millimetres; hoehe[0] is the base height
    QString familie[modFontCount];
};

class KcsmodicoClass : public KcsmodHead {
public:
    KcsmodicoClass() = default;
    explicit KcsmodicoClass(const kcsmodicoTyp *wire);
    quint8 icoFlag[2] = {};
    QString icoSet;          // icon set on the server; empty: none
};

class KcsmodkeyClass : public KcsmodHead {
public:
    struct Taste {
        quint32 key = 0;     // Qt key code
        quint8 modifier = 0; // 1 Control, 2 Shift, 4 Alt, 0x10 Meta
        QString name;
    };
    KcsmodkeyClass() = default;
    explicit KcsmodkeyClass(const kcsmodkeyTyp *wire);
    quint8 keyFlag = 0;
    // Entries converted: the record's count, at most modKeyMax, so a reader that
    // walks the first anzahl entries stays inside taste.
    quint8 anzahl = 0;
    Taste taste[modKeyMax];
};

class KcsmodknoClass : public KcsmodHead {
public:
    KcsmodknoClass() = default;
    explicit KcsmodknoClass(const kcsmodknoTyp *wire);
    quint8 knoArt = 0;
    quint8 knoSchalter[26] = {};
    double knoMass[4] = {};  // millimetres
    double knoMass2 = 0;
    QString knoBild[4];      // picture names of the button's states
};
