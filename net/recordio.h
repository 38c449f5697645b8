// recordio.h: fitting a received record into its wire structure, and bounded spans.
#pragma once

#include "net/wire/kch.h"

#include <cstring>
#include <type_traits>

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
