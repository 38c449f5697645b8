// walker_support.h: checks that run the tree walker with the tables of a real check (constant
// and type manager, the type manager's current source), include files in a folder of their
// own, and the walker run on its own over a parsed tree.
#pragma once

#include "wyra/pipeline_support.h"

#include "wyra/checker/konstante.h"
#include "wyra/checker/typenverwaltung.h"

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct WyraCompiler_Ctx_struct;
struct ANTLR3_COMMON_TREE_NODE_STREAM_struct;

class WalkerRun {
public:
    explicit WalkerRun(int32_t art = QUELLE_PROGRAMM);
    ~WalkerRun();
    WalkerRun(const WalkerRun &) = delete;
    WalkerRun &operator=(const WalkerRun &) = delete;

    // Writes an include file into the include area; its path, which the host answers with.
    std::string write(const std::string &name, const std::string &text);
    // The host answers `name` with 0 and the path of the file written under that name.
    void provide(const std::string &name, const std::string &text);

    // Checks `text` in `modus` with the tables; the compile result.
    int32_t check(const std::string &text, const std::string &name = "test.wyr",
                  int32_t modus = QUELLE_MODUS_KEINE, WyragListen *lists = nullptr);
    // The walker's output tree of the last check, in the form of treeText.
    std::string output() const;
    WyraCompiler_Ctx_struct *walker() const;
    // Every record of the manager that is an include file.
    std::vector<Quelldatei *> includes() const;

    CheckRun run;
    Quelldatei *current = nullptr;
    WyragKonstantenverwaltung constants{};
    WyragTypenverwaltung *types = nullptr;
    QTemporaryDir area;
};

// The walker on its own over the parser's tree of `text` (parsed as `parseArt`), changed by
// `edit` first, walked with the start rule of `walkArt`; the walker and its class data stay
// until the walk is destroyed. For trees that the parser never builds.
class TreeWalk {
public:
    TreeWalk(const std::string &text, int32_t parseArt, int32_t walkArt,
             const std::function<void(TreeWalk &)> &edit = {});
    ~TreeWalk();
    TreeWalk(const TreeWalk &) = delete;
    TreeWalk &operator=(const TreeWalk &) = delete;

    // A node of the parser's tree by child indices from the top-level list.
    ANTLR3_BASE_TREE_struct *at(std::initializer_list<int> path) const;
    // A new token node made by the record's parser, freed with the record.
    ANTLR3_BASE_TREE_struct *make(int32_t type, const char *text);
    void replace(std::initializer_list<int> path, ANTLR3_BASE_TREE_struct *node);
    void remove(std::initializer_list<int> path);

    bool parsed = false;
    std::string output;
    uint32_t errors = 0;
    std::vector<int> messages;
    CheckRun run;
    Quelldatei *record = nullptr;
    ANTLR3_BASE_TREE_struct *tree = nullptr;   // what is walked
    WyraCompiler_Ctx_struct *walker = nullptr;

private:
    ANTLR3_COMMON_TREE_NODE_STREAM_struct *nodes = nullptr;
};

// The walker on its own over the parser's tree of `text` (parsed as `parseArt`), walked with
// the start rule of `walkArt`: for trees that the parser never hands over.
struct WalkResult {
    std::string output;
    uint32_t errors = 0;
    std::vector<int> messages;
};
// With `firstBehindSecond` the parser's first top-level element is moved behind its second.
WalkResult walkTree(const std::string &text, int32_t parseArt, int32_t walkArt,
                    bool firstBehindSecond = false);
