// glayout.h: Glayout, the widget of one layout record: it owns the painted objects
// that the server places in it, sizes, places, paints and hit-tests them, and carries
// out the layout commands of the server.
#pragma once

#include "net/events/events.h"
#include "net/records/glayoutdata.h"

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

class Conv;
class Gdraw;
class Gfeld;
class Gobj;
class Gtlist;
class Guhr;
class KKScrollArea;
class Kc_bereichClass;
class KcglayoutClass;
class KcgsymClass;
class KcwcurClass;
class QFont;
class QHelpEvent;
class QHoverEvent;
class QKeyEvent;
class QMouseEvent;
class QScrollArea;
class QTimer;
class QTouchEvent;
class QWheelEvent;
class R4prog;
class R4winClass;
class ScrollWidget;
class Touch;
struct basedataTyp;
struct kceeventTyp;
struct kcgcmdelemTyp;

// Event types a layout receives besides Qt's own.
namespace GlayoutEv {
enum : int {
    CmdElem = R4Ev::CmdElem,   // EventObject: a kcgcmdelem record, with the graphic hand-off
    BarsHidden = 1083,    // posted by the scroll area when its bars hide
};
}

// Object kinds the layout itself tells apart.
namespace GobjKind {
enum : qint8 {
    Knopf = 2, Rect = 4, Layout = 9, Text = 10, Feld = 11, Tlist = 13, Stfeld = 14, Bild = 15,
    Chart = 17, Uhr = 19, Kind21 = 21, Icon = 23, Mltext = 29,
};
}

class Glayout : public QWidget, public GlayoutData {
    Q_OBJECT
public:
    // The type codes, in the order of the type byte; also the middle of object names.
    static const char *typeCodeOf(int type);

    // record: read, not owned. parent: the parent layout, null for a window's top
    // layout. parentWidget: the widget this one is a child of.
    Glayout(KcglayoutClass *record, Glayout *parent, R4prog *program, R4winClass *window,
            QWidget *parentWidget);
    ~Glayout() override;

    // Tears down the content; with deleteSelf also the layout's place in the tree
    // (tab page list, parent's objects, the window's layouts). The caller deletes the
    // widget afterwards.
    void deleteAll(bool deleteSelf, QList<Glayout *> *layouts, bool fromParent);
    // Shows the tab page that holds page (or is it) and reports it to the server.
    void setTabAktiv(Glayout *page);

    bool event(QEvent *e) override;
    // A new style changes nothing of a layout's look or size: no repaint, no new layout.
    void changeEvent(QEvent *e) override;
    QSize sizeHint() const override;

    void showToolTip(QHelpEvent *e);
    void updateSelRect(int x, QRect previous);
    int getCellHeight() const;
    bool checkRelScrollX(double x, double y);
    bool checkRelScrollY(double x, double y);
    bool checkInTabTitle(double x, double y) const;
    void setHoverCursor(QHoverEvent *e);
    void setLayabstand(bool on) { layabstand = on; }
    // A clock in this layout repaints it every second.
    void startGuhr(Guhr *clock);

    // The command element (event 1057): one function on this layout.
    void doCmdElem(const kcgcmdelemTyp &cmd);

    // --- look, title bar and cursor (glayout_look.cpp)
    void init();
    void initCursor();
    bool setSelRect(QRect *out, const Kc_bereichClass &topLeft, const Kc_bereichClass &bottomRight);

