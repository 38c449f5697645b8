// fwebv.cpp: the web view of a program window and its creator for the controller.
#include "functions/fwebv.h"

#include "core/webviewmodule.h"
#include "functions/windowfit.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QUrl>

Fwebv::Fwebv(KcfwebvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent)
    : QWidget(parent), record(rec), prog(prog), win(win)
{
    setObjectName(QStringLiteral("Fwebv_") + QString::number(rec ? rec->winEvnr() : 0));
    evnr = rec ? rec->winEvnr() : 0;
    if (WebviewModule *module = webviewModule()) {
        WebviewModule::Hooks hooks;
        hooks.loadFinished = [this](bool ok) { emit loadFinished(ok); };
        hooks.titleChanged = [this](const QString &title) { emit titleChanged(title); };
        view = module->newView(this, hooks);
    }
    if (!view) {
        auto *label = new QLabel(tr("Web-Ansicht nicht verfügbar"), this);
        label->setAlignment(Qt::AlignCenter);
        missing = label;
    }
    if (win)
        titel = win->titelWidget.data();
    if (titel)
        titel->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);
    fitWindow();
    show();
}

Fwebv::~Fwebv()
{
    // the browser goes first, while this object can still take its last reports
    delete view.data();
    if (prog)
        prog->fwebvList.removeOne(this);
}

void Fwebv::load(const QUrl &url)
{
    if (!view)
        return;
    if (WebviewModule *module = webviewModule())
        module->load(view, url);
}

bool Fwebv::eventFilter(QObject *watched, QEvent *ev)
{
    if ((watched == parentWidget() || watched == titel.data()) && changesPlace(ev))
        fitWindow();
    return QWidget::eventFilter(watched, ev);
}

void Fwebv::resizeEvent(QResizeEvent *ev)
{
    QWidget::resizeEvent(ev);
    const QRect inner(QPoint(0, 0), ev->size());
    if (view)
        view->setGeometry(inner);
    if (missing)
        missing->setGeometry(inner);
}

void Fwebv::fitWindow()
{
    fitBelowTitle(this, titel.data());
}

namespace {

class FwebvMaker : public WebviewCreator {
public:
    Fwebv *newFwebv(KcfwebvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent) override
    {
        return new Fwebv(rec, prog, win, parent);   // owned by parent
    }
    KcfwebvClass *record(Fwebv *view) override { return view ? view->getRecord() : nullptr; }
    R4winClass *window(Fwebv *view) override { return view ? view->getWindow() : nullptr; }
    QWidget *widgetOf(Fwebv *view) override { return view; }
    void load(Fwebv *view, const QUrl &url) override
    {
        if (view)
            view->load(url);
    }
};

} // namespace

void registerWebviewCreator()
{
    static FwebvMaker maker;   // lives as long as the process
    Creators::setWebviews(&maker);
}
