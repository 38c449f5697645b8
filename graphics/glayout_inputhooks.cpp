// glayout_inputhooks.cpp: what the pointer input asks of the field editors and the
// focus order, which are not in the build yet. Each does nothing, or answers "no
// field", until its part arrives and fills it in here.
#include "graphics/glayout.h"

// The active field editor sends its field before the click is reported.
void Glayout::sendEditorField(QMouseEvent *)
{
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
