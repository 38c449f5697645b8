// webviewplugin.cpp: browser views through Qt WebEngine.
#include "webview/webviewplugin.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Schemes whose content stays on this machine.
bool isLocalScheme(const QString &scheme)
{
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("blob")
           || scheme == QLatin1String("qrc") || scheme == QLatin1String("about");
}

// A page from a file: URL may load its own local parts, but nothing from elsewhere:
// a request to another host would carry what the page read.
class LocalPageInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const bool fromFile = info.firstPartyUrl().isLocalFile()
                              || info.initiator().scheme() == QLatin1String("file");
        if (fromFile && !isLocalScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

// The page of a view: a file: page does not navigate away to a remote address by
// itself (a link, a script, a form); the client's own load still may.
class GuardedPage : public QWebEnginePage {
public:
    explicit GuardedPage(QObject *parent) : QWebEnginePage(parent)
    {
        setUrlRequestInterceptor(new LocalPageInterceptor(this));
        QWebEngineSettings *s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool isMainFrame) override
    {
        if (type != NavigationTypeTyped && url().isLocalFile() && !isLocalScheme(target.scheme()))
            return false;
        return QWebEnginePage::acceptNavigationRequest(target, type, isMainFrame);
    }
};

} // namespace

QWidget *WebviewPlugin::newView(QWidget *parent, const Hooks &hooks)
{
    QWebEngineSettings *settings = QWebEngineSettings::defaultSettings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    QWebEngineProfile::defaultProfile()->setUseForGlobalCertificateVerification();

    auto *view = new QWebEngineView(parent);
    auto *page = new GuardedPage(view);   // owned by the view
    view->setPage(page);
    // the view is the context: nothing is reported once it is gone
    if (hooks.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, view, hooks.loadFinished);
    if (hooks.titleChanged)
        QObject::connect(view, &QWebEngineView::titleChanged, view, hooks.titleChanged);
    if (hooks.failed) {
        const auto failed = hooks.failed;
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view,
                         [failed](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status != QWebEnginePage::NormalTerminationStatus)
                                 failed();
                         });
    }
    return view;
}

void WebviewPlugin::load(QWidget *view, const QUrl &url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        web->load(url);
}
