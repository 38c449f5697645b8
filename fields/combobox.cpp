// combobox.cpp: the bound choice box.
#include "fields/combobox.h"

#include "core/conv.h"

// Any k other than 3 is taken as kind 1.
ComboBox::ComboBox(char *c, char k, QWidget *parent) : QComboBox(parent), kind(k == 3 ? 3 : 1), code(c)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::onActivated);
}

ComboBox::ComboBox(QChar *t, int len, QWidget *parent) : QComboBox(parent), kind(2), text(t), length(len)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::onActivated);
}

ComboBox::~ComboBox()
{
    disconnect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::onActivated);
}

// Qt emits activated() for a choice by the user, not for setCurrentIndex(), so showInhalt() does
// not come back through here.
void ComboBox::onActivated(int index)
{
    const QVariant data = itemData(index);
    if (code)
        *code = char(data.toInt() & 0xff);
    else if (text)
        Conv::toCharArray(data.toString(), text, length);
}

void ComboBox::showInhalt(const char *value)
{
    if (!code || !value)
        return;
    *code = value[0];
    // The value is already stored; if no item matches, the selection stays as it was. The first
    // match wins.
    for (int i = 0; i < count(); ++i) {
        // Both sides are cut to a char, so item data 200 also matches where char is signed and
        // holds -56.
        if (char(itemData(i).toInt() & 0xff) == *code) {
            setCurrentIndex(i);
            return;
        }
    }
}

void ComboBox::showInhalt(const QChar *value)
{
    if (!text || !value)
        return;
    QString s;
    Conv::fromCharArray(s, value, length);
    // The bound buffer is set even if the list lacks the text; then selection and font stay
    // unchanged.
    Conv::toCharArray(s, text, length);
    const int i = findData(s);
    if (i < 0)
        return;
    setCurrentIndex(i);
    QFont f = font();
    // The text doubles as a font family, so the box shows its choice in that font.
    f.setFamily(s);
    setFont(f);
}
