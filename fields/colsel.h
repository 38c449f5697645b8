// colsel.h: ColSel, the colour chooser of the colour fields and the colour buttons: a
// modal dialog with the basic, custom and series colours, strips for hue, saturation
// and lightness, number fields and an eyedropper; ColSelArea, its painted parts.
#pragma once

#include "program/creators.h"

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

class ColSel;
class FeldEingabe;
class Gknopf;
class QIcon;
class QPainter;
class R4prog;
struct basedataTyp;

// One painted part of the chooser, by type: 1 hue, 2 lightness, 3 saturation strip;
// 4 basic, 5 custom, 6 series colours (16 x 3 cells); 7 the new, 8 the start colour.
class ColSelArea : public QWidget {
public:
    enum Type { Hue = 1, Lightness, Saturation, Basic, Custom, Series, New, Start };
    static constexpr int columns = 16;
    static constexpr int rows = 3;

    ColSelArea(int type, ColSel *dialog);
    int getType() const { return type; }
    // The area's look in its own coordinates.
    void paint(QPainter &p);
    // The cell (row x 16 + column) under pos of a grid, clamped to the grid.
    int cellAt(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void drawHSL(QPainter &p);
    void drawGrid(QPainter &p);
    // A strip's value at y (clamped to the strip) becomes its component.
    void stripTo(int y);

    int type;
    ColSel *dlg;
};

// Built hidden; the caller runs it with exec() and reads selectedColor() after
// acceptance. Custom colours changed here stay in the base data, whose settings-changed
// flag is set, and reach the settings file when the settings are written. GUI thread.
class ColSel : public QDialog {
    Q_OBJECT
public:
    static constexpr int evKnopf = 1078;   // a button: the record's sub-number
    static constexpr int evWert = 1079;    // a number field: 10 H, S, L, alpha; 11 R, G, B
    static constexpr int gridCells = ColSelArea::columns * ColSelArea::rows;

    // name: what the colour is for, shown in the title.
    ColSel(QColor start, QString name, R4prog *prog, QWidget *parent);
    ~ColSel() override;

    QColor selectedColor() const { return neu; }
    QColor startColor() const { return aktuell; }
    // colour becomes the new colour: components, series, strips, swatch and fields.
    void updateCols(const QColor &colour);
    // The eyedropper on or off.
    void setPicking(bool on);
    bool isPicking() const { return picking; }
    // The screen's pixel under the pointer becomes the new colour.
    void setColor();
    // The colours of a grid (types 4 to 6), gridCells each; null for other types.
    const QColor *gridColors(int type) const;
    // The dialog's own look (background, title, frame, labels) in its coordinates.
    void paint(QPainter &p);
    // The tool tip of the label column at pos; empty elsewhere.
    QString toolTipAt(const QPoint &pos) const;
    void done(int r) override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class ColSelArea;
    enum Fixed { TextCol, TitleCol, MarkCol, MarkCol2, FrameCol1, FrameCol2 };
    enum Texts { Title, Basis, Speicher, Reihe, Aktuell, Neu, Rgb, Hsl };
    enum Fields { FAlpha, FH, FS, FL, FR, FG, FB, fieldCount };

    void init();
    void initPaint();
    void initSize();
    void builtBas();
    void builtSim();
    // Shows the components in the seven fields.
    void showWerte();
    // Left + width / 2 of the program's main window, and the same down.
    void centreOnMain();
    // The component a strip type sets.
    double &component(int type);
    // A grid press: the cell's colour, or with the right button on the custom grid,
    // the new colour stored into the cell.
    void gridPress(int type, int cell, Qt::MouseButton button);

    R4prog *prog;
    basedataTyp *base;
    QColor aktuell;                 // the start colour
    QColor neu;                     // the result
    double frame = 0;               // F, pixels
    QBrush bgBrush;
    QPointF pressPos;               // global, for dragging the dialog
    bool moved = false;
    int fixW = 0;
    int fixH = 0;
    int g = 0;                      // 1 mm
    int h = 0;                      // 0.5 mm
    int lw = 0;                     // 0.25 mm
    int b = 0;                      // 5 mm
    double titleH = 0;              // T: line spacing + g
    double labelW = 0;              // Lw
    int fieldH = 0;                 // Eh
    int knopfH = 0;                 // Bh
    double bandStep = 0;            // Bd
    int bandTop = 0;                // the first band's top
    int rgbY = 0;                   // top of the R, G, B row
    int knopfY = 0;                 // top of the button row
    int bandX = 0;                  // left of the bands and fields
    QVector<qreal> dashes;          // marker dashes, pixels
    QFont textFont;                 // the dialog font
    QColor fixed[6];
    QColor bas[gridCells];
    QColor sim[gridCells];
    QString texts[8];
    FeldEingabe *fields[fieldCount] = {};
    ColSelArea *areas[8] = {};      // by type - 1
    Gknopf *knopfe[3] = {};
    double valH = 0;
    double valS = 0;
    double valL = 0;
    double valR = 0;
    double valG = 0;
    double valB = 0;
    double valA = 1;
    bool picking = false;
    QColor beforePicking;
    QCursor savedCursor;
    QCursor pickerCursor;
    QIcon *pickerIcon = nullptr;    // the program's icon cache owns it
};

class ColSelMaker : public ColSelCreator {
public:
    QDialog *newColSel(const QColor &start, const QString &title, R4prog *prog, QWidget *parent) override;
    QColor selectedColor(QDialog *chooser) override;
};

// Registers the chooser with the controller's creators (once, at start-up).
void registerColSelCreator();
