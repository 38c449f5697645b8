// feldedit.h: FeldEdit, the interface of the program's in-place field editors (the
// line, multi-line and check-box editor), through which the controller, the buttons
// and the lists talk to the active editor without knowing which one it is.
#pragma once

#include <QString>
#include <QtGlobal>

class Gfeld;
class QEvent;
class QWidget;
class R4prog;

// No Qt base: each editor derives first from its Qt widget class, then from this.
// GUI thread only.
class FeldEdit {
public:
    FeldEdit() = default;
    FeldEdit(const FeldEdit &) = delete;
    FeldEdit &operator=(const FeldEdit &) = delete;

    // The order of these operations is fixed.
    // Forgets the field, hides the editor and empties its text.
    virtual void clear() = 0;
    // The field being edited, or null.
    virtual Gfeld *getGfeld() = 0;
    // Font and style anew (after a zoom or a model change).
    virtual void init() = 0;
    // Checks and reports the value; reason is sent as the sub-kind (2 leave the field,
    // 5 the key is handled by the field), event the key that caused it or null.
    // False when the value was refused: the editor then stays on the field.
    virtual bool sendFeld(int reason, QEvent *event, bool hide) = 0;
    // Takes field and lays the editor over it in parent, the widget of the field's
    // layout; changed starts the changed flag. A null field is ignored.
    virtual void setGfeld(Gfeld *field, QWidget *parent, bool changed) = 0;
    // Shows text in place of the value without touching the changed flag.
    virtual void setNewText(QString text) = 0;
    virtual ~FeldEdit() = default;

    qint32 lines = 1;             // 1, or the field's line count in the multi-line editor
    bool changed = false;         // the shown value differs from the one last reported; every
                                  //   setGfeld sets it (false before the first, never undefined)
    R4prog *prog = nullptr;       // not owned
    Gfeld *gfeld = nullptr;       // the field being edited, not owned; null none
};
