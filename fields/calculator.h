// calculator.h: Calculator, a stand-alone calculator line beside the line editor. The
// line editor calculates in place; nothing in the client opens this one.
#pragma once

#include <QLineEdit>
#include <QString>

class LineEdit;

// A top-level line that stays on top, shown when made. Its owner deletes it.
class Calculator : public QLineEdit {
    Q_OBJECT
public:
    explicit Calculator(LineEdit *edit);

    LineEdit *lineEdit() const { return edit; }

private:
    LineEdit *edit = nullptr;
    QString textBuf;   // empty; kept for the expression the line would take
};
