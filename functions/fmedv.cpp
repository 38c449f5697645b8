// fmedv.cpp: the media player window: construction, loading, the overlay's texts and
// visibility, the sliders and the media commands of its buttons.
#include "functions/fmedv.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/wire/kce.h"
#include "net/wire/kcgknopf.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QBoxLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int hideMs = 10000;   // a playing video hides the controls after this
constexpr int ptzMs = 25;       // a burst of camera slider changes is sent once, this long after its end
constexpr int knopfTexts = 937; // text of button 0; the others follow
constexpr int knopfCount = 8;
constexpr qint64 longMedium = 3600001;   // from here on times show hours

// Counts from midnight, so 65000 ms in the format m:ss gives 1:05. Fractions of a second are cut
// off, not rounded.
QString timeText(qint64 ms, const QString &format)
{
    return QTime(0, 0).addMSecs(int(ms)).toString(format);
}
} // namespace

// The player's view. When the program window's widget goes first, it takes the view
// with it; the view then ends the overlay in the overlay's own order.
class FmedvView : public QGraphicsView {
public:
    FmedvView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent) {}
    // Both links are cut before the delete. With its view pointer null, the overlay's destructor
    // leaves this half destroyed view alone and does not delete it a second time.
    ~FmedvView() override
    {
        if (Fmedv *o = overlay) {
            overlay = nullptr;
            o->view = nullptr;
            delete o;
        }
    }
    // Null once the overlay went first; deleting the view then does not reach back to it.
    Fmedv *overlay = nullptr;
};

// The overlay starts without a parent and moves into the view only after its layout is built.
// Scene and view are children of the parent widget, so either side may be destroyed first; the
// overlay pointer in the view and the view pointer here keep track of that.
Fmedv::Fmedv(KcfmedvClass *rec, R4prog *program, R4winClass * /*window*/, QWidget *parent, MediaModule *media)
    : QWidget(nullptr), record(rec), prog(program), progAlive(program), base(&baseData), parentWidget0(parent)
{
    evnr = quint32(record->wwin.evnr);
    conv = prog ? prog->getConv() : nullptr;
    ptx = base->ptxDwo;

    scene = new QGraphicsScene(parent);
    view = new FmedvView(scene, parent);
    view->overlay = this;
    if (media)
        player = media->newMediaPlayer(this);
    // From here on the scene owns the picture item and deletes it with itself.
    if (player)
        scene->addItem(player->videoItem());

    // No margins, frame or scroll bars, and alignment to the top left: scene point 0,0 then lies
    // in the view's corner, which the placing in doTransform relies on.
    view->setContentsMargins(0, 0, 0, 0);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameStyle(0);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setWindowFlags(Qt::CustomizeWindowHint);
    setVisible(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("Fmedv_") + QString::number(evnr));
    setAttribute(Qt::WA_MouseTracking);

    initLayout();
    // a child of the view, hidden until the mouse enters or the first report
    setParent(view);
    setVisible(false);
    // A hidden overlay gets no Enter event of its own, so the view's mouse events are watched to
    // bring it back.
    view->installEventFilter(this);

    hideTimer.setInterval(hideMs);
    hideTimer.setSingleShot(true);
    connect(&hideTimer, &QTimer::timeout, this, &Fmedv::onHideTimer);
    ptzTimer.setInterval(ptzMs);
    ptzTimer.setSingleShot(true);
    connect(&ptzTimer, &QTimer::timeout, this, &Fmedv::onPtzTimer);

    // Connected only after initLayout has set the start values; otherwise setting the stored
    // volume would already mark the login data as changed.
    connect(progSlider, &QSlider::valueChanged, this, &Fmedv::onProgValueChanged);
    connect(volSlider, &QSlider::valueChanged, this, &Fmedv::onVolValueChanged);
    connect(panSlider, &QSlider::valueChanged, this, &Fmedv::onPanValueChanged);
    connect(tiltSlider, &QSlider::valueChanged, this, &Fmedv::onTiltValueChanged);
    connect(zoomSlider, &QSlider::valueChanged, this, &Fmedv::onZoomValueChanged);
    // The camera sliders have tracking off, so valueChanged waits for the release of the handle;
    // sliderMoved reports the steps of the drag in between.
    connect(panSlider, &QSlider::sliderMoved, this, &Fmedv::onPanSliderMoved);
    connect(tiltSlider, &QSlider::sliderMoved, this, &Fmedv::onTiltSliderMoved);
    connect(zoomSlider, &QSlider::sliderMoved, this, &Fmedv::onZoomSliderMoved);
}

