// pipeline_memory_test.cpp: a check short of memory ends with the out-of-memory message and
// leaves its process going on; a large check gives its memory back when it ends.
#include "wyra/pipeline_support.h"

#include "wyraspeicher.h"
// after the runtime's headers: Qt's "emit" would rename a member of theirs
#include "support/driverrun.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The driver's "key=value" lines.
std::map<std::string, std::string> driverRun(const QStringList &args, int *exitCode)
{
    return testsupport::driverRun(QStringLiteral(WYRA_PRUEFUNG_PFAD), args, 180000, exitCode);
}

struct LimitCase {
    const char *name;
    const char *step;
    int lines;
    int body;      // statements of each body, 0: the generator's program of mixed units
    int limitMb;   // address space beyond what the process holds before the check
    int result;
};

const LimitCase limitCases[] = {
    // One body of 90,914 statements under 500 MB: the parser crashed on a null its runtime
    // got from the C library, after a bound of bytes per source byte had let it start. Since a
    // long body is walked in pieces that body fits; one of 300,000 under 100 MB does not.
    {"largeBodyEndsWithTheMessage", "check", 300000, 300000, 100, 44},
    {"largeSyntaxCheckEndsWithTheMessage", "syntax", 100000, 0, 100, 44},
    {"largeCheckEndsWithTheMessage", "check", 400000, 0, 250, 44},
    // 100,000 lines fit in 250 MB: a bound tuned on small bodies refused them up front
    {"ordinarySourceFits", "check", 100000, 0, 250, 0},
    {"smallSourceFits", "check", 2000, 0, 250, 0},
};

class CheckUnderLimit : public ::testing::TestWithParam<LimitCase> {};

