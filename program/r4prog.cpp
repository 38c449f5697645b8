// r4prog.cpp: construction, end, event records and sending of the program controller.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/records/kceevent.h"
#include "net/sercom.h"
#include "net/wire/kce.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

R4prog::R4prog(int slot, const kcrbhwinfoTyp &hw)
    : slot(slot), hwinfo(hw), conv(std::make_unique<Conv>(hw)), paintTimer(new QTimer(this))
{
    paintTimer->setSingleShot(true);
    paintTimer->setInterval(1000);
    connect(paintTimer, &QTimer::timeout, this, [this] {
        paintingOn.store(true);
        if (QWidget *w = mainWidget.load())
            w->setUpdatesEnabled(true);
    });
}

R4prog::~R4prog()
{
    {
        QMutexLocker lock(&progMutex);
        delete prog;
        prog = nullptr;
    }
    if (questionDialog)
        delete questionDialog.data();
    if (msgDialog)
        delete msgDialog.data();
}

bool R4prog::hasProgram() const
{
    QMutexLocker lock(&progMutex);
    return prog != nullptr;
}

QString R4prog::programName() const
{
    QMutexLocker lock(&progMutex);
    return prog ? prog->progName : QString();
}

bool R4prog::getProgram(KcbprogClass &out) const
{
    QMutexLocker lock(&progMutex);
    if (!prog)
        return false;
    out = *prog;
    return true;
}

void R4prog::setProgram(KcbprogClass *rec)
{
    KcbprogClass *old;
    {
        QMutexLocker lock(&progMutex);
        old = prog;
        prog = rec;
    }
    delete old;
}

void R4prog::setMainWidget(QWidget *w) { mainWidget.store(w); }

void R4prog::setHwinfo(const kcrbhwinfoTyp &hw)
{
    hwinfo = hw;
    conv = std::make_unique<Conv>(hw);
}

namespace {
// The key table's modifier bits: Control 1, Shift 2, Alt 4, Meta 16.
quint8 kkModifiers(Qt::KeyboardModifiers m)
{
    quint8 bits = 0;
    if (m & Qt::ControlModifier)
        bits |= 1;
    if (m & Qt::ShiftModifier)
        bits |= 2;
    if (m & Qt::AltModifier)
        bits |= 4;
    if (m & Qt::MetaModifier)
        bits |= 16;
    return bits;
}
} // namespace

int R4prog::getKkKey(int key, int modifiers) const
{
    // the model key table arrives with the model records; without one no key matches
    if (!baseData.modkey)
        return 0;
    Q_UNUSED(key);
    Q_UNUSED(modifiers);
    return 0;
}

kceeventTyp *R4prog::getEevent(QEvent *ev)
{
    kceeventTyp *rec = newEevent();
    if (!rec || !ev)
        return rec;
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(ev);
        rec->mouseAction = ev->type() == QEvent::MouseButtonPress ? 1 : ev->type() == QEvent::MouseButtonDblClick ? 6 : 0;
        rec->button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::MiddleButton ? 3 : 2;
        rec->modifiers = kkModifiers(me->modifiers());
        // whole pixels first (halves away from zero), then millimetres of this screen
        rec->mouseX = conv->pix2mmH(qRound(me->localPos().x()));
        rec->mouseY = conv->pix2mmV(qRound(me->localPos().y()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(ev);
        rec->button = 1;
        rec->mouseAction = 0;
        rec->modifiers = kkModifiers(ke->modifiers());
        rec->key = quint32(ke->key());
        rec->keyIndex = quint32(getKkKey(ke->key(), int(ke->modifiers())));
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // a touch held longer than 250 ms counts as the right button
        rec->button = (Conv::touchTimer.isValid() && Conv::touchTimer.elapsed() > 250) ? 2 : 1;
        rec->mouseAction = 0;
        break;
    default:
        break;
    }
    return rec;
}

void R4prog::sendCmd(kchcmdTyp *hcmd, bool flush, bool dofree)
{
    if (!sercom) {
        // no connection to take it: the record would be lost
        if (hcmd && dofree)
            std::free(hcmd);
        return;
    }
    QCoreApplication::postEvent(sercom, new EventComSendCmd(hcmd, flush, dofree));
}

void R4prog::progEnde()
{
    ending.store(true);
    paintingOn.store(false);
    if (QWidget *w = mainWidget.load()) {
        w->setUpdatesEnabled(false);
        w->removeEventFilter(this);
    }
}

void R4prog::showMsg(int id, const QString &text, int kind, int, int, const QString &title)
{
    const Ptx *ptx = baseData.ptxDwo;
    QString t;
    QString msg;
    if (id >= 1) {
        t = ptx ? ptx->getTx(id) : QString::number(id);
        msg = (ptx ? ptx->getLtx(id, kind == 2 ? 1 : 0) : QString()) + text;
    } else {
        t = hasProgram() ? programName() : QStringLiteral("r4dwo");
        msg = text;
    }
    if (!title.isEmpty())
        t = title;
    if (baseData.psPort != 0) {
        // head-less: nobody could answer a dialog
        DwoPrt::write(text, 'F');
        return;
    }
    pendingMsgs.append(qMakePair(t, msg));
    showNextMsg();
}

void R4prog::showNextMsg()
{
    if (msgDialog)
        return;
    if (pendingQuestion) {
        // a question waited for the message dialog before it
        KcfauswClass *q = pendingQuestion.release();
        showFausw(q->number, q);
        return;
    }
    if (pendingMsgs.isEmpty())
        return;
    const auto next = pendingMsgs.takeFirst();
    auto *box = new QMessageBox(QMessageBox::Warning, next.first, next.second, QMessageBox::Ok, mainWidget.load());
    box->setAttribute(Qt::WA_DeleteOnClose);
    msgDialog = box;
    // queued: the next message waits until this dialog is gone
    connect(box, &QObject::destroyed, this, [this] { QMetaObject::invokeMethod(this, &R4prog::showNextMsg, Qt::QueuedConnection); });
    box->show();
}

void R4prog::freezePainting()
{
    paintingOn.store(false);
    if (QWidget *w = mainWidget.load())
        w->setUpdatesEnabled(false);
    paintTimer->start();
}
