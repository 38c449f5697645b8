// dialogoverlay.h: DialogOverlay, a translucent veil over a program widget: behind a
// dialog, as the fading flash when the focus moves into another window, and in
// presentation mode, where one region of the window arrangement stays clear.
#pragma once

#include "graphics/splitterregions.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class Dialog;
class R4prog;
class Splitter;
class QHoverEvent;
class QMouseEvent;

// A point of two doubles (pixels).
struct gpoint {
    double x = 0;
    double y = 0;
};

// A child of its target without window flags, covering it (without a target a
// window the size of the screen). GUI thread only.
class DialogOverlay : public QWidget {
    Q_OBJECT
public:
    enum Mode { Veil = 0, Choosing = 1, Chosen = 2 };
    // handle: the selection's part under the pointer
    enum Handle {
        NoHandle = 0, Top = 1, TopRight = 2, Right = 3, BottomRight = 4, Bottom = 5, BottomLeft = 6, Left = 7,
        TopLeft = 8, MoveAtHandle = 9, ResizeAtHandle = 10
    };
    static constexpr int tolerance = 5;        // pixels either side of an edge
    static constexpr int presentationEnded = 1015;
    static constexpr int moveArtOverlay = 15;  // Conv::moveArt while the pointer is on the selection's frame

    // The focus flash (fade true: model colour -53 at 0.75, empty selection) or the
    // presentation veil (black at 0.85, the regions of the program's top splitter
    // and a tool bar).
    DialogOverlay(R4prog *prog, QWidget *target, bool fade);
    // The white veil at 0.4 behind dialog, which takes every click.
    DialogOverlay(Dialog *dialog, QWidget *target);
    // Deletes the tool bar; a dialog's overlay makes its dialog forget it.
    ~DialogOverlay() override;

    // Fades the veil out in steps; emits fadeAwayFinished once, after the last step.
    // Ignored while a fade runs; steps - 1 >= milliseconds (16 bits) runs one step.
    void showFadeAwayAnimation(unsigned short milliseconds, unsigned short steps);
    // Choosing again with the regions built anew (the windows were laid out again).
    void doUpdate();
    // The regions of splitter's tree; the controller's top splitter starts afresh.
    void buildRegions(Splitter *splitter);
    // The rectangle of the region at (x, y) (truncated), the last one holding it;
    // the empty rectangle when none does.
    QRect findLayout(double x, double y) const;

    QPointF pos1() const { return p1; }
    QPointF pos2() const { return p2; }
    void setPos1(double x, double y);
    void setPos1(const QPoint &p) { setPos1(p.x(), p.y()); }
    void setPos1(const gpoint &p);
    void setPos2(double x, double y);
    void setPos2(const QPoint &p) { setPos2(p.x(), p.y()); }
    void setPos2(const gpoint &p);

    int getMode() const { return mode; }
    int getHandle() const { return handle; }
    double getHandleSize() const { return handleSize; }
    bool isFade() const { return fade; }
    QColor getColour() const { return colour; }   // without its opacity
    double getOpacity() const { return opacity; }
    const QList<regionTyp> &getRegions() const { return regions; }
    QWidget *getToolBar() const { return toolBar; }
    QWidget *getNewSelectionButton() const { return newButton; }
    QWidget *getEndButton() const { return endButton; }
    const QTimer &getFadeTimer() const { return timer; }
    Dialog *getDialog() const { return dialog; }

signals:
    void pos1Changed(QPointF pos);
    void pos2Changed(QPointF pos);
    void fadeAwayFinished();

public slots:
    void onFadeAwayTimer();

protected:
    bool event(QEvent *e) override;
    // A veil follows its window's size, so a window made larger stays covered.
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void initCommon(QWidget *target);
    void createToolWindow();
    void onNewSelection();
    void onEnd();
    void dragStep(const QPointF &at);
    void hoverMove(QHoverEvent *e);
    void hoverChosen(int x, int y, Qt::KeyboardModifiers modifiers);
    void setTargetCursor(Qt::CursorShape shape);

    QPointer<Dialog> dialog;
    bool fade = false;
    QPointer<R4prog> prog;            // a program that ends before the overlay leaves it alone
    QPointer<QWidget> toolBar;
    QPointer<QWidget> newButton;
    QPointer<QWidget> endButton;
    QList<regionTyp> regions;
    QColor colour;
    double opacity = 1.0;          // of the veil, 0..1
    QBrush brush;
    double handleSize = 0;
    int mode = Veil;
    int handle = NoHandle;
    QPointF p1;
    QPointF p2;
    double fadeStep = 0;
    int fadeStepsLeft = 0;
    QTimer timer;
};
