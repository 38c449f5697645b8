// glayoutgeom.h: the arithmetic of the layout passes that needs no widget: the units
// of a position block, placement in a flow, grid cells, and the shares of spacers
// and list columns. All lengths are pixels as doubles.
#pragma once

#include <QPointF>
#include <QVector>

class Conv;
class Kc_gposClass;

// A length in pixels rounded up. A product such as 0.1 × 300 comes out a hair above
// the whole number it means; that hair must not cost a pixel.
double ceilPx(double v);

// A length or place in pixels as a widget takes it: cut to the largest size a widget can
// have (a server may give a layout a billion millimetres; the cast alone would overflow).
int widgetPx(double v);

// The layout's measures that turn characters and symbol units into pixels.
struct GposUnits {
    const Conv *conv = nullptr;
    double charWidth = 0;
    double lineHeight = 0;
    double symbolSize = 0;
};

struct GeomRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The block's x and y in pixels by its pos mode (10 fractions of refW × refH, 11
// characters, 12 symbol units, 13 millimetres), rounded up; (0, 0) for other modes.
QPointF gposOffset(const Kc_gposClass &g, double refW, double refH, const GposUnits &u);

// The block's width and height in pixels by its gro mode (16 fractions, 17
// characters, 18 symbol units, 19 millimetres), rounded up. Any other mode leaves
// w and h as they are and returns false: the object keeps its own size.
bool gposSize(const Kc_gposClass &g, double refW, double refH, const GposUnits &u,
              double &w, double &h);

// Moves an absolutely placed object of size w × h so that its centre (alignH 1,
// alignV 2) or its right / bottom edge (alignH 2 and 3, alignV 3) lies at (x, y).
void gposAlign(const Kc_gposClass &g, double w, double h, double &x, double &y);

// Where the flow of a layout stands when an object is placed in it.
struct FlowCursor {
    double cursorX = 0;
    double cursorY = 0;
    double baseWidth = 0;          // the layout's extent after its first pass
    double baseHeight = 0;
    double labelColumn = 0;        // the first label column of the top layout
    const GeomRect *prev = nullptr; // the previous object of the list, or null
};

// The position of an object of size w × h in a flow: at the cursor, or by its block
// against the layout (alignments), or, with posFlags bit 4 and a previous object,
// against that object.
QPointF flowPos(const Kc_gposClass &g, double w, double h, const FlowCursor &f,
                const GposUnits &u);

// Columns of a grid of equal cells: cols given, else ceil(cells / rows) when rows
// are given, else as many pitches as fit into room; never more than there are
// cells, never fewer than one.
int gridColumns(int rows, int cols, int cells, double room, double pitch);

// Places cells of pitch cw × ch row by row in columns columns starting at (left,
// top). skips[i] is the number of further columns cell i spans; a cell that does
// not fit into the rest of its row starts the next one. out gets one rectangle per
// cell; returns the number of rows used.
int placeGridCells(const QVector<int> &skips, int columns, double cw, double ch,
                   double left, double top, QVector<GeomRect> &out);

// Columns and rows of a grid whose cell size the layout fixes, and the cell width
// widened to fill the room when fill is set. cw stays at least one pixel.
void gridShape(int rowsGiven, int colsGiven, int cells, double room, double gap, bool fill,
               double &cw, int &cols, int &rows);

// Each stretch spacer's share of extra pixels by its weight. Too little to share
// (below 2 pixels across, 2 or less down) or no weight at all gives every spacer 0.
QVector<double> spacerShares(const QVector<double> &weights, double extra, bool vertical);

// Spreads the difference r between the room and a text list's width over its
// count column widths, starting at the last column: a list too wide (r < 0) takes
// up to ceil(r / count) from each column and shrinks fontPx by that step (never
// below 10); a list with room (r > 0) gives each column up to ceil(r / count).
void shareListWidths(double *widths, int count, double r, int &fontPx);
