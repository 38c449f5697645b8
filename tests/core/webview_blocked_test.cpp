// webview_blocked_test.cpp: whether the browser engine may start in this process.
// As root it refuses to run without its sandbox turned off and ends the process, so
// the client must not try then. And which files a local page may read: its own
// folder and below, never a hidden or protected file, by where a link leads.
#include "core/localpathguard.h"
#include "core/webviewmodule.h"
#include "support/envset.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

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

// A home folder with pages, the user's hidden files and a file beside the pages; the
// client's work folder in it.
class LocalPageReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = LocalPathGuard::canonical(dir.path() + QStringLiteral("/home"));
        for (const char *folder : {"pages/lib", "pages/.cache", "other", ".hidden", ".ssh", "r4dwo"})
            ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder)));
        for (const char *file : {"page.html", "visible.js", "pages/page.html", "pages/app.js", "pages/lib/sub.js",
                                 "pages/.cache/x.js", "other/x.js", ".hidden/conf.js", ".ssh/id_rsa", "r4dwo/r4dwo.ini"}) {
            QFile f(home + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/other/x.js"), home + QStringLiteral("/pages/out.js")));
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/.ssh/id_rsa"), home + QStringLiteral("/pages/key")));
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/pages/app.js"), home + QStringLiteral("/pages/lib/up.js")));
    }
    LocalPathGuard guard() const
    {
        LocalPathGuard::Places p;
        p.home = home;
        p.settingsFile = home + QStringLiteral("/r4dwo/r4dwo.ini");
        return LocalPathGuard(p);
    }

    QTemporaryDir dir;
    QString home;
};

TEST_F(LocalPageReadTest, OwnFolderAndBelowNothingHiddenOrProtected)
{
    struct Case {
        const char *page;
        const char *file;   // relative to home; "/" leads an absolute path
        bool allowed;
    };
    const Case cases[] = {
        {"pages/page.html", "pages/page.html", true},       // the page itself
        {"pages/page.html", "pages/app.js", true},          // beside it
        {"pages/page.html", "pages/lib/sub.js", true},      // below it
        {"pages/page.html", "pages/lib/up.js", true},       // a link that stays in the folder
        {"pages/page.html", "pages/missing.js", true},      // a missing file stays missing
        {"pages/page.html", "pages/", true},                // the folder's own listing
        {"pages/", "pages/app.js", true},                   // a listing's page reads its folder
        {"page.html", "visible.js", true},                  // a page of the home folder
        {"pages/page.html", "other/x.js", false},           // beside the folder
        {"pages/page.html", "pages/../other/x.js", false},  // climbing out
        {"pages/page.html", "page.html", false},            // the folder above
        {"pages/page.html", "pages/out.js", false},         // a link that leads out
        {"pages/page.html", "pages/key", false},            // a link to a hidden file
        {"pages/page.html", "pages/.cache/x.js", false},    // hidden below the folder
        {"page.html", ".hidden/conf.js", false},            // the user's hidden files
        {"page.html", ".ssh/id_rsa", false},
        {"page.html", "r4dwo/r4dwo.ini", false},            // the client's own
        {"pages/.cache/page.html", "pages/.cache/x.js", false},   // a page in a hidden folder reads nothing
        {"pages/.cache/page.html", "pages/.cache/page.html", false},
        {"pages/page.html", "/proc/self/environ", false},
        {"", "pages/app.js", false},                        // no page file (a data: page)
    };
    const LocalPathGuard g = guard();
    for (const Case &c : cases) {
        const QString page = *c.page ? home + QLatin1Char('/') + QLatin1String(c.page) : QString();
        const QString file = c.file[0] == '/' ? QLatin1String(c.file) : home + QLatin1Char('/') + QLatin1String(c.file);
        QString why;
        EXPECT_EQ(localPageMayRead(g, file, page, &why), c.allowed) << c.page << " reads " << c.file;
        EXPECT_EQ(why.isEmpty(), c.allowed) << c.page << " reads " << c.file << ": " << why.toStdString();
    }
    // a relative path is nobody's folder
    EXPECT_FALSE(localPageMayRead(g, QStringLiteral("pages/app.js"), home + QStringLiteral("/pages/page.html")));
}

} // namespace

