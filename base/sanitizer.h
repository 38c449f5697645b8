// sanitizer.h: what the leak check of sanitizer builds leaves alone.
#pragma once

// Qt's platform plugins and the font libraries keep a few allocations until the
// process ends. Each executable returns this from __lsan_default_suppressions, so
// the leak check stays on for our own code.
inline const char *r4LsanSuppressions()
{
    return "leak:libQt5Gui.so\n"
           "leak:libQt5XcbQpa.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
