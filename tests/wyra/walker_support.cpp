// walker_support.cpp: checks with the tree walker and the tables of a real check.
#include "wyra/walker_support.h"

#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/parser/wyraparser.h"

#include <QDir>
#include <QFile>

#include <antlr3.h>

#include <cstdlib>
#include <cstring>
#include <utility>

// Runs sources through the checker with real tables, or runs the tree walker alone over a parsed
// tree. A WalkerRun sets up the constant and type managers once; each check then makes a record
// from the text, stores it in current and compiles it, and output and walker read what that left
// behind. TreeWalk parses without tables, lets a callback change the tree, then walks it and keeps
// the output text, error count and message numbers, which walkTree copies out.
WalkerRun::WalkerRun(int32_t art) : run(art)
{
    wyragKonstantenverwaltungAnlegen(&constants, nullptr, nullptr, &run.table);
    // Comes after the constant manager, whose converter it is given. It gets the address of
    // current, not its value, so check must store the new record there before compile.
    wyragTypenverwaltungAnlegen(&types, &current, &constants.konverter, &run.table, run.sink,
                                handle_dd_type, dimensionen_eintragen, &run.host,
                                string_literal_anlegen);
    strncpy(run.manager->includeBereich, area.path().toUtf8().constData(), QUELLE_PFAD_MAX - 1);
}

WalkerRun::~WalkerRun()
{
    // The records first: their walkers still point at the tables.
    if (run.manager)
        run.manager->free(run.manager);
    // run is destroyed after this body, so it has to find null here and not a manager that is
    // already freed.
    run.manager = nullptr;
    if (types)
        types->free(types);
    if (constants.free)
        constants.free(&constants);
}

std::string WalkerRun::write(const std::string &name, const std::string &text)
{
    const QString path = area.filePath(QString::fromStdString(name));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.data(), static_cast<qint64>(text.size()));
    return path.toStdString();
}

void WalkerRun::provide(const std::string &name, const std::string &text)
{
    run.host.includeAnswers[name] = {0, write(name, text)};
}

int32_t WalkerRun::check(const std::string &text, const std::string &name, int32_t modus,
                         WyragListen *lists)
{
    // On the heap and with its terminator; freed here only if making the record fails, and left
    // alone by this function once there is a record.
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    Quelldatei *q = nullptr;
    run.lastResult = run.manager->quelldateiAusText(run.manager, nullptr, nullptr, &q, copy,
                                                    text.size(), name.c_str(), "", nullptr,
                                                    modus);
    // Stored before compile, so walker() and output() already refer to this record inside host
    // callbacks during the check.
    run.last = q;
    if (run.lastResult != 0) {
        free(copy);
        return run.lastResult;
    }
    strncpy(q->hostName, name.c_str(), QUELLE_PFAD_MAX - 1);
    current = q;
    run.lastResult = q->compile(q, &constants, types, lists, &run.host);
    return run.lastResult;
}

std::string WalkerRun::output() const
{
    return run.last ? treeText(run.last->syntaxBaum) : "<no record>";
}

WyraCompiler_Ctx_struct *WalkerRun::walker() const
{
    return run.last ? static_cast<pWyraCompiler>(run.last->compiler) : nullptr;
}

// Goes through the hash table bucket by bucket, so the records come in hash order, not in the
// order of the include lines.
std::vector<Quelldatei *> WalkerRun::includes() const
{
    std::vector<Quelldatei *> out;
    pANTLR3_HASH_TABLE t = run.manager->quelldateien;
    for (ANTLR3_UINT32 b = 0; b < t->modulo; ++b)
        for (pANTLR3_HASH_ENTRY e = t->buckets[b].entries; e; e = e->nextEntry)
            if (auto *q = static_cast<Quelldatei *>(e->data); q && q->art == QUELLE_INCLUDE)
                out.push_back(q);
    return out;
}

