// ficowidget.h: FicoWidget, the icon editor's drawing canvas: the element list of the
// icon, the icon image it is painted into, and the zoomed view of it. The same class
// shows the two small previews of the editor window. GUI thread.
#pragma once

#include "iconeditor/ficoelem.h"
#include "iconeditor/ficosettings.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGradient>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class Conv;
class FicoEdit;
class Flist;
class Gdraw;
class QComboBox;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class R4prog;

// One marked element: its list entry, its row in the element list window and its move
// offset in screen pixels (the marked elements follow the pointer by it).
struct markedTyp {
    elemintTyp *entry = nullptr;
    ListRow *row = nullptr;
    double moveX = 0;
    double moveY = 0;
};

// One undo record: the edit of one element. The entry is owned by the element list or,
// while it lies in no list, by the canvas's detached entries; the copy by the record.
struct undoTyp {
    qint64 type = 0;                  // 1 new, 2 deleted, 3 changed
    elemintTyp *entry = nullptr;
    std::unique_ptr<elemTyp> copy;    // type 3: the element as it was before the change
};

class FicoWidget : public QWidget {
    Q_OBJECT
public:
    // A canvas (or preview) of editor of the given size hint; without an editor it uses
    // settings of its own (defaults) and program prog (may be null: no patterned fills,
    // frames or symbols).
    FicoWidget(FicoEdit *editor, QSize size, QWidget *parent, R4prog *prog = nullptr);
    ~FicoWidget() override;

    // --- element model
    // Reads a whole vector icon file and appends its elements; returns (0, 0, width,
    // height). A bad record ends the reading (message 404 with path and reason); the
    // records before it stay.
    QRectF builtElems(const uchar *data, int size, const QString &path = QString());
    // Stamps the header before a save (neu false) or starts a new one (neu true).
    void elemKvgHead(bool neu);
    elemintTyp *newEli(elemTyp *e);
    void addElList(elemintTyp *entry);
    void setListRow(ListRow *row, elemintTyp *entry);
    // A new element at a click in zoomed canvas pixels, or prev extended; null when the
    // tool makes none. Owned by the caller until it is inserted.
    elemTyp *elemNew(int tool, int x, int y, elemTyp *prev);
    void elemSet(elemTyp *e);
    // Appends an image element made from image at (x, y).
    elemintTyp *elemNewImg(const QImage *image, double x, double y);
    // The element list in drawing order after the next sort.
    const std::vector<std::unique_ptr<elemintTyp>> &elements() const { return elems; }
    QByteArray &header() { return head; }
    // One element's file form: an image element with its PNG encoded now.
    static QByteArray recordBytes(elemTyp &e);

    // --- drawing
    void drawAllElements();
    void elemDraw(elemintTyp *e, bool zoomed, bool marked, QPainter &p);
    QPainterPath *builtElemPath(elemintTyp *e);
    void builtPath(const elemTyp *e, double zoom, QPainterPath &path) const;
    QGradient getGradient(const gradientTyp &g, const QRectF &r) const;
    void setAktGrad(const gradientTyp &g);
    void elemClip(const elemTyp *e, double zoom, QPainter &p);
    void paintUpdPoints(elemintTyp *e, QPainter &p);
    QSize sizeHint() const override { return hint; }
    void setSizeHint(QSize s) { hint = s; }

    // --- view
    // Gives the canvas its icon image; a view at least as wide as the image makes the
    // editing canvas, a narrower one a preview of image (not owned).
    void setImage(QImage *image, QRectF imageRect, QRectF viewRect, QColor background);
    void setZoom(const QRectF &zoomRect);
    void setEbene(int layer);
    // Scales every element by the factors and gives the icon the new size.
    void resizeAll(double fx, double fy, int w, int h);

    // --- marking and refresh
    void elemMark(int mark, elemintTyp *entry, ListRow *row);
    bool findElems(const QRect &r);
    void markedClear();
    void markedElemsSetMove(double dx, double dy);
    void showAll();
    void changed();
    void showStatus();
    void showMausPos(int x, int y);
    void setBaseCursor(double x, double y);

    // --- element operations
    void elemUpdate(int x, int y);
    void elemSubAdd();
    void elemSubDel();
    void elemFinish();
    void elemCancel();
    void setPfadTyp(char t);
    void eliInsert(elemintTyp *entry, bool record);
    elemintTyp *elemInsert(elemTyp *e, bool record);
    void markedElemUpdate(double dx, double dy);
    void markedElemUpdateFinish(bool commit, bool clear);
    void setParmWidget(elemTyp *e);
    void updateAktElem();
    bool markedElemsMenu();
    void markedElemsEbene();
    void markedElemsDelete();
    void elemDelete(elemintTyp *entry, bool removeRow, bool record);
    void markedElemsCopy();
    // The element being drawn (null none); setAktElem takes e over.
    elemTyp *aktElem() const { return drawing ? drawing->e.get() : nullptr; }
    void setAktElem(elemTyp *e);

