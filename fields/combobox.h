// combobox.h: ComboBox, a choice box bound to a code byte or a text of its owner's
// settings record.
#pragma once

#include <QComboBox>

// The owner fills the entries; each entry's data (Qt::UserRole) is its code byte or
// its text. A choice writes the bound member; showInhalt shows a new value. The
// bound member belongs to the owner and must outlive the box. GUI thread only.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    // kind 1 or 3: a one-byte code.
    ComboBox(char *code, char kind, QWidget *parent);
    // kind 2: a text of length UTF-16 characters, 0-terminated when shorter; the text
    // is a font family, which the box shows itself in.
    ComboBox(QChar *text, int length, QWidget *parent);
    ~ComboBox() override;

    // Kinds 1 and 3: the first byte of value becomes the code; the entry of that code
    // becomes current. With no such entry the current entry stays.
    void showInhalt(const char *value);
    // Kind 2: the first length characters of value become the text; the entry of that
    // text becomes current and the box takes that font family. With no such entry the
    // box stays as it was.
    void showInhalt(const QChar *value);

    char getKind() const { return kind; }

private slots:
    void onActivated(int index);

private:
    char kind;
    char *code = nullptr;    // kinds 1 and 3; not owned
    QChar *text = nullptr;   // kind 2; not owned
    qint32 length = 0;
};
