// webviewmodule.h: what the client asks of its web-view module, the part of the client
// that uses Qt WebEngine. It is a module of its own (webview/, loaded on the first web
// view), so that start-up does not map the browser engine with its hundreds of
// megabytes of libraries and resources.
#ifndef WEBVIEWMODULE_H
#define WEBVIEWMODULE_H

#include <QString>
#include <QtPlugin>

#include <functional>

class LocalPathGuard;
class QUrl;
class QWidget;

class WebviewModule {
public:
    // What a view reports; called in the GUI thread while the view lives.
    struct Hooks {
        std::function<void(bool ok)> loadFinished;
        std::function<void(const QString &title)> titleChanged;
        // The browser's page process ended abnormally or could not start; the view
        // then shows nothing more.
        std::function<void()> failed;
        // Whether a local page shown from the file page may read file (both local
        // paths as the page's addresses name them): localPageMayRead. Asked in the
        // GUI thread for every file a local page or any of its frames requests, the
        // page itself included. Without it a local page reads no file.
        std::function<bool(const QString &file, const QString &page)> mayRead;
    };

    virtual ~WebviewModule() = default;

    // A new browser view showing an empty page, a child of parent (which owns it).
    // The browser-wide settings are set on every call: plug-ins (the built-in PDF
    // viewer) and DNS prefetch on (a local page's own settings turn it off), the
    // default profile verifying certificates for the whole process. Certificate errors stay refused and the sandbox stays as Qt
    // WebEngine sets it.
    virtual QWidget *newView(QWidget *parent, const Hooks &hooks) = 0;
    // Loads url into a view made by newView; anything else is ignored. A local address
    // (file:, or a data: page) makes the view local until the next address that is
    // not: whatever its pages reach by themselves (blob: and data: pages, frames made
    // in any way) reads only the files that Hooks::mayRead allows for the file the
    // server named (none for a data: page), requests nothing but file:, blob: and
    // data:, looks up no host name (no DNS prefetch, no preconnect), and no window its
    // scripts can reach has a WebSocket, WebRTC or worker; script stays on.
    virtual void load(QWidget *view, const QUrl &url) = 0;
};

#define WebviewModule_iid "org.r4dwo.WebviewModule/3"
Q_DECLARE_INTERFACE(WebviewModule, WebviewModule_iid)

// What a local page shown from the file page may read: the files of page's own
// folder and below, by their canonical paths (a link leads where it points), each
// allowed by the path rule of guard (no hidden file or folder of the home folder, none
// of the client's own), and only while that folder is allowed itself. False with the
// reason in *why otherwise; both paths absolute.
bool localPageMayRead(const LocalPathGuard &guard, const QString &file, const QString &page, QString *why = nullptr);

// The module's file name without "lib" and ".so".
constexpr const char *webviewModuleName = "r4webview";

// Why Qt WebEngine cannot start in this process, for the user in the client's
// language (1 German, 4 English, 5 Spanish); empty when it can. Running as root, the
// engine refuses to start without its sandbox turned off (QTWEBENGINE_DISABLE_SANDBOX,
// or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS or the arguments) and ends the whole
// process, so the client does not try.
QString webviewBlockedText(int sprache);
// The text a view shows when its page process ended abnormally.
QString webviewFailedText(int sprache);

// The web-view module from the executable's directory, loaded on the first call; null
// when it is missing (logged once): then web views stay empty.
WebviewModule *webviewModule();

#endif // WEBVIEWMODULE_H
