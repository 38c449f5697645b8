// kcgraf.h: KcgrafClass, the record class of a vector graphic. The painted graphic
// of the graphic layer derives from it and keeps the display list.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgraf.h"

struct GlayoutData;

class KcgrafClass : public Gobj {
public:
    // Reads a received record of len bytes as if zero-filled to 72, never past it.
    KcgrafClass(const uchar *rec, quint32 len);

    // One received element record of len bytes (in the connection's receive buffer,
    // read at once and not kept): the graphic copies what it needs under its own
    // mutex. Connection thread.
    virtual void addElement(const uchar *rec, quint32 len) = 0;

    // An update from the server: the record data of from, a graphic of the same
    // sub-number; its display list stays.
    void takeRecord(const Gobj &from) override;

    // "graf(evsub:1, parevnr:2, parevsub:3)." naming the graphic in messages.
    QString idString() const;

    kchcmdTyp hdr;
    quint8 fkt = 0;
    quint8 flags = 0;         // KCG_GRAF_*
    Kc_gposClass posBlock;    // width and height (mm) grow to enclose the paths
    GlayoutData *layout = nullptr;   // the layout it was added to; set by the connection
};
