// The message, choice and form dialog: its buttons, its measure, its answers as the
// scripted server receives them, the form's editors and keys, and its place.
#include "dialogfixture.h"

#include "fields/dialogvalidator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

using namespace dialogtest;

namespace {

// One row for DialogKnopfTest. The button count goes to message() unchanged, so it may be zero,
// negative or too large. The captions and subs are listed from left to right, the order in which
// knopfe() sorts the buttons by x.
struct KnopfCase {
    const char *name;
    int buttons;        // the description's button count
    int waiting;        // descriptions in the controller's queue
    QStringList captions;
    QList<int> subs;
    int keptCount;      // the count written back into the description
};

// The count is held to 1..3: 7 gives three buttons and -4 gives one. Waiting messages add one more
// button with sub-number 99 and their number in its caption. It is left out of the kept count: 2
// buttons with 2 waiting show three buttons, but 2 is written back.
const KnopfCase knopfCases[] = {
    {"twoWithTwoWaiting", 2, 2, {"ok", "Abbruch", "ok alle(2)"}, {1, 2, 99}, 2},
    {"zeroGivesOne", 0, 0, {"ok"}, {1}, 1},
    {"sevenGivesThree", 7, 0, {"ok", "Abbruch", "Wiederholen"}, {1, 2, 3}, 3},
    {"oneWithOneWaiting", 1, 1, {"ok", "ok alle(1)"}, {1, 99}, 1},
    {"negativeGivesOne", -4, 0, {"ok"}, {1}, 1},
};

class DialogKnopfTest : public DialogTest, public ::testing::WithParamInterface<KnopfCase> {};

} // namespace

TEST_P(DialogKnopfTest, PlainMessageShowsItsButtons)
{
    const KnopfCase &c = GetParam();
    // different texts: the same message waiting again is counted into the one waiting
    for (int i = 0; i < c.waiting; ++i)
        prog->queueMsg(message(QStringLiteral("wartet ") + QString::number(i), 1));
    // The waiting messages are queued before the dialog opens, since its row of buttons depends on
    // them. A QPointer is used because a dialog can delete itself once it is answered.
    QPointer<Dialog> dlg = open(message(QStringLiteral("Eine Meldung"), c.buttons));
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(captions(dlg), c.captions);
    QList<int> subs;
    const QList<Gknopf *> ks = knopfe(dlg);
    for (Gknopf *k : ks)
        subs << k->getEvsub();
    EXPECT_EQ(subs, c.subs);
    EXPECT_EQ(dlg->getMsg()->buttons, c.keptCount);
    // one row, inside the frame, centred
    const double F = dlg->getFrameWidth();
    for (Gknopf *k : ks) {
        EXPECT_EQ(k->y(), ks.first()->y());
        EXPECT_GE(k->x(), int(F));
        EXPECT_LE(k->x() + k->width(), dlg->width() - int(F));
    }
    // Centred means that the free space left of the first button about equals that right of the
    // last. The tolerance of one frame width plus 8 pixels leaves room for rounding and spacing.
    const int left = ks.first()->x();
    const int right = dlg->width() - (ks.last()->x() + ks.last()->width());
    EXPECT_LE(qAbs(left - right), int(dlg->getFrameWidth()) + 8);
    delete dlg.data();
}

// The case's name becomes the end of the test's name, so each must be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Dialog, DialogKnopfTest, ::testing::ValuesIn(knopfCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The purge runs from the front and stops at the first message that wants an answer. Of a, b, c
// and d only a and b go: c wants an answer, and d stays because it stands behind c, although it
// wants none itself.
TEST_F(DialogTest, OkAllPurgesTheFrontUpToTheFirstThatWantsAnAnswer)
{
    setLoggedIn(true);
    // The catcher swallows the event by default, so the controller does not act on the dialog's
    // end and the queue is seen just as the button left it.
    EventCatcher ended(prog.get(), Dialog::dialogEnded);
    auto waiting = [](const QString &text, int answer) {
        auto m = message(text, 1, answer);
        m->ausw = std::make_unique<KcfauswClass>();   // released with its description
        return m;
    };
    prog->queueMsg(waiting(QStringLiteral("a"), 0));
    prog->queueMsg(waiting(QStringLiteral("b"), 0));
    prog->queueMsg(waiting(QStringLiteral("c"), 1));
    prog->queueMsg(waiting(QStringLiteral("d"), 0));
    QPointer<Dialog> dlg = open(message(QStringLiteral("Erste"), 2, 1));
    // The caption counts all waiting messages, four here, not the two that the press will remove.
    // With two ordinary buttons in front, "ok all" has index 2.
    ASSERT_EQ(captions(dlg).last(), QStringLiteral("ok alle(4)"));
    press(dlg, 2);
    ASSERT_EQ(prog->msgQueueCount(), 2);
    EXPECT_EQ(prog->queuedMsg(0)->text, QStringLiteral("c"));
    EXPECT_EQ(prog->queuedMsg(1)->text, QStringLiteral("d"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count == 1; }, 10000));
    // the message wanted an answer: the server hears "ok all"
    const QList<QByteArray> melde = newRecords(kcrfmeldeCode);
    ASSERT_EQ(melde.size(), 1);
    QByteArray expected = TestRec::record('r', 4, 36);
    TestRec::putU8(expected, 9, 99);
    EXPECT_EQ(melde.first(), expected);
}

