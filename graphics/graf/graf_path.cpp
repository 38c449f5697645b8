// graf_path.cpp: the vector graphic's path list, built from path elements by the
// connection thread.
#include "graphics/graf/graf.h"

#include "base/kkstring.h"
#include "core/conv.h"
#include "net/netlog.h"
#include "program/r4prog.h"

#include <QFont>
#include <QWidget>

#include <algorithm>

namespace {

QString num(qint64 n) { return QString::number(n); }

bool knownCommand(quint8 cmd)
{
    switch (cmd) {
    case 1: case 2: case 3: case 10: case 11: case 12: case 13: case 20: case 21: case 22: case 30: case 31:
    case 100: case 101:
        return true;
    default:
        return false;
    }
}

// Path element fields: x1, y1, x2, y2, a, b.
constexpr quint32 atX1 = 24, atY1 = 28, atX2 = 32, atY2 = 36, atA = 40, atB = 44;

} // namespace

void Graf::addPathElement(const GrafElement &el)
{
    const int n = int(paths.size());
    const qint32 i = el.i32(KCG_GRAFEL_AT_PIND);
    const quint8 fkt = el.u8(offsetof(kcgrafelTyp, fkt));
    const QString text = idString() + QStringLiteral(" kcgrafel.path.pind:") + num(i);
    if (fkt == KCG_GRAFEL_ADD) {
        if (i < n) {
            report(162, text);
            return;
        }
        if (i > n) {
            report(165, text);
            return;
        }
    } else if (i < 0 || i >= n) {
        report(167, text);
        return;
    }
    std::unique_ptr<QPainterPath> *entry = i < n ? &paths[size_t(i)] : nullptr;
    if (fkt == KCG_GRAFEL_DELETE) {
        if (*entry) {
            pathElements -= (*entry)->elementCount();
            entry->reset();
        }
        return;
    }
    if (fkt == KCG_GRAFEL_CONTINUE && !*entry) {
        report(167, text);
        return;
    }

    // the command is checked before the list changes, so a refused element leaves it
    const quint8 cmd = el.u8(KCG_GRAFEL_AT_PCMD);
    if (!knownCommand(cmd)) {
        report(163, idString() + QStringLiteral(" kcgrafel.pind:") + num(i) + QStringLiteral(" kcgrafel.typ:")
                        + num(cmd));
        return;
    }
    const int kept = fkt == KCG_GRAFEL_CONTINUE ? (*entry)->elementCount() : 0;
    int added = 0;
    if (cmd == 101) {
        const float a = el.f(atA);
        // no float outside the list becomes an index
        const bool inList = a >= 0 && a < float(n) && paths[size_t(a)];
        if (!inList) {
            report(168, text + QStringLiteral(" kcgrafel.path.sta :") + QString::number(double(a)));
            return;
        }
        const int ref = int(a);
        // a redefined path that names itself includes what it is about to lose
        added = ref == i && fkt != KCG_GRAFEL_CONTINUE ? 0 : paths[size_t(ref)]->elementCount();
    }
    if (kept + added > pathElementLimit || pathElements + added > totalPathElementLimit) {
        netLog('F', text + QStringLiteral(" refused: the paths would exceed their element limit"));
        return;
    }

    if (!entry) {
        paths.push_back(std::make_unique<QPainterPath>());
        entry = &paths.back();
    } else if (fkt != KCG_GRAFEL_CONTINUE) {
        // a deleted entry may be defined anew
        if (*entry)
            pathElements -= (*entry)->elementCount();
        *entry = std::make_unique<QPainterPath>();
    }
    QPainterPath &path = **entry;
    const int before = path.elementCount();
    path.setFillRule((flags & KCG_GRAF_WINDING) ? Qt::WindingFill : Qt::OddEvenFill);
    applyPathCommand(path, el);
    pathElements += path.elementCount() - before;
    // a translation moves what was there; anything else only adds to it
    grow(path, cmd == 30 ? 0 : before);
}

void Graf::applyPathCommand(QPainterPath &path, const GrafElement &el)
{
    const QPointF p1(double(el.f(atX1)), double(el.f(atY1)));
    const QPointF p2(double(el.f(atX2)), double(el.f(atY2)));
    const QRectF box(p1, QSizeF(p2.x(), p2.y()));
    const double a = double(el.f(atA));
    const double b = double(el.f(atB));
    switch (el.u8(KCG_GRAFEL_AT_PCMD)) {
    case 1: path.moveTo(p1); break;
    // angles arrive clockwise from the top
    case 2: path.arcMoveTo(box, 90 - a); break;
    case 3: path.moveTo(path.currentPosition()); break;
    case 10: path.lineTo(p1); break;
    case 11: path.arcTo(box, 90 - a, -b); break;
    case 12: path.quadTo(p1, p2); break;
    case 13: path.cubicTo(p1, p2, QPointF(a, b)); break;
    case 20: path.addEllipse(box); break;
    case 21: path.addRect(box); break;
    case 22: {
        char buf[KCG_GRAFEL_PTEXT_LEN + 1];
        const int n = cpybl(buf, int(sizeof buf), reinterpret_cast<const char *>(el.bytes + KCG_GRAFEL_AT_PTEXT),
                            int(KCG_GRAFEL_PTEXT_LEN));
        const QString text = Conv::getKkString(reinterpret_cast<const uchar *>(buf), uint(n));
        // the controller's own fonts belong to the GUI thread: a copy built here
        QFont font = prog ? prog->fontCopy(el.i8(KCG_GRAFEL_AT_COLCODE)) : QFont();
        font.setPixelSize(int(std::clamp(p2.x(), 1.0, 1000.0)));
        path.addText(p1, font, text);
        break;
    }
    case 30: path.translate(p2); break;
    case 31: break;
    case 100: path.closeSubpath(); break;
    case 101: {
        // a copy first: a path that includes itself adds what it held before
        const QPainterPath other = *paths[size_t(int(a))];
        path.addPath(other);
        break;
    }
    default: break;
    }
}

void Graf::grow(const QPainterPath &path, int from)
{
    if (!conv)
        return;
    // The bounds of the elements from `from` on, joined to the point before them (a
    // move to a point replaces a move just before it): their right and bottom edges
    // can only push the path's, so a long path costs no walk over all of it each time.
    QPainterPath added;
    const int start = std::max(0, from - 1);
    for (int k = start; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (k == start || e.isMoveTo()) {
            added.moveTo(e);
        } else if (e.isLineTo()) {
            added.lineTo(e);
        } else if (e.isCurveTo() && k + 2 < path.elementCount()) {
            added.cubicTo(e, path.elementAt(k + 1), path.elementAt(k + 2));
            k += 2;
        }
    }
    const QRectF b = added.boundingRect();
    // no larger than a layout can place
    const double w = std::min(conv->pix2mmH(b.x() + b.width()), conv->pix2mmH(QWIDGETSIZE_MAX));
    const double h = std::min(conv->pix2mmV(b.y() + b.height()), conv->pix2mmV(QWIDGETSIZE_MAX));
    if (w > posBlock.width)
        posBlock.width = w;
    if (h > posBlock.height)
        posBlock.height = h;
}
