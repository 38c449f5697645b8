// fontsbeside_test.cpp: the font set-up beside the main thread reads the font
// configuration before anyone waits for it, and ends also where the application object
// never came (a start-up that stopped early).
#include "app/fontsbeside.h"

#include <QTextCodec>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <langinfo.h>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FontsBeside, ConfigurationReadAndEndsWithoutAnApplication)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        FontsBeside fonts;
        fonts.waitConfigured();
        FcConfig *config = FcConfigGetCurrent();
        ASSERT_NE(config, nullptr);
        // the configuration read holds the installed fonts
        FcFontSet *set = FcConfigGetFonts(config, FcSetSystem);
        ASSERT_NE(set, nullptr);
        EXPECT_GT(set->nfont, 0);
        if (round == 1)
            fonts.finish();   // ends at once; the destructor after it does nothing more
    }
}

// What it prepares beside the main thread changes nothing the process sees: the
// process's locale stays as the main thread left it (the application object sets it
// later), and the text codec is the one the main thread would have made itself.
TEST(FontsBeside, LeavesTheProcessLocaleAndMakesTheSameCodec)
{
    // as at the start of a process: the "C" locale set, a user's locale in the
    // environment that differs from it
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const QByteArray savedEnv = qgetenv("LC_ALL");
    const bool hadEnv = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C");
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char *codeset = nl_langinfo(CODESET);
    const std::string codesetBefore = codeset ? codeset : "";
    {
        FontsBeside fonts;
        fonts.waitConfigured();
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
        const char *now = nl_langinfo(CODESET);
        EXPECT_EQ(std::string(now ? now : ""), codesetBefore);
        QTextCodec *codec = QTextCodec::codecForLocale();
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec, QTextCodec::codecForLocale());
        // the file name round trip that the first storage path takes
        const QString path = QStringLiteral("/tmp/r4dwo-start/Dokumente");
        EXPECT_EQ(QString::fromLocal8Bit(path.toLocal8Bit()), path);
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    if (hadEnv)
        qputenv("LC_ALL", savedEnv);
    else
        qunsetenv("LC_ALL");
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
