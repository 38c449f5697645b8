// platformplugin_test.cpp: which platform plugin the start-up opens beside the main
// thread before the application object loads it, and where it opens none.
#include "app/platformplugin.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString dir = QStringLiteral("/usr/lib/qt5/plugins/platforms");

struct PluginCase {
    const char *env;
    bool argument;
    bool pathEnv;
    const char *expected;   // file name in dir; nullptr: none
};

TEST(PlatformPlugin, TheFileTheApplicationWillLoad)
{
    const std::vector<PluginCase> cases = {
        {"offscreen", false, false, "libqoffscreen.so"},
        {"xcb", false, false, "libqxcb.so"},
        {"", false, false, "libqxcb.so"},                        // Qt's default
        {"  ", false, false, "libqxcb.so"},
        {"xcb:dpi=96", false, false, "libqxcb.so"},              // arguments are not the name
        {"wayland-egl;xcb", false, false, "libqwayland-egl.so"}, // the first choice
        {"Offscreen", false, false, "libqoffscreen.so"},
        {"offscreen", true, false, nullptr},                     // the command line chooses
        {"offscreen", false, true, nullptr},                     // another plugin folder
        {"../../../tmp/evil", false, false, nullptr},            // not a plugin name
        {"off/screen", false, false, nullptr},
        {"off screen", false, false, nullptr},
        {":dpi=96", false, false, nullptr},
    };
    for (const PluginCase &c : cases) {
        SCOPED_TRACE(c.env);
        const QString file = earlyPlatformPluginFile(QByteArray(c.env), c.argument, c.pathEnv, dir);
        if (c.expected)
            EXPECT_EQ(file, dir + QLatin1Char('/') + QLatin1String(c.expected));
        else
            EXPECT_TRUE(file.isEmpty()) << file.toStdString();
    }
    // without Qt's plugin folder nothing is opened early
    EXPECT_TRUE(earlyPlatformPluginFile("offscreen", false, false, QString()).isEmpty());
}

TEST(PlatformPlugin, ArgumentsThatChooseThePlatform)
{
    struct ArgCase {
        std::vector<const char *> args;
        bool chooses;
    };
    const std::vector<ArgCase> cases = {
        {{"r4dwo", "-l", "-b", "demo/demo/demo"}, false},
        {{"r4dwo", "-platform", "offscreen"}, true},
        {{"r4dwo", "--platform", "xcb"}, true},
        {{"r4dwo", "-platformpluginpath", "/tmp"}, true},
        {{"r4dwo", "-b", "-platform"}, true},
        {{"-platform"}, false},   // the program's own name is no argument
    };
    for (const ArgCase &c : cases) {
        std::vector<char *> argv;
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(argumentsChoosePlatform(int(argv.size()), argv.data()), c.chooses) << c.args.size();
    }
}

} // namespace
