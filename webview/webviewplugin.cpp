// webviewplugin.cpp: browser views through Qt WebEngine.
#include "webview/webviewplugin.h"

#include <QTimer>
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

// What a page of local content may request: its files, and the blob: and data: parts
// that the page makes of itself. Nothing of these leaves the machine.
bool isLocalScheme(const QString &scheme)
{
    return scheme == QLatin1String("file") || scheme == QLatin1String("blob") || scheme == QLatin1String("data");
}

// An address the server names that shows content from this machine rather than from
// a web server: a file, or a data: page the server wrote into the address itself.
bool isLocalContent(const QUrl &url)
{
    return url.isLocalFile() || isLocalScheme(url.scheme());
}

// Where a page's content came from, which decides what it may do: the server's
// address that is not local (anything the web gives), or a local one, and then the
// file the server named (none for a data: page).
struct Origin {
    bool local = false;
    QString page;   // the local path of the named file: what the page's files are read by
    bool operator==(const Origin &o) const { return local == o.local && page == o.page; }
    bool operator!=(const Origin &o) const { return !(*this == o); }
};

Origin originOf(const QUrl &url)
{
    Origin o;
    o.local = isLocalContent(url);
    if (url.isLocalFile())
        o.page = url.toLocalFile();
    return o;
}

// Every request of a page of local content, whatever document or frame of the page
// makes it (a blob: or data: page it went on to, a worker, a WebSocket handshake, a
// picture, a script, a frame): only the local schemes pass, and of the files only
// those that the client's rule lets a page from the named file read (its own folder
// and below, nothing hidden or protected). A refused file and a missing one look the
// same to the page.
class LocalPageInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    LocalPageInterceptor(QObject *parent, QString page,
                         std::function<bool(const QString &, const QString &)> mayRead)
        : QWebEngineUrlRequestInterceptor(parent), page(std::move(page)), mayRead(std::move(mayRead))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (!isLocalScheme(url.scheme()))
            info.block(true);
        else if (url.scheme() == QLatin1String("file") && !readable(url))
            info.block(true);
    }

private:
    bool readable(const QUrl &url) const
    {
        // a file of another host is none of this machine's
        const QString host = url.host();
        if (page.isEmpty() || !mayRead || (!host.isEmpty() && host != QLatin1String("localhost")))
            return false;
        return mayRead(url.toLocalFile(), page);
    }

    const QString page;
    const std::function<bool(const QString &, const QString &)> mayRead;
};

