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

WalkerRun::WalkerRun(int32_t art) : run(art)
{
    wyragKonstantenverwaltungAnlegen(&constants, nullptr, nullptr, &run.table);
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
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    Quelldatei *q = nullptr;
    run.lastResult = run.manager->quelldateiAusText(run.manager, nullptr, nullptr, &q, copy,
                                                    text.size(), name.c_str(), "", nullptr,
                                                    modus);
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

WalkResult walkTree(const std::string &text, int32_t parseArt, int32_t walkArt,
                    bool firstBehindSecond)
{
    WalkResult result;
    CheckRun run(parseArt == QUELLE_SKRIPT ? QUELLE_SKRIPT : QUELLE_PROGRAMM);
    run.manager->baumpruefung = nullptr;   // the parse only
    Quelldatei *q = run.record(text, "walk.wyr", parseArt);
    if (!q || q->compile(q, nullptr, nullptr, nullptr, &run.host) != 0 || !run.lines().empty()) {
        result.output = "<parse failed>";
        return result;
    }
    pANTLR3_BASE_TREE baum = q->parseBaum;
    if (firstBehindSecond && baum->getChildCount(baum) >= 2) {
        pANTLR3_BASE_TREE_ADAPTOR a = q->parser->adaptor;
        auto *neu = static_cast<pANTLR3_BASE_TREE>(a->nilNode(a));
        const ANTLR3_UINT32 n = baum->getChildCount(baum);
        std::vector<pANTLR3_BASE_TREE> kinder;
        for (ANTLR3_UINT32 i = 0; i < n; ++i)
            kinder.push_back(static_cast<pANTLR3_BASE_TREE>(baum->getChild(baum, i)));
        std::swap(kinder[0], kinder[1]);
        for (pANTLR3_BASE_TREE k : kinder)
            a->addChild(a, neu, k);
        baum = neu;
    }
    pANTLR3_COMMON_TREE_NODE_STREAM nodes = antlr3CommonTreeNodeStreamNewTree(baum, 10);
    pWyraCompiler w = WyraCompilerNewKk(nodes, q->meldungen, run.manager, q, nullptr, nullptr,
                                        &run.host, q->lexer->pLexer->input->strFactory, nullptr);
    wyraBaumpruefung.fehlerAnzeigeSetzen(w);
    result.output = treeText(wc_laufen(w, walkArt));
    result.errors = w->pTreeParser->rec->state->errorCount;
    result.messages = run.numbers();
    w->free(w);
    nodes->free(nodes);
    return result;
}
