// integration_main.cpp: runs GoogleTest without an application object: each test runs
// the client's own start-up, which makes one.
#include "base/sanitizer.h"

#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