Fmedv::~Fmedv()
{
    // Leaves the view first, because deleting the view further down would otherwise delete this
    // overlay again as its child.
    setParent(nullptr);
    if (view) {
        view->removeEventFilter(this);
        // Keeps the view's destructor from deleting the overlay that is deleting it.
        view->overlay = nullptr;
    }
    // The sliders are children and live on until the QWidget base is destroyed, when the members
    // their slots use are already gone.
    for (QSlider *s : {progSlider, volSlider, panSlider, tiltSlider, zoomSlider})
        disconnect(s, nullptr, this, nullptr);
    hideTimer.stop();
    ptzTimer.stop();
    hideTimer.disconnect();
    ptzTimer.disconnect();
    // The listener goes before stop, so that no report caused by stopping reaches an object being
    // destroyed.
    if (player) {
        player->setListener(nullptr);
        player->stop();
        player->setMedia(QUrl());
    }
    // prog is a plain pointer and stays non-null after the controller is gone; only progAlive
    // turns null then, so both are checked.
    if (prog && progAlive) {
        prog->fmedvList.removeOne(this);
        for (R4winClass *w : prog->windows())
            if (w->fmedv == this)
                w->fmedv = nullptr;
    }
    // If the parent widget has already deleted the scene, the QPointer gives null and the delete
    // does nothing. The same holds for view when the view's destructor started all this.
    delete scene.data();   // with the video item
    delete view;
    delete record;
    delete player;
}

QGraphicsView *Fmedv::getView() const { return view; }

// ---- helpers

int Fmedv::mm(double millimetres) const
{
    // Rounds up to whole pixels. Without a converter one millimetre counts as 4 pixels, so 20 mm
    // become 80.
    return conv ? int(std::ceil(conv->mm2pixH(millimetres))) : int(std::ceil(millimetres * 4));
}

QString Fmedv::longText(int n) const { return ptx ? ptx->getLtx(n, 1) : QString(); }

quint8 Fmedv::options() const { return record->bytes8[1]; }

// Bit 2 turns the picture by 90 degrees, bit 1 by -90; 0 leaves it upright.
quint8 Fmedv::rotation() const { return record->bytes8[2]; }

bool Fmedv::hasVideo() const { return player && player->isVideoAvailable(); }

int Fmedv::playerState() const { return player ? player->state() : MediaPlayerView::Stopped; }

// ---- the overlay

