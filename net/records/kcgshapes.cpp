// kcgshapes.cpp: conversion of the shape records into their classes.
#include "net/records/kcgshapes.h"

#include "net/netlog.h"
#include "net/recordio.h"

#include <algorithm>

namespace {

// Converts the wire records of rectangle, frame, line and spacer into objects, and applies updates
// to the first three. Each constructor fits the received bytes to the size of its wire type, reads
// the fields by offset and hands the position to the base. In takeRecord the base goes first, then
// a cast checks the class, and the record fields are copied without the position. Only the line
// has a variable part, its points, whose number is checked against the bytes really received.
QString num(qint64 n) { return QString::number(n); }

} // namespace

// --- KcgrectClass

KcgrectClass::KcgrectClass(const uchar *rec, quint32 len) : Gobj(gobjKindRect, &posBlock)
{
    setObjectName(QStringLiteral("KcgrectClass"));
    const RecordBytes r(rec, len, sizeof(kcgrectTyp));
    hdr = readCmdHeader(r);
    // Codes are kept signed: a received byte of 200 becomes -56, and comparisons elsewhere must
    // expect that.
    pattern = qint8(r.u8(offsetof(kcgrectTyp, pattern)));
    modCol = qint8(r.u8(offsetof(kcgrectTyp, modCol)));
    update = r.u8(offsetof(kcgrectTyp, update));
    opacity = r.f32(offsetof(kcgrectTyp, opacity));
    colour = readRgb(r, offsetof(kcgrectTyp, rgb));
    radius = r.f64(offsetof(kcgrectTyp, radius));
    // The base was given the address of posBlock before that member was constructed, so the
    // position can be filled only here, in the constructor's body.
    setGpos(Kc_gposClass(r, offsetof(kcgrectTyp, gpos)));
}

void KcgrectClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    // For an object of another class the cast gives null; what the base took stays taken, and the
    // rectangle's own fields do not change.
    const auto *o = dynamic_cast<const KcgrectClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    pattern = o->pattern;
    modCol = o->modCol;
    update = o->update;
    opacity = o->opacity;
    colour = o->colour;
    radius = o->radius;
}

// --- KcgrahmClass

KcgrahmClass::KcgrahmClass(const uchar *rec, quint32 len) : Gobj(gobjKindRahm, &posBlock)
{
    setObjectName(QStringLiteral("KcgrahmClass"));
    const RecordBytes r(rec, len, sizeof(kcgrahmTyp));
    hdr = readCmdHeader(r);
    style = qint8(r.u8(offsetof(kcgrahmTyp, style)));
    byte9 = r.u8(offsetof(kcgrahmTyp, byte9));
    update = r.u8(offsetof(kcgrahmTyp, update));
    float12 = r.f32(offsetof(kcgrahmTyp, float12));
    first = readRgb(r, offsetof(kcgrahmTyp, first));
    second = readRgb(r, offsetof(kcgrahmTyp, second));
    radius = r.f64(offsetof(kcgrahmTyp, radius));
    frameWidth = r.f64(offsetof(kcgrahmTyp, width));
    setGpos(Kc_gposClass(r, offsetof(kcgrahmTyp, gpos)));
}

void KcgrahmClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgrahmClass *>(&from);
    if (!o)
        return;
    // A new record field of the frame must be added to this list as well as to the constructor, or
    // updates would leave its old value in place.
    hdr = o->hdr;
    style = o->style;
    byte9 = o->byte9;
    update = o->update;
    float12 = o->float12;
    first = o->first;
    second = o->second;
    radius = o->radius;
    frameWidth = o->frameWidth;
}

// --- KcglinieClass

KcglinieClass::KcglinieClass(const uchar *rec, quint32 len) : Gobj(gobjKindLinie, &posBlock)
{
    setObjectName(QStringLiteral("KcglinieClass"));
    const RecordBytes r(rec, len, sizeof(kcglinieTyp));
    hdr = readCmdHeader(r);
    update = r.u8(offsetof(kcglinieTyp, update));
    flags = r.u8(offsetof(kcglinieTyp, flags));
    modCol = qint8(r.u8(offsetof(kcglinieTyp, modCol)));
    byte11 = r.u8(offsetof(kcglinieTyp, byte11));
    opacity = r.f32(offsetof(kcglinieTyp, opacity));
    count = r.i32(offsetof(kcglinieTyp, count));
    colour = readRgb(r, offsetof(kcglinieTyp, rgb));
    lineWidth = r.f64(offsetof(kcglinieTyp, width));
    kept40[0] = r.f64(offsetof(kcglinieTyp, kept40));
    kept40[1] = r.f64(offsetof(kcglinieTyp, kept40) + 8);
    // The message about missing points below names the line by posBlock, so the position is set
    // before the count is checked.
    setGpos(Kc_gposClass(r, offsetof(kcglinieTyp, gpos)));

    // The count comes from the server unchecked: only points that the received bytes
    // hold are read, never the zero fill behind a short record nor beyond the record.
    constexpr quint32 at = offsetof(kcglinieTyp, points);
    constexpr quint32 pointSize = 2 * sizeof(double);
    // The comparison with at comes before the subtraction because both are unsigned: a record
    // ending before the points would otherwise wrap round to a huge number. The division drops a
    // point cut in half: 40 bytes behind at hold 2 points of 16 bytes, and the last 8 bytes are
    // ignored.
    const quint32 held = std::min(len, quint32(sizeof(kcglinieTyp))) > at
                             ? (std::min(len, quint32(sizeof(kcglinieTyp))) - at) / pointSize
                             : 0;
    // With 2 points held, a count of 5 gives 2, a count of 1 gives 1, and a count of 0 or -3 gives
    // none.
    const qint32 n = count < 1 ? 0 : qint32(std::min<qint64>(count, held));
    // A negative count is never above held, so it yields an empty line without a message.
    if (count > qint32(held))
        netLog('F', QStringLiteral("kcglinie evsub:") + num(posBlock.evsub) + QStringLiteral(" parevnr:")
                        + num(posBlock.parevnr) + QStringLiteral(" parlayevnr:") + num(posBlock.parlayevnr)
                        + QStringLiteral(": ") + num(count) + QStringLiteral(" points announced, ") + num(n)
                        + QStringLiteral(" in the record"));
    points.reserve(n);
    for (qint32 i = 0; i < n; ++i)
        points.append(QPointF(r.f64(at + quint32(i) * pointSize), r.f64(at + quint32(i) * pointSize + 8)));
}

void KcglinieClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcglinieClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    update = o->update;
    flags = o->flags;
    modCol = o->modCol;
    byte11 = o->byte11;
    opacity = o->opacity;
    // The announced number is copied as it is and may exceed the points held; loops over the
    // points must go by points.size().
    count = o->count;
    colour = o->colour;
    lineWidth = o->lineWidth;
    kept40[0] = o->kept40[0];
    kept40[1] = o->kept40[1];
    // The whole list is replaced, so an update with fewer points leaves none of the old ones
    // behind.
    points = o->points;
}

// --- KcgspaceClass

KcgspaceClass::KcgspaceClass(const uchar *rec, quint32 len) : Gobj(gobjKindSpace, &posBlock)
{
    setObjectName(QStringLiteral("KcgspaceClass"));
    const RecordBytes r(rec, len, sizeof(kcgspaceTyp));
    hdr = readCmdHeader(r);
    mode = r.u8(offsetof(kcgspaceTyp, mode));
    weight = r.f32(offsetof(kcgspaceTyp, weight));
    setGpos(Kc_gposClass(r, offsetof(kcgspaceTyp, gpos)));
}
