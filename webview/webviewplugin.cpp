// webviewplugin.cpp: browser views through Qt WebEngine.
#include "webview/webviewplugin.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

QWidget *WebviewPlugin::newView(QWidget *parent, const Hooks &hooks)
{
    QWebEngineSettings *settings = QWebEngineSettings::defaultSettings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    QWebEngineProfile::defaultProfile()->setUseForGlobalCertificateVerification();

    auto *view = new QWebEngineView(parent);
    // the view is the context: nothing is reported once it is gone
    if (hooks.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, view, hooks.loadFinished);
    if (hooks.titleChanged)
        QObject::connect(view, &QWebEngineView::titleChanged, view, hooks.titleChanged);
    return view;
}

void WebviewPlugin::load(QWidget *view, const QUrl &url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        web->load(url);
}
