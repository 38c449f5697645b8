// speicher_memo_test.cpp: the rule memo the checking thread keeps between parses: outcomes
// recorded and read back per rule and position, the first outcome staying, nothing seen by the
// next parse, one holder at a time, the limits where the parser's own memo takes over, growth,
// the wrap of the parse numbers, and an element forgotten when it is done.
#include "wyraspeicher.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs `pruefung` on a thread of its own, so it starts with a store of its own.
template <class F>
void aufEigenemThread(F pruefung)
{
    std::thread t(pruefung);
    t.join();
}

int halterA = 0;
int halterB = 0;

TEST(SpeicherMemo, RecordsPerRuleAndPositionAndKeepsTheFirstOutcome)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 3, 10), 0);
        EXPECT_EQ(wyraSpeicherMemoSchreiben(m, 3, 10, 5), 0);
        EXPECT_EQ(wyraSpeicherMemoSchreiben(m, 4, 10, 1), 0);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 3, 10), 5);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 4, 10), 1);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 3, 11), 0);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 5, 10), 0);
        wyraSpeicherMemoSchreiben(m, 3, 10, 7);   // a later outcome at the same place
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 3, 10), 5);
        wyraSpeicherMemoSchreiben(m, 3, 12, 0);   // 0 is no outcome
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 3, 12), 0);
        wyraSpeicherMemoLoesen(m);
    });
}

TEST(SpeicherMemo, TheNextParseSeesNothingOfTheLast)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        for (ANTLR3_UINT32 i = 0; i < 1000; ++i)
            wyraSpeicherMemoSchreiben(m, i % 9, i, static_cast<ANTLR3_UINT16>(i + 2));
        wyraSpeicherMemoLoesen(m);
        WyraSpeicherMemo *n = wyraSpeicherMemoAnschliessen(&halterB);
        ASSERT_EQ(n, m);   // the same table, kept
        for (ANTLR3_UINT32 i = 0; i < 1000; ++i)
            ASSERT_EQ(wyraSpeicherMemoLesen(n, i % 9, i), 0) << i;
        wyraSpeicherMemoSchreiben(n, 2, 2, 9);
        EXPECT_EQ(wyraSpeicherMemoLesen(n, 2, 2), 9);
        wyraSpeicherMemoLoesen(n);
    });
}

TEST(SpeicherMemo, OneHolderAtATimeAndNoAnswerOutsideItsLimits)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(wyraSpeicherMemoAnschliessen(&halterB), nullptr);   // a nested parse
        EXPECT_EQ(wyraSpeicherMemoAnschliessen(nullptr), nullptr);
        struct Fall {
            const WyraSpeicherMemo *memo;
            ANTLR3_UINT32 regel;
            ANTLR3_UINT32 stelle;
            int antwort;
        };
        const Fall faelle[] = {
            {m, 127, (1u << 25) - 1, 0},   // the largest rule and position served
            {m, 128, 0, -1},
            {m, 0, 1u << 25, -1},
            {nullptr, 1, 1, -1},
        };
        for (const Fall &f : faelle) {
            EXPECT_EQ(wyraSpeicherMemoLesen(f.memo, f.regel, f.stelle), f.antwort)
                << f.regel << "/" << f.stelle;
            EXPECT_EQ(wyraSpeicherMemoSchreiben(const_cast<WyraSpeicherMemo *>(f.memo), f.regel,
                                                f.stelle, 4),
                      f.antwort < 0 ? -1 : 0);
        }
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 127, (1u << 25) - 1), 4);
        wyraSpeicherMemoLoesen(m);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 127, (1u << 25) - 1), -1);   // given back
        EXPECT_NE(wyraSpeicherMemoAnschliessen(&halterB), nullptr);
    });
}

TEST(SpeicherMemo, GrowsWithoutLosingAnOutcome)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        const size_t vorher = wyraSpeicherGehalten();
        constexpr ANTLR3_UINT32 kAnzahl = 200000;
        for (ANTLR3_UINT32 i = 0; i < kAnzahl; ++i)
            wyraSpeicherMemoSchreiben(m, i % 23, i * 3, static_cast<ANTLR3_UINT16>(1 + i % 60000));
        EXPECT_GT(wyraSpeicherGehalten(), vorher);
        for (ANTLR3_UINT32 i = 0; i < kAnzahl; ++i) {
            ASSERT_EQ(wyraSpeicherMemoLesen(m, i % 23, i * 3), static_cast<int>(1 + i % 60000)) << i;
            ASSERT_EQ(wyraSpeicherMemoLesen(m, i % 23, i * 3 + 1), 0) << i;
        }
        wyraSpeicherMemoLoesen(m);
    });
}

