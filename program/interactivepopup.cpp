// interactivepopup.cpp: the zoom popup: slider, value text, timers, report and painting.
#include "program/interactivepopup.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <cmath>

// Shows a value on a slider and posts it to one receiver shortly after the last change. Both
// setValue and slider movement start refreshTime; when it runs out, onRefreshTimeOut turns the
// slider value back into outside units and posts the report. Showing the popup, or the pointer
// leaving it, starts hideTime, which closes it. The conversion type has to be set before the value
// and the tick interval, and the range before the value, because the slider clamps to the range it
// has at that moment. Painting uses the colours and measures that init fetched once.
quint8 QT_TMP_BUGFIX = 0;

namespace {
constexpr int messageRahm = 6;     // the message popup's frame width
constexpr int popupRahm = 7;       // whose second measure rounds the corners
constexpr char rahmStyle = 7;
constexpr char rahmFirstCode = -35;
constexpr char rahmSecondCode = -34;
constexpr char textCode = -93;
constexpr char backgroundCode = -4;
constexpr char handleCode = -109;
constexpr char handleHoverCode = -110;
constexpr char handleBorderCode = -20;
constexpr double backgroundAlpha = 0.8;
constexpr int textTop = 10;        // the heading is drawn below this many pixels
// Both corners are inclusive, so the slider is 120 x 20 pixels and leaves 20 pixels free on either
// side of the 160-pixel box.
const QRect sliderRect(QPoint(20, 50), QPoint(139, 69));
} // namespace

InteractivePopup::InteractivePopup(R4prog *program, QWidget *parent, INTERACTIVE_TYPE type)
    : QFrame(parent), prog(program), gdraw(program ? program->getGdraw() : nullptr), interactiveType(type)
{
    setObjectName(QStringLiteral("InteractivePopup"));
    QT_TMP_BUGFIX = 1;
    // Must come before setVisible: a Show event reaches event(), which uses valueSlider and
    // hideTime.
    init();
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    setVisible(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea);
    setAutoFillBackground(false);
    close();
    // Connected last, so that the slider and geometry changes above call none of the slots.
    connect(&hideTime, &QTimer::timeout, this, &InteractivePopup::onHideTimeOut);
    connect(&refreshTime, &QTimer::timeout, this, &InteractivePopup::onRefreshTimeOut);
    connect(valueSlider, &QSlider::valueChanged, this, &InteractivePopup::onSliderValueChanged);
}

InteractivePopup *InteractivePopup::of(R4prog *prog)
{
    if (!prog)
        return nullptr;
    QWidget *top = prog->getMainWidget();
    // A reference to the controller's own pointer, so the assignments below register the popup
    // there.
    InteractivePopup *&popup = prog->interactivePopup;
    if (popup && popup->parentWidget() != top) {
        delete popup;   // on a window that is no longer the program's top-level one; clears popup
        popup = nullptr;
    }
    if (!popup && top)
        popup = new InteractivePopup(prog, top, INTERACTIVE_NONE);   // owned by top
    return popup;
}

InteractivePopup::~InteractivePopup()
{
    hideTime.stop();
    refreshTime.stop();
    hideTime.disconnect();
    refreshTime.disconnect();
    valueSlider->disconnect(this);
    delete valueSlider;
    // Also runs when the parent window deletes its children, so the controller keeps no dangling
    // pointer; a popup that was never registered leaves the registered one alone.
    if (prog && prog->interactivePopup == this)
        prog->interactivePopup = nullptr;
}

void InteractivePopup::init()
{
    valueSlider = new QSlider(Qt::Horizontal, this);
    valueSlider->setObjectName(QStringLiteral("InteractiveSlider"));
    valueSlider->setTickInterval(2);
    if (prog) {
        const QString border = prog->getModCol(handleBorderCode).name();
        valueSlider->setStyleSheet(QStringLiteral("QSlider::handle{background:") + prog->getModCol(handleCode).name()
                                   + QStringLiteral(";border: 1px solid ") + border
                                   + QStringLiteral(";}QSlider::handle:hover{background:")
                                   + prog->getModCol(handleHoverCode).name() + QStringLiteral(";border: 1px solid ")
                                   + border + QStringLiteral(";}"));
    }
    hideTime.setSingleShot(true);
    hideTime.setInterval(hideMs);
    refreshTime.setSingleShot(true);
    refreshTime.setInterval(refreshMs);
    if (prog) {
        double width = 0, second = 0;
        char style = 0;
        // Only the second measure is kept here, as the corner radius; the next call overwrites
        // style and second and supplies just the frame width.
        prog->getModRahm(popupRahm, width, style, second);   // pixels
        radius = second;
        prog->getModRahm(messageRahm, rahmWidth, style, second);
        rahmFirst = prog->getModCol(rahmFirstCode);
        rahmSecond = prog->getModCol(rahmSecondCode);
        textColour = prog->getModCol(textCode);
        backColour = prog->getModCol(backgroundCode);
    }
    // The fetched colour replaces the whole QColor, so the alpha is set after it, and before the
    // brush copies the colour.
    backColour.setAlphaF(backgroundAlpha);
    backBrush = QBrush(backColour);
    rahmBrushColour = QColor(255, 255, 255);
    rahmBrush = QBrush(rahmBrushColour);
}

