// messages_hosthooks_test.cpp: the hook functions the checker is handed: each reaches
// the editor's WyragHost through its host argument and keeps the checker's guarantees.
#include "wyra/messages_hostdouble.h"

#include "wyra/checker/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both adapters find the host through sink->hostData, so it has to be set before the first call.
// The order of the two names in calls shows that each adapter reached its own hook exactly once.
TEST(HostHooks, ReportAndContextFindTheHostThroughTheSink)
{
    RecordingHost host;
    WyragCompilerMeldungen sink{};
    sink.hostData = &host;
    int token = 0;
    int node = 0;
    int exception = 0;
    EXPECT_EQ(contextFromAdapter(&sink, "a.wyr", "text", 17,
                                 reinterpret_cast<ANTLR3_COMMON_TOKEN_struct *>(&token),
                                 reinterpret_cast<ANTLR3_BASE_TREE_struct *>(&node),
                                 reinterpret_cast<ANTLR3_EXCEPTION_struct *>(&exception)),
              0);
    // Set only after the context call, so the 0 above belongs to context and the 5 below can only
    // be the report hook's result handed back.
    host.reportResult = 5;
    EXPECT_EQ(reportFromAdapter(&sink, "8 (8)x", "a.wyr", 'd', 4, 2, 'E'), 5);

    EXPECT_EQ(host.calls, (std::vector<std::string>{"context", "report"}));
    ASSERT_EQ(host.contexts.size(), 1u);
    EXPECT_EQ(host.contexts[0].sink, &sink);
    EXPECT_EQ(host.contexts[0].fileName, "a.wyr");
    EXPECT_EQ(host.contexts[0].offset, 17);
    EXPECT_EQ(host.contexts[0].token, &token);
    EXPECT_EQ(host.contexts[0].node, &node);
    EXPECT_EQ(host.contexts[0].exception, &exception);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].text, "8 (8)x");
    EXPECT_EQ(host.reports[0].line, 4);
    EXPECT_EQ(host.reports[0].column, 2);
    EXPECT_EQ(host.reports[0].classLetter, 'E');
}

TEST(HostHooks, SinkWithoutHostDropsLinesAndGoesOn)
{
    // Value initialisation leaves hostData null. Both adapters then answer 0, which counts as
    // success, so a check keeps running when nobody listens.
    WyragCompilerMeldungen sink{};
    EXPECT_EQ(reportFromAdapter(&sink, "8 x", "f", 'd', 1, 1, 'E'), 0);
    EXPECT_EQ(contextFromAdapter(&sink, "f", nullptr, 0, nullptr, nullptr, nullptr), 0);
}

TEST(HostHooks, TextsWithoutHostFail)
{
    char *texts[WYRAG_ANZAHL_TEXTE] = {};
    char error[WYRAG_MELDUNG_LAENGE] = "";
    // Loading texts is stricter than reporting: with a null host the result is nonzero and the
    // error buffer must hold a reason.
    EXPECT_NE(getPtxFromAdapter(nullptr, texts, 1, error), 0);
    EXPECT_STRNE(error, "");
}

TEST(HostHooks, StringLiteralsAreNumberedInOrder)
{
    RecordingHost host;
    // The start value 99 is no index expected here, so a call that leaves the output unwritten is
    // noticed.
    int32_t index = 99;
    EXPECT_EQ(string_literal_anlegen(&host, &index, nullptr, "prog.wyr"), 0);
    EXPECT_EQ(index, 0);   // a record made without a literal
    EXPECT_TRUE(host.calls.empty());

    // The first real literal also gets 0, the same value as a record without a literal. The index
    // alone therefore cannot tell the two apart.
    EXPECT_EQ(string_literal_anlegen(&host, &index, "Hallo", nullptr), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(string_literal_anlegen(&host, &index, "Welt", nullptr), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(host.literals, (std::vector<std::string>{"Hallo", "Welt"}));

    index = 99;
    // A null host is no failure: the call returns 0 and still overwrites the 99 with index 0.
    EXPECT_EQ(string_literal_anlegen(nullptr, &index, "x", nullptr), 0);
    EXPECT_EQ(index, 0);
}

TEST(HostHooks, IncludeAndCommentNeedAHost)
{
    // Neither function returns a status, so these two lines pass simply by coming back from a null
    // host.
    includeFound(nullptr, "a.wyi", 1, 0, 3);
    commentFound(nullptr, 0, 1, 1, "// x", 4);

    RecordingHost host;
    includeFound(&host, "inc/a.wyi", 2, 1, 14);
    // The length 14 ends in the middle of a word: 3 bytes for the slashes and blank, 6 for "Summe
    // " and 5 for "bilde". The text goes on behind it, so reading up to the NUL would record too
    // much.
    const char comment[] = "// Summe bilden and more";
    commentFound(&host, 2, 7, 5, comment, 14);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"includeFound", "commentFound"}));
    ASSERT_EQ(host.includes.size(), 1u);
    EXPECT_EQ(host.includes[0].name, "inc/a.wyi");
    EXPECT_EQ(host.includes[0].sourceIndex, 2);
    EXPECT_EQ(host.includes[0].includeArt, 1);
    EXPECT_EQ(host.includes[0].includeZeile, 14);
    ASSERT_EQ(host.comments.size(), 1u);
    EXPECT_EQ(host.comments[0].text, "// Summe bilde");   // bounded by the length given
    EXPECT_EQ(host.comments[0].line, 7);
    EXPECT_EQ(host.comments[0].column, 5);
}

