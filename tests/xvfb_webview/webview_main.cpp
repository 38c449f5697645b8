// webview_main.cpp: the web-view tests' own main: as the client does, it shares the
// OpenGL contexts before the application object exists, so that the browser module
// can bring Qt WebEngine in later.
#include "base/sanitizer.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef R4_SANITIZED
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef R4_SANITIZED
    // Mesa's GL vendor library and the driver it loaded for the shared contexts are
    // unloaded at exit, before the leak check: the blocks held in the driver's globals
    // would look lost, with frames of no module to suppress. Both stay loaded to the end.
    dl_iterate_phdr([](dl_phdr_info *info, size_t, void *) {
        if (info->dlpi_name && (std::strstr(info->dlpi_name, "_dri.so") || std::strstr(info->dlpi_name, "libGLX_mesa")))
            dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
    }, nullptr);
#endif
    return result;
}
