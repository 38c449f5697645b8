// dialog.h: Dialog, the one message, choice or form dialog of a server program, and
// the frame of a program window that is shown as a dialog.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <memory>

class Conv;
class DialogOverlay;
class Gdraw;
class Gknopf;
class Ptx;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class R4prog;
class R4winClass;
struct DialogMsg;
struct kcedialogTyp;
struct kcgknopfTyp;

// A window of its own (no parent), made visible and placed by its constructor. A
// message, choice or form dialog reports the pressed button once and deletes itself
// later; a window dialog lives as long as its program window. GUI thread only.
class Dialog : public QFrame {
    Q_OBJECT
public:
    static constexpr int knopfEvent = 1074;     // a button of the dialog was pressed
    static constexpr int dialogEnded = 1043;    // to the controller: the next description may show
    static constexpr int formAnswer = 1026;     // to a form's receiver: the kcedialog record
    static constexpr int okAllSub = 99;         // sub-number of the "ok all" button
    static constexpr int maxFields = 16;

    // A message, choice or form dialog of msg, which it owns from now on. reference
    // (may be null) is the widget it is placed over and veils; without one the
    // program's main widget is veiled.
    Dialog(R4prog *prog, std::unique_ptr<DialogMsg> msg, QWidget *reference);
    // The frame of window win over the controller's main widget: it becomes win's
    // dialog, its inner widget win's widget, into which the window is built.
    Dialog(R4winClass *win, R4prog *prog, Ptx *ptx, QWidget *reference);
    ~Dialog() override;

    // The global rectangle of the field the dialog belongs to; setPos places the
    // dialog next to it.
    void setFeldPos(QRect rect) { feldRect = rect; }
    // The window dialog's content size: the height is cut to the screen's limit.
    // Returns the height it was cut to, 0 when nothing was cut, -1 without inner widget.
    int setSize(int width, int height);
    QSize sizeHint() const override;
    void setPos();

    // Called by the overlay that goes away: it and the inner widget are not deleted here.
    void forgetOverlay();

    R4prog *getProg() const;
    const DialogMsg *getMsg() const { return msg.get(); }
    // The dialog gives up its description (to be shown again elsewhere) and answers
    // nothing any more.
    std::unique_ptr<DialogMsg> takeMsg();
    DialogOverlay *getOverlay() const { return overlay; }
    QWidget *getInnerWidget() const { return innerWidget; }
    double getFrameWidth() const { return frameWidth; }
    QRectF getTextRect() const { return textRect; }
    QRectF getTitleRect() const { return titleRect; }
    int getIconSize() const { return iconSize; }
    int getSymbol() const { return symbol; }
    double getSymbolAngle() const { return symbolAngle; }
    QColor getTextBackground() const { return textBackground; }
    QColor getTextColour() const { return textColour; }
    QColor getBackground() const { return background; }
    // The form's editors of row i (null beyond the rows, or when the row has another kind).
    QLineEdit *lineEditAt(int i) const { return validRow(i) ? lineEdits[i] : nullptr; }
    QDateEdit *dateEditAt(int i) const { return validRow(i) ? dateEdits[i] : nullptr; }
    QCheckBox *checkBoxAt(int i) const { return validRow(i) ? checkBoxes[i] : nullptr; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void init();
    void setMsgSize();
    // A form takes the keyboard at once: the window behind it is veiled, and what the
    // user types goes into the first field instead of the window that had the focus.
    void takeKeyboard();
    void setDialogFelder();
    Gknopf *addKnopf(const kcgknopfTyp &rec, QIcon *icon, const QString &label, const QString &tip);
    void sendEdialog(int sub);
    void answer(QEvent *e);
    // The dialog ends: the controller hears of it, the dialog closes and goes later.
    void finish();
    QString colourName(char code) const;
    bool validRow(int i) const { return i >= 0 && i < maxFields; }

public:
    // A text too wide for the dialog: every word (split at blanks) over sixty
    // characters gets a blank at 50, 100, 150 ... of its original characters.
    static QString breakLongWords(const QString &text);

private:
    QPointer<R4prog> prog;            // a program that ends before the dialog leaves it alone
    std::unique_ptr<DialogMsg> msg;   // null for a window dialog
    QPointer<QWidget> reference;
    R4winClass *win = nullptr;        // window dialog only
    QPointer<QWidget> innerWidget;    // window dialog only
    QPointer<DialogOverlay> overlay;
    QList<Gknopf *> knopfList;        // while the buttons are laid out
    Ptx *ptx = nullptr;
    Gdraw *gdraw = nullptr;
    QColor frameOuter;
    QColor frameInner;
    QColor background;
    QColor titleColour;
    QColor symbolLine;
    QColor symbolFill;
    QColor lineColour;
    QColor textBackground;
    QColor textColour;
    double lineWidth = 0;             // the separator, pixels
    int symbol = 0;
    double symbolAngle = 0;
    QFont titleFont;
    QFont textFont;
    double frameWidth = 0;            // F, pixels
    double s = 0;                     // spacings, pixels
    double t = 0;
    QRectF titleRect;
    QRectF textRect;
    QRect feldRect{0, 0, -1, -1};     // empty: no field
    int textFlags = 0;
    int iconSize = 0;                 // I, pixels
    double W = 0;
    double H = 0;
    bool dragging = false;
    bool ended = false;               // answered: the dialog goes, nothing more is reported
    QLineEdit *lineEdits[maxFields] = {};
    QDateEdit *dateEdits[maxFields] = {};
    QCheckBox *checkBoxes[maxFields] = {};
    double rowHeight = 0;
    double labelWidth = 0;
    double rowGap = 0;                // 0.5 mm in pixels
};
