// demoscript.cpp: the demo program's records: models, program colours, one window
// with layouts, shapes, a selection and buttons, and the answer to the end request.
#include "demo/demoscript.h"

#include "demo/demo_chart.h"
#include "demo/demo_colsel.h"
#include "demo/demo_graf.h"
#include "demo/demo_menus.h"
#include "demo/demo_texts.h"
#include "demo/demo_wlayout.h"

#include "support/testrecords.h"

#include <QFile>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <cstring>

namespace Demo {

const char *const winTitle = "Demo-Programm";

namespace {

using namespace TestRec;

// The program's colours 1 to 8 (red, green, blue from 0 to 1).
const float programRgb[8][3] = {
    {0.93f, 0.42f, 0.30f}, {0.25f, 0.62f, 0.38f}, {0.55f, 0.40f, 0.75f}, {0.95f, 0.75f, 0.20f},
    {0.20f, 0.55f, 0.80f}, {0.85f, 0.30f, 0.55f}, {0.40f, 0.70f, 0.70f}, {0.30f, 0.30f, 0.35f},
};

// The demo's changes to the built-in colour table: entry and colour.
struct ModelChange {
    int entry;
    float rgb[3];
};
const ModelChange modelChanges[] = {
    {1, {1.0f, 0.96f, 0.86f}},                   // the top layout's background: cream
    {frameColourEntry, {0.12f, 0.32f, 0.62f}},   // kind-1 frames: a deep blue
    // the built-in model writes field labels and tab titles in pale blues, made for
    // dark backgrounds; on this window's light ones they take dark colours
    {8, {0.16f, 0.22f, 0.34f}},                  // field labels: slate
    {12, {0.04f, 0.12f, 0.32f}},                 // the active tab's title: navy
    {14, {0.22f, 0.30f, 0.42f}},                 // the other tabs' titles: grey blue
};

constexpr int modelHead = 8;      // the built-in files hold a record without its header
constexpr int fabColours = 104;   // colour table of the colour record, 12 bytes a colour
constexpr int desMeasures = 144;  // measures of the design record, 8 bytes each
constexpr int desFrameWidth = 12; // the measure of a kind-1 frame's width

// A model record: the built-in file behind a header of its own.
QByteArray builtInModel(const char *name, quint8 cmd, int size)
{
    QByteArray rec = record('s', cmd, quint32(size));
    QFile f(QStringLiteral(":/mod/") + QLatin1String(name));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray body = f.read(size - modelHead);
        rec.replace(modelHead, body.size(), body);
    }
    return rec;
}

QColor fromRgb(const float rgb[3]) { return QColor::fromRgbF(double(rgb[0]), double(rgb[1]), double(rgb[2])); }

Gpos placed(qint32 layout, qint32 sub, double widthMm, double heightMm, qint32 cell = 0)
{
    Gpos g;
    g.parevnr = winNr;
    g.parlayevnr = layout;
    g.evsub = sub;
    g.parevsub = cell;
    g.pos = 13;   // millimetres
    g.gro = 19;
    g.width = widthMm;
    g.height = heightMm;
    return g;
}

// The look bytes of a layout record that the demo sets.
struct LayoutLook {
    quint8 rahmArt = 0;
    quint8 flags11 = 0;   // 0x01 filled, 0x02 framed, 0x04 title bar
    quint8 fillH = 1, fillV = 0;
    quint16 rows = 0, cols = 0;
    quint8 titleState = 0, titleFlags = 0;
    qint8 brush = 0;
    quint8 flags27 = 0;   // 0x20 grid lines
    quint8 mouseFlags = 0;
    double widthMm = 0, heightMm = 0;
};

QByteArray layout(quint8 type, qint32 nr, qint32 parent, const QString &title, const LayoutLook &look)
{
    Gpos g;
    g.parevnr = winNr;
    g.parlayevnr = parent;
    if (look.widthMm > 0 || look.heightMm > 0) {
        g.gro = 19;
        g.width = look.widthMm;
        g.height = look.heightMm;
    }
    QByteArray rec = kcglayout(type, quint32(nr), g, title);
    putU8(rec, 10, look.rahmArt);
    putU8(rec, 11, look.flags11);
    putU8(rec, 12, look.fillH);
    putU8(rec, 13, look.fillV);
    putU16(rec, 14, look.rows);   // grid rows; children per column of a VEZ
    putU8(rec, 18, look.titleState);
    putU8(rec, 22, look.titleFlags);
    putU8(rec, 24, quint8(look.brush));
    putU8(rec, 27, look.flags27);
    putU16(rec, 30, look.cols);
    putU8(rec, 36, look.mouseFlags);
    return rec;
}

QByteArray rect(qint32 layout, qint32 sub, quint8 pattern, qint8 colour, double w, double h, qint32 cell = 0,
                double radius = 0)
{
    RectLook look;
    look.pattern = qint8(pattern);
    look.modCol = colour;
    look.radius = radius;
    return kcgrect(placed(layout, sub, w, h, cell), false, look);
}

QByteArray probed(const ProbeRect &p, double w, double h)
{
    return rect(p.layout, p.sub, p.pattern, p.colour, w, h, p.cell);
}

QByteArray frame(qint32 layout, qint32 sub, qint8 style, const float first[3], const float second[3], double w,
                 double h, qint32 cell = 0)
{
    RahmLook look;
    look.style = style;
    look.width = 1.0;
    look.radius = style == 2 ? 2.0 : 0;
    for (int i = 0; i < 3; ++i) {
        look.first[i] = first[i];
        look.second[i] = second[i];
    }
    return kcgrahm(placed(layout, sub, w, h, cell), false, look);
}

// A caption-only button in the model's blues (normal, hovered, pressed, disabled).
QByteArray button(qint32 sub, const QString &caption)
{
    QByteArray rec = kcgknopfIn(sub, winNr, Buttons, caption);
    const qint8 colours[4] = {-18, -20, -22, -52};
    for (int s = 0; s < 4; ++s)
        putU8(rec, 21 + s, quint8(colours[s]));
    return rec;
}

// A page of the topics' tab bar (number nr) and the column in it (number nr + 1)
// that holds the topic's layouts: the children of a page all start at its corner.
QList<QByteArray> topicPage(qint32 nr, const QString &title)
{
    LayoutLook page;
    page.fillV = 1;
    LayoutLook column;
    column.fillV = 1;
    return {layout(11, nr, Topics, title, page), layout(3, nr + 1, nr, QString(), column)};
}

QList<QByteArray> shapesRow()
{
    const float navy[3] = {0.10f, 0.20f, 0.45f};
    const float sand[3] = {0.90f, 0.80f, 0.55f};
    const float rose[3] = {0.80f, 0.25f, 0.35f};
    const float mint[3] = {0.55f, 0.85f, 0.70f};
    QList<QByteArray> recs;
    recs << probed(redRect, 12, 11) << probed(gradientRect, 12, 11)
         << rect(Shapes, 3, 104, -113, 12, 11)          // gradient from left to right, model blue
         << rect(Shapes, 4, 107, 3, 12, 11)             // raised bevel, program colour 3
         << rect(Shapes, 5, 109, -100, 12, 11, 0, 2.5)  // arched highlight, rounded, model green
         << rect(Shapes, 6, 113, 1, 12, 11)             // radial highlight, program colour 1
         << frame(Shapes, 7, 2, navy, sand, 11, 11)     // a rounded ring
         << frame(Shapes, 8, 4, rose, navy, 11, 11)     // two-coloured bands
         << frame(Shapes, 9, 5, navy, mint, 11, 11)     // a ring from one colour to the other
         << frame(Shapes, 10, 7, navy, sand, 11, 11);   // a line with a shadow
    return recs;
}

QList<QByteArray> lineRow()
{
    LinieLook zigzag;
    zigzag.flags = 0x04;   // drawn smooth; the points in millimetres of the layout
    zigzag.modCol = 4;     // program colour 4
    zigzag.width = 0.8;
    const QVector<QPointF> points{{22, 9}, {32, 2}, {42, 8}, {52, 1}, {62, 10}, {72, 3}, {82, 7}, {92, 2}};
    Gpos fixed = placed(Line, 2, 6, 1);
    return {probed(lineRowRect, 10, 10), kcgspace(fixed, 1, 0), kcglinie(placed(Line, 3, 70, 10), false, zigzag, points),
            kcgspace(placed(Line, 4, 0, 0), 0, 1), rect(Line, 5, 110, -103, 10, 10)};
}

QList<QByteArray> gridCells()
{
    const float navy[3] = {0.10f, 0.20f, 0.45f};
    const float sand[3] = {0.90f, 0.80f, 0.55f};
    LinieLook triangle;
    triangle.flags = 0x01 | 0x08;   // fractions, filled
    triangle.modCol = -106;         // model violet
    const QVector<QPointF> points{{0.1, 0.9}, {0.5, 0.1}, {0.9, 0.9}, {0.1, 0.9}};
    QList<QByteArray> recs;
    recs << probed(gridRect, 20, 8) << frame(Grid, 2, 3, navy, sand, 20, 8, 1) << kcglinie(placed(Grid, 3, 20, 8, 2), false, triangle, points)
         << rect(Grid, 4, 102, -108, 20, 8, 3) << rect(Grid, 5, 1, 6, 20, 8, 4) << rect(Grid, 6, 114, -122, 20, 8, 5);
    return recs;
}

} // namespace

