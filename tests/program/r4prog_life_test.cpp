// r4prog_life_test.cpp: construction and tear-down of the controller: timers (none for
// the print server), painting off and on, the local end, the field creators of the
// upper folders, the open message moving to the first program, and a connection
// thread still waiting on a handed-off event when the controller goes.
#include "progfixture.h"

#include "core/conv.h"
#include "net/events/events.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <atomic>

// The test's own stand-ins for the field editors, which live in a folder above.
class LineEdit : public QWidget {
public:
    using QWidget::QWidget;
};
class TextEdit : public QWidget {
public:
    using QWidget::QWidget;
};
class CheckEdit : public QWidget {
public:
    using QWidget::QWidget;
};

namespace {

class FakeFieldCreator : public FieldCreator {
public:
    template <class T>
    OpaquePtr<T> make(const char *name, R4prog *prog, QWidget *parent)
    {
        made.append(QString::fromLatin1(name));
        progs.append(prog);
        parents.append(parent);
        return OpaquePtr<T>(new T(parent), [this, name](T *e) {
            deleted.append(QString::fromLatin1(name));
            delete e;
        });
    }
    OpaquePtr<LineEdit> newLineEdit(R4prog *prog, QWidget *parent) override { return make<LineEdit>("line", prog, parent); }
    OpaquePtr<TextEdit> newTextEdit(R4prog *prog, QWidget *parent) override { return make<TextEdit>("text", prog, parent); }
    OpaquePtr<CheckEdit> newCheckEdit(R4prog *prog, QWidget *parent) override { return make<CheckEdit>("check", prog, parent); }
    FeldEdit *feldEdit(LineEdit *) override { return nullptr; }
    FeldEdit *feldEdit(TextEdit *) override { return nullptr; }
    FeldEdit *feldEdit(CheckEdit *) override { return nullptr; }
    void showVlist(LineEdit *, KcfvlistClass *) override { ++vlists; }
    int vlists = 0;

    QStringList made;
    QStringList deleted;
    QList<R4prog *> progs;
    QList<QWidget *> parents;
};

// Registers a creator for one test and takes it away again.
class ScopedFields {
public:
    explicit ScopedFields(FieldCreator *c) : before(Creators::fields()) { Creators::setFields(c); }
    ~ScopedFields() { Creators::setFields(before); }

private:
    FieldCreator *before;
};

TEST(R4progLife, ConstructionGivesFontSlotsAndTimers)
{
    R4prog prog(3, quarterMillimetre());
    EXPECT_EQ(prog.getSlot(), 3);
    EXPECT_EQ(prog.modFontCount(), 20);
    EXPECT_EQ(prog.proFontCount(), 11);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(prog.modFont(i), nullptr);
    EXPECT_TRUE(prog.hasTimers());
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_EQ(prog.toolMenuIndex, -1);
    EXPECT_EQ(prog.focusWin, -1);
    ASSERT_NE(prog.getConv(), nullptr);
    EXPECT_DOUBLE_EQ(prog.getConv()->pix2mmH(4), 1.0);
    prog.deleteFonts();
    EXPECT_EQ(prog.modFontCount(), 20);
    EXPECT_EQ(prog.proFontCount(), 11);
}

TEST(R4progLife, PrintServerHasNoTimersAndNeverFreezes)
{
    baseData.psPort = 4811;
    R4prog prog(1, quarterMillimetre());
    baseData.psPort = 0;
    EXPECT_FALSE(prog.hasTimers());
    EXPECT_TRUE(prog.findChildren<QTimer *>().isEmpty());
    QWidget main;
    prog.setMainWidget(&main);
    prog.onCheckEnabled();
    auto sem = std::make_shared<QSemaphore>(0);
    EventObject freeze(R4Ev::Freeze, 0);
    freeze.handOff = HandOff(sem);
    QCoreApplication::sendEvent(&prog, &freeze);
    EXPECT_EQ(sem->available(), 1);
    EXPECT_TRUE(prog.isPaintingOn());
    EXPECT_TRUE(main.updatesEnabled());
    // no geometry report is scheduled either
    auto *win = new R4winClass;
    prog.winList.append(win);
    prog.sendEwin(1);
    EXPECT_TRUE(prog.isEwinPending());
}

TEST(R4progLife, CheckEnabledTurnsPaintingOnOnce)
{
    R4prog prog(1, quarterMillimetre());
    QWidget main;
    main.setUpdatesEnabled(false);
    prog.setMainWidget(&main);
    prog.onCheckEnabled();
    EXPECT_TRUE(prog.isPaintingOn());
    EXPECT_TRUE(main.updatesEnabled());
    // already on: the widget is left as it is
    main.setUpdatesEnabled(false);
    prog.onCheckEnabled();
    EXPECT_FALSE(main.updatesEnabled());
}

namespace {
// A widget that counts its paint events.
class PaintCount : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};
} // namespace

