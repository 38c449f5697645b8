// kcsprofab.h: the program's own colour record: 100 named colours, the font family
// and heights of the program fonts, frame measures and the texts the program carries.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class KcsprofabClass {
public:
    static constexpr quint32 size = 6504;   // full wire record, header included
    static constexpr int farbCount = 100;
    static constexpr int fontCount = 11;
    static constexpr int listCount = 10;

    KcsprofabClass() = default;
    // Converts a received record of len bytes (rec covers len bytes). A shorter record
    // reads as if zero-filled to the full size; bytes beyond it are not read.
    KcsprofabClass(const uchar *rec, quint32 len);

    quint8 head[8] = {};
    QString text1, text2, text3, text4;
    qint32 wert1 = 0;
    qint32 wert2 = 0;
    QColor farbe[farbCount];          // colour code n (1..100) is farbe[n - 1]; opaque
    double fontHoehe[fontCount] = {}; // millimetres, program fonts 1..11
    double rahmBreite = 0;            // frame width in millimetres
    double mass = 0;                  // millimetres
    QColor farbeA;
    QColor rahmFarbe;                 // frame colour
    QColor farbeC;
    quint8 flags[4] = {};
    quint8 flag = 0;
    double mass2 = 0;                 // millimetres: first half of the 16-byte block
    quint8 block[8] = {};             // second half of that block
    QString text5;
    QString farbName[farbCount];
    QString listA[listCount];
    QString listB[listCount];
    QString text6;
    QString fontFamilie;              // family of the program fonts
    QString text8, text9, text10;
    quint8 raw1[16] = {};
    quint8 raw2[16] = {};
};
