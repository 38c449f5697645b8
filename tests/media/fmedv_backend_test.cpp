// fmedv_backend_test.cpp: the media player on Qt Multimedia's GStreamer back end. This
// executable's registration makes GStreamer's null audio sink the chosen output, so a
// short WAV file plays on a machine without sound.
#include "core/basedata.h"
#include "core/clientmodule.h"
#include "core/ptx.h"
#include "functions/fmedv.h"
#include "media/nullsink.h"
#include "net/records/kcfwin.h"
#include "program/r4prog.h"
#include "support/testrecords.h"
#include "support/testwav.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Plays a generated 1.5-second WAV through the real media module: the module is loaded from the
// build folder, an Fmedv is built from a raw record that names the file, and the event loop runs
// until the player reports its state and duration. Without the null sink the test is skipped. The
// texts in baseData are swapped for the test's own and put back at the end.
constexpr qint64 wavMs = 1500;

TEST(FmedvBackendTest, WavLoadsPlaysByItselfAndReportsItsDuration)
{
    if (const QString why = nullSinkMissing(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QString error;
    auto *media = qobject_cast<MediaModule *>(
        loadClientModule(QStringLiteral(R4_BINARY_DIR), QLatin1String(mediaModuleName), &error));
    ASSERT_NE(media, nullptr) << error.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.path() + QStringLiteral("/ton.wav");
    ASSERT_TRUE(writeTestWav(wav, wavMs));
    Ptx texts(QStringLiteral(":/pts/r4dwo.pts"), char(1));
    Ptx *savedTexts = baseData.ptxDwo;
    baseData.ptxDwo = &texts;
    kcrbhwinfoTyp hw{};
    hw.len = 160;
    hw.mmPerPxX = 0.25;
    hw.mmPerPxY = 0.25;
    {
        // Objects go in reverse order at the end of this block: player before the parent and prog
        // it was given, and all of them while baseData.ptxDwo still points to texts.
        R4prog prog(1, hw);
        QWidget parent;
        QByteArray raw = TestRec::kcfmedv({61, 1, 0, QStringLiteral("Ton")}, QUrl::fromLocalFile(wav).toString());
        Fmedv player(new KcfmedvClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size())), &prog,
                     nullptr, &parent, media);
        player.init();
        // An error ends the wait too, so a failure shows at once with its text instead of after 30
        // seconds.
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
