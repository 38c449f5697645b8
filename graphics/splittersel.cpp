// splittersel.cpp: the fold panel of a splitter handle: three buttons, their effect on
// the handle, the hide timer and the framed translucent look.
#include "graphics/splittersel.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "graphics/gknopf.h"
#include "graphics/splitter.h"
#include "net/events/events.h"
#include "net/records/kcgknopf.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <cstring>

namespace {
constexpr int frameWidthAt = 272;   // panel frame width, mm
constexpr int iconSizeAt = 328;     // icon size, mm
constexpr double builtInFrameWidth = 2.0;
constexpr double builtInIconSize = 5.0;

// One row holds both orientations' icon and text, and init() picks the pair. The event number goes
// to the button and is the same number that event() switches on.
struct PanelButton {
    int event;
    const char *iconV;   // icon of a vertical splitter's panel
    int textV;
    const char *iconH;   // of a horizontal one
    int textH;
};

// in the panel's order
const PanelButton panelButtons[3] = {
    {SplitterSel::foldFollowing, "buko_prevV", 863, "buko_next", 861},
    {SplitterSel::foldPrevious, "buko_nextV", 864, "buko_prev", 862},
    {SplitterSel::symbolOff, "fehler", 865, "fehler", 865},
};
} // namespace

// The null parent makes the panel a window of its own, so the handle has to delete it. The timer
// is configured here but first started by the Show event. A null program is tolerated: the panel
// then has no model colours, no frame and no frame width.
SplitterSel::SplitterSel(R4prog *prog, SplitterHandle *h)
    : QFrame(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint), program(prog), handle(h)
{
    gdraw = prog ? prog->getGdraw() : nullptr;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(hideMs);
    connect(&hideTimer, &QTimer::timeout, this, &SplitterSel::onHideTimerTimeOut);
    init();
}

SplitterSel::~SplitterSel() { hideTimer.stop(); }

void SplitterSel::init()
{
    // A widget takes one layout at a time, so the old box must go before a new one is made. This
    // also lets init() run again after the model or the orientation changed.
    deleteAllWidgets();
    const Conv *conv = program ? program->getConv() : nullptr;
    frameWidth = conv ? int(conv->mm2pixH(splitterModelMm(frameWidthAt, builtInFrameWidth))) : 0;
    if (program) {
        frameColour1 = program->getModCol(char(-35));
        frameColour2 = program->getModCol(char(-34));
        fill = program->getModBrush(char(-109));
        QColor c = program->getModCol(char(-4));
        c.setAlphaF(0.8);
        // setColor() keeps the model brush's style and swaps in the colour made 80 percent opaque
        // above.
        fill.setColor(c);
    }

    kcgknopfTyp rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'g';
    rec.hdr.cmd = 2;
    rec.style = KcgknopfClass::styleIcon;   // byte 14
    rec.typ = 9;
    rec.iconSizeMm = splitterModelMm(iconSizeAt, builtInIconSize) * baseData.skalf;

    // In a vertical splitter the widgets are stacked and the handle lies flat, so the buttons go
    // side by side along it.
    const bool vertical = handle && handle->orientation() == Qt::Vertical;
    if (vertical)
        box = new QHBoxLayout(this);
    else
        box = new QVBoxLayout(this);
    const int m = int(frameWidth);
    // Margins as wide as the frame keep the buttons off the border that paintEvent() draws.
    box->setContentsMargins(m, m, m, m);
    box->setSpacing(0);
    const Ptx *ptx = baseData.ptxDwo;
    for (int i = 0; i < 3; ++i) {
        const PanelButton &b = panelButtons[i];
        auto *record = new KcgknopfClass(&rec);   // the button owns it
        record->status = 0;
        record->iconName[0] = QString::fromLatin1(vertical ? b.iconV : b.iconH);
        record->toolText = ptx ? ptx->getLtx(vertical ? b.textV : b.textH, 1) : QString();
        auto *k = new Gknopf(record, program, this, b.event);
        k->setOwnsRecord();
        box->addWidget(k);
        buttons[i] = k;
    }
    adjustSize();
}

// Deleting a layout does not delete its widgets, so the buttons go first and the box after them.
// The pointers are cleared because init() calls this before building, and knoepfe() returns three
// nulls until it has built.
void SplitterSel::deleteAllWidgets()
{
    for (Gknopf *&b : buttons) {
        delete b;
        b = nullptr;
    }
    delete box;
    box = nullptr;
}

QList<Gknopf *> SplitterSel::knoepfe() const { return {buttons[0], buttons[1], buttons[2]}; }

void SplitterSel::onHideTimerTimeOut() { hide(); }

bool SplitterSel::event(QEvent *e)
{
    // Held as int because the panel's own event numbers are not enumerators of QEvent::Type.
    const int type = e->type();
    switch (type) {
    case QEvent::Enter:
        hideTimer.stop();
        break;
    case QEvent::Leave:
    case QEvent::Show:
        // Starting a running timer restarts it, so the full 500 ms count from the latest Show or
        // Leave.
        hideTimer.start();
        break;
    case foldFollowing:
    case foldPrevious:
    case symbolOff: {
        if (handle) {
            const bool vertical = handle->isVertical();
            quint8 flags = handle->getStateFlags();
            if (type == symbolOff) {
                // switched off for good: no save, the arrangement carries it
                handle->setShowFoldSym(false);
                handle->setStateFlags(flags | SplitterHandle::symbolOff);
                if (program)
                    program->layoutChanged = true;
            } else if (type == foldFollowing) {
                // Directions are 1 and 2 for a vertical splitter, 3 and 4 for a horizontal one;
                // the even number folds towards the following widget. The foldPrevious flag is
                // cleared or set to match, so change both together.
                handle->setFoldDirection(vertical ? 2 : 4);
                handle->setStateFlags(flags & quint8(~SplitterHandle::foldPrevious));
                handle->splitterSave();
            } else {
                handle->setFoldDirection(vertical ? 1 : 3);
                handle->setStateFlags(flags | SplitterHandle::foldPrevious);
                handle->splitterSave();
            }
            handle->update();
        }
        // The panel closes after a choice even when it has no handle, and returning true ends the
        // event here. Enter, Leave and Show still go on to QFrame.
        hide();
        return true;
    }
    default:
        break;
    }
    return QFrame::event(e);
}

void SplitterSel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    const QRectF vp = p.viewport();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The fill is inset by the frame on all sides: a 100 by 30 panel with a frame of 4 is filled
    // from (4, 4) with 92 by 22.
    p.drawRect(vp.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth));
    if (gdraw)
        gdraw->drawRahm(vp, frameWidth, 7, frameColour1, frameColour2, 0, p);
}
