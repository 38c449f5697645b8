// kcgfeld.h: KcgfeldClass, the record of an input/output field (kind 11), and
// KcgreglerClass, the record of a slider (kind 5). The painted objects of the graphic
// layer derive from them.
#pragma once

#include "base/kkcc.h"
#include "net/records/kcgfeldtx.h"
#include "net/records/kcgpos.h"

#include <QString>

struct GlayoutData;

// Reads a received record of len bytes as if zero-filled to 832 and never past it.
// All texts are UTF-8 whatever the header's text flag says.
class KcgfeldClass : public GfeldData {
public:
    KcgfeldClass(const uchar *rec, quint32 len);

    // An update from the server: the record data of from (a field of the same
    // sub-number); the value, widgets, size and place stay.
    void takeRecord(const Gobj &from) override;
    // The connection thread names the layout the field joins (its mutex not held).
    virtual void setParlayout(GlayoutData *layout);
    // The field built a button record of its own (its widget is made by the controller).
    virtual bool hasInfoRecord() const { return false; }

    bool outputOnly() const { return access & 0x01; }
    bool isPassword() const { return access == 4; }
    bool isExcluded() const { return visibility & 0x04; }

    kchcmdTyp hdr;
    quint8 update = 0;        // byte 8
    quint8 style = 0;
    quint8 flags10 = 0;
    quint8 flags11 = 0;
    quint8 access = 0;
    quint8 editFlags = 0;
    quint8 infoButton = 0;
    quint8 byte15 = 0;
    qint8 fontNr = 0;         // byte 16; 0 taken as -1
    quint8 byte18 = 0;
    quint8 byte19 = 0;
    quint8 lines = 0;
    quint8 byte21 = 0;
    quint8 visibleWidth = 0;
    quint8 visibility = 0;    // byte 23
    quint8 byte24[3] = {};
    quint8 byte42 = 0;
    quint8 extraWidth = 0;
    quint8 infoButton44 = 0;
    quint32 u32at180 = 0;
    kkccfeldTyp store = {};   // how the server stores the value
    kkccfeldTyp value = {};   // the value's text form
    Kc_gposClass posBlock;
    double low = 0;           // slider field
    double high = 0;
    quint8 byte280 = 0;
    QString shortName;
    QString text45;
    QString text48;
    QString structName;
    QString fieldName;
    QString label;
    QString description;
};

// Reads a received record of len bytes as if zero-filled to 352.
class KcgreglerClass : public Gobj {
public:
    KcgreglerClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    kchcmdTyp hdr;
    quint8 flags = 0;         // bit 0 horizontal, bit 1 scale, bit 2 value on the knob
    quint8 byte9 = 0;
    quint8 textLen = 0;       // corrected by the widget: 0 -> 3
    char textType = 0;        //   below 'A' -> 'H'
    qint8 textDecimals = 0;   //   not below the length -> 0
    quint8 update = 0;
    double low = 0;
    double value = 0;         // kept current by the widget
    double high = 0;
    Kc_gposClass posBlock;
    QString toolText;
};
