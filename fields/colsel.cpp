// colsel.cpp: the colour chooser.
#include "fields/colsel.h"

ColSel::ColSel(QColor start, QString title, R4prog *, QWidget *parent) : QColorDialog(start, parent)
{
    setWindowTitle(title);
    setModal(true);
}

QDialog *ColSelMaker::newColSel(const QColor &start, const QString &title, R4prog *prog, QWidget *parent)
{
    return new ColSel(start, title, prog, parent);
}

QColor ColSelMaker::selectedColor(QDialog *chooser)
{
    auto *c = dynamic_cast<ColSel *>(chooser);
    return c ? c->selectedColor() : QColor();
}

void registerColSelCreator()
{
    static ColSelMaker maker;   // lives as long as the process
    Creators::setColSel(&maker);
}
