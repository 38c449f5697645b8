// scannerfixture.h: a scanner panel listening in a temporary folder of its own, so
// parallel test processes never share the socket, and the Qt debug lines it writes.
#pragma once

#include "functions/r4scanner.h"
#include "support/fakescanner.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Qt debug messages while a test runs.
class DebugLines {
public:
    // The list is static and outlives the object, so it is emptied here, before the handler goes
    // in; a test sees only messages sent since its own DebugLines was made.
    DebugLines() { lines().clear(); previous = qInstallMessageHandler(&DebugLines::handler); }
    ~DebugLines() { qInstallMessageHandler(previous); }
    int count(const QString &part) const
    {
        int n = 0;
        // Counts messages, not occurrences: one message holding the text twice adds 1.
        for (const QString &l : lines())
            n += l.contains(part) ? 1 : 0;
        return n;
    }

private:
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // A plain function pointer carries no object, hence the static list. Messages of every
    // severity land here and are not passed on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines().append(msg); }
    QtMessageHandler previous = nullptr;
};

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(tmp.isValid());
        // Must precede the panel's construction, so that the panel starts up with TMPDIR already
        // naming this test's folder.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        panel = std::make_unique<R4Scanner>(nullptr);
        ASSERT_TRUE(panel->getLink().isListening());
    }
    void TearDown() override
    {
        panel.reset();
        qputenv("TMPDIR", oldTmp);
    }

    // A connected fake scanner program, accepted by the panel's link.
    std::unique_ptr<FakeScanner> connectFake()
    {
        auto fake = std::make_unique<FakeScanner>();
        // The count is taken before connecting, so an earlier fake's connection cannot satisfy the
        // wait below, which runs the event loop for up to 30 seconds.
        const int before = panel->getLink().connectionList().size();
        if (!fake->connectTo(panel->getLink().fullServerName()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return panel->getLink().connectionList().size() > before; }, 30000))
            return nullptr;
        return fake;
    }

    QComboBox *box() const { return panel->findChild<QComboBox *>(); }
    QPushButton *button(const char *text) const
    {
        for (QPushButton *b : panel->findChildren<QPushButton *>()) {
            if (b->text() == QLatin1String(text))
                return b;
        }
        return nullptr;
    }
    bool waitLogLines(int n) { return QTest::qWaitFor([&] { return panel->getLogLines().size() >= n; }, 30000); }

    // Built with the fixture, before SetUp changes TMPDIR, so it lies in the original temporary
    // folder; declared before the panel, it is destroyed after it.
    QTemporaryDir tmp{QDir::tempPath() + QStringLiteral("/r4scan-XXXXXX")};
    QByteArray oldTmp;
    std::unique_ptr<R4Scanner> panel;
};