// Takes from every window of a page of local content what connects without an URL
// request the interceptor could refuse (WebRTC's STUN and TURN) or from where no page
// should (WebSocket, workers): the constructors go before any script of the page runs,
// in the page's window and in every frame's. A frame that loads a document gets this
// script itself; a new frame's first, empty document does not, and the page can reach
// its window in the same call that made the frame. A page reaches a frame's window
// only by index (frames[i], of a window it has), or from the frame's element (its
// window, its document, its SVG document), or as a window that open() or a message
// hands it. So every DOM function and setter of each window is wrapped to guard, before
// it returns, every window reachable by index from every window guarded so far (a frame
// in a shadow tree is listed by none, a frame in such a frame's document by that
// frame's window); and whatever hands a window back guards that window, and its frames,
// before the page holds it. What runs inside such a call first (mutation and load
// events, a script that document.write writes) meets the guard before the page's code.
// Everything the guard calls later is taken now: the page may replace what it likes.
const char localPageGuardJs[] = R"JS((function () {
    var define = Object.defineProperty, describe = Object.getOwnPropertyDescriptor,
        ownNames = Object.getOwnPropertyNames, apply = Reflect.apply,
        uncurry = function (f) { return Function.prototype.bind.call(Function.prototype.call, f); },
        hasOwn = uncurry(Object.prototype.hasOwnProperty), indexOf = uncurry(String.prototype.indexOf),
        charCodeAt = uncurry(String.prototype.charCodeAt), substring = uncurry(String.prototype.substring),
        toText = String, lengthOf = (describe(window, 'length') || describe(Window.prototype, 'length')).get,
        closedOf = (describe(window, 'closed') || describe(Window.prototype, 'closed')).get,
        defaultViewOf = describe(Document.prototype, 'defaultView').get;
    var gone = ['WebSocket', 'Worker', 'SharedWorker', 'ServiceWorker', 'ServiceWorkerContainer',
                'ServiceWorkerRegistration', 'RTCPeerConnection', 'webkitRTCPeerConnection'];
    var kinds = ['Node', 'Element', 'CharacterData', 'DocumentType', 'Document', 'HTMLDocument',
                 'DocumentFragment', 'ShadowRoot', 'Range', 'HTMLElement'];
    var frameOwners = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement', 'HTMLEmbedElement'];
    var busy = false;
    var known = [];   // every window guarded here, while it is open

    var removed = function (name) {
        for (var i = 0; i < gone.length; ++i)
            if (gone[i] === name)
                return true;
        return indexOf(name, 'RTC') === 0 || indexOf(name, 'webkitRTC') === 0;
    };
    // WebSocket is taken last: a window without it is guarded
    var guarded = function (w) {
        var d = describe(w, 'WebSocket');
        return !!d && !d.configurable && hasOwn(d, 'value') && d.value === undefined;
    };
    var take = function (o, name) {
        try { define(o, name, {__proto__: null, value: undefined, writable: false, configurable: false}); } catch (e) {}
    };
    var isOpen = function (w) {
        try { return !apply(closedOf, w, []); } catch (e) { return false; }
    };
    var sweep = function () {
        if (busy)
            return;
        busy = true;
        try {
            var n = known.length, i;
            for (i = 0; i < n; ++i)
                walk(known[i]);
            var open = [];
            for (i = 0; i < known.length; ++i)
                if (isOpen(known[i]))
                    open[open.length] = known[i];
            known = open;
        } finally {
            busy = false;
        }
    };
    // w and its frames; a window of another origin brings its own guard with its document
    var walk = function (w) {
        try {
            if (!guarded(w))
                guard(w);
        } catch (e) {
            return;
        }
        var n = 0;
        try { n = apply(lengthOf, w, []); } catch (e) {}
        for (var i = 0; i < n; ++i)
            walk(w[i]);
    };
    // the window of r, a window or a document; null for anything else
    var windowOf = function (r) {
        if (r === null || typeof r !== 'object')
            return null;
        var w = r;
        try { w = apply(defaultViewOf, r, []); } catch (e) {}
        try { apply(lengthOf, w, []); } catch (e) { return null; }
        return w;
    };
    var handBack = function (r) {
        var w = windowOf(r);
        if (!w)
            return;
        var was = busy;
        busy = true;
        try { walk(w); } finally { busy = was; }
    };
    var after = function (f) {
        return function () {
            try { return apply(f, this, arguments); } finally { sweep(); }
        };
    };
    // the same for what may hand a window back
    var handing = function (f) {
        return function () {
            var r;
            try { r = apply(f, this, arguments); } finally { sweep(); }
            handBack(r);
            return r;
        };
    };
    var wrapAll = function (p, wrap) {
        var names = ownNames(p);
        for (var i = 0; i < names.length; ++i) {
            var d = describe(p, names[i]);
            if (names[i] === 'constructor' || !d || !d.configurable)
                continue;
            try {
                if (hasOwn(d, 'value') && typeof d.value === 'function')
                    define(p, names[i], {__proto__: null, value: wrap(d.value), writable: false,
                                         enumerable: d.enumerable, configurable: false});
                else if (hasOwn(d, 'set') && d.set)
                    define(p, names[i], {__proto__: null, get: d.get, set: wrap(d.set),
                                         enumerable: d.enumerable, configurable: false});
            } catch (e) {}
        }
    };
    var wrapGetter = function (p, name) {
        var d = p && describe(p, name);
        if (d && d.get && d.configurable)
            define(p, name, {__proto__: null, get: handing(d.get), enumerable: d.enumerable, configurable: false});
    };
    // the written text goes in one call per tag: a frame that it makes is guarded
    // before a script written after it runs (the parser reads the pieces as the whole)
    var splitWrite = function (write, newline) {
        return function () {
            var text = '', from = 0, i;
            for (i = 0; i < arguments.length; ++i)
                text += toText(arguments[i]);
            if (newline)
                text += '\n';
            try {
                for (i = 1; i < text.length; ++i) {
                    var c = charCodeAt(text, i) | 0x20;
                    if (charCodeAt(text, i - 1) === 60 && c >= 97 && c <= 122 && i - 1 > from) {
                        apply(write, this, [substring(text, from, i - 1)]);
                        sweep();
                        from = i - 1;
                    }
                }
                apply(write, this, [substring(text, from)]);
            } finally {
                sweep();
            }
        };
    };
    var policy = function (doc) {
        // connections and workers refused by a policy the page cannot lift
        var meta = doc.createElement('meta');
        meta.httpEquiv = 'Content-Security-Policy';
        meta.content = "connect-src 'none'; worker-src 'none'";
        if (doc.head) {
            doc.head.appendChild(meta);
        } else if (!doc.documentElement) {
            // the policy holds once its element was in a head; the parser builds the real one
            var html = doc.createElement('html'), head = doc.createElement('head');
            head.appendChild(meta);
            html.appendChild(head);
            doc.appendChild(html);
            doc.removeChild(html);
        }
    };
    var guard = function (w) {
        var names = ownNames(w), i;
        for (i = 0; i < names.length; ++i)
            if (names[i] !== 'WebSocket' && removed(names[i]))
                take(w, names[i]);
        for (i = 0; i < gone.length; ++i)
            if (gone[i] !== 'WebSocket')
                take(w, gone[i]);
        try { take(w.Navigator.prototype, 'serviceWorker'); } catch (e) {}
        try { policy(w.document); } catch (e) {}
        known[known.length] = w;
        var sweepHere = function () { sweep(); };
        // events that run the page's code inside a call that made a frame
        w.addEventListener('DOMNodeInserted', sweepHere, true);
        // an element's load event stops at its document
        w.document.addEventListener('load', sweepHere, true);
        try { new w.MutationObserver(sweepHere).observe(w.document, {__proto__: null, childList: true, subtree: true}); } catch (e) {}
        var dp = w.Document && w.Document.prototype;
        if (dp && typeof dp.write === 'function') {
            var write = dp.write;
            define(dp, 'write', {__proto__: null, value: splitWrite(write, false), writable: false, configurable: false});
            define(dp, 'writeln', {__proto__: null, value: splitWrite(write, true), writable: false, configurable: false});
        }
        var ep = w.Element && w.Element.prototype, attach = ep && ep.attachShadow;
        if (typeof attach === 'function') {
            // events of a shadow tree stay in it
            define(ep, 'attachShadow', {__proto__: null, writable: false, configurable: false, value: function () {
                var root = apply(attach, this, arguments);
                try {
                    root.addEventListener('DOMNodeInserted', sweepHere, true);
                    root.addEventListener('load', sweepHere, true);
                    new w.MutationObserver(sweepHere).observe(root, {__proto__: null, childList: true, subtree: true});
                } finally {
                    sweep();
                }
                return root;
            }});
        }
        for (i = 0; i < frameOwners.length; ++i) {
            var fp = w[frameOwners[i]] && w[frameOwners[i]].prototype;
            if (!fp)
                continue;
            wrapGetter(fp, 'contentWindow');
            wrapGetter(fp, 'contentDocument');
            wrapAll(fp, handing);   // getSVGDocument
        }
        wrapGetter(w.MessageEvent && w.MessageEvent.prototype, 'source');
        var open = describe(w, 'open');
        if (open && typeof open.value === 'function' && open.configurable)
            define(w, 'open', {__proto__: null, value: handing(open.value), writable: false,
                               enumerable: open.enumerable, configurable: false});
        for (i = 0; i < kinds.length; ++i)
            if (w[kinds[i]] && w[kinds[i]].prototype)
                wrapAll(w[kinds[i]].prototype, after);
        take(w, 'WebSocket');
    };
    handBack(window);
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

