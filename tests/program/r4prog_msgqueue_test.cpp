// The controller's queue of waiting dialog descriptions: first in, first out, and the
// "ok all" purge that stops at the first description wanting an answer.
#include "capturedialogs.h"
#include "progfixture.h"

#include "net/progmsg.h"
#include "program/dialogmsg.h"

namespace {

// A description with a choice record, which goes with it (the sanitizer build sees a
// record freed twice or never).
std::unique_ptr<DialogMsg> msg(const QString &text, int answer)
{
    auto m = std::make_unique<DialogMsg>();
    m->text = text;
    m->answer = answer;
    m->ausw = std::make_unique<KcfauswClass>();
    return m;
}

struct PurgeCase {
    const char *name;
    QList<int> answers;      // the answer flags of the waiting descriptions, front first
    int purged;
};

const PurgeCase purgeCases[] = {
    {"emptyQueue", {}, 0},
    {"allWithoutAnswer", {0, 0, 0}, 3},
    {"stopsAtTheFirstAnswer", {0, 0, 1, 0}, 2},
    {"answerInFrontStopsAtOnce", {1, 0}, 0},
    {"anyNonZeroWantsAnAnswer", {0, -1, 0}, 1},
};

class MsgQueuePurgeTest : public ::testing::TestWithParam<PurgeCase> {};

} // namespace

