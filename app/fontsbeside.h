// fontsbeside.h: the font set-up that the first text waits for, done beside the main
// thread: the locale's text codec, the user's locale and the system's font
// configuration, read from the start of the process, and the application's list of
// installed fonts, read once the application object exists.
// The main thread meanwhile reads its settings and text tables and makes its objects.
#pragma once

#include <clocale>
#include <future>
#include <thread>

class FontsBeside {
public:
    // Starts reading the font configuration.
    FontsBeside();
    ~FontsBeside() { finish(); }
    FontsBeside(const FontsBeside &) = delete;
    FontsBeside &operator=(const FontsBeside &) = delete;

    // The application object exists: the list of fonts may be read. Once.
    void applicationMade();
    // Returns when the font configuration has been read; the first font the main
    // thread asks for would read it otherwise a second time.
    void waitConfigured();
    // Waits for the end of the work (a list not begun is not read any more); before
    // the application object goes.
    void finish();

private:
    std::promise<bool> appMade;   // true: read the list; false: stop
    std::promise<void> configured;
    std::shared_future<void> configuredDone;
    bool appSignalled = false;
    locale_t userLocale = locale_t(nullptr);   // kept until finish(); none where it failed
    std::thread worker;
};
