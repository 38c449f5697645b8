// conv.h: conversions shared by the connection and the GUI: protocol byte fields
// to strings in the server's 8-bit character set or in UTF-8.
#pragma once

#include <QString>

class Conv {
public:
    // Length of a fixed-length field: up to its first NUL within max bytes, less
    // trailing bytes at or below blank (blank padding and control characters).
    static int getFlen(const uchar *f, int max);
    // The field in the 8-bit character set of the locale (the server's once set).
    static QString getKkString(const uchar *f, uint max);
    // The field as UTF-8.
    static QString getUtf8String(const uchar *f, uint max);
};
