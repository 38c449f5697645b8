// kcgknopf.h: KcgknopfClass, the record of one button.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgknopf.h"

#include <QString>

// A server button: an object of its layout (kind 2) whose element is the button
// widget; also the record a title-bar or local button makes for itself. Its width
// and height are the button's size, set by the widget.
class KcgknopfClass : public Gobj {
public:
    // A received record of len bytes: zero-filled up to 784, read up to 784. Texts
    // are UTF-8 whatever the text flag says.
    KcgknopfClass(const uchar *rec, quint32 len);
    explicit KcgknopfClass(const kcgknopfTyp *rec);
    ~KcgknopfClass() override;

    // An update: everything of from (a button record of the same sub-number), its
    // texts included; identity, widget and place stay.
    void takeRecord(const Gobj &from) override;

    // The state icon's name (0 normal .. 3 disabled); out of range: empty.
    QString stateIcon(int state) const { return state >= 0 && state < 4 ? iconName[state] : QString(); }

    kchcmdTyp hdr;
    quint8 mode = 0;          // 2 delete, 3 update, else new
    quint8 byte9 = 0;
    quint8 status = 0;        // 0 normal, 1/2 active, 3 disabled, 4 disabled and hidden
    quint8 byte11[2] = {};
    quint8 anordnung = 0;     // icon 0 left of, 1 above, 2 right of, 3 below the caption
    quint8 style = 0;         // bit 0 icon, 1 caption, 4 symbol, 5 menu arrow
    quint8 pattern = 0;       // 0: the settings' pattern of the state
    quint8 symbol = 0;
    quint8 byte18 = 0;
    quint8 large = 0;         // bit 0: large button
    quint8 keyNr = 0;         // shortcut key number; 0 none
    quint8 colours[4] = {};   // colour code per state; 0 the model's
    quint8 typ = 0;           // 8: icons of kind 6; 10 a title-bar button; 12 reports sub-kind 1
    float rotation = 0;       // degrees, of the symbol
    Kc_gposClass posBlock;
    quint8 kept96[8] = {};
    double iconSizeMm = 0;    // 0: the settings' icon size
    QString iconName[4];
    QString caption;
    QString toolText;

    static constexpr quint8 styleIcon = 0x01;
    static constexpr quint8 styleCaption = 0x02;
    static constexpr quint8 styleSymbol = 0x10;
    static constexpr quint8 styleArrow = 0x20;
    static constexpr quint8 typTitel = 10;

private:
    void read(const uchar *rec, quint32 len);
};
