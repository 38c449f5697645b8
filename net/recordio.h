// recordio.h: fitting a received record into its wire structure, and bounded spans.
#pragma once

#include "core/conv.h"
#include "net/wire/kch.h"

#include <QString>

#include <QtGlobal>

#include <cstring>
#include <type_traits>
#include <vector>

enum class RecordFit { Short, Exact, TooLong };

// Copies a received record of len bytes into out; a shorter record is zero-filled
// to the structure's size, a longer one is cut (the caller decides what that means).
template <class T>
RecordFit copyRecord(T &out, const uchar *rec, quint32 len)
{
    static_assert(std::is_trivially_copyable<T>::value, "wire structures are plain bytes");
    std::memset(static_cast<void *>(&out), 0, sizeof(T));
    const quint32 n = len < sizeof(T) ? len : quint32(sizeof(T));
    if (rec && n)
        std::memcpy(static_cast<void *>(&out), rec, n);
    if (len < sizeof(T))
        return RecordFit::Short;
    return len == sizeof(T) ? RecordFit::Exact : RecordFit::TooLong;
}

// True when [offset, offset + count) lies inside a field of capacity bytes.
inline bool checkSpan(qint64 offset, qint64 count, qint64 capacity)
{
    return offset >= 0 && count >= 0 && capacity >= 0 && offset <= capacity
           && count <= capacity - offset;
}

// Little-endian reads of raw record bytes beyond those of kch.h.
inline qint32 getI32le(const uchar *p) { return qFromLittleEndian<qint32>(p); }
inline float getF32le(const uchar *p)
{
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
inline void putF32le(uchar *p, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian<quint32>(bits, p);
}
inline double getF64le(const uchar *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A received record fitted to its structure's full size: a shorter record is
// zero-filled from its length on, a longer one is read only up to the full size.
// Fields are read by offset; a field that would reach past the full size reads as 0
// (a wrong offset in the code must not read outside the buffer).
class RecordBytes {
public:
    RecordBytes(const uchar *rec, quint32 len, quint32 fullSize) : buf(fullSize, 0)
    {
        const quint32 n = len < fullSize ? len : fullSize;
        if (rec && n)
            std::memcpy(buf.data(), rec, n);
        fitted = len < fullSize ? RecordFit::Short : len == fullSize ? RecordFit::Exact : RecordFit::TooLong;
    }

    RecordFit fit() const { return fitted; }
    quint32 size() const { return quint32(buf.size()); }
    // The n bytes at off, or null when they do not lie inside the record.
    const uchar *span(quint32 off, quint32 n) const
    {
        return checkSpan(off, n, qint64(buf.size())) ? buf.data() + off : nullptr;
    }

    quint8 u8(quint32 off) const { const uchar *p = span(off, 1); return p ? *p : 0; }
    quint16 u16(quint32 off) const { const uchar *p = span(off, 2); return p ? getU16le(p) : 0; }
    quint32 u32(quint32 off) const { const uchar *p = span(off, 4); return p ? getU32le(p) : 0; }
    qint32 i32(quint32 off) const { const uchar *p = span(off, 4); return p ? getI32le(p) : 0; }
    quint64 u64(quint32 off) const { const uchar *p = span(off, 8); return p ? qFromLittleEndian<quint64>(p) : 0; }
    float f32(quint32 off) const { const uchar *p = span(off, 4); return p ? getF32le(p) : 0.0f; }
    double f64(quint32 off) const { const uchar *p = span(off, 8); return p ? getF64le(p) : 0.0; }
    // A fixed-length text field: UTF-8 or the server's 8-bit set, trailing blanks and
    // control characters cut; a field without its NUL ends at its width.
    QString text(quint32 off, quint32 n, bool utf8) const
    {
        const uchar *p = span(off, n);
        if (!p)
            return QString();
        return utf8 ? Conv::getUtf8String(p, n) : Conv::getKkString(p, n);
    }
    // n bytes at off into out (zeros when outside).
    void bytes(quint32 off, quint8 *out, quint32 n) const
    {
        const uchar *p = span(off, n);
        if (p)
            std::memcpy(out, p, n);
        else
            std::memset(out, 0, n);
    }

private:
    std::vector<uchar> buf;
    RecordFit fitted;
};

// Three floats at off, RGB 0..1, as an opaque colour.
inline QColor readRgb(const RecordBytes &r, quint32 off)
{
    return Conv::float2QColor(r.f32(off), r.f32(off + 4), r.f32(off + 8), 1.0f);
}

// The command header at the start of a fitted record, field by field.
inline kchcmdTyp readCmdHeader(const RecordBytes &r)
{
    kchcmdTyp h;
    h.len = r.u32(0);
    h.grp = r.u8(4);
    h.cmd = r.u8(5);
    h.utf8 = r.u8(6);
    h.reserved = r.u8(7);
    return h;
}