void Fmedv::initLayout()
{
    spacing = mm(1.0);
    font = prog ? prog->getFont(-1) : nullptr;
    if (font)
        setFont(*font);
    QColor band = prog ? prog->getModCol(-8) : QColor(Qt::darkGray);
    // Half transparent, so the picture stays visible behind the controls.
    band.setAlphaF(0.5);
    bandBrush = QBrush(band, Qt::SolidPattern);

    // The number n serves three purposes: key in knopfe, offset of the button's text (button 3
    // takes text 940) and the command that mediaCommand carries out.
    for (int n = 0; n < knopfCount; ++n) {
        const kcgknopfTyp rec = Gknopf::localRecord(n, 1, 33);   // icon; kind 33
        auto *k = new Gknopf(&rec, knopfTexts + n, false, this, mediaEventType, prog, this);
        k->setObjectName(QStringLiteral("mk") + QString::number(n));
        knopfe.insert(n, k);
    }

    auto label = [this](const char *name, const QString &text, int tip) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(longText(tip));
        return l;
    };
    auto slider = [this](const char *name, Qt::Orientation o, int max, int tip) {
        auto *s = new QSlider(o, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, max);
        s->setToolTip(longText(tip));
        return s;
    };

    titleLabel = label(FmedvNames::title, QString(), 941);
    if (font)
        titleLabel->setFont(*font);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    titleLabel->setMinimumWidth(20);
    if (prog)
        titleLabel->setStyleSheet(prog->getBgStyle(QStringLiteral("QLabel"), 1));

    volSlider = slider(FmedvNames::volume, Qt::Horizontal, 100, 953);
    volSlider->setMaximumWidth(mm(20));
    volSlider->setTickPosition(QSlider::TicksBelow);
    volSlider->setTickInterval(10);
    volSlider->setPageStep(10);
    volSlider->setValue(base->login.audioVolume);
    volLabel = label(FmedvNames::volumeLabel, QString::number(base->login.audioVolume) + QStringLiteral(" %"), 955);
    volLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    posLabel = label(FmedvNames::position, QStringLiteral("0:00:00"), 951);
    posLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The range of 100 only holds until a duration is known; afterwards the slider counts in
    // milliseconds.
    progSlider = slider(FmedvNames::progress, Qt::Horizontal, 100, 954);
    progSlider->setPageStep(10);
    restLabel = label(FmedvNames::remaining, QStringLiteral("0:00:00"), 952);

    panSlider = slider(FmedvNames::pan, Qt::Horizontal, 360, 956);
    panSlider->setTickInterval(1);
    panSlider->setPageStep(15);
    // With tracking off, value() stays put during a drag; sendPtzEvent sets it from the moved
    // position.
    panSlider->setTracking(false);
    panLabel = label(FmedvNames::panLabel, QStringLiteral("360"), 956);
    panLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    statusLabel = label(FmedvNames::status, QStringLiteral("init"), 949);
    statusLabel->setWordWrap(true);
    statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Builds a label above a vertical slider. The inverted appearance puts 0 at the top and the
    // maximum at the bottom, so a tilt of 90 is the lowest position.
    auto column = [this](QSlider *s, QLabel *l) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        s->setInvertedAppearance(true);
        s->setMinimumHeight(mm(30));
        s->setMaximumHeight(mm(60));
        s->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        s->setPageStep(10);
        s->setTracking(false);
        auto *box = new QVBoxLayout;
        box->setSpacing(spacing);
        box->setAlignment(Qt::AlignRight | Qt::AlignTop);
        box->addWidget(l, 0, Qt::AlignTop);
        box->addWidget(s, 0, Qt::AlignTop);
        return box;
    };
    tiltLabel = label(FmedvNames::tiltLabel, QStringLiteral("00"), 957);
    tiltSlider = slider(FmedvNames::tilt, Qt::Vertical, 90, 957);
    tiltLayout = column(tiltSlider, tiltLabel);
    zoomLabel = label(FmedvNames::zoomLabel, QStringLiteral("000"), 958);
    zoomSlider = slider(FmedvNames::zoom, Qt::Vertical, 100, 958);
    zoomLayout = column(zoomSlider, zoomLabel);

    auto row = [this] {
        auto *box = new QHBoxLayout;
        box->setSpacing(spacing);
        return box;
    };
    // Buttons 0 to 2 stand on the left and button 3 on the right, with the title between two
    // stretches.
    QBoxLayout *commands = row();
    commands->addWidget(knopfe[0], 1000);
    commands->addWidget(knopfe[1], 1000);
    commands->addWidget(knopfe[2], 1000);
    commands->addStretch(1);
    commands->addWidget(titleLabel, 999, Qt::AlignCenter);
    commands->addStretch(1);
    commands->addWidget(knopfe[3], 1000);

    // Buttons 4 to 7 act on the player here: play, pause, load again, play from the start.
    QBoxLayout *playback = row();
    for (int n = 4; n <= 7; ++n)
        playback->addWidget(knopfe[n], 1000);
    playback->addStretch(1);
    playback->addWidget(volSlider, 999);
    playback->addWidget(volLabel);

    progLayout = row();
    progLayout->addWidget(posLabel);
    progLayout->addWidget(progSlider, 99);
    progLayout->addWidget(restLabel);

    panLayout = row();
    panLayout->addWidget(panSlider, 99);
    panLayout->addWidget(panLabel, 0, Qt::AlignLeft | Qt::AlignTop);

    QBoxLayout *statusRow = row();
    statusRow->addWidget(statusLabel, 999, Qt::AlignCenter);
    statusRow->addSpacing(spacing);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    rows->addLayout(commands);
    rows->addLayout(playback);
    rows->addLayout(progLayout);
    rows->addLayout(panLayout);
    rows->addLayout(statusRow);

    // paintEvent takes the height of its band from this layout's size hint.
    topLayout = new QHBoxLayout(this);
    topLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    topLayout->setSpacing(spacing);
    topLayout->setContentsMargins(spacing, spacing, spacing, spacing);
    topLayout->addLayout(rows);
    topLayout->addLayout(tiltLayout);
    topLayout->addLayout(zoomLayout);

    const auto col = [this](char code) { return prog ? prog->getModCol(code).name() : QStringLiteral("#808080"); };
    const QString sheet = QStringLiteral("QSlider::handle{background:") + col(-55) + QStringLiteral(";border: 1px solid ")
                          + col(-56) + QStringLiteral(";}QSlider::handle:hover{background:") + col(-53)
                          + QStringLiteral(";border: 1px solid ") + col(-56) + QStringLiteral(";}");
    for (QSlider *s : {volSlider, progSlider, panSlider, tiltSlider, zoomSlider})
        s->setStyleSheet(sheet);
    setVisible(true);
}

