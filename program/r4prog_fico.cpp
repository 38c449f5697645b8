// r4prog_fico.cpp: the controller's icon editors: their windows (open, retitle, close),
// the server's functions for them and the arrival of their icon files. The editors
// themselves are made and commanded through the registered FicoEditCreator.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTabWidget>
#include <memory>

namespace {
constexpr int ficoTitleKind = 14;   // the window kind the title bar of an icon editor reports
} // namespace

bool R4prog::doFicoEdit(EventObject *ev)
{
    std::unique_ptr<KcficoeditClass> rec(static_cast<KcficoeditClass *>(ev->takeFirst()));
    if (!rec)
        return false;
    FicoEditCreator *fc = Creators::ficoEdits();
    const quint8 fkt = rec->windowFkt();
    const qint32 nr = rec->winEvnr();
    const QString title = rec->wwin.title;
    if (KcfwinPart::isCreate(fkt)) {
        if (!fc) {
            DwoPrt::write(QStringLiteral("R4prog: icon editor %1: no icon editors registered").arg(nr), 'F');
            return false;
        }
        const int index = wwinNew(nr, ficoTitleKind, 0, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(index);
        if (!win || !win->widget)
            return false;
        const QString name = rec->name;
        const QString tip = rec->wwin.tip;
        QWidget *editor = fc->newFicoEdit(rec.release(), win, this, win->widget.data());
        win->ficoEdit = editor;
        setFicoEdit(nr, fc->dataOf(editor));
        if (win->titelWidget) {
            setTitelText(win, name, tip);
            fc->setTiwidget(editor, win);
        }
        if (!aktFico)
            fc->sendActive(editor);
        return true;
    }
    R4winClass *win = nullptr;
    for (R4winClass *w : windows()) {
        if (w->evnr == nr && w->ficoEdit) {
            win = w;
            break;
        }
    }
    if (!win) {
        showMsg(401, QStringLiteral("Evnr:") + QString::number(nr) + QStringLiteral(" titel:") + title);
        return true;
    }
    switch (fkt) {
    case 2:
    case 7:
        if (fc && fc->deferWhileBusy(this, this, [this, nr, fkt] { closeFicoWin(nr, fkt); }))
            return true;   // the editor's run is still going on: closed after it
        closeFicoWin(nr, fkt);
        return true;
    case 5:
        setTitelText(win, title, rec->wwin.tip);
        if (win->titelWidget)
            win->titelWidget->setMaximumHeight(win->titelWidget->minimumSizeHint().height());
        win->ficoEdit->show();
        return true;
    default:
        showMsg(286, QStringLiteral("fkt:") + QString::number(fkt) + QStringLiteral(" titel:") + title);
        return true;
    }
}

void R4prog::closeFicoWin(qint32 nr, quint8 fkt)
{
    for (R4winClass *w : windows()) {
        if (w->evnr == nr && w->ficoEdit) {
            setFicoEdit(nr, nullptr);
            deleteR4win(w, true, fkt == 7);   // the editor goes with the window's widget
            return;
        }
    }
}

namespace {
// The editor of a data side, while it is open; GUI thread.
QWidget *editorOf(const std::shared_ptr<FicoEditData> &data)
{
    if (!data)
        return nullptr;
    QMutexLocker lock(&data->mutex);
    return qobject_cast<QWidget *>(data->receiver.data());
}
} // namespace

bool R4prog::icoEditFktEvent(EventObject *ev)
{
    std::unique_ptr<KcficoeditfktClass> rec(static_cast<KcficoeditfktClass *>(ev->takeFirst()));
    FicoEditCreator *fc = Creators::ficoEdits();
    if (!rec || !fc)
        return false;
    QWidget *editor = editorOf(ficoEdit(rec->number));
    if (!editor) {
        // the editor closed after the connection found it
        DwoPrt::write(QStringLiteral("R4prog: icon-editor function %1 for editor %2, which is gone")
                          .arg(rec->fkt)
                          .arg(rec->number),
                      'I');
        return false;
    }
    fc->icoEditFkt(editor, rec.get());
    return true;
}

bool R4prog::icoFileEvent(EventObject *ev)
{
    const std::shared_ptr<FicoEditData> data = ficoEdit(ev->number);
    QObject *receiver = nullptr;
    if (data) {
        QMutexLocker lock(&data->mutex);
        receiver = data->receiver;
    }
    if (!receiver) {
        // the editor closed after its file arrived: nobody is left to load it
        DwoPrt::write(QStringLiteral("R4prog: icon file for editor %1, which is gone").arg(ev->number), 'I');
        return false;
    }
    // the editor loads its local path
    QCoreApplication::sendEvent(receiver, ev);
    auto *editor = qobject_cast<QWidget *>(receiver);
    if (!editor)
        return true;
    aktFico = editor;
    for (R4winClass *win : windows()) {
        if (win->ficoEdit != editor)
            continue;
        if (win->tabWidget && win->widget) {
            const int at = win->tabWidget->indexOf(win->widget);
            if (at >= 0)
                win->tabWidget->setCurrentIndex(at);
        } else if (win->widget) {
            win->widget->raise();
        }
        break;
    }
    return true;
}

void R4prog::initFicoEdits()
{
    FicoEditCreator *fc = Creators::ficoEdits();
    if (!fc)
        return;
    for (R4winClass *win : windows())
        if (win->ficoEdit)
            fc->init(win->ficoEdit);
}
