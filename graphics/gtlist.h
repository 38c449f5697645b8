// gtlist.h: Gtlist, one row of a text list: up to 64 cells whose columns line up with
// the other rows of its list layout through the widths they share.
#pragma once

#include "net/records/kcgtexts.h"

#include <QColor>

class QFont;
class R4prog;

// The column widths the rows of one list layout share: 64 doubles in pixels, owned by
// the layout (its listWidths block).
using GtlistBreiten = double;
constexpr int gtlistBreitenCount = kcgtlistCells;

// Built by the connection thread from its record; init, initBreiten and paint run in
// the GUI thread.
class Gtlist : public KcgtlistClass {
    Q_OBJECT
public:
    Gtlist(const uchar *rec, quint32 len, R4prog *prog);
    ~Gtlist() override;

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    void init() override;
    // Measures the row's cells into widths (gtlistBreitenCount doubles, kept for
    // painting, not owned) and sets the row's width.
    void initBreiten(GtlistBreiten *widths);
    // The row takes a copy of f as its font (the list layout's font for all its rows).
    void setListFont(const QFont &f);
    const QFont *getFont() const { return font; }
    // The column under x (layout pixels) by the shared widths; -1 beyond the last
    // column or before initBreiten.
    int columnAt(double x) const;

    R4prog *prog;
    QFont *font = nullptr;         // the row's own copy; owned
    double lineWidth = 0;          // pixels
    double inset = 0;
    QColor lineColour;
    QColor symbolFore;
    QColor symbolBack;
    GtlistBreiten *widths = nullptr;   // the layout's; not owned
};
