// pipeline_support.h: one check in a test: text table, sink and source-file manager over a
// recording host, records from texts and files, and a readable form of trees and messages.
#pragma once

#include "wyra/messages_hostdouble.h"

#include "wyra/checker/messages.h"
#include "wyra/checker/quelldatei.h"

#include <cstdint>
#include <string>
#include <vector>

struct ANTLR3_BASE_TREE_struct;

class CheckRun {
public:
    // `language` picks the host's texts: 1 German, 4 English, 5 Spanish.
    explicit CheckRun(int32_t art = QUELLE_PROGRAMM, int language = 1);
    ~CheckRun();
    CheckRun(const CheckRun &) = delete;
    CheckRun &operator=(const CheckRun &) = delete;

    // A record over a copy of text (owned by the record), named `name`; null on failure
    // (result in lastResult).
    Quelldatei *record(const std::string &text, const std::string &name = "test.wyr",
                       int32_t art = -1, Quelldatei *includer = nullptr);
    // Makes the record and compiles it; the compile result.
    int32_t check(const std::string &text, const std::string &name = "test.wyr",
                  int32_t art = -1);

    // The parser's tree of the last checked record: "(ROOT child ...)", token nodes by their
    // text, imaginary nodes by their type name, error nodes as <error>, end of file as <EOF>.
    std::string tree() const;
    // Every reported line as "line:column text".
    std::vector<std::string> lines() const;
    // The message numbers of the reported lines, in order ("(n) ..." lines too).
    std::vector<int> numbers() const;

    RecordingHost host;
    WyragMeldungen table{};
    char errorBuffer[WYRAG_MELDUNG_LAENGE] = "";
    WyragCompilerMeldungen *sink = nullptr;
    int32_t status = 0;
    QuelldateienVerwaltung *manager = nullptr;
    Quelldatei *last = nullptr;
    int32_t lastResult = 0;
};

// The readable form of any tree, as CheckRun::tree.
std::string treeText(ANTLR3_BASE_TREE_struct *tree);
