// test_main.cpp: runs GoogleTest inside a QApplication, so widget, event-loop
// and socket tests work in every test executable (offscreen platform).
#include <QApplication>
#include <gtest/gtest.h>

// Sanitizer builds: Qt's platform plugins and the font libraries keep a few
// allocations for the whole run. LeakSanitizer asks this hook for its
// suppressions, so the leak check stays on for our own code in every run of a
// test program (also when CTest lists the tests during the build).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\n"
           "leak:libQt5XcbQpa.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
