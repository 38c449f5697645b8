// kcgbild.h: the record classes of the picture (kcgbild) and icon (kcgicon) objects.
// The painted objects Gbild and Gicon of the graphic layer derive from them.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kch.h"

#include <QString>

struct GlayoutData;

constexpr qint8 gobjKindBild = 15;
constexpr qint8 gobjKindIcon = 23;

class KcgbildClass : public Gobj {
public:
    KcgbildClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;
    // Sizes the picture's box in the layout it joins and asks for the picture. The
    // connection calls it before inserting a new picture and after an update; the
    // graphic layer's picture does the work.
    virtual void initSize(GlayoutData *layout);

    kchcmdTyp hdr;
    quint8 update = 0;
    quint8 byte9 = 0;
    quint8 byte10 = 0;
    quint8 sizeMode = 0;
    quint8 kept16[16] = {};
    Kc_gposClass posBlock;
    QString path;             // server path of the picture
};

class KcgiconClass : public Gobj {
public:
    KcgiconClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    kchcmdTyp hdr;
    quint8 update = 0;
    qint8 font = 0;
    quint8 flags = 0;
    float float12 = 0;
    Kc_gposClass posBlock;
    QString name;             // icon name
    QString toolText;
};
