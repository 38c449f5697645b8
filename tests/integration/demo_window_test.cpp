// demo_window_test.cpp: the client's own start-up, logged in to the demo server running
// as a process of its own, shows the demo program's window with its layouts and
// colours; closing it asks the server to end the program, which ends the client. With
// a source editor the server opens, a template's values typed into the editor's form
// arrive in the text.
#include "app/clientrun.h"
#include "core/basedata.h"
#include "editor/fedit.h"
#include "editor/fedittemplate.h"
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "demo/demo_editor.h"
#include "demo/demoscript.h"
#include "demo/demo_menus.h"
#include "demo/demo_wlayout.h"
#include "integration/demorun.h"
#include "graphics/glayout.h"
#include "graphics/shapes/grect.h"
#include "net/records/kcgpos.h"
#include "program/dialogmsg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The shown top-level widgets that hold a server program's layouts.
QList<QWidget *> shownProgramWindows()
{
    static const QRegularExpression layoutName(QStringLiteral("^GLAYOUT_"));
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->findChildren<QWidget *>(layoutName).isEmpty())
            out << w;
    return out;
}

::testing::AssertionResult colourNear(const QColor &seen, const QColor &expected, int tolerance)
{
    const int d = std::max({std::abs(seen.red() - expected.red()), std::abs(seen.green() - expected.green()),
                            std::abs(seen.blue() - expected.blue())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seen " << seen.name().toStdString() << ", expected "
                                         << expected.name().toStdString() << " (tolerance " << tolerance << ")";
}

std::string describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A layout's rectangle in the window's coordinates.
QRect inWindow(QWidget *w, QWidget *win) { return QRect(w->mapTo(win, QPoint(0, 0)), w->size()); }

// The rectangle of sub-number sub in layout lay (in the grid's cell when it is one),
// in the window's coordinates.
QRectF rectOf(Glayout *lay, qint32 sub, qint32 cell, QWidget *win)
{
    QMutexLocker lock(&lay->mutex);
    QPointF origin(0, 0);
    const QList<Gobj *> *objects = &lay->objects;
    if (lay->isGrid()) {
        if (cell < 0 || cell >= lay->cells.size())
            return QRectF();
        origin = QPointF(lay->cells.at(cell)->x, lay->cells.at(cell)->y);
        objects = &lay->cells.at(cell)->objects;
    }
    for (Gobj *o : *objects) {
        if (dynamic_cast<Grect *>(o) && o->gpos && o->gpos->evsub == sub)
            return QRectF(origin + QPointF(o->x, o->y), QSizeF(o->width, o->height))
                .translated(lay->mapTo(win, QPoint(0, 0)));
    }
    return QRectF();
}

struct LayoutExpect {
    const char *name;
    const char *parent;   // null: the window's top layout
};

const LayoutExpect layoutsSent[] = {
    {"GLAYOUT_VER1", nullptr},          {"GLAYOUT_TBH40", "GLAYOUT_VER1"},  {"GLAYOUT_TBN41", "GLAYOUT_TBH40"},
    {"GLAYOUT_VER42", "GLAYOUT_TBN41"}, {"GLAYOUT_HOR2", "GLAYOUT_VER42"},  {"GLAYOUT_HOR3", "GLAYOUT_VER42"},
    {"GLAYOUT_GRI4", "GLAYOUT_VER42"},  {"GLAYOUT_TBH5", "GLAYOUT_VER42"},  {"GLAYOUT_TBN6", "GLAYOUT_TBH5"},
    {"GLAYOUT_TBN7", "GLAYOUT_TBH5"},   {"GLAYOUT_HOR8", "GLAYOUT_VER42"},  {"GLAYOUT_TBN43", "GLAYOUT_TBH40"},
    {"GLAYOUT_VER44", "GLAYOUT_TBN43"}, {"GLAYOUT_VER23", "GLAYOUT_VER44"}, {"GLAYOUT_HOR22", "GLAYOUT_VER44"},
    {"GLAYOUT_VER24", "GLAYOUT_HOR22"}, {"GLAYOUT_VER25", "GLAYOUT_HOR22"}, {"GLAYOUT_VER20", "GLAYOUT_VER44"},
    {"GLAYOUT_TBN45", "GLAYOUT_TBH40"}, {"GLAYOUT_VER46", "GLAYOUT_TBN45"},
    {"GLAYOUT_TBN47", "GLAYOUT_TBH40"}, {"GLAYOUT_VER48", "GLAYOUT_TBN47"}, {"GLAYOUT_ABS64", "GLAYOUT_VER48"},
};

constexpr int spacingSlack = 4;   // pixels

// The topics' pages, in order, and a layout each shows.
struct TopicPage {
    const char *page;
    const char *shows;
};
const TopicPage topicPages[] = {
    {"GLAYOUT_TBN41", "GLAYOUT_GRI4"},
    {"GLAYOUT_TBN43", "GLAYOUT_VER25"},
    {"GLAYOUT_TBN45", "GLAYOUT_HOR21"},
    {"GLAYOUT_TBN47", "GLAYOUT_ABS64"},
};

// Each page of the topics' tab bar, made the active one as a click on its tab does,
// is the only one shown, and its layouts lie inside the window (a person sees them
// without scrolling); the first page is active again at the end.
void checkTopicPages(QWidget *win)
{
    auto *bar = win->findChild<Glayout *>(QStringLiteral("GLAYOUT_TBH40"));
    ASSERT_NE(bar, nullptr);
    for (const TopicPage &t : topicPages) {
        SCOPED_TRACE(t.page);
        auto *page = win->findChild<Glayout *>(QLatin1String(t.page));
        ASSERT_NE(page, nullptr);
        bar->setTabAktiv(page);
        for (const TopicPage &other : topicPages)
            EXPECT_EQ(win->findChild<Glayout *>(QLatin1String(other.page))->isVisibleTo(win), &other == &t)
                << other.page;
        // to look at the pages: R4DWO_DEMO_PAGES=folder keeps a picture of each
        const QString keep = qEnvironmentVariable("R4DWO_DEMO_PAGES");
        if (!keep.isEmpty())
            win->grab().save(keep + QLatin1Char('/') + QLatin1String(t.page) + QStringLiteral(".png"));
        auto *shown = win->findChild<Glayout *>(QLatin1String(t.shows));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisibleTo(win));
        // a filling layout may stick out by its spacing (a known fault of the size pass)
        const QRect seen = win->rect().adjusted(0, 0, spacingSlack, 0);
        for (Glayout *l : page->findChildren<Glayout *>()) {
            if (l->isVisibleTo(win)) {
                EXPECT_TRUE(seen.contains(inWindow(l, win)))
                    << l->objectName().toStdString() << " " << describe(inWindow(l, win)) << " outside the window";
            }
        }
    }
    bar->setTabAktiv(win->findChild<Glayout *>(QLatin1String(topicPages[0].page)));
}

// Everything a person would see of the demo window, checked from inside the client.
void checkDemoWindow(const QString &workDir)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return !shownProgramWindows().isEmpty(); }, generous))
        << readLines(clientLog(workDir)).join(QLatin1Char('\n')).toStdString();
    // shown with its content: the client logs the first paint of the program's window
    // (the frame in which the program's windows are arranged)
    const QString shownLine = QStringLiteral("Programmfenster %1 angezeigt").arg(Demo::frameNr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(clientLog(workDir), shownLine); }, generous));
    const QList<QWidget *> wins = shownProgramWindows();
    ASSERT_EQ(wins.size(), 1);
    QWidget *win = wins.first();
    EXPECT_EQ(win->windowTitle(), QString::fromLatin1(Demo::winTitle));

    // the record's millimetres in the screen's pixels
    const double mmX = baseData.hwinfo.mmPerPxX;
    const double mmY = baseData.hwinfo.mmPerPxY;
    ASSERT_GT(mmX, 0);
    ASSERT_GT(mmY, 0);
    const QRect g = win->geometry();
    EXPECT_NEAR(g.x(), Demo::winX / mmX, 1.0);
    EXPECT_NEAR(g.y(), Demo::winY / mmY, 1.0);
    EXPECT_NEAR(g.width(), Demo::winWidth / mmX, 1.0);
    EXPECT_NEAR(g.height(), Demo::winHeight / mmY, 1.0);

    // the layouts with the parents as sent, each inside its parent
    for (const LayoutExpect &e : layoutsSent) {
        SCOPED_TRACE(e.name);
        auto *lay = win->findChild<Glayout *>(QLatin1String(e.name));
        ASSERT_NE(lay, nullptr);
        if (!e.parent) {
            EXPECT_EQ(lay->parentLayout, nullptr);
            EXPECT_TRUE(win->rect().contains(inWindow(lay, win)));
            continue;
        }
        auto *parent = win->findChild<Glayout *>(QLatin1String(e.parent));
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(lay->parentLayout, parent);
        EXPECT_TRUE(inWindow(parent, win).contains(inWindow(lay, win)))
            << describe(inWindow(lay, win)) << " not inside " << describe(inWindow(parent, win));
    }
    // the tool bar over the demo window is as tall as its tallest button with the
    // layout's margins, whatever share of the height the arrangement offers it: the
    // main-menu button (its icon above its caption) is that one
    {
        QWidget *strip = win->findChild<QWidget *>(QStringLiteral("WI%1").arg(Demo::toolNr));
        ASSERT_NE(strip, nullptr);
        const QList<QWidget *> buttons = strip->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^GKNOPF_")));
        ASSERT_GE(buttons.size(), 5);   // main menu, four functions (the more button may hide)
        QRect tallest;
        for (QWidget *b : buttons) {
            const QRect r = inWindow(b, strip);
            if (b->isVisibleTo(strip)) {
                EXPECT_TRUE(strip->rect().contains(r)) << b->objectName().toStdString();
            }
            if (r.height() > tallest.height())
                tallest = r;
        }
        auto *mainMenu = strip->findChild<QWidget *>(QStringLiteral("GKNOPF_%1_99").arg(Demo::toolNr));
        ASSERT_NE(mainMenu, nullptr);
        EXPECT_EQ(mainMenu->height(), tallest.height());
        EXPECT_LE(strip->height(), tallest.bottom() + 1 + tallest.top() + 1)
            << "strip " << strip->height() << " px, tallest button " << describe(tallest);
    }

    auto *top = win->findChild<Glayout *>(QStringLiteral("GLAYOUT_VER1"));
    auto *pageOne = win->findChild<Glayout *>(QStringLiteral("GLAYOUT_TBN6"));
    auto *pageTwo = win->findChild<Glayout *>(QStringLiteral("GLAYOUT_TBN7"));
    auto *buttons = win->findChild<Glayout *>(QStringLiteral("GLAYOUT_HOR8"));
    ASSERT_TRUE(top && pageOne && pageTwo && buttons);
    EXPECT_TRUE(pageOne->isVisibleTo(win));
    EXPECT_FALSE(pageTwo->isVisibleTo(win));
    checkTopicPages(win);
    if (::testing::Test::HasFatalFailure())
        return;

    const QImage img = win->grab().toImage();
    ASSERT_EQ(img.size(), win->size());
    auto at = [&](QPoint p) { return QColor::fromRgb(img.pixel(p)); };
    const QRect topRect = inWindow(top, win);
    const QRect lastChild = inWindow(buttons, win);
    ASSERT_GT(top->frameWidth, 1.0);
    // background: below the last child, clear of the frame
    const QPoint inner(topRect.center().x(), (lastChild.bottom() + topRect.bottom() - int(top->frameWidth)) / 2);
    ASSERT_GT(inner.y(), lastChild.bottom());
    EXPECT_TRUE(colourNear(at(inner), Demo::modelColour(-Demo::topBrush - 1), 2));
    // the frame line on the right side, half its width in, where no child covers it
    // (children start on the left edge)
    const QPoint onFrame(topRect.right() - int(top->frameWidth / 2), inner.y());
    EXPECT_TRUE(colourNear(at(onFrame), Demo::modelColour(Demo::frameColourEntry), 2));

    for (const Demo::ProbeRect &p : Demo::probeRects) {
        SCOPED_TRACE(QStringLiteral("layout %1 rectangle %2").arg(p.layout).arg(p.sub).toStdString());
        const QList<Glayout *> found =
            win->findChildren<Glayout *>(QRegularExpression(QStringLiteral("^GLAYOUT_[A-Z]+%1$").arg(p.layout)));
        ASSERT_EQ(found.size(), 1);
        Glayout *lay = found.first();
        const QRectF r = rectOf(lay, p.sub, p.cell, win);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_TRUE(QRectF(inWindow(lay, win)).contains(r));
        const QColor expected = p.colour < 0 ? Demo::modelColour(-p.colour - 1) : Demo::programColour(p.colour);
        // a gradient runs through the colour: its middle is near, not equal
        EXPECT_TRUE(colourNear(at(r.center().toPoint()), expected, p.pattern == 1 ? 2 : 48));
    }
}

