// tooltip.h: ToolTip, the editor's small help window: a category icon over a rich
// text, framed like the program's pop-ups. A press on it hides it.
#pragma once

#include <QBrush>
#include <QWidget>

class QLabel;
class QPushButton;
class R4prog;

class ToolTip : public QWidget {
    Q_OBJECT
public:
    ToolTip(R4prog *program, QWidget *parent);

    QLabel *label() const { return text; }
    QPushButton *iconButton() const { return icon; }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    R4prog *prog;
    double frameWidth = 0;
    QBrush background;
    QLabel *text = nullptr;
    QPushButton *icon = nullptr;
};