// Applies the record's option bits to the controls. The bits for close and new medium hide, the
// others show: 0x2E shows progress, volume and camera controls and button 0, and hides buttons 3
// (close) and 2 (recordings). The position label is not affected.
void Fmedv::setLayoutsVisible()
{
    const quint8 o = options();
    // Button status 0 stands for shown and 4 for hidden, as in showWidget.
    const auto status = [](bool shown) { return char(shown ? 0 : 4); };
    volSlider->setVisible(o & showVolume);
    volLabel->setVisible(o & showVolume);
    progSlider->setVisible(o & showProgress);
    restLabel->setVisible(o & showProgress);
    knopfe[7]->setStatus(status(o & showProgress));
    for (QWidget *w : std::initializer_list<QWidget *>{panSlider, panLabel, tiltSlider, tiltLabel, zoomSlider, zoomLabel})
        w->setVisible(o & ptzCamera);
    knopfe[1]->setStatus(status(o & ptzCamera));
    knopfe[3]->setStatus(status(!(o & hideClose)));
    knopfe[0]->setStatus(status(!(o & hideNew)));
    knopfe[2]->setStatus(status(o & showRecordings));
}

// Brings the overlay up with the current texts; the player's state, status and error reports end
// here. With a video the hide delay starts anew each time, without one the overlay stays.
void Fmedv::showWidget()
{
    hideTimer.stop();
    statusLabel->setText(stateText + QStringLiteral(", ") + statusText + QStringLiteral(", ") + errorText
                         + QStringLiteral("<br><br>"));
    // Play and pause take turns: while the player runs, button 5 is shown and button 4 hidden,
    // otherwise the reverse.
    const bool playing = playerState() == MediaPlayerView::Playing;
    knopfe[5]->setStatus(playing ? 0 : 4);
    knopfe[4]->setStatus(playing ? 4 : 0);
    // Buttons may just have appeared or gone, so the cached size hint that paintEvent uses has to
    // be computed again.
    topLayout->invalidate();
    show();
    update();
    if (hasVideo())
        hideTimer.start();
}

// Fills only the height the controls need; below it the widget stays transparent and the picture
// shows unshaded.
void Fmedv::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(bandBrush);
    p.drawRect(QRect(0, 0, width(), topLayout->sizeHint().height()));
}

// ---- loading and placing

void Fmedv::takePtzValues()
{
    // All three values are stored before the sliders move: a slider that changes calls back
    // through sendPtzEvent into setPtzSlider, which reads all of them.
    pan = record->words18[0];
    zoom = record->words18[1];
    tilt = record->words18[2];
    setPtzSlider();
}

