// webview_xvfb_test.cpp: web views with the real browser module, loaded late from the
// executable's directory as in the client, on a virtual X screen: the empty page of a
// new view, a local page loaded by the update function and seen in the pixels of the
// grabbed view, message 796, and the closing functions.
#include "functions/webvfixture.h"
#include "program/fwinfill.h"
#include "program/r4win.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// Qt's warnings while a test runs: a late WebEngine complains when the OpenGL
// contexts were not shared before the application object.
QStringList &qtMessages()
{
    static QStringList lines;
    return lines;
}

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    qtMessages().append(msg);
}

// Whether the view's middle shows colour c (a few units of rounding allowed).
bool showsColour(QWidget *w, const QColor &c)
{
    const QImage img = w->grab().toImage();
    if (img.isNull())
        return false;
    const QColor got(img.pixel(img.width() / 2, img.height() / 2));
    return qAbs(got.red() - c.red()) <= 3 && qAbs(got.green() - c.green()) <= 3 && qAbs(got.blue() - c.blue()) <= 3;
}

class WebviewXvfbTest : public WebvFixture {
protected:
    void SetUp() override
    {
        WebvFixture::SetUp();
        ASSERT_TRUE(pages.isValid());
        qtMessages().clear();
        previousHandler = qInstallMessageHandler(collectMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        WebvFixture::TearDown();
    }

    // A local page of one colour, written by the test.
    QUrl page(const QString &name, const QString &colour, const QString &title)
    {
        const QString path = pages.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QUrl();
        f.write(QStringLiteral("<html><head><title>%1</title></head>"
                               "<body style=\"margin:0;background:%2\"></body></html>")
                    .arg(title, colour)
                    .toUtf8());
        return QUrl::fromLocalFile(path);
    }
    // The new view's window shown at 320 x 240.
    Fwebv *openView(qint32 evnr)
    {
        prog->doFwebv(webvRecord(evnr, 1, QString()));
        Fwebv *v = prog->fwebvList.isEmpty() ? nullptr : prog->fwebvList.last();
        if (!v)
            return nullptr;
        QWidget *w = v->getWindow()->widget.data();
        w->resize(320, 240);
        w->show();
        return QTest::qWaitForWindowExposed(w, 20000) ? v : nullptr;
    }

    QTemporaryDir pages;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(WebviewXvfbTest, NewViewIsEmptyAndUpdateLoadsThePage)
{
    Fwebv *v = openView(70);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->browser(), nullptr) << "the module libr4webview.so next to the test was not loaded";
    EXPECT_TRUE(v->browser()->inherits("QWebEngineView"));
    EXPECT_TRUE(qtMessages().filter(QStringLiteral("AA_ShareOpenGLContexts")).isEmpty())
        << qtMessages().join('\n').toStdString();
    EXPECT_TRUE(v->browser()->property("url").toUrl().isEmpty());   // nothing loaded yet
    EXPECT_EQ(v->geometry(), QRect(0, 0, 320, 240));

    QSignalSpy finished(v, &Fwebv::loadFinished);
    QSignalSpy titled(v, &Fwebv::titleChanged);
    const QUrl url = page(QStringLiteral("gruen.html"), QStringLiteral("#12ab34"), QStringLiteral("Gruene Seite"));
    prog->doFwebv(webvRecord(70, 5, url.toString()));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(v->browser()->property("url").toUrl(), url);
    EXPECT_EQ(v->getRecord()->url, url.toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled.count() > 0 && titled.last().first().toString() == "Gruene Seite"; }, 30000));
    // rendering follows the load: the page's colour reaches the pixels
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsColour(v, QColor(0x12, 0xab, 0x34)); }, 30000));

    // every update loads again
    const QUrl second = page(QStringLiteral("blau.html"), QStringLiteral("#2040c0"), QStringLiteral("Blau"));
    prog->doFwebv(webvRecord(70, 5, second.toString()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsColour(v, QColor(0x20, 0x40, 0xc0)); }, 60000));
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer")), 0);
}

TEST_F(WebviewXvfbTest, UpdateForAnUnknownNumberGives796)
{
    ASSERT_NE(openView(71), nullptr);
    prog->doFwebv(webvRecord(72, 5, QStringLiteral("https://example.org/seite")));
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer gefunden:Evnr:72 Url:https://example.org/seite")), 1);
    EXPECT_EQ(prog->fwebvList.size(), 1);
}

