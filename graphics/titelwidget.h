// titelwidget.h: the title bar of a program window: its title label with tool tip
// and, later, its buttons and local search field.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Gfeld;
class Gknopf;
class Glayout;
class KcgknopfClass;
class QHBoxLayout;
class QLabel;
class Kc_wknoClass;
class Kc_wwinClass;
class R4prog;
class R4winClass;

class TitelWidget : public QWidget {
    Q_OBJECT
public:
    // The title bar of window; part gives number, title and tool tip (may be null);
    // buttons are the window's title-button entries (read by the buttons, may be
    // null). Its buttons report titleKind; bit 0 of titleOption asks for the local
    // search field.
    TitelWidget(R4winClass *window, Kc_wwinClass *part, Kc_wknoClass *buttons, int titleKind, int titleOption,
                R4prog *prog, QWidget *parent);
    ~TitelWidget() override;

    // Title label text and its tool tip (retitle).
    void setTitel(const QString &title, const QString &tip);
    QString titel() const;
    QString titelTip() const;
    QLabel *titelLabel() const { return label; }

    qint32 getWinEvnr() const { return winEvnr; }
    R4winClass *getWindow() const { return window; }
    int getTitleKind() const { return titleKind; }
    int getTitleOption() const { return titleOption; }

    // Adds button right of the title text (a later one lands left of it); its press is
    // posted to receiver as an event of type localEvent (0: sent to the server).
    void addKnopf(Gknopf *button, int localEvent, QObject *receiver);
    // Puts a field's own layout (the local search) into the bar, right of the title.
    void addGfeld(Gfeld *field, Glayout *layout);
    Glayout *feldLayout() const { return fieldLayout; }

    // The bar's buttons in creation order.
    const QList<Gknopf *> &knoepfe() const { return buttons; }
    // The record of the button with this sub-number; null when the bar has none.
    KcgknopfClass *knopfRecord(qint32 evsub) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The bar row: label first, buttons to its right; later parts add to it.
    QHBoxLayout *row() const { return box; }

private:
    R4winClass *window;
    R4prog *prog;
    qint32 winEvnr = 0;
    int titleKind;
    int titleOption;
    QHBoxLayout *box;
    QLabel *label;
    QList<Gknopf *> buttons;   // children of the bar
    int leftPos = 0;           // row index of the next left-hand button
    int rightPos = 1;          // row index of the next right-hand button: just after the label
    Glayout *fieldLayout = nullptr;   // the search field's layout, a child of the bar
};
