// feldeditmaker.cpp: the field editors made for the controller.
#include "fields/feldeditmaker.h"

#include "fields/checkedit.h"
#include "fields/lineedit.h"
#include "fields/textedit.h"

// Creates the line, text and check editors for the controller, returns each as its FeldEdit base
// on request, and passes value lists to line editors.
OpaquePtr<LineEdit> FeldEditMaker::newLineEdit(R4prog *prog, QWidget *parent)
{
    return makeOpaque(new LineEdit(prog, parent));
}

OpaquePtr<TextEdit> FeldEditMaker::newTextEdit(R4prog *prog, QWidget *parent)
{
    return makeOpaque(new TextEdit(prog, parent));
}

OpaquePtr<CheckEdit> FeldEditMaker::newCheckEdit(R4prog *prog, QWidget *parent)
{
    return makeOpaque(new CheckEdit(prog, parent));
}

// The implicit conversion needs the editor's full class, hence the includes; a null editor stays
// null.
FeldEdit *FeldEditMaker::feldEdit(LineEdit *editor) { return editor; }

FeldEdit *FeldEditMaker::feldEdit(TextEdit *editor) { return editor; }

FeldEdit *FeldEditMaker::feldEdit(CheckEdit *editor) { return editor; }

void FeldEditMaker::showVlist(LineEdit *editor, KcfvlistClass *list)
{
    if (editor)
        editor->showVlist(list);
}

void registerFieldCreator()
{
    static FeldEditMaker maker;   // lives as long as the process
    // Creators receives only an address, so a maker on the stack would be gone after return.
    Creators::setFields(&maker);
    registerOverlayMaker();
}