    // --- hit tests (glayout_hit.cpp)
    bool findGobj(double x, double y, QList<Gobj *> *list, kceeventTyp *ev, int *index);
    bool findCellObj(int x, int y, kceeventTyp *ev);
    // The grid cell under (x, y) and the point in the cell's own coordinates; below or
    // right of the grid the last row or column; nullptr when there is no cell.
    GlayoutCell *cellAt(int x, int y, double *cellX, double *cellY) const;
    // The field topmost at (x, y), of this layout's own objects or else of the grid cell
    // there, when it takes input (also without posFlags bit 0): ev gets its sub-number
    // and the kind 12.
    bool findInputFeld(double x, double y, kceeventTyp *ev);
    Gobj *findGchart(double x, double y, QList<Gobj *> *list) const;
    void findGtext(int start, int step, double lineHeight);
    // The event kind reported for a hit object of this kind (customize: field hiding mode).
    static quint8 eventKindOf(int objectKind, bool customize);

public slots:
    void onEventTimer();
    void onGuhrTimeout();

public:
    // Members in the order of the layout's design (mutex, layoutNumber, record, the
    // lists and the marks are in GlayoutData).
    bool layabstand = false;           // the layout adds its margins and spacing
    int passState = 0;                 // 0 never laid out, 1 position pass done, 2 size pass running, 3 done
    QString typeCode;                  // "HOR" ..., empty for an unknown type
    Glayout *parentLayout = nullptr;   // null for a top layout
    int nestLevel = 1;                 // 1 for a top layout, its parent's and 1 for a nested one
    Glayout *topLayout = nullptr;      // the window's top layout
    KKScrollArea *scrollArea = nullptr;   // top layout only
    Glayout *scrollOwner = nullptr;    // the layout whose scroll area scrolls this one
    quint8 alwaysShowScroll = 0;       // the scroll indicators show while the bars are hidden
    double titleRowHeight = 0;         // line spacing plus twice iWidth
    ScrollWidget *scrollArrows[4] = {};   // the four arrows of a top layout; owned
    QWidget *ownerWidget = nullptr;    // the widget given at construction
    Touch *touchIndicator = nullptr;   // process-wide, not owned

    // pass fields (pixels)
    double titleWidgetWidth = 0;       // size hint of the window's title widget (top layout)
    double titleWidgetHeight = 0;
    double availWidth = 0;             // space offered to the layout
    double availHeight = 0;
    double contentWidth = 0;           // running content size
    double contentHeight = 0;
    double originX = 0;                // start of the current column / row
    double originY = 0;
    double cursorX = 0;                // where the next child goes
    double cursorY = 0;
    double lineStartX = 0;             // cursor at the start of the layout
    double lineStartY = 0;
    double offsetInParentX = 0;        // the parent's cursor when this layout started
    double offsetInParentY = 0;
    double extentWidth = 0;            // the layout's size
    double extentHeight = 0;
    double baseExtentWidth = 0;        // the extent after the position pass
    double baseExtentHeight = 0;
    double listMinWidth = 0;           // LIH: smallest child width and height
    double listMinHeight = 0;
    QFont *listFont = nullptr;         // LIH: font of the lowest text list; not owned
    double *listWidths = nullptr;      // LIH: 64 column widths; owned
    double minWidth = 0;
    double minHeight = 0;
    double titleHeight = 0;            // 0 without a title bar
    double titleWidth = 0;
    double tabScroll = 0;              // TBH/TBV: how far the tab titles are scrolled left
    double tabStripWidth = 0;          // TBH/TBV: width of all tab titles
    double columnWidths[16] = {};      // widest field label per column (15 serves the rest)
    double savedColumnWidths[16] = {};
    int rowCount = 0;
    int colCount = 0;
    int maxCols = 0;
    int maxRows = 0;
    double fieldLabelMin = 0;          // widest label and value of label-aligned fields
    double fieldValueMax = 0;
    double gridCellWidth = 0;          // one cell of a grid
    double gridCellHeight = 0;
    int gridRows = 0;
    int gridCols = 0;

