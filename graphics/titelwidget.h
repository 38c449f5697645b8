// titelwidget.h: the title bar of a program window: its title label with tool tip
// and, later, its buttons and local search field.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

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
};
