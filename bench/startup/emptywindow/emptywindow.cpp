// emptywindow.cpp: the yardstick for the client's start-up: an empty Qt widgets
// program that shows one window of the demo window's size and prints the local time
// of its first paint, as the client's log stamps its lines, then ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *ev) override
    {
        if (ev->type() == QEvent::Paint && !seen) {
            seen = true;
            const auto now = std::chrono::system_clock::now();
            const std::time_t t = std::chrono::system_clock::to_time_t(now);
            const long ns = long(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count()
                                 % 1000000000);
            std::tm local{};
            localtime_r(&t, &local);
            std::printf("shown %02d:%02d:%02d,%09ld\n", local.tm_hour, local.tm_min, local.tm_sec, ns);
            std::fflush(stdout);
            // stays a moment, so the bench can read its CPU time as it reads the client's
            QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, ev);
    }

private:
    bool seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(680, 513);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
