// fedit_load_memory_test.cpp: a source that does not fit into what the client may still take
// is not loaded: the editor logs and shows the load's message with the out-of-memory text, and
// the process goes on (a small source loads into the same editor afterwards, the frame
// paints); a source that fits loads under the same limit. The editor runs offscreen in a
// child process under an address-space limit (the driver "feditladen", setrlimit).
#include "support/driverrun.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using testsupport::driverValue;

struct LoadCase {
    const char *name;
    int statements;   // of bodies of 1,000 statements "a = a + 1;", 15 bytes a line
    int limitMb;      // address space beyond what the process holds before the load
    bool fits;
};

const LoadCase loadCases[] = {
    // 4.5 MB: the client died of SIGSEGV in the document's text under its limit, without a
    // log line; the editor needs about 190 MB for it
    {"threeHundredThousandLinesUnder150Mb", 300000, 150, false},
    // 15 MB: the client ended in bad_alloc laying out the lines
    {"aMillionLinesUnder400Mb", 1000000, 400, false},
#if !defined(__SANITIZE_ADDRESS__)
    // the sanitizer's allocator takes more than the client does: only the refusals hold there
    {"thirtyThousandLinesUnder150Mb", 30000, 150, true},
    {"threeHundredThousandLinesUnder400Mb", 300000, 400, true},
#endif
};

class FeditLoadShortOfMemory : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FeditLoadShortOfMemory, ASourceThatDoesNotFitEndsWithTheMessageAndTheClientGoesOn)
{
    const LoadCase &c = GetParam();
    int exitCode = -1;
    const auto out = testsupport::driverRun(QStringLiteral(FEDIT_LADEN_PFAD),
                                            {QString::number(c.statements), QStringLiteral("--body"),
                                             QStringLiteral("1000"), QStringLiteral("--limit"),
                                             QString::number(c.limitMb)},
                                            300000, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    EXPECT_EQ(driverValue(out, "loaded"), c.fits ? "1" : "0");
    const std::string message = driverValue(out, "message");
    if (c.fits) {
        EXPECT_EQ(message, "(missing)");
    } else {
        // the load's own message, naming the file, with the check's words for memory run out
        EXPECT_NE(message.find("(287)"), std::string::npos) << message;
        EXPECT_NE(message.find("gen.wyr"), std::string::npos) << message;
        EXPECT_NE(message.find("(44)"), std::string::npos) << message;
    }
    // the process went on: the editor loads a small source and paints
    EXPECT_EQ(driverValue(out, "second_loaded"), "1");
    EXPECT_EQ(driverValue(out, "second_lines"), "9");
}

INSTANTIATE_TEST_SUITE_P(FeditLoad, FeditLoadShortOfMemory, ::testing::ValuesIn(loadCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
