// localfile_test.cpp: the local copy's path of a file the server names: one flat file
// in the folder, or refused.
#include "core/localfile.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Feeds server file names to localFileIn and compares the path it builds with the one expected.
// Slashes become '~', which turns a whole path into a single file name; a name with a "." or ".."
// component, a backslash or a NUL, and an empty one, give an empty result. The table holds both
// kinds of names, and one test body checks them all.
struct LocalNameCase {
    const char *name;
    QString server;
    QString file;   // expected name in the folder; empty: refused
};

// Must stay above the table: objects in one file are initialised in order of definition, and the
// table's last entry uses it.
const QChar nul(0);

const LocalNameCase localNameCases[] = {
    {"relativePath", QStringLiteral("src/prog/a.wyr"), QStringLiteral("src~prog~a.wyr")},
    {"absolutePath", QStringLiteral("/home/u/a.wyr"), QStringLiteral("~home~u~a.wyr")},
    {"plainName", QStringLiteral("a.wyr"), QStringLiteral("a.wyr")},
    {"trailingSlash", QStringLiteral("dir/"), QStringLiteral("dir~")},
    {"dotsInsideAName", QStringLiteral("a..b/c.d"), QStringLiteral("a..b~c.d")},
    {"parentFirst", QStringLiteral("../x"), QString()},
    {"parentInside", QStringLiteral("a/../x"), QString()},
    {"parentLast", QStringLiteral("a/.."), QString()},
    {"dotComponent", QStringLiteral("./x"), QString()},
    {"dotAlone", QStringLiteral("."), QString()},
    {"dotDotAlone", QStringLiteral(".."), QString()},
    {"empty", QString(), QString()},
    {"backslash", QStringLiteral("a\\b"), QString()},
    {"nul", QStringLiteral("a") + nul + QStringLiteral("b"), QString()},
};

class LocalNameTest : public ::testing::TestWithParam<LocalNameCase> {};

TEST_P(LocalNameTest, OneFileInTheFolderOrRefused)
{
    const QString folder = QStringLiteral("/tmp/work/file");
    const QString got = localFileIn(folder, GetParam().server);
    if (GetParam().file.isEmpty()) {
        EXPECT_TRUE(got.isEmpty()) << got.toStdString();
        return;
    }
    EXPECT_EQ(got, folder + QLatin1Char('/') + GetParam().file);
    // whatever the name, the result lies directly in the folder
    EXPECT_EQ(QDir::cleanPath(got + QStringLiteral("/..")), folder);
}

INSTANTIATE_TEST_SUITE_P(LocalFile, LocalNameTest, ::testing::ValuesIn(localNameCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(LocalFile, WithoutAFolderNothingIsNamed)
{
    // The name itself is acceptable, so the refusal comes from the empty folder alone; joined
    // regardless, it would point to "/a.wyr" in the root directory.
    EXPECT_TRUE(localFileIn(QString(), QStringLiteral("a.wyr")).isEmpty());
}

} // namespace