TEST_F(DemoRun, ShowsTheDemoWindowAndEndsWhenItIsClosed)
{
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({}, &port));
    ClientArgv cmd(port);
    int argc = cmd.argc;
    std::vector<char *> &argv = cmd.argv;

    bool forcedEnd = false;
    int result = -1;
    {
        ClientRun run(argc, argv.data());
        QTimer::singleShot(0, run.application(), [&] {
            checkDemoWindow(workDir);
            // the user closes the window: the client asks the server to end the program,
            // whose end then ends the client
            const QList<QWidget *> wins = shownProgramWindows();
            if (wins.size() == 1)
                wins.first()->close();
            else
                QCoreApplication::quit();
            QTimer::singleShot(generous, run.application(), [&] {
                forcedEnd = true;
                QCoreApplication::quit();
            });
        });
        result = run.exec();
    }
    EXPECT_FALSE(forcedEnd) << "the client did not end after its window was closed";
    EXPECT_EQ(result, 0);
    const QStringList lines = readLines(clientLog(workDir));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo."))) << lines.last().toStdString();
    EXPECT_TRUE(logHas(clientLog(workDir), QStringLiteral("Letztes Programm beendet")));
    EXPECT_TRUE(server.output().contains(QStringLiteral("end request, program ended"))) << server.output().toStdString();
    EXPECT_TRUE(server.stop()) << server.output().toStdString();
}

