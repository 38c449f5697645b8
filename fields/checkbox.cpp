// checkbox.cpp: the bound check box.
#include "fields/checkbox.h"

#include "core/conv.h"

// Loads the box from the flag byte, then writes state changes back through the slot. Connecting
// after setChecked leaves a loaded 1 as it is.
CheckBox::CheckBox(char *f, Conv *conv, QWidget *parent) : QCheckBox(parent), flag(f)
{
    setChecked(flag && *flag != 0);
    if (conv)
        setStyleSheet(conv->getCheckBoxbStyle());
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::onStateChanged);
}

CheckBox::~CheckBox()
{
    disconnect(this, &QCheckBox::stateChanged, this, &CheckBox::onStateChanged);
}

void CheckBox::onStateChanged(int state)
{
    if (flag)
        *flag = char(state);
}
