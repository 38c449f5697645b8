// gobj.cpp: the base operations of a graphic object.
#include "net/records/gobj.h"

#include "net/records/kcgpos.h"

Gobj::Gobj(qint8 kind, Kc_gposClass *gpos) : QObject(nullptr), kind(kind), gpos(gpos)
{
    if (gpos)
        gpos->kind = quint8(kind);
}

Gobj::~Gobj() = default;

void Gobj::setGpos(const Kc_gposClass &block)
{
    if (!gpos)
        return;
    *gpos = block;
    // The copy above also overwrote the kind byte with the one in block, so the object's own kind
    // is stamped in again.
    gpos->kind = quint8(kind);
}

Gobj &Gobj::operator=(const Gobj &other)
{
    if (this == &other)
        return *this;
    width = other.width;
    height = other.height;
    x = other.x;
    y = other.y;
    hidden = other.hidden;
    kind = other.kind;
    return *this;
}

void Gobj::paint(QPainter *, QPaintEvent *, QRect *, bool) {}

QString Gobj::getToolText() { return QString(); }

bool Gobj::hasToolText() { return false; }

void Gobj::init()
{
    if (kind != gobjKindKnopf || !element)
        return;
    // GobjElement is no QObject, so the interface is looked up at run time; a widget that does not
    // implement it is left alone.
    if (auto *e = dynamic_cast<GobjElement *>(element.data()))
        e->init();
}

void Gobj::takeRecord(const Gobj &from)
{
    // Saved before the assignment below overwrites them: a field gets all four back, a chart only
    // its size, so a chart moves to from's place.
    const double keepW = width, keepH = height, keepX = x, keepY = y;
    *this = from;
    if (gpos && from.gpos)
        *gpos = *from.gpos;
    if (kind == gobjKindFeld || kind == gobjKindChart) {
        width = keepW;
        height = keepH;
    }
    if (kind == gobjKindFeld) {
        x = keepX;
        y = keepY;
    }
}
