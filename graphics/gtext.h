// gtext.h: Gtext, a label of a layout: one line sized by its font, or a block wrapped
// to a width, with the layout's search hits highlighted.
#pragma once

#include "net/records/kcgtexts.h"

#include <QFont>

class R4prog;

// Built by the connection thread from its record; init (fonts and measures) and paint
// run in the GUI thread, init at the first size pass after the text arrived.
class Gtext : public KcgtextClass {
    Q_OBJECT
public:
    Gtext(const uchar *rec, quint32 len, R4prog *prog);
    ~Gtext() override;

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override { return toolText; }
    bool hasToolText() override { return true; }   // also with an empty tool text
    void init() override;

    // The text's width available for wrapping, in pixels (0: none given).
    double wrapWidth(const QFont &f) const;

    R4prog *prog;
    QFont *font = nullptr;         // in use: ownFont, or one of the program's fonts
    QFont *ownFont = nullptr;      // owned: made for an own style or block height
    quint8 ownCopy = 0;
    double measuredWidth = 0;      // pixels
    double measuredHeight = 0;
    // Set by the layout's text search in the GUI thread.
    const QString *searchText = nullptr;   // the layout's; null: no search
    int searchCase = Qt::CaseInsensitive;
    quint8 found = 0;              // this text is the current hit
};
