// fontsbeside_test.cpp: the font set-up beside the main thread reads the font
// configuration before anyone waits for it, and ends also where the application object
// never came (a start-up that stopped early).
#include "app/fontsbeside.h"

#include <fontconfig/fontconfig.h>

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

} // namespace
