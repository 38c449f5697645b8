// wlayoutmanager.h: the window-arrangement editor of a program: a translucent layer
// over the program's main widget in which the user picks a window (or one tab page)
// up and drops it beside, above, below, as a tab with another window or along an edge
// of the whole arrangement; the controller's splitter tree changes in place. A small
// tool window carries OK and Cancel, which report to the controller.
#pragma once

#include "graphics/splitterregions.h"
#include "graphics/wlayoutzones.h"

#include <QBrush>
#include <QColor>
#include <QLabel>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>

class Ptx;
class R4prog;
class Splitter;

// One part of the arrangement (a window, a tab widget or a tab page) as the editor saw
// it: rect in the editor's coordinates, the splitter holding it (a page: the one
// holding its tab widget), that splitter's sizes, its index there and the page's tab
// index (-1 for anything but a page). A default one is empty: rect (0, 0, -1, -1).
using WidgetInfo = regionTyp;

class WlayoutManager : public QWidget {
    Q_OBJECT
public:
    // parent: the program's main widget W. Opens the editor over W's whole area.
    WlayoutManager(R4prog *prog, QWidget *parent);
    // Puts a window still being dragged back and deletes the tool window.
    ~WlayoutManager() override;

    static constexpr int rebuildEvent = 1011;
    static constexpr int reportEvent = 1010;
    static constexpr int endPosition = 9999;   // insert after the last

    // Set by every successful drop (and a splitter moved by its handle while open):
    // a cancel then builds the server's arrangement again.
    bool isChanged() const { return changed; }
    int getMode() const { return mode; }
    int getDropKind() const { return dropKind; }
    QString getHintText() const { return hintText; }
    QRect getSelection() const { return selection; }
    QRect getTarget() const { return target; }
    const WidgetInfo &getHovered() const { return hovered; }
    const QList<WidgetInfo> &getParts() const { return parts; }
    QWidget *toolWindow() const { return tool; }
    QPushButton *okButton() const { return ok; }
    QPushButton *cancelButton() const { return cancel; }
    int stripWidth() const { return s; }

    // The number of the next container the editor makes: the controller's counter
    // goes up (an unsigned byte that wraps), skipping numbers that a container of the
    // program still carries.
    static quint8 nextContainerNumber(R4prog *prog, QWidget *top);
    // The largest container number of the program's stored arrangement records.
    static quint8 storedContainerMax(R4prog *prog);

public slots:
    void onOkBtn();
    void onCanBtn();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private slots:
    void onSplitterMoved() { changed = true; }

private:
    // wlayoutmanager.cpp
    void buildRegion(QSplitter *root);
    void rebuild();
    void rebuildLater();
    WidgetInfo findWidget(QPoint p, int &index) const;
    void setSelRect();
    void hover();
    void createToolWindow();
    void placeToolWindow();
    void watchSplitters();
    QSplitter *root() const;
    QWidget *top() const { return parentWidget(); }
    QString shortText(int n) const;
    QString longText(int n) const;

    // wlayouteditor_drop.cpp
    void startDrag();
    void moveDrag();
    void release(QPoint at);
    // Takes w (may be null) out of its splitter holder; an emptied nested splitter goes,
    // and so on up to the root, which stays.
    void takeOut(QWidget *w, QSplitter *holder);
    void putBack();
    // Applies the drop; false when nothing was inserted.
    bool insertWinfo();
    void insertSplitter(Qt::Orientation o, const WidgetInfo &at, int where);
    void insertAussenSplitter(Qt::Orientation o, int where);
    void createTab(const WidgetInfo &at);
    void addTab(int index, QTabWidget *tabs, QWidget *w);
    void setSplitterSize(QSplitter *splitter, int index, bool after);
    Splitter *newSplitter(Qt::Orientation o);
    bool ownsSplitter(QSplitter *s) const;

    QPointer<R4prog> program;   // not owned
    bool changed = false;
    int mode = 1;               // 1 selecting, 2 dragging
    int dropKind = dropNone;
    bool busy = false;
    WidgetInfo hovered;
    QRect selection;
    QRect target;
    WlayoutEdges edges;
    int s = 0;                  // strip width: 10 mm in pixels
    QRegion region;
    QList<WidgetInfo> parts;
    WidgetInfo dragged;
    QPixmap dragImage;
    QRect dragImageRect;
    QPainterPath zoneGrid;
    QBrush selBrush;
    QBrush targetBrush;
    QBrush edgeBrush;
    QColor penColour;
    QColor hintColour;
    QBrush hintBrush;
    QString hintText;
    QFont *hintFont = nullptr;  // the controller's; not owned
    QPoint pointer;
    bool pressed = false;
    const Ptx *ptx = nullptr;
    // The tool window is a child window of top(): it and its buttons may go with that
    // widget before this editor does, hence the guarded pointers.
    QPointer<QWidget> tool;     // owned
    QPointer<QLabel> caption;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
};
