// r4prog_webv.cpp: the program's web views: windows of their own whose browser the
// functions layer makes through its creator.
#include "program/r4prog.h"

#include "core/dwoprt.h"
#include "core/r4check.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QUrl>

namespace {
constexpr int webvTitleKind = 10;   // what the buttons of a web view's title bar report
}

void R4prog::doFwebv(KcfwebvClass *rec)
{
    std::unique_ptr<KcfwebvClass> owned(rec);
    if (!rec)
        return;
    WebviewCreator *maker = Creators::webviews();
    R4_CHECK(maker, return);
    const quint8 fkt = rec->windowFkt();
    if (KcfwinPart::isCreate(fkt)) {
        const int index = wwinNew(rec->winEvnr(), webvTitleKind, 0, &rec->wwin, rec->wkno);
        R4winClass *win = windows().value(index);
        R4_CHECK(win && win->widget, return);
        // the view takes the record; it shows nothing until the first address
        Fwebv *view = maker->newFwebv(owned.release(), this, win, win->widget.data());
        win->fwebv = maker->widgetOf(view);
        fwebvList.append(view);
        return;
    }
    Fwebv *view = nullptr;
    for (Fwebv *v : qAsConst(fwebvList)) {
        const KcfwebvClass *r = maker->record(v);
        if (r && r->winEvnr() == rec->winEvnr()) {
            view = v;
            break;
        }
    }
    if (!view) {
        showMsg(796, QStringLiteral("Evnr:") + QString::number(rec->winEvnr()) + QStringLiteral(" Url:") + rec->url);
        return;
    }
    switch (fkt) {
    case 5: {
        *maker->record(view) = *rec;
        maker->load(view, QUrl(rec->url, QUrl::TolerantMode));
        setTitelText(maker->window(view), rec->wwin.title, rec->wwin.tip);
        return;
    }
    case 2:
    case 7:
        // the view goes with its window's widget and takes its record along
        fwebvList.removeOne(view);
        deleteR4win(maker->window(view), true, fkt == 7);
        return;
    default:
        return;
    }
}

void R4prog::setTitelText(R4winClass *win, const QString &title, const QString &tip)
{
    WindowCreator *wc = Creators::windows();
    if (!win || !win->titelWidget || !wc)
        return;
    for (TitelWidget *t : qAsConst(titelList)) {
        if (wc->widgetOf(t) == win->titelWidget) {
            wc->setTitel(t, title, tip);
            return;
        }
    }
}
