// colorpicker.cpp: the colour button: dialog, eyedropper and painting.
#include "fields/colorpicker.h"

#include "fields/colsel.h"
#include "fields/screenpick.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <memory>

namespace {
constexpr int checkSquare = 5;   // pixels of the transparency checkerboard
const QColor checkGrey(160, 160, 160);
} // namespace

// The frame colour is read from the application palette here and kept; a later palette change does
// not reach it.
ColorPicker::ColorPicker(QColor *c, QIcon *i, R4prog *p, QWidget *parent)
    : QWidget(parent), prog(p), colour(c), frameColour(QApplication::palette().color(QPalette::Active, QPalette::Dark)),
      icon(i)
{
}

ColorPicker::~ColorPicker()
{
    if (picking)
        setPicking(false);
}

void ColorPicker::showDialog()
{
    if (!colour)
        return;
    // The chooser works on a copy of the colour, so a cancelled dialog leaves the bound one as it
    // was. The blank name only fills the constructor's argument: the button's tool tip replaces
    // the title next.
    auto dlg = std::make_unique<ColSel>(*colour, QStringLiteral(" "), prog, this);
    dlg->setWindowTitle(toolTip());
    if (dlg->exec() == QDialog::Accepted) {
        *colour = dlg->selectedColor();
        update();
    }
}

void ColorPicker::setPicking(bool on)
{
    // Returning on an unchanged state keeps ScreenPick::begin() and end() strictly paired.
    if (on == picking)
        return;
    picking = on;
    if (on) {
        cursor = ScreenPick::pickerCursor(icon);
        ScreenPick::begin(this, cursor, savedCursor);
    } else {
        ScreenPick::end(this, savedCursor);
    }
}

void ColorPicker::setColor()
{
    const QColor c = ScreenPick::pixelAt(QCursor::pos());
    if (!c.isValid() || !colour)
        return;
    *colour = c;
    update();
}

bool ColorPicker::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:   // the second press of a quick double click
        // A press during picking ends it whichever button it is, so a right press then does not
        // open the chooser as well.
        if (picking)
            setPicking(false);   // the colour stays as last taken
        else if (static_cast<QMouseEvent *>(e)->button() == Qt::RightButton)
            showDialog();
        else
            setPicking(true);
        return true;
    case QEvent::KeyPress:
        if (!picking)
            break;
        setPicking(false);
        return true;
    case QEvent::HoverMove:
    case QEvent::Move:
        // The colour is taken live on each such event, not at the closing press; the event still
        // goes on to QWidget.
        if (picking)
            setColor();
        break;
    case QEvent::Hide:
        if (picking)
            setPicking(false);   // a hidden button must not keep the mouse
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void ColorPicker::paint(QPainter &p)
{
    const QColor c = colour ? *colour : QColor();
    // An unset or fully transparent colour gets the checkerboard instead of a fill.
    if (c.isValid() && c.alpha() > 0) {
        p.fillRect(rect(), c);
    } else {
        p.fillRect(rect(), Qt::white);
        for (int row = 0; row * checkSquare < height(); ++row) {
            // Odd rows start one square in, and the step is two squares: row 0 paints at x = 0,
            // 10, 20, row 1 at 5, 15, 25.
            for (int x = row % 2 ? checkSquare : 0; x < width(); x += 2 * checkSquare)
                p.fillRect(x, row * checkSquare, checkSquare, checkSquare, checkGrey);
        }
    }
    p.setPen(QPen(frameColour, 1));
    p.setBrush(Qt::NoBrush);
    // The outline is one pixel smaller than the widget, so that its right and bottom lines still
    // fall inside.
    p.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 1, 1);
}
