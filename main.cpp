// main.cpp: the r4dwo executable: the client's start-up, event loop and end.
#include "app/clientrun.h"
#include "base/sanitizer.h"

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

// UBSan's first report: its runtime has just started and pointed ASan's reports at the
// log; they go where UBSan's go (see r4SanitizerReportsToFd).
extern "C" void __ubsan_on_report()
{
    r4SanitizerReportAfterUbsan();
}

int main(int argc, char **argv)
{
    ClientRun run(argc, argv);
    return run.exec();
}
