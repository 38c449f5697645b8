// fontsbeside.cpp: the font configuration and the font list read beside the main thread.
#include "app/fontsbeside.h"

#include <QFontDatabase>
#include <QTextCodec>

#include <fontconfig/fontconfig.h>

#include <clocale>

FontsBeside::FontsBeside() : configuredDone(configured.get_future().share())
{
    std::future<bool> go = appMade.get_future();
    worker = std::thread([this, go = std::move(go)]() mutable {
        // The locale's text codec comes first: the main thread's first file path needs
        // it within the first millisecond, and finding it opens the conversion
        // library's tables. Qt makes it once under a lock: whoever comes second takes
        // it ready or waits for the rest.
        QTextCodec::codecForLocale();
        // The user's locale (the environment's) that the application object sets for
        // the whole process: the C library loads its files and its character-set
        // aliases once and keeps them while a locale uses them, so this copy, kept to
        // the end, leaves the application's setlocale() only the switch. (newlocale(),
        // unlike setlocale(), may run beside other threads.)
        userLocale = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
        // the same configuration the first font of the application would read: the
        // library keeps one, made once
        FcInit();
        configured.set_value();
        if (go.get())
            QFontDatabase().families();   // the application's list, read once and kept
    });
}

void FontsBeside::finish()
{
    if (!appSignalled) {
        appSignalled = true;
        appMade.set_value(false);
    }
    if (worker.joinable())
        worker.join();
    if (userLocale) {
        freelocale(userLocale);
        userLocale = locale_t(nullptr);
    }
}

void FontsBeside::applicationMade()
{
    if (appSignalled)
        return;
    appSignalled = true;
    appMade.set_value(true);
}

void FontsBeside::waitConfigured() { configuredDone.wait(); }
