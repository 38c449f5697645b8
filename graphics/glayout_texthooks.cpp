// glayout_texthooks.cpp: what the layout asks of its text objects: texts and
// multi-line texts for the search, text list rows and multi-line texts for clicks.
// Objects of another class that pose as these kinds answer "not handled".
#include "graphics/glayout.h"

#include "core/conv.h"
#include "graphics/gmltext.h"
#include "graphics/gtext.h"
#include "graphics/gtlist.h"
#include "net/wire/kce.h"

bool Glayout::kindTextListHit(Gobj *list, double x, kceeventTyp *ev, bool *report)
{
    auto *row = dynamic_cast<Gtlist *>(list);
    if (!row)
        return false;
    const int column = row->columnAt(x);
    if (column < 0)
        return true;   // beyond the last column: the hit stands without a column
    const KcgtlistCell &cell = row->cells[column];
    if (!(cell.flags & KCG_TLCELL_SYMBOL)) {
        *report = false;
        return true;
    }
    if (ev) {
        Conv::cpyKKString(cell.text, reinterpret_cast<uchar *>(ev->text), int(sizeof ev->text));
        ev->spalte = quint8(column + 1);
    }
    return true;
}

bool Glayout::kindMltextMark(Gobj *text, double x, double y, kceeventTyp *ev, bool *changed)
{
    auto *ml = dynamic_cast<Gmltext *>(text);
    if (!ml)
        return false;
    *changed = ml->markText(x, y, ev);
    return true;
}

bool Glayout::kindTextContains(Gobj *text, const QString &what, Qt::CaseSensitivity cs)
{
    auto *t = dynamic_cast<Gtext *>(text);
    return t && t->text.contains(what, cs);
}

void Glayout::kindTextSetSearch(Gobj *text, const QString *what, int cs)
{
    if (auto *t = dynamic_cast<Gtext *>(text)) {
        t->searchText = what;
        t->searchCase = cs;
    }
}

void Glayout::kindTextSetFound(Gobj *text, bool found)
{
    if (auto *t = dynamic_cast<Gtext *>(text))
        t->found = found ? 1 : 0;
}

double Glayout::kindMltextLineHeight(Gobj *text)
{
    auto *ml = dynamic_cast<Gmltext *>(text);
    return ml ? ml->getLineHeight() : 0;
}

void Glayout::kindMltextSetSearch(Gobj *text, const QString *what, int cs)
{
    if (auto *ml = dynamic_cast<Gmltext *>(text)) {
        ml->searchText = what;
        ml->searchCase = cs;
        ml->foundLine = -1;
    }
}

int Glayout::kindMltextFind(Gobj *text, int start, int direction)
{
    auto *ml = dynamic_cast<Gmltext *>(text);
    return ml ? ml->findText(start, direction, scrollView()) : -1;
}

int Glayout::kindMltextMatchCount(Gobj *text)
{
    // the search goes on from a line: it wraps at the text's end
    auto *ml = dynamic_cast<Gmltext *>(text);
    return ml ? ml->lineCount() : 0;
}
