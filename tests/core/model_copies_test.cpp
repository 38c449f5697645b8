// model_copies_test.cpp: the model records' copies for other threads: a reader keeps
// the copy it took whole while the GUI thread replaces and frees its own records.
#include "core/basedata.h"
#include "core/modelrecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int lineWidthAt = 22;

class ModelCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = base.moddes;
        base.moddes = nullptr;
    }
    void TearDown() override
    {
        delete base.moddes;
        base.moddes = saved;
        std::atomic_store(&base.publishedModels, std::shared_ptr<const basedataTyp::Models>());
    }
    basedataTyp &base = baseData;
    KcsmoddesClass *saved = nullptr;
};

TEST_F(ModelCopiesTest, AnotherThreadReadsWhatWasPutInPlaceBeforeAnythingIsPublished)
{
    KcsmoddesClass fixture;
    fixture.mass[lineWidthAt] = 7;
    base.moddes = &fixture;
    double seen = -1;
    std::thread([&] {
        const auto m = base.modelsHere();
        seen = m.des ? m.des->mass[lineWidthAt] : -1;
    }).join();
    base.moddes = nullptr;
    EXPECT_EQ(seen, 7);
}

TEST_F(ModelCopiesTest, TheGuiThreadReadsItsOwnRecordsAnotherThreadTheCopies)
{
    base.moddes = new KcsmoddesClass;
    base.moddes->mass[lineWidthAt] = 1;
    base.publishModels();
    EXPECT_EQ(base.modelsHere().des.get(), base.moddes);
    const KcsmoddesClass *copy = nullptr;
    std::thread([&] { copy = base.modelsHere().des.get(); }).join();
    EXPECT_NE(copy, base.moddes);
    // a change in place reaches the other threads once published
    base.moddes->mass[lineWidthAt] = 2;
    base.publishModels();
    double seen = 0;
    std::thread([&] { seen = base.modelsHere().des->mass[lineWidthAt]; }).join();
    EXPECT_EQ(seen, 2);
}

// The GUI thread freed the record it replaced while a connection thread read it.
TEST_F(ModelCopiesTest, ACopyTakenStaysWholeWhileTheRecordsAreReplacedAndFreed)
{
    base.moddes = new KcsmoddesClass;
    base.publishModels();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        while (!stop) {
            const auto m = base.modelsHere();
            const double v = m.des->mass[lineWidthAt];
            for (int i = 0; i < 50; ++i)
                if (m.des->mass[lineWidthAt] != v)
                    ++torn;
            ++reads;
        }
    });
    // the reader runs before the records start changing
    while (reads.load() == 0)
        std::this_thread::yield();
    for (int i = 1; i <= 5000; ++i) {
        auto *fresh = new KcsmoddesClass;
        fresh->mass[lineWidthAt] = i;
        delete base.moddes;
        base.moddes = fresh;
        base.publishModels();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    double last = 0;
    std::thread([&] { last = base.modelsHere().des->mass[lineWidthAt]; }).join();
    EXPECT_EQ(last, 5000);
}

} // namespace
