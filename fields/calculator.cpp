// calculator.cpp: the stand-alone calculator line.
#include "fields/calculator.h"

#include "fields/lineedit.h"

// Builds a parentless top-level line that shows itself at once and merely stores the editor
// pointer.
Calculator::Calculator(LineEdit *lineEdit)
    : QLineEdit(nullptr), edit(lineEdit)
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setAutoFillBackground(true);
    show();
}
