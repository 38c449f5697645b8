// r4ftree.cpp: the holder of a directory tree.
#include "net/records/r4ftree.h"

#include "net/records/kcfwin.h"

#include <QStandardItemModel>

R4Ftree::R4Ftree(KcftreeClass *record) : rec(record), itemModel(std::make_unique<QStandardItemModel>(0, 1))
{
    evnr = rec ? rec->winEvnr() : 0;
}

R4Ftree::~R4Ftree() = default;

void R4Ftree::moveToThreadOf(QObject *target)
{
    if (!target)
        return;
    moveToThread(target->thread());
    itemModel->moveToThread(target->thread());
}

void R4Ftree::setRecord(KcftreeClass *record)
{
    rec.reset(record);
}
