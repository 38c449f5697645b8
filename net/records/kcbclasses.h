// kcbclasses.h: record classes of the server requests (group b).
#pragma once

#include "net/wire/kcb.h"
#include "net/wire/kce.h"

#include <QByteArray>

#include <QString>

// A program the server starts; kept by the slot's controller, or carried to the main
// window when it runs on a new connection.
class KcbprogClass {
public:
    KcbprogClass();
    // Converts a received record of len bytes (zero-filled up to the wire size).
    KcbprogClass(const uchar *rec, quint32 len);
    ~KcbprogClass();

    kchcmdTyp hdr;           // as received, with the length as it came
    QString text8;
    quint32 serverSlot = 0;
    quint8 byte60 = 0;
    quint8 progSlot = 0;
    quint8 progArt = 0;      // 2: a new program on a new connection
    quint8 byte63 = 0;
    QString progName;
    QString text96;
    QString text224;
};

// The server's end of the slot's program; texts always UTF-8.
class KcbendeClass {
public:
    // Converts a received record of len bytes (zero-filled up to 336 bytes).
    KcbendeClass(const uchar *rec, quint32 len);
    ~KcbendeClass();

    kchcmdTyp hdr;
    quint8 showMsg = 0;
    QString text1;
    QString text2;
};

// A message of the server (kcbkkmsg), or a local program to start (types 2 and 3).
// Texts of the common part are UTF-8; those of the variant area follow the text flag.
// The variant area is converted in all eight views, side by side; the controller uses
// the one its message needs.
class KcbkkmsgClass {
public:
    // Converts a received record of len bytes (zero-filled up to 1168 bytes).
    KcbkkmsgClass(const uchar *rec, quint32 len);
    ~KcbkkmsgClass();

    quint8 msgTyp() const { return bytes56[1]; }

    kchcmdTyp hdr;
    quint64 raw8 = 0;
    quint8 bytes16[6] = {};
    QString text22;
    quint32 nr52 = 0;
    quint8 bytes56[4] = {};
    quint32 nr60 = 0;
    quint32 nr64 = 0;
    QString text74;
    QString progText;
    QString argText;
    struct View1 {
        QString t0, t8, t28, t48, t68, t200;
    } view1;
    struct View2 {
        QString t0, t10, t16, t36, t56, t60, t140, t152;
    } view2;
    struct View3 {
        quint8 b0 = 0;
        QString t1, t20, t40, t168;
    } view3;
    // An event record: its numbers as they came, zero beyond its own length (at most
    // 368 bytes), and its text.
    struct View4 {
        QString t0;
        kceeventTyp event;
        QString eventText;
    } view4;
    struct View5 {
        quint8 b0 = 0, b1 = 0;
        quint32 n4 = 0;
        QByteArray raw;      // 392 bytes
    } view5;
    struct View6 {
        QString t0, t12, t52, t60;
        quint32 n72 = 0;
        QString t76, t80, t200;
    } view6;
    QString view7;
    struct View8 {
        QString t0, t12, t52, t62, t74;
        quint8 b76 = 0;
        QString t200;
    } view8;
    QString text1152;
    QString text1156;
    quint32 nr1160 = 0;
    quint32 nr1164 = 0;
};

// The calendar export request: only its header is kept, the export reads nothing else.
class KcbicalClass {
public:
    KcbicalClass(const uchar *rec, quint32 len);
    kchcmdTyp hdr;
};
