// fwebv_test.cpp: the controller's web views offscreen, where the browser module is
// not next to the test: the window of kind 10 with its view, the record it keeps and
// takes anew, the title bar, message 796 and the ways a view goes. The browser itself
// is tested under Xvfb (tests/xvfb_webview).
#include "webvfixture.h"

#include "core/basedata.h"
#include "graphics/titelwidget.h"
#include "support/greypalette.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {

using FwebvTest = WebvFixture;

TEST_F(FwebvTest, CreateOpensAWindowWithAnEmptyView)
{
    prog->doFwebv(webvRecord(81, 1, QStringLiteral("https://example.org/nicht-geladen")));
    ASSERT_EQ(prog->fwebvList.size(), 1);
    ASSERT_EQ(prog->winList.size(), 2);
    R4winClass *win = prog->winList.at(1);
    EXPECT_EQ(win->evnr, 81);
    Fwebv *v = view();
    EXPECT_EQ(v->getEvnr(), 81);
    EXPECT_EQ(v->getWindow(), win);
    EXPECT_EQ(v->parentWidget(), win->widget.data());
    EXPECT_EQ(win->widget->findChild<Fwebv *>(QStringLiteral("Fwebv_81")), v);
    // without the module next to the executable: a labelled, empty area over the whole window
    EXPECT_EQ(v->browser(), nullptr);
    EXPECT_NE(v->findChild<QLabel *>(), nullptr);
    win->widget->show();
    win->widget->resize(300, 200);
    EXPECT_EQ(v->geometry(), QRect(0, 0, 300, 200));
}

// The client's word in the view's place stays readable whatever colours the server set.
TEST_F(FwebvTest, MessageIsReadableUnderAnAllGreyColourModel)
{
    const QPalette before = QApplication::palette();
    const QPalette startPalette = baseData.palette;
    baseData.palette = before;   // as start-up keeps the system's palette
    QApplication::setPalette(allGreyPalette());
    prog->doFwebv(webvRecord(84, 1, QString()));
    ASSERT_EQ(prog->fwebvList.size(), 1);
    auto *label = view()->findChild<QLabel *>(QStringLiteral("FwebvMessage"));
    ASSERT_NE(label, nullptr);
    QWidget *w = view()->getWindow()->widget.data();
    w->resize(400, 200);
    w->show();
    const double ratio = inkContrast(label->grab().toImage());
    QApplication::setPalette(before);
    baseData.palette = startPalette;
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_GE(ratio, Contrast::readable);
}

TEST_F(FwebvTest, UpdateTakesTheRecordAndTitlesTheBar)
{
    prog->doFwebv(webvRecord(82, 6, QString(), true, QStringLiteral("Alt")));
    ASSERT_EQ(prog->fwebvList.size(), 1);
    R4winClass *win = view()->getWindow();
    ASSERT_TRUE(win->titelWidget);
    auto *titel = qobject_cast<TitelWidget *>(win->titelWidget.data());
    ASSERT_NE(titel, nullptr);
    // the view starts below the bar
    win->widget->show();
    win->widget->resize(400, 300);
    titel->setGeometry(0, 0, 400, 24);
    EXPECT_EQ(view()->geometry(), QRect(0, 24, 400, 276));

    prog->doFwebv(webvRecord(82, 5, QStringLiteral("file:///tmp/seite.html"), true, QStringLiteral("Neu"),
                             QStringLiteral("Hilfe zur Seite")));
    EXPECT_EQ(view()->getRecord()->url, "file:///tmp/seite.html");
    EXPECT_EQ(view()->getRecord()->wwin.title, "Neu");
    EXPECT_EQ(titel->titelLabel()->text(), "Neu");
    EXPECT_TRUE(titel->titelLabel()->toolTip().endsWith("Hilfe zur Seite")) << titel->titelLabel()->toolTip().toStdString();
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer")), 0);
}

// Functions for a number without a view: 796 names number and address; nothing changes.
struct MissingCase {
    const char *name;
    quint8 fkt;
};

const MissingCase missingCases[] = {{"update", 5}, {"close", 2}, {"closeRemove", 7}, {"hide", 4}, {"reinit", 8}};

class FwebvMissingTest : public FwebvTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(FwebvMissingTest, Gives796)
{
    prog->doFwebv(webvRecord(83, 1, QString()));
    prog->doFwebv(webvRecord(99, GetParam().fkt, QStringLiteral("https://example.org/x")));
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer gefunden:Evnr:99 Url:https://example.org/x")), 1);
    EXPECT_EQ(prog->fwebvList.size(), 1);
    EXPECT_EQ(prog->winList.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Webv, FwebvMissingTest, ::testing::ValuesIn(missingCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FwebvTest, UnusedFunctionsOfAKnownViewDoNothing)
{
    prog->doFwebv(webvRecord(84, 1, QStringLiteral("https://example.org/a")));
    for (quint8 fkt : {quint8(3), quint8(4), quint8(8), quint8(9)})
        prog->doFwebv(webvRecord(84, fkt, QStringLiteral("https://example.org/b")));
    ASSERT_EQ(prog->fwebvList.size(), 1);
    EXPECT_EQ(view()->getRecord()->url, "https://example.org/a");
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer")), 0);
}

class FwebvCloseTest : public FwebvTest, public ::testing::WithParamInterface<quint8> {};

TEST_P(FwebvCloseTest, CloseRemovesViewAndWindow)
{
    prog->doFwebv(webvRecord(85, 1, QString()));
    prog->doFwebv(webvRecord(86, 1, QString()));
    QPointer<Fwebv> first = view(0);
    prog->doFwebv(webvRecord(85, GetParam(), QString()));
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(prog->fwebvList.size(), 1);
    EXPECT_EQ(view()->getEvnr(), 86);
    EXPECT_EQ(prog->winList.size(), 2);
    for (R4winClass *w : prog->winList)
        EXPECT_NE(w->evnr, 85);
    // the number is free again: a new view under it
    prog->doFwebv(webvRecord(85, 1, QString()));
    EXPECT_EQ(prog->fwebvList.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Webv, FwebvCloseTest, ::testing::Values(quint8(2), quint8(7)),
                         [](const auto &c) { return "function" + std::to_string(c.param); });

TEST_F(FwebvTest, AViewGoneWithItsWindowLeavesTheList)
{
    prog->doFwebv(webvRecord(87, 1, QString()));
    ASSERT_EQ(prog->fwebvList.size(), 1);
    prog->deleteR4win(view()->getWindow(), true, false);   // a window command closed it
    EXPECT_TRUE(prog->fwebvList.isEmpty());
    prog->doFwebv(webvRecord(87, 5, QStringLiteral("https://example.org")));
    EXPECT_EQ(logged(QStringLiteral("Kein Webview zur Event Nummer gefunden:Evnr:87")), 1);
}

} // namespace
