// kcgclasses.h: record classes of the graphic group g that belong to no painted
// object: the layout record and the symbol record.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcg.h"

#include <QColor>
#include <QString>

// The description of one layout widget. The GUI thread builds it from the posted
// record and the layout widget only reads it; the record of a nested layout is its
// parent's kind-9 entry and is deleted with the parent's objects.
class KcglayoutClass : public Gobj {
public:
    // A received record of len bytes: zero-filled up to 288, read up to 288. The
    // title is always UTF-8, whatever the text flag says.
    KcglayoutClass(const uchar *rec, quint32 len);
    explicit KcglayoutClass(const kcglayoutTyp *rec);
    ~KcglayoutClass() override;

    kchcmdTyp hdr;            // as received, length included
    quint8  byte8 = 0;        // carried, not interpreted
    quint8  laytyp = 0;       // 0 NUL, 1 HOR, 2 HOZ, 3 VER, 4 VEZ, 5 ABS, 6 LIH, 7 LIV, 8 FREI,
                              // 9 TBH, 10 TBV, 11 TBN, 12 TBE, 13 GRI, 14 GRA
    quint8  rahmArt = 0;      // frame kind: frame drawing and default background
    quint8  flags11 = 0;      // 0x01 filled, 0x02 frame, 0x04 title bar, 0x10 scroll,
                              // 0x20 label alignment as sent, 0x40 frame from the program colours
    quint8  fillH = 0;        // 1 fill, 2 never the title's width, 3 fill when there is room
    quint8  fillV = 0;        // 1 fill
    quint16 rows = 0;         // children per column (VEZ), rows of a grid
    quint8  labelAlign = 0;   // 0x02 field labels in columns
    quint8  titleState = 0;   // low nibble 1 expanded, 2 collapsed; 0x10 shown tab; 0x20 hidden
    quint8  kept18[4] = {};   // carried, not interpreted
    quint8  titleFlags = 0;   // 0x01 centred, 0x02 at the label column, 0x04/0x08/0x10 symbols
    quint8  byte23 = 0;       // carried, not interpreted
    quint8  brush = 0;        // background brush; 0 picks one by frame kind
    quint8  byte25 = 0;       // carried, not interpreted
    quint8  rahmSkip = 0;     // sides without frame: 0x01 top, 0x02 bottom, 0x20 right, 0x40 left
    quint8  flags27 = 0;      // 0x01 spacing as sent, 0x20 grid gap, 0x40 margins as sent
    quint8  flags28 = 0;      // 0x04 grid gap, 0x08 digit width, 0x10/0x20 own column/row sizes
    quint8  font = 0;         // font of title and texts; 0 picks one by type and frame
    quint16 cols = 0;         // children per line (HOZ), columns of a grid
    quint32 evnr = 0;         // the layout's own event number
    quint8  mouseFlags = 0;   // mouse and selection flags
    quint8  flags37 = 0;      // 0x02 may shrink
    quint8  reserved38[2] = {};
    Kc_gposClass posBlock;    // parevnr the window, parlayevnr the parent layout (0: top layout)
    double  spacingH = 0;     // mm between children
    double  spacingV = 0;
    double  kept112[2] = {};  // carried, no pass reads them
    double  marginLeft = 0;   // mm
    double  marginTop = 0;
    double  marginRight = 0;
    double  marginBottom = 0;
    QString title;
};

// One symbol, drawn in millimetres. The server never sends it; a layout builds one
// for its title symbols and changes code, rotation and position as it paints.
class KcgsymClass : public Gobj {
public:
    // A zero record of the full size with a valid header (length 104, 'g', 8).
    KcgsymClass();
    // A record of len bytes: zero-filled up to 104, read up to 104.
    KcgsymClass(const uchar *rec, quint32 len);
    explicit KcgsymClass(const kcgsymTyp *rec);
    ~KcgsymClass() override;

    kchcmdTyp hdr;
    quint8 code = 0;          // shape 1..34
    quint8 mode = 0;          // bit 0 fill, bit 1 outline
    quint8 byte10 = 0;
    float opacity = 0;        // in (0, 1): the alpha of both colours when drawn
    float rotation = 0;       // degrees
    QColor lineColor;         // alpha 1.0; opacity is applied by the drawing
    QColor fillColor;
    Kc_gposClass posBlock;    // x, y, width, height in mm
};
