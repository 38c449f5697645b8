// demoscript.h: what the test server's demo program sends after login and program
// start: the six model records, a program colour record and one window with a tree of
// layouts and shapes; and its answer to the end request. The integration test reads
// the same numbers to know where things must be.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

namespace Demo {

// The window: event number, place and size in millimetres.
constexpr qint32 winNr = 10;
constexpr double winX = 10, winY = 10, winWidth = 190, winHeight = 140;   // on an 800 x 600 screen too
extern const char *const winTitle;

// Layout numbers and their parents (0: the window's top layout).
enum LayoutNr : qint32 {
    Top = 1,            // VER: frame, filled background, title with its symbols
    Topics = 40,        // TBH in the top layout: one page per topic
    // the pages (TBN), each holding one column (VER, the page's number + 1)
    ShapesPage = 41,    // shown first
    TextsPage = 43,
    ChartPage = 45,     // the chart's own layout: 21
    DrawingPage = 47,   // the drawing's own layout: 64
    // in the shapes' column
    Shapes = 2,         // HOR: rectangles in several patterns, frames in several styles
    Line = 3,           // HOR: a polyline between fixed and stretching spacers
    Grid = 4,           // GRI: grid lines, shapes in its cells, the selection rectangle
    Tabs = 5,           // TBH with two pages
    PageOne = 6,        // TBN, shown
    PageTwo = 7,        // TBN, hidden
    Buttons = 8,        // HOR: a row of buttons
    // in the texts' column (and the form of fields: 20)
    Customer = 23,      // VER: the customer's texts
    OrderRow = 22,      // HOR: the order beside its positions
    Order = 24,         // VER: clocks and a multi-line text
    Positions = 25,     // VER: a table of positions
};

// Colour codes: a negative code selects an entry of the model's colour table, a
// positive code n entry n-1 of the program's colour record.
constexpr qint8 topBrush = -2;          // model entry 1, changed by the demo's colour model
constexpr qint8 frameColourEntry = 16;  // model entry of a kind-1 frame, changed as well
constexpr double frameWidthMm = 1.0;    // the design model's kind-1 frame, widened

// Rectangles whose colours can be told at their centres: layout, sub-number, grid
// cell, fill pattern and colour code.
struct ProbeRect {
    qint32 layout;
    qint32 sub;
    qint32 cell;
    quint8 pattern;
    qint8 colour;
};
constexpr ProbeRect redRect{Shapes, 1, 0, 1, -97};       // solid, model entry 96
constexpr ProbeRect gradientRect{Shapes, 2, 0, 101, 2};  // top to bottom, program colour 2
constexpr ProbeRect gridRect{Grid, 1, 0, 1, 5};          // solid in the first cell, program colour 5
constexpr ProbeRect lineRowRect{Line, 1, 0, 1, 7};       // solid, program colour 7
// Checked from inside the client, gradient included.
constexpr ProbeRect probeRects[3] = {redRect, gradientRect, gridRect};
// Solid, each colour only once in the window: a screenshot finds them by colour.
constexpr ProbeRect solidRects[3] = {redRect, gridRect, lineRowRect};

// The colours the demo's models give: model entry e, program colour n (1-based).
QColor modelColour(int entry);
QColor programColour(int n);

// The six model records (design, colours, fonts, buttons, keys, icons): the built-in
// values with a few visible changes.
QList<QByteArray> modelRecords();
// The program's own colour record: colours, font heights and family, frame.
QByteArray programColours();
// The demo window and its content, closed by the block end that shows it.
QList<QByteArray> window();
// Everything the demo program sends once it has started.
QList<QByteArray> script();

// The client asks to end the program (an event record of kind 0, action 3); the demo
// answers with the program's end.
bool isEndRequest(const QByteArray &rec);
QList<QByteArray> endReply();

} // namespace Demo

// The form of fields (demo_fields.cpp), records for window win nested in layout
// parentLayout; the other topics declare theirs in their own headers.
QList<QByteArray> demoFields(qint32 win, qint32 parentLayout);