// A block's records pause the painting of the program's window and its end brings it
// back: nothing is painted in between, and then what changed meanwhile is, also in a
// widget put into the window during the pause (the arrangement's new splitter is one).
// A widget switched off on its own stays off.
TEST(R4progLife, APauseOfPaintingPaintsWhatChangedMeanwhileWhenItEnds)
{
    R4prog prog(1, quarterMillimetre());
    QWidget main;
    main.resize(300, 200);
    auto *old = new PaintCount(&main);
    old->setGeometry(0, 0, 100, 100);
    auto *off = new PaintCount(&main);
    off->setGeometry(100, 0, 100, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return old->paints > 0 && off->paints > 0; }, 5000));
    prog.setMainWidget(&main);
    prog.onCheckEnabled();
    off->setUpdatesEnabled(false);

    EventObject freeze(R4Ev::Freeze, 0);
    QCoreApplication::sendEvent(&prog, &freeze);
    ASSERT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
    const int oldBefore = old->paints;
    const int offBefore = off->paints;
    old->update();
    auto *fresh = new PaintCount(&main);   // made while paused
    fresh->setGeometry(200, 0, 100, 100);
    fresh->show();
    old->repaint();                        // an immediate request is held as well
    QTest::qWait(300);                     // well inside the pause's second
    EXPECT_EQ(old->paints, oldBefore);
    EXPECT_EQ(fresh->paints, 0);

    prog.onCheckEnabled();
    EXPECT_TRUE(main.updatesEnabled());
    EXPECT_TRUE(fresh->updatesEnabled());
    EXPECT_FALSE(off->updatesEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return old->paints > oldBefore && fresh->paints > 0; }, 5000))
        << old->paints << " " << fresh->paints;
    QTest::qWait(100);
    EXPECT_EQ(off->paints, offBefore);
    // and painting goes on as usual afterwards
    const int oldAfter = old->paints;
    old->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return old->paints > oldAfter; }, 5000));
}

TEST(R4progLife, ProgEndeSwitchesOffEveryWindowForGood)
{
    R4prog prog(1, quarterMillimetre());
    QWidget main;
    prog.setMainWidget(&main);
    auto *win = new R4winClass;
    win->widget = new QWidget;   // owned by the window
    prog.winList.append(win);
    prog.winList.append(new R4winClass);   // a window without a widget
    QPointer<QWidget> winWidget = win->widget.data();
    prog.onCheckEnabled();
    EventObject freeze(R4Ev::Freeze, 0);
    QCoreApplication::sendEvent(&prog, &freeze);
    prog.progEnde();
    EXPECT_TRUE(prog.isEnding());
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
    EXPECT_FALSE(winWidget->updatesEnabled());
    // the freeze's timer does not bring painting back
    QTest::qWait(prog.checkEnabledMs + 200);
    EXPECT_FALSE(prog.isPaintingOn());
    EXPECT_FALSE(main.updatesEnabled());
}

TEST(R4progLife, TearDownDeletesWindowsAndClosesTheMainWidget)
{
    auto prog = std::make_unique<R4prog>(1, quarterMillimetre());
    QWidget main;
    main.show();
    prog->setMainWidget(&main);
    QPointer<QWidget> widgets[2];
    for (auto &w : widgets) {
        auto *win = new R4winClass;
        win->widget = new QWidget;
        w = win->widget.data();
        prog->winList.append(win);
    }
    prog.reset();
    EXPECT_TRUE(widgets[0].isNull());
    EXPECT_TRUE(widgets[1].isNull());
    EXPECT_FALSE(main.isVisible());
}