TEST_P(MsgQueuePurgeTest, OkAllReleasesTheFrontWithoutAnswer)
{
    const PurgeCase &c = GetParam();
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    for (int i = 0; i < c.answers.size(); ++i)
        prog.queueMsg(msg(QString::number(i), c.answers.at(i)));
    EXPECT_EQ(prog.purgeMsgQueue(), c.purged);
    ASSERT_EQ(prog.msgQueueCount(), c.answers.size() - c.purged);
    for (int i = 0; i < prog.msgQueueCount(); ++i)
        EXPECT_EQ(prog.queuedMsg(i)->text, QString::number(i + c.purged));
    // a second purge at a description that wants an answer takes nothing
    if (prog.msgQueueCount() > 0) {
        EXPECT_EQ(prog.purgeMsgQueue(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(R4prog, MsgQueuePurgeTest, ::testing::ValuesIn(purgeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MsgQueueTest, FirstInFirstOut)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    EXPECT_EQ(prog.takeNextMsg(), nullptr);
    prog.queueMsg(msg(QStringLiteral("a"), 0));
    prog.queueMsg(nullptr);   // nothing to queue
    prog.queueMsg(msg(QStringLiteral("b"), 1));
    EXPECT_EQ(prog.msgQueueCount(), 2);
    EXPECT_EQ(prog.queuedMsg(2), nullptr);
    EXPECT_EQ(prog.queuedMsg(-1), nullptr);
    std::unique_ptr<DialogMsg> first = prog.takeNextMsg();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("a"));
    EXPECT_EQ(prog.takeNextMsg()->text, QStringLiteral("b"));
    EXPECT_EQ(prog.msgQueueCount(), 0);
}

// ---- the limit

namespace {

enum class Wants { Nothing, Answer, Receiver, Choice, Form };

std::unique_ptr<DialogMsg> wanting(Wants w, const QString &text, QObject *receiver)
{
    auto m = std::make_unique<DialogMsg>();
    m->text = text;
    switch (w) {
    case Wants::Nothing:
        break;
    case Wants::Answer:
        m->answer = 1;
        break;
    case Wants::Receiver:
        m->receiver = receiver;
        break;
    case Wants::Choice:
        m->ausw = std::make_unique<KcfauswClass>();
        break;
    case Wants::Form:
        m->form = std::make_unique<KcfdialogClass>();
        break;
    }
    return m;
}

struct LimitCase {
    const char *name;
    QList<Wants> front;   // the first waiting descriptions; plain ones fill up to waiting
    int waiting;          // descriptions waiting when the new one comes
    int gone;             // the number (text) of the description given up; -1 none
};

constexpr int limit = R4prog::msgQueueLimit;

const LimitCase limitCases[] = {
    {"belowTheLimitAllWait", {}, limit - 1, -1},
    {"atTheLimitTheOldestGoes", {}, limit, 0},
    {"answerStaysThePlainBehindGoes", {Wants::Answer}, limit, 1},
    {"receiverStays", {Wants::Receiver, Wants::Receiver}, limit, 2},
    {"choiceStays", {Wants::Choice}, limit, 1},
    {"formStays", {Wants::Form, Wants::Answer}, limit, 2},
};

class MsgQueueLimitTest : public ::testing::TestWithParam<LimitCase> {};

} // namespace

// A dialog nobody answers while the connection's messages go on: the queue keeps its
// limit by giving up its oldest description that wants nothing back, logged; whatever
// wants something back (an answer for the server, a receiver, a choice, a form) keeps
// its place.
TEST_P(MsgQueueLimitTest, TheOldestThatWantsNothingBackMakesRoom)
{
    const LimitCase &c = GetParam();
    ProgLog &log = ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    QObject receiver;
    for (int i = 0; i < c.waiting; ++i)
        prog.queueMsg(wanting(c.front.value(i, Wants::Nothing), QString::number(i), &receiver));
    ASSERT_EQ(prog.msgQueueCount(), c.waiting);
    const qint64 mark = log.mark();
    prog.queueMsg(wanting(Wants::Nothing, QStringLiteral("new"), &receiver));
    const int gone = c.gone >= 0 ? 1 : 0;
    EXPECT_EQ(log.count(mark, QStringLiteral("messages wait; the oldest without answer is not shown")), gone);
    ASSERT_EQ(prog.msgQueueCount(), c.waiting + 1 - gone);
    // the others in their order, the new one last
    int expected = 0;
    for (int i = 0; i + 1 < prog.msgQueueCount(); ++i, ++expected) {
        if (expected == c.gone)
            ++expected;
        ASSERT_EQ(prog.queuedMsg(i)->text, QString::number(expected)) << i;
    }
    EXPECT_EQ(prog.queuedMsg(prog.msgQueueCount() - 1)->text, QStringLiteral("new"));
}

INSTANTIATE_TEST_SUITE_P(R4prog, MsgQueueLimitTest, ::testing::ValuesIn(limitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A flood behind one open dialog: each description given up was logged when it came, so
// the log says so for the first and every thousandth, with the count, not for each one.
TEST(MsgQueueTest, AFloodGivesUpManyWithFewLogLines)
{
    ProgLog &log = ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    const qint64 mark = log.mark();
    const int flood = R4prog::msgQueueLimit + 2500;
    for (int i = 0; i < flood; ++i)
        prog.queueMsg(wanting(Wants::Nothing, QString::number(i), nullptr));
    EXPECT_EQ(prog.msgQueueCount(), R4prog::msgQueueLimit);
    EXPECT_EQ(prog.queuedMsg(0)->text, QString::number(2500));
    EXPECT_EQ(log.count(mark, QStringLiteral("messages wait; the oldest without answer is not shown")), 3);
    EXPECT_EQ(log.count(mark, QStringLiteral("(2001 so far)")), 1);
}

// Descriptions that want something back are never given up, beyond the limit too; a
// plain one behind them still makes room for the next.
TEST(MsgQueueTest, NothingThatWantsSomethingBackIsGivenUp)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    const int n = R4prog::msgQueueLimit + 5;
    for (int i = 0; i < n; ++i)
        prog.queueMsg(wanting(i % 2 ? Wants::Answer : Wants::Choice, QString::number(i), nullptr));
    EXPECT_EQ(prog.msgQueueCount(), n);
    EXPECT_EQ(prog.queuedMsg(0)->text, QStringLiteral("0"));
    prog.queueMsg(wanting(Wants::Nothing, QStringLiteral("plain"), nullptr));
    ASSERT_EQ(prog.msgQueueCount(), n + 1);
    prog.queueMsg(wanting(Wants::Nothing, QStringLiteral("next"), nullptr));
    ASSERT_EQ(prog.msgQueueCount(), n + 1);
    EXPECT_EQ(prog.queuedMsg(n - 1)->text, QString::number(n - 1));
    EXPECT_EQ(prog.queuedMsg(n)->text, QStringLiteral("next"));
}

// ---- repeats

// The same message again while it waits, wanting nothing back: one description counts
// it. One that wants an answer, or differs in kind, title or text, waits on its own.
TEST(MsgQueueTest, TheSameMessageWaitsOnceWithItsRepeats)
{
    ProgLog::instance();
    R4prog prog(1, quarterMillimetre());
    auto plain = [](const QString &title, const QString &text, quint64 repeats) {
        auto m = std::make_unique<DialogMsg>();
        m->title = title;
        m->text = text;
        m->repeats = repeats;
        return m;
    };
    prog.queueMsg(plain(QStringLiteral("T"), QStringLiteral("a"), 1));
    prog.queueMsg(plain(QStringLiteral("T"), QStringLiteral("b"), 1));
    prog.queueMsg(plain(QStringLiteral("T"), QStringLiteral("a"), 5));
    auto answered = plain(QStringLiteral("T"), QStringLiteral("a"), 1);
    answered->answer = 1;
    prog.queueMsg(std::move(answered));
    auto info = plain(QStringLiteral("T"), QStringLiteral("a"), 1);
    info->kind = 2;
    prog.queueMsg(std::move(info));
    prog.queueMsg(plain(QStringLiteral("U"), QStringLiteral("a"), 1));
    ASSERT_EQ(prog.msgQueueCount(), 5);
    EXPECT_EQ(prog.queuedMsg(0)->text, QStringLiteral("a"));
    EXPECT_EQ(prog.queuedMsg(0)->repeats, 6u);
    EXPECT_EQ(prog.queuedMsg(1)->repeats, 1u);
    EXPECT_EQ(prog.queuedMsg(2)->answer, 1);
    EXPECT_EQ(prog.queuedMsg(3)->kind, 2);
    EXPECT_EQ(prog.queuedMsg(4)->title, QStringLiteral("U"));
}

// A message that came many times says so when it is shown. Its log line is the one of a
// single message: the log counts lines that come again itself, and a count in the line
// would make every line new.
TEST(MsgQueueTest, AShownMessageSaysItsRepeats)
{
    ProgLog &log = ProgLog::instance();
    CaptureDialogs dialogs;
    DialogCreator *saved = Creators::dialogs();
    Creators::setDialogs(&dialogs);
    {
        R4prog prog(1, quarterMillimetre());
        const qint64 mark = log.mark();
        prog.showMsg(0, QStringLiteral("Liste fehlt"), 0, 0, 0, QStringLiteral("Liste"), 1234);
        ASSERT_TRUE(dialogs.last);
        EXPECT_EQ(dialogs.last->text, QStringLiteral("Liste fehlt") + repeatNote(1234));
        EXPECT_EQ(log.count(mark, QStringLiteral("Liste: Liste fehlt")), 1);
        EXPECT_EQ(log.count(mark, QStringLiteral("mal gemeldet")), 0);
        prog.showMsg(0, QStringLiteral("einmal"), 0, 0, 0, QStringLiteral("Liste"));
        EXPECT_EQ(dialogs.last->text, QStringLiteral("einmal"));
    }
    Creators::setDialogs(saved);
}
