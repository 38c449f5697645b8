// checkedit.h: CheckEdit, the program's in-place editor of check-box fields.
#pragma once

#include "program/feldedit.h"

#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// One per program, made by the controller with the program's top widget as parent.
// Space, a press and the end of a touch toggle; nothing is sent before the commit.
// GUI thread only.
class CheckEdit : public QWidget, public FeldEdit {
    Q_OBJECT
public:
    CheckEdit(R4prog *program, QWidget *parent);
    ~CheckEdit() override;

    // Forgets the field, hides the editor and takes it out of its parent.
    void clear() override;
    Gfeld *getGfeld() override { return gfeld; }
    void init() override {}
    bool sendFeld(int reason, QEvent *event, bool hide) override;
    void setGfeld(Gfeld *field, QWidget *parent, bool changed) override;
    // Reads the field's value again; text is not looked at.
    void setNewText(QString text) override;

    // The checked state into the field's value text ("j"/"n" for value types 'W'
    // and 'X', "1"/"0" for every other type); sets the changed flag.
    void setGtext();
    // The checked state from the field's value text: 'j' and '1' are checked, as the
    // painted field shows them, whatever the type.
    void setState();
    bool isChecked() const { return checked; }

protected:
    bool event(QEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;

private:
    void toggle();

    bool checked = false;
};
