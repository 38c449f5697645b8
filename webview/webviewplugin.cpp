// webviewplugin.cpp: browser views through Qt WebEngine.
#include "webview/webviewplugin.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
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

// Takes from a local page (file:, and the blank, data: or blob: frames a local page
// makes) what opens a connection without an URL request that the interceptor could
// block: WebSocket, WebRTC and workers. It runs before any script of the page, in
// every frame that loads a document. A policy that the page cannot lift forbids
// connections and workers in the page and in the frames it makes; WebRTC, which no
// policy covers, is taken from the page's window and from each frame's own window
// (a new frame's first, empty document gets no injected script) before the page can
// reach it: when the frame is asked for, and after every call that inserts elements.
const char localPageGuardJs[] = R"JS((function () {
    var p = location.protocol, local = p === 'file:';
    if (!local && p !== 'http:' && p !== 'https:') {
        try { local = window.top.location.protocol === 'file:'; } catch (e) { local = true; }
    }
    if (!local)
        return;
    try {
        var meta = document.createElement('meta');
        meta.httpEquiv = 'Content-Security-Policy';
        meta.content = "connect-src 'none'; worker-src 'none'";
        if (document.head) {
            document.head.appendChild(meta);
        } else if (!document.documentElement) {
            // the policy holds once its element was in a head; the parser builds the real one
            var html = document.createElement('html'), head = document.createElement('head');
            head.appendChild(meta);
            html.appendChild(head);
            document.appendChild(html);
            document.removeChild(html);
        }
    } catch (e) {}
    var names = ['WebSocket', 'RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',
                 'RTCSessionDescription', 'RTCIceCandidate', 'Worker', 'SharedWorker'];
    var strip = function (w) {
        if (!w)
            return;
        names.forEach(function (n) {
            try { Object.defineProperty(w, n, {value: undefined, writable: false, configurable: false}); } catch (e) {}
        });
        try {
            for (var i = 0; i < w.length; ++i)
                strip(w[i]);
        } catch (e) {}
    };
    strip(window);
    var guardGetter = function (proto, prop, toWindow) {
        var d = proto && Object.getOwnPropertyDescriptor(proto, prop);
        if (!d || !d.get)
            return;
        Object.defineProperty(proto, prop, {configurable: false, enumerable: d.enumerable, get: function () {
            var v = d.get.call(this);
            try { strip(toWindow(v)); } catch (e) {}
            return v;
        }});
    };
    ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'].forEach(function (t) {
        var proto = window[t] && window[t].prototype;
        guardGetter(proto, 'contentWindow', function (v) { return v; });
        guardGetter(proto, 'contentDocument', function (v) { return v && v.defaultView; });
    });
    var after = function (proto, name) {
        var f = proto && proto[name];
        if (typeof f !== 'function')
            return;
        Object.defineProperty(proto, name, {configurable: false, writable: false, value: function () {
            try { return f.apply(this, arguments); } finally { strip(window); }
        }});
    };
    var afterSet = function (proto, prop) {
        var d = proto && Object.getOwnPropertyDescriptor(proto, prop);
        if (!d || !d.set)
            return;
        Object.defineProperty(proto, prop, {configurable: false, enumerable: d.enumerable, get: d.get, set: function (v) {
            try { d.set.call(this, v); } finally { strip(window); }
        }});
    };
    ['appendChild', 'insertBefore', 'replaceChild'].forEach(function (n) { after(Node.prototype, n); });
    ['append', 'prepend', 'before', 'after', 'replaceWith', 'insertAdjacentElement', 'insertAdjacentHTML']
        .forEach(function (n) { after(Element.prototype, n); });
    ['append', 'prepend', 'write', 'writeln'].forEach(function (n) { after(Document.prototype, n); });
    ['append', 'prepend'].forEach(function (n) { after(DocumentFragment.prototype, n); });
    ['insertNode', 'surroundContents'].forEach(function (n) { after(Range.prototype, n); });
    afterSet(Element.prototype, 'innerHTML');
    afterSet(Element.prototype, 'outerHTML');
    // frames the parser makes from the page's text: the observer runs before the
    // parser runs the page's next script
    new MutationObserver(function () { strip(window); }).observe(document, {childList: true, subtree: true});
})();)JS";

QWebEngineScript localPageGuard()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("r4dwo-local-page-guard"));
    script.setSourceCode(QString::fromLatin1(localPageGuardJs));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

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
        // a page that still reaches WebRTC offers no address of this machine's networks
        s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        scripts().insert(localPageGuard());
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
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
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
