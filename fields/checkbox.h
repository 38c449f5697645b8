// checkbox.h: CheckBox, a check box bound to a flag byte of its owner's settings record.
#pragma once

#include <QCheckBox>

class Conv;

// Writes Qt's check state into the flag (0 unchecked, 2 checked) as the user clicks.
// The flag belongs to the owner and must outlive the box. GUI thread only.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    // Checked when *flag is not 0; conv (may be null) sizes the indicator.
    CheckBox(char *flag, Conv *conv, QWidget *parent);
    ~CheckBox() override;

private slots:
    void onStateChanged(int state);

private:
    char *flag;   // not owned
};
