// gstfeld.h: Gstfeld, the static field: a framed box of two centred lines of text, or
// a symbol or an icon, coloured by its state, with an optional drop-down mark or a
// separator line in place of the frame.
#pragma once

#include "net/records/kcgtexts.h"

#include <QColor>

class Gdraw;
class QFont;
class QIcon;
class R4prog;

// Built by the connection thread from its record (defaults written back at once);
// init and paint run in the GUI thread.
class Gstfeld : public KcgstfeldClass {
    Q_OBJECT
public:
    Gstfeld(const uchar *rec, quint32 len, R4prog *prog);

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override { return toolText; }
    bool hasToolText() override { return true; }
    void init() override;

    // Background brush code and text colour code of a state (0 to 4); false for any
    // other state, which keeps the record's codes and paints no background.
    static bool stateLook(int state, qint8 &brushCode, qint8 &textCode);

    R4prog *prog;
    Gdraw *gdraw;
    double spaceLower = 0;       // width of a blank in the lower font, pixels
    double spaceUpper = 0;
    double frameWidthPx = 0;
    double markSize = 0;
    char frameStyle = 0;
    double upperWidth = 0;
    double lowerWidth = 0;
    double lineUpper = 0;        // line spacings
    double lineLower = 0;
    double iconSize = 0;
    QFont *upperFont = nullptr;  // the program's; not owned
    QFont *lowerFont = nullptr;
    QIcon *icon = nullptr;       // the program's icon cache; not owned
};