class WebviewCloseXvfbTest : public WebviewXvfbTest, public ::testing::WithParamInterface<quint8> {};

TEST_P(WebviewCloseXvfbTest, CloseRemovesTheView)
{
    Fwebv *v = openView(73);
    ASSERT_NE(v, nullptr);
    QPointer<QWidget> browser = v->browser();
    QPointer<QWidget> window = v->getWindow()->widget.data();
    ASSERT_FALSE(browser.isNull());
    const int windows = prog->winList.size();
    prog->doFwebv(webvRecord(73, GetParam(), QString()));
    EXPECT_TRUE(prog->fwebvList.isEmpty());
    EXPECT_TRUE(browser.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(prog->winList.size(), windows - 1);
}

INSTANTIATE_TEST_SUITE_P(Webv, WebviewCloseXvfbTest, ::testing::Values(quint8(2), quint8(7)),
                         [](const auto &c) { return "function" + std::to_string(c.param); });

} // namespace

namespace {

// A web view whose window has no title bar is a later window of the program: the block's
// end puts it into the program's window, and the view covers the window.
TEST_F(WebviewXvfbTest, AViewWithoutTitleBarIsShownAndFillsItsWindow)
{
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    mw->setGeometry(40, 40, 640, 420);
    mw->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mw, 20000));
    prog->doFwebv(webvRecord(75, 1, QString()));
    ASSERT_FALSE(prog->fwebvList.isEmpty());
    QPointer<Fwebv> v = prog->fwebvList.last();
    R4winClass *win = v->getWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->titelWidget);
    EXPECT_EQ(win->fwebv.data(), v.data());
    fwinfill::expectShownAndFilling(*prog, win, [v] { return v ? v->geometry() : QRect(); });
    EXPECT_TRUE(v->isVisible());

    // a page in it, seen in the window's pixels
    mw->resize(900, 600);
    QSignalSpy finished(v.data(), &Fwebv::loadFinished);
    const QUrl url = page(QStringLiteral("blau.html"), QStringLiteral("#2050c0"), QStringLiteral("Blaue Seite"));
    prog->doFwebv(webvRecord(75, 5, url.toString()));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsColour(v, QColor(0x20, 0x50, 0xc0)); }, 20000));
    EXPECT_EQ(v->geometry(), fwinfill::contentRect(*win));
    fwinfill::screenshot(QStringLiteral("webview-without-title.png"));
}

// A server opens the view and sends its address in the same command block, before the
// block's end has put the window into the program's window: the address of the opening
// record loads nothing, the update's does, and the page shows once the window is placed.
TEST_F(WebviewXvfbTest, AddressSentBeforeTheFirstShowIsDrawnWhenTheWindowIsPlaced)
{
    QWidget *mw = prog->getMainWidget();
    ASSERT_NE(mw, nullptr);
    mw->setGeometry(40, 40, 700, 460);
    mw->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mw, 20000));
    const QUrl early = page(QStringLiteral("rot.html"), QStringLiteral("#c02020"), QStringLiteral("Rot"));
    prog->doFwebv(webvRecord(76, 1, early.toString()));
    ASSERT_FALSE(prog->fwebvList.isEmpty());
    QPointer<Fwebv> v = prog->fwebvList.last();
    ASSERT_NE(v->browser(), nullptr);
    EXPECT_TRUE(v->browser()->property("url").toUrl().isEmpty()) << "the opening record's address was loaded";
    R4winClass *win = v->getWindow();
    ASSERT_TRUE(win && win->widget);
    EXPECT_FALSE(win->widget->isVisible());

    QSignalSpy finished(v.data(), &Fwebv::loadFinished);
    const QUrl url = page(QStringLiteral("gelb.html"), QStringLiteral("#d0b020"), QStringLiteral("Gelb"));
    prog->doFwebv(webvRecord(76, 5, url.toString()));
    prog->doShowAll(2);   // the block's end
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(v->browser()->property("url").toUrl(), url);
    EXPECT_TRUE(win->widget->isVisible());
    EXPECT_EQ(v->geometry(), fwinfill::contentRect(*win));
    EXPECT_GT(v->width(), 100);
    EXPECT_GT(v->height(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v && showsColour(v, QColor(0xd0, 0xb0, 0x20)); }, 30000));
    fwinfill::screenshot(QStringLiteral("webview-address-before-show.png"));
}

} // namespace
