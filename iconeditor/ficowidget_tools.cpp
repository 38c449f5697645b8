// ficowidget_tools.cpp: the edit tools on the marked elements: move (tool 12), rotate
// (13), mirror (14), scale (15), shear (16) and arrange (17). The first click starts an
// operation, the pointer shapes it, a further click applies it. Rotation, mirroring,
// scaling and shearing set the element's transform fields; the drawing applies them.
// Also the active centre and the centring of the marked elements on it.
#include "iconeditor/ficowidget.h"

#include "core/basedata.h"
#include "core/ptx.h"
#include "iconeditor/ficoedit.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {
// Drives the edit tools as a small state machine kept in operation. elemBea starts an operation at
// a click and stores the start point, elemBeaUpdate turns the pointer's position into an angle,
// factor, step or offset, and a later click of the same tool goes to markedElemsBeaFinish, which
// writes the values into the marked elements or into copies. Until then paintBeaElem and
// paintBeaMarks only preview them from the same shared fields. Those fields hold icon pixels, so
// painting multiplies them by the zoom. Centring works apart from this, through zentrumX and
// zentrumY.
enum Op { None = 0, Rotate = 1, Shear = 2, Mirror = 3, ScalePick = 4, Scale = 5, Arrange = 6, Move = 7 };
constexpr int maxCopies = 1000;   // arrange counts beyond this are taken as this

// Takes a count setting as a whole number: 2.9 gives 2, and a negative or non-finite value gives
// 0. Preview, step and final copies all go through here, so they agree on the number.
int copies(double d)
{
    return int(Kvg::toWhole(d, 0, maxCopies));
}
} // namespace

void FicoWidget::showFunction(int text)
{
    if (!fktLabel || !baseData.ptxDwo)
        return;
    fktLabel->setText(baseData.ptxDwo->getTx(text) + QLatin1Char(':') + baseData.ptxDwo->getLtx(text, 1));
}

void FicoWidget::elemBea(int x, int y)
{
    // Pointer positions arrive enlarged by the zoom. The integer division finds the icon pixel: at
    // zoom 8, x 83 is pixel 10. The lower bound of 1 keeps the division valid.
    const int z = std::max(1, zoom);
    const int ix = x / z;
    const int iy = y / z;
    if (editor)
        editor->showParmPos(ix, iy);
    if (marked.isEmpty()) {
        showFunction(605);
        return;
    }
    FicoSettings &a = settings();
    const QPointF click(ix, iy);
    const QPointF iconCentre(int(iconW) / 2, int(iconH) / 2);
    auto finish = [this] {
        markedElemsBeaFinish();
        update();
    };
    // Sets the current point to the click as well, so the first preview has a valid line of length
    // zero instead of the end of an earlier operation.
    auto start = [this, &click](int op, const QPointF &from, int text) {
        operation = op;
        beaStart = from;
        beaCurrent = click;
        update();
        showFunction(text);
    };
    // Each case compares operation with its own tool's value. After a change of tool in
    // mid-operation the next click therefore starts the new tool's operation and does not apply
    // the old one.
    switch (a.tool) {
    case 12:
        if (operation == Move)
            return finish();
        moveDX = moveDY = 0;
        return start(Move, click, 686);
    case 13:
        if (operation == Rotate)
            return finish();
        // With this setting the pivot is a centre and not the click: the middle of the element's
        // own box when one is marked, the middle of the icon when several are.
        if (a.f[9]) {
            if (marked.size() == 1) {
                const elemTyp *e = marked.first().entry->e.get();
                return start(Rotate, QPointF(e->d(Kvg::eX) + e->d(Kvg::eW) / 2, e->d(Kvg::eY) + e->d(Kvg::eH) / 2),
                             625);
            }
            return start(Rotate, iconCentre, 625);
        }
        return start(Rotate, click, 625);
    case 14:
        if (operation == Mirror)
            return finish();
        return start(Mirror, a.f[12] ? iconCentre : click, 638);
    case 15:
        // Scaling takes three clicks: the start point, the point that stands for 100 %, and the
        // one that applies the factor.
        if (operation == ScalePick) {
            // the 100 % point must lie off the start point: the factor divides by its distance
            if (beaCurrent == beaStart)
                return;
            operation = Scale;
            scaleH = scaleV = 1;
            update();
            return;
        }
        if (operation == Scale)
            return finish();
        // With both axes off the factor would reach neither of them, so both are switched on.
        if (!a.f[14] && !a.f[15])
            a.f[14] = a.f[15] = 1;
        scaleH = scaleV = 1;
        return start(ScalePick, click, 643);
    case 16:
        if (operation == Shear)
            return finish();
        shearH = shearV = 0;
        return start(Shear, click, 629);
    case 17:
        if (operation == Arrange)
            return finish();
        stepX = stepY = 0;
        return start(Arrange, click, a.f[20] ? 681 : 680);
    default:
        return;
    }
}

