// gicon.cpp: the icon object: its square, its icon from the program's cache, painting;
// and the creators and icon refreshers of pictures and icons.
#include "graphics/gicon.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "graphics/gbild.h"
#include "graphics/glayout.h"
#include "graphics/gknopf.h"
#include "net/wire/kcgbild.h"
#include "net/gobjcreators.h"
#include "net/records/kcgknopf.h"
#include "program/r4icon.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QMutexLocker>
#include <QPainter>
#include <cmath>

namespace {

constexpr int designIconSize = 23;     // design model measure: the default icon size, mm
constexpr double builtInIconMm = 5.0;
constexpr quint8 groCharacters = 17;
constexpr quint8 groSymbols = 18;
constexpr quint8 groMillimetres = 19;

} // namespace

Gicon::Gicon(const uchar *rec, quint32 len, R4prog *prog) : KcgiconClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gicon"));
    init();
}

double Gicon::squareOf(double w, double h) const
{
    if (std::isnan(w))
        return h;
    return (flags & KCG_ICON_LARGER) ? std::max(w, h) : std::min(w, h);
}

void Gicon::init()
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const auto models = baseData.modelsHere();   // this may run in the connection thread
    const KcsmoddesClass *des = models.des.get();
    int s = conv ? int(conv->mm2pixH(des ? des->mass[designIconSize] : builtInIconMm)) : 0;
    const double b = squareOf(posBlock.width, posBlock.height);
    if (b > 0) {
        switch (posBlock.gro) {
        case groCharacters: {
            QFont value;   // measured with a copy: this may run in the connection thread
            if (prog && prog->getFont(font, &value))
                s = int(b * QFontMetricsF(value).lineSpacing());
            break;
        }
        case groSymbols: s = int(b * s); break;
        case groMillimetres: s = conv ? int(conv->mm2pixH(b)) : s; break;
        default: break;
        }
    }
    iconSize = s;
    width = height = s * baseData.skali;
    if (!prog)
        return;
    R4IconParms parms;
    parms.name = name;
    parms.kind = IconRequester::IconObject;
    parms.winEvnr = posBlock.parevnr;
    parms.layEvnr = posBlock.parlayevnr;
    parms.objEvnr = posBlock.evsub;
    parms.column = posBlock.parevsub;
    icon = prog->getIcon(&parms);
}

void Gicon::paint(QPainter *painter, QPaintEvent *, QRect *, bool)
{
    if (!painter || !icon)
        return;
    const int side = int(squareOf(width, height));
    const QRect square(int(std::round(x)), int(std::round(y)), side, side);
    Qt::Alignment align = Qt::AlignLeft;
    if (posBlock.alignH == 1)
        align = Qt::AlignHCenter;
    else if (posBlock.alignH == 2 || posBlock.alignH == 3)
        align = Qt::AlignRight;
    if (posBlock.alignV == 2)
        align |= Qt::AlignVCenter;
    else if (posBlock.alignV == 3)
        align |= Qt::AlignBottom;
    else
        align |= Qt::AlignTop;
    icon->paint(painter, square, align, QIcon::Normal, QIcon::Off);
}

namespace {

template <class Object>
Gobj *makeObject(const uchar *rec, quint32 len, ProgLink *link)
{
    return new Object(rec, len, dynamic_cast<R4prog *>(link));
}

// The layouts of the program's window with that number whose layout number is lay.
QList<Glayout *> layoutsOf(R4prog *prog, qint32 win, qint32 lay)
{
    QList<Glayout *> out;
    for (R4winClass *w : prog->windows()) {
        if (!w || w->evnr != win)
            continue;
        for (GlayoutData *l : qAsConst(w->layouts))
            if (l && l->layoutNumber == lay)
                out.append(static_cast<Glayout *>(l));
    }
    return out;
}

// The first object of the kind and sub-number in the layout's list, then in its cells.
Gobj *findObject(Glayout *lay, qint8 kind, qint32 evsub)
{
    QMutexLocker lock(&lay->mutex);
    auto match = [&](Gobj *o) { return o && o->kind == kind && o->gpos && o->gpos->evsub == evsub; };
    for (Gobj *o : qAsConst(lay->objects))
        if (match(o))
            return o;
    for (GlayoutCell *c : qAsConst(lay->cells)) {
        if (!c)
            continue;
        for (Gobj *o : qAsConst(c->objects))
            if (match(o))
                return o;
    }
    return nullptr;
}

// An icon object or a layout button that waited for its icon: the cached icon it
// points at has been loaded anew in place, so the object only takes it and repaints.
class LayoutIconRefresher : public IconRefresher {
public:
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *icon) override
    {
        const qint8 kind = req.kind == IconRequester::IconObject ? gobjKindIcon : gobjKindKnopf;
        for (Glayout *lay : layoutsOf(prog, req.winEvnr, req.layEvnr)) {
            Gobj *o = findObject(lay, kind, req.objEvnr);
            if (!o)
                continue;
            prog->checkUpdateEnabled(false);
            if (auto *g = dynamic_cast<Gicon *>(o)) {
                g->icon = icon;
                lay->update();
            } else if (auto *k = qobject_cast<Gknopf *>(o->element)) {
                // its state icons point into the cache and show the new one
                k->update();
            }
            return true;
        }
        return false;
    }
};

// A title-bar button that waited: its icon points into the cache, the bar repaints.
class TitleIconRefresher : public IconRefresher {
public:
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *) override
    {
        for (R4winClass *w : prog->windows()) {
            if (w && w->evnr == req.winEvnr && w->titelWidget) {
                w->titelWidget->update();
                return true;
            }
        }
        return false;
    }
};

// A button of a window's own widgets (the source editor's) that waited: its icon
// points into the cache as well; the window repaints with its children.
class WindowIconRefresher : public IconRefresher {
public:
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *) override
    {
        for (R4winClass *w : prog->windows()) {
            if (w && w->evnr == req.winEvnr && w->widget) {
                w->widget->update();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void registerBildCreators()
{
    GobjCreators::registerCreator(gobjKindBild, makeObject<Gbild>);
    GobjCreators::registerCreator(gobjKindIcon, makeObject<Gicon>);
    static LayoutIconRefresher layouts;   // lives as long as the process
    IconRefreshers::set(IconRequester::Button, &layouts);
    IconRefreshers::set(IconRequester::IconObject, &layouts);
    static TitleIconRefresher titles;
    IconRefreshers::set(IconRequester::TitleButton, &titles);
    static WindowIconRefresher windowButtons;
    IconRefreshers::set(IconRequester::EditorButton, &windowButtons);
}
