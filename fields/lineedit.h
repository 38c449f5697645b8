// lineedit.h: LineEdit, the program's in-place editor of single-line fields: placed
// over the focused field, it filters keys by field type, checks the value, has a
// calculator mode and the server's value list, and reports the value as an event record.
#pragma once

#include "program/feldedit.h"

#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class Gfeld;
class KcfvlistClass;
class QCompleter;
class QKeyEvent;
class QMouseEvent;
class QStandardItemModel;
class Validator;

// The entries of a value list: count entries of width characters each, laid back to
// back in its text, each trimmed. Count and width are limited by the text.
QStringList vlistEntries(const KcfvlistClass &list);

// One per program, made by the controller with the program's top widget as parent.
// GUI thread only.
class LineEdit : public QLineEdit, public FeldEdit {
    Q_OBJECT
public:
    LineEdit(R4prog *program, QWidget *parent);
    ~LineEdit() override;

    void clear() override;
    Gfeld *getGfeld() override { return gfeld; }
    void init() override;
    bool sendFeld(int reason, QEvent *event, bool hide) override;
    void setGfeld(Gfeld *field, QWidget *parent, bool changed) override;
    void setNewText(QString text) override;

    // The server's value list for the field; ignored without a field.
    void showVlist(KcfvlistClass *list);
    // Checks the typed text against its field; false refuses it (the editor stays).
    // In calculator mode a successful calculation shows its result and refuses too,
    // so the user commits the result with a second key.
    bool finalCheck();
    // Calculator mode: the line widens for an expression that starts with the value.
    void startCalc();

    bool isCalcMode() const { return calcMode; }
    QCompleter *getCompleter() const { return completer; }

protected:
    void keyPressEvent(QKeyEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;

private slots:
    void onCursorChanged(int oldPos, int newPos);
    void onTextEdited(QString text);
    void onEditingFinished();
    void onActivated(QString text);
    void onHighlighted(QString text);

private:
    // The field's stored value shown again, trimmed (after a refused value).
    void showStoredValue();
    // Sets the changed flag and commits with reason; the key event goes along.
    bool commitKey(int reason, QKeyEvent *ev);
    // 5 when navigation keys commit with their own sub-kind, else 2.
    int navReason() const;
    void calcKey();

    // The field whose whole text was selected last. Guarded: a field that went never
    // counts as the last one for a new field that the allocator put at its address.
    QPointer<QObject> lastField;
    // How the editor let the last field go (clear): placed over that field again with
    // the same text (after a relayout between the click and the typing), it takes it up
    // with the same selection and cursor.
    struct Left {
        QString text;
        int cursor = -1;       // -1: nothing kept
        int anchor = -1;       // the selection's other end; -1 none
    } left;
    // The text, caret and selection as they are now, and set again.
    Left editState() const;
    void restoreEditState(const Left &state);
    // The program gave the editor its field with the whole text selected and no key or
    // click has come since: the first click into it is the click that takes the field.
    bool untouched = false;
    bool pressInSelection = false;        // the left button went down with text selected
    int pressCursor = -1;                 // the caret at that press
    Validator *fieldValidator = nullptr;  // owned; QLineEdit::validator() names the same
    QCompleter *completer = nullptr;      // child; made with the first value list
    QStandardItemModel *vlistModel = nullptr;   // child of the completer
    bool calcMode = false;
    bool calcDone = false;                // the last refusal was a finished calculation
    QRect savedGeo;                       // the editor over the current field
    bool panelClosePending = false;       // touch: close the software keyboard next time
};
