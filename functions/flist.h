// flist.h: Flist, the widget of a server list window: the list's row store with its
// columns laid out from the definition, icons, tree levels with fold symbols, marks,
// the cursor row, search hits, and the scroll bars and symbols it draws itself.
#pragma once

#include "core/advancetable.h"
#include "net/records/flistdata.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVector>
#include <QWidget>
#include <cstdlib>

class Gfeld;
class Gknopf;
class KcflistClass;
class QHelpEvent;
class QIcon;
class QInputEvent;
class QKeyEvent;
class QMouseEvent;
class QTouchEvent;
class TitelWidget;
struct kceeventTyp;
class QPainter;
class QTimer;
class R4prog;

class Flist : public QWidget, public FlistData {
    Q_OBJECT
public:
    // A list for definition (owned from now on) of prog, a child of parent. Named
    // "Flist_" + the list's number.
    Flist(KcflistClass *definition, R4prog *prog, QWidget *parent);
    ~Flist() override;

    // Takes a copy of definition (none: keeps its own), then font, colours, geometry
    // and the list icons from the program's model.
    void init(const KcflistClass *definition = nullptr);
    // Column widths below 8 mm become automatic, type letters below '0' 'X', a sort
    // or search column beyond the columns column 0.
    void checkKcflist();
    // Lays the list out (folding, preselection, measuring, column widths, size) and
    // brings the cursor row into view. Takes rowMutex itself.
    void initShow(bool measure);
    // Gives the visible rows first .. first + count - 1 their y and measures the ones
    // not measured yet, and the rows replaced since the last call. The caller holds rowMutex.
    void measureRows(int first, int count);
    // The first visible row from row on in direction step, scrolled into view; -1
    // when there is none. The caller holds rowMutex.
    int makeVisible(int row, bool repaint, int step);
    // The title bar of the list's window: the list lies below it. With a search field
    // the bar's field and button are linked to the list both ways.
    void setTiwidget(QWidget *titleBar);

    // --- choosing, marking, searching and copying (flist_input*.cpp, flist_search.cpp)

    // Toggles the mark of the row under the pointer of e (a mouse event, list
    // coordinates); a row once per gesture.
    void markRow(QMouseEvent *e);
    // The marking menu at the press of e.
    void showMarkMenu(QMouseEvent *e);
    // 0 unmarks all rows, 1 marks all, 2 inverts all, 3 leaves the marks; with send the
    // marks are reported to the server.
    void markRows(int mode, bool send);
    // Copies the row at position (>= 0) or the marked rows (-1) with a title line to
    // the clipboard; whether a row was copied.
    bool toClipBoard(int position);
    // Switches the local search and tells the server; from is the search button's
    // report (its right button tells case and switches on) or null.
    void startSuchen(const kceeventTyp *from);
    // The search pass of a layout; the caller holds rowMutex.
    void markSuchRows();
    // The search keys of the model's key table (44 start, 45 next, 46 previous hit);
    // whether the key was taken.
    bool suchKey(QKeyEvent *e);
    // The cursor to the next (direction >= 1) or previous search hit.
    void suche(int direction);
    // The search button's status (with setButton) and icon from the search flags.
    void setSuchStatus(bool setButton);
    // The column tool tip of the title row, or hides it below the title.
    void showToolTip(QHelpEvent *e);
    // The tool tip text of column c's title.
    QString titleToolTip(int c) const;
    // Touch input; touchMs and zoomMs are the ages of the touch and of the last pinch
    // step (-1: none), so the 21 ms and 200 ms rules do not read a clock here.
    void touchInput(QTouchEvent *e, qint64 touchMs, qint64 zoomMs);

    // Hover shapes: the split cursor at a column border of the title row; the open
    // hand over the vertical scroll strip; the closed hand over a thumb. Each returns
    // whether it applied.
    bool setTitelCursor(double x);
    bool setScrollCursor(double x);
    bool checkRelScrollY(double x, double y);
    bool checkRelScrollX(double x, double y);
    // The dragged column border is at x (list coordinates): the column's width follows,
    // at least 2 x blankW.
    void setFeldRand(double x);
    // The column whose right border lies at x (list coordinates), -1 none.
    int borderAt(double x) const;
    // The column under x (list coordinates), -1 right of the last one.
    int colAt(double x) const;
    // The title bar's search field and button; null without them.
    Gfeld *searchFeld() const;
    Gknopf *searchKnopf() const;
    // A source editor the list hands its chosen rows to (event 1069); route bit 0: clicks
    // go to the editor even when the list has its own number.
    void setEditor(QObject *linked, int route);

    QSize sizeHint() const override;
    // Paints the list's visible part (widget coordinates) with p. Takes rowMutex.
    void paint(QPainter &p);

    // What a point of the widget hits, for scrolling.
    enum class Hit { Rows, Up, Down, Left, Right, VThumb, HThumb, VStrip };
    Hit hitTest(const QPointF &pos) const;
    // Sets the offsets (clamped), measures the rows coming into view and repaints.
    void scrollTo(double h, double v);

