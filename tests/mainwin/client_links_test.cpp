// client_links_test.cpp: the browser engine stays out of the client's start: the
// executable needs no Qt WebEngine library; the web-view module next to it does.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The libraries the ELF file at path names as needed; empty with *ok false on failure.
QStringList neededLibraries(const QString &path, bool *ok)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    *ok = false;
    if (readelf.isEmpty())
        return {};
    QProcess p;
    p.start(readelf, {QStringLiteral("-d"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList out;
    for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("(NEEDED)")))
            continue;
        const int open = line.indexOf(QLatin1Char('['));
        const int close = line.indexOf(QLatin1Char(']'), open);
        if (open >= 0 && close > open)
            out.append(line.mid(open + 1, close - open - 1));
    }
    *ok = !out.isEmpty();
    return out;
}

TEST(ClientLinks, ExecutableLeavesWebEngineToItsModule)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    bool ok = false;
    const QStringList client = neededLibraries(QStringLiteral(R4_BINARY_DIR "/r4dwo"), &ok);
    ASSERT_TRUE(ok) << "r4dwo not read";
    EXPECT_TRUE(client.filter(QStringLiteral("Qt5Widgets")).size() == 1) << client.join(' ').toStdString();
    EXPECT_TRUE(client.filter(QStringLiteral("WebEngine")).isEmpty()) << client.join(' ').toStdString();

    const QStringList module = neededLibraries(QStringLiteral(R4_BINARY_DIR "/libr4webview.so"), &ok);
    ASSERT_TRUE(ok) << "libr4webview.so not read";
    EXPECT_FALSE(module.filter(QStringLiteral("Qt5WebEngineWidgets")).isEmpty()) << module.join(' ').toStdString();
}

} // namespace

namespace {

// Printing loads its module on the first print job; the executable and the folder
// libraries it starts with need no Qt PrintSupport.
TEST(ClientLinks, ExecutableLeavesPrintSupportToItsModule)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    bool ok = false;
    const QStringList client = neededLibraries(QStringLiteral(R4_BINARY_DIR "/r4dwo"), &ok);
    ASSERT_TRUE(ok) << "r4dwo not read";
    EXPECT_TRUE(client.filter(QStringLiteral("PrintSupport")).isEmpty()) << client.join(' ').toStdString();

    const QStringList module = neededLibraries(QStringLiteral(R4_BINARY_DIR "/libr4print.so"), &ok);
    ASSERT_TRUE(ok) << "libr4print.so not read";
    EXPECT_FALSE(module.filter(QStringLiteral("Qt5PrintSupport")).isEmpty()) << module.join(' ').toStdString();
}

} // namespace
