// validator.cpp: the keystroke filter of the line editor.
#include "fields/validator.h"

#include "fields/lineedit.h"
#include "graphics/gfeld.h"

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isHex(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

bool in(QChar c, const char *set)
{
    for (const char *p = set; *p; ++p)
        if (c == QLatin1Char(*p))
            return true;
    return false;
}

} // namespace

void Validator::setLineEdit(LineEdit *edit)
{
    lineEdit = edit;
    gfeld = edit ? edit->getGfeld() : nullptr;
}

bool Validator::accepts(QChar c, char type, int decimals, bool calc)
{
    if (type == 'W' || type == 'X')
        return true;
    if (calc)
        return isDigit(c) || in(c, "*+,-./:");
    const bool comma = decimals > 0 && c == QLatin1Char(',');
    switch (type) {
    case '9':
    case 'F':
    case 'H':
        return isDigit(c) || in(c, " .") || comma;
    case 'E':
    case 'G':
        return isDigit(c) || in(c, " +-.") || comma;
    case 'Y':
    case 'h':
        return isHex(c) || in(c, " .") || comma;
    case 'A':
    case 'e':
        return isDigit(c) || in(c, " ./");
    case 'D':
        return isDigit(c) || in(c, " .");
    case 'T':
    case 't':
        return isDigit(c) || in(c, ": ");
    default:
        return true;
    }
}

QValidator::State Validator::validate(QString &text, int &pos) const
{
    if (pos <= 0 || !gfeld || !lineEdit)
        return Acceptable;
    if (pos > text.size())
        return Acceptable;   // nothing typed before the cursor to judge
    const bool ok = accepts(text.at(pos - 1), gfeld->value.type, gfeld->value.decimals, lineEdit->isCalcMode());
    return ok ? Acceptable : Invalid;
}