    // look (set by init)
    QBrush backgroundBrush;
    QBrush titleBrush;
    QBrush tabBrush1;
    QBrush tabBrush2;
    QColor layoutColour;
    QColor frameColour;
    QColor tabColour1;
    QColor tabColour2;
    QColor titleColour;
    double spacingH = 0;
    double spacingV = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    double frameLeft = 0;
    double frameRight = 0;
    double frameTop = 0;
    double frameBottom = 0;
    double frameWidth = 0;
    char frameStyle = 0;
    double frameRadius = 0;
    double cellGap = 0;
    double gridGap = 0;
    double lineHeight = 0;             // line spacing of the layout's font
    double charWidth = 0;
    double iWidth = 0;                 // width of "i"
    double symbolSize = 0;
    double titleTextX = 0;
    double titleTextWidth = 0;
    QRectF titleTextRect;
    QRectF titleRect;
    double titleButton4Offset = 0;     // distance of each title symbol from the title's right end
    double titleButton8Offset = 0;
    double titleButton16Offset = 0;
    double titleButtonsRoom = 0;
    double expanderMmX = 0;            // title symbols' x in millimetres
    double button4MmX = 0;
    double button8MmX = 0;
    double button16MmX = 0;

    quint8 allCollapsed = 0;           // state of the collapse-all title symbol
    quint8 customizeMode = 0;          // the field-hiding mode is on
    quint8 hiddenByDefault = 0;        // hidden by the user or the record
    quint8 excluded = 0;               // hidden by a graphic command
    quint8 elementsHidden = 0;         // the widgets of the objects have been hidden
    int savedFocus = -1;               // field the focus returns to after a silent click
    QFont *font = nullptr;             // the program's font; not owned
    KcgsymClass *titleSymbol = nullptr;   // owned
    Gdraw *gdraw = nullptr;
    quint8 centreChildren = 0;
    quint8 activeTab = 0;              // this TBN page is the shown page of its container
    QRectF tabRect;                    // TBN: its title in the container's tab strip
    QList<Glayout *> tabs;             // TBH/TBV: the pages in order
    int focusTab = -1;                 // index in tabs of the focused tab title

    // selection
    int cursorMode = 0;                // 2 selection rectangle asked for, 1 rubber band
    QRect selRect;
    double selMinX = 0;                // bounds of the selection; selMaxX below 0: none
    double selMinY = 0;
    double selMaxX = -1;
    double selMaxY = 0;
    QColor selColour;
    QColor selLabelColour;
    QBrush selBrush;
    QBrush selFillBrush;               // the selection colour at half alpha
    QBrush selHandleBrush;
    QRect selLabelRect;
    double selAnchorX = 0;             // x of the selection edge nearest the pointer
    double selHandleSize = 0;
    QPoint selPressPos;
    QPoint chartTipPos;
    // left, right, bottom, top edge; top-left, top-right, bottom-right, bottom-left corner
    QRectF selHandles[8];
    QPixmap selSnapshot;
    quint8 selSnapshotTaken = 0;
    QCursor layoutCursor;              // shape of the window cursor record
    quint8 cursorAreaOn = 0;           // the cursor area below is in force
    double cursorAreaLeft = 0;
    double cursorAreaTop = 0;
    double cursorAreaRight = 0;
    double cursorAreaBottom = 0;
    KcwcurClass *cursorRecord = nullptr;  // owned

    // search in the texts
    quint8 searchActive = 0;
    QString searchText;
    int searchCase = 0;                // Qt::CaseSensitivity
    int searchIndex = 0;               // index in objects of the current match

