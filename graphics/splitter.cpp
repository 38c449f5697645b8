// splitter.cpp: the splitter of the window arrangement, and the handle's life, model
// look, saved state and painting.
#include "graphics/splitter.h"

#include "base/plainname.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/modelrecords.h"
#include "graphics/splittersel.h"
#include "graphics/splitterstates.h"
#include "program/gdraw.h"
#include "program/r4prog.h"

#include <QChildEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Window-design model measures (millimetres) by wire offset, with the built-in
// model's value before a model is loaded.
constexpr int handleWidthAt = 448;
constexpr int modDesMassAt = 144;
constexpr double builtInHandleWidth = 1.0;
// bit 0 of the design byte at 610: the handles show their fold symbol
constexpr int foldSymbolByte = 610 - 608;

int mmToPix(R4prog *program, double mm)
{
    const Conv *conv = program ? program->getConv() : nullptr;
    return conv ? int(conv->mm2pixH(mm)) : 0;
}

// A widget in a splitter within Splitter::mostPaneExtent either way: its maximum, and
// its minimum, which Qt adds up as well to place them one after the other.
void boundPane(QWidget *w)
{
    const int most = Splitter::mostPaneExtent;
    if (w->maximumWidth() > most || w->maximumHeight() > most)
        w->setMaximumSize(std::min(w->maximumWidth(), most), std::min(w->maximumHeight(), most));
    if (w->minimumWidth() > most || w->minimumHeight() > most)
        w->setMinimumSize(std::min(w->minimumWidth(), most), std::min(w->minimumHeight(), most));
}

} // namespace

double splitterModelMm(int offset, double builtIn)
{
    return baseData.moddes ? baseData.moddes->mass[(offset - modDesMassAt) / 8] : builtIn;
}

int splitterHandleWidth(R4prog *program) { return mmToPix(program, splitterModelMm(handleWidthAt, builtInHandleWidth)); }

bool splitterFoldOption() { return baseData.moddes && (baseData.moddes->scroll[foldSymbolByte] & 0x01); }

// ---- Splitter

Splitter::Splitter(R4prog *prog, Qt::Orientation orientation, const QString &name, QWidget *parent)
    : QSplitter(orientation, parent), program(prog)
{
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AcceptTouchEvents);
    init(false);
}

void Splitter::init(bool withHandles)
{
    setHandleWidth(splitterHandleWidth(program));
    setChildrenCollapsible(false);
    setAutoFillBackground(true);
    if (program)
        background = program->getModBrush(char(-1));
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, background);
    setPalette(pal);
    if (!withHandles)
        return;
    for (int i = 0; i < count(); ++i)
        if (auto *h = qobject_cast<SplitterHandle *>(handle(i)))
            h->init();
    update();
}

bool Splitter::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // the handles take touches; the splitter itself lets them pass
        return false;
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Qt adds up the maxima here. A widget may have been given a larger one since it
        // came in (a window whose maximum is its content's height), and a widget that
        // changes its maximum asks its splitter for this layout.
        boundPanes(nullptr);
        return QSplitter::event(e);
    default:
        return QSplitter::event(e);
    }
}

void Splitter::childEvent(QChildEvent *e)
{
    // before Qt measures the widget that comes in: it measures it as it is put in. (A
    // widget that leaves keeps the measure: no screen tells the difference, and a child
    // that is removed may be one that is being destroyed.)
    if (e->added() && e->child()->isWidgetType())
        boundPane(static_cast<QWidget *>(e->child()));
    // Qt adds up the maxima of all it holds as one comes or goes, before it reads the
    // layout request of one that changed its maximum meanwhile
    if (e->added() || e->removed())
        boundPanes(e->removed() ? e->child() : nullptr);
    QSplitter::childEvent(e);
}

void Splitter::boundPanes(const QObject *leaving)
{
    for (int i = 0; i < count(); ++i)
        if (QWidget *w = widget(i); static_cast<QObject *>(w) != leaving)
            boundPane(w);
}

R4prog *Splitter::getProgram() const { return program; }

QSize Splitter::sizeHint() const { return QSplitter::sizeHint(); }

void Splitter::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), background);
}

QSplitterHandle *Splitter::createHandle() { return new SplitterHandle(program, orientation(), this); }

// ---- SplitterHandle: life and look

SplitterHandle::SplitterHandle(R4prog *prog, Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent), program(prog)
{
    if (prog)
        programName = prog->programName();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AcceptTouchEvents);
    init();
    // Qt names a handle after the widget that follows it: then its state is known
    connect(this, &QObject::objectNameChanged, this, &SplitterHandle::splitterRestore);
}

SplitterHandle::~SplitterHandle()
{
    splitterSave();
    delete panel;
}

SplitterSel *SplitterHandle::getPanel()
{
    // a window of its own with three buttons: made when first shown (or asked for),
    // with the model's look of that moment
    if (!panel)
        panel = new SplitterSel(program, this);
    return panel;
}

void SplitterHandle::init()
{
    symbolScale = 1.0;
    symbolCount = 1;
    onSymbol = false;
    showFoldSym = splitterFoldOption();
    sizeVerCursor = QCursor(Qt::SizeVerCursor);
    sizeHorCursor = QCursor(Qt::SizeHorCursor);
    splitter = splitter ? splitter : qobject_cast<QSplitter *>(parentWidget());
    vertical = orientation() == Qt::Vertical;
    symbolLength = splitter ? splitter->handleWidth() : 0;
    if (program) {
        background = program->getModBrush(char(-109));
        hoverBackground = program->getModBrush(char(-110));
        symbolBrush = program->getModBrush(char(-109));
    }
    foldDirection = 0;
}