// The page of a view. Where the content came from decides what a page may do, not
// the address it shows now: a page made for a local address of the server (file:, or
// a data: page) stays local for everything it reaches by itself — the blob: and data:
// pages it goes on to, the frames it makes — and never leaves that state. An address
// of the server's own of another origin gets a new page (WebviewPlugin::load).
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWidget *view, Origin origin, const WebviewModule::Hooks &hooks)
        : QWebEnginePage(view), origin(std::move(origin)), hooks(hooks)
    {
        QWebEngineSettings *s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // a page that still reaches WebRTC offers no address of this machine's networks
        s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        if (this->origin.local) {
            // a name looked up is a message to whoever answers for that name
            s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
            setUrlRequestInterceptor(new LocalPageInterceptor(this, this->origin.page, hooks.mayRead));
            scripts().insert(localPageGuard());
        }
        if (hooks.failed) {
            const auto report = hooks.failed;
            // the view is the context: nothing is reported once it is gone
            QObject::connect(this, &QWebEnginePage::renderProcessTerminated, view,
                             [report](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                                 if (status != QWebEnginePage::NormalTerminationStatus)
                                     report();
                             });
        }
    }

    bool isLocal() const { return origin.local; }
    const Origin &originOfPage() const { return origin; }
    const WebviewModule::Hooks &pageHooks() const { return hooks; }

