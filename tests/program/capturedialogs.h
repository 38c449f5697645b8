// capturedialogs.h: a dialog creator for the controller's tests that takes the
// descriptions the controller opens instead of showing them.
#pragma once

#include "program/creators.h"
#include "program/dialogmsg.h"

#include <memory>

// Takes the descriptions the controller opens, as the dialogs would show them.
class CaptureDialogs : public DialogCreator {
public:
    QWidget *newDialog(R4prog *, std::unique_ptr<DialogMsg> msg) override
    {
        last = std::move(msg);
        ++opened;
        return nullptr;
    }
    QWidget *newWinDialog(R4winClass *, R4prog *, QWidget *) override { return nullptr; }
    const DialogMsg *msgOf(QWidget *) override { return last.get(); }
    std::unique_ptr<DialogMsg> takeMsg(QWidget *) override { return std::move(last); }
    int setSize(QWidget *, int, int height) override { return height; }
    void setFeldPos(QWidget *, const QRect &) override {}
    QWidget *newSplash(KcfmeldeClass *, R4prog *, QWidget *) override { return nullptr; }
    void splashText(QWidget *, KcfmeldeClass *) override {}
    std::unique_ptr<DialogMsg> last;
    int opened = 0;
};
