// colsel.h: ColSel, the colour chooser of the colour fields: a modal colour dialog.
#pragma once

#include "program/creators.h"

#include <QColorDialog>

class R4prog;

class ColSel : public QColorDialog {
    Q_OBJECT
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