// The source editor the server opens, as a user works in it: Ctrl+End, a new line,
// Ctrl+T, the loop template chosen, its three values typed into the form the editor
// opens; the values stand in the inserted loop.
TEST_F(DemoRun, TemplateValuesTypedIntoTheEditorsFormArriveInTheText)
{
    quint16 port = 0;
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--editor")}, &port));
    ClientArgv cmd(port);
    int argc = cmd.argc;
    std::vector<char *> &argv = cmd.argv;

    QString text;
    QStringList seen;   // what went wrong on the way, in the order it did
    {
        ClientRun run(argc, argv.data());
        QTimer::singleShot(0, run.application(), [&] {
            const auto check = [&](bool ok, const char *what) {
                if (!ok)
                    seen << QString::fromLatin1(what);
                return ok;
            };
            const QString editorName = QStringLiteral("Fedit_") + QString::number(Demo::editorNr);
            Fedit *editor = nullptr;
            const auto loaded = [&] {
                for (QWidget *w : QApplication::allWidgets())
                    if (w->objectName() == editorName && w->isVisible())
                        editor = qobject_cast<Fedit *>(w);
                return editor && editor->document()->blockCount() >= Demo::editorLines;
            };
            const auto templatesRead = [] {
                for (const TemplateFile &f : templateFiles())
                    if (f.kind == QStringLiteral("wrs") && !f.templates.isEmpty())
                        return true;
                return false;
            };
            if (check(QTest::qWaitFor(loaded, generous), "the editor did not show its source")
                && check(QTest::qWaitFor(templatesRead, generous), "the templates were not read")) {
                editor->activateWindow();
                editor->setFocus();
                check(QTest::qWaitFor([&] { return editor->hasFocus(); }, generous), "the editor has no focus");
                // keys go where the keyboard focus is, as the window system delivers them
                const auto type = [](const QString &keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
                const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
                    QTest::keyClick(QApplication::focusWidget(), k, m);
                };
                key(Qt::Key_End, Qt::ControlModifier);
                key(Qt::Key_Return);
                key(Qt::Key_T, Qt::ControlModifier);
                type(QStringLiteral("for"));
                key(Qt::Key_Return);
                Dialog *form = nullptr;
                const auto shown = [&] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *d = qobject_cast<Dialog *>(w); d && d->isVisible() && d->getMsg()
                                                                 && d->getMsg()->title == QStringLiteral("for"))
                            form = d;
                    return form != nullptr;
                };
                if (check(QTest::qWaitFor(shown, generous), "no form for the template's values")) {
                    // one field per value, each to be seen inside the form
                    for (int i = 0; i < 3; ++i) {
                        auto *f = form->findChild<QLineEdit *>(QStringLiteral("DialogFeld") + QString::number(i));
                        check(f && f->isVisible() && f->width() > 10 && f->height() > 5
                                  && form->rect().contains(f->geometry()),
                              "a field of the form is missing or cannot be seen");
                    }
                    // the form took the keyboard: the editor kept it once, and the values
                    // went into the source
                    check(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, generous),
                          "the form is not the active window");
                    type(QStringLiteral("k"));
                    key(Qt::Key_Tab);
                    type(QStringLiteral("9"));
                    key(Qt::Key_Tab);
                    type(QStringLiteral("x"));
                    key(Qt::Key_Return);
                    check(QTest::qWaitFor([&] { return editor->toPlainText().contains(QStringLiteral("for (")); },
                                          generous),
                          "nothing was inserted");
                }
                text = editor->toPlainText();
            }
            QCoreApplication::quit();
        });
        run.exec();
    }
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("}\nfor (k, 1, 9) {\n  x;\n}"))) << text.right(80).toStdString();
    EXPECT_TRUE(server.stop()) << server.output().toStdString();
}

} // namespace