struct IncludeCase {
    const char *name;
    bool withHost;
    const char *include;
    int32_t hostResult;
    const char *hostPath;
    bool fillBuffer;
    int32_t result;
    const char *path;
    bool hostAsked;
};

// Without a host the result is 1, and a name that is empty or ends in a slash gives 2 before the
// host is asked. Otherwise the host's own result comes back. In notYetLoaded the host fills in a
// path along with result 2, and the caller must still see an empty one: a path counts only with
// result 0.
const IncludeCase includeCases[] = {
    {"noHost", false, "a.wyi", 0, "", false, 1, "", false},
    {"emptyName", true, "", 0, "/w/a.wyi", false, 2, "", false},
    {"directoryName", true, "inc/", 0, "/w/a.wyi", false, 2, "", false},
    {"localCopy", true, "inc/a.wyi", 0, "/work/file/a.wyi", false, 0, "/work/file/a.wyi", true},
    {"notYetLoaded", true, "inc/b.wyi", 2, "/stale", false, 2, "", true},
    {"cannotCheck", true, "inc/c.wyi", 3, "", false, 3, "", true},
    {"fileError", true, "inc/d.wyi", 9, "", false, 9, "", true},
};

class IncludeRequestTest : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRequestTest, LocalCopyOfAnInclude)
{
    const IncludeCase &c = GetParam();
    RecordingHost host;
    host.requestResult = c.hostResult;
    host.requestPath = c.hostPath;
    char path[WYRAG_INCLUDE_PFAD_MAX];
    // The filler makes a path that was left unwritten differ from each expected one, and the NUL
    // in the last byte keeps the comparison inside the array.
    memset(path, '#', sizeof path);
    path[sizeof path - 1] = '\0';
    EXPECT_EQ(requestIncludefile(path, c.include, c.withHost ? &host : nullptr), c.result);
    if (c.withHost) {
        EXPECT_STREQ(path, c.path);
    }
    EXPECT_EQ(!host.requestedIncludes.empty(), c.hostAsked);
    if (c.hostAsked) {
        EXPECT_EQ(host.requestedIncludes[0], c.include);
        EXPECT_EQ(host.requestPathSize, static_cast<size_t>(WYRAG_INCLUDE_PFAD_MAX));
    }
}

INSTANTIATE_TEST_SUITE_P(HostHooks, IncludeRequestTest, ::testing::ValuesIn(includeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostHooks, IncludePathIsAlwaysTerminated)
{
    RecordingHost host;
    host.requestFillsBuffer = true;   // a host that writes the whole buffer without NUL
    // One byte more than the function may use; the 'z' in it reveals a write past the limit.
    char path[WYRAG_INCLUDE_PFAD_MAX + 1];
    path[WYRAG_INCLUDE_PFAD_MAX] = 'z';
    EXPECT_EQ(requestIncludefile(path, "a.wyi", &host), 0);
    // The host fills all WYRAG_INCLUDE_PFAD_MAX bytes, so the terminator has to replace the last
    // of them and one character is lost.
    EXPECT_EQ(strlen(path), static_cast<size_t>(WYRAG_INCLUDE_PFAD_MAX - 1));
    EXPECT_EQ(path[WYRAG_INCLUDE_PFAD_MAX], 'z');
}

} // namespace