TEST(R4progLife, MainWidgetGoneBeforeTheController)
{
    R4prog prog(1, quarterMillimetre());
    auto *main = new QWidget;
    prog.setMainWidget(main);
    delete main;
    EXPECT_FALSE(prog.hasMainWidget());
    prog.onCheckEnabled();
    prog.progEnde();
}

TEST(R4progCreators, RegisteredFieldCreatorMakesEachEditorOnce)
{
    FakeFieldCreator fields;
    ScopedFields registered(&fields);
    auto prog = std::make_unique<R4prog>(1, quarterMillimetre());
    QWidget main;
    prog->setMainWidget(&main);
    LineEdit *line = prog->getLineEdit();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(prog->getLineEdit(), line);
    EXPECT_NE(prog->getTextEdit(), nullptr);
    EXPECT_NE(prog->getCheckEdit(), nullptr);
    EXPECT_EQ(fields.made, QStringList({"line", "text", "check"}));
    EXPECT_EQ(fields.progs, QList<R4prog *>({prog.get(), prog.get(), prog.get()}));
    EXPECT_EQ(fields.parents.first(), &main);
    prog.reset();
    EXPECT_EQ(fields.deleted, QStringList({"check", "line", "text"}));
}

TEST(R4progCreators, NoneRegisteredLogsAndGoesOn)
{
    ScopedFields none(nullptr);
    const qint64 mark = ProgLog::instance().mark();
    R4prog prog(1, quarterMillimetre());
    EXPECT_EQ(prog.getLineEdit(), nullptr);
    EXPECT_EQ(prog.getCheckEdit(), nullptr);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("R4_CHECK failed: fieldCreator")), 2);
    kceeventTyp *rec = prog.getEevent(nullptr);
    EXPECT_NE(rec, nullptr);
    std::free(rec);
}

TEST(R4progMsg, PrintServerOnlyLogs)
{
    const qint64 mark = ProgLog::instance().mark();
    baseData.psPort = 4811;
    R4prog prog(1, quarterMillimetre());
    prog.showMsg(0, QStringLiteral("nur ins Protokoll"));
    baseData.psPort = 0;
    EXPECT_FALSE(prog.isMsgShown());
    EXPECT_EQ(prog.getMsgDialog(), nullptr);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("nur ins Protokoll")), 1);
}

TEST(R4progMsg, WithoutDialogsAMessageIsLoggedAndNothingWaits)
{
    // an executable that registered no dialogs: nobody could close one
    const qint64 mark = ProgLog::instance().mark();
    R4prog prog(1, quarterMillimetre());
    prog.showMsg(0, QStringLiteral("nur geloggt"), 0, 0, 0, QStringLiteral("Titel"));
    prog.showMsg(0, QStringLiteral("auch geloggt"));
    EXPECT_FALSE(prog.isMsgShown());
    EXPECT_EQ(prog.msgQueueCount(), 0);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Titel: nur geloggt")), 1);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("auch geloggt")), 1);
}

TEST(R4progTearDown, WaitingConnectionThreadIsReleased)
{
    auto *prog = new R4prog(1, quarterMillimetre());
    auto sem = std::make_shared<QSemaphore>(0);
    std::atomic<bool> posted{false};
    std::atomic<bool> released{false};
    // waits as a connection thread does after posting a handed-off event
    QThread *conn = QThread::create([&] {
        auto *ev = new EventType(1004, 0);
        ev->handOff = HandOff(sem);
        QCoreApplication::postEvent(prog, ev);
        posted = true;
        released = sem->tryAcquire(1, 10000);
    });
    conn->start();
    // the GUI thread does not run its loop here: the event stays queued
    QElapsedTimer t;
    t.start();
    while (!posted.load() && t.elapsed() < 30000)
        QThread::yieldCurrentThread();
    ASSERT_TRUE(posted.load());
    delete prog;
    EXPECT_TRUE(conn->wait(30000));
    EXPECT_TRUE(released.load());
    delete conn;
}

} // namespace