// A parse that fails or gives any message leaves parsed false, walker and nodes null and errors at
// 0, so a caller must look at parsed or output before relying on an error count of 0.
TreeWalk::TreeWalk(const std::string &text, int32_t parseArt, int32_t walkArt,
                   const std::function<void(TreeWalk &)> &edit)
    : run(parseArt == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM)
{
    run.manager->baumpruefung = nullptr;   // the parse only
    record = run.record(text, "walk.wyr", parseArt);
    if (!record || record->compile(record, nullptr, nullptr, nullptr, &run.host) != 0
        || !run.lines().empty()) {
        output = "<parse failed>";
        return;
    }
    parsed = true;
    tree = record->parseBaum;
    // One element is a tree of its own, several a list: paths always start in a list.
    if (tree && tree->isNilNode(tree) != ANTLR3_TRUE) {
        pANTLR3_BASE_TREE_ADAPTOR a = record->parser->adaptor;
        // With a single class in the text, the wrapping makes at({0}) the class and at({0, 0}) its
        // first child, just as with several elements.
        auto *liste = static_cast<pANTLR3_BASE_TREE>(a->nilNode(a));
        a->addChild(a, liste, tree);
        tree = liste;
    }
    if (edit)
        edit(*this);
    // The stream takes its root here, so an edit that puts a new list into tree has to run before
    // this.
    nodes = antlr3CommonTreeNodeStreamNewTree(tree, 10);
    walker = WyraCompilerNewKk(nodes, record->meldungen, run.manager, record, nullptr, nullptr,
                               &run.host, record->lexer->pLexer->input->strFactory, nullptr);
    wyraBaumpruefung.fehlerAnzeigeSetzen(walker);
    output = treeText(wc_laufen(walker, walkArt));
    errors = walker->pTreeParser->rec->state->errorCount;
    messages = run.numbers();
}

// The walker reads from the stream and so goes first; both are null after a failed parse.
TreeWalk::~TreeWalk()
{
    if (walker)
        walker->free(walker);
    if (nodes)
        nodes->free(nodes);
}

ANTLR3_BASE_TREE *TreeWalk::at(std::initializer_list<int> path) const
{
    ANTLR3_BASE_TREE *t = tree;
    for (int i : path)
        t = t ? static_cast<ANTLR3_BASE_TREE *>(t->getChild(t, static_cast<ANTLR3_UINT32>(i)))
              : nullptr;
    return t;
}

ANTLR3_BASE_TREE *TreeWalk::make(int32_t type, const char *text)
{
    pANTLR3_BASE_TREE_ADAPTOR a = record->parser->adaptor;
    return static_cast<ANTLR3_BASE_TREE *>(
        a->createTypeText(a, static_cast<ANTLR3_UINT32>(type),
                          reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text))));
}

namespace {

// The parent of the node at `path` and the node's index in it.
std::pair<ANTLR3_BASE_TREE *, ANTLR3_UINT32> elternteil(const TreeWalk &w,
                                                        std::initializer_list<int> path)
{
    // The path {1, 0, 2} gives child 0 of child 1 as the parent and 2 as the index. It needs at
    // least one step, and each parent on it must exist: unlike at, this does not test for null.
    std::vector<int> p(path);
    const int letzter = p.back();
    p.pop_back();
    ANTLR3_BASE_TREE *t = w.tree;
    for (int i : p)
        t = static_cast<ANTLR3_BASE_TREE *>(t->getChild(t, static_cast<ANTLR3_UINT32>(i)));
    return {t, static_cast<ANTLR3_UINT32>(letzter)};
}

} // namespace

void TreeWalk::replace(std::initializer_list<int> path, ANTLR3_BASE_TREE *node)
{
    auto [eltern, i] = elternteil(*this, path);
    eltern->setChild(eltern, i, node);
    // setChild only puts the pointer into the child list, so the node's own links to its parent
    // and place are set by hand.
    node->setParent(node, eltern);
    node->setChildIndex(node, static_cast<ANTLR3_INT32>(i));
}

// Later siblings move down by one: after remove({0}) the former {1} is {0}, so later paths must be
// counted anew.
void TreeWalk::remove(std::initializer_list<int> path)
{
    auto [eltern, i] = elternteil(*this, path);
    eltern->deleteChild(eltern, i);
}

WalkResult walkTree(const std::string &text, int32_t parseArt, int32_t walkArt,
                    bool firstBehindSecond)
{
    TreeWalk w(text, parseArt, walkArt, [firstBehindSecond](TreeWalk &t) {
        pANTLR3_BASE_TREE baum = t.tree;
        if (!firstBehindSecond || baum->getChildCount(baum) < 2)
            return;
        pANTLR3_BASE_TREE_ADAPTOR a = t.record->parser->adaptor;
        auto *neu = static_cast<pANTLR3_BASE_TREE>(a->nilNode(a));
        const ANTLR3_UINT32 n = baum->getChildCount(baum);
        std::vector<pANTLR3_BASE_TREE> kinder;
        for (ANTLR3_UINT32 i = 0; i < n; ++i)
            kinder.push_back(static_cast<pANTLR3_BASE_TREE>(baum->getChild(baum, i)));
        std::swap(kinder[0], kinder[1]);
        for (pANTLR3_BASE_TREE k : kinder)
            a->addChild(a, neu, k);
        t.tree = neu;
    });
    return {w.output, w.errors, w.messages};
}
