// r4prog.cpp: construction and tear-down of the program controller, its program
// record, its fonts and field editors, and its message box.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/printmodule.h"
#include "core/ptx.h"
#include "core/r4check.h"
#include "net/records/flistdata.h"
#include "net/records/ftreedata.h"
#include "net/records/kcbclasses.h"
#include "net/sercom.h"
#include "program/creators.h"
#include "program/fshow.h"
#include "program/gdraw.h"
#include "program/r4icon.h"
#include "program/r4win.h"

#include <QFileSystemWatcher>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QPdfWriter>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {
// Controllers alive (made and deleted in the GUI thread): the icon cache of the
// process is theirs, and the last one frees it.
int liveControllers = 0;
} // namespace

R4prog::R4prog(int slot, const kcrbhwinfoTyp &hw)
    : slot(slot), base(&baseData), conv(std::make_unique<Conv>(hw)), hwinfo(hw)
{
    ++liveControllers;
    // the drawing functions come with this program's screen conversions
    gdraw = makeOpaque(new Gdraw(this, conv.get()));
    for (int i = 0; i < modFontSlots; ++i)
        modFonts.append(nullptr);
    for (int i = 0; i < proFontSlots; ++i)
        proFonts.append(nullptr);
    // the head-less print server paints nothing and reports no geometry
    if (base->psPort == 0) {
        checkEnabledTimer = new QTimer(this);
        checkEnabledTimer->setSingleShot(true);
        checkEnabledTimer->setInterval(checkEnabledMs);
        connect(checkEnabledTimer, &QTimer::timeout, this, &R4prog::onCheckEnabled);
        ewinTimer = new QTimer(this);
        ewinTimer->setSingleShot(true);
        ewinTimer->setInterval(ewinMs);
        connect(ewinTimer, &QTimer::timeout, this, &R4prog::onEwinTimer);
    }
    toolMenuIndex = -1;
}

R4prog::~R4prog()
{
    paintingOn.store(false);

    // an open message moves to the first program, which outlives this one
    handOverMsg();

    // a job cut short: the painter lets go of its device before the device goes
    if (painter && painter->isActive())
        painter->end();
    painter.reset();

    gdraw.reset();
    // a check still running would post to a controller that is going
    endWsc();
    if (sercom) {
        // a connection whose thread still runs would lose the floor under it
        R4_CHECK(!thread || thread->isFinished(), sercom = nullptr);
        delete sercom;
        sercom = nullptr;
    }
    {
        QMutexLocker lock(&progMutex);
        delete prog;
        prog = nullptr;
    }
    wlayoutManager.reset();
    delete checkEnabledTimer;
    checkEnabledTimer = nullptr;
    delete ewinTimer;
    ewinTimer = nullptr;
    delete progress.data();
    if (process) {
        // a program it still waits for is not reported to a controller that is gone
        process->disconnect(this);
        delete process;
        process = nullptr;
    }
    fileWatcher.reset();
    qDeleteAll(fshowList);
    fshowList.clear();

    // the media views before the windows: a view may sit in another window's layout,
    // and each view clears its own window's entry as it goes
    if (MediaViewCreator *mc = Creators::mediaViews()) {
        while (!fmedvList.isEmpty())
            mc->deleteFmedv(fmedvList.takeLast());
    }

    // each window whole, the last first
    {
        QMutexLocker lock(&winMutex);
        // a window leaving a splitter resizes the others: their passes must not run now
        for (R4winClass *win : qAsConst(winList))
            if (win->widget)
                win->widget->removeEventFilter(this);
        while (!winList.isEmpty())
            delete winList.takeLast();
        aktWin = nullptr;
        titelList.clear();
        mainTitel = nullptr;
        kwlayoutList.clear();
    }
    {
        // the connection thread has stopped: nobody looks these up any more
        QMutexLocker lock(&funcMutex);
        lastTree = nullptr;
        qDeleteAll(ftreeList);
        ftreeList.clear();
    }
    // list widgets went with their windows and left the lists; a list without a
    // window is deleted without the lock, which its widget's destructor would take
    QList<FlistData *> lists;
    {
        QMutexLocker lock(&funcMutex);
        lists.swap(flistList);
    }
    qDeleteAll(lists);

    if (QWidget *w = mainWidget.load())
        w->close();

    deleteFonts();

    checkEdit.reset();
    lineEdit.reset();
    textEdit.reset();
    aktEdit = nullptr;

    // a painter still drawing on the printer ends before its device goes
    if (painter && painter->isActive())
        painter->end();
    printer.reset();
    painter.reset();
    pdfWriter.reset();
    pdfFile.reset();

    // the windows that showed the cached icons are gone with their controllers
    forgetIconWaiters();
    if (--liveControllers == 0)
        clearIconCache();
}

bool R4prog::hasProgram() const
{
    QMutexLocker lock(&progMutex);
    return prog != nullptr;
}

QString R4prog::programName() const
{
    QMutexLocker lock(&progMutex);
    return prog ? prog->progName : QString();
}

bool R4prog::getProgram(KcbprogClass &out) const
{
    QMutexLocker lock(&progMutex);
    if (!prog)
        return false;
    out = *prog;
    return true;
}

void R4prog::setProgram(KcbprogClass *rec)
{
    KcbprogClass *old;
    {
        QMutexLocker lock(&progMutex);
        old = prog;
        prog = rec;
    }
    delete old;
}

void R4prog::setMainWidget(QWidget *w)
{
    if (QWidget *old = mainWidget.load())
        disconnect(old, &QObject::destroyed, this, nullptr);
    mainWidget.store(w);
    // the window that owns the widget may delete it before the controller goes
    if (w)
        connect(w, &QObject::destroyed, this, [this] { mainWidget.store(nullptr); });
}

void R4prog::setHwinfo(const kcrbhwinfoTyp &hw)
{
    if (printMeasures)
        screenHwinfo = hw;
    applyHwinfo(hw);
}

void R4prog::applyHwinfo(const kcrbhwinfoTyp &hw)
{
    // in place: layouts, editors and the drawing object hold this one object
    conv->setHwinfo(hw);
    {
        QMutexLocker lock(&progfabMutex);   // the connection rounds program records with it
        hwinfo = hw;
    }
    // the same drawing object, measured anew on the new screen
    if (gdraw)
        gdraw->init();
}

void R4prog::deleteFonts()
{
    QMutexLocker lock(&fontMutex);
    // the slots stay: a font number indexes the lists directly
    for (QFont *&f : modFonts) {
        delete f;
        f = nullptr;
    }
    for (QFont *&f : proFonts) {
        delete f;
        f = nullptr;
    }
}

namespace {
template <class T>
T *makeEditor(R4prog *prog, OpaquePtr<T> &editor, FeldEdit *&face,
              OpaquePtr<T> (FieldCreator::*make)(R4prog *, QWidget *))
{
    if (editor)
        return editor.get();
    FieldCreator *fieldCreator = Creators::fields();
    R4_CHECK(fieldCreator, return nullptr);
    editor = (fieldCreator->*make)(prog, prog->getMainWidget());
    face = fieldCreator->feldEdit(editor.get());
    return editor.get();
}
} // namespace

LineEdit *R4prog::getLineEdit() { return makeEditor(this, lineEdit, lineFeld, &FieldCreator::newLineEdit); }

TextEdit *R4prog::getTextEdit() { return makeEditor(this, textEdit, textFeld, &FieldCreator::newTextEdit); }

CheckEdit *R4prog::getCheckEdit() { return makeEditor(this, checkEdit, checkFeld, &FieldCreator::newCheckEdit); }
