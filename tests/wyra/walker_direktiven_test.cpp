// walker_direktiven_test.cpp: the directives as the tree walker applies them: the type
// manager's alignment, the sink's suppression flags and the warnings that report both.
#include "wyra/walker_support.h"

#include "wyra/checker/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A message as the sink reports it: its number, its text and the detail after it.
using Meldung = std::pair<int, std::string>;

struct AlignCase {
    const char *name;
    const char *directive;
    int32_t align;
    std::vector<Meldung> messages;   // detail "@202": a blank and the text of message 202
};

const AlignCase alignCases[] = {
    {"four", "#align(4)", 4, {{184, " 4"}}},
    {"sixteen", "#align(16)", 16, {{184, " 16"}}},
    {"three", "#align(3)", 1, {{186, "3"}, {184, "@202"}}},
    {"zero", "#align(0)", 0, {{201, " "}}},
    {"empty", "#align()", 1, {{184, "@202"}}},
    {"one", "#align(1)", 1, {{184, "@202"}}},
    {"noalign", "#noalign()", 0, {{201, " "}}},
    // too many digits for any number: another value, not a wrapped one
    {"overlong", "#align(4294967300)", 1, {{186, "4294967300"}, {184, "@202"}}},
};

std::vector<std::string> expected(const WalkerRun &w, const std::vector<Meldung> &messages)
{
    std::vector<std::string> out;
    for (const auto &[n, detail] : messages) {
        const std::string d = detail == "@202" ? std::string(" ") + wyragText(&w.run.table, 202)
                              : detail == "@200" ? std::string(" ") + wyragText(&w.run.table, 200)
                                                 : detail;
        out.push_back("2:1 " + std::to_string(n) + " " + wyragText(&w.run.table, n) + d);
    }
    return out;
}

std::string program(const std::string &directive)
{
    return "header() {}\n" + directive + "\nmain() { return; }\n";
}

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, SetsTheAlignmentAndWarns)
{
    const AlignCase &c = GetParam();
    WalkerRun w;
    w.types->align = 7;   // none of the values a directive sets
    EXPECT_EQ(w.check(program(c.directive)), 0);
    EXPECT_EQ(w.types->align, c.align);
    EXPECT_EQ(w.run.lines(), expected(w, c.messages));
}

INSTANTIATE_TEST_SUITE_P(Directives, AlignTest, ::testing::ValuesIn(alignCases),
                         [](const auto &c) { return std::string(c.param.name); });

struct WarnCase {
    const char *name;
    const char *directives;
    std::vector<int> set;     // flags set afterwards; {-1}: all 256
    std::vector<Meldung> messages;
};

const WarnCase warnCases[] = {
    {"nowarnList", "#nowarn(12, 300, 34)", {12, 34}, {{185, " 12, 34"}}},
    // every flag, 185 among them: the report of the list is itself suppressed
    {"nowarnAll", "#nowarn()", {-1}, {}},
    {"nowarnZeroEndsTheList", "#nowarn(5, 0, 7)", {-1}, {}},
    {"warnZeroEndsTheList", "#nowarn(5, 7)\n#warn(7, 0, 5)", {}, {{185, " 5, 7"}}},
    {"nowarnOnlyTooLarge", "#nowarn(300)", {}, {{185, " "}}},
    {"warnClears", "#nowarn(12, 13)\n#warn(12)", {13}, {{185, " 12, 13"}}},
    {"warnAllClears", "#nowarn(3)\n#warn()", {}, {{185, " 3"}}},
    {"nowarnSilencesItself", "#nowarn(185, 9)", {9, 185}, {}},
    {"nowarnOverlongNumber", "#nowarn(99999999999, 4)", {4}, {{185, " 4"}}},
};

class WarnTest : public ::testing::TestWithParam<WarnCase> {};

TEST_P(WarnTest, SetsTheFlagsAndReportsTheList)
{
    const WarnCase &c = GetParam();
    WalkerRun w;
    EXPECT_EQ(w.check(program(c.directives)), 0);
    std::vector<int> set;
    for (int i = 0; i < WYRAG_ANZAHL_TEXTE; ++i)
        if (w.run.sink->suppressed[i])
            set.push_back(i);
    if (c.set == std::vector<int>{-1})
        EXPECT_EQ(set.size(), static_cast<size_t>(WYRAG_ANZAHL_TEXTE));
    else
        EXPECT_EQ(set, c.set);
    EXPECT_EQ(w.run.lines(), expected(w, c.messages));
}

INSTANTIATE_TEST_SUITE_P(Directives, WarnTest, ::testing::ValuesIn(warnCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Directives, ALongListIsCutAndEveryFlagSet)
{
    // 400 numbers: 1 to 255 but 185 (which would silence the report), then 146 more; their
    // list needs far more than the buffer
    std::string list;
    for (int i = 0, n = 0; n < 400; ++i) {
        if (i % 255 + 1 == 185)
            continue;
        list += (n++ ? ", " : "") + std::to_string(i % 255 + 1);
    }
    WalkerRun w;
    EXPECT_EQ(w.check(program("#nowarn(" + list + ")")), 0);
    for (int i = 1; i < WYRAG_ANZAHL_TEXTE; ++i)
        EXPECT_EQ(w.run.sink->suppressed[i], i == 185 ? 0 : 1) << i;
    EXPECT_EQ(w.run.sink->suppressed[0], 0);
    ASSERT_EQ(w.run.host.reports.size(), 1u);
    const std::string &text = w.run.host.reports[0].text;
    const std::string head = "185 " + std::string(wyragText(&w.run.table, 185)) + " 1, 2, 3, ";
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
    // the sink's line holds what fits of the list
    EXPECT_LT(text.size(), static_cast<size_t>(WYRAG_MELDUNG_LAENGE));
    EXPECT_GT(text.size(), static_cast<size_t>(WYRAG_MELDUNG_LAENGE) - 40);
}

TEST(Directives, AnIncludesDirectiveHoldsForTheRestOfTheIncluder)
{
    WalkerRun w;
    w.provide("a.inc", "#align(8)\n");
    EXPECT_EQ(w.check("header() {}\ninclude 'a.inc';\nmain() { return; }\n"), 0);
    EXPECT_EQ(w.types->align, 8);
    ASSERT_EQ(w.run.host.reports.size(), 1u);
    EXPECT_EQ(w.run.host.reports[0].fileName, w.includes()[0]->name);
    EXPECT_EQ(w.run.host.reports[0].kind, 'i');
}

} // namespace
