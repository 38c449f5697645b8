// wsc_memory_test.cpp: the editor's check short of memory ends with the out-of-memory message
// and its worker goes on with the next check; a source that fits is checked. The check runs
// as the editor runs it (Wsc::check on a worker thread of its own) in a child process under
// an address-space limit (the driver "wscpruefung", setrlimit), and in this process with one
// allocation of the check's thread made to fail.
//
// To make one allocation fail this program replaces the global allocator, for every
// allocation of the process (Qt's and the C++ library's too). That is why these tests are a
// program of their own: the other editor tests keep the allocator the sanitizers check
// new against delete with.
#include "wsc_support.h"
#include "support/driverrun.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {

// Armed on one thread: its next allocation of that many bytes fails, as when memory runs out.
thread_local size_t failingSize = 0;

// Every form of operator new comes here, every form of delete goes to free: a pair whose
// one half were left to the library (the nothrow form, say) would hand a block of one
// allocator to the other. Null when the armed allocation fails or memory is out.
void *allocate(size_t size, size_t alignment = 0) noexcept
{
    if (failingSize != 0 && size == failingSize) {
        failingSize = 0;
        return nullptr;
    }
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void *p = nullptr;
    return ::posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void *allocateOrThrow(size_t size, size_t alignment = 0)
{
    if (void *p = allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(size_t size)
{
    return allocateOrThrow(size);
}
void *operator new[](size_t size)
{
    return allocateOrThrow(size);
}
void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void *operator new(size_t size, std::align_val_t al)
{
    return allocateOrThrow(size, size_t(al));
}
void *operator new[](size_t size, std::align_val_t al)
{
    return allocateOrThrow(size, size_t(al));
}
void *operator new(size_t size, std::align_val_t al, const std::nothrow_t &) noexcept
{
    return allocate(size, size_t(al));
}
void *operator new[](size_t size, std::align_val_t al, const std::nothrow_t &) noexcept
{
    return allocate(size, size_t(al));
}

void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace {

// The driver's "key=value" lines.
std::map<std::string, std::string> driverRun(const QStringList &args, int *exitCode)
{
    return testsupport::driverRun(QStringLiteral(WSC_PRUEFUNG_PFAD), args, 300000, exitCode);
}

using testsupport::driverValue;

struct LimitCase {
    const char *name;
    int lines;
    int body;      // statements of each body, 0: the generator's program of mixed units
    int limitMb;   // address space beyond what the process holds when its worker is made
};

const LimitCase shortCases[] = {
    // One body of 90,914 statements: the client died without a log line under 2.3 to 2.5 GB,
    // the check alone under 500 MB crashed inside the parser. Since a long body is walked in
    // pieces that body fits; one of 300,000 statements under 100 MB does not.
    {"oneLargeBodyUnder100Mb", 300000, 300000, 100},
    {"ordinaryProgramUnder150Mb", 200000, 0, 150},
};

class WscShortOfMemory : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WscShortOfMemory, EndsWithMessage44AndTheWorkerGoesOn)
{
    const LimitCase &c = GetParam();
    QStringList args = {QString::number(c.lines), QStringLiteral("--limit"),
                        QString::number(c.limitMb)};
    if (c.body > 0)
        args << QStringLiteral("--body") << QString::number(c.body);
    int exitCode = -1;
    const auto out = driverRun(args, &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    EXPECT_EQ(driverValue(out, "result"), "44");
    // the one message the editor shows: the out-of-memory text, from the checker
    EXPECT_EQ(driverValue(out, "first_message").rfind("44 ", 0), 0u) << driverValue(out, "first_message");
    // the next check on the same worker runs as usual
    EXPECT_EQ(driverValue(out, "small_result"), "0");
    EXPECT_EQ(driverValue(out, "small_messages"), "0");
}

INSTANTIATE_TEST_SUITE_P(WscMemory, WscShortOfMemory, ::testing::ValuesIn(shortCases),
                         [](const auto &c) { return std::string(c.param.name); });

#if !defined(__SANITIZE_ADDRESS__)
// An ordinary program of 100,000 lines is checked under an address-space limit of two and a
// half times the resident peak its check takes without a limit.
TEST(WscMemory, AnOrdinaryProgramIsCheckedUnderTwoAndAHalfTimesItsPeak)
{
    int exitCode = -1;
    const auto frei = driverRun({QStringLiteral("100000")}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(driverValue(frei, "result"), "0");
    const long spitzeKb = std::stol(frei.at("rss_peak_kb")) - std::stol(frei.at("rss_before_kb"));
    const long grenzeMb = (spitzeKb * 5 / 2 + 1023) / 1024;
    const auto knapp = driverRun({QStringLiteral("100000"), QStringLiteral("--limit"),
                                  QString::number(grenzeMb)},
                                 &exitCode);
    ASSERT_EQ(exitCode, 0) << "the child did not end normally";
    EXPECT_EQ(driverValue(knapp, "result"), "0") << "limit " << grenzeMb << " MB";
    EXPECT_EQ(driverValue(knapp, "messages"), driverValue(frei, "messages"));
}
#endif

// Memory that runs out while the check makes a variable of its result for a local (the walker
// ends on a system error): the check ends with the out-of-memory message, as any other
// shortage does, instead of a result without messages; the bodies walked so far stay.
TEST(WscMemory, AVariableThatCannotBeMadeEndsTheCheckWithMessage44)
{
    WscRig rig;
    const QByteArray text = "header() {}\nmain() {\n    var a (N, 4);\n    a = 1;\n    return;\n}\n";
    QMetaObject::invokeMethod(rig.worker, [] { failingSize = sizeof(WscVar); },
                              Qt::BlockingQueuedConnection);
    int rc = 0;
    std::unique_ptr<WscData> d = rig.check(text, 1, &rc);
    ASSERT_TRUE(d);
    EXPECT_EQ(rc, 44);
    const std::vector<std::string> texte = meldungTexte(*d);
    ASSERT_EQ(texte.size(), 1u);
    EXPECT_EQ(texte[0].rfind("44 (44)", 0), 0u) << texte[0];
    EXPECT_TRUE(d->ruempfe.contains(QStringLiteral("main")));
    // the next check on the same worker runs as usual
    d = rig.check(text, 1, &rc);
    ASSERT_TRUE(d);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(meldungTexte(*d), std::vector<std::string>{});
    ASSERT_TRUE(d->ruempfe.contains(QStringLiteral("main")));
    EXPECT_TRUE(d->ruempfe.value(QStringLiteral("main"))->vars.contains(QStringLiteral("a")));
}

} // namespace