protected:
    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool isMainFrame) override
    {
        // the interceptor refuses the request too; this spares the error page (the
        // empty page is the client's own, as the page is retired)
        const bool retiring = type == NavigationTypeTyped && target == QUrl(QStringLiteral("about:blank"));
        if (origin.local && !retiring && !isLocalScheme(target.scheme()))
            return false;
        return QWebEnginePage::acceptNavigationRequest(target, type, isMainFrame);
    }

private:
    const Origin origin;
    const WebviewModule::Hooks hooks;   // what the page asks and reports; the view's own stay on the view
};

// Ends a page that a view no longer shows. A page of local content first goes to an
// empty page: its documents end (their last requests still meet its guard) before
// the page and its guard go; a page deleted at once left the engine taking its
// documents' last requests with no page to ask.
void retire(QWebEnginePage *old)
{
    auto *guarded = dynamic_cast<GuardedPage *>(old);
    if (!guarded || !guarded->isLocal()) {
        old->deleteLater();
        return;
    }
    QObject::connect(old, &QWebEnginePage::loadFinished, old, &QObject::deleteLater);
    // a page process that no longer answers ends the page all the same
    QTimer::singleShot(10000, old, &QObject::deleteLater);
    old->load(QUrl(QStringLiteral("about:blank")));
}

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
    view->setPage(new GuardedPage(view, Origin(), hooks));   // owned by the view
    if (hooks.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, view, hooks.loadFinished);
    if (hooks.titleChanged)
        QObject::connect(view, &QWebEngineView::titleChanged, view, hooks.titleChanged);
    return view;
}

void WebviewPlugin::load(QWidget *view, const QUrl &url)
{
    auto *web = qobject_cast<QWebEngineView *>(view);
    if (!web)
        return;
    const Origin origin = originOf(url);
    auto *page = dynamic_cast<GuardedPage *>(web->page());
    if (!page || page->originOfPage() != origin) {
        // a new page: no document of the old one runs on under the other rule
        QWebEnginePage *old = web->page();
        if (old && old->parent() == web)
            old->setParent(nullptr);   // setPage would delete it at once
        web->setPage(new GuardedPage(web, origin, page ? page->pageHooks() : WebviewModule::Hooks()));
        if (old) {
            QObject::disconnect(old, nullptr, web, nullptr);
            retire(old);
        }
    }
    web->load(url);
}
