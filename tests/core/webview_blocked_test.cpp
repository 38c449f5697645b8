// webview_blocked_test.cpp: whether the browser engine may start in this process.
// As root it refuses to run without its sandbox turned off and ends the process, so
// the client must not try then.
#include "core/webviewmodule.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Sets or removes an environment variable while it lives.
class EnvSet {
public:
    EnvSet(const char *n, const char *value) : name(n), had(qEnvironmentVariableIsSet(n)), before(qgetenv(n))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvSet()
    {
        if (had)
            qputenv(name, before);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool had;
    QByteArray before;
};

struct SandboxCase {
    const char *name;
    const char *disable;   // QTWEBENGINE_DISABLE_SANDBOX, null: unset
    const char *flags;     // QTWEBENGINE_CHROMIUM_FLAGS, null: unset
    bool blockedAsRoot;
};

const SandboxCase sandboxCases[] = {
    {"sandboxOn", nullptr, nullptr, true},
    {"otherFlagsOnly", nullptr, "--disable-gpu", true},
    {"disabledByVariable", "1", nullptr, false},
    {"noSandboxFlag", nullptr, "--disable-gpu --no-sandbox", false},
};

class WebviewBlockedTest : public ::testing::TestWithParam<SandboxCase> {};

TEST_P(WebviewBlockedTest, OnlyRootWithItsSandboxIsRefused)
{
    const SandboxCase &c = GetParam();
    EnvSet disable("QTWEBENGINE_DISABLE_SANDBOX", c.disable);
    EnvSet flags("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
    const bool root = ::geteuid() == 0;
    for (int sprache : {1, 4, 5}) {
        const QString text = webviewBlockedText(sprache);
        EXPECT_EQ(!text.isEmpty(), root && c.blockedAsRoot) << sprache;
        if (!text.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("root"))) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Webview, WebviewBlockedTest, ::testing::ValuesIn(sandboxCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
