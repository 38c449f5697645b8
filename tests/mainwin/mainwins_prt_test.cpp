// mainwins_prt_test.cpp: the main window's log page: one window on the client's log,
// at its latest line, that keeps following it.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "fields/ffilereader.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextCodec>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

QString lastLine(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

int visibleLogPages()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == QLatin1String("prtRoot") && w->isVisible();
    return n;
}

class PrtPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedPath = baseData.prtPfad;
        savedBase = baseData.basePfad;
        savedTexts = baseData.ptxDwo;
        if (!baseData.ptxDwo)
            baseData.ptxDwo = &texts;
        ASSERT_FALSE(baseData.ptxDwo->getTx(66).isEmpty());
        owner = std::make_unique<Mainwins>();
    }
    void TearDown() override
    {
        owner.reset();   // takes the log page with it
        if (logOpen) {
            DwoPrt::close();
            // the tests after this one read the process log: it writes on from here
            if (!savedPath.isEmpty())
                DwoPrt::open(&baseData, savedBase, false);
        }
        if (!logOpen || savedPath.isEmpty())
            baseData.prtPfad = savedPath;
        baseData.basePfad = savedBase;
        baseData.ptxDwo = savedTexts;
    }
    // The client's log in a work folder of this test, named as the client names it.
    void openLog()
    {
        if (DwoPrt::isDebugAktiv())
            GTEST_SKIP() << "traced by a debugger: the log stays on standard error";
        DwoPrt::open(&bd, dir.path(), false);
        logOpen = true;
        baseData.prtPfad = bd.prtPfad;
    }
    static QString fileText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The block at the bottom of the view is the log's last line (or the empty block
    // after its final line feed).
    static bool showsEnd(FFileReader *r)
    {
        const QTextCursor c = r->cursorForPosition(QPoint(4, r->viewport()->height() - 4));
        return c.blockNumber() >= r->document()->blockCount() - 2;
    }

    QTemporaryDir dir;
    basedataTyp bd;
    bool logOpen = false;
    QString savedPath;
    QString savedBase;
    Ptx *savedTexts = nullptr;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};
    std::unique_ptr<Mainwins> owner;
};

TEST_F(PrtPageTest, OneWindowAtTheLatestLineThatFollowsTheLog)
{
    openLog();
    for (int i = 0; i < 300; ++i)
        DwoPrt::write(QStringLiteral("Zeile %1 des Protokolls").arg(i), 'I');
    const QString path = baseData.prtPfad;
    ASSERT_GT(fileText(path).size(), 5000);   // more than the first chunk

    owner->showPrt();
    QWidget *w = owner->getPrtRoot();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), baseData.ptxDwo->getTx(66) + path);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), nullptr);
    auto *tabs = w->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), baseData.ptxDwo->getTx(753));
    FFileReader *r = owner->getPrtReader();
    EXPECT_TRUE(r->isReadOnly());
    EXPECT_TRUE(r->textInteractionFlags() & Qt::TextSelectableByMouse);
    // fixed pitch, also where the platform's fixed font is its proportional default
    EXPECT_TRUE(QFontInfo(r->font()).fixedPitch()) << qPrintable(QFontInfo(r->font()).family());

    // the whole log, up to its latest line (Qt's own warnings reach the log as well)
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->toPlainText() == fileText(path); }, 30000))
        << lastLine(r->toPlainText()).toStdString();
    EXPECT_TRUE(r->toPlainText().contains(QStringLiteral("Zeile 299 des Protokolls")));
    EXPECT_EQ(r->readPosition(), QFileInfo(path).size());
    EXPECT_TRUE(showsEnd(r)) << r->verticalScrollBar()->value() << "/" << r->verticalScrollBar()->maximum() << " vp "
                             << r->viewport()->height() << " blocks " << r->document()->blockCount() << " at "
                             << r->cursorForPosition(QPoint(4, r->viewport()->height() - 4)).blockNumber();

    // asked again: the same window, also after it was closed
    owner->showPrt();
    EXPECT_EQ(owner->getPrtRoot(), w);
    w->close();
    EXPECT_EQ(visibleLogPages(), 0);
    owner->showPrt();
    EXPECT_EQ(owner->getPrtRoot(), w);
    EXPECT_EQ(visibleLogPages(), 1);

    // new log lines appear at the end, and the view stays there
    DwoPrt::write(QStringLiteral("eine neue Zeile"), 'F');
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->toPlainText() == fileText(path); }, 30000));
    EXPECT_TRUE(lastLine(r->toPlainText()).endsWith(QStringLiteral("eine neue Zeile")));
    QTest::qWait(50);
    EXPECT_TRUE(showsEnd(r));
}