    QTimer *eventTimer = nullptr;      // owned, no parent
    QTimer *clockTimer = nullptr;      // owned, no parent
    QVector<double> *cellWidths = nullptr;    // GRA with own column widths; owned
    QVector<double> *cellHeights = nullptr;   // GRA with own row heights; owned
    basedataTyp *baseData = nullptr;
    R4prog *program = nullptr;
    QPointer<QObject> programAlive;    // the same controller: it may go before a layout Qt deletes later
    R4winClass *window = nullptr;
    // set by the teardown of a nest: no entry of a holder names this layout any more, so
    // the controller need not look through every layout for one when it goes
    bool holderLetGo = false;
    Conv *conv = nullptr;
    quint8 inScrollHandleY = 0;
    quint8 inScrollHandleX = 0;

private:
    // The object list as it is now, taken under the mutex: the connection may append
    // while the GUI thread walks it.
    QList<Gobj *> objectsCopy() const;
    QList<Gobj *> cellObjectsCopy(int cell) const;
    // Line height F of the command element: of a first text or multi-line text, else 10.
    double cmdLineHeight() const;
    void cmdScroll(int function, int t, double f);
    void cmdTextSearch(int function, const QString &text, double f);
    void cmdTextNext(int step, double f);
    void cmdMltextSearch(int function, const QString &text);
    void cmdMltextNext(int step);
    void sendVisibleLines();
    // A kind-13 layout report with this action and layout number, sent at once.
    void sendLayoutReport(quint8 action, quint32 laynr, double areaHeight = 0);
    void sendEvent(kceeventTyp *ev);
    bool keyPress(QKeyEvent *e);
    bool moveSelectionByKey(QKeyEvent *e);
    void wheelInSelection(QWheelEvent *e);
    void hoverMove(QHoverEvent *e);
    QString toolTipOfTitle(double x) const;
    QString toolTipOfObjects(const QList<Gobj *> &list, double x, double y) const;
    QString longText(int number) const;
    // Deletes one object of this layout and what stands for it (editor, button, nested layout).
    void deleteObject(Gobj *obj, QList<Glayout *> *layouts);
    // Deletes every layout nested in this one, deepest first, each after its own objects,
    // and takes them out of layouts (when given).
    void deleteNested(QList<Glayout *> *layouts);
    // Deletes this layout's objects and cells; a nested layout among them must be gone.
    void deleteOwnObjects(QList<Glayout *> *layouts);
    void showMsg(int number, const QString &text);

    // Hooks into parts that arrive later; each answers "not handled" (false, 0 or
    // nothing) until the part that owns the behaviour fills it in (glayout_hooks.cpp).
    // The program's key handling (glayout_inputfocus.cpp): true when it took the key.
    bool programKeyEvent(QKeyEvent *e);
    // Deletes the line or text editor that edits this field, if one does.
    void dropFieldEditor(Gobj *field);
    // The size pass of this layout, run by the scroll functions of the command element.
    void runSizePass();
    // Field hiding in customize mode: toggles the field's user-hidden flag into the
    // field record; false when the field kind cannot do it.
    bool kindToggleFieldHidden(Gobj *field, bool *hiddenNow);
    // Hit on a text list row: fills column and header text; *report false when the
    // column's header does not report. False: the kind cannot tell columns.
    bool kindTextListHit(Gobj *list, double x, kceeventTyp *ev, bool *report);
    // Hit on a multi-line text: marks a word; false when the kind cannot.
    bool kindMltextMark(Gobj *text, double x, double y, kceeventTyp *ev, bool *changed);
    // A chart's tool text at a point, empty when none.
    QString kindChartToolText(Gobj *chart, double x, double y);
    void kindChartReportPending(Gobj *chart);
    // Texts (kind 10): their text contains the search text; the layout's search and
    // the found mark are handed to them.
    bool kindTextContains(Gobj *text, const QString &what, Qt::CaseSensitivity cs);
    void kindTextSetSearch(Gobj *text, const QString *what, int cs);
    void kindTextSetFound(Gobj *text, bool found);
    // Multi-line texts (kind 29).
    double kindMltextLineHeight(Gobj *text);
    void kindMltextSetSearch(Gobj *text, const QString *what, int cs);
    int kindMltextFind(Gobj *text, int start, int direction);
    int kindMltextMatchCount(Gobj *text);

    // The scroll area of a top layout as a plain scroll view, null without one
    // (glayout_scrollhooks.cpp).
    QScrollArea *scrollView() const;
    void showScrollBars();
    bool scrollBarsTakeRoom() const;
    // A top layout leaves its scroll area and deletes it with its four arrows.
    void dropScrollArea();

