// feldeingabe.h: FeldEingabe, a number or text entry bound to a member of its owner's
// settings record, and FeldValidator, its keystroke filter.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <memory>

class FeldEingabe;

// Number entries take digits, blanks, '.' and '-' only; text entries take anything.
class FeldValidator : public QValidator {
public:
    explicit FeldValidator(FeldEingabe *entry);
    State validate(QString &text, int &pos) const override;

private:
    FeldEingabe *entry;
};

// Writes its target as the user types; clamps a number to its range when editing
// ends and then posts the event set with setEvent to its parent. The target belongs to
// the owner and must outlive the entry. GUI thread only.
class FeldEingabe : public QLineEdit {
    Q_OBJECT
public:
    // kind 'r' a real number, 'B' a whole number (other kinds are taken as 'r');
    // length: the characters the entry is made wide enough for.
    FeldEingabe(char kind, int minimum, int maximum, int length, double *target, QWidget *parent);
    // kind 'X': a text of length UTF-16 characters, 0-terminated when shorter.
    FeldEingabe(int minimum, int maximum, int length, QChar *target, QWidget *parent);
    ~FeldEingabe() override;

    // value into the target, shown: 'r' with decimals places (0 to 9), else none.
    // A text entry only shows it.
    void showWert(double value, int decimals);
    // The first length characters of from into the target (a text entry), shown up to
    // the first 0.
    void showText(const QChar *from);
    // The text as shown into the target, as if the user had typed it (a text put up
    // with setText alone, without the value behind it).
    void takeShown() { onTextEdited(text()); }
    // The event posted to the parent when editing ends; type 0: none. It carries the
    // number and the target's address.
    void setEvent(int type, int number);

    char getKind() const { return kind; }

private slots:
    void onTextEdited(const QString &typed);
    void onEditingFinished();

private:
    void initEingabe();
    void *targetAddress() const;

    char kind;
    qint32 length;
    qint32 minimum;
    qint32 maximum;
    double *targetNumber = nullptr;   // 'r' and 'B'; not owned
    QChar *targetText = nullptr;      // 'X'; not owned
    std::unique_ptr<FeldValidator> validator;
    qint32 eventType = 0;
    qint32 eventNumber = 0;
};
