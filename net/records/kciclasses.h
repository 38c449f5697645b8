// kciclasses.h: the login settings record class (group i).
#pragma once

#include "net/wire/kci.h"

#include <QString>

// The server's login settings; texts always UTF-8. Immutable once built: the
// process keeps the current one in baseData and replaces it whole.
class KcidwoconClass {
public:
    KcidwoconClass();
    // Converts a received record of len bytes (zero-filled up to 400 bytes).
    KcidwoconClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint8 byte8 = 0, byte9 = 0, byte10 = 0;
    quint8 datLetter = 0;     // date type letter; 32 or below leaves the date settings
    quint8 zahlForm = 0;      // 1: decimal point
    double skalf = 0;         // zoom factor of the program's fonts and windows
    double skali = 0;         // second scale factor
    QString texte[7];
    QString text144;
};
