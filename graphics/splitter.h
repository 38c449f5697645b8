// splitter.h: the splitters of a program's window arrangement: Splitter, its handle
// SplitterHandle that folds and unfolds the widget beside it and keeps that state per
// program in a local INI file, and the fold record class.
#pragma once

#include <QBrush>
#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QString>

class QMenu;
class R4prog;
class SplitterSel;

// A measure of the window-design model in millimetres by its wire offset, or the
// built-in model's value before a model is loaded.
double splitterModelMm(int offset, double builtIn);
// The model's handle width in pixels of program (0 without a program).
int splitterHandleWidth(R4prog *program);
// The model's fold option: the handles fold the panes (bit 0 of a design byte).
bool splitterFoldOption();

// The fold state lives in the handle; the record class of a fold has nothing of its own.
class KccfoldClass {
public:
    KccfoldClass() = default;
};

// A splitter of the arrangement: the model's handle width and background, children
// never collapse, touch is left to the handles. GUI thread.
class Splitter : public QSplitter {
    Q_OBJECT
public:
    // name: "LH"/"LV" + container number for the arrangement's splitters.
    Splitter(R4prog *program, Qt::Orientation orientation, const QString &name, QWidget *parent);

    // Handle width, non-collapsible children and background from the model again;
    // withHandles also re-initialises every handle (their fold direction becomes 0).
    void init(bool withHandles);
    R4prog *getProgram() const;

    // The most a widget in a splitter may measure either way. Qt adds up the maximum
    // extents of a splitter's widgets in an int: from 129 widgets without a maximum of
    // their own (16,777,215 px each) the sum turns negative, the splitter's maximum
    // becomes 0 and all it holds vanishes. No screen has 65,535 px, and 256 widgets
    // of that measure add up to no more than Qt's own limit.
    static constexpr int mostPaneExtent = 65535;

protected:
    bool event(QEvent *e) override;
    void childEvent(QChildEvent *e) override;
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent *e) override;
    QSplitterHandle *createHandle() override;

private:
    // every widget it holds within mostPaneExtent, whenever Qt is about to add them up;
    // but leaving, which may be in its destruction
    void boundPanes(const QObject *leaving);

    QPointer<R4prog> program;   // not owned
    QBrush background;          // colour code -1
};

// The handle of a Splitter. Besides being dragged it folds the widget after it (or,
// with state bit 2, the one before it) with a click on its fold symbol, and unfolds it
// to the size it had. The state is read when Qt names the handle and written on every
// change into the program's state file (splitterStatePath). All measures are pixels.
class SplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    // state flags
    static constexpr quint8 folded = 0x01;
    static constexpr quint8 symbolOff = 0x02;     // the user switched the fold symbol off
    static constexpr quint8 foldPrevious = 0x04;  // fold towards the preceding widget
    // A press and release farther apart than this (x plus y) is a drag, never a click.
    static constexpr int clickTravel = 25;
    static constexpr qint64 touchSettleMs = 21;

    SplitterHandle(R4prog *program, Qt::Orientation orientation, QSplitter *parent);
    // Writes the state and deletes the panel.
    ~SplitterHandle() override;

    // The splitter's handle width both ways, as the style gives it for a splitter that
    // no style sheet rule sizes (none of the client's sheets has one), without asking
    // it: a splitter asks for every handle's size each time it lays out or measures
    // itself, and each question built a style option (palette, font, metrics). A
    // program that opened its windows one at a time into one container paid for all
    // the handles at each.
    QSize sizeHint() const override;

    // Look and measures from the model; fold direction back to 0.
    void init();
    // Writes fak, folddi and stflag of this handle into the program's state file.
    void splitterSave();
    // Reads them (missing values give 0); the handle does not move.
    void splitterRestore();
    // Folds or unfolds by a click on the symbol.
    void foldSplitterWidget();
    // The menu that switches a switched-off symbol on again; opens only while it is off.
    void showContextMenu(QPoint pos);
    // The widget before this handle; null for the first handle or when it is missing
    // (then logged).
    QWidget *getPreWidget() const;
    // Whether pos (handle coordinates) is on the fold symbol's zone; false while the
    // symbol is not shown.
    bool getIsInFoldSym(QPoint pos) const;
    // The zone of the fold symbol in handle coordinates (empty while not shown).
    QRect foldSymZone() const;
    // A fold direction that does not fit the orientation becomes 0.
    void checkFoldDirection();

    QWidget *getSplitterWidget() const;
    bool getIsFolded() const { return stateFlags & folded; }
    bool getShowFoldSym() const { return showFoldSym; }
    void setShowFoldSym(bool show);
    // Repaint as not hovered unless hovered and not forced.
    void aUpdate(bool force);

    // 0 none; 1, 2 vertical splitters; 3, 4 horizontal ones.
    quint8 getFoldDirection() const { return foldDirection; }
    void setFoldDirection(quint8 direction) { foldDirection = direction; }
    double getSizeFactor() const { return sizeFactor; }
    void setSizeFactor(double factor) { sizeFactor = factor; }
    quint8 getStateFlags() const { return stateFlags; }
    void setStateFlags(quint8 flags) { stateFlags = flags; }
    QString getProgramName() const { return programName; }
    // The fold panel, made on its first need: most handles never show it.
    SplitterSel *getPanel();
    // The open context menu, null when none is open.
    QMenu *getContextMenu() const;
    bool isVertical() const { return vertical; }
    double getSymbolLength() const { return symbolLength; }

    // The state file of a program: work directory + "/" + name + ".ini"; empty when
    // name is no plain file name, the path would leave the work directory, or it
    // would be a file of the client's own (the settings, the icon editor's state).
    static QString splitterStatePath(const QString &programName);

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // The extent of w along the splitter's axis, and its minimum.
    int extent(const QWidget *w) const;
    int minExtent(const QWidget *w) const;
    int position() const;
    // The following widget's tab limits: its tab bar's minimum and maxExtent.
    void setTabLimits(QWidget *tab, int maxExtent) const;
    void setFixedExtent(QWidget *w, int e) const;
    int topLevelExtent() const;
    // The fold symbol is drawn and hit: shown by the model and not switched off.
    bool symbolShown() const;
    bool editorOpen() const;
    void setArrangementChanged();
    void fromTouch(QEvent *e);
    QString stateFile();

    QPointer<R4prog> program;   // not owned
    quint8 foldDirection = 0;
    double sizeFactor = 0;
    quint8 stateFlags = 0;
    QBrush background;          // colour code -109
    QBrush hoverBackground;     // colour code -110
    QBrush symbolBrush;         // colour code -109
    bool hovered = false;
    bool onSymbol = false;
    bool showFoldSym = false;
    bool vertical = false;
    int symbolCount = 1;
    QPoint pressPos;
    double symbolLength = 0;
    double symbolScale = 1.0;
    double symbolX = 0;
    double symbolY = 0;
    QString programName;
    QPointer<QWidget> followingWidget;
    QCursor sizeVerCursor;
    QCursor sizeHorCursor;
    QSplitter *splitter = nullptr;
    SplitterSel *panel = nullptr;   // owned; made by getPanel
    QPointer<QMenu> contextMenu;
    bool refusedLogged = false;     // the state file's name was refused and logged
};
