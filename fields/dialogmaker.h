// dialogmaker.h: how the controller makes its dialogs, window dialogs and popup.
#pragma once

#include "program/creators.h"

class DialogMaker : public DialogCreator {
public:
    QWidget *newDialog(R4prog *prog, std::unique_ptr<DialogMsg> msg) override;
    QWidget *newWinDialog(R4winClass *win, R4prog *prog, QWidget *reference) override;
    const DialogMsg *msgOf(QWidget *dialog) override;
    std::unique_ptr<DialogMsg> takeMsg(QWidget *dialog) override;
    int setSize(QWidget *dialog, int width, int height) override;
    void setFeldPos(QWidget *dialog, const QRect &rect) override;
    QWidget *newSplash(KcfmeldeClass *rec, R4prog *prog, QWidget *parent) override;
    void splashText(QWidget *splash, KcfmeldeClass *rec) override;
};

// Registers the dialogs with the controller; once, at start-up.
void registerDialogCreator();