QColor modelColour(int entry)
{
    for (const ModelChange &c : modelChanges)
        if (c.entry == entry)
            return fromRgb(c.rgb);
    QByteArray fab = builtInModel("fab", 3, 1628);
    if (entry < 0 || entry >= 127)
        return QColor();
    const int at = fabColours + 12 * entry;
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        const quint32 bits = getU32(fab, at + 4 * i);
        std::memcpy(&rgb[i], &bits, sizeof bits);
    }
    return fromRgb(rgb);
}

QColor programColour(int n) { return n >= 1 && n <= 8 ? fromRgb(programRgb[n - 1]) : QColor(); }

QList<QByteArray> modelRecords()
{
    QByteArray des = builtInModel("des", 2, 648);
    putDouble(des, desMeasures + 8 * desFrameWidth, frameWidthMm);
    QByteArray fab = builtInModel("fab", 3, 1628);
    for (const ModelChange &c : modelChanges)
        for (int i = 0; i < 3; ++i)
            putFloat(fab, fabColours + 12 * c.entry + 4 * i, c.rgb[i]);
    return {des, fab, builtInModel("fon", 4, 1016), builtInModel("kno", 5, 304), builtInModel("key", 12, 6512),
            builtInModel("ico", 13, 144)};
}

QByteArray programColours()
{
    QByteArray rec = record('s', 9, 6504, 1);
    putUtf8(rec, 8, 16, QStringLiteral("demo"));
    putUtf8(rec, 24, 64, QStringLiteral("Farben des Demo-Programms"));
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < 3; ++i)
            putFloat(rec, 104 + 12 * n + 4 * i, programRgb[n][i]);
    for (int f = 0; f < 11; ++f)
        putDouble(rec, 1304 + 8 * f, 3.6);
    putDouble(rec, 1392, 0.5);   // frame width of layouts that take the program's frame
    for (int i = 0; i < 3; ++i)
        putFloat(rec, 1420 + 4 * i, programRgb[7][i]);
    static const char *const names[8] = {"Koralle", "Gras", "Flieder", "Bernstein",
                                         "Himmel", "Rosa", "Petrol", "Schiefer"};
    for (int n = 0; n < 8; ++n)
        putUtf8(rec, 1512 + 40 * n, 40, QString::fromUtf8(names[n]));
    putUtf8(rec, 6344, 32, QStringLiteral("DejaVu Sans"));
    return rec;
}

