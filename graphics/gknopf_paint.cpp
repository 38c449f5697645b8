// gknopf_paint.cpp: the button's look in its four states.
#include "graphics/gknopf.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/records/kcgknopf.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

// Draws a button from back to front: background, frame, caption, icon or symbol, arrow, then a
// half-transparent veil and a dashed focus rectangle where they apply. The paint event only opens
// a painter on the widget; the second method does the drawing, with content from the record and
// colours from the program. One state number picks fill, frame style, text colour and icon alike.
// The caption step also moves the icon position, so it has to run before the icon and symbol are
// drawn.
void Gknopf::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void Gknopf::paint(QPainter &p)
{
    if (!record || !prog)
        return;
    const Gdraw *gdraw = prog->getGdraw();
    const Conv *conv = prog->getConv();
    if (!gdraw || !conv)
        return;
    const layoutSettingsTyp &ls = baseData.layoutSettings;
    const int s = paintState();
    const double w = width();
    const double h = height();
    const QRectF all(0, 0, w, h);

    // A colour of zero in the record means none of its own: state 2 then uses code 194.
    const QColor colour = record->colours[s] ? prog->getModCol(char(record->colours[s]))
                                             : prog->getModCol(char(192 + s));
    const char pattern = char(record->pattern ? record->pattern : ls.knopfPattern[s]);
    // With flag 0x02 the radius is a length in millimetres, otherwise a fraction of the shorter
    // side: 0.25 on an 80 by 20 button gives 5 pixels.
    const double radius = (ls.knopfFlags & 0x02) ? conv->mm2pixH(ls.knopfRadius) : std::min(w, h) * ls.knopfRadius;
    gdraw->drawRectInt(all, pattern, colour, radius, p);
    if (margin > 0)
        gdraw->drawRahm(all, margin, char(ls.knopfFrameStyle[s]), prog->getModCol(char(189)),
                        prog->getModCol(char(188)), radius, p);

    const bool withIcon = record->style & KcgknopfClass::styleIcon;
    const bool withSym = record->style & KcgknopfClass::styleSymbol;
    const bool withCaption = record->style & KcgknopfClass::styleCaption;
    // Without a caption the icon is centred in what the arrow leaves: width 100, arrow 20 and icon
    // 16 give x = 32.
    double x = (w - arrowWidth - iconSize) / 2;
    double y = (h - iconSize) / 2;
    if (withCaption) {
        double t = 0;     // left of the text rectangle
        double f = 0;     // room kept free on its right
        double m = 0;     // room kept free below it
        Qt::Alignment align = Qt::AlignCenter;
        if (withIcon || withSym) {
            // Icon above the caption for 1, right of it for 2, below it for 3, otherwise left.
            switch (record->anordnung) {
            case 1:
                x = (w - iconSize) / 2;
                y = (h - textHeight - iconSize) / 2;
                m = pad;
                align = Qt::AlignHCenter | Qt::AlignBottom;
                break;
            case 2:
                x = w - iconSize - arrowWidth - margin;
                y = (h - iconSize) / 2;
                t = pad;
                f = pad + iconSize;
                align = Qt::AlignLeft | Qt::AlignVCenter;
                break;
            case 3:
                x = (w - iconSize) / 2;
                y = textHeight + vpad;
                m = pad;
                align = Qt::AlignHCenter | Qt::AlignTop;
                break;
            default:
                x = pad;
                y = (h - iconSize) / 2;
                t = pad + iconSize;
                break;
            }
        }
        // Indexed by the state, which must therefore stay within 0 to 3.
        static const char penCodes[4] = {char(190), char(191), char(184), char(185)};
        p.save();
        if (font)
            p.setFont(*font);
        p.setPen(prog->getModCol(penCodes[s]));
        p.drawText(QRectF(t, 0, w - arrowWidth - f - t, h - m), int(align), record->caption);
        p.restore();
    }
    const QRect square(int(x), int(y), iconSize, iconSize);
    if (withIcon) {
        // A state without its own icon borrows that of state 0.
        QIcon *icon = icons[s] ? icons[s] : icons[0];
        if (icon)
            icon->paint(&p, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    if (withSym)
        gdraw->drawSymInt(x, y, iconSize, iconSize, double(record->rotation), symLine, symFill, 3,
                          char(record->symbol), p);
    if (arrowWidth > 0)
        gdraw->drawSymInt(w - arrowBox - pad / 2, h - arrowBox - vpad / 2, arrowBox, arrowBox, 180, symLine,
                          symFill, 3, 1, p);
    if (s == 3) {
        // the veil of a disabled button
        QColor veil = colour;
        // Drawn after the content so that it fades caption and icon too; the focus rectangle
        // follows and keeps its full colour.
        veil.setAlphaF(0.5);
        gdraw->drawRectInt(all, pattern, veil, radius, p);
    }
    if (hasFocus()) {
        p.save();
        QPen pen(prog->getModCol(char(135)));
        pen.setStyle(Qt::DashLine);
        pen.setWidth(1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, w - 6, h - 6));
        p.restore();
    }
}
