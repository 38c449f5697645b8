// messages_hostdouble.h: a WyragHost for the checker's tests that records every hook
// call and answers with settable results; its texts come from the built-in checker table.
#pragma once

#include "wyra/checker/hosthooks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RecordingHost : public WyragHost {
public:
    struct Report {
        WyragCompilerMeldungen *sink;
        std::string text;
        std::string fileName;
        char kind;
        int32_t line;
        int32_t column;
        char classLetter;
    };
    struct Context {
        WyragCompilerMeldungen *sink;
        std::string fileName;
        int64_t offset;
        const void *token;
        const void *node;
        const void *exception;
    };
    struct Include {
        std::string name;
        int32_t sourceIndex;
        int32_t includeArt;
        int32_t includeZeile;
    };
    struct Comment {
        int32_t sourceIndex;
        int32_t line;
        int32_t column;
        std::string text;
    };

    // Long texts of ":/pts/wyrac.pts<language>", read with a small reader of its own.
    explicit RecordingHost(int language = 1);

    int32_t getPtx(char **texts, int32_t language, char *errorText) override;
    int32_t report(WyragCompilerMeldungen *sink, const char *text, const char *fileName,
                   char kind, int32_t line, int32_t column, char classLetter) override;
    int32_t context(WyragCompilerMeldungen *sink, const char *fileName, const char *source,
                    int64_t offset, ANTLR3_COMMON_TOKEN_struct *token,
                    ANTLR3_BASE_TREE_struct *node, ANTLR3_EXCEPTION_struct *exception) override;
    int32_t stringLiteralAnlegen(int32_t *index, const char *literal) override;
    void includeFound(const char *name, int32_t sourceIndex, int32_t includeArt,
                      int32_t includeZeile) override;
    void commentFound(int32_t sourceIndex, int32_t line, int32_t column, const char *text,
                      int32_t length) override;
    int32_t requestIncludefile(char *path, size_t pathSize, const char *name) override;

    // What getPtx delivers: entry n is "(n)" and longTexts[n], cut like the editor cuts
    // unless cutTexts is false (then the host misbehaves with over-long texts).
    std::vector<std::string> longTexts;
    bool cutTexts = true;
    int32_t getPtxResult = 0;
    std::string getPtxError;
    int32_t reportResult = 0;
    int32_t requestResult = 0;
    std::string requestPath;          // written into the path buffer, at most pathSize bytes
    bool requestFillsBuffer = false;  // writes pathSize non-NUL bytes instead
    // Answers by include name (result, path), before requestResult and requestPath.
    std::map<std::string, std::pair<int32_t, std::string>> includeAnswers;
    std::function<void(const char *name)> onRequest;   // called first, when set

    // Every call in order, by hook name, and what each got.
    std::vector<std::string> calls;
    int32_t ptxLanguage = -1;
    std::vector<Report> reports;
    std::vector<Context> contexts;
    std::vector<std::string> literals;
    std::vector<Include> includes;
    std::vector<Comment> comments;
    std::vector<std::string> requestedIncludes;
    size_t requestPathSize = 0;
};
