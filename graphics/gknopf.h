// gknopf.h: Gknopf, the button of the client: server buttons, title-bar buttons and
// the buttons the client's own windows make, painted with the model's button look.
#pragma once

#include "net/records/gobj.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <memory>

class Kc_wknoClass;
class KcgknopfClass;
class QFont;
class QPainter;
class R4prog;
struct kceeventTyp;
struct kcgknopfTyp;

// A press is reported on release (or at the end of a touch), never on press: to the
// server as an event record, or, with a local event type, posted to an owner. GUI
// thread only.
class Gknopf : public QWidget, public GobjElement {
    Q_OBJECT
public:
    static constexpr int fotoKnopf = 9001;   // the sub-number of the photo button

    // A server button; record belongs to its layout unless setOwnsRecord is called.
    Gknopf(KcgknopfClass *record, R4prog *program, QWidget *parent, int localEventType);
    // A title-bar button of a window record's entry (not owned; read again by init):
    // it reports kindValue with action 10.
    Gknopf(Kc_wknoClass *entry, int eventNumber, int subNumber, int kindValue, R4prog *program, QWidget *parent);
    // A local button: its icon name is the short text textNumber of the client's text
    // table, caption and tool text come from the long text ("caption:tool text", or the
    // tool text alone); with stateIcons the other states' icons are that name + 1, 2, 3.
    // record (copied, may be null) gives the rest of the look.
    Gknopf(const kcgknopfTyp *record, int textNumber, bool stateIcons, QObject *owner, int localEventType,
           R4prog *program, QWidget *parent);
    // A local button with an explicit icon (not owned; may be null) for every state.
    Gknopf(const kcgknopfTyp *record, QIcon *icon, const QString &caption, const QString &toolText, QObject *owner,
           int localEventType, R4prog *program, QWidget *parent);
    ~Gknopf() override;

    // The record of a button the client makes itself: style (bit 0 icon, bit 1 caption),
    // the event kind it reports, its sub-number, the height of the design's elements.
    static kcgknopfTyp localRecord(qint32 sub, quint8 style, quint8 kind);

    // The button deletes its record with itself (a title-bar button of the server).
    void setOwnsRecord();
    // A press is posted as an event of type to receiver instead of going to the server
    // (0: to the server again).
    void setLocal(int type, QObject *receiver);

    // Name, focus, fonts and icon kind, then initGknopf. Every constructor ends here;
    // an update of the record calls it again, and so does every size pass of the
    // layout: when nothing the set-up reads has changed since the last time and the
    // widget still has the size, limits and state it left, only the icons are asked
    // for again (a fetch may have to start anew) and the model's symbol colours taken.
    void init() override;
    // The record of a title-bar entry: icon, caption, symbol, menu arrow and state
    // from the entry's flags.
    void initWkno();
    // Size, icons, tool tip and state from the record.
    void initGknopf();
    // Opens the camera for the photo button.
    void initFoto();
    // Reports a press; takes ev (malloc, from R4prog::getEevent).
    void sendKnopf(kceeventTyp *ev);
    // 0 normal, 1/2 active, 3 disabled, 4 disabled and hidden.
    void setStatus(char status);
    // The same icon in every state (not owned).
    void setIcon(QIcon *icon);
    QSize sizeHint() const override;
    // The button's look in its own coordinates; paintEvent and printing share it.
    void paint(QPainter &p);

    KcgknopfClass *getRecord() const { return record; }
    qint32 getEvnr() const { return evnr; }
    qint32 getEvsub() const { return evsub; }
    int getIconSize() const { return iconSize; }
    double getArrowWidth() const { return arrowWidth; }
    bool isHover() const { return hover; }
    QString getName() const { return name; }

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

    // The state painted now: 0 normal, 1 hover or focus, 2 active, 3 disabled.
    int paintState() const;
    // The local receiver of a press of this type; null: the program.
    QObject *localReceiver() const;

    KcgknopfClass *record = nullptr;
    std::unique_ptr<KcgknopfClass> ownRecord;   // title-bar and local buttons
    quint8 keyNr = 0;
    qint32 evnr = 0;
    qint32 evsub = 0;
    Kc_wknoClass *wkno = nullptr;   // the title-bar entry, not owned
    int kindValue = 0;           // title-bar buttons: the reported kind
    int iconSize = 0;            // pixels
    double margin = 0;           // frame width, pixels
    int iconKind = 5;            // 4 title-bar button, 5 button, 6 button of type 8
    double pad = 0;              // width of a space in the button font
    double vpad = 0;
    double textHeight = 0;
    double textWidth = 0;
    double arrowWidth = 0;       // 0 without menu arrow
    double arrowBox = 0;
    int localType = 0;           // 0: reported to the server
    QObject *owner = nullptr;    // receives local events; not owned
    QIcon *icons[4] = {};        // normal, hover, active, disabled; not owned
    QIcon *explicitIcon = nullptr;
    QColor symLine;
    QColor symFill;
    QFont *font = nullptr;       // the program's
    bool hover = false;
    bool titleButton = false;
    QString name;
    R4prog *prog;

private:
    // Everything init reads, and what it leaves on the widget and its record.
    struct InitInputs;
    struct InitResult;

    void initLocal(const kcgknopfTyp *rec);
    // The icons of the states from the program's cache (asked at every pass).
    void requestIcons();
    // The model's colours of the menu arrow; true when they changed.
    bool takeSymbolColours();
    InitInputs initInputs() const;
    InitResult initResult() const;

    std::unique_ptr<InitInputs> lastInputs;   // of the last full set-up
    std::unique_ptr<InitResult> lastResult;
};
