// validator.h: Validator, the line editor's keystroke filter by the field's text type.
#pragma once

#include <QValidator>

class Gfeld;
class LineEdit;

// Judges only the character before the cursor, the one just typed: a refused
// keystroke never enters the line. Never answers Intermediate.
class Validator : public QValidator {
    Q_OBJECT
public:
    explicit Validator(QObject *parent = nullptr) : QValidator(parent) {}

    // The editor and the field it now holds.
    void setLineEdit(LineEdit *edit);
    State validate(QString &text, int &pos) const override;

    // Whether c may be typed into a field of this text type letter and decimals;
    // calc: in calculator mode.
    static bool accepts(QChar c, char type, int decimals, bool calc);

private:
    LineEdit *lineEdit = nullptr;
    Gfeld *gfeld = nullptr;
};
