// splittersel.h: SplitterSel, the small floating panel of a splitter handle with which
// the user chooses the fold direction or switches the fold symbol off.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTimer>

class Gdraw;
class Gknopf;
class QBoxLayout;
class R4prog;
class SplitterHandle;

// A frameless, always-on-top window with three buttons: fold towards the following
// widget (event 1085), towards the preceding one (1084), symbol off (1086). It hides
// itself 500 ms after it was shown or the pointer left it. GUI thread.
class SplitterSel : public QFrame {
    Q_OBJECT
public:
    static constexpr int foldFollowing = 1085;
    static constexpr int foldPrevious = 1084;
    static constexpr int symbolOff = 1086;
    static constexpr int hideMs = 500;

    // handle: the handle it serves (not owned; the handle owns the panel).
    SplitterSel(R4prog *program, SplitterHandle *handle);
    ~SplitterSel() override;

    // Builds the three buttons (in a row for a vertical splitter, else in a column)
    // and takes frame width and colours from the model.
    void init();
    void deleteAllWidgets();
    // The buttons in the order 1085, 1084, 1086.
    QList<Gknopf *> knoepfe() const;
    const QTimer &getHideTimer() const { return hideTimer; }

public slots:
    void onHideTimerTimeOut();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QPointer<R4prog> program;   // not owned
    Gdraw *gdraw = nullptr;     // the program's
    SplitterHandle *handle;     // not owned
    QBrush fill;
    QTimer hideTimer;
    double frameWidth = 0;      // pixels
    QColor frameColour1;
    QColor frameColour2;
    QBoxLayout *box = nullptr;  // row (vertical splitter) or column (horizontal one)
    Gknopf *buttons[3] = {};    // owned (children)
};