// Loading only prepares the medium; playback begins when onStatusChanged sees it loaded. Button 6
// comes here too, to load the same record again.
void Fmedv::init()
{
    if (state == MediaPlayerView::Playing && player)
        player->stop();
    // A nonzero first byte skips the loading; only the title and the overlay are refreshed then.
    if (!record->bytes8[0]) {
        position = 0;
        duration = 0;
        const QString url = record->url.trimmed();
        // A trimmed address of fewer than two characters counts as none: message 923 appears and
        // the player keeps what it had.
        if (url.size() < 2) {
            if (prog)
                prog->showMsg(923, QString());
        } else {
            // Makes the next initSize lay out the picture even if the rectangle has not changed.
            sizeApplied = false;
            if (player) {
                player->setMedia(QUrl(url, QUrl::TolerantMode));
                player->setVolume(base->login.audioVolume);
            }
            startWhenLoaded = true;
            // Removes the rotation and shift a previous medium may have left on the item.
            if (QGraphicsItem *item = player ? player->videoItem() : nullptr) {
                item->resetTransform();
                item->setPos(0, 0);
            }
            setLayoutsVisible();
            if (options() & ptzCamera)
                takePtzValues();
            if (rotation() && view)
                doTransform(QSizeF(view->width(), view->height()));
        }
    }
    titleLabel->setText(record->wwin.title);
    showWidget();
}

void Fmedv::initData()
{
    titleLabel->setText(record->wwin.title);
    const QString tip = record->wwin.title + QStringLiteral("<br>") + record->wwin.tip;
    setToolTip(tip);
    titleLabel->setToolTip(tip);
    if (options() & ptzCamera)
        takePtzValues();
}

void Fmedv::initSize(const QRect &r)
{
    // QRect's right and bottom are the last pixels inside, hence the 1: left 10 and right 109 make
    // a width of 100.
    const int w = r.right() - r.left() + 1;
    const int h = r.bottom() - r.top() + 1;
    if (w < 0)
        return;
    if (r == geometry() && sizeApplied)
        return;
    // An upright picture is given the whole area; a turned one needs its size worked out from the
    // native format.
    if (QGraphicsItem *item = player ? player->videoItem() : nullptr) {
        item->resetTransform();
        if (rotation())
            doTransform(QSizeF(w, h));
        else
            player->setVideoSize(QSizeF(w, h));
        item->update();
    }
    if (view) {
        view->setGeometry(r);
        view->show();
        view->update();
    }
    // The view sits at r in the parent widget, while the overlay is its child and so starts at 0,0
    // with the same size.
    setGeometry(0, 0, w, h);
    sizeApplied = true;
}

// Fits a picture turned by a quarter into the area. It is sized before the turn, so a, its width,
// becomes the height on screen, and b, its height, the width on screen. The native aspect ratio is
// kept.
void Fmedv::doTransform(const QSizeF &area)
{
    QGraphicsItem *item = player ? player->videoItem() : nullptr;
    if (!item)
        return;
    const qreal bigW = area.width();
    const qreal bigH = area.height();
    const QSizeF native = player->nativeSize();
    const qreal nw = native.width();
    const qreal nh = native.height();
    const quint8 rot = rotation();
    // Bit 2 wins if both bits are set, so 3 also gives 90.
    const qreal angle = (rot & 2) ? 90 : (rot & 1) ? -90 : 0;
    // Without an angle, with a tiny area or with no usable native width yet, the picture simply
    // gets the area as its size. onNativeSizeChanged repeats the call when the native size
    // arrives.
    if (bigW > 10 && bigH > 10 && nw > 10 && angle != 0) {
        item->resetTransform();
        // First tries the full height. A 1920 x 1080 picture in an area of 800 x 600 gets a = 600
        // and b = 337.5, which fits. In 300 x 600 that b is too wide, so the width decides: b =
        // 300 and a = 533.3.
        qreal a = bigH;
        qreal b = bigH / nw * nh;
        if (b > bigW) {
            a = bigW / nh * nw;
            b = bigW;
        }
        player->setVideoSize(QSizeF(a, b));
        item->setPos(0, 0);
        player->setVideoOffset(QPointF(0, 0));
        // Turns around the point b/2, b/2, the centre of the square at the item's left end. At 90
        // degrees the result covers 0 to b across and 0 to a down, so it needs no shift.
        QTransform t;
        t.translate(b / 2, b / 2);
        t.rotate(angle, Qt::ZAxis);
        t.translate(-b / 2, -b / 2);
        item->setTransform(t, false);
        // At -90 degrees the same turn covers b - a to b downwards, for 600 and 337.5 from -262.5
        // to 337.5. Moving it down by a - b, here 262.5, brings the top back to 0.
        if (angle < 0)
            item->setPos(0, a - b);
    } else {
        player->setVideoSize(area);
    }
}