    // --- moves and grid alignment
    void markedElemsMove(bool align);
    void elemMove(elemTyp *e, double dx, double dy);
    void posRound(double &x, double &y, double &dx, double &dy);
    void elemAlign(elemTyp *e, int flags);

    // --- undo and redo
    void elemUdin(elemintTyp *entry, qint64 type);
    void elemUndo();
    void elemRedo();
    void checkUndo();
    void elemTausch(elemTyp *a, elemTyp *b);
    int undoDepth() const { return undoPos; }
    int undoCount() const { return int(undoList.size()); }
    const std::vector<undoTyp> &undoRecords() const { return undoList; }

    // edit tools, image area, clipboard (pending)
    void updateMarkRect(const QRect &old);
    bool markedImgClick(Qt::MouseButton button);   // false: the marking menu closed without a choice
    void setZentrum();
    void markedElemsZent();
    void elemBea(int x, int y);
    void elemBeaUpdate(int x, int y);

    // --- editing state (read by the edit tools and the tests)
    int markMode = 0;          // 0 none, 1 image area being marked, 2 area taken, 3 element
                               // marking, 4 marked elements follow the pointer, 6 handle drag
    int action = 0;            // 0 none, 1 rectangle, 2 ellipse, 4 drawing, 5 edit tool
    quint8 multiPoint = 0;     // the element being drawn takes further points
    QList<markedTyp> marked;   // in marking order
    std::unique_ptr<elemTyp> beforeCopy;   // the first marked element before its uncommitted change
    int grabHandle = 0;        // the dragged handle of the single marked element
    QRect markRect;            // area rectangle x1, y1, x2, y2 in canvas pixels; empty 0, 0, -1, -1
    QRectF areaHandles[8];
    int grabArea = -1;         // -1 none, 0..7 a handle, 9 inside the area
    int hoverArea = -1;
    double lastScreenX = 0;    // pointer positions: screen, canvas, press screen, press widget
    double lastScreenY = 0;
    double lastX = 0;
    double lastY = 0;
    double pressScreenX = 0;
    double pressScreenY = 0;
    double pressX = 0;
    double pressY = 0;
    quint8 moved = 0;          // the pointer moved since the press
    int operation = 0;         // the running edit tool operation, 0 none
    double zentrumX = -1;      // the active centre, (-1, -1) until set
    double zentrumY = -1;
    QPointer<QComboBox> pathTypeBox;   // the path page's type selector
    int activeLayer = 0;
    QVector<QRectF> handles;   // handle rectangles of the single marked element

    QImage *image() { return iconImage; }
    bool isMainCanvas() const { return mainCanvas; }
    int zoomFactor() const { return zoom; }
    FicoSettings &settings();
    void setLabels(QLabel *status, QLabel *position, QLabel *function);
    void setList(Flist *list) { elementList = list; }
    // The current local time in minutes that header stamps take.
    std::function<qint32()> minuteClock;

    // --- pixel tools, clipboard data and resizing
    // The flood fill's parameters: the colour bounds a pixel of the icon image must lie
    // within for the target's pixel to change, the fill colour (ARGB) and the target.
    struct imgfillTyp {
        qint32 redLow = 0, greenLow = 0, blueLow = 0;
        qint32 redHigh = -1, greenHigh = -1, blueHigh = -1;
        quint32 colour = 0;
        QImage *image = nullptr;
    };
    // The four corners of a rectangle.
    struct punktTyp {
        double x = 0;
        double y = 0;
    };
    // The fill tool on image element e at icon pixel (ix, iy): colour C0, tolerance D18;
    // false (message 409, nothing changed) when the pixel has the fill colour already.
    bool fillImageElem(elemTyp *e, int ix, int iy);
    // Scan-line fill of the region 4-connected to (x, y) in the icon image.
    void imgFill(int x, int y, imgfillTyp &fill);
    void setImagePixel(int x, int y, imgfillTyp &fill);
    void resizeElem(elemTyp *e, double sx, double sy);
    static void rectToPunkte(double x, double y, double w, double h, punktTyp *p);
    // The clipboard's "kk/kvg" bytes of elements (image elements left out) and the
    // elements back from such bytes: up to the first bad record or image record, with
    // why reading stopped.
    static QByteArray clipboardRecords(const QList<elemintTyp *> &entries);
    static std::vector<std::unique_ptr<elemTyp>> clipboardElements(const QByteArray &data, QString *why = nullptr);
    // A clipboard image as it is pasted onto an icon of size icon: one larger than the
    // icon covers it keeping its proportions, unless that makes a side longer than
    // maxPasteSide, when it fits into the icon instead.
    static QImage pasteScaled(const QImage &image, QSize icon);
    static constexpr int maxPasteSide = 4096;
    // An entry out of the element list with its row in the list window, unmarked (the
    // caller owns it then); the running counter stepped back after an element that was
    // only lent to the icon.
    std::unique_ptr<elemintTyp> takeElem(elemintTyp *entry);
    void numberBack() { --counter; }

