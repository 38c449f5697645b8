// flist_search.cpp: the local search and filter of Flist, driven from the search field
// and button of its window's title bar: the link to the bar, switching the search,
// the search pass of a layout, and the focus hand-over to the search field.
#include "functions/flist.h"

#include "core/conv.h"
#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/glayout.h"
#include "graphics/titelwidget.h"
#include "net/records/kcflist.h"
#include "net/wire/kce.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QMutexLocker>
#include <cstdlib>

namespace {
constexpr int evSearchKnopf = 1066;
constexpr qint32 iconRequesterSearch = 4;
constexpr char statusOn = 2;
constexpr char statusOff = 0;
} // namespace

void Flist::setTiwidget(QWidget *titleBar)
{
    if (titel && titel != titleBar)
        unlinkTitel();
    tiwidget = titleBar;
    titel = qobject_cast<TitelWidget *>(titleBar);
    Gfeld *field = searchFeld();
    Gknopf *knopf = searchKnopf();
    if (!field || !knopf)
        return;
    // both ways: the field's text changes and the button's presses come here
    field->boundList = this;
    knopf->setLocal(evSearchKnopf, this);
    field->setValueText(def->searchText);
    setSuchStatus(true);
}

void Flist::unlinkTitel()
{
    // the bar may outlive the list: its button must not post to a list that is gone
    if (Gknopf *knopf = searchKnopf())
        knopf->setLocal(evSearchKnopf, nullptr);
    if (Gfeld *field = searchFeld())
        field->boundList = nullptr;
    titel = nullptr;
}

Gfeld *Flist::searchFeld() const
{
    return titel ? titel->getSearchField() : nullptr;
}

Gknopf *Flist::searchKnopf() const
{
    return titel ? titel->getSearchKnopf() : nullptr;
}

void Flist::setSuchStatus(bool setButton)
{
    Gknopf *knopf = searchKnopf();
    if (!knopf)
        return;
    if (setButton)
        knopf->setStatus(searching() ? statusOn : statusOff);
    R4IconParms parms;
    parms.name = (def->searchFlags() & 0x02) ? QStringLiteral("suchen_filtern_lokal")
                                             : QStringLiteral("suchen_filtern_lokal_gk");
    parms.kind = iconRequesterSearch;
    parms.objEvnr = evnr;
    if (prog)
        knopf->setIcon(prog->getIcon(&parms));
}

void Flist::fillSearchEvent(kceeventTyp *rec)
{
    rec->evfkt = 5;
    rec->evsub = def->searchFlags();
    rec->spalte = def->searchCol();
    Conv::cpyKKString(def->searchText, reinterpret_cast<uchar *>(rec->text), int(sizeof rec->text));
    rec->hdr.len = sizeof(kceeventTyp);
}

void Flist::startSuchen(const kceeventTyp *from)
{
    quint8 flags = def->searchFlags();
    if (from && from->button == 2) {
        // the right button tells case and switches the search on
        flags ^= 0x02;
        flags |= 0x04;
        def->setSearchFlags(flags);
        setSuchStatus(false);
    } else if (flags & 0x04) {
        flags &= quint8(~0x04);
        QMutexLocker lock(&rowMutex);
        clearSearch();
    } else {
        flags |= 0x04;
    }
    def->setSearchFlags(flags);
    caseSens = (flags & 0x02) ? 1 : 0;
    if (Gknopf *knopf = searchKnopf())
        knopf->setStatus(searching() ? statusOn : statusOff);
    if (kceeventTyp *rec = listEvent(nullptr, 5)) {
        fillSearchEvent(rec);
        prog->sendCmd(&rec->hdr, true, true);
    }
    curRow = 0;
    initShow(true);
    {
        QMutexLocker lock(&rowMutex);
        builtSortIndex();
    }
    update();
}

void Flist::markSuchRows()
{
    const quint8 flags = def->searchFlags();
    caseSens = (flags & 0x02) ? 1 : 0;
    matchCount = searchRows(def->searchText, def->searchCol(), caseSens != 0, flags & 0x01);
    curRow = 0;
    vScroll = 0;
    builtSortIndex();
}

void Flist::searchTextChanged()
{
    if (Gfeld *field = searchFeld())
        def->searchText = field->valueText();
    if (!searching()) {
        startSuchen(nullptr);
        return;
    }
    if (kceeventTyp *rec = listEvent(nullptr, 5)) {
        fillSearchEvent(rec);
        prog->sendCmd(&rec->hdr, true, true);
    }
    initShow(true);
    update();
}

bool Flist::focusSearchField()
{
    Gfeld *field = searchFeld();
    if (!field || !prog)
        return false;
    if (prog->setFocusFeldFromEvnr(field->posBlock.parevnr, field->posBlock.evsub, field->posBlock.parlayevnr, false))
        return true;
    // the window's focus order does not hold the field: the line editor goes over it
    // as the focus order would put it there
    FieldCreator *fc = Creators::fields();
    LineEdit *le = fc ? prog->getLineEdit() : nullptr;
    FeldEdit *fe = le ? fc->feldEdit(le) : nullptr;
    Glayout *lay = field->parLayout();
    if (!fe || !lay)
        return false;
    if (prog->aktEdit && prog->aktEdit != fe && prog->aktEdit->changed && !prog->aktEdit->sendFeld(2, nullptr, true))
        return false;
    prog->aktEdit = fe;
    fe->setGfeld(field, lay, false);
    return true;
}
