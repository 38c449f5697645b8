// main.cpp: the r4dwo executable: the client's start-up, event loop and end.
#include "app/clientrun.h"
#include "base/sanitizer.h"

extern "C" const char *__lsan_default_suppressions()
{
    return r4LsanSuppressions();
}

int main(int argc, char **argv)
{
    ClientRun run(argc, argv);
    return run.exec();
}
