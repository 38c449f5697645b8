// conv.cpp: byte-field conversions of Conv.
#include "core/conv.h"

#include <QTextCodec>

int Conv::getFlen(const uchar *f, int max)
{
    if (!f || max <= 0)
        return 0;
    int n = 0;
    while (n < max && f[n] != 0)
        ++n;
    while (n > 0 && f[n - 1] <= 0x20)
        --n;
    return n;
}

QString Conv::getKkString(const uchar *f, uint max)
{
    const int n = getFlen(f, int(qMin<uint>(max, 0x7fffffffU)));
    if (n == 0)
        return QString();
    return QTextCodec::codecForLocale()->toUnicode(reinterpret_cast<const char *>(f), n);
}

QString Conv::getUtf8String(const uchar *f, uint max)
{
    const int n = getFlen(f, int(qMin<uint>(max, 0x7fffffffU)));
    return QString::fromUtf8(reinterpret_cast<const char *>(f), n);
}