    // --- edit tools (move, rotate, mirror, scale, shear, arrange) and centring
    void markedElemsBeaFinish();
    // The function label: short text, ":" and long text of the client text table.
    void showFunction(int text);
    // The running operation's preview of a marked element, and its points and line.
    void paintBeaElem(elemintTyp *entry, QPainter &p);
    void paintBeaMarks(QPainter &p);
    QPointF beaStart;          // the operation's start point, icon pixels
    QPointF beaCurrent;        // follows the pointer
    QPointF beaScaled;         // the pointer on the 100 % axis while scaling
    double beaAngle = 0;       // radians
    double beaDegrees = 0;     // in (-90, 270]
    double shearH = 0, shearV = 0;
    double scaleH = 1, scaleV = 1;
    double stepX = 0, stepY = 0;
    double moveDX = 0, moveDY = 0;

    // --- image area
    void doMarkedImg(int op);
    void takeArea(int choice);
    void paintArea(QPainter &p);
    QRect takenArea{0, 0, 0, 0};           // icon pixels; empty until the first take
    std::unique_ptr<QImage> takenImage;    // the picture taken out of the icon image
    // The marked elements to the system clipboard: records under clipboardType, an
    // image element's image as an image. And back: an image as an image element at
    // (0, 0), records as new elements on the active layer; the count pasted.
    static constexpr const char *clipboardType = "kk/kvg";
    void clipboardSetMarked();
    int clipboardGet();

public slots:
    void onScrolTimer();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventKey(QKeyEvent *e);

private:
    // The function label: short and long text of the client text table.
    void showStatus(int text);
    void listRowClicked(int button, const ListRow *row);
    elemintTyp *listedEntry(const void *ref) const;
    // The entry's row in the element list window (null none).
    ListRow *rowOf(elemintTyp *entry) const;
    bool isMarked(const elemintTyp *entry) const;
    bool isListed(const elemintTyp *entry) const;
    void dragScroll(double dx, double dy);
    void undoStep(const undoTyp &r, bool undo);
    // A copy of the element's record with a copy of its image of its own.
    static std::unique_ptr<elemTyp> elemCopy(const elemTyp &e);
    // Puts the before-copy back over the first marked element and releases it.
    void revertBeforeCopy();
    // Takes the entry's row out of the element list window and releases it.
    void removeRow(elemintTyp *entry);
    // The command of the active path type and the role that follows the entry before
    // it, set on entry i; the status text of that step (0 none).
    int pathEntryRole(elemTyp *e, int i);
    void clearElements();
    int nextNumber() { return ++counter; }
    void sortElements();
    QTransform elemTransform(const elemTyp *e, double z) const;

    FicoEdit *editor = nullptr;
    R4prog *prog = nullptr;
    Conv *conv = nullptr;
    Gdraw *gdraw = nullptr;
    FicoSettings ownSettings;
    QSize hint;
    std::vector<std::unique_ptr<elemintTyp>> elems;
    qint32 counter = 0;
    QByteArray head;
    QImage *iconImage = nullptr;     // owned on the editing canvas, borrowed on a preview
    std::unique_ptr<QImage> ownImage;
    std::unique_ptr<QPainter> imagePainter;
    double iconW = 0;
    double iconH = 0;
    QRectF source;
    QRectF zoomRect;
    int zoom = 1;
    int scrollX = 0;
    int scrollY = 0;
    int maxScrollX = 0;
    int maxScrollY = 0;
    bool scrollBars = false;
    QTimer scrollTimer;
    QColor background;
    QColor markColour;
    QColor markedColour;
    QBrush markBrush;
    QBrush cornerBrush;
    QBrush chessBrush;
    bool mainCanvas = false;
    int handleSize = 5;
    QFont textFont;
    QString textFamily;
    std::unique_ptr<elemintTyp> drawing;   // the element being drawn (not listed)
    std::vector<undoTyp> undoList;
    int undoPos = 0;
    // Entries taken out of the element list that undo records still name: released
    // with the canvas, or listed again by undo or redo.
    std::vector<std::unique_ptr<elemintTyp>> detached;
    QPointer<QLabel> statusLabel;
    QPointer<QLabel> posLabel;
    QPointer<QLabel> fktLabel;
    Flist *elementList = nullptr;
};
