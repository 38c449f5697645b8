// msgprog_test.cpp: the controller's messages through its one dialog: the order of the
// waiting messages, "ok all", titles and texts, answers as the scripted server receives
// them, the popup, the print server, and the message of a program that ends.
#include "dialogfixture.h"

#include "fields/splash.h"
#include "net/records/kcbclasses.h"
#include "program/progfixture.h"
#include "program/r4win.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

using namespace dialogtest;

namespace {

// Drives the controller's single message dialog: messages are shown, current() or next() fetches
// the open dialog, a button is pressed, and melde() gives the answers the server received.
class MsgProgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        // The port is global and switches the dialogs off while it is set, so it is cleared here
        // even if a test stopped early.
        baseData.psPort = 0;
        DialogTest::TearDown();
    }

    // The controller's open dialog, or null.
    QPointer<Dialog> current() const { return qobject_cast<Dialog *>(prog->getMsgDialog()); }

    // Waits until the controller shows a dialog other than before (null: any).
    QPointer<Dialog> next(const QPointer<Dialog> &before)
    {
        // Once the earlier dialog is deleted, its QPointer is null and any open dialog counts as
        // new. On a timeout the result may be null or still the old dialog, as EXPECT does not
        // leave the function.
        EXPECT_TRUE(QTest::qWaitFor([&] { return current() && current() != before; }, 10000));
        return current();
    }

    void namedProgram(const QString &name)
    {
        // The program's name becomes the title of messages that bring none of their own.
        auto *p = new KcbprogClass;
        p->progName = name;
        prog->setProgram(p);
    }

    QList<QByteArray> melde() const { return received(kcrfmeldeCode); }

    // The log's error lines since the test began.
    int errorLines() const
    {
        QFile f(baseData.prtPfad);
        // -1 can't be mistaken for a count, so an unreadable log fails the comparison.
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // The mark serves as a byte offset into the log file here, and skips what was written
        // before the test.
        f.seek(mark);
        int n = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("F "))
                ++n;
        return n;
    }

    qint64 mark = 0;
};

TEST_F(MsgProgTest, ThreeMessagesShowOneAfterTheOtherAndOkAllDropsTheRest)
{
    namedProgram(QStringLiteral("Lager"));
    // The first message opens at once; the next two wait in the queue, so its count is 2 below.
    prog->showMsg(0, QStringLiteral("eins"));
    prog->showMsg(0, QStringLiteral("zwei"));
    prog->showMsg(0, QStringLiteral("drei"));
    QPointer<Dialog> first = current();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getMsg()->title, QStringLiteral("Lager"));
    EXPECT_EQ(first->getMsg()->text, QStringLiteral("eins"));
    // nothing waited when it opened: no "ok all"
    EXPECT_EQ(captions(first), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(prog->msgQueueCount(), 2);

    press(first, 0);
    QPointer<Dialog> second = next(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getMsg()->text, QStringLiteral("zwei"));
    // The number is how many messages still wait: with "zwei" open, only "drei" is left.
    EXPECT_EQ(captions(second), (QStringList{QStringLiteral("ok"), QStringLiteral("ok alle(1)")}));

    press(second, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog->isMsgShown(); }, 10000));
    // Gives a dialog that would wrongly open late the chance to appear before the check that none
    // is open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(current());
    EXPECT_EQ(prog->msgQueueCount(), 0);
    // the flag is clear: the next message opens at once
    prog->showMsg(0, QStringLiteral("vier"));
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->getMsg()->text, QStringLiteral("vier"));
}

TEST_F(MsgProgTest, AWaitingMessageThatWantsAnAnswerStopsOkAll)
{
    namedProgram(QStringLiteral("Lager"));
    prog->showMsg(0, QStringLiteral("a"));
    prog->showMsg(0, QStringLiteral("b"));
    // Kind 0, one button and answer 1: someone waits for this reply, so "ok all" may not drop the
    // message.
    prog->showMsg(0, QStringLiteral("c"), 0, 1, 1);
    QPointer<Dialog> first = current();
    press(first, 0);
    QPointer<Dialog> second = next(first);
    ASSERT_TRUE(second);
    // The waiting message is counted in the caption even though pressing the button will not
    // discard it.
    ASSERT_EQ(captions(second).value(1), QStringLiteral("ok alle(1)"));
    press(second, 1);
    QPointer<Dialog> third = next(second);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getMsg()->text, QStringLiteral("c"));
    EXPECT_EQ(third->getMsg()->answer, 1);
}