void InteractivePopup::setValue(double value)
{
    const double v = convertType == CONVERT_PERCENT ? value * 100 : value;
    // With percent conversion 1.25 is stored as 125. The stored value is not clamped, while the
    // slider's is.
    storedValue = int(std::floor(v + 0.5));   // halves upward
    valueSlider->setValue(storedValue);
    // Started here as well because the slider emits no valueChanged when its value stays the same.
    refreshTime.start();
}

void InteractivePopup::setMinValue(int value)
{
    // Stored before the slider is told: a new limit can move the slider's value, and
    // onSliderValueChanged then checks it against this field.
    minValue = value;
    valueSlider->setMinimum(value);
}

void InteractivePopup::setMaxValue(int value)
{
    maxValue = value;
    valueSlider->setMaximum(value);
}

void InteractivePopup::setIntervalFactor(double factor)
{
    valueSlider->setTickInterval(int(convertType == CONVERT_PERCENT ? factor * 100 : factor));
}

void InteractivePopup::setText(const QString &text)
{
    valueText = text + QLatin1Char('%');
    update();
}

void InteractivePopup::resetHideTimeOut()
{
    hideTime.start();
}

void InteractivePopup::onHideTimeOut()
{
    close();
}

void InteractivePopup::onSliderValueChanged(int value)
{
    if (value >= minValue && value <= maxValue)
        setText(QString::number(value));
    // a quick run of changes is reported once, after the last
    refreshTime.start();
}

void InteractivePopup::onRefreshTimeOut()
{
    const int v = valueSlider->value();
    if (v == 99 && QT_TMP_BUGFIX) {
        QT_TMP_BUGFIX = 0;
        // A stored value other than 99 makes the slider emit valueChanged, which restarts
        // refreshTime, so the report follows one interval later.
        valueSlider->setValue(storedValue);
        return;
    }
    double reported;
    // Percent is undone here: 125 on the slider is reported as 1.25.
    if (v >= minValue && v <= maxValue)
        reported = convertType == CONVERT_PERCENT ? v / 100.0 : v;
    else
        reported = baseData.skalf;   // the zoom factor stays what it is
    if (recv)
        QCoreApplication::postEvent(recv, EventObject::carrying(reportType, int(interactiveType), new double(reported)),
                                    Qt::HighEventPriority);
    update();
}

bool InteractivePopup::event(QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::Show:
        if (const QWidget *p = parentWidget()) {
            const QPoint c(p->width() / 2, p->height() / 2);
            // QRect corners are inclusive, hence the -1: in an 800 x 600 parent the box runs from
            // (320, 260) to (479, 339), which is 160 x 80.
            setGeometry(QRect(c - QPoint(boxWidth / 2, boxHeight / 2), c + QPoint(boxWidth / 2 - 1, boxHeight / 2 - 1)));
        }
        valueSlider->setGeometry(sliderRect);
        hideTime.start();
        break;
    case QEvent::Leave:
        hideTime.start();
        break;
    case QEvent::Enter:
        hideTime.stop();   // the pointer on the popup keeps it open
        break;
    default:
        break;
    }
    // Handled events still go to the base class, which dispatches them to handlers such as
    // paintEvent.
    return QFrame::event(ev);
}

void InteractivePopup::paintEvent(QPaintEvent *ev)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);

    const QRectF r(0, 0, width(), height());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(backBrush);
    // Inset by the frame width, so the translucent fill does not show under the frame.
    p.drawRoundedRect(r.adjusted(rahmWidth, rahmWidth, -rahmWidth, -rahmWidth), radius, radius);

    QTextDocument doc;
    // Centred text needs a width to be centred in.
    doc.setTextWidth(width());
    doc.setHtml(QStringLiteral("<h1 style=\"color:") + textColour.name()
                + QStringLiteral(";text-align:center;\">") + valueText.toHtmlEscaped() + QStringLiteral("</h1>"));
    doc.drawContents(&p, QRectF(0, textTop, width(), height() - textTop));

    p.setBrush(rahmBrush);
    if (gdraw)
        gdraw->drawRahm(r, rahmWidth, rahmStyle, rahmFirst, rahmSecond, radius, p);
    // The base class paints this widget with a painter of its own, and only one may be active on
    // it at a time.
    p.end();
    QFrame::paintEvent(ev);
}