// The dialog has one ordinary button, so index 1 is "ok all". Since a, at the front, wants an
// answer, nothing is purged, not even b behind it.
TEST_F(DialogTest, OkAllStopsAtOnceWhenTheFirstWaitingWantsAnAnswer)
{
    prog->queueMsg(message(QStringLiteral("a"), 1, 1));
    prog->queueMsg(message(QStringLiteral("b"), 1, 0));
    QPointer<Dialog> dlg = open(message(QStringLiteral("Erste"), 1));
    press(dlg, 1);
    EXPECT_EQ(prog->msgQueueCount(), 2);
}

TEST_F(DialogTest, AWordOfHundredThirtyCharactersGetsBlanksAtFiftyAndHundred)
{
    const QString word(130, QLatin1Char('x'));
    QPointer<Dialog> dlg = open(message(word, 1));
    const QString shown = dlg->getMsg()->text;
    // Two blanks are added to 130 characters. The second stands at index 100 of the finished text,
    // so the pieces hold 50, 49 and 31 characters, not 50, 50 and 30.
    ASSERT_EQ(shown.size(), 132);
    EXPECT_EQ(shown.at(50), QLatin1Char(' '));
    EXPECT_EQ(shown.at(100), QLatin1Char(' '));
    EXPECT_EQ(QString(shown).remove(QLatin1Char(' ')), word);
    EXPECT_EQ(shown.count(QLatin1Char(' ')), 2);
    // measured again: the broken text fits the width bound of fifty characters
    QFontMetricsF fm(*prog->getFont(-10));
    EXPECT_LE(dlg->getTextRect().width(), 60 * Conv::getZb(&fm) + 4 * prog->getConv()->mm2pixH(2));
    delete dlg.data();
}

// The text as a whole is far longer than any limit, but no single word is. It must come back
// unchanged, including the double blank after "Verbindung".
TEST_F(DialogTest, ATextOfOrdinaryWordsKeepsItsBlanks)
{
    const QString text = QStringLiteral("Die Verbindung  zum Server wurde unterbrochen, bitte erneut versuchen. ")
                             .repeated(6);
    QPointer<Dialog> dlg = open(message(text, 1));
    EXPECT_EQ(dlg->getMsg()->text, text);
    delete dlg.data();
}

// The limit is 60, but the pieces are cut at 50: a word of 60 stays whole, while one of 61 becomes
// 50 and 11. Positions count from the start of the word, so the "vor " in front does not shift the
// cuts.
TEST(DialogBreak, WordsOverSixtyCharactersOnly)
{
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyOne(61, QLatin1Char('b'));
    EXPECT_EQ(Dialog::breakLongWords(sixty + QStringLiteral("  ") + sixty), sixty + QStringLiteral("  ") + sixty);
    EXPECT_EQ(Dialog::breakLongWords(sixtyOne), sixtyOne.left(50) + QLatin1Char(' ') + sixtyOne.mid(50));
    const QString word = QString(130, QLatin1Char('c'));
    EXPECT_EQ(Dialog::breakLongWords(QStringLiteral("vor ") + word),
              QStringLiteral("vor ") + word.left(50) + QLatin1Char(' ') + word.mid(50, 49) + QLatin1Char(' ')
                  + word.mid(99));
}

