// r4prog_feldedit.cpp: the program's three in-place field editors: forgotten when they
// go, and the server's value lists for the line editor. The focus order that lays them
// over the fields: r4prog_focus.cpp.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/records/kcfclasses.h"
#include "program/creators.h"
#include "program/feldedit.h"

#include <memory>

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
