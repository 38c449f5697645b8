// kcgtexts.h: record classes of the text objects (text, static field, text list row,
// multi-line text, clock). The painted objects of the graphic layer derive from them.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgtexts.h"

#include <QColor>
#include <QString>

struct GlayoutData;

// Each class reads a received record of len bytes as if zero-filled to its full size
// and never past it. takeRecord (an update from the server) takes the record fields of
// an object of the same class besides what the base takes.

class KcgtextClass : public Gobj {
public:
    KcgtextClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    kchcmdTyp hdr;
    quint8 alignDefault = 0;
    qint8 fontNr = 0;
    qint8 colour = 0;
    qint8 brush = 0;
    quint8 flags = 0;
    quint8 byte13 = 0;
    quint8 update = 0;
    quint8 style = 0;
    QColor rgb;
    float float28 = 0;
    Kc_gposClass posBlock;
    QString toolText;
    QString text;
};

class KcgstfeldClass : public Gobj {
public:
    KcgstfeldClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;
    // The codes a 0 stands for, written into the record.
    void writeDefaults();

    kchcmdTyp hdr;
    quint8 update = 0;
    quint8 flags = 0;
    qint8 symbol = 0;
    quint8 byte11 = 0;
    qint8 colUpper = 0;
    qint8 colLower = 0;
    qint8 brush = 0;
    quint8 byte15 = 0;
    qint8 sepColour = 0;
    qint8 fontUpper = 0;
    qint8 fontLower = 0;
    quint8 state = 0;
    float rotation = 0;
    Kc_gposClass posBlock;
    QString upper;
    QString lower;
    QString toolText;
};

struct KcgtlistCell {
    quint8 byte0 = 0;
    quint8 flags = 0;
    quint8 align = 0;
    qint8 colour = 0;
    qint8 background = 0;
    QString text;
};

class KcgtlistClass : public Gobj {
public:
    KcgtlistClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;
    // The cells in use: the record's count, at most the 64 it carries.
    int cellCount() const { return count < kcgtlistCells ? count : kcgtlistCells; }

    kchcmdTyp hdr;
    quint8 count = 0;
    qint8 fontNr = 0;
    quint8 flags = 0;
    quint8 byte11 = 0;
    quint8 byte12 = 0;
    quint8 update = 0;
    qint8 symbol = 0;
    quint8 angle = 0;
    Kc_gposClass posBlock;
    KcgtlistCell cells[kcgtlistCells];
};

class KcgmltextClass : public Gobj {
public:
    KcgmltextClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;
    // Appends a data block (head and text, block->hdr.len bytes) under the object's
    // own lock; the text object of the graphics layer keeps the lines. The block
    // stays the caller's. Connection thread.
    virtual void addBlock(const kcsdataTyp * /*block*/) {}

    kchcmdTyp hdr;
    quint8 update = 0;
    qint8 fontNr = 0;
    qint8 colour = 0;
    qint8 background = 0;
    quint8 byte12 = 0;
    Kc_gposClass posBlock;
};

class KcguhrClass : public Gobj {
public:
    KcguhrClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;
    // The colour and font codes a 0 stands for, written into the record.
    void writeDefaults();
    // The layout that holds the clock; the connection sets it when it places the clock.
    void setParglayout(GlayoutData *layout) { parglayout = layout; }

    kchcmdTyp hdr;
    quint8 form = 0;
    quint8 flags = 0;
    quint8 byte10 = 0;
    qint8 background = 0;
    qint8 secondHand = 0;
    qint8 ticks = 0;
    qint8 colour14 = 0;
    qint8 face = 0;
    qint8 hands = 0;
    quint8 frameStyle = 0;
    quint8 byte18 = 0;
    qint8 labelFont = 0;
    qint8 timeFont = 0;
    quint8 byte21 = 0;
    quint8 update = 0;
    quint8 kept32[8] = {};
    double frameWidth = 0;    // mm
    Kc_gposClass posBlock;
    QString label;
    GlayoutData *parglayout = nullptr;   // not owned
};

constexpr qint8 gobjKindText = 10;
constexpr qint8 gobjKindTlist = 13;
constexpr qint8 gobjKindStfeld = 14;
constexpr qint8 gobjKindUhr = 19;
constexpr qint8 gobjKindMltext = 29;
