// kcgshapes.h: record classes of the simple shapes (rectangle, frame, line, spacer).
// The painted objects of the graphic layer derive from them.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgshape.h"

#include <QColor>
#include <QPointF>
#include <QVector>

// Each class reads a received record of len bytes as if zero-filled to its full size
// and never past it. takeRecord (an update from the server) takes the record fields
// of an object of the same class besides what the base takes.

class KcgrectClass : public Gobj {
public:
    KcgrectClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    kchcmdTyp hdr;
    qint8 pattern = 0;
    qint8 modCol = 0;
    quint8 update = 0;
    float opacity = 0;
    QColor colour;            // alpha 1.0 as received
    double radius = 0;        // mm
    Kc_gposClass posBlock;
};

class KcgrahmClass : public Gobj {
public:
    KcgrahmClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    kchcmdTyp hdr;
    qint8 style = 0;
    quint8 byte9 = 0;
    quint8 update = 0;
    float float12 = 0;
    QColor first;
    QColor second;
    double radius = 0;        // mm
    double frameWidth = 0;    // mm; 0 takes the design model's default
    Kc_gposClass posBlock;
};

class KcglinieClass : public Gobj {
public:
    KcglinieClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    // Either point bit set: the points are fractions of the paint rectangle.
    bool relative() const { return flags & KCG_LINIE_RELATIVE; }

    kchcmdTyp hdr;
    quint8 update = 0;
    quint8 flags = 0;
    qint8 modCol = 0;
    quint8 byte11 = 0;
    float opacity = 0;
    qint32 count = 0;         // as announced
    QColor colour;
    double lineWidth = 0;     // mm; 0 takes the design model's default
    double kept40[2] = {};
    Kc_gposClass posBlock;
    QVector<QPointF> points;  // those the record holds, at most 1000
};

class KcgspaceClass : public Gobj {
public:
    KcgspaceClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint8 mode = 0;
    float weight = 0;
    Kc_gposClass posBlock;
};