struct NoProgramCase {
    const char *name;
    bool loggedIn;
    int records;
};

class MsgNoProgramTest : public MsgProgTest, public ::testing::WithParamInterface<NoProgramCase> {};

// The dialog looks the same in both cases; only a logged-in client sends the answer to the server.
const NoProgramCase noProgramCases[] = {
    {"loggedInAnswers", true, 1},
    {"withoutTokenNothing", false, 0},
};

TEST_P(MsgNoProgramTest, WithoutProgramTheTitleIsTheClientAndOkAnswers)
{
    setLoggedIn(GetParam().loggedIn);
    prog->showMsg(0, QStringLiteral("Verbindung weg"));
    QPointer<Dialog> dlg = current();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->getMsg()->title, QStringLiteral("r4dwo"));
    // The caller asked for no answer; without a program the controller sets the flag itself.
    EXPECT_EQ(dlg->getMsg()->answer, 1);
    press(dlg, 0);
    // Waits for the traffic to finish, so that in the case without a login an empty list means
    // nothing was sent, not that it was read too early.
    settled();
    const QList<QByteArray> recs = melde();
    ASSERT_EQ(recs.size(), GetParam().records);
    for (const QByteArray &r : recs) {
        EXPECT_EQ(r.size(), 36);
        EXPECT_EQ(TestRec::getU8(r, 9), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Msg, MsgNoProgramTest, ::testing::ValuesIn(noProgramCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct TextCase {
    const char *name;
    int kind;
    bool prefix;
};

class MsgTextTest : public MsgProgTest, public ::testing::WithParamInterface<TextCase> {};

// Kind 0 puts the text number in front, kind 2 leaves it out.
const TextCase textCases[] = {
    {"errorHasItsNumber", 0, true},
    {"informationHasNone", 2, false},
};

TEST_P(MsgTextTest, ATextNumberGivesTitleAndLongText)
{
    baseData.ptxDwo = texts.get();   // English
    namedProgram(QStringLiteral("Lager"));
    prog->showMsg(142, QStringLiteral("Evnr:12"), GetParam().kind);
    QPointer<Dialog> dlg = current();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->getMsg()->title, QStringLiteral("kcflist"));
    const QString longText = QStringLiteral("Window with the Fliste event number not found:");
    // Number, long text and the caller's addition are joined without blanks; for kind 0 the result
    // is "(142)Window with the Fliste event number not found:Evnr:12".
    const QString expected = (GetParam().prefix ? QStringLiteral("(142)") : QString()) + longText
                             + QStringLiteral("Evnr:12");
    EXPECT_EQ(dlg->getMsg()->text, expected);
    EXPECT_EQ(dlg->getMsg()->kind, GetParam().kind);
    // a title given wins
    delete dlg.data();
    prog->showMsg(142, QString(), GetParam().kind, 0, 0, QStringLiteral("Eigen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return current() != nullptr; }, 10000));
    EXPECT_EQ(current()->getMsg()->title, QStringLiteral("Eigen"));
}

INSTANTIATE_TEST_SUITE_P(Msg, MsgTextTest, ::testing::ValuesIn(textCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MsgProgTest, APopupWithoutTextHidesThePopupAndMakesNoDialog)
{
    auto melde = [](quint8 buttons, const QString &text, quint8 flags = 0) {
        const QByteArray r = TestRec::kcfmelde(buttons, QStringLiteral("Hinweis"), text, flags);
        // The record's bytes end with this lambda, so the object returned must not depend on them
        // afterwards.
        return new KcfmeldeClass(reinterpret_cast<const uchar *>(r.constData()), quint32(r.size()));
    };
    prog->showFmelde(melde(0, QStringLiteral("Daten gespeichert")));
    QPointer<QWidget> popup = prog->getPopupMsg();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->parentWidget(), main);
    // the same popup takes the next text
    prog->showFmelde(melde(0, QStringLiteral("Noch einmal")));
    // Comparing pointers shows that the widget was reused and only its label changed.
    EXPECT_EQ(prog->getPopupMsg(), popup.data());
    EXPECT_EQ(static_cast<Splash *>(popup.data())->label()->text(), QStringLiteral("Noch einmal"));
    // a fresh popup with a countdown replaces it
    prog->showFmelde(melde(0, QStringLiteral("Neu"), 0x08));
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup.isNull());
    popup = prog->getPopupMsg();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(static_cast<Splash *>(popup.data())->isCountingDown());

    // Empty text without buttons only hides the popup: the pointer stays valid and no message
    // dialog opens.
    prog->showFmelde(melde(0, QString()));
    EXPECT_TRUE(popup);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(prog->isMsgShown());
    // with buttons it is a message: kind and answer flag from the record
    prog->showFmelde(melde(2, QStringLiteral("Wirklich?"), 0x01));
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->getMsg()->title, QStringLiteral("Hinweis"));
    EXPECT_EQ(current()->getMsg()->answer, 1);
    EXPECT_EQ(captions(current()).size(), 2);
}

TEST_F(MsgProgTest, ThePrintServerLogsAndAnswersAtOnce)
{
    baseData.psPort = 4711;
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    // Counted before the calls, so that even a hidden widget created by one of them would show in
    // the comparison.
    const int widgets = QApplication::allWidgets().size();
    prog->showMsg(142, QStringLiteral("kopflos-17"));
    prog->showFausw(0, nullptr);   // nothing to ask
    QByteArray q = TestRec::kcfausw(0, 2, QStringLiteral("Frage"), {QStringLiteral("a"), QStringLiteral("b")});
    KcfauswClass ausw(reinterpret_cast<const uchar *>(q.constData()), quint32(q.size()));
    prog->showFausw(&ausw, nullptr, 0);
    QByteArray f = TestRec::kcfdialog(5, 1, QStringLiteral("Formular"), {QStringLiteral("OK")});
    KcfdialogClass form(reinterpret_cast<const uchar *>(f.constData()), quint32(f.size()));
    prog->showFdialog(&form, nullptr, 0);
    settled();
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
    EXPECT_FALSE(prog->isMsgShown());
    // Four calls but three error lines: the null question has nothing to log.
    EXPECT_EQ(errorLines(), 3);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("kopflos-17")), 1);
    const QList<QByteArray> recs = melde();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.first().size(), 36);
    EXPECT_EQ(TestRec::getU16(recs.first(), 4), kcrfmeldeCode);
    // After the first 8 bytes, the remaining 28 of the 36 are all zero.
    EXPECT_EQ(recs.first().mid(8), QByteArray(28, '\0'));
}