void FicoWidget::elemBeaUpdate(int x, int y)
{
    FicoSettings &a = settings();
    if (a.tool < 12 || a.tool > 17 || operation == None)
        return;
    const int z = std::max(1, zoom);
    const int ix = x / z;
    const int iy = y / z;
    const double sx = beaStart.x(), sy = beaStart.y();
    switch (operation) {
    case Rotate:
    case Mirror: {
        beaCurrent = QPointF(ix, iy);
        const double dx = ix - sx, dy = iy - sy;
        const double r = std::sqrt(dx * dx + dy * dy);
        // The clamp keeps a rounding error from pushing the ratio past 1, where asin gives NaN. A
        // pointer on the start point counts as angle 0.
        const double as = r > 0 ? std::asin(std::clamp(dy / r, -1.0, 1.0)) : 0;
        // asin covers only -90 to 90 degrees, so the left half is mirrored over. For dx -3 and dy
        // 4 it gives about 53.1, and 180 minus that is the wanted 126.9. Results run from -90 to
        // 270.
        beaAngle = dx < 0 ? M_PI - as : as;
        beaDegrees = beaAngle * 180 / M_PI;
        if (editor)
            editor->showParmWH(beaDegrees, 0);
        break;
    }
    case Shear:
        beaCurrent = QPointF(ix, iy);
        // A distance of 256 icon pixels is a shear of 1, so 64 pixels give 0.25.
        shearH = (ix - sx) / 256;
        shearV = (iy - sy) / 256;
        break;
    case ScalePick:
        // The 100 % point snaps to the axis with the larger distance, a tie going to the vertical
        // one. From (10, 10) a pointer at (30, 14) gives (30, 10).
        beaCurrent = std::abs(ix - sx) > std::abs(iy - sy) ? QPointF(ix, sy) : QPointF(sx, iy);
        break;
    case Scale: {
        // Because the 100 % point was snapped, a horizontal distance other than 0 means the
        // horizontal axis was picked. With start 10, 100 % at 30 and the pointer at 50 the factor
        // is 40 / 20 = 2; a pointer on the other side of the start gives a negative one.
        const double m = beaCurrent.x() - sx;
        double f = 1;
        if (m != 0) {
            f = (ix - sx) / m;
            beaScaled = QPointF(ix, sy);
        } else {
            const double n = beaCurrent.y() - sy;
            f = n != 0 ? (iy - sy) / n : 1;
            beaScaled = QPointF(sx, iy);
        }
        scaleH = a.f[14] ? f : 1;
        scaleV = a.f[15] ? f : 1;
        break;
    }
    case Arrange: {
        beaCurrent = QPointF(ix, iy);
        // a count of 0 makes no copies: the step stays finite all the same
        const int n = copies(a.d[22]);
        const int ny = a.f[20] ? copies(a.d[23]) : n;
        // In a row, 60 pixels over 3 copies make steps of 20, and the last copy lands at the full
        // distance. In a grid the element itself fills column 0, so the last column lies at 40.
        stepX = n > 0 ? (ix - sx) / n : 0;
        stepY = ny > 0 ? (iy - sy) / ny : 0;
        break;
    }
    case Move:
        beaCurrent = QPointF(ix, iy);
        moveDX = ix - sx;
        moveDY = iy - sy;
        break;
    default:
        break;
    }
    update();
}

