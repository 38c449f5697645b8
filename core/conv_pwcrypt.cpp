// conv_pwcrypt.cpp: the scrambling of profile passwords in the settings file,
// kept only so that passwords stored by earlier versions can still be read.
#include "core/conv.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

namespace {

const char builtInPwcryptKey[] = "kkR4dwoPwKey";   // 12 characters
QMutex pwcryptKeyMutex;
QString pwcryptKey = QString::fromLatin1(builtInPwcryptKey);

QString currentPwcryptKey()
{
    QMutexLocker lock(&pwcryptKeyMutex);
    return pwcryptKey;
}

const char hexDigits[] = "0123456789ABCDEF";

// Value of a hexadecimal digit; a blank counts as 0 (a blank-padded entry);
// -1 for anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c == ' ' ? 0 : -1;
}

} // namespace

bool Conv::setPwcryptKey(const QString &key)
{
    if (key.size() != 12)
        return false;
    for (QChar ch : key)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
    QMutexLocker lock(&pwcryptKeyMutex);
    pwcryptKey = key;
    return true;
}

QString Conv::defaultPwcryptKey()
{
    return QString::fromLatin1(builtInPwcryptKey);
}

QString Conv::pwcrypt(const QString *text, bool encode, int &err)
{
    err = 0;
    if (!text)
        return QString();
    const QString key = currentPwcryptKey();
    auto k = [&key](int i) { return quint16(key.at(i % key.size()).unicode()); };
    const int n = text->size();

    if (encode) {
        if (n > 32) {
            err = 1;
            return QString();
        }
        // each UTF-16 unit shifted by its key character, low byte first, as two
        // upper-case hexadecimal digits per byte
        QString out;
        out.reserve(4 * n);
        for (int i = 0; i < n; ++i) {
            const quint16 u = quint16(text->at(i).unicode() + k(i) * 64);
            for (const uchar b : {uchar(u & 0xff), uchar(u >> 8)}) {
                out.append(QLatin1Char(hexDigits[b >> 4]));
                out.append(QLatin1Char(hexDigits[b & 0x0f]));
            }
        }
        return out;
    }

    if (n > 128) {
        err = 1;
        return QString();
    }
    QByteArray hex = QTextCodec::codecForLocale()->fromUnicode(*text).left(n);
    hex.append(QByteArray(n - hex.size(), ' '));
    // a damaged entry must not come back as a password that merely looks right
    for (int i = 0; i < n / 2 * 2; ++i) {
        if (hexValue(hex.at(i)) < 0) {
            err = 1;
            return QString();
        }
    }
    auto byteAt = [&hex](int b) { return hexValue(hex.at(2 * b)) << 4 | hexValue(hex.at(2 * b + 1)); };
    QString out;
    out.reserve(n / 4);
    for (int i = 0; i < n / 4; ++i) {
        const quint16 u = quint16(byteAt(2 * i) | byteAt(2 * i + 1) << 8);
        out.append(QChar(ushort(quint16(u - k(i) * 64))));
    }
    return out;
}