QWidget *SplitterHandle::getSplitterWidget() const
{
    return splitter ? splitter->widget(splitter->indexOf(const_cast<SplitterHandle *>(this))) : nullptr;
}

void SplitterHandle::setShowFoldSym(bool show)
{
    showFoldSym = show;
    update();
}

void SplitterHandle::aUpdate(bool force)
{
    if (!hovered || force) {
        hovered = !force;
        update();
    }
}

void SplitterHandle::checkFoldDirection()
{
    if ((!vertical && (foldDirection == 1 || foldDirection == 2))
        || (vertical && (foldDirection == 3 || foldDirection == 4)))
        foldDirection = 0;
}

// ---- saved state

QString SplitterHandle::splitterStatePath(const QString &name)
{
    const QString base = baseData.basePfad;
    if (base.isEmpty() || !isPlainFileName(name))
        return QString();
    // the client's own files of that folder are no program's state file: a program
    // named so would have its splitters written into the settings (r4dwo.ini) or the
    // icon editor's state (ficoedit_N.ini); compared without case, as some file
    // systems do
    if (name.compare(QLatin1String("r4dwo"), Qt::CaseInsensitive) == 0
        || name.startsWith(QLatin1String("ficoedit_"), Qt::CaseInsensitive))
        return QString();
    const QDir dir(base);
    const QString path = dir.absoluteFilePath(name + QStringLiteral(".ini"));
    // the name is one file name, yet the joined path must still lie in the folder
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(dir.absolutePath()))
        return QString();
    return path;
}

QString SplitterHandle::stateFile()
{
    const QString path = splitterStatePath(programName);
    // once per program (or per handle without one)
    bool &logged = program ? program->splitterNameRefused : refusedLogged;
    if (path.isEmpty() && !logged) {
        logged = true;
        DwoPrt::write(QStringLiteral("SplitterHandle: program name \"") + programName
                          + QStringLiteral("\" is no file name in the work directory or names a file of "
                                           "the client's own there; the fold state is kept in memory only"),
                      'F');
    }
    return path;
}

void SplitterHandle::splitterSave()
{
    checkFoldDirection();
    const QString path = stateFile();
    if (path.isEmpty())
        return;
    SplitterStates::State st;
    st.fak = sizeFactor;
    st.folddi = foldDirection;
    st.stflag = stateFlags;
    SplitterStates::write(path, objectName(), st);
}

void SplitterHandle::splitterRestore()
{
    const QString path = stateFile();
    if (!path.isEmpty()) {
        const SplitterStates::State st = SplitterStates::read(path, objectName());
        sizeFactor = st.fak;
        foldDirection = st.folddi;
        stateFlags = st.stflag;
    }
    checkFoldDirection();
}

// ---- painting and the symbol's zone

namespace {
struct FoldSym {
    double length = 0;   // L
    double x = 0;        // reference point
    double y = 0;
    int kind = 0;        // 1..4
};

// Where and which way the fold symbol is drawn in a handle of width x height.
FoldSym foldSym(double hintHeight, int width, int height, bool vertical, bool isFolded, bool towardsPrevious)
{
    FoldSym s;
    s.length = 2 * hintHeight;
    const double w = width;
    const double h = height;
    // folded and towards the preceding widget point the same way
    const bool down = isFolded == towardsPrevious;
    if (vertical) {
        s.x = w / 2 + 1.5 * s.length;
        s.kind = down ? 4 : 3;
        s.y = down ? h : 0;
    } else {
        s.y = h / 2 + 1.5 * s.length;
        s.kind = down ? 2 : 1;
        s.x = down ? w : 0;
    }
    return s;
}
} // namespace

bool SplitterHandle::symbolShown() const { return showFoldSym && !(stateFlags & symbolOff); }

QRect SplitterHandle::foldSymZone() const
{
    if (!symbolShown())
        return QRect();
    const FoldSym s = foldSym(sizeHint().height(), width(), height(), vertical, getIsFolded(),
                              stateFlags & foldPrevious);
    const double band = 3 * symbolCount * s.length;
    if (vertical)
        return QRect(QPoint(int(s.x - band), 0), QPoint(int(s.x) - 1, height() - 1));
    return QRect(QPoint(0, int(s.y - band)), QPoint(width() - 1, int(s.y) - 1));
}

bool SplitterHandle::getIsInFoldSym(QPoint pos) const { return foldSymZone().contains(pos); }

void SplitterHandle::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), hovered ? hoverBackground : background);
    if (!symbolShown())
        return;
    const QRect vp = p.viewport();
    const FoldSym s = foldSym(sizeHint().height(), vp.right() + 1, vp.bottom() + 1, vertical, getIsFolded(),
                              stateFlags & foldPrevious);
    symbolLength = s.length;
    symbolX = s.x;
    symbolY = s.y;
    if (Gdraw *g = program ? program->getGdraw() : nullptr)
        g->drawSplitterSym(s.x, s.y, s.length, symbolScale, s.kind, symbolCount, symbolBrush, p);
}