    // --- size, position and final placement passes (glayout_size.cpp, glayout_pos.cpp, glayout_end.cpp)
public:
    // Lengths are pixels. Both passes run in the GUI thread; they read the object
    // lists through a copy taken under the mutex, so the connection may append meanwhile.
    static constexpr int listWidthCount = 64;   // doubles of the LIH column-width block

    // Size pass of this layout and, through it, its nested layouts; parent is null
    // for a window's top layout. Runs again after every command block, resize and zoom.
    void laySize(Glayout *parent, R4winClass *win);
    // The steps of one layout's size pass, which laySize runs for every nested layout:
    // the start (true when the layout is collapsed), the children up to the next nested
    // layout whose pass runs now (null: none left), whether that layout's pass runs a
    // second time, the placement of the child at index, and the end.
    bool laySizeOpen(Glayout *parent, R4winClass *win);
    Glayout *laySizeNext(int &index);
    bool laySizeAgain(int index, bool hadHeight);
    void laySizeChild(int index);
    void laySizeClose(bool collapsed);
    void laySizeHor(Gobj *child, int index);
    void laySizeVer(Gobj *child, int index);
    void laySizeAbs(Gobj *child, int index);
    void laySizeLih(Gobj *child, int index);
    void laySizeGri(Gobj *child, int index);
    // Places a button that belongs to a field; true when it did (it then takes no
    // place in the flow).
    bool laySizeKnopf(Gobj *child, int index);

    // Position pass: once per tree, collects the label columns.
    void layBase(Glayout *parent, R4winClass *win);
    // Its steps for one layout: the start (false: the layout has no walk of its own),
    // the children up to the next nested layout (null: none left), the placement of
    // the child at index, and the end.
    bool layBaseOpen(Glayout *parent, R4winClass *win);
    Glayout *layBaseNext(int &index);
    void layBaseChild(int index);
    void layBaseClose();
    // The start of either pass: room, offsets, origin, cursor and counters.
    void layoutInit(Glayout *parent, R4winClass *win);
    // Absolute position and size of an object from its position block within
    // reference (a cell or area; an ABS layout uses its extent).
    void initGpos(Gobj *obj, const QSizeF &reference);
    // The position of an object in the flow; the caller stores it.
    QPointF setElemGpos(Gobj *obj, int index);
    void layBaseHor(Gobj *child, int index);
    void layBaseVer(Gobj *child, int index);
    void layBaseTbh(Gobj *child, int index);
    void layBaseTbn(Gobj *child, int index);
    void layBaseTbe(Gobj *child, int index);
    // Shows or hides the widgets of the objects, nested layouts included.
    void setElemVisible(bool show);
    void setGknopfPos(Gobj *button);
    void setMovePos(Gobj *obj);

    // Final placement of both passes: type rules, extent, title, geometry, minimum size.
    void layoutEnd();
    // Share extra pixels among the stretch spacers and move what follows them.
    void setSpacerHor(double extra);
    void setSpacerVer(double extra);
    // Fits the scroll areas of this layout and its nested layouts.
    void setScroll();
    void fitScrollArea();   // this layout's own scroll area alone
    double getMaxLayoutPosX() const;
    double getMaxLayoutPosY() const;
    double getCelWs(int rows, int cols);
    double getCelHs(int rows, int cols);
    QSizeF getCelMaxSize() const;
    double getMaxLayoutTitleWidth() const;

