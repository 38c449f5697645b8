// kcgknopfsta.h: KcgknopfstaClass, the state the server gives one button.
#pragma once

#include "net/wire/kch.h"

#include <QtGlobal>

class KcgknopfstaClass {
public:
    // A received record of len bytes, zero-filled up to its 24 bytes.
    KcgknopfstaClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint8 status = 0;       // 3 disabled, 4 disabled and hidden, else enabled (1, 2 active)
    quint8 target = 0;       // 1 tool-bar button, 2 button in a layout, 3 title-bar button
    quint32 parevnr = 0;     // window (target 1: the tool menu's event number)
    quint32 parlayevnr = 0;  // layout (target 2; 0 any layout of the window)
    quint32 evsub = 0;       // button number
};