void FicoWidget::markedElemsBeaFinish()
{
    FicoSettings &a = settings();
    // Loops over a copy of the mark list, so that inserting elements on the way cannot disturb the
    // iteration.
    const QList<markedTyp> list = marked;
    const int layer = std::clamp(int(a.layer), 0, 7);
    for (const markedTyp &m : list) {
        elemintTyp *entry = m.entry;
        if (!entry || !entry->e)
            continue;
        // Arranging only adds elements; the marked one keeps its place and its fields, and the
        // transform code below is skipped.
        if (operation == Arrange) {
            auto copyAt = [&](double dx, double dy) {
                std::unique_ptr<elemTyp> c = elemCopy(*entry->e);
                elemMove(c.get(), dx, dy);
                c->setU8(Kvg::eLayer, quint8(layer));
                eliInsert(newEli(c.release()), true);
            };
            const int n = copies(a.d[22]);
            if (a.f[20]) {
                const int ny = copies(a.d[23]);
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < ny; ++k)
                        if (j != 0 || k != 0)
                            copyAt(j * stepX, k * stepY);
            } else {
                for (int k = 1; k <= n; ++k)
                    copyAt(k * stepX, k * stepY);
            }
            continue;
        }
        std::unique_ptr<elemTyp> copy;
        elemTyp *e = entry->e.get();
        // Either a copy receives the change and the marked element stays as it is, or the element
        // itself does. In the second case elemUdin must run before the first write, because it
        // stores the state that undo brings back.
        if (a.f[13]) {
            copy = elemCopy(*e);
            e = copy.get();
        } else {
            elemUdin(entry, 3);
        }
        const double sx = beaStart.x(), sy = beaStart.y();
        switch (operation) {
        case Rotate:
            // The mode bit switches the transform on and the fields hold its values. There is one
            // set per kind of transform, so a second rotation replaces the first and does not add
            // to it.
            e->setU8(Kvg::eMode, quint8(e->mode() | 2));
            e->setD(Kvg::eRotAngle, beaDegrees);
            e->setD(Kvg::eRotX, sx);
            e->setD(Kvg::eRotY, sy);
            break;
        case Shear:
            e->setU8(Kvg::eMode, quint8(e->mode() | 4));
            e->setD(Kvg::eShearH, shearH);
            e->setD(Kvg::eShearV, shearV);
            e->setD(Kvg::eShearX, sx);
            e->setD(Kvg::eShearY, sy);
            break;
        case Mirror:
            e->setU8(Kvg::eMode, quint8(e->mode() | 8));
            e->setD(Kvg::eMirrorAngle, beaDegrees);
            e->setD(Kvg::eMirrorX, sx);
            e->setD(Kvg::eMirrorY, sy);
            break;
        case Scale:
            e->setU8(Kvg::eMode, quint8(e->mode() | 16));
            e->setD(Kvg::eScaleH, scaleH);
            e->setD(Kvg::eScaleV, scaleV);
            e->setD(Kvg::eScaleX, sx);
            e->setD(Kvg::eScaleY, sy);
            break;
        case Move:
            elemMove(e, moveDX, moveDY);
            break;
        default:
            break;
        }
        if (copy) {
            eliInsert(newEli(copy.release()), true);
        } else {
            // The element was changed in place, so its cached path no longer fits and its list row
            // needs the new values.
            entry->pathValid = false;
            setListRow(entry->row, entry);
        }
    }
    operation = None;
    markedClear();
    showAll();
}

