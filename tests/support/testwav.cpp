// testwav.cpp: short WAV files for the tests that play sounds.
#include "support/testwav.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <cstring>

// Builds the samples and a 44-byte header in memory, then writes both in one call.
bool writeTestWav(const QString &path, qint64 ms, bool tone)
{
    const quint32 rate = 8000;
    // Part samples are cut off: 1000 ms give 8000 samples, so 16000 bytes of data.
    const quint32 samples = quint32(rate * ms / 1000);
    QByteArray data(int(samples * 2), '\0');
    // Without a tone the zero-filled buffer is already silence.
    if (tone) {
        auto *pcm = reinterpret_cast<uchar *>(data.data());
        // The sign changes every 9 samples, so a period is 18 samples, about 444 Hz.
        for (quint32 i = 0; i < samples; ++i)
            qToLittleEndian<qint16>(qint16((i / 9) % 2 ? 800 : -800), pcm + 2 * i);
    }
    uchar h[44] = {};
    std::memcpy(h, "RIFF", 4);
    // Counts what follows the first 8 bytes: 16036 for 16000 bytes of data.
    qToLittleEndian<quint32>(36 + quint32(data.size()), h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);          // PCM
    qToLittleEndian<quint16>(1, h + 22);          // mono
    qToLittleEndian<quint32>(rate, h + 24);
    qToLittleEndian<quint32>(rate * 2, h + 28);   // bytes per second
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(data.size()), h + 40);
    const QByteArray head(reinterpret_cast<const char *>(h), sizeof h);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head + data) == head.size() + data.size();
}
