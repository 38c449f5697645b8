// hosthooks.cpp: the hook functions handed to the checker; each finds the editor's
// WyragHost through its host argument and keeps the checks the checker relies on.
#include "wyra/checker/hosthooks.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/textcut.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the checker's plain function calls into virtual calls on the host object and answers by
// itself when an argument it needs is missing. The untyped host pointer is cast back without a
// check, so the pointer registered with the checker must have been made from a WyragHost pointer.
// A missing host counts as failure 1 for texts and include requests; the other functions answer 0
// or do nothing.
WyragHost *hostVon(void *host)
{
    return static_cast<WyragHost *>(host);
}

} // namespace

int32_t getPtxFromAdapter(void *host, char **texts, int32_t language, char *errorText)
{
    if (!host || !texts) {
        // The reason is optional: with a null errorText the failure is still returned as 1.
        if (errorText)
            wyragFormatieren(errorText, WYRAG_MELDUNG_LAENGE, "%s", "no host for the texts");
        return 1;
    }
    return hostVon(host)->getPtx(texts, language, errorText);
}

int32_t reportFromAdapter(WyragCompilerMeldungen *sink, const char *text, const char *fileName,
                          char kind, int32_t line, int32_t column, char classLetter)
{
    // without a host the line has nowhere to go; the check goes on all the same
    if (!sink || !sink->hostData)
        return 0;
    // Null texts become empty strings, so an implementation of report gets real strings for both.
    return hostVon(sink->hostData)
        ->report(sink, text ? text : "", fileName ? fileName : "", kind, line, column,
                 classLetter);
}

int32_t contextFromAdapter(WyragCompilerMeldungen *sink, const char *fileName,
                           const char *source, int64_t offset, ANTLR3_COMMON_TOKEN_struct *token,
                           ANTLR3_BASE_TREE_struct *node, ANTLR3_EXCEPTION_struct *exception)
{
    if (!sink || !sink->hostData)
        return 0;
    return hostVon(sink->hostData)->context(sink, fileName, source, offset, token, node, exception);
}

int32_t string_literal_anlegen(void *host, int32_t *index, const char *literal,
                               const char * /*unused*/)
{
    if (!index)
        return 0;
    *index = 0;
    // The index is already 0 here, so a caller that ignores the result still reads a defined
    // number.
    if (!host || !literal)
        return 0;
    return hostVon(host)->stringLiteralAnlegen(index, literal);
}

void includeFound(void *host, const char *name, int32_t sourceIndex, int32_t includeArt,
                  int32_t includeZeile)
{
    if (!host || !name)
        return;
    hostVon(host)->includeFound(name, sourceIndex, includeArt, includeZeile);
}

void commentFound(void *host, int32_t sourceIndex, int32_t line, int32_t column,
                  const char *text, int32_t length)
{
    // A length of 0 passes: an empty comment still reaches the host.
    if (!host || !text || length < 0)
        return;
    hostVon(host)->commentFound(sourceIndex, line, column, text, length);
}

int32_t requestIncludefile(char *path, const char *name, void *host)
{
    if (!host)
        return 1;
    if (!path)
        return 1;
    // Emptied before the name is tested, so that result 2 below comes with an empty path.
    path[0] = '\0';
    const size_t len = name ? strlen(name) : 0;
    // The length test comes first because name[len - 1] needs at least one character; "sys/" ends
    // in a slash and gives 2.
    if (len == 0 || name[len - 1] == '/')
        return 2;
    const int32_t r = hostVon(host)->requestIncludefile(path, WYRAG_INCLUDE_PFAD_MAX, name);
    // Ends the string even if the host filled all the bytes of the buffer.
    path[WYRAG_INCLUDE_PFAD_MAX - 1] = '\0';
    // Whatever the host wrote is dropped, since 2 means there is no local copy to open.
    if (r == 2)
        path[0] = '\0';
    return r;
}