TEST_F(MsgProgTest, AProgramThatEndsHandsItsMessageToTheFirstProgram)
{
    auto second = std::make_unique<R4prog>(2, prog->getHwinfo());
    const QList<R4prog *> savedList = baseData.progList;
    // The ending program finds the one that takes over through this list, so both must be in it,
    // with the surviving one first.
    baseData.progList = {prog.get(), second.get()};
    second->showMsg(0, QStringLiteral("bleibt"), 1, 2, 0, QStringLiteral("Zweites"));
    // waiting behind it: one for another receiver, one the ending program would answer
    second->showMsg(0, QStringLiteral("auch"), 0, 1, 0, QStringLiteral("Zweites"));
    QByteArray q = TestRec::kcfausw(0, 2, QStringLiteral("Frage"), {QStringLiteral("a"), QStringLiteral("b")});
    KcfauswClass ausw(reinterpret_cast<const uchar *>(q.constData()), quint32(q.size()));
    // The receiver is the ending program itself. The question waits behind "auch", which makes the
    // queue count 2.
    second->showFausw(&ausw, second.get(), 20002);
    ASSERT_TRUE(second->isMsgShown());
    QPointer<QWidget> open = second->getMsgDialog();
    EXPECT_EQ(second->msgQueueCount(), 2);

    // Destroying the controller closes its dialog and passes on its open message and what waits
    // for others.
    second.reset();
    // Restored at once, because the list still held a pointer to the program just destroyed.
    baseData.progList = savedList;
    EXPECT_TRUE(open.isNull());
    QPointer<Dialog> moved = current();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->getProg(), prog.get());
    EXPECT_EQ(moved->getMsg()->title, QStringLiteral("Zweites"));
    EXPECT_EQ(moved->getMsg()->text, QStringLiteral("bleibt"));
    EXPECT_EQ(moved->getMsg()->kind, 1);
    // The message moves with all it had: title, text, kind and its two buttons.
    EXPECT_EQ(captions(moved).size(), 2);
    // the question for the ended program went with it
    ASSERT_EQ(prog->msgQueueCount(), 1);
    EXPECT_EQ(prog->queuedMsg(0)->text, QStringLiteral("auch"));
}