// The whole check in a child process under an address-space limit: the child ends normally,
// with the out-of-memory message where the source was too large, and a small check after it
// still runs.
TEST_P(CheckUnderLimit, EndsWithTheMessageAndGoesOn)
{
    const LimitCase &c = GetParam();
    int exitCode = -1;
    QStringList args = {QString::fromLatin1(c.step), QString::number(c.lines),
                        QStringLiteral("--limit"), QString::number(c.limitMb)};
    if (c.body > 0)
        args << QStringLiteral("--body") << QString::number(c.body);
    const auto out = driverRun(args, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    ASSERT_TRUE(out.count("result"));
    EXPECT_EQ(std::stoi(out.at("result")), c.result);
    if (c.result == 44) {
        EXPECT_EQ(out.at("error_buffer").rfind("(44)", 0), 0u) << out.at("error_buffer");
    }
    EXPECT_EQ(out.at("small_result"), "0");
}

INSTANTIATE_TEST_SUITE_P(PipelineMemory, CheckUnderLimit, ::testing::ValuesIn(limitCases),
                         [](const auto &c) { return std::string(c.param.name); });

#if !defined(__SANITIZE_ADDRESS__)
// An ordinary source of 100,000 lines checks cleanly under an address-space limit of two and
// a half times the resident peak that its check takes without a limit.
TEST(PipelineMemory, AnOrdinarySourceIsCheckedUnderTwoAndAHalfTimesItsPeak)
{
    int exitCode = -1;
    const auto frei = driverRun({QStringLiteral("check"), QStringLiteral("100000")}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(frei.at("result"), "0");
    const long spitzeKb = std::stol(frei.at("rss_peak_kb")) - std::stol(frei.at("rss_before_kb"));
    const long grenzeMb = (spitzeKb * 5 / 2 + 1023) / 1024;
    const auto knapp = driverRun({QStringLiteral("check"), QStringLiteral("100000"),
                                  QStringLiteral("--limit"), QString::number(grenzeMb)},
                                 &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    EXPECT_EQ(knapp.at("result"), "0") << "limit " << grenzeMb << " MB, " << knapp.at("error_buffer");
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
struct PeakCase {
    const char *name;
    const char *step;
    int lines;
    int maxBytesPerLine;
};

// Sources of some ten thousand lines, where what a check takes whatever the size weighs most:
// blocks made ready ahead that it never took, and blocks of each kind mostly unused.
const PeakCase peakCases[] = {
    {"wholeCheckOfTenThousandLines", "check", 10000, 3072},
    {"syntaxCheckOfTenThousandLines", "syntax", 10000, 3072},
};

class PeakPerLine : public ::testing::TestWithParam<PeakCase> {};

// The first check in a fresh process, its resident peak above what the process held before.
TEST_P(PeakPerLine, StaysWithinTheBound)
{
    const PeakCase &c = GetParam();
    int exitCode = -1;
    const auto out = driverRun({QString::fromLatin1(c.step), QString::number(c.lines)}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    ASSERT_TRUE(out.count("peak_bytes_per_line"));
    EXPECT_EQ(out.at("result"), "0");
    EXPECT_GE(std::stol(out.at("lines")), c.lines);
    EXPECT_LE(std::stol(out.at("peak_bytes_per_line")), c.maxBytesPerLine);
}

INSTANTIATE_TEST_SUITE_P(PipelineMemory, PeakPerLine, ::testing::ValuesIn(peakCases),
                         [](const auto &c) { return std::string(c.param.name); });
#endif

// A source of `units` bodies, a few thousand tokens each ten lines.
std::string large(int units)
{
    std::string s = "header() {}\n";
    for (int i = 0; i < units; ++i)
        s += "f" + std::to_string(i) + "() { var a, b; a = 1 + (2 - b) * 3; b = a /& 'x'; "
             "return a; }\n";
    return s + "main() { return; }\n";
}

TEST(PipelineMemory, ALargeCheckLeavesOnlyABoundedStore)
{
    {
        CheckRun run;
        ASSERT_EQ(run.check(large(20000)), 0) << run.lines().front();
        // while its records live, the check holds what it took
        EXPECT_GT(wyraSpeicherGehalten(), size_t(16) << 20);
    }
    // tokens, nodes and lists of 20,000 bodies took far more than this
    EXPECT_LE(wyraSpeicherGehalten(), size_t(12) << 20);
    // and the next check still runs from what is left
    CheckRun next;
    EXPECT_EQ(next.check(large(10)), 0);
}

#if !defined(__SANITIZE_ADDRESS__)
// The resident set of the process in KB.
long residentKb()
{
    long seiten = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    if (fscanf(f, "%ld %ld", &seiten, &resident) != 2)
        resident = -1;
    fclose(f);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 64 MB of the C library's heap that is free but resident: freed pieces between pieces still
// held, which only a trim hands back. Freed when the object ends.
struct FreierHeap {
    std::vector<void *> gehalten;
    FreierHeap()
    {
        std::vector<void *> alle;
        for (int i = 0; i < 16384; ++i) {
            alle.push_back(malloc(4000));
            memset(alle.back(), 1, 4000);
        }
        for (size_t i = 0; i < alle.size(); ++i) {
            if (i % 64 == 63)
                gehalten.push_back(alle[i]);
            else
                free(alle[i]);
        }
    }
    ~FreierHeap()
    {
        for (void *p : gehalten)
            free(p);
    }
};

// A check's end trims the heap, unless a job around it trims at its own end: then the pages
// stay until the job ends, and the outermost end of nested jobs trims.
TEST(PipelineMemory, AJobTrimsTheHeapOnceAtItsEnd)
{
    struct Fall {
        const char *name;
        int jobs;   // jobs around the check
    };
    for (const Fall &f : {Fall{"noJob", 0}, Fall{"oneJob", 1}, Fall{"nestedJobs", 2}}) {
        SCOPED_TRACE(f.name);
        malloc_trim(0);
        FreierHeap heap;
        const long vorher = residentKb();
        ASSERT_GT(vorher, 0);
        for (int i = 0; i < f.jobs; ++i)
            wyraSpeicherTrimAufschieben(1);
        {
            CheckRun run;
            ASSERT_EQ(run.check(large(10)), 0);
        }
        const long nachCheck = residentKb();
        if (f.jobs == 0) {
            EXPECT_LT(nachCheck, vorher - 32 * 1024) << "the check's end did not trim";
            continue;
        }
        EXPECT_GT(nachCheck, vorher - 16 * 1024) << "the check trimmed inside a job";
        for (int i = f.jobs; i > 1; --i)
            wyraSpeicherTrimAufschieben(0);
        EXPECT_GT(residentKb(), vorher - 16 * 1024) << "an inner job's end trimmed";
        wyraSpeicherTrimAufschieben(0);
        EXPECT_LT(residentKb(), vorher - 32 * 1024) << "the job's end did not trim";
    }
}
#endif

} // namespace
