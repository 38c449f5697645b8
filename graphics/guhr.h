// guhr.h: Guhr, a clock of a layout: an analogue face with twelve ticks and three
// hands, or a digital time under a short label. Its layout repaints it every second.
#pragma once

#include "net/records/kcgtexts.h"

#include <QColor>
#include <QString>
#include <QTime>
#include <atomic>

class Gdraw;
class QFont;
class R4prog;

// Built by the connection thread from its record (defaults written back at once);
// init and paint run in the GUI thread. The time is read at every paint.
class Guhr : public KcguhrClass {
    Q_OBJECT
public:
    Guhr(const uchar *rec, quint32 len, R4prog *prog);

    // rect: the grid cell the layout hands over, in which alignH places the clock.
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override { return label; }
    bool hasToolText() override { return true; }
    void init() override;

    // Where every clock reads the local time; tests put a fixed time in its place.
    using TimeSource = QTime (*)();
    static void setTimeSource(TimeSource source);
    static QTime now();

    R4prog *prog;
    Gdraw *gdraw;
    double spaceTime = 0;        // width of a blank in the time font, pixels
    double spaceLabel = 0;
    double mmPx = 0;             // one millimetre across
    double frameWidthPx = 0;
    char frameKind = 0;          // the frame style in force
    double labelWidth = 0;
    double lineLabel = 0;
    double timeWidth = 0;
    double lineTime = 0;
    QFont *timeFontPtr = nullptr;    // the program's; not owned
    QFont *labelFontPtr = nullptr;
    QString timeFormat;
    QColor secondColour;
    QColor tickColour;
    QColor faceColour;
    QColor handColour;
    QColor timeColour;
    QColor labelColour;
    QColor frameLight;
    QColor frameDark;
    double minuteHalf = 0;       // analogue measures, pixels
    double hourHalf = 0;
    double secondHalf = 0;
    double tickHalf = 0;
    double tickLength = 0;

private:
    static std::atomic<TimeSource> timeSource;
};
