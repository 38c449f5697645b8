// conv_pwcrypt.cpp: the scrambling of profile passwords in the settings file,
// kept only so that passwords stored by earlier versions can still be read.
#include "core/conv.h"

#include "base/kkcc.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

#include <cstring>

namespace {

const char builtInPwcryptKey[] = "kkR4dwoPwKey";   // 12 characters
QMutex pwcryptKeyMutex;
QString pwcryptKey = QString::fromLatin1(builtInPwcryptKey);

QString currentPwcryptKey()
{
    QMutexLocker lock(&pwcryptKeyMutex);
    return pwcryptKey;
}

// Each call has its own descriptors: the shared predefined ones would let two
// threads rewrite each other's lengths.
kkccfeldTyp field(char type, int length)
{
    kkccfeldTyp f;
    std::memset(&f, 0, sizeof f);
    f.position = 1;
    f.length = uint32_t(length);
    f.type = type;
    return f;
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
        if (n == 0)
            return QString();
        // each UTF-16 unit shifted by its key character, low byte first, written
        // as two upper-case hexadecimal digits per byte
        uchar bytes[64];
        for (int i = 0; i < n; ++i) {
            const quint16 u = quint16(text->at(i).unicode() + k(i) * 64);
            bytes[2 * i] = uchar(u & 0xff);
            bytes[2 * i + 1] = uchar(u >> 8);
        }
        char hex[128];
        kkccfeldTyp from = field('X', 2 * n);
        kkccfeldTyp to = field('Y', 4 * n);
        if (kkcc(&from, &to, bytes, reinterpret_cast<uchar *>(hex)) != 0) {
            err = 1;
            return QString();
        }
        int len = 4 * n;
        while (len > 0 && uchar(hex[len - 1]) <= 0x20)
            --len;
        return QString::fromLatin1(hex, len);
    }

    if (n > 128) {
        err = 1;
        return QString();
    }
    QByteArray hex = QTextCodec::codecForLocale()->fromUnicode(*text).left(n);
    hex.append(QByteArray(n - hex.size(), ' '));
    if (n < 2)
        return QString();
    uchar bytes[64];
    kkccfeldTyp from = field('Y', n);
    kkccfeldTyp to = field('X', n / 2);
    // a damaged entry must not come back as a password that merely looks right
    if (kkcc(&from, &to, reinterpret_cast<uchar *>(hex.data()), bytes) != 0) {
        err = 1;
        return QString();
    }
    QString out;
    out.reserve(n / 4);
    for (int i = 0; i < n / 4; ++i) {
        const quint16 u = quint16(bytes[2 * i] | bytes[2 * i + 1] << 8);
        out.append(QChar(ushort(quint16(u - k(i) * 64))));
    }
    return out;
}