// The parse numbers of the entries run round after 65 535 parses: an outcome of a parse long
// ago must not come back when the number does.
TEST(SpeicherMemo, AnOutcomeOfAParseLongAgoDoesNotComeBack)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        wyraSpeicherMemoSchreiben(m, 6, 40, 33);
        wyraSpeicherMemoLoesen(m);
        for (int lauf = 0; lauf < 65535 * 2; ++lauf) {
            m = wyraSpeicherMemoAnschliessen(&halterA);
            ASSERT_NE(m, nullptr);
            wyraSpeicherMemoSchreiben(m, 1, 1, 2);   // the parse has outcomes of its own
            ASSERT_EQ(wyraSpeicherMemoLesen(m, 6, 40), 0) << lauf;
            wyraSpeicherMemoLoesen(m);
        }
    });
}

// The outcomes of one position are a chain, the positions lie in pages: every rule at one
// position, positions on both sides of page borders, and a later parse that writes only into
// another page must each find exactly their own outcomes.
TEST(SpeicherMemo, EveryRuleAtOnePlaceAndPlacesAcrossPages)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        const ANTLR3_UINT32 stellen[] = {0, 4095, 4096, 8191, 8192, (1u << 25) - 1};
        for (ANTLR3_UINT32 stelle : stellen)
            for (ANTLR3_UINT32 regel = 0; regel < 128; ++regel)
                wyraSpeicherMemoSchreiben(m, regel, stelle,
                                          static_cast<ANTLR3_UINT16>(1 + regel + stelle % 1000));
        for (ANTLR3_UINT32 stelle : stellen) {
            for (ANTLR3_UINT32 regel = 0; regel < 128; ++regel) {
                ASSERT_EQ(wyraSpeicherMemoLesen(m, regel, stelle),
                          static_cast<int>(1 + regel + stelle % 1000))
                    << regel << "/" << stelle;
            }
            // the neighbour in the same page holds nothing
            EXPECT_EQ(wyraSpeicherMemoLesen(m, 5, stelle ^ 1u), 0) << stelle;
        }
        wyraSpeicherMemoLoesen(m);

        m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        wyraSpeicherMemoSchreiben(m, 5, 8192, 77);   // the page of 8192 only
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 5, 8192), 77);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 6, 8192), 0);
        for (ANTLR3_UINT32 stelle : {0u, 4095u, 4096u, 8191u, (1u << 25) - 1})
            EXPECT_EQ(wyraSpeicherMemoLesen(m, 5, stelle), 0) << stelle;
        wyraSpeicherMemoLoesen(m);
    });
}

// A parse of one element at a time forgets each element when it is done: the memo then holds
// what the largest element needs, not what the whole source does, and after each forgetting
// only the outcomes recorded since are found (those of the element before count as none).
TEST(SpeicherMemo, ForgettingAnElementKeepsTheMemoAtTheSizeOfOneElement)
{
    aufEigenemThread([] {
        WyraSpeicherMemo *m = wyraSpeicherMemoAnschliessen(&halterA);
        ASSERT_NE(m, nullptr);
        constexpr ANTLR3_UINT32 kElement = 3000;   // positions an element spans
        constexpr ANTLR3_UINT32 kElemente = 400;   // 1.2 M positions in all
        size_t nachDemErsten = 0;
        for (ANTLR3_UINT32 e = 0; e < kElemente; ++e) {
            const ANTLR3_UINT32 anfang = e * kElement;
            for (ANTLR3_UINT32 i = 0; i < kElement; ++i)
                wyraSpeicherMemoSchreiben(m, i % 17, anfang + i, static_cast<ANTLR3_UINT16>(1 + i % 500));
            // this element's outcomes are found; the element before's are not
            ASSERT_EQ(wyraSpeicherMemoLesen(m, 5, anfang + 5), 6) << e;
            ASSERT_EQ(wyraSpeicherMemoLesen(m, (kElement - 1) % 17, anfang + kElement - 1),
                      static_cast<int>(1 + (kElement - 1) % 500)) << e;
            if (e > 0) {
                ASSERT_EQ(wyraSpeicherMemoLesen(m, 5, anfang - kElement + 5), 0) << e;
            }
            wyraSpeicherMemoVergessenBis(m, anfang + kElement);
            if (e == 0)
                nachDemErsten = wyraSpeicherGehalten();
        }
        // pages and entries are used again: the pointer table of the pages grows with the
        // positions (8 bytes a page of 4,096), nothing else does
        EXPECT_LE(wyraSpeicherGehalten(), nachDemErsten + 4 * 4096 * sizeof(void *));
        // a position ahead of the forgotten one, recorded before, is parsed again: none
        wyraSpeicherMemoSchreiben(m, 2, kElemente * kElement + 10, 9);
        wyraSpeicherMemoVergessenBis(m, kElemente * kElement);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 2, kElemente * kElement + 10), 0);
        wyraSpeicherMemoSchreiben(m, 2, kElemente * kElement + 10, 11);
        EXPECT_EQ(wyraSpeicherMemoLesen(m, 2, kElemente * kElement + 10), 11);
        wyraSpeicherMemoLoesen(m);
        wyraSpeicherMemoVergessenBis(m, 0);   // given back: nothing to do
        wyraSpeicherMemoVergessenBis(nullptr, 5);
    });
}

} // namespace
