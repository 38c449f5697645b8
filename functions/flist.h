// flist.h: Flist, the widget of a server list window: the list's row store with its
// columns laid out from the definition, icons, tree levels with fold symbols, marks,
// the cursor row, search hits, and the scroll bars and symbols it draws itself.
#pragma once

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

class KcflistClass;
class QIcon;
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
    // Gives every visible row up to the first + count-th its y and measures the ones
    // not measured yet. The caller holds rowMutex.
    void measureRows(int first, int count);
    // The first visible row from row on in direction step, scrolled into view; -1
    // when there is none. The caller holds rowMutex.
    int makeVisible(int row, bool repaint, int step);
    // The title bar of the list's window: the list lies below it.
    void setTiwidget(QWidget *titleBar);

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
    QVector<QIcon *> iconTable;          // the list icons; owned by the icon cache
    QHash<QString, QIcon *> iconCache;   // icons named by cells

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

    R4prog *prog;
    QTimer *scrollTimer;
    QPointer<QWidget> tiwidget;
    QColor gridCol, titleBoxCol, titleTextCol, titleHiCol, symCol1, symCol2;
    QBrush bgBrush;
    // a drag in progress
    Hit dragHit = Hit::Rows;
    bool dragging = false;
    QPointF dragLast;
};

// The least the controller needs to show a server list: made and updated through the
// controller's creator seam.
void registerFlistCreator();