TEST_F(DialogTest, AChoiceAnswersWithKindFiveAndTheChoiceAsSubNumber)
{
    QPointer<Dialog> dlg = open(choice({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
    EXPECT_EQ(captions(dlg), QStringList({"Eins", "Zwei", "Drei"}));
    for (Gknopf *k : knopfe(dlg))
        EXPECT_EQ(k->getRecord()->style, 2);   // text only
    // Button indices start at 0 and sub-numbers at 1, so index 1 is "Zwei" and must reach the
    // server as choice 2.
    press(dlg, 1);
    const QList<QByteArray> recs = newRecords(kceeventCode);
    ASSERT_EQ(recs.size(), 1);
    const QByteArray &r = recs.first();
    EXPECT_EQ(TestRec::getU8(r, 4), quint8('e'));
    EXPECT_EQ(TestRec::getU8(r, 5), 2);
    EXPECT_EQ(getU32le(reinterpret_cast<const uchar *>(r.constData()) + 8), 0u);   // event number
    EXPECT_EQ(getU32le(reinterpret_cast<const uchar *>(r.constData()) + 12), 2u);  // the choice
    EXPECT_EQ(TestRec::getU8(r, 16), 5);                                          // kind
    EXPECT_EQ(TestRec::getU8(r, 18), 11);
}

TEST_F(DialogTest, AChoiceCountIsKeptWithinOneToTen)
{
    QStringList many;
    for (int i = 0; i < 10; ++i)
        many << QStringLiteral("W%1").arg(i);
    auto m = choice(many);
    // The count is raised only after choice() has copied it into buttons, so the two fields differ
    // when the dialog opens.
    m->ausw->count = 200;   // more than the record holds
    QPointer<Dialog> dlg = open(std::move(m));
    EXPECT_EQ(knopfe(dlg).size(), 10);
    delete dlg.data();
    // The lower bound: a choice without labels still gets one button, so the user can close the
    // dialog.
    auto none = choice({});
    QPointer<Dialog> one = open(std::move(none));
    EXPECT_EQ(knopfe(one).size(), 1);
    delete one.data();
}

namespace {
// A receiver of a choice: its event handler is called with the button's event.
class ChoiceReceiver : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != Dialog::knopfEvent)
            return QObject::event(e);
        // The record is only read, not taken with takeFirst(), so it stays with the event. The
        // values are copied at once, and -1 marks an event that came without a record.
        auto *rec = static_cast<kceeventTyp *>(static_cast<EventObject *>(e)->first);
        evnrs.append(rec ? qint64(rec->evnr) : -1);
        subs.append(rec ? rec->evsub : -1);
        return true;
    }
    QList<qint64> evnrs;
    QList<int> subs;
};
} // namespace

// The receiver takes the server's place: it gets the event number set in the description and the
// sub-number of the pressed button, 2 for index 1, and no event record goes out.
TEST_F(DialogTest, AChoiceWithAReceiverHandsItTheEventAndSendsNothing)
{
    ChoiceReceiver sink;
    auto m = choice({QStringLiteral("Ja"), QStringLiteral("Nein")});
    m->receiver = &sink;
    m->evnr = 20002;
    QPointer<Dialog> dlg = open(std::move(m));
    press(dlg, 1);
    EXPECT_EQ(sink.evnrs, QList<qint64>({20002}));
    EXPECT_EQ(sink.subs, QList<int>({2}));
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
}

namespace {
struct MeldeCase {
    const char *name;
    bool loggedIn;
    int answer;
    int pressed;        // button index
    int sent;           // kcrfmelde records
};
// A record is sent only if the user is logged in and the message wants an answer; the second and
// third rows each lack one of the two.
const MeldeCase meldeCases[] = {
    {"loggedInSendsButtonTwo", true, 1, 1, 1},
    {"withoutTokenNothing", false, 1, 0, 0},
    {"noAnswerWantedNothing", true, 0, 0, 0},
    {"loggedInSendsButtonThree", true, 1, 2, 1},
};
class DialogMeldeTest : public DialogTest, public ::testing::WithParamInterface<MeldeCase> {};
} // namespace