    // --- geometry, pixels (read by the list's input handling and by tests)
    QFont font;
    AdvanceTable cellWidths{QFont()};   // the rows' texts measured in font
    QByteArray cellScratch;             // a cell's bytes while a row is measured
    double lineW = 0, lineH = 0;    // grid pen width and vertical row margin
    double blankW = 0, iW = 0;
    int markerW = 0;                // sort and search markers; odd
    int iconSize = 0;               // row base height
    int iconPad = 0;
    int indent = 0;                 // one tree level; odd
    double textH = 0;
    double titleHeight = 0, rowHeight = 0, symSize = 0;
    QVector<double> titleW, contentW, colW, colX;
    double totalWidth = 0, contentHeight = 0;
    double visWidth = 0, visHeight = 0;
    double hScroll = 0, vScroll = 0, maxHScroll = 0, maxVScroll = 0;
    int pageRows = 0, rowsToMeasure = 100;
    qint32 curRow = -1;
    quint8 hasFocus = 0;
    quint8 scrollShown = 0;
    quint8 resizing = 0;
    QRectF titleRect;
    // the gesture of the mouse: 0 none yet, 1 column border, 2 panning, 3 marking with
    // Ctrl, 5 done at the press, 13 vertical thumb, 14 horizontal thumb
    int dragMode = 0;
    int dragCol = -1;                    // column whose right border is dragged
    int lastToggled = -1;                // visible row last toggled by this gesture
    QPointF lastPos;                     // pointer at the press and at the last move
    int caseSens = 0;                    // 1: the local search tells case
    int matchCount = 0;                  // rows matching the local search
    QPointer<QObject> editor;            // the linked source editor, or none
    int editorRoute = 0;
    QVector<QIcon *> iconTable;          // the list icons; owned by the icon cache
    QHash<QString, QIcon *> iconCache;   // icons named by cells

    // The icon file name has come: the list icons and cell icons that are made of it
    // (alone or as a part of a "+" name) are taken anew, and the list repaints.
    void iconArrived(const QString &name);

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private slots:
    void onScrollTimer();

private:
    // Column widths and the title rectangle of init; the widget's minimum size.
    void layoutTitle();
    void measureRow(ListRow &r);
    // The icon for a cell that names one, from iconCache or requested.
    QIcon *namedIcon(const QString &name);
    // Column 0's icon name: the first list icon and "+" in front when the definition asks.
    QString iconNameOf(int c, const QString &text) const;
    // The visible part of the widget: its rectangle clipped by its ancestors.
    QRect visibleRect() const;
    // maxHScroll, maxVScroll, pageRows and rowsToMeasure of the visible size; the
    // offsets clamped.
    void updateScrollLimits();
    // The scroll indicator's width: the thumbs are hit where they are drawn.
    double hitIndicator() const;
    QPointF symCentre(Hit which) const;
    bool symShown(Hit which) const;
    bool isTextCol(int c) const;
    bool searching() const;
    void paintTitle(QPainter &p);
    void paintRows(QPainter &p);
    void paintRow(QPainter &p, int pos, double y);
    void paintGrid(QPainter &p);
    void paintScroll(QPainter &p);
    QColor col(int code) const;

    // Choosing row pos: the server gets a record of sub-kind 1, or a linked editor the
    // row (1069). e is the key or the click; col the clicked column from 1, 0 none.
    void chooseRow(int pos, QInputEvent *e, int col);
    // A new event record of the list (kind 7) for sub-kind; e fills its key or mouse part.
    kceeventTyp *listEvent(QEvent *e, quint8 subKind);
    // The search switch's record: sub-number the flags, byte 41 the column, the text.
    void fillSearchEvent(kceeventTyp *rec);
    // The title bar's search text changed (1067).
    void searchTextChanged();
    // A zeroed client record T of group e (malloc: the connection frees it) with its
    // length, command and the list's number.
    template <class T>
    T *newListRecord(quint8 cmd) const
    {
        auto *rec = static_cast<T *>(std::calloc(1, sizeof(T)));
        if (rec) {
            rec->hdr.len = sizeof(T);
            rec->hdr.grp = 'e';
            rec->hdr.cmd = cmd;
            rec->evnr = evnr;
        }
        return rec;
    }
    // The ids of the marked rows go out in kcelistmark records.
    void sendMarks();
    void sendWidths();
    // The row number under y (list coordinates) counted from the first shown row, or -1.
    int rowNumberAt(double y) const;
    void pressTree(QMouseEvent *e, int p);
    void releaseTitle(QMouseEvent *e);
    void keyAction(QKeyEvent *e);
    // The title bar's search button and field no longer report to the list.
    void unlinkTitel();
    // Up on the first row: the focus to the title bar's search field; whether it went.
    bool focusSearchField();
    void hoverAt(const QPointF &pos);
    void setShape(Qt::CursorShape shape);

    R4prog *prog;
    QTimer *scrollTimer;
    QPointer<QWidget> tiwidget;
    QPointer<TitelWidget> titel;         // the title bar when it is one with a search
    QColor gridCol, titleBoxCol, titleTextCol, titleHiCol, symCol1, symCol2;
    QBrush bgBrush;
};

// The least the controller needs to show a server list: made and updated through the
// controller's creator seam.
void registerFlistCreator();
