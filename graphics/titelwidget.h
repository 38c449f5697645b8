// titelwidget.h: the title bar of a program window: title label and tool tip, the
// window's title buttons left and right of the title, the local search field with its
// on/off button, buttons and a field added later, and dragging the window by the bar.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class Gfeld;
class Gknopf;
class Glayout;
class KcgknopfClass;
class KcglayoutClass;
class QHBoxLayout;
class QLabel;
class Kc_wknoClass;
class Kc_wwinClass;
class R4prog;
class R4winClass;

// A child of the window's widget, in the program's list of title bars while it lives.
// The row holds, from left to right: the left-hand buttons in their order, the search
// button and search field (bit 0 of flags), fields added by addGfeld, buttons added
// by addKnopf, the title label, and the right-hand buttons, the first one rightmost.
// GUI thread.
class TitelWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr quint8 moveFlag = 0x20;   // window flag: the bar drags the window
    static constexpr int searchEvent = 1066;   // local event of the search button
    static constexpr qint32 searchFieldSub = 14;
    static constexpr qint32 searchKnopfSub = 13;
    // A drag moves the window at once; only after this long it shows the closed hand.
    static constexpr qint64 dragCursorMs = 201;

    // The title bar of window (may be null); part gives number, flags, title, tool tip
    // and colour (not owned, may be null); buttons are the window's title-button
    // entries (not owned, read again by the buttons, may be null). kind is the window
    // kind code each title button reports; bit 0 of flags asks for the search field.
    TitelWidget(R4winClass *window, Kc_wwinClass *part, Kc_wknoClass *buttons, int kind, int flags, R4prog *prog,
                QWidget *parent);
    // Leaves the program's list of title bars.
    ~TitelWidget() override;

    // Builds the bar: row, label, title buttons, search field, size and look. Run
    // once, by the constructor.
    void initAll(int kind, int flags, R4winClass *window);
    // Fonts and buttons anew after a zoom or model change.
    void init();
    // The local search field and its on/off button (local event 1066).
    void addSuchen(R4winClass *window);
    // Adds button (owned by the bar from now on) at the right insert position; a press
    // is posted to receiver as localEvent (0: sent to the server). A later right-hand
    // button lands left of it.
    void addKnopf(Gknopf *button, int localEvent, QObject *receiver);
    // Puts field's one-field layout (built by the caller) into the bar at the left
    // insert position: right of the search button, left of the search field.
    void addGfeld(Gfeld *field, Glayout *layout);

    // Title label text and its tool tip (retitle).
    void setTitel(const QString &title, const QString &tip);
    QString titel() const;
    QString titelTip() const;
    QLabel *titelLabel() const { return label; }

    qint32 getWinEvnr() const { return winEvnr; }
    R4winClass *getWindow() const { return window; }
    int getFontCode() const { return fontCode; }
    // The search field and its button; null without search.
    Gfeld *getSearchField() const { return searchField; }
    Gknopf *getSearchKnopf() const { return searchKnopf; }
    Glayout *getSearchLayout() const { return searchLayout; }
    // The field placed last (search field or one from addGfeld), and its layout.
    Gfeld *getTitelFeld() const { return titelFeld; }
    Glayout *feldLayout() const;

    // The bar's buttons in creation order.
    const QList<Gknopf *> &knoepfe() const { return buttons; }
    // The record of the button with this sub-number; null when the bar has none.
    KcgknopfClass *knopfRecord(qint32 evsub) const;
    // The row's widgets from left to right.
    QList<QWidget *> rowWidgets() const;

    // The local records of the search, byte for byte as the bar builds them.
    static QByteArray searchFieldRecord(qint32 winEvnr, quint8 language);
    static QByteArray searchKnopfRecord(qint32 winEvnr);
    // fieldLayEvnr and fieldParEvnr: the two numbers the layout takes from the field.
    static QByteArray searchLayoutRecord(qint32 fieldLayEvnr, qint32 fieldParEvnr, double fivePixMm,
                                         double tenthPixMm);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // A field layout's place in the bar: minimum 50 px, the field's width + 2 at most,
    // vertically centred, at the left insert position.
    void placeFeldLayout(Gfeld *field, Glayout *layout);
    void limitFeldLayout(Gfeld *field, Glayout *layout);

    QLabel *label = nullptr;
    Kc_wwinClass *part = nullptr;   // not owned
    Kc_wknoClass *knoRecords = nullptr;   // not owned
    QList<Gknopf *> buttons;        // children of the bar
    QHBoxLayout *box = nullptr;
    int leftPos = 0;                // row index of the next left-hand item
    int rightPos = 1;               // row index of the next right-hand item: just after the label
    Gfeld *searchField = nullptr;   // owned by its layout
    Gknopf *searchKnopf = nullptr;
    Glayout *searchLayout = nullptr;   // child of the bar
    std::unique_ptr<KcglayoutClass> searchLayRec;   // read by searchLayout
    Gfeld *titelFeld = nullptr;
    int fontCode = -4;
    QPointer<R4prog> prog;          // not owned
    QWidget *parentWin = nullptr;   // the window's widget: its top-level window is dragged
    R4winClass *window = nullptr;   // not owned
    qint32 winEvnr = 0;
    ulong pressStamp = 0;           // time stamp of the press that started the drag
};
