// gbild.h: Gbild, a raster picture the server names by path, fetched and cached by the
// program and scaled by one of four size modes.
#pragma once

#include "net/records/kcgbild.h"
#include "program/r4icon.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>

class Glayout;
class R4prog;

// Built by the connection thread; sized, given its picture and painted in the GUI
// thread. Sizes are pixels.
class Gbild : public KcgbildClass, public BildTarget {
    Q_OBJECT
public:
    Gbild(const uchar *rec, quint32 len, R4prog *prog);

    // The box from the record's size in the layout's units, the object's size from it,
    // and the picture from the program's cache. Called by the connection before the
    // picture joins its layout: a connection thread takes only millimetre boxes and asks
    // for nothing, the layout's own measures and the picture follow in the GUI thread.
    void initSize(GlayoutData *layout) override;
    void initSize(Glayout *layout);
    void init() override;
    // Takes the picture (owned by the program's cache) and sizes the object by the mode.
    void setPixmap(QPixmap *picture) override;
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;

    // The destination size for a picture of pw x ph in a box of w x h by the mode.
    static QSize destSize(int mode, double w, double h, double pw, double ph);

    R4prog *prog;
    double boxWidth = 0;
    double boxHeight = 0;
    QPixmap *picture = nullptr;   // the program's; not owned
    QPixmap scaled;               // the picture at its last destination size
    QSize scaledFor;              //   that size (the scaling may round one side)
    int scaleCount = 0;           // how often a scaled copy was made
    QPointer<Glayout> layout;     // the layout last used for sizing
    QRectF pictureRect;
    double pictureWidth = 0;
    double pictureHeight = 0;
    QRect destRect;               // where the last paint drew
};
