// camerawin.cpp: the camera window: its two pages, taking, accepting, cancelling and
// retaking a picture, and what the photo button is told.
#include "functions/camerawin.h"

#include "base/plainname.h"
#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/ptx.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/wire/kcgknopf.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <cstring>

namespace {
QString shortText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString(); }
QString longText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString(); }

CameraViewTexts menuTexts()
{
    CameraViewTexts t;
    t.startRecord = shortText(870);
    t.startRecordTip = longText(870);
    t.stopRecord = shortText(871);
    t.stopRecordTip = longText(871);
    t.devices = shortText(872);
    t.devicesTip = longText(872);
    t.resolution = shortText(873);
    t.resolutionTip = longText(873);
    t.imageCodec = shortText(874);
    t.imageCodecTip = longText(874);
    t.videoCodec = shortText(875);
    t.videoCodecTip = longText(875);
    t.frameRate = shortText(876);
    t.frameRateTip = longText(876);
    return t;
}

QString photoPath() { return baseData.lastPhoto; }
void setPhotoPath(const QString &path) { baseData.lastPhoto = path; }
} // namespace

CameraWin::CameraWin(R4prog *program, Gknopf *photoButton, MediaModule *media)
    : QMainWindow(nullptr), prog(program), knopf(photoButton)
{
    auto makeKnopf = [this](int number, const char *icon, int text, int type) {
        const kcgknopfTyp rec = Gknopf::localRecord(number, 3, 9);   // icon and caption; kind 9
        QIcon *ico = nullptr;
        if (prog) {
            R4IconParms parms;
            parms.name = QLatin1String(icon);
            ico = prog->getIcon(&parms);
        }
        auto *k = new Gknopf(&rec, ico, shortText(text), longText(text), this, type, prog, this);
        k->setObjectName(QStringLiteral("ck") + QString::number(number));
        return k;
    };

    central = new QWidget(this);
    centralLayout = new QHBoxLayout(central);
    centralLayout->setSizeConstraint(QLayout::SetFixedSize);
    stack = new QStackedWidget(central);
    centralLayout->addWidget(stack);

    takeKnopf = makeKnopf(1, "kamera", 880, takeType);
    cancelKnopf = makeKnopf(2, "abbruch", 881, cancelType);
    okKnopf = makeKnopf(3, "ok", 882, okType);
    retakeKnopf = makeKnopf(4, "kamera", 883, retakeType);

    page0 = new QWidget;
    auto *box0 = new QVBoxLayout(page0);
    if (media)
        finder = media->newCameraView(menuTexts(), this, page0);
    if (finder) {
        finderWidget = finder->widget();
    } else {
        // without the media module the page keeps the viewfinder's place
        finderWidget = new QWidget(page0);
        finderWidget->setFixedSize(640, 480);
    }
    box0->addWidget(finderWidget);
    auto *row0 = new QHBoxLayout;
    row0->addWidget(takeKnopf);
    row0->addWidget(cancelKnopf);
    row0->addStretch(99999);
    box0->addLayout(row0);
    box0->addStretch(99999);

    page1 = new QWidget;
    auto *box1 = new QVBoxLayout(page1);
    picture = new QLabel(page1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    picture->setSizePolicy(policy);
    picture->setFrameShape(QFrame::Box);
    box1->addWidget(picture);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(okKnopf);
    row1->addWidget(retakeKnopf);
    row1->addStretch(99999);
    box1->addLayout(row1);
    box1->addStretch(99999);

    stack->addWidget(page0);
    stack->addWidget(page1);
    stack->setCurrentIndex(0);
    // the viewfinder reports captureSaved through this window's listener side
    const bool camera = finder && finder->setDefaultCamera();
    setCentralWidget(central);
    if (!camera) {
        // the window still opens, so the user can close it; nothing can be taken
        takeKnopf->setStatus(3);
        if (prog)
            prog->showMsg(728, QString());
    }
    init();
    installEventFilter(this);
}

CameraWin::~CameraWin()
{
    if (finder) {
        finder->setListener(nullptr);
        finder->stopCamera();
    }
}

void CameraWin::init()
{
    const int h = (knopf ? knopf->height() : 0) + heightAdd;
    setFixedSize(width0, h);
    QWidget *last = nullptr;
    if (prog) {
        const QList<R4winClass *> wins = prog->windows();
        for (int i = wins.size() - 1; i >= 0 && !last; --i)
            last = wins.at(i)->widget.data();
    }
    if (last) {
        const QRect g = last->isWindow() ? last->geometry() : QRect(last->mapToGlobal(QPoint(0, 0)), last->size());
        move(g.x() + g.width() / 2 - width0 / 2, g.y() + g.height() / 2 - h / 2);
    }
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

Gknopf *CameraWin::getKnopf(int number) const
{
    switch (number) {
    case 1: return takeKnopf;
    case 2: return cancelKnopf;
    case 3: return okKnopf;
    case 4: return retakeKnopf;
    default: return nullptr;
    }
}

void CameraWin::displayViewfinder() { stack->setCurrentIndex(0); }

void CameraWin::displayCapturedImage() { stack->setCurrentIndex(1); }

QString CameraWin::photoLocation()
{
    QString stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    stamp.remove(QLatin1Char(':'));
    const auto reply = baseData.loginReply();
    const QString name = (reply ? reply->user : QString()) + QLatin1Char('_') + stamp;
    // the user name comes from the server: it must not lead the file out of "bild"
    if (!isPlainFileName(name)) {
        if (prog)
            prog->showMsg(729, name);
        return QString();
    }
    const QString folder = baseData.basePfad + QStringLiteral("/bild");
    if (!QDir().mkpath(folder)) {
        if (prog)
            prog->showMsg(729, folder);
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        if (prog)
            prog->showMsg(729, name);
        return QString();
    }
    return path;
}

void CameraWin::take()
{
    const QString location = photoLocation();
    if (location.isEmpty() || !finder)
        return;
    finder->capture(location);
}

void CameraWin::onCaptureSaved(const QString &fileName)
{
    if (prog)
        prog->showMsg(0, QStringLiteral("Bild gespeichert:") + fileName);
    setPhotoPath(fileName);
    if (finder) {
        const int last = (finder->getImageIndex() + CameraView::ringSize - 1) % CameraView::ringSize;
        const QImage image = finder->getImages(last);
        if (!image.isNull())
            picture->setPixmap(QPixmap::fromImage(
                image.scaled(finderWidget->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    displayCapturedImage();
}

void CameraWin::onCameraError(const QString &text)
{
    if (prog)
        prog->showMsg(729, text);
}

void CameraWin::onCameraLog(const QString &line, char type) { DwoPrt::write(line, type); }

void CameraWin::report(int number)
{
    if (knopf)
        QCoreApplication::postEvent(knopf.data(), new EventObject(resultType, number));
}

void CameraWin::stopCamera()
{
    if (finder)
        finder->stopCamera();
}

void CameraWin::accept()
{
    if (photoPath().isEmpty()) {
        DwoPrt::write(QStringLiteral("The saved Image Location does not exist, please check EVENT_CAMERA_OKAY"), 'F');
        return;
    }
    report(0);
    closing = true;
    stopCamera();
    close();
}

void CameraWin::cancel()
{
    closing = true;
    stopCamera();
    close();
}

void CameraWin::retake()
{
    const QString old = photoPath();
    setPhotoPath(QString());
    if (!old.isEmpty() && QFile::exists(old))
        QFile::remove(old);
    if (finder)
        finder->startCamera();
    displayViewfinder();
}

bool CameraWin::event(QEvent *e)
{
    if (e->type() == QEvent::Close) {
        if (!closing)
            report(1);
        stopCamera();
        e->accept();
    }
    return QMainWindow::event(e);
}

bool CameraWin::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == this) {
        switch (int(e->type())) {
        case takeType: take(); e->accept(); return true;
        case okType: accept(); e->accept(); return true;
        case cancelType: cancel(); e->accept(); return true;
        case retakeType: retake(); e->accept(); return true;
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
