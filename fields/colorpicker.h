// colorpicker.h: ColorPicker, a colour button bound to a colour of its owner's
// settings record: a right press opens the colour chooser, any other press picks a
// colour from the screen.
#pragma once

#include <QColor>
#include <QCursor>
#include <QWidget>

class QIcon;
class QPainter;
class R4prog;

// Idle or picking; picking holds the mouse grab until a press or a key ends it, or
// until the button is hidden or deleted. The colour belongs to the owner and must
// outlive the button. GUI thread only.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    // icon (not owned, may be null): the picker cursor's picture.
    ColorPicker(QColor *colour, QIcon *icon, R4prog *prog, QWidget *parent);
    ~ColorPicker() override;

    // The colour chooser on the bound colour, run modally; an accepted colour becomes
    // the bound colour.
    void showDialog();
    void setPicking(bool on);
    bool isPicking() const { return picking; }
    // The screen's pixel under the mouse becomes the bound colour.
    void setColor();
    // The button's look in its own coordinates.
    void paint(QPainter &p);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    R4prog *prog;
    QColor *colour;        // not owned
    QColor frameColour;
    QIcon *icon;           // not owned
    bool picking = false;
    QCursor cursor;        // the picker cursor
    QCursor savedCursor;
};
