// gfeld.h: Gfeld, the labelled value box of a layout through which the server shows a
// value and the user enters one; with its pickers for dates, colours and sliders.
#pragma once

#include "net/records/kcgfeld.h"
#include "graphics/reglerwidget.h"
#include "net/wire/kcgfeld.h"
#include "net/wire/kcgfeldtx.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>

class Gdraw;
class Glayout;
class KcgknopfClass;
class QDialog;
class QFont;
class QFontMetricsF;
class QWidget;
class R4prog;

struct kceeventTyp;

// Built and measured in the connection thread; placed, painted and picked in the GUI
// thread. Its widgets (info button, slider) are children of the layout widget and
// are made by the controller (event 1052).
class Gfeld : public KcgfeldClass {
    Q_OBJECT
public:
    Gfeld(const uchar *rec, quint32 len, R4prog *program);
    ~Gfeld() override;

    // Measures the field in pixels, builds the info button record when one is wanted
    // and takes the hidden and excluded flags.
    void init() override;
    // Label-column alignment of the passes; returns the width added for the column.
    double initPhase2(Glayout *layout);
    void setParlayout(GlayoutData *layout) override;
    bool hasInfoRecord() const override { return infoRecord != nullptr; }
    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    QString getToolText() override;
    bool hasToolText() override { return true; }
    void takeRecord(const Gobj &from) override;

    // Sends the current value as a field event (kind 12) with action.
    void sendGfeld(int action, bool flush);
    // The date picker of a field of type 'D' or 'A'; ev is not read.
    void calenderDialog(kceeventTyp *ev);
    // The colour picker of the third colour field; ev is not read.
    void colorDialog(kceeventTyp *ev);
    // layoutLocked: the caller (painting) holds the layout's mutex already.
    QColor getFeldColor(bool layoutLocked = false);
    void setFeldColor(QColor colour);
    // Puts dialog below the field's value, at the frame's right edge.
    void setDialogPos(QWidget *dialog);

    // The value record as it stands now (taken under the layout's mutex), to read
    // without the lock; null without a value.
    std::shared_ptr<const KcgfeldtxClass> valueRecord() const;
    // The value (the field-text record's long text); empty without a record.
    QString valueText() const;
    // Writes the value, making an empty field-text record first when there is none.
    void setValueText(const QString &text);
    // A new event record (malloc) of this field with action and the value; null
    // without a program.
    kceeventTyp *newFieldEvent(int action);
    // The field's numbers into an event record: kind 12 (field), action as sub-kind.
    void fillFieldEvent(kceeventTyp *ev, int action) const;
    // The flags of the value (KCG_FELDTX_*); 0 without one.
    quint8 valueFlags() const;
    // Gives the field an empty value when the server gave it none.
    void ensureValue();
    // Where the field editors lay themselves (pixels, relative to the object): the
    // value box inside the frame.
    QRectF inputRect() const { return QRectF(valueX, valueY, valueW, valueH); }
    // The same box for the multi-line and check-box editors, in the layout: offset and
    // object position each truncated to whole pixels, the size truncated.
    QRect boxRect() const
    {
        return QRect(int(valueX) + int(x), int(valueY) + int(y), int(valueW), int(valueH));
    }
    // Width of the field's layout in pixels; 0 without one.
    int layoutWidth() const;
    // The slider widget of a slider field and the info button widget, null until made.
    ReglerWidget *regler() const { return reglerWidget; }
    QWidget *infoKnopf() const { return infoWidget; }
    void setRegler(ReglerWidget *w);
    void setInfoKnopf(QWidget *w);
    R4prog *program() const { return prog; }
    Glayout *parLayout() const { return parlayout; }
    // The user hides or shows the field in the layout's customize mode; true: hidden now.
    bool toggleUserHidden();

    // Saved geometry of the position pass (pixels).
    struct Geometry {
        double width = 0, height = 0, x = 0, y = 0;
        double valueX = 0, labelWidth = 0, labelExt = 0;
        double frameRight = 0, extraOff = 0, knopfX = 0;
    };
    Geometry geometry() const;
    void setGeometry(const Geometry &g);

public slots:
    void calenderDialogClicked(QDate date);

public:
    QDialog *calDialog = nullptr;     // the date picker while it is shown
    QString calFormat;                // "dd.MM.yyyy" for 'D', "yyyy.MM.dd" for 'A'
    R4prog *prog = nullptr;
    Glayout *parlayout = nullptr;
    Gdraw *gdraw = nullptr;
    KcgknopfClass *infoRecord = nullptr;   // owned; its widget reads it
    QPointer<QWidget> infoWidget;
    QPointer<ReglerWidget> reglerWidget;
    QFont *font = nullptr;            // the program's
    QFontMetricsF *fm = nullptr;      // owned, of font
    QObject *changeReceiver = nullptr;
    QPointer<QWidget> boundList;      // a list window this field filters as its search field
    bool excluded = false;
    int index = 0;                    // place in the layout's objects
    int row = 0;                      // line and column in the layout (passes)
    int col = 0;

    QBrush valueBrush;
    QBrush markBrush;
    QColor labelColour, frameLight, frameDark, valueColour, markFill, markPen;
    QRectF labelRect, valueRect, extraRect, frameRect;

    // measures, pixels
    double frameBoxW = 0, frameBoxH = 0;
    double iW = 0, blankW = 0;
    double frameW = 0;
    char frameStyle = 0;
    double frameCorner = 0;
    double labelW = 0, lineH = 0;
    double valueW = 0, valueH = 0;
    double extraW = 0, extraH = 0;
    double knopfW = 0, knopfH = 0;
    double bracketW = 0, bracketH = 0;
    double valueX = 0, valueY = 0;
    double labelExt = 0;              // how far the layout moved the value for a button
    double frameRight = 0;            // from value x to the frame's right edge
    double frameTop = 0;
    double extraOff = 0;              // from value x to the extra text
    double labelX = 0, labelY = 0;
    QString bracketText;
    int visWidth = 0;
    int extraChars = 0;

private:
    // An empty value record of this field's numbers.
    std::shared_ptr<KcgfeldtxClass> emptyValue() const;
    bool wantsKnopf() const;
    bool hasExtraColumn() const;
    void measureValueWidth();
    void buildInfoRecord();
    void paintValue(QPainter &p);
    void syncRegler(const QString &text);
    // The three colour fields of this one in the layout (null when one is missing).
    bool colourFields(Gfeld *out[3], bool layoutLocked = false);
    void sendValue(int action, bool flush);

public:
    Geometry savedGeo;                // the position pass's copy
};