TEST_F(MsgProgTest, ADialogThatEndedLateDoesNotCloseTheNextOne)
{
    namedProgram(QStringLiteral("Lager"));
    prog->showMsg(0, QStringLiteral("eins"));
    QPointer<Dialog> first = current();
    ASSERT_TRUE(first);
    // the first goes without its end reaching the controller before the next opens
    delete first.data();
    prog->showMsg(0, QStringLiteral("zwei"));
    QPointer<Dialog> second = current();
    ASSERT_TRUE(second);
    // The late end names another sender than the open dialog, so the controller has to compare the
    // two before it closes anything. The event is delivered only by processEvents() below.
    QCoreApplication::postEvent(prog.get(), new EventObject(Dialog::dialogEnded, 0, nullptr, &fab));
    QCoreApplication::processEvents();
    EXPECT_EQ(current(), second);
    EXPECT_TRUE(prog->isMsgShown());
}

} // namespace

namespace {

TEST_F(MsgProgTest, AWindowWithTheDialogFlagShowsAsADialogSizedToItsTopLayout)
{
    TestRec::Win first;
    first.evnr = 10;
    first.width = 200;
    first.height = 100;
    TestRec::Win dlgWin;
    dlgWin.evnr = 20;
    // Flag 0x20 turns the window into a dialog; window 10 is sent without it and is an ordinary
    // one.
    dlgWin.winFlags = 0x20;
    dlgWin.title = QStringLiteral("Auswahl");
    // The order matters: the layout refers to window 20 and the buttons to layout 5, so each
    // record comes after the one it names.
    sendBlock({TestRec::kcwwin(first), TestRec::kcwwin(dlgWin),
               TestRec::kcglayoutIn(Laytyp::HOR, 5, 20, 0, 0x02, QStringLiteral("inhalt")),
               TestRec::kcgknopfIn(1, 20, 5, QStringLiteral("Nehmen")),
               TestRec::kcgknopfIn(2, 20, 5, QStringLiteral("Lassen"))});
    R4winClass *win = nullptr;
    for (R4winClass *w : prog->windows())
        if (w->evnr == 20)
            win = w;
    ASSERT_TRUE(win);
    auto *dlg = qobject_cast<Dialog *>(win->dialog.data());
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->getInnerWidget(), win->widget.data());
    ASSERT_TRUE(win->topLayout);
    auto *top = static_cast<Glayout *>(win->topLayout);
    EXPECT_GT(top->width(), 40);
    // The layout's y is added to its height: a layout 60 high that starts at y 5 needs an inner
    // widget 65 high.
    EXPECT_EQ(dlg->getInnerWidget()->size(), QSize(top->width(), top->height() + top->y()));
    const int F = int(dlg->getFrameWidth());
    // The frame lies on both sides in each direction, so a frame width of 4 adds 8 to the width
    // and 8 to the height.
    EXPECT_EQ(dlg->size(), dlg->getInnerWidget()->size() + QSize(2 * F, 2 * F));
    // not put into the arrangement: a window of its own
    EXPECT_TRUE(dlg->isWindow());
    EXPECT_FALSE(win->arranged);
    EXPECT_TRUE(dlg->grab().save(pictureDir() + QStringLiteral("/window_dialog.png")));
}

} // namespace
