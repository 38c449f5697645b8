// feldeingabe.cpp: the bound number and text entry and its keystroke filter.
#include "fields/feldeingabe.h"

#include "core/conv.h"
#include "net/events/events.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <cmath>

// Keeps a line entry and a number or character array of its owner in step. Typing passes the
// validator, then onTextEdited writes the target; showWert and showText go the other way. When
// editing ends, the number is brought into range and the parent may be notified.
FeldValidator::FeldValidator(FeldEingabe *e) : QValidator(nullptr), entry(e) {}

QValidator::State FeldValidator::validate(QString &text, int &pos) const
{
    if (pos < 1 || !entry || entry->getKind() == 'X')
        return Acceptable;
    if (pos > text.size())
        return Invalid;
    const QChar c = text.at(pos - 1);
    if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-') || c.isDigit())
        return Acceptable;
    return Invalid;
}

FeldEingabe::FeldEingabe(char k, int min, int max, int len, double *target, QWidget *parent)
    : QLineEdit(parent), kind(k == 'B' ? 'B' : 'r'), length(len), minimum(min), maximum(max), targetNumber(target)
{
    initEingabe();
}

FeldEingabe::FeldEingabe(int min, int max, int len, QChar *target, QWidget *parent)
    : QLineEdit(parent), kind('X'), length(len), minimum(min), maximum(max), targetText(target)
{
    initEingabe();
}

FeldEingabe::~FeldEingabe()
{
    // Members are destroyed before the QLineEdit base, so the filter is detached while it still
    // exists.
    setValidator(nullptr);
}

void FeldEingabe::initEingabe()
{
    // A text entry with maximum 10 and length 40 is sized for 10 characters, plus 2 spare.
    const int chars = kind == 'X' && maximum < length ? maximum : length;
    setMaximumWidth(QFontMetrics(font()).averageCharWidth() * (chars + 2));
    connect(this, &QLineEdit::textEdited, this, &FeldEingabe::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &FeldEingabe::onEditingFinished);
    validator = std::make_unique<FeldValidator>(this);
    setValidator(validator.get());
}

void *FeldEingabe::targetAddress() const
{
    return targetNumber ? static_cast<void *>(targetNumber) : static_cast<void *>(targetText);
}

void FeldEingabe::showWert(double value, int decimals)
{
    // Written by hand, because setText does not emit textEdited and onTextEdited will not run.
    if (targetNumber)
        *targetNumber = value;
    if (kind == 'r')
        setText(QString::asprintf("%-.*f", qBound(0, decimals, 9), value));
    else
        setText(QString::asprintf("%-.0f", value));
}

void FeldEingabe::showText(const QChar *from)
{
    if (!from)
        return;
    QString s;
    if (targetText) {
        // Copies all length characters, even past a 0, so from must be readable that far. Showing
        // the target itself needs no copy.
        if (from != targetText) {
            for (int i = 0; i < length; ++i)
                targetText[i] = from[i];
        }
        Conv::fromCharArray(s, targetText, length);
    } else {
        Conv::fromCharArray(s, from, length);
    }
    setText(s);
}

void FeldEingabe::setEvent(int type, int n)
{
    eventType = type;
    eventNumber = n;
}

void FeldEingabe::onTextEdited(const QString &typed)
{
    if (targetText) {
        Conv::toCharArray(typed, targetText, length);
        return;
    }
    if (!targetNumber)
        return;
    // Unfinished input such as a lone minus sign also stores 0 until more is typed.
    const double v = typed.toDouble();   // no number: 0
    *targetNumber = kind == 'B' ? std::round(v) : v;   // std::round: halves away from zero
}

void FeldEingabe::onEditingFinished()
{
    // The range waits until here so that 25 can be typed with a minimum of 10, although its first
    // digit is below it.
    if (targetNumber) {
        if (*targetNumber < minimum)
            showWert(minimum, 1);
        else if (*targetNumber > maximum)
            showWert(maximum, 1);
    }
    // Comes after the clamping, so the receiver finds the corrected value at the address.
    if (eventType != 0 && parent())
        QCoreApplication::postEvent(parent(), new EventObject(eventType, eventNumber, targetAddress()));
}
