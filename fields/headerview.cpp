// headerview.cpp: the list header's column report.
#include "fields/headerview.h"

#include "net/records/flistdata.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QMouseEvent>

// Turns a mouse release on a column into an event record, filled in and sent through the program;
// a release outside the columns sends nothing.
HeaderView::HeaderView(R4prog *program, FlistData *listData, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), prog(program), list(listData)
{
}

void HeaderView::mouseReleaseEvent(QMouseEvent *ev)
{
    QHeaderView::mouseReleaseEvent(ev);
    const int logical = logicalIndexAt(ev->pos());
    if (!prog || !list || logical < 0)
        return;
    kceeventTyp *rec = prog->getEevent(ev);
    if (!rec)
        return;
    rec->evnr = quint32(list->evnr);
    // The visual index is the column's place on screen, so it changes when columns are moved.
    rec->evsub = visualIndex(logical);
    rec->evtyp = EvTyp::List;
    rec->evfkt = 2;
    rec->hdr.len = kceeventNoText;
    prog->sendCmd(&rec->hdr, true, true);
}
