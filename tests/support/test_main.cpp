// test_main.cpp: runs GoogleTest inside a QApplication, so widget, event-loop
// and socket tests work in every test executable (offscreen platform).
#include "base/sanitizer.h"

#include <QApplication>
#include <gtest/gtest.h>

// A test executable of a folder that implements creators for the program controller
// defines this in tests/<folder>/ and registers them there, as main does; the other
// executables leave it undefined.
void registerCreators() __attribute__((weak));

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

extern "C" const char *__ubsan_default_options()
{
    return r4UbsanDefaultOptions();
}

int main(int argc, char **argv)
{
    r4SanitizerReportsToConsole();   // the reports do not go into the log
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (registerCreators)
        registerCreators();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
