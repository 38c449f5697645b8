// r4prog_question_test.cpp: the controller's reconnect question: its dialog shows the
// connection's choices, and each answer goes where it belongs.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/sercom.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes the requests the controller posts to a connection or to the main window.
class Catcher : public QObject {
public:
    // Returning true stops the event before the receiver sees it, so neither the connection nor
    // the main window acts on a request. Filters run at delivery, not at posting, which is why the
    // tests let the event loop run before they look at the list.
    bool eventFilter(QObject *, QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == R4Ev::Reconnect || t == R4Ev::Pende) {
            types.append(t);
            if (t == R4Ev::Pende)
                endedSlots.append(static_cast<EventPende *>(ev)->slot);
            return true;
        }
        return false;
    }
    QList<int> types;
    QList<int> endedSlots;
};

// The parameter only picks the label of the second choice: 906 gives "Ende", any other number,
// such as 905, gives "Login".
KcfauswClass *question(int second)
{
    auto *q = new KcfauswClass;
    q->number = reconnectQuestionNr;
    q->kind = 2;
    q->count = 2;
    q->title = QStringLiteral("r4dwo Server");
    q->message = QStringLiteral("Netzwerk Fehler");
    q->choice[0] = QStringLiteral("Reconnect");
    q->choiceLong[0] = QStringLiteral("Versuchen Programm neu zu verbinden");
    q->choice[1] = second == 906 ? QStringLiteral("Ende") : QStringLiteral("Login");
    return q;
}

// Gives null while no visible dialog of that name exists, so it also serves as the condition of
// the waits. Buttons are numbered from 1, while the record's choices start at index 0.
QPushButton *findChoice(int n)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("FAUSW_20001") && w->isVisible())
            return w->findChild<QPushButton *>(QStringLiteral("choice") + QString::number(n));
    }
    return nullptr;
}

class QuestionTest : public ::testing::Test {
protected:
    // The controller and its connection point at each other, so the controller comes first and
    // gets the connection afterwards. One catcher watches both targets, so a single list shows
    // every caught request in order.
    void SetUp() override
    {
        prog = std::make_unique<R4prog>(3, baseData.hwinfo);
        com = std::make_unique<Sercom>(3, prog.get(), &baseData);
        prog->sercom = com.get();
        com->installEventFilter(&catcher);
        mainwin.installEventFilter(&catcher);
        Sercom::setMainwin(&mainwin);
    }
    // Pointers are cleared before their targets go: the main window is a member of the fixture and
    // dies with the test, and the controller must not keep a deleted connection.
    void TearDown() override
    {
        Sercom::setMainwin(nullptr);
        prog->sercom = nullptr;
        com.reset();
        prog.reset();
    }
    // Shows the question and presses choice n.
    bool answer(int second, int n)
    {
        QCoreApplication::postEvent(prog.get(), EventObject::carrying(1020, reconnectQuestionNr, question(second), prog.get()));
        // A dialog that never appears gives false here, and the caller's ASSERT_TRUE then ends the
        // test.
        if (!QTest::qWaitFor([&] { return findChoice(n) != nullptr; }, 30000))
            return false;
        QPushButton *b = findChoice(n);
        EXPECT_FALSE(b->text().isEmpty());
        b->click();
        // The rounds deliver what the click posted. The tests that expect nothing depend on this,
        // because they have no condition to wait for.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }

    // Members are destroyed in reverse order, so the filter declared first outlives the objects it
    // is installed on.
    Catcher catcher;
    QObject mainwin;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<Sercom> com;
};

// Without a program the state falls from 1 to 0 along with the request; with a program, as in the
// next test, it stays 1.
TEST_F(QuestionTest, ReconnectWithoutProgramLogsInAnew)
{
    com->setState(1);
    ASSERT_TRUE(answer(905, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Reconnect});
    EXPECT_EQ(com->getState(), 0);
}

TEST_F(QuestionTest, ReconnectWithProgramKeepsTheState)
{
    prog->setProgram(new KcbprogClass);
    com->setState(1);
    ASSERT_TRUE(answer(906, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Reconnect});
    EXPECT_EQ(com->getState(), 1);
}

// The same answer as in the first test; only state 3 instead of 1 suppresses the request.
TEST_F(QuestionTest, ReconnectWhileConnectedDoesNothing)
{
    com->setState(3);
    ASSERT_TRUE(answer(905, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.types.isEmpty());
}

TEST_F(QuestionTest, EndWithProgramEndsTheSlot)
{
    prog->setProgram(new KcbprogClass);
    com->setState(1);
    ASSERT_TRUE(answer(906, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Pende});
    // 3 is the slot number given to the constructors in SetUp.
    EXPECT_EQ(catcher.endedSlots, QList<int>{3});
}

TEST_F(QuestionTest, SecondChoiceWithoutProgramDoesNothing)
{
    com->setState(1);
    ASSERT_TRUE(answer(905, 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.types.isEmpty());
}

} // namespace

namespace {

TEST_F(QuestionTest, QuestionWaitsForTheOpenMessage)
{
    prog->showMsg(0, QStringLiteral("erst lesen"));
    QMessageBox *msg = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *b = qobject_cast<QMessageBox *>(w);
        // The text is compared as well, so another visible message box is not taken for this one.
        if (b && b->isVisible() && b->text() == QStringLiteral("erst lesen"))
            msg = b;
    }
    ASSERT_NE(msg, nullptr);
    QCoreApplication::postEvent(prog.get(), EventObject::carrying(1020, reconnectQuestionNr, question(905), prog.get()));
    QCoreApplication::processEvents();
    // The posted question has had its turn in the event loop, yet its dialog must stay away until
    // the message closes.
    EXPECT_EQ(findChoice(1), nullptr);
    msg->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return findChoice(1) != nullptr; }, 30000));
    com->setState(1);
    findChoice(1)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Reconnect});
}

} // namespace