    double windowAvailWidth = 0;       // the window's own room when its record fixes the size
    double windowAvailHeight = 0;
    double titleBaseWidth = 0;         // title width as the look made it, before any pass

private:
    static Glayout *layoutOf(Gobj *obj);
    static QWidget *widgetOf(Gobj *obj);
    static QString knopfIconName(Gobj *button);
    bool isCollapsed() const;
    bool isDialogWindow() const;
    void initLook();
    void addSpacingH();
    void addSpacingV();
    // A vertical flow starts its next column; width is the column's content width.
    void breakColumn(Gobj *child, double width);
    void spacingBefore(Gobj *child);
    // A stretch spacer is left out of the flow; a fixed one takes its size first.
    bool leaveSpacer(Gobj *child);
    bool asksKnopfPlace(Gobj *child, int index) const;
    void placeCellObjects();
    // Rectangles, frames, lines and vector graphics have no size of their own: their
    // position block gives it, also in a flow and in a grid cell, where the other
    // painted objects size themselves.
    static bool sizedByBlock(const Gobj *o);
    // A block that sizes itself as a fraction of its grid cell: it cannot decide the
    // cell's size, which it follows.
    static bool sizedByCell(const Gobj *o);
    void sizeCellBlocks();
    void fillWidth();
    void centreInParent();
    void endHor(bool dialog);
    void endVer(bool dialog);
    void stretchNested(double u);
    // The layout's own size by a size mode of its record (16 fractions of the room, 17
    // characters, 18 symbol units, 19 millimetres); an unknown mode is told and false.
    bool ownGroSize(quint8 mode, double roomW, double roomH, bool gridFont, double &w, double &h);
    void endAbs();
    void endLih();
    // A list that fills its width: the columns (from the last) and the rows' font
    // take up or give back the difference to the room offered.
    void fitListWidth(const QList<Gtlist *> &rows);
    void endGri();
    void endGra();
    // Cells of one pitch row by row, with their skip counts; returns the rows used.
    int placeEqualCells(int columns, double cw, double ch);
    void fillCells(int count);
    void placeVectorCells(int cols, int rows, double cw, double ch, bool ownWidths, bool ownHeights);
    void placeTitle(double o);
    void applyMinimumSize();
    bool hasStretchSpacers() const;
    void shareSpacers(double extra, bool vertical);
    double symbolUnitPx() const;
    // Line height and character width of the record's font (244 when none is given).
    void fontMeasures(double &lh, double &cw, bool leading);
    // A fault of the record is told once per layout until the record changes.
    void showPassMsg(int id, const QString &text);
    QString recordPrint() const;

    QList<Gobj *> passObjects;         // the object list as the running pass sees it
    QList<QString> shownMsgs;
    QString shownMsgRecord;
public:

    // --- fields and sliders in the passes (glayout_feld.cpp)
public:
    void layoutFeldPosMax(Gobj *child, int index);
    void positionSave(Gfeld *field);
    void positionRestore(Gfeld *field);
    // Moves the info button and slider widget of a field to its value.
    void setFeldKnopfPos(Gfeld *field);
    // The widget of a slider object takes the object's rectangle.
    void setReglerPos(Gobj *slider);
    static Gfeld *feldOf(Gobj *obj);
    // A field the user hid in the customize mode (left out unless in that mode).
    static bool isUserHidden(Gobj *obj);
    double feldColX = 0;               // running x of attached fields in label columns
private:
    // A field takes back its first geometry and widens its label to fieldLabelMin;
    // true when it starts a new line.
    bool feldRestore(Gfeld *field);
    // The widgets of a field or slider follow show.
    void feldVisible(Gobj *obj, bool show);
    // Places an attached field right of the nearest visible field before it.
    void placeAttached(Gfeld *field, int index);
public:

    // (end of the passes)