// Only a turned picture depends on the native size; an upright one was already given the full area
// by initSize.
void Fmedv::onNativeSizeChanged(const QSizeF &)
{
    if (rotation())
        doTransform(QSizeF(width(), height()));
}

// ---- what the player reports

void Fmedv::onStateChanged(int s)
{
    state = s;
    // The texts follow the state numbers, so state 1 takes text 925. The bound keeps an unexpected
    // number within the three texts.
    stateText = longText(924 + qBound(0, s, 2));
    error = player ? player->error() : 0;
    errorText = error ? player->errorString() : QStringLiteral("ok");
    showWidget();
}

void Fmedv::onStatusChanged(int status)
{
    mediaStatus = status;
    // Status 0 to 8 select texts 927 to 935; other values are drawn to the nearest end.
    statusText = longText(927 + qBound(0, status, 8));
    error = player ? player->error() : 0;
    errorText = error ? player->errorString() : QStringLiteral("ok");
    if (status == MediaPlayerView::LoadedMedia) {
        {
            // Blocked because a smaller maximum can clamp the value, and the resulting
            // valueChanged would seek the player.
            const QSignalBlocker block(progSlider);
            progSlider->setMaximum(int(duration));
            progSlider->setPageStep(int(duration / 10));
        }
        if (startWhenLoaded && player) {
            player->play();
            // Cleared so that a later report of loaded media does not start playback by itself.
            startWhenLoaded = false;
        }
    } else if (status >= MediaPlayerView::StalledMedia && status <= MediaPlayerView::BufferedMedia) {
        // While data is still arriving, or has just filled the buffer, the fill level follows the
        // text.
        statusText += QStringLiteral(" %1%").arg(player ? player->bufferStatus() : 0);
    }
    showWidget();
}

// An error ends a running playback; code 0 resets the text to ok.
void Fmedv::onError(int e)
{
    error = e;
    if (e != 0) {
        errorText = player ? player->errorString() : QString();
        if (player && player->state() == MediaPlayerView::Playing)
            player->stop();
    } else {
        errorText = QStringLiteral("ok");
    }
    showWidget();
}

void Fmedv::onPositionChanged(qint64 ms)
{
    position = ms;
    setProgSlider();
}

void Fmedv::onDurationChanged(qint64 ms)
{
    duration = ms;
    setProgSlider();
}

void Fmedv::setProgSlider()
{
    {
        // the maximum first, so the value is not clamped to the old one; blocked so
        // that the player's own progress never seeks it
        const QSignalBlocker block(progSlider);
        progSlider->setMaximum(int(duration));
        progSlider->setValue(int(position));
    }
    // The duration picks the format for both labels, so they match. At 125000 ms, position 65000
    // reads 1:05 and the rest 1:00; in a two-hour medium the same position reads 0:01:05.
    const QString format = duration < longMedium ? QStringLiteral("m:ss") : QStringLiteral("h:mm:ss");
    posLabel->setText(timeText(position, format));
    restLabel->setText(timeText(duration - position, format));
    update();
}

// Sound alone has no picture to uncover, so the overlay then stays up.
void Fmedv::onVideoAvailableChanged(bool video)
{
    if (video) {
        hideTimer.start();
    } else {
        hideTimer.stop();
        show();
    }
}

void Fmedv::onHideTimer() { hide(); }

// ---- sliders

void Fmedv::onProgValueChanged(int v)
{
    // v is in milliseconds, as the slider's maximum is the duration. Programmed changes are
    // blocked, so what arrives here is the user's seek.
    if (player)
        player->setPosition(v);
}

void Fmedv::onVolValueChanged(int v)
{
    base->login.audioVolume = v;
    base->login.changed = true;   // written at exit; every later player starts with it
    if (player)
        player->setVolume(v);
    volLabel->setText(QString::number(v) + QStringLiteral(" %"));
}

// There is one pending command, and each call replaces it. Pan values 10, 11 and 12 in quick
// succession leave only 12 to send. Without the camera option nothing is stored or sent.
void Fmedv::sendPtzEvent(int axis, int value)
{
    if (!(options() & ptzCamera))
        return;
    pendingAxis = axis;
    pendingValue = value;
    switch (axis) {
    case panAxis: pan = value; break;
    case tiltAxis: tilt = value; break;
    default: zoom = value; break;
    }
    // Starting a running timer begins its interval again, which is what holds the command back
    // until the changes pause.
    ptzTimer.start();
    setPtzSlider();
}

