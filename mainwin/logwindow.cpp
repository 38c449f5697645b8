// logwindow.cpp: the log window.
#include "mainwin/logwindow.h"
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/ptx.h"
#include "fields/ffilereader.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Shows the client's log in a single window that is built on first use and raised again later.
// installLogPage hooks showLogWindow into the main window's log action; the first call creates and
// shows the window, then loads the file, since load needs the final height. Reading goes in
// chunks, and scrolling to the end makes the view fetch the next one.
const QIODevice::OpenMode readText = QIODevice::ReadOnly | QIODevice::Text;

QString shortText(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString();
}

QString longText(int n)
{
    return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 0) : QString();
}
} // namespace

LogWindow::LogWindow(const QString &path, QWidget *owner)
    : QWidget(owner, Qt::Window), path(path), view(new FFileReader(path, this))
{
    setWindowTitle(shortText(66) + path);
    setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view);
    resize(800, 500);
}

void LogWindow::load()
{
    if (!view->open(readText, 5000)) {
        view->setPlainText(longText(65) + path + QLatin1Char(' ') + view->errorString());
        return;
    }
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());   // the last page reads the next chunk, and so on
    // a first chunk that fits the page gives nothing to scroll: read on from here
    if (bar->maximum() == 0 && view->readPosition() < view->sizeAtLastRead())
        view->open(readText, 5000);
}

LogWindow *showLogWindow(QWidget *owner)
{
    // Becomes null when the owner deletes the window, so the next call builds and loads a new one.
    // The owner argument counts only then.
    static QPointer<LogWindow> window;
    const bool first = window.isNull();
    if (first)
        window = new LogWindow(baseData.prtPfad, owner);
    window->show();
    window->raise();
    window->activateWindow();
    if (first)
        window->load();
    return window;
}

void installLogPage(Mainwins &mainwin)
{
    Mainwins *main = &mainwin;
    // kept remembers which window was registered, so addPageRoot runs once per window and again
    // for a rebuilt one; mutable lets the lambda update it.
    mainwin.openLogPage = [main, kept = QPointer<QWidget>()]() mutable {
        LogWindow *w = showLogWindow(main);
        if (w && kept != w) {
            kept = w;
            main->addPageRoot(w, &baseData.login.posPrt);
        }
    };
}
