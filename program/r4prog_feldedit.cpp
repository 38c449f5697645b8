// r4prog_feldedit.cpp: the program's three in-place field editors: made once, cleared,
// forgotten when they go, and the server's value lists for the line editor. The focus
// order and the program's keys come later: until then the focus never moves and no
// key is taken ahead of the editors.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "program/creators.h"
#include "program/feldedit.h"

#include <memory>

void R4prog::setFocusElemente(R4winClass *)
{
    getCheckEdit();
    getLineEdit();
    getTextEdit();
}

bool R4prog::setFocusFeld(char direction, int index, bool changed, bool acrossWindows)
{
    DwoPrt::write(QStringLiteral("setFocusFeld richtung:%1 index:%2 changed:%3 fenster:%4 nicht bewegt")
                      .arg(int(direction))
                      .arg(index)
                      .arg(int(changed))
                      .arg(int(acrossWindows)),
                  'D');
    return false;
}

bool R4prog::checkKeyEvent(QKeyEvent *)
{
    return false;
}

void R4prog::feldEditClear(R4winClass *)
{
    for (FeldEdit *e : {checkFeld, lineFeld, textFeld}) {
        if (e)
            e->clear();
    }
    aktEdit = nullptr;
    setEditedField(nullptr);
}

void R4prog::forgetEditor(FeldEdit *editor)
{
    if (!editor)
        return;
    // released, not deleted: the editor is on its way out already
    if (editor == lineFeld) {
        (void)lineEdit.release();
        lineFeld = nullptr;
    }
    if (editor == textFeld) {
        (void)textEdit.release();
        textFeld = nullptr;
    }
    if (editor == checkFeld) {
        (void)checkEdit.release();
        checkFeld = nullptr;
    }
    if (aktEdit == editor) {
        aktEdit = nullptr;
        setEditedField(nullptr);
    }
}

void R4prog::feldGone(const Gfeld *field)
{
    if (!field)
        return;
    for (FeldEdit *e : {checkFeld, lineFeld, textFeld}) {
        if (!e || e->gfeld != field)
            continue;
        e->clear();
        e->gfeld = nullptr;   // the multi-line editor keeps its field through clear()
        if (aktEdit == e)
            aktEdit = nullptr;
    }
}

bool R4prog::vlistEvent(EventObject *ev)
{
    std::unique_ptr<KcfvlistClass> list(static_cast<KcfvlistClass *>(ev->takeFirst()));
    // without a line editor nobody asked for a list
    if (!list || !lineEdit)
        return true;
    FieldCreator *fieldCreator = Creators::fields();
    R4_CHECK(fieldCreator, return true);
    fieldCreator->showVlist(lineEdit.get(), list.get());
    return true;
}