QList<QByteArray> window()
{
    Win w;
    w.evnr = winNr;
    w.fkt = 1;
    w.titelFlag = 1;
    w.title = QString::fromLatin1(winTitle);
    w.tip = QStringLiteral("Ein Fenster des Testservers");
    w.x = winX;
    w.y = winY;
    w.width = winWidth;
    w.height = winHeight;
    // in a frame window, beside a second window
    QList<QByteArray> recs = demoWlayout(kcwwin(w), winNr);

    LayoutLook top;
    top.rahmArt = 1;
    top.flags11 = 0x01 | 0x02 | 0x04;
    top.fillV = 1;
    top.titleState = 1;                   // the expander symbol before the title
    top.titleFlags = 0x04 | 0x08 | 0x10;  // hide, collapse and search symbols
    top.brush = topBrush;
    recs << layout(3, Top, 0, QStringLiteral("Auftrag 4711"), top);

    // the topics on the pages of a tab bar, each page a column of its own
    recs << layout(9, Topics, Top, QString(), LayoutLook());

    // --- shapes: rectangles and frames, a line between spacers, a grid, tabs, buttons
    recs << topicPage(ShapesPage, QStringLiteral("Formen"));
    LayoutLook row;
    row.heightMm = 16;
    recs << layout(1, Shapes, ShapesPage + 1, QString(), row) << shapesRow();
    row.heightMm = 13;
    recs << layout(1, Line, ShapesPage + 1, QString(), row) << lineRow();

    LayoutLook grid;
    grid.flags27 = 0x20;
    grid.cols = 3;
    grid.rows = 2;
    grid.mouseFlags = 0x02;   // selections: the model's selection colours
    grid.heightMm = 24;
    recs << layout(13, Grid, ShapesPage + 1, QString(), grid) << gridCells();
    // a selection over the right-hand cells, with handles on its sides and corners
    recs << kcwcur(quint32(winNr), quint32(Grid), 0, 0, 1, QRectF(QPointF(22, 0.5), QPointF(63, 9)), 0x02 | 0x04 | 0x08);

    LayoutLook tabs;
    tabs.heightMm = 20;
    LayoutLook page;
    page.fillV = 1;
    recs << layout(9, Tabs, ShapesPage + 1, QString(), tabs) << layout(11, PageOne, Tabs, QStringLiteral("Kopf"), page)
         << layout(11, PageTwo, Tabs, QStringLiteral("Zahlung"), page) << rect(PageOne, 1, 105, 8, 40, 8)
         << rect(PageTwo, 1, 1, -116, 40, 8);

    LayoutLook buttons;
    buttons.heightMm = 10;
    recs << layout(1, Buttons, ShapesPage + 1, QString(), buttons);
    const char *captions[] = {"Neu", "Öffnen", "Sichern", "Schließen"};
    for (int i = 0; i < 4; ++i)
        recs << button(i + 1, QString::fromUtf8(captions[i]));

    // --- texts: the customer's texts; the order (clocks, note) beside its positions'
    // table; the form of fields
    recs << topicPage(TextsPage, QStringLiteral("Texte"));
    LayoutLook own;   // as wide as its content
    own.fillH = 0;
    LayoutLook textRow;
    textRow.heightMm = 30;
    recs << layout(3, Customer, TextsPage + 1, QString(), own) << layout(1, OrderRow, TextsPage + 1, QString(), textRow)
         << layout(3, Order, OrderRow, QString(), own) << layout(3, Positions, OrderRow, QString(), own)
         << demoTexts(winNr, Customer, Order, Positions);
    recs << demoFields(winNr, TextsPage + 1);

    // --- the chart, the vector drawing
    recs << topicPage(ChartPage, QStringLiteral("Diagramm")) << demoChart(winNr, ChartPage + 1, 21);
    recs << topicPage(DrawingPage, QStringLiteral("Grafik")) << demoGraf(winNr, DrawingPage + 1);

    // --- the colour field with its chooser
    recs << topicPage(60, QStringLiteral("Farben")) << demoColours(winNr, 61);

    // further topics go here, one line each, on a page of their own (numbers from 62):
    //     recs << topicPage(62, QStringLiteral("Titel")) << demoTopic(winNr, 63);

    // the tool bar, which the arrangement puts above the demo window
    recs << Demo::toolMenu();
    recs << kcfcmd(0x01);   // the end of the block: lay out and show
    return recs;
}

QList<QByteArray> script()
{
    QList<QByteArray> recs = modelRecords();
    recs << programColours() << window();
    return recs;
}

bool isEndRequest(const QByteArray &rec)
{
    return grp(rec) == 'e' && cmd(rec) == 2 && getU32(rec, 8) == 0 && getU8(rec, 16) == 0 && getU8(rec, 18) == 3;
}

QList<QByteArray> endReply() { return {kcbende()}; }

} // namespace Demo