void Fmedv::onPanValueChanged(int v) { sendPtzEvent(panAxis, v); }

void Fmedv::onTiltValueChanged(int v) { sendPtzEvent(tiltAxis, v); }

void Fmedv::onZoomValueChanged(int v) { sendPtzEvent(zoomAxis, v); }

void Fmedv::onPanSliderMoved(int v) { sendPtzEvent(panAxis, v); }

void Fmedv::onTiltSliderMoved(int v) { sendPtzEvent(tiltAxis, v); }

void Fmedv::onZoomSliderMoved(int v) { sendPtzEvent(zoomAxis, v); }

void Fmedv::setPtzSlider()
{
    if (!(options() & ptzCamera))
        return;
    // A new value makes the slider emit valueChanged, which leads back here through sendPtzEvent.
    // The nested call finds the slider already at that value, emits nothing and so ends the loop.
    panSlider->setValue(int(pan));
    panLabel->setText(QString::number(pan));
    tiltSlider->setValue(int(tilt));
    tiltLabel->setText(QString::number(tilt));
    zoomSlider->setValue(int(zoom));
    zoomLabel->setText(QString::number(zoom));
}

// The axis number goes out as the function and the slider value as the sub code: tilt 30 becomes
// evfkt 51 and evsub 30.
void Fmedv::onPtzTimer()
{
    kceeventTyp *ev = prog ? prog->getEevent(nullptr) : nullptr;
    if (!ev)
        return;
    ev->evnr = evnr;
    ev->evsub = pendingValue;
    ev->evtyp = 1;
    ev->evfkt = quint8(pendingAxis);
    prog->sendCmd(&ev->hdr, true, true);
}

// ---- events

void Fmedv::mediaCommand(quint32 sub, const void *knopfEvent)
{
    switch (sub) {
    case 0:
    case 1:
    case 2:
    case 3: {
        // the server decides what new medium, presets, recordings and close mean
        kceeventTyp *ev = prog ? prog->getEevent(nullptr) : nullptr;
        if (!ev)
            return;
        // the button's report under a header of our own making
        if (knopfEvent)
            std::memcpy(reinterpret_cast<uchar *>(ev) + sizeof(kchcmdTyp),
                        static_cast<const uchar *>(knopfEvent) + sizeof(kchcmdTyp),
                        sizeof(kceeventTyp) - sizeof(kchcmdTyp));
        // Set after the copy, which overwrites everything behind the header, this field included.
        ev->evnr = evnr;
        prog->sendCmd(&ev->hdr, true, true);
        return;
    }
    case 4:
        if (player)
            player->play();
        return;
    case 5:
        if (player)
            player->pause();
        return;
    case 6:
        init();
        return;
    case 7:
        if (player) {
            player->setPosition(0);
            player->play();
        }
        return;
    default:
        return;
    }
}

// While the mouse is inside, the overlay stays up because the hide delay is stopped. Leaving hides
// it at once, but only over a video. True tells the callers that the event is dealt with.
bool Fmedv::enterLeave(QEvent *e)
{
    if (e->type() == QEvent::Enter) {
        hideTimer.stop();
        show();
        return true;
    }
    if (e->type() == QEvent::Leave) {
        if (hasVideo()) {
            hideTimer.stop();
            hide();
        }
        return true;
    }
    return false;
}

bool Fmedv::event(QEvent *e)
{
    // The event carries the button's report in first, and its evsub is the command number. An
    // event without a report is still consumed.
    if (int(e->type()) == mediaEventType) {
        auto *o = dynamic_cast<EventObject *>(e);
        const auto *k = o ? static_cast<const kceeventTyp *>(o->first) : nullptr;
        if (k)
            mediaCommand(quint32(k->evsub), k);
        return true;
    }
    if (enterLeave(e))
        return true;
    return QWidget::event(e);
}

// Enter and Leave of the view are consumed here; its other events pass on to it unchanged.
bool Fmedv::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == view && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        return enterLeave(e);
    return false;
}
