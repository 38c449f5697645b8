// The controller's queue of waiting dialog descriptions: first in, first out, and the
// "ok all" purge that stops at the first description wanting an answer.
#include "progfixture.h"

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
