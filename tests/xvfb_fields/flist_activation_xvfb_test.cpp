// flist_activation_xvfb_test.cpp: a click on a row of a list in a window that is not
// the active one, on a real X server: the click activates the window and the list keeps
// the keyboard focus, so the first Down moves to the next row, and the server gets the
// same records as for the same click and Down in the active window. Runs under Xvfb
// (xcb platform), where activating a window is the X server's focus change.
#include "functions/flistinputfixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace {

class FlistActivationXvfbTest : public FlistInputTest {
protected:
    void SetUp() override
    {
        FlistInputTest::SetUp();
        other.setWindowTitle(QStringLiteral("other"));
        other.setGeometry(600, 400, 200, 150);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    }

    // A list of six rows in a window of its own, shown on the screen, with the line
    // editor on its title bar's search field, where Up from the first row puts it.
    Flist *shownList()
    {
        ListDef d;
        d.cols = {{QStringLiteral("Nr"), 4, 'X'}, {QStringLiteral("Name"), 8, 'X'}};
        Flist *list = openList(d, namedRows(6, 12));
        if (!list)
            return nullptr;
        QWidget *win = list->window();
        win->move(40, 40);
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
        EXPECT_TRUE(titelOf(list) && titelOf(list)->getSearchField());
        EXPECT_TRUE(activate(win));
        list->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(win->windowHandle(), Qt::Key_Home);
        QTest::keyClick(win->windowHandle(), Qt::Key_Up);
        EXPECT_NE(prog->aktEdit, nullptr);
        EXPECT_FALSE(static_cast<QWidget *>(list)->hasFocus());
        return list;
    }

    bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

    // Clicks row 1 of the list. By QTest, as the X server delivers a click into a
    // window that is not active: the press reaches the list first, the window asks to
    // be activated (as Qt's xcb platform does for every press into an inactive window)
    // and the X server's focus change follows; then the release. By xdotool, a real
    // click of the X server's pointer. In the active window the activation has nothing
    // to do.
    bool clickRow(Flist *list, bool realPointer)
    {
        const QPoint at = rowPoint(*list, 1);
        if (realPointer) {
            const QPoint g = list->mapToGlobal(at);
            const int rc = QProcess::execute(QStringLiteral("xdotool"),
                                             {QStringLiteral("mousemove"), QString::number(g.x()),
                                              QString::number(g.y()), QStringLiteral("click"), QStringLiteral("1")});
            if (rc != 0)
                return false;
            const bool active = QTest::qWaitForWindowActive(list->window());
            QTest::qWait(200);   // the press, the release and what the activation queued
            return active;
        }
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, at);
        list->window()->windowHandle()->requestActivate();
        const bool active = QTest::qWaitForWindowActive(list->window());
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(100);   // what the activation queued
        return active;
    }

    // The Down key as the window system delivers it: to the window with the focus,
    // which hands it to its focus widget.
    void pressDown(Flist *list)
    {
        QTest::keyClick(list->window()->windowHandle(), Qt::Key_Down);
        QCoreApplication::processEvents();
    }

    // The records the server got from index from on, the marker records of settled()
    // left out.
    QList<QByteArray> recordsSince(int from)
    {
        settled();
        QList<QByteArray> out;
        for (int i = from; i < server.records.size(); ++i) {
            const QByteArray &r = server.records.at(i);
            const bool marker = r.size() > 16 && getU16le(reinterpret_cast<const uchar *>(r.constData()) + 4) == kceeventCode
                                && quint8(r[16]) == markerKind;
            if (!marker)
                out.append(r);
        }
        return out;
    }

    QWidget other;
};

struct Reached {
    bool focusAfterClick;
    int curRow;
    bool listHasFocus;
    QList<QByteArray> records;
};

class FlistActivationByPointer : public FlistActivationXvfbTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FlistActivationByPointer, TheFirstDownAfterAClickIntoAnInactiveWindowMovesTheListsCursor)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const bool realPointer = GetParam();
    if (realPointer && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    Flist *list = shownList();
    ASSERT_TRUE(list);
    QWidget *win = list->window();
    ASSERT_NE(win, &other);
    settled();

    Reached active{}, inactive{};
    const auto run = [&](bool activeBefore) {
        ASSERT_TRUE(activate(activeBefore ? win : &other));
        ASSERT_EQ(win->isActiveWindow(), activeBefore);
        {
            QMutexLocker lock(&list->rowMutex);
            list->curRow = 0;
        }
        const int from = server.records.size();
        ASSERT_TRUE(clickRow(list, realPointer));
        ASSERT_TRUE(win->isActiveWindow());
        const bool focused = static_cast<QWidget *>(list)->hasFocus();
        pressDown(list);
        Reached r{focused, list->curRow, static_cast<QWidget *>(list)->hasFocus(), recordsSince(from)};
        (activeBefore ? active : inactive) = r;
    };
    run(true);
    ASSERT_FALSE(HasFailure());
    run(false);
    ASSERT_FALSE(HasFailure());

    // the click gave the list the focus and chose row 1, the Down went on to row 2: in
    // the active window as in the one the click activated
    const auto focusName = [] {
        QWidget *f = QApplication::focusWidget();
        return std::string(f ? f->metaObject()->className() : "nothing");
    };
    EXPECT_TRUE(active.focusAfterClick);
    EXPECT_EQ(active.curRow, 2);
    EXPECT_TRUE(active.listHasFocus);
    EXPECT_TRUE(inactive.focusAfterClick);
    EXPECT_EQ(inactive.curRow, 2);
    EXPECT_TRUE(inactive.listHasFocus) << "focus on: " << focusName();
    // one record, the chosen row 1, and the Down sent nothing
    ASSERT_EQ(active.records.size(), 1);
    kceeventTyp ev;
    copyRecord(ev, reinterpret_cast<const uchar *>(active.records.first().constData()),
               quint32(active.records.first().size()));
    EXPECT_EQ(ev.evtyp, 7);
    EXPECT_EQ(ev.evfkt, 1);
    EXPECT_EQ(ev.evsub, 1);
    EXPECT_EQ(inactive.records, active.records);
}

INSTANTIATE_TEST_SUITE_P(Xvfb, FlistActivationByPointer, ::testing::Values(false, true),
                         [](const auto &i) { return std::string(i.param ? "xdotoolClick" : "qtestClick"); });

} // namespace
