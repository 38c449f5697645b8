// fwebv.cpp: the web view of a program window and its creator for the controller.
#include "functions/fwebv.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localpathguard.h"
#include "core/systemcolours.h"
#include "core/webviewmodule.h"
#include "functions/windowfit.h"
#include "net/progmsg.h"
#include "net/records/kcfwin.h"
#include "net/wire/kce.h"
#include "program/creators.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QUrl>
#include <cstdlib>

namespace {
constexpr int noWebviewText = 796;   // "Kein Webview zur Event Nummer gefunden:"

// The text shown in the window's place when there is no browser or it failed.
QLabel *messageLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("FwebvMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(12);
    // the client's own word to the user: readable whatever colours the server set
    useSystemColours(label);
    return label;
}

} // namespace

Fwebv::Fwebv(KcfwebvClass *rec, R4prog *prog, R4winClass *win, QWidget *parent)
    : QWidget(parent), record(rec), prog(prog), win(win)
{
    setObjectName(QStringLiteral("Fwebv_") + QString::number(rec ? rec->winEvnr() : 0));
    evnr = rec ? rec->winEvnr() : 0;
    // an engine that refuses to start would end the whole client: it is not tried
    failure = webviewBlockedText(baseData.login.sprache);
    WebviewModule *module = failure.isEmpty() ? webviewModule() : nullptr;
    if (module) {
        WebviewModule::Hooks hooks;
        hooks.loadFinished = [this](bool ok) { emit loadFinished(ok); };
        hooks.titleChanged = [this](const QString &title) { emit titleChanged(title); };
        hooks.failed = [this] { showFailure(webviewFailedText(baseData.login.sprache)); };
        // asked also by a page that the view retires after this view is gone: it holds
        // nothing of the view
        hooks.mayRead = [evnr = evnr](const QString &file, const QString &page) {
            QString why;
            if (localPageMayRead(LocalPathGuard(&baseData), file, page, &why))
                return true;
            DwoPrt::write(QStringLiteral("kcfwebv Evnr:") + QString::number(evnr) + QStringLiteral(" the local page ")
                              + page + QStringLiteral(" may not read ") + file + QStringLiteral(": ") + why,
                          'W');
            return false;
        };
        view = module->newView(this, hooks);
    }
    if (!view) {
        missing = messageLabel(this, failure.isEmpty() ? tr("Web-Ansicht nicht verfügbar") : failure);
    }
    if (!failure.isEmpty())
        reportFailure(QString());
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
    if (!view) {
        if (!failure.isEmpty())
            reportFailure(url.toDisplayString());
        return;
    }
    if (!failure.isEmpty()) {
        // a new load starts a new page process
        failure.clear();
        if (missing)
            missing->hide();
        view->show();
    }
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

void Fwebv::showFailure(const QString &text)
{
    const bool first = failure.isEmpty();
    failure = text;
    if (view)
        view->hide();
    if (!missing) {
        missing = messageLabel(this, QString());
        missing->setGeometry(rect());
    }
    auto *label = static_cast<QLabel *>(missing.data());
    label->setText(text);
    label->show();
    label->raise();
    if (first)
        reportFailure(QString());
}

void Fwebv::reportFailure(const QString &url)
{
    DwoPrt::write(QStringLiteral("kcfwebv Evnr:") + QString::number(evnr) + QLatin1Char(' ') + failure
                      + (url.isEmpty() ? QString() : QStringLiteral(" Url:") + url),
                  'F');
    if (!prog)
        return;
    // the server hears it as an error record naming the view
    auto *err = static_cast<kceerrorTyp *>(std::calloc(1, sizeof(kceerrorTyp)));   // freed by the connection
    if (!err)
        return;
    err->hdr.len = sizeof(kceerrorTyp);
    err->hdr.grp = 'e';
    err->hdr.cmd = 1;
    err->errnr = 1;
    err->detail = 0;
    const QString text = numberedText(baseData.ptxDwo, noWebviewText) + QStringLiteral("Evnr:") + QString::number(evnr)
                         + QStringLiteral(" Url:") + url + QLatin1Char(' ') + failure;
    Conv::cpyKKString(text, reinterpret_cast<uchar *>(err->text), int(sizeof err->text));
    prog->sendCmd(&err->hdr, true, true);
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
