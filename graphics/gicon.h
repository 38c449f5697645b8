// gicon.h: Gicon, an icon of the program's icon set drawn in a square whose size follows
// the model, a font or the record, with a tool text.
#pragma once

#include "net/records/kcgbild.h"

class QIcon;
class R4prog;

class Gicon : public KcgiconClass {
    Q_OBJECT
public:
    // Builds the record class and sizes the icon (init); any thread.
    Gicon(const uchar *rec, quint32 len, R4prog *prog);

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override { return toolText; }
    bool hasToolText() override { return true; }
    // The size from the model, the font or the record, and the icon from the cache.
    void init() override;

    // The side of the icon's square for a box of w x h: the smaller side, the larger
    // one with flag bit 0, the height when the width is no number.
    double squareOf(double w, double h) const;

    R4prog *prog;
    int iconSize = 0;       // pixels
    QIcon *icon = nullptr;  // the program's icon cache; not owned
};

// Registers the connection's creators of pictures and icons, and how the icon cache
// reaches icon objects and layout buttons that wait for an icon; once, at start-up.
void registerBildCreators();
