// fmedvfixture.h: a media player on a stand-in for the media module's player, which
// records what the window asks of it and reports what the test makes it report.
#pragma once

#include "program/progfixture.h"

#include "builtinmodel.h"

#include "core/mediamodule.h"
#include "core/mediaviews.h"
#include "core/ptx.h"
#include "functions/fmedv.h"
#include "graphics/gknopf.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "support/testrecords.h"

#include <QGraphicsRectItem>
#include <QLabel>
#include <QSlider>
#include <QStringList>
#include <QtEndian>

// Lets a media player window run without real media. FakeMedia gives the window a FakePlayer and
// keeps it in last, where make picks it up for the test. The player notes the calls that move the
// medium and answers questions from plain fields that a test may set. It does not call its
// listener, so a test that changes the state also has to tell the window. FmedvTest adds the
// program and server of ProgNetTest and restores the shared baseData values it touches.
class FakePlayer : public MediaPlayerView {
public:
    explicit FakePlayer(MediaPlayerListener *l) : listener(l) {}
    void setListener(MediaPlayerListener *l) override { listener = l; }
    void setMedia(const QUrl &url) override
    {
        media = url;
        calls << QStringLiteral("media:") + url.toString();
    }
    void play() override
    {
        calls << QStringLiteral("play");
        // The state changes at once, whereas a window learns of it only when the test calls
        // onStateChanged.
        st = Playing;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        st = Paused;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        st = Stopped;
    }
    // Noted but not remembered: a seek does not move a position that the test reports.
    void setPosition(qint64 ms) override { calls << QStringLiteral("pos:") + QString::number(ms); }
    // Kept out of calls, so that tests can compare the whole list of play, pause and seek calls
    // without volume entries.
    void setVolume(int v) override { volume = v; }
    int state() const override { return st; }
    int error() const override { return err; }
    QString errorString() const override { return errText; }
    int bufferStatus() const override { return buffer; }
    bool isVideoAvailable() const override { return video; }
    QGraphicsItem *videoItem() override { return item; }
    void setVideoSize(const QSizeF &s) override { size = s; }
    void setVideoOffset(const QPointF &) override {}
    QSizeF nativeSize() const override { return native; }

    // the calls that move the medium (set, play, pause, stop, seek)
    QStringList seeks() const { return calls.filter(QStringLiteral("pos:")); }

    MediaPlayerListener *listener;
    QUrl media;
    QStringList calls;
    int st = Stopped;
    int err = 0;
    QString errText;
    int buffer = 0;
    bool video = false;
    // No real volume, so a value still at -1 means setVolume has not been called.
    int volume = -1;
    QSizeF size;
    // The same 4:3 shape as the 400 x 300 parent, so an unturned picture fills it without bars.
    QSizeF native{320, 240};
    QGraphicsRectItem *item = new QGraphicsRectItem(0, 0, 10, 10);   // the scene's once added
};

class FakeMedia : public MediaModule {
public:
    void playSound(QObject **, const QString &, int, std::function<void(int)> done) override
    {
        // Answers before playSound returns, and just when a callback was given.
        if (done)
            done(NoOutput);
    }
    void deletePlayer(QObject *) override {}
    int cameraCount() override { return 0; }
    MediaPlayerView *newMediaPlayer(MediaPlayerListener *listener) override
    {
        // The next player overwrites last, so it has to be read straight after the window is
        // constructed.
        last = new FakePlayer(listener);
        return last;
    }
    CameraView *newCameraView(const CameraViewTexts &, CameraViewListener *, QWidget *) override { return nullptr; }
    FakePlayer *last = nullptr;
};

// A kcfmedv record of window evnr with option and rotation bits, the PTZ values and url.
inline KcfmedvClass *medvRecord(qint32 evnr, quint8 options, quint8 rotation = 0,
                                const QString &url = QStringLiteral("file:///m.mp4"), quint16 pan = 0,
                                quint16 zoom = 0, quint16 tilt = 0)
{
    QByteArray rec = TestRec::kcfmedv({evnr, 1, 0, QStringLiteral("Kamera Hof")}, url);
    // The builder has no parameters for these, so they are patched in: options at 9, rotation at
    // 10, then pan, zoom and tilt at 18, 20 and 22, little-endian. A pan of 500 (0x01F4) becomes
    // the bytes F4 01.
    rec[9] = char(options);
    rec[10] = char(rotation);
    auto *p = reinterpret_cast<uchar *>(rec.data());
    qToLittleEndian<quint16>(pan, p + 18);
    qToLittleEndian<quint16>(zoom, p + 20);
    qToLittleEndian<quint16>(tilt, p + 22);
    return new KcfmedvClass(p, quint32(rec.size()));
}

class FmedvTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        // The model is made before the base class sets up the program and is dropped after the
        // program's end.
        model = std::make_unique<BuiltInModel>();
        ProgNetTest::SetUp();
        prog->getGdraw()->init();
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        // baseData is shared by all tests of the process, and the volume slider writes to it, so
        // both values are put back in TearDown.
        savedVolume = baseData.login.audioVolume;
        savedChanged = baseData.login.changed;
        parent.resize(400, 300);
    }
    void TearDown() override
    {
        // The window holds pointers to the program and uses the texts, so it goes before either is
        // taken away.
        medv.reset();
        baseData.ptxDwo = savedTexts;
        baseData.login.audioVolume = savedVolume;
        baseData.login.changed = savedChanged;
        ProgNetTest::TearDown();
        model.reset();
    }

    // Builds the window but leaves init to the test, which may want to set the player's state
    // first. A second call constructs the new window before the old one is destroyed, and player
    // then points at the new one's player.
    Fmedv *make(KcfmedvClass *rec)
    {
        medv = std::make_unique<Fmedv>(rec, prog.get(), nullptr, &parent, &media);
        player = media.last;
        return medv.get();
    }
    template <class T>
    T *child(const char *name) const
    {
        return medv->findChild<T *>(QLatin1String(name));
    }
    // The label is used without a null check, so name must belong to a QLabel of the window.
    QString text(const char *name) const { return child<QLabel>(name)->text(); }
    bool knopfShown(int n) const { return medv->getKnopf(n)->isVisibleTo(medv.get()); }
    // The kceevent records the server has received so far.
    QList<QByteArray> events() const { return received(0x0265); }

    std::unique_ptr<BuiltInModel> model;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};   // German
    Ptx *savedTexts = nullptr;
    qint32 savedVolume = 0;
    bool savedChanged = false;
    QWidget parent;
    FakeMedia media;
    FakePlayer *player = nullptr;
    // Declared after parent and media, so it is destroyed before them even if TearDown has not
    // emptied it.
    std::unique_ptr<Fmedv> medv;
};
