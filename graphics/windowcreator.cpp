// windowcreator.cpp: title bars, scroll areas, passes and cursors of program windows
// for the controller.
#include "graphics/windowcreator.h"

#include "graphics/glayout.h"
#include "graphics/kkscrollarea.h"
#include "graphics/splitter.h"
#include "graphics/titelwidget.h"
#include "graphics/wlayoutmanager.h"
#include "net/records/kcwclasses.h"

#include <QScrollBar>

namespace {
// The cast is unchecked, so the layout passed in must really be a Glayout; null stays null, and
// callers test for it before they dereference the result.
Glayout *widget(GlayoutData *layout) { return static_cast<Glayout *>(layout); }

// Ties two scroll bars both ways. The loop ends because setValue emits valueChanged only on a real
// change: a goes to 40, b follows to 40, and setting a to 40 again emits nothing. If b moves but
// stops at its maximum of 30, it pulls a back to 30.
void couple(QScrollBar *a, QScrollBar *b)
{
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}
} // namespace

TitelWidget *GwindowCreator::newTitelWidget(R4winClass *win, Kc_wwinClass *part, Kc_wknoClass *buttons,
                                            int titleKind, int titleOption, R4prog *prog, QWidget *parent)
{
    return new TitelWidget(win, part, buttons, titleKind, titleOption, prog, parent);
}

QWidget *GwindowCreator::widgetOf(TitelWidget *titel) { return titel; }

void GwindowCreator::setTitel(TitelWidget *titel, const QString &title, const QString &tip)
{
    if (titel)
        titel->setTitel(title, tip);
}

// A null layout gives 0, the same answer as a layout whose passState is 0.
int GwindowCreator::passState(GlayoutData *layout) { return layout ? widget(layout)->passState : 0; }

void GwindowCreator::setNeedsInit(GlayoutData *layout)
{
    if (layout)
        layout->needsInit = 1;
}

void GwindowCreator::layBase(GlayoutData *layout, R4winClass *win)
{
    if (layout)
        widget(layout)->layBase(nullptr, win);
}

void GwindowCreator::laySize(GlayoutData *layout, R4winClass *win)
{
    if (layout)
        widget(layout)->laySize(nullptr, win);
}

// The area is made once per layout. Later calls only show it again, and their parent, flag1 and
// srcflag have no effect.
void GwindowCreator::setScrollArea(GlayoutData *layout, R4prog *prog, QWidget *parent, int flag1, int srcflag)
{
    if (!layout)
        return;
    Glayout *lay = widget(layout);
    if (!lay->scrollArea) {
        auto *area = new KKScrollArea(prog, lay, parent);
        lay->scrollArea = area;
        area->setFlag1(flag1);
        area->setSrcflag(srcflag);
        area->setWidget(lay);
    }
    lay->scrollArea->show();
}

bool GwindowCreator::hasScrollArea(GlayoutData *layout) { return layout && widget(layout)->scrollArea; }

// Needs both scroll areas to exist, so setScrollArea must have run for a and b. Each call adds
// connections and removes none, so couple a pair once.
bool GwindowCreator::coupleScroll(GlayoutData *a, GlayoutData *b, bool vertical, bool horizontal)
{
    if (!a || !b)
        return false;
    KKScrollArea *sa = widget(a)->scrollArea;
    KKScrollArea *sb = widget(b)->scrollArea;
    if (!sa || !sb)
        return false;
    if (vertical)
        couple(sa->verticalScrollBar(), sb->verticalScrollBar());
    if (horizontal)
        couple(sa->horizontalScrollBar(), sb->horizontalScrollBar());
    return true;
}

void GwindowCreator::keepScrollBars(GlayoutData *layout)
{
    if (layout && widget(layout)->scrollArea)
        widget(layout)->scrollArea->keepBars = 1;
}

// Takes ownership of rec on every path: it is deleted without a layout, copied and deleted when
// the layout has a record, and kept otherwise. The caller must not use rec afterwards, and it must
// not be the layout's present record.
void GwindowCreator::takeCursor(GlayoutData *layout, KcwcurClass *rec)
{
    if (!layout || !rec) {
        delete rec;
        return;
    }
    Glayout *lay = widget(layout);
    // Copying into the existing record keeps its address, so pointers to it stay valid.
    if (lay->cursorRecord) {
        *lay->cursorRecord = *rec;
        delete rec;
    } else {
        lay->cursorRecord = rec;
    }
    lay->initCursor();
}

void GwindowCreator::initTitel(TitelWidget *titel)
{
    if (titel)
        titel->init();
}

Splitter *GsplitterCreator::newSplitter(R4prog *prog, int orientation, const QString &name, QWidget *parent)
{
    // Only the value of Qt::Vertical gives a vertical splitter; any other number, 0 included,
    // gives a horizontal one.
    return new Splitter(prog, orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal, name, parent);
}

QWidget *GsplitterCreator::widgetOf(Splitter *splitter) { return splitter; }

void GsplitterCreator::initSplitters(QWidget *top)
{
    if (!top)
        return;
    // The search goes down through all levels below top but leaves out top itself, even when that
    // is a splitter.
    for (Splitter *s : top->findChildren<Splitter *>())
        s->init(true);
}

Splitter *GsplitterCreator::asSplitter(QWidget *w) { return qobject_cast<Splitter *>(w); }

void GsplitterCreator::initSplitter(Splitter *splitter, bool withHandles)
{
    if (splitter)
        splitter->init(withHandles);
}

void GsplitterCreator::saveHandleStates(Splitter *splitter)
{
    if (!splitter)
        return;
    // the arrangement's own splitters only, not those inside its windows
    for (int i = 0; i < splitter->count(); ++i) {
        if (auto *h = qobject_cast<SplitterHandle *>(splitter->handle(i)))
            h->splitterSave();
        // The cast gives null for a pane that is not a splitter, and the null test above ends the
        // recursion there.
        saveHandleStates(qobject_cast<Splitter *>(splitter->widget(i)));
    }
}

int GsplitterCreator::handleWidth(R4prog *prog) { return splitterHandleWidth(prog); }

bool GsplitterCreator::foldOption() { return splitterFoldOption(); }

OpaquePtr<WlayoutManager> GsplitterCreator::newWlayoutManager(R4prog *prog, QWidget *parent)
{
    auto *editor = new WlayoutManager(prog, parent);
    // the main widget may delete it first: the pointer then deletes nothing
    QPointer<WlayoutManager> guard(editor);
    // The deleter ignores its argument, which may dangle by then, and asks the guard, which is
    // null once the editor is gone.
    return OpaquePtr<WlayoutManager>(editor, [guard](WlayoutManager *) { delete guard.data(); });
}

bool GsplitterCreator::applyOf(WlayoutManager *editor) { return editor && editor->isChanged(); }

QObject *GsplitterCreator::editorObject(WlayoutManager *editor) { return editor; }

void registerWindowCreator()
{
    static GwindowCreator creator;   // lives as long as the process
    Creators::setWindows(&creator);
    static GsplitterCreator splitters;
    Creators::setSplitters(&splitters);
}
