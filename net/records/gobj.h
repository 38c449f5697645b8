// gobj.h: Gobj, the base of every graphic record class and painted graphic object.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Kc_gposClass;
class QPainter;
class QPaintEvent;
class QRect;

// The widget that stands for a record (the button of a kind-2 record) implements
// this, so that the object can prepare it without knowing the widget's class.
class GobjElement {
public:
    virtual ~GobjElement() = default;
    virtual void init() = 0;
};

// One instance is at once the decoded record and the painted object: the record
// classes derive from Gobj and the object classes from them. A connection thread
// builds it and appends it to its layout under the layout's mutex; from then on the
// GUI thread sizes, places and paints it. Gobj itself is no widget and has no parent;
// the layout that lists it deletes it.
class Gobj : public QObject {
    Q_OBJECT
public:
    // gpos is the derived record class's own position block; its kind byte is set
    // to kind here.
    Gobj(qint8 kind, Kc_gposClass *gpos);
    ~Gobj() override;

    // Takes geometry, kind and hidden flag; element and position block stay.
    Gobj &operator=(const Gobj &other);

    // The order of these four is fixed; derived objects override what they draw.
    // rect is the rectangle the layout hands to its objects (the grid cell).
    virtual void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag);
    virtual QString getToolText();
    virtual bool hasToolText();
    // Prepares the object for the size pass: a button record initialises its widget.
    virtual void init();
    // An update from the server: takes the record data of from, an object of the same
    // kind and sub-number, and keeps its identity, widget and place. The base takes
    // geometry, kind, hidden flag and position block; a field keeps its size and
    // position, a chart its size. A record class extends it by its own data.
    virtual void takeRecord(const Gobj &from);

    double width = 0;     // pixels, set by the size pass
    double height = 0;
    double x = 0;         // pixels within the layout, set by the position pass
    double y = 0;
    // the widget standing for the object; not owned. Guarded: the widget may go with its
    // parent (a window torn down by Qt) while the record is still listed somewhere.
    QPointer<QObject> element;
    qint8 kind;           // the command number of the graphic record
    quint8 hidden = 0;    // 1: neither sized, placed, painted nor hit
    Kc_gposClass *gpos;   // inside the same record class

protected:
    // Fills the record class's position block (which is built after this base) and
    // stamps the object kind into it.
    void setGpos(const Kc_gposClass &block);
};

// Kinds named in the code (the command numbers of their records).
constexpr qint8 gobjKindKnopf = 2;
constexpr qint8 gobjKindRect = 4;
constexpr qint8 gobjKindRahm = 6;
constexpr qint8 gobjKindSym = 8;
constexpr qint8 gobjKindLayout = 9;
constexpr qint8 gobjKindFeld = 11;
constexpr qint8 gobjKindChart = 17;
constexpr qint8 gobjKindLinie = 22;
constexpr qint8 gobjKindGraf = 27;
constexpr qint8 gobjKindSpace = 30;
