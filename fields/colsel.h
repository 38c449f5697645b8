// colsel.h: ColSel, the colour chooser of the colour fields: a modal colour dialog.
#pragma once

#include "program/creators.h"

#include <QColorDialog>

class R4prog;

// No meta-object of its own: the dialog adds no signals or slots.
class ColSel : public QColorDialog {
public:
    ColSel(QColor start, QString title, R4prog *prog, QWidget *parent);
};

class ColSelMaker : public ColSelCreator {
public:
    QDialog *newColSel(const QColor &start, const QString &title, R4prog *prog, QWidget *parent) override;
    QColor selectedColor(QDialog *chooser) override;
};

// Registers the chooser with the controller's creators (once, at start-up).
void registerColSelCreator();