    // --- painting (glayout_paint.cpp)
public:
    void paintEvent(QPaintEvent *e) override;
    // Paints the region r (layout pixels) onto p; the caller holds mutex. Shared by
    // the widget, printing and tests painting into an image.
    void paint(QPainter &p, QPaintEvent *e, QRect *r);
    // The bubble with the position or value under the selection edge, its tip at
    // (x, y), growing upwards when above.
    void showWertCursor(bool above, double x, double y, QPainter &p);

private:
    // What paint draws besides the objects, each as paint decides it (record set).
    bool hasTitleBar() const;
    bool isTabContainer() const;
    bool hasRowLines() const;
    bool showsScrollIndicators() const;
    // Whether paint would put nothing on the screen now: the caller holds mutex.
    bool paintsNothing() const;
    QFont paintFont() const;
    void paintTitleBar(QPainter &p);
    void paintTabs(QPainter &p);
    void paintObjects(QPainter &p, QPaintEvent *e, const QRect &r);
    // Objects attached below (pos 8) or right of (pos 1) an earlier object of the cell.
    void placeCellObjects(GlayoutCell &cell);
    void paintCells(QPainter &p, QPaintEvent *e, const QRect &r);
    void paintGridLines(QPainter &p);
    void paintFrame(QPainter &p, const QRectF &area);
    void paintRowLines(QPainter &p, const QRect &r);
    void paintSelection(QPainter &p);
    void paintScrollIndicators(QPainter &p);
    QString wertCursorText(double x, double y);
    QByteArray labelKey() const;
    QByteArray wertErrorKey;           // the label settings whose conversion error was shown
public:

    // (end of painting)


    // --- scroll areas (glayout_scroll.cpp)
public:
    // Makes the four scroll arrows over the scroll area once (left, right, up, down);
    // nothing without a scroll area.
    void createScrollArrows();
    // Places the arrows for a visible area of width x height; 0 keeps the last value.
    void setScrollArrowsGeo(double width, double height);

    // (end of the scroll areas)


    // --- controller commands and lookups (glayout_cmd.cpp)
public:
    // A graphic command hides the layout (its parent is laid out anew), or shows it:
    // a tab page becomes the shown page of its container.
    void cmdHide();
    void cmdShow();
    // page becomes the last tab page of this container: the first one shown, later ones hidden.
    void addTabPage(Glayout *page);
    // Deletes every object, nested layouts included (taken out of the window's layouts).
    void cmdDeleteObjects(R4winClass *win);
    // Deletes layout with its content and its record, out of the window's layouts.
    static void cmdDelete(Glayout *layout, R4winClass *win);

    // (end of the controller commands)


    // --- pointer input: mouse, touch and pinch (glayout_input.cpp)
public:
    // The edges of the selection rectangle that a grab of Conv::moveArt moves.
    struct SelEdges {
        bool left = false, right = false, top = false, bottom = false;
    };
    static SelEdges selEdgesOf(int grab);
    // A move with the age of the press given in milliseconds; the widget's own move
    // handler reads it from the shared press timer.
    void mouseMove(QMouseEvent *e, qint64 pressAgeMs);
    // Touch begin, update, end and cancel. touchMs and zoomMs: how long the touch
    // timer and the zoom timer run (-1 when not running); the event handler reads them.
    void touchInput(QTouchEvent *e, qint64 touchMs, qint64 zoomMs);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // An event record of this layout for the mouse event: window, sub-number, sub-kind,
    // layout number and the layout's extent in millimetres. Null without a program.
    kceeventTyp *pointerReport(QMouseEvent *e);
    void setMoveCursor(Qt::CursorShape shape);
    void moveTabStrip(QMouseEvent *e, qint64 pressAgeMs);
    void moveSelection(QMouseEvent *e, const QPoint &at);
    void moveRubberBand(const QPoint &at);
    void moveScroll(QMouseEvent *e, qint64 pressAgeMs);
    void showChartTip(const QPoint &at, const QPoint &screenAt, bool always);
    // The parts of a release; each answers whether ev is to be reported.
    bool releaseOnTabStrip(kceeventTyp *ev, const QPoint &at);
    bool releaseOnTitle(kceeventTyp *ev, const QPoint &at);
    bool releaseInContent(kceeventTyp *ev, const QPoint &at);
    // The layout tree is laid out anew after a title symbol changed what it shows.
    void relayoutAfterTitle();
    // Program services that arrive with later parts (glayout_inputhooks.cpp).
    void sendEditorField(QMouseEvent *e);
    void closeEditor();
    int focusFieldNumber() const;
    void restoreFocus();

    // (end of pointer input)
};
