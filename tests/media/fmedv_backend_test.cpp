// fmedv_backend_test.cpp: the media player on Qt Multimedia's GStreamer back end. This
// executable's registration makes GStreamer's null audio sink the chosen output, so a
// short WAV file plays on a machine without sound.
#include "core/basedata.h"
#include "core/clientmodule.h"
#include "core/ptx.h"
#include "functions/fmedv.h"
#include "net/records/kcfwin.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qint64 wavMs = 1500;

// wavMs of a quiet 440 Hz tone as 16-bit mono PCM at 8000 Hz.
bool writeWav(const QString &path)
{
    const quint32 rate = 8000;
    const quint32 samples = quint32(rate * wavMs / 1000);
    std::vector<uchar> pcm(samples * 2);
    for (quint32 i = 0; i < samples; ++i) {
        const qint16 v = qint16((i / 9) % 2 ? 800 : -800);
        qToLittleEndian<qint16>(v, pcm.data() + 2 * i);
    }
    const QByteArray data(reinterpret_cast<const char *>(pcm.data()), int(pcm.size()));
    uchar h[44] = {};
    std::memcpy(h, "RIFF", 4);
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

// Where GStreamer would find its plugins, and whether the one with the null audio
// sink is among them.
bool nullSinkInstalled()
{
    QStringList dirs = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0") << QStringLiteral("/usr/lib/gstreamer-1.0")
         << QStringLiteral("/usr/lib64/gstreamer-1.0");
    for (const QString &d : dirs) {
        if (QFile::exists(d + QStringLiteral("/libgstdebugutilsbad.so")))
            return true;
    }
    return false;
}

TEST(FmedvBackendTest, WavLoadsPlaysByItselfAndReportsItsDuration)
{
    if (!qEnvironmentVariable("GST_PLUGIN_FEATURE_RANK").contains(QStringLiteral("fakeaudiosink:MAX")))
        GTEST_SKIP() << "run outside its CTest registration: GST_PLUGIN_FEATURE_RANK does not choose fakeaudiosink";
    if (!nullSinkInstalled())
        GTEST_SKIP() << "GStreamer's fakeaudiosink (gstreamer1.0-plugins-bad) is not installed";
    QString error;
    auto *media = qobject_cast<MediaModule *>(
        loadClientModule(QStringLiteral(R4_BINARY_DIR), QLatin1String(mediaModuleName), &error));
    ASSERT_NE(media, nullptr) << error.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.path() + QStringLiteral("/ton.wav");
    ASSERT_TRUE(writeWav(wav));
    Ptx texts(QStringLiteral(":/pts/r4dwo.pts"), char(1));
    Ptx *savedTexts = baseData.ptxDwo;
    baseData.ptxDwo = &texts;
    kcrbhwinfoTyp hw{};
    hw.len = 160;
    hw.mmPerPxX = 0.25;
    hw.mmPerPxY = 0.25;
    {
        R4prog prog(1, hw);
        QWidget parent;
        QByteArray raw = TestRec::kcfmedv({61, 1, 0, QStringLiteral("Ton")}, QUrl::fromLocalFile(wav).toString());
        Fmedv player(new KcfmedvClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size())), &prog,
                     nullptr, &parent, media);
        player.init();
        const bool playing = QTest::qWaitFor(
            [&] { return player.getState() == MediaPlayerView::Playing || player.getPlayer()->error() != 0; }, 30000);
        ASSERT_EQ(player.getPlayer()->error(), 0) << player.getPlayer()->errorString().toStdString();
        ASSERT_TRUE(playing) << "state " << player.getState() << ", status " << player.getMediaStatus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.getDuration() > 0; }, 30000));
        EXPECT_NEAR(double(player.getDuration()), double(wavMs), 50.0);
    }
    baseData.ptxDwo = savedTexts;
}

} // namespace