TEST_P(DialogMeldeTest, APlainMessageAnswersOnlyWhenLoggedIn)
{
    const MeldeCase &c = GetParam();
    setLoggedIn(c.loggedIn);
    QPointer<Dialog> dlg = open(message(QStringLiteral("Frage an den Server"), 3, c.answer));
    press(dlg, c.pressed);
    const QList<QByteArray> recs = newRecords(kcrfmeldeCode);
    ASSERT_EQ(recs.size(), c.sent);
    if (c.sent) {
        // The expected record is compared as a whole, so any other byte that is set also fails the
        // test. Byte 9 holds the button's number: index 2 is sent as 3.
        QByteArray expected = TestRec::record('r', 4, 36);
        TestRec::putU8(expected, 9, quint8(c.pressed + 1));
        EXPECT_EQ(recs.first(), expected);
    }
    EXPECT_TRUE(newRecords(kceeventCode).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogMeldeTest, ::testing::ValuesIn(meldeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogTest, EndingPostsTheEndToTheController)
{
    EventCatcher ended(prog.get(), Dialog::dialogEnded);
    QPointer<Dialog> dlg = open(message(QStringLiteral("x"), 1));
    press(dlg, 0);
    // The end is posted, not sent directly, so it may arrive after the dialog is gone; the wait
    // keeps the event loop running until then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count == 1; }, 10000));
    EXPECT_EQ(ended.numbers, QList<int>({0}));
}

namespace {
struct KindCase {
    const char *name;
    int kind;
    int symbol;
    double angle;
    char background;
    char text;
};
// Kind 17 stands for any unknown value and must give the same symbol, angle and colours as the
// error, kind 0.
const KindCase kindCases[] = {
    {"warning", 1, 14, 180, -40, -44},
    {"information", 2, 8, 180, -39, -43},
    {"question", 3, 9, 0, -39, -43},
    {"error", 0, 19, 45, -37, -50},
    {"unknownIsError", 17, 19, 45, -37, -50},
};
class DialogKindTest : public DialogTest, public ::testing::WithParamInterface<KindCase> {};
} // namespace

TEST_P(DialogKindTest, TheKindChoosesSymbolAndColours)
{
    const KindCase &c = GetParam();
    QPointer<Dialog> dlg = open(message(QStringLiteral("Text der Meldung"), 1, 0, c.kind));
    EXPECT_EQ(dlg->getSymbol(), c.symbol);
    EXPECT_EQ(dlg->getSymbolAngle(), c.angle);
    // The grab must come before getTextRect(), because the rectangle is set while painting. Read
    // earlier, it would not tell where to sample.
    const QImage img = dlg->grab().toImage();
    // painting places the text rectangle; its corner shows the kind's background
    const QRectF text = dlg->getTextRect();
    EXPECT_TRUE(near(img.pixelColor(int(text.left()) + 1, int(text.top()) + 1), dialogColour(c.background)))
        << qPrintable(img.pixelColor(int(text.left()) + 1, int(text.top()) + 1).name());
    // The frame width can be fractional, so it is rounded up to keep the sampled pixel inside the
    // frame. This lower left corner has the same colour, code -51, for every kind.
    const int F = int(std::ceil(dlg->getFrameWidth()));
    EXPECT_TRUE(near(img.pixelColor(F + 1, dlg->height() - F - 2), dialogColour(-51)));
    delete dlg.data();
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogKindTest, ::testing::ValuesIn(kindCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheUserDragsTheDialog)
{
    QPointer<Dialog> dlg = open(message(QStringLiteral("ziehen"), 1));
    const QPoint start = dlg->pos();
    QTest::mousePress(dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dlg->cursor().shape(), Qt::ClosedHandCursor);
    // The event is built by hand: its local position stays at (5, 5) and only the global one moves
    // by (30, 12), with the left button held. The dialog must therefore follow the global
    // position.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(dlg->mapToGlobal(QPoint(5, 5)) + QPoint(30, 12)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg, &move);
    EXPECT_EQ(dlg->pos(), start + QPoint(30, 12));
    QTest::mouseRelease(dlg, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dlg->cursor().shape(), Qt::ArrowCursor);
    delete dlg.data();
}

TEST_F(DialogTest, APressQueuedBehindTheAnswerAnswersNothing)
{
    // two presses before the dialog handled the first: the server hears one answer
    setLoggedIn(true);
    EventCatcher ended(prog.get(), Dialog::dialogEnded);
    prog->queueMsg(message(QStringLiteral("wartet"), 1));
    QPointer<Dialog> dlg = open(message(QStringLiteral("Doppelt"), 2, 1));
    // Both presses are posted before the event loop runs, so the second is already queued when the
    // first is handled. Real clicks through press() could not do this, as it waits for the dialog
    // to go.
    for (int sub : {1, 99}) {
        auto *rec = new kceeventTyp{};
        rec->hdr.len = sizeof(kceeventTyp);
        rec->evsub = sub;
        // postEvent() takes over the event, so the test must not delete it.
        QCoreApplication::postEvent(dlg, EventObject::carrying(Dialog::knopfEvent, 0, rec));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isNull(); }, 10000));
    const QList<QByteArray> melde = newRecords(kcrfmeldeCode);
    ASSERT_EQ(melde.size(), 1);
    EXPECT_EQ(TestRec::getU8(melde.first(), 9), 1);
    EXPECT_EQ(prog->msgQueueCount(), 1);   // the "ok all" behind it purged nothing
    // One more round of the event loop lets a second end arrive, if one was posted, before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count, 1);
}
