// question_prog_test.cpp: the controller's reconnect question in its dialog: the
// choices of the connection, each answer where it belongs, the answer read from the
// record the dialog fills, and the question waiting behind an open message.
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "graphics/gknopf.h"
#include "net/events/events.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcgknopf.h"
#include "net/sercom.h"
#include "program/dialogmsg.h"
#include "program/progfixture.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Takes the requests the controller posts to a connection or to the main window.
class Catcher : public QObject {
public:
    // Returning true consumes a Reconnect or Pende event, so its receiver never acts on it and the
    // test sees just the request; other events pass on untouched. Types are appended in the order
    // of delivery.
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

// The caller takes charge of the record: ask() passes it into an event, another test frees it
// through a unique_ptr. With 906 the second choice reads "Ende", with any other number "Login".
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

class QuestionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        prog = std::make_unique<R4prog>(3, baseData.hwinfo);
        com = std::make_unique<Sercom>(3, prog.get(), &baseData);
        prog->sercom = com.get();
        // Both receivers share one catcher, so a request lands in the same list whether it went to
        // the connection or to the main window.
        com->installEventFilter(&catcher);
        mainwin.installEventFilter(&catcher);
        Sercom::setMainwin(&mainwin);
    }
    void TearDown() override
    {
        // The pointers to the main window and the connection are cleared before their targets die,
        // and the connection goes before the program it was built with.
        Sercom::setMainwin(nullptr);
        prog->sercom = nullptr;
        com.reset();
        prog.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Dialog *>(w))
                delete w;
        // With no event loop running, objects given to deleteLater would linger into the next
        // test; this call deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Dialog *dialog() const { return qobject_cast<Dialog *>(prog->getMsgDialog()); }

    // The dialog's buttons from left to right.
    static QList<Gknopf *> knopfe(const Dialog *dlg)
    {
        // findChildren does not promise the order on the screen, so the sort by x is what lets
        // answer(n) count choices from the left.
        QList<Gknopf *> out = dlg->findChildren<Gknopf *>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(out.begin(), out.end(), [](Gknopf *a, Gknopf *b) { return a->x() < b->x(); });
        return out;
    }

    // The connection's question arrives as it does after a network error.
    void ask(int second)
    {
        // Posting only queues the event; the dialog cannot appear until the test lets events run,
        // as answer() does while it waits.
        QCoreApplication::postEvent(prog.get(),
                                    EventObject::carrying(R4Ev::Question, reconnectQuestionNr, question(second), prog.get()));
    }

    // Waits for the question's dialog and presses choice n (1-based) as the user does.
    bool answer(int n)
    {
        // A plain message dialog does not satisfy isChoice(), so the wait goes on until the
        // question itself is in front. The null checks come first because the condition may be
        // polled before a dialog exists.
        if (!QTest::qWaitFor([&] { return dialog() && dialog()->getMsg() && dialog()->getMsg()->isChoice(); }, 30000))
            return false;
        // The QPointer turns null when the dialog is destroyed, which the final wait takes as
        // proof that the answer closed it.
        QPointer<Dialog> dlg = dialog();
        const QList<Gknopf *> ks = knopfe(dlg);
        if (n > ks.size())
            return false;
        EXPECT_FALSE(ks.at(n - 1)->getRecord()->caption.isEmpty());
        QTest::mouseClick(ks.at(n - 1), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        return QTest::qWaitFor([&] { return dlg.isNull(); }, 30000);
    }

    Catcher catcher;
    QObject mainwin;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<Sercom> com;
};

struct AnswerCase {
    const char *name;
    bool program;
    int state;        // the connection's state when the user answers
    int choice;
    QList<int> posted;
    int stateAfter;
};

