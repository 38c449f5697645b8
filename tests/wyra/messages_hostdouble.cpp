// messages_hostdouble.cpp: the recording host of the checker's tests.
#include "wyra/messages_hostdouble.h"

#include "wyra/checker/textcut.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The long texts of a built-in table: line 1 a comment, line 2 the count, then pairs
// of short and long text.
std::vector<std::string> readLongTexts(int language)
{
    std::vector<std::string> texts;
    // The path lies in Qt's resource system: language 2 reads ":/pts/wyrac.pts2". A table that
    // cannot be opened gives an empty list, which the constructor pads.
    QFile file(QStringLiteral(":/pts/wyrac.pts%1").arg(language));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    file.readLine();
    file.readLine();
    while (!file.atEnd()) {
        file.readLine();   // short text
        // A short text at the very end without its long text is dropped.
        if (file.atEnd())
            break;
        QByteArray longText = file.readLine();
        if (longText.endsWith('\n'))
            longText.chop(1);
        texts.emplace_back(longText.constData(), static_cast<size_t>(longText.size()));
    }
    return texts;
}

} // namespace

RecordingHost::RecordingHost(int language) : longTexts(readLongTexts(language))
{
    // Pads with empty texts or cuts the surplus, so getPtx can index every number below
    // WYRAG_ANZAHL_TEXTE even when the table could not be read.
    longTexts.resize(WYRAG_ANZAHL_TEXTE);
}

// Each text starts with its number, text 5 with "(5)", and is a copy that is not freed here. The
// texts are filled in even when getPtxResult is a failure; errorText is written just then and
// needs room for 512 bytes.
int32_t RecordingHost::getPtx(char **texts, int32_t language, char *errorText)
{
    calls.emplace_back("getPtx");
    ptxLanguage = language;
    for (int n = 0; n < WYRAG_ANZAHL_TEXTE; ++n) {
        const std::string text = "(" + std::to_string(n) + ")" + longTexts[static_cast<size_t>(n)];
        texts[n] = cutTexts ? wyragTextKopieren(text.c_str()) : strdup(text.c_str());
    }
    if (getPtxResult != 0)
        wyragFormatieren(errorText, 512, "%s", getPtxError.c_str());
    return getPtxResult;
}

int32_t RecordingHost::report(WyragCompilerMeldungen *sink, const char *text,
                              const char *fileName, char kind, int32_t line, int32_t column,
                              char classLetter)
{
    calls.emplace_back("report");
    reports.push_back({sink, text, fileName, kind, line, column, classLetter});
    return reportResult;
}

int32_t RecordingHost::context(WyragCompilerMeldungen *sink, const char *fileName,
                               const char * /*source*/, int64_t offset,
                               ANTLR3_COMMON_TOKEN_struct *token, ANTLR3_BASE_TREE_struct *node,
                               ANTLR3_EXCEPTION_struct *exception)
{
    calls.emplace_back("context");
    contexts.push_back({sink, fileName ? fileName : "", offset, token, node, exception});
    return 0;
}

// The index is the number of literals already held, so the first gets 0 and the next 1; an equal
// literal gets an index of its own.
int32_t RecordingHost::stringLiteralAnlegen(int32_t *index, const char *literal)
{
    calls.emplace_back("stringLiteralAnlegen");
    *index = static_cast<int32_t>(literals.size());
    literals.emplace_back(literal);
    return 0;
}

void RecordingHost::includeFound(const char *name, int32_t sourceIndex, int32_t includeArt,
                                 int32_t includeZeile)
{
    calls.emplace_back("includeFound");
    includes.push_back({name, sourceIndex, includeArt, includeZeile});
}

void RecordingHost::commentFound(int32_t sourceIndex, int32_t line, int32_t column,
                                 const char *text, int32_t length)
{
    calls.emplace_back("commentFound");
    // Exactly `length` characters are taken, so `text` needs no terminator, but `length` must not
    // be negative.
    comments.push_back({sourceIndex, line, column, std::string(text, static_cast<size_t>(length))});
}

int32_t RecordingHost::requestIncludefile(char *path, size_t pathSize, const char *name)
{
    calls.emplace_back("requestIncludefile");
    requestedIncludes.emplace_back(name);
    requestPathSize = pathSize;
    // The hook runs before the lookup, so an answer it adds for `name` already serves this
    // request.
    if (onRequest)
        onRequest(name);
    const auto answer = includeAnswers.find(name);
    const std::string &answerPath = answer != includeAnswers.end() ? answer->second.second
                                                                   : requestPath;
    // This case fills the whole buffer and leaves no terminating zero.
    if (requestFillsBuffer) {
        memset(path, 'x', pathSize);
    } else if (pathSize > 0) {
        // With pathSize 8 a path of ten characters is cut to seven plus the zero. The test for 0
        // above keeps pathSize - 1 from wrapping round.
        const size_t n = std::min(answerPath.size(), pathSize - 1);
        memcpy(path, answerPath.data(), n);
        path[n] = '\0';
    }
    return answer != includeAnswers.end() ? answer->second.first : requestResult;
}
