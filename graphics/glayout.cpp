// glayout.cpp: life cycle of a layout widget, tab pages, events and the command element.
#include "graphics/glayout.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "net/records/gobj.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcwclasses.h"
#include "program/r4prog.h"

#include <QTimer>

const char *Glayout::typeCodeOf(int type)
{
    static const char *const codes[Laytyp::Count] = {"NUL", "HOR", "HOZ", "VER", "VEZ", "ABS", "LIH", "LIV",
                                                      "FREI", "TBH", "TBV", "TBN", "TBE", "GRI", "GRA"};
    return type >= 0 && type < Laytyp::Count ? codes[type] : nullptr;
}

Glayout::Glayout(KcglayoutClass *rec, Glayout *parent, R4prog *prog, R4winClass *win, QWidget *parentWidget)
    : QWidget(parentWidget, Qt::WindowFlags())
{
    eventTimer = new QTimer();
    clockTimer = new QTimer();
    baseData = &::baseData;
    program = prog;
    conv = prog ? prog->getConv() : nullptr;
    gdraw = prog ? prog->getGdraw() : nullptr;
    touchIndicator = ::baseData.touch;
    alwaysShowScroll = ::baseData.layoutSettings.scrollAlways ? 1 : 0;
    record = rec;
    parentLayout = parent;
    topLayout = parent ? parent->topLayout : this;
    window = win;
    ownerWidget = parentWidget;
    layoutNumber = rec ? qint32(rec->evnr) : 0;

    if (const char *code = rec ? typeCodeOf(rec->laytyp) : nullptr) {
        typeCode = QString::fromLatin1(code);
        setObjectName(QStringLiteral("GLAYOUT_") + typeCode + QString::number(layoutNumber));
    }

    minWidth = 32;
    minHeight = 32;
    QWidget *main = prog ? prog->getMainWidget() : nullptr;
    if (main) {
        availWidth = main->contentsRect().width();
        availHeight = main->contentsRect().height();
    } else {
        availWidth = 32;
        availHeight = 32;
    }

    setMinimumSize(32, 32);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);

    if (rec && (rec->titleState & 0x20))
        hiddenByDefault = 1;
}

Glayout::~Glayout()
{
    if (clockTimer->isActive()) {
        disconnect(clockTimer, &QTimer::timeout, this, &Glayout::onGuhrTimeout);
        clockTimer->stop();
    }
    if (eventTimer->isActive()) {
        disconnect(eventTimer, &QTimer::timeout, this, &Glayout::onEventTimer);
        eventTimer->stop();
    }
    delete clockTimer;
    delete eventTimer;
    delete cellWidths;
    delete cellHeights;
    dropScrollArea();
    delete cursorRecord;
    delete[] listWidths;
    delete titleSymbol;

    // What deleteAll did not take down yet: the objects (their widgets are our
    // children and go with us) and the cells.
    QMutexLocker lock(&mutex);
    for (Gobj *obj : qAsConst(objects))
        delete obj;
    objects.clear();
    spacers.clear();
    for (GlayoutCell *cell : qAsConst(cells)) {
        for (Gobj *obj : qAsConst(cell->objects))
            delete obj;
        delete cell;
    }
    cells.clear();
}

QSize Glayout::sizeHint() const
{
    return QSize(int(extentWidth), int(extentHeight));
}

bool Glayout::event(QEvent *e)
{
    return QWidget::event(e);
}

void Glayout::onGuhrTimeout()
{
    update();
}

void Glayout::onEventTimer()
{
}