// The first two rows differ just in the program: both post Reconnect from state 1, but without a
// program the state falls to 0. An empty posted list means the answer must cause no request.
const AnswerCase answerCases[] = {
    {"reconnectWithoutProgramLogsInAnew", false, 1, 1, {R4Ev::Reconnect}, 0},
    {"reconnectWithProgramKeepsTheState", true, 1, 1, {R4Ev::Reconnect}, 1},
    {"reconnectWhileConnectedDoesNothing", false, 3, 1, {}, 3},
    {"endWithProgramEndsTheSlot", true, 1, 2, {R4Ev::Pende}, 1},
    {"secondChoiceWithoutProgramDoesNothing", false, 1, 2, {}, 1},
};

class QuestionAnswerTest : public QuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QuestionAnswerTest, EachAnswerGoesWhereItBelongs)
{
    const AnswerCase &c = GetParam();
    if (c.program)
        prog->setProgram(new KcbprogClass);
    com->setState(c.state);
    ask(c.program ? 906 : 905);
    ASSERT_TRUE(answer(c.choice));
    // Waiting with nothing expected would run the full 30 seconds and then fail.
    if (!c.posted.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    }
    // a posted request would be there by now
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(com.get());
    EXPECT_EQ(catcher.types, c.posted);
    EXPECT_EQ(com->getState(), c.stateAfter);
    // Slot 3 is the number SetUp gives both the program and the connection.
    if (c.posted == QList<int>{R4Ev::Pende}) {
        EXPECT_EQ(catcher.endedSlots, QList<int>{3});
    }
}

INSTANTIATE_TEST_SUITE_P(Question, QuestionAnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuestionTest, TheQuestionWaitsForTheOpenMessage)
{
    prog->showMsg(0, QStringLiteral("erst lesen"));
    QPointer<Dialog> msg = dialog();
    ASSERT_TRUE(msg);
    ask(905);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog(), msg.data());
    ASSERT_EQ(prog->msgQueueCount(), 1);
    EXPECT_TRUE(prog->queuedMsg(0)->isChoice());
    EXPECT_EQ(prog->queuedMsg(0)->evnr, reconnectQuestionNr);
    // Closing the first message lets the queued question come forward; answer() waits for that.
    QTest::mouseClick(knopfe(msg).first(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    com->setState(1);
    ASSERT_TRUE(answer(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Reconnect});
}

TEST_F(QuestionTest, DataArrivingAgainTakesTheQuestionAway)
{
    ask(905);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, 30000));
    QPointer<Dialog> q = dialog();
    // This message is queued behind the question, so the test can tell that QuestionDone closes
    // the question alone and not what waits behind it.
    prog->showMsg(0, QStringLiteral("danach"));
    ASSERT_EQ(prog->msgQueueCount(), 1);
    QCoreApplication::postEvent(prog.get(), new QEvent(r4EventType(R4Ev::QuestionDone)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return q.isNull(); }, 30000));
    // the message behind it comes forward; nothing was answered
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->getMsg()->text, QStringLiteral("danach"));
    EXPECT_TRUE(catcher.types.isEmpty());
}

TEST_F(QuestionTest, TheQuestionNumberComesFromTheRecord)
{
    // the controller's own record is copied, not taken
    prog->frage = *std::unique_ptr<KcfauswClass>(question(905));
    prog->showFausw(reconnectQuestionNr, &prog->frage);
    com->setState(1);
    ASSERT_TRUE(answer(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.types.isEmpty(); }, 30000));
    EXPECT_EQ(catcher.types, QList<int>{R4Ev::Reconnect});
    // another number in the record is no reconnect question, whatever the event says
    catcher.types.clear();
    // The record says 777 while the event carries reconnectQuestionNr; the two disagree, so an
    // empty list shows that the record's number decides.
    auto *rec = new kceeventTyp();
    rec->evnr = 777;
    rec->evsub = 1;
    QCoreApplication::postEvent(prog.get(), EventObject::carrying(1074, reconnectQuestionNr, rec));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(com.get());
    EXPECT_TRUE(catcher.types.isEmpty());
}

} // namespace
