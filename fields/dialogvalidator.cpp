// dialogvalidator.cpp: DialogValidator.
#include "fields/dialogvalidator.h"

// Filters typing in a dialog's numeric fields, weighing one character per call against the two
// type codes kept here.
DialogValidator::DialogValidator(char fieldType, char fieldSubType, QObject *parent)
    : QValidator(parent), type(fieldType), subType(fieldSubType)
{
}

QValidator::State DialogValidator::validate(QString &text, int &pos) const
{
    // At position 0, as after deleting the first character, nothing precedes the cursor to be
    // judged.
    if (pos <= 0 || type == 1 || pos > text.size())
        return Acceptable;
    const QChar c = text.at(pos - 1);
    if (c.isDigit() || c == QLatin1Char('-'))
        return Acceptable;
    if (c == QLatin1Char(' ') || c == QLatin1Char('.'))
        return Acceptable;
    if (subType != 0 && c == QLatin1Char(','))
        return Acceptable;
    return Invalid;
}
