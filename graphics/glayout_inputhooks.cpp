// glayout_inputhooks.cpp: what the pointer input asks of the field editors and the
// focus order. The field-hiding mode's hooks do nothing, or answer "no field", until
// that mode's part arrives and fills them in here.
#include "graphics/glayout.h"

#include "program/feldedit.h"
#include "program/r4prog.h"

#include <QMouseEvent>
#include <QWidget>

// The active field editor sends its field before the click is reported or moves the
// focus: the server learns the value before it learns of the click.
void Glayout::sendEditorField(QMouseEvent *e)
{
    FeldEdit *editor = program ? program->aktEdit : nullptr;
    if (!editor)
        return;
    // a click in the editor itself (the check box toggled) comes up here unhandled:
    // the editor keeps its value until the focus leaves it
    const auto *widget = dynamic_cast<QWidget *>(editor);
    if (widget && widget->isVisible() && widget->parentWidget() == this && widget->geometry().contains(e->pos()))
        return;
    editor->sendFeld(2, e, false);
}

// The active field editor closes when the field-hiding mode starts.
void Glayout::closeEditor()
{
}

// The number of the field that has the focus in the program's focus window.
int Glayout::focusFieldNumber() const
{
    return -1;
}

// A click that reported nothing gives the focus back to savedFocus.
void Glayout::restoreFocus()
{
}
