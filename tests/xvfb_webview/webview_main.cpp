// webview_main.cpp: the web-view tests' own main: as the client does, it shares the
// OpenGL contexts before the application object exists, so that the browser module
// can bring Qt WebEngine in later.
#include "base/sanitizer.h"

#include <QApplication>
#include <gtest/gtest.h>

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

int main(int argc, char **argv)
{
    r4SanitizerReportsToConsole();   // before the log takes over standard error
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
