// kcbclasses.h: record classes of the server requests (group b).
#pragma once

#include "net/wire/kcb.h"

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
