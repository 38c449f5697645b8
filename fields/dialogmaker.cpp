// dialogmaker.cpp: the controller's way to its dialogs and message popup.
#include "fields/dialogmaker.h"

#include "core/basedata.h"
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "fields/splash.h"
#include "program/dialogmsg.h"

QWidget *DialogMaker::newDialog(R4prog *prog, std::unique_ptr<DialogMsg> msg)
{
    // a window of its own; it deletes itself after its answer
    return new Dialog(prog, std::move(msg), nullptr);
}

QWidget *DialogMaker::newWinDialog(R4winClass *win, R4prog *prog, QWidget *reference)
{
    // owned by the window, which deletes it with itself
    return new Dialog(win, prog, baseData.ptxDwo, reference);
}

const DialogMsg *DialogMaker::msgOf(QWidget *dialog)
{
    auto *d = qobject_cast<Dialog *>(dialog);
    return d ? d->getMsg() : nullptr;
}

std::unique_ptr<DialogMsg> DialogMaker::takeMsg(QWidget *dialog)
{
    auto *d = qobject_cast<Dialog *>(dialog);
    return d ? d->takeMsg() : nullptr;
}

int DialogMaker::setSize(QWidget *dialog, int width, int height)
{
    auto *d = qobject_cast<Dialog *>(dialog);
    return d ? d->setSize(width, height) : -1;
}

void DialogMaker::setFeldPos(QWidget *dialog, const QRect &rect)
{
    if (auto *d = qobject_cast<Dialog *>(dialog)) {
        d->setFeldPos(rect);
        d->setPos();
    }
}

QWidget *DialogMaker::newSplash(KcfmeldeClass *rec, R4prog *prog, QWidget *parent)
{
    return new Splash(rec, prog, parent);
}

void DialogMaker::splashText(QWidget *splash, KcfmeldeClass *rec)
{
    if (auto *s = qobject_cast<Splash *>(splash))
        s->newText(rec);
}

void registerDialogCreator()
{
    static DialogMaker maker;   // lives as long as the process
    Creators::setDialogs(&maker);
}