TEST_F(PrtPageTest, MissingLogSaysSoWithTheNumberedTextAndThePath)
{
    const QString path = dir.filePath(QStringLiteral("prt/dwo20261214_1200.txt"));
    baseData.prtPfad = path;
    owner->showPrt();
    QWidget *w = owner->getPrtRoot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QString text = owner->getPrtReader()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("(65)") + baseData.ptxDwo->getLtx(65, 1) + path + QLatin1Char(' ')))
        << text.toStdString();
    EXPECT_EQ(w->windowTitle(), baseData.ptxDwo->getTx(66) + path);
    EXPECT_EQ(visibleLogPages(), 1);
}

TEST_F(PrtPageTest, MainWindowLogActionOpensOneWindowAtTheLatestLine)
{
    openLog();
    // the server's 8-bit character set becomes the process's local codec; the log stays UTF-8
    QTextCodec *savedCodec = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    auto restore = qScopeGuard([savedCodec] { QTextCodec::setCodecForLocale(savedCodec); });
    DwoPrt::write(QStringLiteral("die letzte Zeile vor dem Öffnen"), 'I');
    Mainwins &main = *owner;
    main.getAction(1)->trigger();
    main.getAction(1)->trigger();
    EXPECT_EQ(visibleLogPages(), 1);
    QWidget *w = main.getPrtRoot();
    ASSERT_NE(w, nullptr);
    FFileReader *r = main.getPrtReader();
    // the log up to the line written last before opening (the main window writes lines
    // of its own after it)
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return r->toPlainText().contains(QStringLiteral("die letzte Zeile vor dem Öffnen"));
    }, 30000)) << lastLine(r->toPlainText()).toStdString();
    EXPECT_EQ(w->windowTitle(), baseData.ptxDwo->getTx(66) + baseData.prtPfad);
    // a line written after the page opened shows up at its end
    DwoPrt::write(QStringLiteral("geschrieben nach dem Öffnen"), 'I');
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return r->toPlainText().contains(QStringLiteral("geschrieben nach dem Öffnen"));
    }, 30000)) << lastLine(r->toPlainText()).toStdString();
}

// The client runs with its application style sheet: polishing the page put the parent's
// proportional font back over the fixed-pitch one set on the reader.
TEST_F(PrtPageTest, LogIsShownInAFixedPitchFontUnderTheClientsStyleSheet)
{
    QFile sheet(QStringLiteral(":/qss/default.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QString saved = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    const auto restore = qScopeGuard([&] { qApp->setStyleSheet(saved); });

    owner->showPrt();
    QWidget *w = owner->getPrtRoot();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    FFileReader *r = owner->getPrtReader();
    r->setPlainText(QStringLiteral("iiii::::\nWWWWMMMM"));
    QCoreApplication::processEvents();
    // the widget's font, the one its text is laid out in, and the widths that show it
    EXPECT_TRUE(r->fontInfo().fixedPitch()) << qPrintable(r->fontInfo().family());
    EXPECT_TRUE(QFontInfo(r->document()->defaultFont()).fixedPitch())
        << qPrintable(QFontInfo(r->document()->defaultFont()).family());
    const QFontMetrics shown(r->document()->defaultFont());
    EXPECT_EQ(shown.horizontalAdvance(QStringLiteral("iiii::::")), shown.horizontalAdvance(QStringLiteral("WWWWMMMM")));
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/log_page.png"));
}

} // namespace
