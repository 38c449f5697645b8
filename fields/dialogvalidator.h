// dialogvalidator.h: DialogValidator, the keystroke filter of a form dialog's numeric fields.
#pragma once

#include <QValidator>

// Judges only the character before the cursor, the one just typed, so a refused
// keystroke never enters the line. Never answers Intermediate.
class DialogValidator : public QValidator {
    Q_OBJECT
public:
    // type: the form field's type (1 text accepts everything); subType 0 refuses the
    // decimal comma, any other sub-type accepts it.
    DialogValidator(char type, char subType, QObject *parent = nullptr);
    State validate(QString &text, int &pos) const override;

private:
    char type;
    char subType;
};
