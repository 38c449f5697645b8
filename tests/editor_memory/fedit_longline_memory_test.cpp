// fedit_longline_memory_test.cpp: a source whose one line holds 50 MB, loaded by a client
// whose address space is capped (as "ulimit -v" caps it): where it fits the editor shows the
// line split, every screen line with text drawn, read-only, and says so; where it does not
// fit the load is refused with the load's message and the out-of-memory text. Never a line
// shown empty without a word. The editor runs offscreen in a child process (the driver
// "feditladen", setrlimit), as the editor's other load tests run it.
#include "support/driverrun.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using testsupport::driverValue;

int number(const std::map<std::string, std::string> &out, const char *key)
{
    const auto it = out.find(key);
    return it == out.end() ? -1 : std::stoi(it->second);
}

constexpr int lineMb = 50;
constexpr int lineLimit = 4000;   // the editor's longest line, in characters

struct CapCase {
    const char *name;
    const char *option;   // --cap: the whole process; --limit: beyond what it holds before the load
    int mb;
    bool fits;
};

const CapCase capCases[] = {
#if !defined(__SANITIZE_ADDRESS__)
    // the sanitizer maps its shadow memory at the start: no cap of the whole process holds it
    // 3 GB: the unsplit line was laid out for minutes and, a little tighter, shown empty
    // without a message; split, the load peaks at about 560 MB
    {"threeGigabytesForTheProcess", "--cap", 3072, true},
    // the process holds about 175 MB before the load, the load needs about 600 MB
    {"sixHundredMegabytesForTheProcess", "--cap", 600, false},
#endif
    {"threeHundredMegabytesForTheLoad", "--limit", 300, false},
};

class FeditLongLineCapped : public ::testing::TestWithParam<CapCase> {};

TEST_P(FeditLongLineCapped, IsShownSplitAndSaidOrRefusedWithTheMessageNeverEmpty)
{
    const CapCase &c = GetParam();
    int exitCode = -1;
    const auto out = testsupport::driverRun(QStringLiteral(FEDIT_LADEN_PFAD),
                                            {QStringLiteral("--longline"), QString::number(lineMb),
                                             QString::fromLatin1(c.option), QString::number(c.mb)},
                                            300000, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    const std::string message = driverValue(out, "message");
    ASSERT_EQ(driverValue(out, "loaded"), c.fits ? "1" : "0") << message;
    if (c.fits) {
        // the line's pieces on screen, each with its text drawn
        EXPECT_EQ(driverValue(out, "read_only"), "1");
        EXPECT_EQ(driverValue(out, "split_lines"), "1");
        EXPECT_GE(number(out, "shown_lines"), (lineMb << 20) / lineLimit + 3);
        EXPECT_GE(number(out, "viewport_lines_with_text"), 10);
        EXPECT_EQ(driverValue(out, "viewport_lines_blank"), "0");
        // and said once, naming the file, the line and the limit
        EXPECT_EQ(driverValue(out, "messages_352"), "1");
        EXPECT_EQ(driverValue(out, "messages_287"), "0");
        EXPECT_NE(message.find("gen.wyr : 2 : 4000"), std::string::npos) << message;
    } else {
        // nothing shown of it: the load's own message with the words for memory run out
        EXPECT_EQ(driverValue(out, "messages_287"), "1");
        EXPECT_EQ(driverValue(out, "messages_352"), "0");
        EXPECT_NE(message.find("(287)"), std::string::npos) << message;
        EXPECT_NE(message.find("gen.wyr"), std::string::npos) << message;
        EXPECT_NE(message.find("(44)"), std::string::npos) << message;
        EXPECT_EQ(driverValue(out, "viewport_lines_with_text"), "0");
    }
    // the process went on: the editor loads a small source and paints
    EXPECT_EQ(driverValue(out, "second_loaded"), "1");
    EXPECT_EQ(driverValue(out, "second_lines"), "9");
}

INSTANTIATE_TEST_SUITE_P(FeditLongLineMemory, FeditLongLineCapped, ::testing::ValuesIn(capCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
