// gregler.h: Gregler, a slider object of a layout (kind 5); its ReglerWidget draws it.
#pragma once

#include "net/records/kcgfeld.h"

#include "graphics/reglerwidget.h"

#include <QPointer>

class Glayout;
class R4prog;


// Built in the connection thread without widget; the controller makes the widget
// (event 1049) and the passes place it.
class Gregler : public KcgreglerClass {
    Q_OBJECT
public:
    Gregler(const uchar *rec, quint32 len, R4prog *program);
    // The widget reads the slider: it goes with it (deleted in the GUI thread).
    ~Gregler() override;

    // Pixel geometry from the position block's millimetres (y with the across factor).
    void init() override;
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override { return toolText; }
    bool hasToolText() override { return true; }
    void setParglayout(Glayout *layout) { parglayout = layout; }

    R4prog *prog = nullptr;
    Glayout *parglayout = nullptr;
    QPointer<ReglerWidget> widget;
};
