// glinie.cpp: the line or polyline.
#include "graphics/shapes/glinie.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "program/r4prog.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
// the design model's default line width of lines and charts (mm), wire offset 320
constexpr int desLineWidth = (320 - 144) / 8;
} // namespace

Glinie::Glinie(const uchar *rec, quint32 len, R4prog *prog) : KcglinieClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Glinie"));
    init();
}

void Glinie::init()
{
    if (modCol != 0 && prog)
        colour = prog->getModCol(char(modCol));
    if (opacity == 0)
        opacity = 1.0f;
    colour.setAlphaF(std::clamp(double(opacity), 0.0, 1.0));
    const Conv *conv = prog ? prog->getConv() : nullptr;
    double mm = lineWidth;
    if (mm == 0) {
        const auto models = baseData.modelsHere();   // the connection thread builds lines
        mm = models.des ? models.des->mass[desLineWidth] : 0;
    }
    penWidthPx = conv ? conv->mm2pixH(mm) : 0;
    builtFor = QSizeF();
    if (relative()) {
        pathReady = 0;   // mapped onto its rectangle at the next paint
        return;
    }
    buildPath(-1, -1);
}

void Glinie::takeRecord(const Gobj &from)
{
    KcglinieClass::takeRecord(from);
    init();
}

void Glinie::buildPath(double w, double h)
{
    path = QPainterPath();
    if (!points.isEmpty()) {
        if (w >= 0) {
            auto at = [&](const QPointF &p) { return QPointF(p.x() * w + x, p.y() * h + y); };
            path.moveTo(at(points.first()));
            for (int i = 1; i < points.size(); ++i)
                path.lineTo(at(points.at(i)));
            if (!(flags & KCG_LINIE_SMOOTH)) {
                // a pen on whole pixels: its centre half a width inside the shape
                path.translate(penWidthPx / 2, penWidthPx / 2);
            }
        } else {
            // millimetres of the layout, not of the object's position
            const Conv *conv = prog ? prog->getConv() : nullptr;
            auto at = [&](const QPointF &p) {
                return conv ? QPointF(conv->mm2pixH(p.x()), conv->mm2pixV(p.y())) : QPointF();
            };
            path.moveTo(at(points.first()));
            for (int i = 1; i < points.size(); ++i)
                path.lineTo(at(points.at(i)));
        }
    }
    pathReady = 1;
}

void Glinie::paint(QPainter *painter, QPaintEvent *, QRect *rect, bool flag)
{
    if (!painter)
        return;
    if (relative() && !flag && width > 0 && height > 0) {
        // in a layout rect is only the part being painted, whatever the line's place
        const QSizeF own(width, height);
        if (!pathReady || builtFor != own) {
            buildPath(width, height);
            builtFor = own;
        }
    } else if (!pathReady) {
        if (!rect)
            return;   // nothing to map relative points onto
        buildPath(rect->right() - rect->left() + 1, rect->bottom() - rect->top() + 1);
    }
    painter->setPen(QPen(colour, penWidthPx));
    if (flags & KCG_LINIE_FILLED) {
        painter->setBrush(QBrush(colour));
        path.setFillRule(Qt::OddEvenFill);
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    painter->setRenderHint(QPainter::Antialiasing, (flags & KCG_LINIE_SMOOTH) != 0);
    painter->drawPath(path);
    painter->setRenderHint(QPainter::Antialiasing, true);
}
