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
class QLabel;
class R4prog;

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
    void markedClear();
    // Edit operations whose input handling is not built yet: they log and change nothing.
    void elemInsert(elemTyp *e, bool undo);
    void updateAktElem();
    void elemUndo();
    void elemRedo();
    int undoDepth() const { return 0; }
    // Scales every element by the factors and gives the icon the new size.
    void resizeAll(double fx, double fy, int w, int h);

    QImage *image() { return iconImage; }
    bool isMainCanvas() const { return mainCanvas; }
    int zoomFactor() const { return zoom; }
    FicoSettings &settings();
    void setLabels(QLabel *status, QLabel *position, QLabel *function);
    void setList(Flist *list) { elementList = list; }
    QList<elemintTyp *> marked;   // marked entries (marking is not built yet)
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
    // An entry out of the element list with its row in the list window (the caller owns
    // it then), and an entry appended at the end with a new row; the running counter
    // stepped back after an element that was only lent to the icon.
    std::unique_ptr<elemintTyp> takeElem(elemintTyp *entry);
    void appendElem(elemintTyp *entry);
    void numberBack() { --counter; }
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

private:
    void showStatus(int text);
    void insertPasted(elemintTyp *entry, bool append);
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
    QVector<QRectF> handles;
    QRectF areaHandles[8];
    QRect markRect;
    QRect searchRect;
    QFont textFont;
    QString textFamily;
    int activeLayer = 0;
    std::unique_ptr<elemintTyp> drawing;   // the element being drawn
    QPointer<QLabel> statusLabel;
    QPointer<QLabel> posLabel;
    QPointer<QLabel> fktLabel;
    Flist *elementList = nullptr;
};
