// progmain.h: a translucent white cover over a program's top widget.
#pragma once

#include <QWidget>

class ProgMain : public QWidget {
public:
    // Covers parent from (0, 0) at its size, in front of its siblings.
    explicit ProgMain(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
