// integration_main.cpp: runs GoogleTest without an application object: each test runs
// the client's own start-up, which makes one.
#include "base/sanitizer.h"

#include <gtest/gtest.h>

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

int main(int argc, char **argv)
{
    r4SanitizerReportsToConsole();   // before the log takes over standard error
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