void FicoWidget::setZentrum()
{
    if (marked.isEmpty()) {
        zentrumX = iconW / 2;
        zentrumY = iconH / 2;
        return;
    }
    // A null rectangle adds nothing to a union, so the first path's bounds are taken unchanged.
    // Spans of 0 to 10 and 20 to 40 unite to 0 to 40, with the centre at 20.
    QRectF u;
    for (const markedTyp &m : qAsConst(marked))
        if (QPainterPath *p = builtElemPath(m.entry))
            u = u.united(p->boundingRect());
    zentrumX = u.center().x();
    zentrumY = u.center().y();
}

void FicoWidget::markedElemsZent()
{
    QRectF u;
    for (const markedTyp &m : qAsConst(marked))
        if (QPainterPath *p = builtElemPath(m.entry))
            u = u.united(p->boundingRect());
    const QPointF c = u.center();
    // Two negative coordinates mean that no centre has been set; the middle of the icon is used
    // and kept.
    if (zentrumX < 0 && zentrumY < 0) {
        zentrumX = iconW / 2;
        zentrumY = iconH / 2;
    }
    const double z = settings().zoom > 0 ? settings().zoom : 1;
    for (markedTyp &m : marked) {
        // Every mark gets the same offset, so the group keeps its inner arrangement. The offset is
        // enlarged by the zoom: a centre at 100, a group centre at 60 and zoom 4 give 160.
        m.moveX = z * (zentrumX - c.x());
        m.moveY = z * (zentrumY - c.y());
    }
    markedElemsMove(false);
}

void FicoWidget::paintBeaElem(elemintTyp *entry, QPainter &p)
{
    const double z = std::max(1, zoom);
    const QPointF s = beaStart * z;
    // Qt applies the latest call to the coordinates first: the pivot moves to the origin, the
    // transform acts there, and the first translate moves it back.
    auto about = [&p, &s](const QTransform &t) {
        p.translate(s);
        p.setTransform(t, true);
        p.translate(-s);
    };
    p.save();
    switch (operation) {
    case Rotate:
        about(QTransform().rotate(beaDegrees));
        break;
    case Shear:
        about(QTransform().shear(shearH, shearV));
        break;
    case Mirror:
        about(QTransform().rotate(beaDegrees).scale(1, -1));
        break;
    case Scale:
        about(QTransform().scale(scaleH, scaleV));
        break;
    case Move:
        // Offsets are in icon pixels and need the zoom; the angles and factors above are free of
        // scale and do not.
        p.translate(moveDX * z, moveDY * z);
        break;
    case Arrange: {
        // the copies where the arrangement puts them, not the element's own place
        const FicoSettings &a = settings();
        const int n = copies(a.d[22]);
        auto at = [&](double dx, double dy) {
            p.save();
            p.translate(dx * z, dy * z);
            elemDraw(entry, true, true, p);
            p.restore();
        };
        if (a.f[20]) {
            const int ny = copies(a.d[23]);
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < ny; ++k)
                    if (j != 0 || k != 0)
                        at(j * stepX, k * stepY);
        } else {
            for (int k = 1; k <= n; ++k)
                at(k * stepX, k * stepY);
        }
        // This branch has drawn its copies already and leaves early, so it must balance the outer
        // save itself.
        p.restore();
        return;
    }
    default:
        break;
    }
    elemDraw(entry, true, true, p);
    p.restore();
}

void FicoWidget::paintBeaMarks(QPainter &p)
{
    if (!operation)
        return;
    const double z = std::max(1, zoom);
    // Three icon pixels, so the handles grow with the zoom.
    const double r = 3 * z;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(markColour.isValid() ? markColour : QColor(Qt::yellow));
    const QPointF s = beaStart * z;
    const QPointF c = beaCurrent * z;
    p.drawLine(s, c);
    p.drawEllipse(s, r, r);
    p.drawEllipse(c, r, r);
    // While scaling, the current point stays on the 100 % mark; the third circle shows where the
    // pointer has pulled it.
    if (operation == Scale)
        p.drawEllipse(beaScaled * z, r, r);
    p.restore();
}
