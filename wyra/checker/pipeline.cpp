// pipeline.cpp: the check of one source record: string stream, lexer, token stream, parser with
// the start rule of the source kind, tree node stream and tree walker; freeing a record.
#include "wyra/checker/quelldatei.h"

#include "wyra/checker/listen.h"
#include "wyra/checker/messages.h"
#include "wyra/checker/syntaxerror.h"
#include "wyra/checker/walker.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/lexer/wyralexer.h"
#include "wyra/parser/wyraparser.h"
#include "wyraspeicher.h"
#include "wyratokenstrom.h"

#include <antlr3.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kModul[] = "pipeline";

int32_t keinSpeicher(Quelldatei *q, int32_t line)
{
    WyragMeldungen *m = q->meldungen;
    return m && m->outOfMemory ? m->outOfMemory(m, kModul, line) : WYRAG_KEIN_SPEICHER;
}

// The lexer hands its comments to the lists, which pass them on with their own host data.
void kommentarWeitergeben(void *benutzer, ANTLR3_INT32 quellIndex, ANTLR3_INT32 zeile,
                          ANTLR3_INT32 spalte, pANTLR3_UINT8 text, ANTLR3_INT32 laenge)
{
    auto *lists = static_cast<WyragListen *>(benutzer);
    if (lists && lists->commentFound)
        lists->commentFound(lists->benutzer, quellIndex, zeile, spalte,
                            reinterpret_cast<const char *>(text), laenge);
}

// The include action of the parser: the lists note which source holds the include.
void includeAngenommen(void *record)
{
    auto *q = static_cast<Quelldatei *>(record);
    if (q && q->listen && q->lexer)
        q->listen->includeArt = q->lexer->quellIndex;
}

// Frees what compile made so far, newest first.
void stufenFreigeben(Quelldatei *q)
{
    if (q->compiler && q->verwaltung && q->verwaltung->baumpruefung) {
        q->verwaltung->baumpruefung->freigeben(q->compiler);
        q->compiler = nullptr;
    }
    if (q->knotenStrom) {
        if (q->knotenStromAdapter) {
            q->knotenStrom->adaptor = q->knotenStromAdapter;
            q->knotenStromAdapter = nullptr;
        }
        wyraSpeicherKnotenListeLoesen(q->knotenStrom->nodes);
        q->knotenStrom->free(q->knotenStrom);
        q->knotenStrom = nullptr;
    }
    if (q->parser) {
        q->parser->free(q->parser);   // with its token stream
        q->parser = nullptr;
    }
    if (q->lexer) {
        q->lexer->free(q->lexer);     // with its vectors and input stream
        q->lexer = nullptr;
    }
}

// Memory ran short while the record was checked: lexing into the token store failed (found at
// the parser's first look, where the stream reads the source), or the check's growth came
// near the process's limits. The check ends with the out-of-memory message: the parse and the
// walk run out to their ends, and compile answers 44 (see quelldateiCompile).
void speicherFehlt(void *record)
{
    auto *q = static_cast<Quelldatei *>(record);
    if (!q->speicherFehlte) {
        const int32_t r = keinSpeicher(q, __LINE__);
        if (q->status && *q->status == 0)
            *q->status = r;
    }
    q->speicherFehlte = 1;
    if (q->parser)
        wp_abbrechen(q->parser);
    const WyraBaumpruefung *walker = q->verwaltung ? q->verwaltung->baumpruefung : nullptr;
    if (q->compiler && walker && walker->auslaufen)
        walker->auslaufen(q->compiler);
}

// Steps up to the parser; the input stream belongs to the lexer once that exists.
int32_t recogniserAnlegen(Quelldatei *q)
{
    // The 8-bit stream reads no byte past its size; the text stays NUL-terminated anyway.
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(q->inhalt), ANTLR3_ENC_8BIT,
        static_cast<ANTLR3_UINT32>(q->laenge), reinterpret_cast<pANTLR3_UINT8>(q->name));
    if (!input)
        return keinSpeicher(q, __LINE__);

    WyraLexerKkDaten daten = {};
    daten.modus = q->modus;
    daten.includeTiefe = q->includeTiefe;
    if (q->modus == QUELLE_MODUS_PROJEKT && q->listen) {
        daten.quellen = q->listen->quellen;
        daten.gemeinsamDef = q->listen->gemeinsamDef;
        daten.gemeinsamVar = q->listen->gemeinsamVar;
        daten.gemeinsamConst = q->listen->gemeinsamConst;
        daten.gemeinsamVarparam = q->listen->gemeinsamVarparam;
        daten.benutzer = q->listen;
        daten.commentFound = kommentarWeitergeben;
    }
    q->lexer = WyraLexerNewKk(input, &daten, q->hostName);
    if (!q->lexer) {
        input->close(input);
        return keinSpeicher(q, __LINE__);
    }
    // The tokens as records in a store, made into runtime tokens only when the parser asks for
    // them; the runtime's stream, which keeps a runtime token for every token, serves the inputs
    // the store cannot take.
    const bool speicher = input->charByteSize <= 1;
    pANTLR3_COMMON_TOKEN_STREAM tokens =
        speicher ? wyraTokenStromNeu(q->lexer)
                 : antlr3CommonTokenStreamSourceNew(WP_GROESSE,
                                                    q->lexer->pLexer->rec->state->tokSource);
    if (!tokens)
        return keinSpeicher(q, __LINE__);
    if (speicher)
        wyraTokenStromFehlerSetzen(tokens, speicherFehlt, q);
    else
        // The list of all tokens keeps its array between the checks of this thread.
        wyraSpeicherTokenListeAnschliessen(tokens->tokens);
    WyraParserKkDaten pdaten = {q, q->name, includeAngenommen};
    q->parser = WyraParserNewKk(tokens, &pdaten, q->includerParser);
    if (!q->parser) {
        wyraSpeicherTokenListeLoesen(tokens->tokens);
        tokens->free(tokens);
        return keinSpeicher(q, __LINE__);
    }
    return 0;
}

// The first node below `baum` that lies deeper than `grenze` levels, or null. Without
// recursion: a chain such as a + a + ... makes a tree as deep as it is long.
pANTLR3_BASE_TREE zuTieferKnoten(pANTLR3_BASE_TREE baum, size_t grenze)
{
    std::vector<std::pair<pANTLR3_BASE_TREE, ANTLR3_UINT32>> pfad;
    if (baum)
        pfad.emplace_back(baum, 0);
    while (!pfad.empty()) {
        auto &[knoten, naechstes] = pfad.back();
        if (naechstes >= knoten->getChildCount(knoten)) {
            pfad.pop_back();
            continue;
        }
        auto *kind = static_cast<pANTLR3_BASE_TREE>(knoten->getChild(knoten, naechstes++));
        if (!kind)
            continue;
        if (pfad.size() >= grenze)
            return kind;
        pfad.emplace_back(kind, 0);
    }
    return nullptr;
}

// Fills the walker's node stream from `baum` and returns the first node deeper than `grenze`,
// or null. Where the stream cannot be filled in that pass, the tree is searched on its own;
// not when memory ran short, which ends the check.
pANTLR3_BASE_TREE fuellenOderZuTief(Quelldatei *q, pANTLR3_COMMON_TREE_NODE_STREAM strom,
                                    pANTLR3_BASE_TREE baum, size_t grenze)
{
    int gefuellt = 0;
    pANTLR3_BASE_TREE tief =
        wyraSpeicherKnotenStromFuellen(strom, static_cast<ANTLR3_UINT32>(grenze), &gefuellt);
    if (tief || gefuellt || q->speicherFehlte)
        return tief;
    try {
        return zuTieferKnoten(baum, grenze);
    } catch (const std::bad_alloc &) {
        speicherFehlt(q);
        return nullptr;
    }
}

// The nesting message at the node where the tree passed the walker's limit, ready to report.
struct ZuTief {
    std::string zeile;
    int32_t line = 0;
    int32_t column = 0;
};

ZuTief zuTiefText(Quelldatei *q, pANTLR3_BASE_TREE knoten)
{
    ZuTief z;
    pANTLR3_STRING text = knoten->getText(knoten);
    z.zeile = "209 ";
    z.zeile += wyragText(q->meldungen, 209);
    z.zeile += ' ';
    if (text && text->chars)
        z.zeile.append(reinterpret_cast<const char *>(text->chars), text->len);
    z.line = static_cast<int32_t>(knoten->getLine(knoten));
    z.column = z.line > 0 ? knoten->getCharPositionInLine(knoten) + 1 : 0;
    return z;
}

void zuTiefMelden(Quelldatei *q, const ZuTief &z)
{
    WyragCompilerMeldungen *sink = q->compilerMeldungen;
    if (!sink || !sink->reportError || (q->status && *q->status != 0))
        return;
    const int32_t r = sink->reportError(sink, z.zeile.c_str(), q->name, q->artBuchstabe, z.line,
                                        z.column);
    if (q->status)
        *q->status = r;
}

void zuTiefMelden(Quelldatei *q, pANTLR3_BASE_TREE knoten)
{
    zuTiefMelden(q, zuTiefText(q, knoten));
}

// ---- a check that walks each top-level element as soon as it is parsed ------------------------
//
// The parser hands every finished top-level element to teilFertig. With a walker the element is
// checked for the walker's depth limit, walked with the element rule of the source kind, and
// then its nodes and the walker's output go back to the thread's blocks, so that a check holds
// the nodes of one element at a time instead of the trees of the whole source. The walker's
// records copy what they keep of an element (wyraKnotenBehalten). The walker's lines are held
// back until the parse has ended: they follow every syntax message of the source, and a parse
// that is given up or a tree too deep drops them, as a check that walks after the parse says
// nothing of the walk then.

struct TeilZustand {
    const WyraBaumpruefung *walker = nullptr;   // null: a syntax check only
    WyragMeldungsPuffer *puffer = nullptr;
    bool walken = false;      // the elements are still walked
    bool zuTief = false;      // an element passed the walker's depth limit
    ZuTief tief;
    // The nil nodes the parser's adaptor made while the element was parsed and walked: the
    // rules of both leave some that nothing reaches (see wyraSpeicherLeereFreigeben). The
    // first one the parse makes is the start rule's root, which lives as long as the parse.
    pANTLR3_BASE_TREE_ADAPTOR adaptor = nullptr;
    void *(*nilVorher)(pANTLR3_BASE_TREE_ADAPTOR) = nullptr;
    std::vector<pANTLR3_BASE_TREE> nils;
    bool wurzelGemacht = false;
    TeilZustand *aussen = nullptr;   // the check of the including source, if any
    // A long body is walked in pieces while it is parsed (see anweisungAbgeben): the statements
    // taken from the parser and not yet walked, the body they belong to (the position of its
    // first token after "{"), whether its head went to the walker, and whether the walker
    // opened it (its class took it).
    std::vector<pANTLR3_BASE_TREE> anweisungen;
    ANTLR3_MARKER rumpfIndex = -1;
    bool rumpfStuecke = false;
    bool rumpfOffen = false;
};

// Statements of a body taken before its head and first piece go to the walker: bodies shorter
// than this keep their statements in their tree and are walked whole, as every element is.
constexpr size_t kStueckAnweisungen = 256;

// The checks of this thread that note their nil nodes, the innermost first.
thread_local TeilZustand *notierendeTeile = nullptr;

void *nilNotieren(pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    TeilZustand *z = notierendeTeile;
    while (z && z->adaptor != adaptor)
        z = z->aussen;
    if (!z)
        return nullptr;
    void *n = z->nilVorher(adaptor);
    if (!n)
        return n;
    if (!z->wurzelGemacht) {
        z->wurzelGemacht = true;
        return n;
    }
    try {
        z->nils.push_back(static_cast<pANTLR3_BASE_TREE>(n));
    } catch (const std::bad_alloc &) {
        // not noted: the node stays unused until the check ends
    }
    return n;
}

void nilNotierenAn(TeilZustand *z, pANTLR3_BASE_TREE_ADAPTOR adaptor)
{
    if (!adaptor || !adaptor->nilNode || adaptor->nilNode == nilNotieren)
        return;
    z->adaptor = adaptor;
    z->nilVorher = adaptor->nilNode;
    z->aussen = notierendeTeile;
    notierendeTeile = z;
    adaptor->nilNode = nilNotieren;
}

void nilNotierenAus(TeilZustand *z)
{
    if (!z->adaptor)
        return;
    z->adaptor->nilNode = z->nilVorher;
    notierendeTeile = z->aussen;
    z->adaptor = nullptr;
}

// An error node that a rule left for its tree; the walker passes over such nodes.
bool fehlerKnoten(pANTLR3_BASE_TREE t)
{
    return t && t->isNilNode(t) != ANTLR3_TRUE && t->getType(t) == ANTLR3_TOKEN_INVALID;
}

// Points the walker's node stream at `wurzel`: unfilled, at its start.
void stromSetzen(pANTLR3_COMMON_TREE_NODE_STREAM strom, pANTLR3_BASE_TREE wurzel)
{
    strom->root = wurzel;
    strom->nodes->count = 0;   // the nodes of the element before, given back already
    strom->p = -1;
}

// Walks `teil` as an element (stueck < 0) or as a piece of a long body (WC_STUECK_*); its
// nodes deeper than `grenze` levels below `teil` pass the walker's limit.
void walken(Quelldatei *q, TeilZustand *z, pANTLR3_BASE_TREE teil, size_t grenze,
            int32_t stueck = -1, int32_t *offen = nullptr)
{
    pANTLR3_COMMON_TREE_NODE_STREAM strom = q->knotenStrom;
    stromSetzen(strom, teil);
    pANTLR3_BASE_TREE tief = fuellenOderZuTief(q, strom, teil, grenze);
    if (q->speicherFehlte) {
        // the fill ran short of memory: the runtime would fill the stream again at the walk
        stromSetzen(strom, nullptr);
        return;
    }
    if (tief) {
        stromSetzen(strom, nullptr);
        z->tief = zuTiefText(q, tief);
        z->zuTief = true;
        z->walken = false;
        return;
    }
    WyragCompilerMeldungen *sink = q->compilerMeldungen;
    const int32_t status = q->status ? *q->status : 0;
    wyragPufferEinsetzen(sink, z->puffer);
    pANTLR3_BASE_TREE aus = stueck < 0
                                ? z->walker->teilLaufen(q->compiler, q->art)
                                : z->walker->rumpfStueckLaufen(q->compiler, stueck, offen);
    wyragPufferAbsetzen(sink, z->puffer);
    // A status the walk set (a failure that ends the check) stops the rest of the parse's
    // lines only where a walk after the parse would have set it: after them.
    if (q->status && *q->status != status) {
        wyragPufferStatus(z->puffer, *q->status);
        *q->status = status;
    }
    stromSetzen(strom, nullptr);
    wyraSpeicherBaumFreigeben(aus);
}

void teilWalken(Quelldatei *q, TeilZustand *z, pANTLR3_BASE_TREE teil)
{
    if (fehlerKnoten(teil))
        return;
    // The whole source's tree has a nil root above its elements: the same limit here.
    walken(q, z, teil,
           teil->isNilNode(teil) == ANTLR3_TRUE ? WC_MAX_BAUMTIEFE : WC_MAX_BAUMTIEFE - 1);
}

// ---- a long body in pieces ------------------------------------------------------------------
//
// A body's tree holds all of its statements until the body ends: some 6.5 KB for each
// "a = a + 1;". So the parser hands the statements at the top level of a body outside a class
// to anweisungAbgeben, which holds them back up to kStueckAnweisungen; a body that ends before
// gets them back into its tree and is walked whole as before. A longer body goes to the walker
// while it is parsed: its head with its var and union parts (the walker opens the body and
// leaves it open), then each run of statements, and at its end its block with the return
// (the walker closes it). The walker's state across the pieces is that of the open body, as
// in a walk of the whole body: its class, its symbols and locals, its destination stacks
// (empty between statements at the top level). Each piece's nodes and tokens go back when it
// is walked. The walker's lines go to the same buffer in the same order; a node deeper than
// the limit is found in the same order, at the same depth below the body.
//
// A body goes in pieces only where the parse has found no error up to its first piece (its
// head walked alone is then what the whole walk would read first). What a walk does after its
// first error may differ between a piece and the whole body (the walker's recovery reads no
// further than the piece); nothing of it is said, as the first error ends what a check reports.
// Without a walker, or once the walk has stopped, the pieces only go back.

// Nodes that the rules left and nothing reaches, noted from `marke` on, go back.
void gemerktFreigeben(Quelldatei *q, TeilZustand *z, ANTLR3_UINT64 marke);
ANTLR3_UINT64 merken(Quelldatei *q, TeilZustand *z);

bool stueckeWalken(const Quelldatei *q, const TeilZustand *z)
{
    return z->walker && z->walken && !q->parser->abgebrochen;
}

// The statements taken go to the walker as one piece, or back where nothing walks them; then
// the tokens between the body's head and the parser's position, and the rule memo before it.
void anweisungenWalken(Quelldatei *q, TeilZustand *z)
{
    pWyraParser p = q->parser;
    if (z->rumpfOffen && stueckeWalken(q, z)) {
        const ANTLR3_UINT64 marke = merken(q, z);
        auto *liste = static_cast<pANTLR3_BASE_TREE>(z->nilVorher(p->adaptor));
        if (liste) {
            for (pANTLR3_BASE_TREE t : z->anweisungen)
                p->adaptor->addChild(p->adaptor, liste, t);
            // the statements lie two levels below the body's root, here one below the list
            walken(q, z, liste, WC_MAX_BAUMTIEFE - 2, WC_STUECK_ANWEISUNGEN);
            wyraSpeicherBaumFreigeben(liste);
        } else {
            speicherFehlt(q);
            for (pANTLR3_BASE_TREE t : z->anweisungen)
                wyraSpeicherBaumFreigeben(t);
        }
        gemerktFreigeben(q, z, marke);
    } else {
        for (pANTLR3_BASE_TREE t : z->anweisungen)
            wyraSpeicherBaumFreigeben(t);
    }
    z->anweisungen.clear();
    pANTLR3_COMMON_TOKEN_STREAM strom = p->tokenStrom;
    if (strom && strom->tstream && strom->tstream->istream) {
        pANTLR3_INT_STREAM is = strom->tstream->istream;
        const ANTLR3_MARKER index = is->index(is);
        wyraTokenStromVergessenZwischen(strom, z->rumpfIndex, index);
        wyraSpeicherMemoVergessenBis(p->memo, static_cast<ANTLR3_UINT32>(index));
    }
}

// The head of the body goes to the walker: its definition with a copy of its name (or its
// keyword) and parameter list, over a block of its var and union parts, which leave the
// body's content tree.
void kopfWalken(Quelldatei *q, TeilZustand *z, pANTLR3_BASE_TREE inhalt)
{
    z->rumpfStuecke = true;
    z->rumpfOffen = false;
    if (!stueckeWalken(q, z))
        return;
    pWyraParser p = q->parser;
    pANTLR3_BASE_TREE_ADAPTOR a = p->adaptor;
    const ANTLR3_UINT64 marke = merken(q, z);
    auto neu = [a](ANTLR3_UINT32 typ, const char *text) {
        auto *t = reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text));
        return static_cast<pANTLR3_BASE_TREE>(a->createTypeText(a, typ, t));
    };
    auto *definition = neu(WLV_RUMPF_DEFINITION, "WLV_RUMPF_DEFINITION");
    auto *name = static_cast<pANTLR3_BASE_TREE>(p->rumpfName ? a->dupTree(a, p->rumpfName)
                                               : a->create(a, p->rumpfWort));
    auto *parameter = p->rumpfParameter
                          ? static_cast<pANTLR3_BASE_TREE>(a->dupTree(a, p->rumpfParameter))
                          : neu(WLV_RUMPF_PARAMETER_LISTE, "WLV_RUMPF_PARAMETER_LISTE");
    auto *block = neu(WLV_BLOCK, "WLV_BLOCK");
    pANTLR3_VECTOR kinder = inhalt->children;
    if (!definition || !name || !parameter || !block || !kinder || kinder->count != 2) {
        speicherFehlt(q);
        return;
    }
    for (ANTLR3_UINT32 i = 0; i < 2; ++i) {
        auto *teil = static_cast<pANTLR3_BASE_TREE>(kinder->elements[i].element);
        kinder->elements[i].element = nullptr;
        kinder->elements[i].freeptr = nullptr;
        a->addChild(a, block, teil);
    }
    kinder->count = 0;
    a->addChild(a, definition, name);
    a->addChild(a, definition, parameter);
    a->addChild(a, definition, block);
    int32_t offen = 0;
    walken(q, z, definition, WC_MAX_BAUMTIEFE - 1, WC_STUECK_KOPF, &offen);
    z->rumpfOffen = offen != 0;
    wyraSpeicherBaumFreigeben(definition);
    gemerktFreigeben(q, z, marke);
}

// The parser's hook for each statement at the top level of a body, and with a null statement
// for the end of them; true: the statement was taken.
ANTLR3_BOOLEAN anweisungAbgeben(void *record, pANTLR3_BASE_TREE inhalt,
                                pANTLR3_BASE_TREE anweisung)
{
    auto *q = static_cast<Quelldatei *>(record);
    auto *z = q ? static_cast<TeilZustand *>(q->teilZustand) : nullptr;
    if (!z || !q->parser || !inhalt)
        return ANTLR3_FALSE;
    pWyraParser p = q->parser;
    if (z->rumpfIndex != p->rumpfInhaltIndex) {
        // a new body; what a body whose statements did not end left was dropped with it
        for (pANTLR3_BASE_TREE t : z->anweisungen)
            wyraSpeicherBaumFreigeben(t);
        z->anweisungen.clear();
        z->rumpfIndex = p->rumpfInhaltIndex;
        z->rumpfStuecke = false;
        z->rumpfOffen = false;
    }
    auto zurueck = [&]() {
        for (pANTLR3_BASE_TREE t : z->anweisungen)
            p->adaptor->addChild(p->adaptor, inhalt, t);
        z->anweisungen.clear();
    };
    if (!anweisung) {
        if (z->rumpfStuecke)
            anweisungenWalken(q, z);
        else
            zurueck();   // a short body: walked whole
        return ANTLR3_TRUE;
    }
    if (!z->rumpfStuecke) {
        // The head walked alone must be what the whole walk reads first: parsed without error.
        const bool moeglich =
            z->nilVorher && (p->rumpfName || p->rumpfWort) && inhalt->getChildCount(inhalt) == 2
            && (!stueckeWalken(q, z)
                || (z->walker->rumpfStueckLaufen && p->pParser->rec->state->errorCount == 0));
        if (!moeglich) {
            zurueck();
            return ANTLR3_FALSE;
        }
    }
    if (z->anweisungen.size() >= z->anweisungen.capacity()) {
        zurueck();
        return ANTLR3_FALSE;   // reserved for a piece: does not happen
    }
    z->anweisungen.push_back(anweisung);
    if (z->anweisungen.size() < kStueckAnweisungen)
        return ANTLR3_TRUE;
    if (!z->rumpfStuecke)
        kopfWalken(q, z, inhalt);
    anweisungenWalken(q, z);
    return ANTLR3_TRUE;
}

// A top-level element is done: where it is a body that went in pieces, its block with the
// return goes to the walker, which closes the body. True: the element was that.
bool rumpfSchliessen(Quelldatei *q, TeilZustand *z, pANTLR3_BASE_TREE teil)
{
    for (pANTLR3_BASE_TREE t : z->anweisungen)
        wyraSpeicherBaumFreigeben(t);
    z->anweisungen.clear();
    z->rumpfIndex = -1;
    if (!z->rumpfStuecke)
        return false;
    z->rumpfStuecke = false;
    const bool offen = z->rumpfOffen;
    z->rumpfOffen = false;
    if (!offen || !z->walker)
        return true;
    // A walk that stopped leaves no body open: the bodies of an including source share its
    // class.
    pANTLR3_BASE_TREE block = nullptr;
    if (stueckeWalken(q, z) && teil && !fehlerKnoten(teil)
        && teil->getType(teil) == WLV_RUMPF_DEFINITION
        && teil->getChildCount(teil) >= 3) {
        block = static_cast<pANTLR3_BASE_TREE>(teil->getChild(teil, 2));
        if (block && block->getType(block) != WLV_BLOCK)
            block = nullptr;
    }
    if (block)
        walken(q, z, block, WC_MAX_BAUMTIEFE - 2, WC_STUECK_SCHLUSS);
    else
        z->walker->rumpfStueckLaufen(q->compiler, WC_STUECK_ABBRUCH, nullptr);
    return true;
}

void teilFertig(void *record, pANTLR3_BASE_TREE teil)
{
    auto *q = static_cast<Quelldatei *>(record);
    auto *z = q ? static_cast<TeilZustand *>(q->teilZustand) : nullptr;
    if (!z)
        return;
    const bool rumpfEnde = rumpfSchliessen(q, z, teil);
    if (!teil)
        return;
    if (!rumpfEnde && z->walken && !q->parser->abgebrochen)
        teilWalken(q, z, teil);
    wyraSpeicherBaumFreigeben(teil);
    // the nil nodes the rules left while this element was parsed and walked
    wyraSpeicherVerlasseneFreigeben(q->parser->adaptor);
    // The element's nodes are given back and the tables keep tokens of their own, so nothing
    // holds the element's tokens any more: the stream may reuse their memory for the tokens
    // after it. The parser calls this hook only outside its predicates, and it never goes back
    // before LT(1) once an element is done; a token it asks for again is made anew.
    wyraSpeicherLeereFreigeben(q->parser->adaptor, z->nils.data(), z->nils.size(),
                               q->parser->spekulationsNil);
    z->nils.clear();
    pANTLR3_COMMON_TOKEN_STREAM strom = q->parser->tokenStrom;
    if (strom && strom->tstream && strom->tstream->istream) {
        pANTLR3_INT_STREAM is = strom->tstream->istream;
        wyraTokenStromVergessenBis(strom, is->index(is));
    }
}

// The nil nodes noted so far and those the adaptor's factory noted as left by a list (both
// counts in one mark).
ANTLR3_UINT64 merken(Quelldatei *q, TeilZustand *z)
{
    return static_cast<ANTLR3_UINT64>(wyraSpeicherVerlasseneStand(q->parser->adaptor)) << 32
           | static_cast<ANTLR3_UINT32>(z->nils.size());
}

// A statement within an element starts.
ANTLR3_UINT64 anweisungMarke(void *record)
{
    auto *q = static_cast<Quelldatei *>(record);
    auto *z = q ? static_cast<TeilZustand *>(q->teilZustand) : nullptr;
    return z ? merken(q, z) : 0;
}

// The statement is done: every rule it ran has ended, so what they left and nothing reaches
// goes back now, as at the end of an element. A long body then holds the nodes of its tree,
// not those of every rule its statements ran.
void anweisungFertig(void *record, ANTLR3_UINT64 marke)
{
    auto *q = static_cast<Quelldatei *>(record);
    auto *z = q ? static_cast<TeilZustand *>(q->teilZustand) : nullptr;
    if (z)
        gemerktFreigeben(q, z, marke);
}

void gemerktFreigeben(Quelldatei *q, TeilZustand *z, ANTLR3_UINT64 marke)
{
    pANTLR3_BASE_TREE_ADAPTOR adaptor = q->parser->adaptor;
    wyraSpeicherVerlasseneFreigebenAb(adaptor, static_cast<ANTLR3_UINT32>(marke >> 32));
    const size_t ab = static_cast<ANTLR3_UINT32>(marke);
    if (ab < z->nils.size()) {
        wyraSpeicherLeereFreigeben(adaptor, z->nils.data() + ab, z->nils.size() - ab,
                                   q->parser->spekulationsNil);
        z->nils.resize(ab);
    }
}

// The check of a record whose trees are not kept: the walker (if any) is made before the
// parse and walks each element as the parser hands it over.
int32_t teilweisePruefen(Quelldatei *q, const WyraBaumpruefung *walker,
                         WyragKonstantenverwaltung *constants, WyragTypenverwaltung *types,
                         void *host)
{
    pANTLR3_BASE_TREE_ADAPTOR adaptor = q->parser->adaptor;
    TeilZustand z;
    z.walker = walker;
    if (walker) {
        pANTLR3_BASE_TREE leer = static_cast<pANTLR3_BASE_TREE>(adaptor->nilNode(adaptor));
        if (!leer)
            return keinSpeicher(q, __LINE__);
        q->knotenStrom = antlr3CommonTreeNodeStreamNewTree(leer, 10);
        if (!q->knotenStrom)
            return keinSpeicher(q, __LINE__);
        wyraSpeicherKnotenListeAnschliessen(q->knotenStrom->nodes);
        q->knotenStromAdapter = q->knotenStrom->adaptor;
        q->knotenStrom->adaptor = adaptor;
        q->compiler = walker->anlegen(q->knotenStrom, q, constants, types, host,
                                      q->lexer->pLexer->input->strFactory, q->includerCompiler);
        if (!q->compiler)
            return keinSpeicher(q, __LINE__);
        if (!q->status || *q->status == 0)
            walker->fehlerAnzeigeSetzen(q->compiler);
        z.puffer = wyragPufferAnlegen();
        if (!z.puffer)
            return keinSpeicher(q, __LINE__);
        z.walken = true;
    }
    try {
        z.anweisungen.reserve(kStueckAnweisungen);
    } catch (const std::bad_alloc &) {
        wyragPufferFreigeben(z.puffer);
        return keinSpeicher(q, __LINE__);
    }
    q->teilZustand = &z;
    q->parser->teilFertig = teilFertig;
    q->parser->anweisungMarke = anweisungMarke;
    q->parser->anweisungFertig = anweisungFertig;
    q->parser->anweisungAbgeben = anweisungAbgeben;
    wyraSpeicherVerlasseneNotieren(adaptor);
    nilNotierenAn(&z, adaptor);
    pANTLR3_BASE_TREE rest = wp_parsen(q->parser, q->art);
    nilNotierenAus(&z);
    // a body whose end the parse did not reach: nothing more of it is walked
    rumpfSchliessen(q, &z, nullptr);
    q->parser->teilFertig = nullptr;
    q->parser->anweisungMarke = nullptr;
    q->parser->anweisungFertig = nullptr;
    q->parser->anweisungAbgeben = nullptr;
    q->teilZustand = nullptr;

    WyragCompilerMeldungen *sink = q->compilerMeldungen;
    const bool abgebrochen = q->parser->abgebrochen;
    int32_t ergebnis = 0;
    if (walker && !abgebrochen && !z.zuTief && fehlerKnoten(rest)) {
        // The start rule lost its whole tree to an error node: walked after the parse, the
        // source shows the walker nothing else.
        wyragPufferVerwerfen(z.puffer);
        const uint32_t vorher = walker->fehlerZahl(q->compiler);
        stromSetzen(q->knotenStrom, rest);
        wyraSpeicherBaumFreigeben(walker->laufen(q->compiler, q->art));
        stromSetzen(q->knotenStrom, nullptr);
        if (walker->fehlerZahl(q->compiler) == vorher)
            ergebnis = 1;   // the elements' errors do not count: the walk saw none of them
    }
    if (!walker || abgebrochen) {
        wyragPufferVerwerfen(z.puffer);
    } else if (z.zuTief) {
        wyragPufferVerwerfen(z.puffer);
        zuTiefMelden(q, z.tief);
        ergebnis = -1;
    } else if (ergebnis == 1) {
        ergebnis = 0;
    } else {
        wyragPufferAusgeben(sink, z.puffer, q->status);
        if (walker->fehlerZahl(q->compiler) != 0)
            ergebnis = -1;
    }
    wyragPufferFreigeben(z.puffer);

    // What remains of the start rule's tree (the end of a script, an error node) stays; both
    // trees are empty roots otherwise.
    q->parseBaum = rest ? rest : static_cast<pANTLR3_BASE_TREE>(adaptor->nilNode(adaptor));
    q->syntaxBaum = static_cast<pANTLR3_BASE_TREE>(adaptor->nilNode(adaptor));
    if (q->status && *q->status != 0)
        return *q->status;
    if (!q->parseBaum || !q->syntaxBaum)
        return keinSpeicher(q, __LINE__);
    return ergebnis;
}

int32_t pruefen(Quelldatei *q, WyragKonstantenverwaltung *constants, WyragTypenverwaltung *types,
                WyragListen *lists, void *host)
{
    if (!q || !q->inhalt)
        return wyragInternerFehler(q ? q->meldungen : nullptr, "compile: no source text");
    // A record is compiled once: its recognisers and trees belong to that one check.
    if (q->syntaxBaum || q->lexer || q->parser)
        return wyragInternerFehler(q->meldungen, "compile: record compiled twice");
    q->listen = lists;
    // One top-level check starts the sink afresh; the checks of its includes go on counting.
    if (!q->includerParser && !q->includerCompiler && q->includeTiefe == 0 && q->compilerMeldungen
        && q->compilerMeldungen->reset)
        q->compilerMeldungen->reset(q->compilerMeldungen);

    if (q->laenge > 0xFFFFFFFFull) {
        WyragMeldungen *m = q->meldungen;
        return m && m->formatError
                   ? m->formatError(m, 171, " %zu/%u/%s", static_cast<size_t>(q->laenge),
                                    0xFFFFFFFFu, q->pfad)
                   : 171;
    }
    int32_t r = recogniserAnlegen(q);
    if (r != 0) {
        stufenFreigeben(q);
        return r;
    }
    q->lexer->hostDaten = q;
    q->lexer->pLexer->rec->displayRecognitionError = wyragLexerFehlerAnzeige;
    q->parser->pParser->rec->displayRecognitionError = wyragParserFehlerAnzeige;

    if (q->modus == QUELLE_MODUS_PROJEKT && lists && q->lexer->quellIndex != 0
        && lists->includeFound)
        lists->includeFound(lists->benutzer, q->hostName, q->lexer->quellIndex, lists->includeArt,
                            lists->includeZeile);

    const WyraBaumpruefung *walker = q->verwaltung ? q->verwaltung->baumpruefung : nullptr;
    if (!q->baeumeBehalten && (!walker || walker->teilLaufen))
        return teilweisePruefen(q, walker, constants, types, host);

    pANTLR3_BASE_TREE baum = wp_parsen(q->parser, q->art);
    if (!baum) {
        baum = static_cast<pANTLR3_BASE_TREE>(q->parser->adaptor->nilNode(q->parser->adaptor));
        if (!baum)
            return keinSpeicher(q, __LINE__);
    }
    q->parseBaum = baum;

    q->knotenStrom = antlr3CommonTreeNodeStreamNewTree(baum, 10);
    if (!q->knotenStrom)
        return keinSpeicher(q, __LINE__);
    // The list of nodes keeps its array between the checks of this thread.
    wyraSpeicherKnotenListeAnschliessen(q->knotenStrom->nodes);

    // The walk and the copies recurse over the tree: a tree deeper than the walker's limit is
    // not walked. The stream is filled in the same pass that looks for such a node.
    if (walker && !q->parser->abgebrochen) {
        pANTLR3_BASE_TREE tief = fuellenOderZuTief(q, q->knotenStrom, baum, WC_MAX_BAUMTIEFE);
        if (tief) {
            wyraSpeicherKnotenListeLoesen(q->knotenStrom->nodes);
            q->knotenStrom->free(q->knotenStrom);
            q->knotenStrom = nullptr;
            zuTiefMelden(q, tief);
            q->syntaxBaum = static_cast<pANTLR3_BASE_TREE>(
                q->parser->adaptor->nilNode(q->parser->adaptor));
            if (q->status && *q->status != 0)
                return *q->status;
            return q->syntaxBaum ? -1 : keinSpeicher(q, __LINE__);
        }
    }

    // A parse that was given up leaves nothing to walk.
    if (!walker || q->parser->abgebrochen) {
        q->syntaxBaum = baum;
        return q->status && *q->status != 0 ? *q->status : 0;
    }
    // The walker's copies and code nodes come from the parser's node factory, which holds the
    // blocks the thread keeps between checks: the stream's own would allocate and set up every
    // node anew. They live as long as the parser, which outlives the stream and the walker.
    if (q->parser->adaptor) {
        q->knotenStromAdapter = q->knotenStrom->adaptor;
        q->knotenStrom->adaptor = q->parser->adaptor;
    }
    q->compiler = walker->anlegen(q->knotenStrom, q, constants, types, host,
                                  q->lexer->pLexer->input->strFactory, q->includerCompiler);
    if (!q->compiler)
        return keinSpeicher(q, __LINE__);
    if (!q->status || *q->status == 0)
        walker->fehlerAnzeigeSetzen(q->compiler);
    q->syntaxBaum = walker->laufen(q->compiler, q->art);
    if (!q->syntaxBaum)
        q->syntaxBaum = static_cast<pANTLR3_BASE_TREE>(
            q->parser->adaptor->nilNode(q->parser->adaptor));

    if (q->status && *q->status != 0)
        return *q->status;
    if (walker->fehlerZahl(q->compiler) != 0)
        return -1;
    if (!q->syntaxBaum)
        return keinSpeicher(q, __LINE__);
    return 0;
}

} // namespace

int32_t quelldateiCompile(Quelldatei *q, WyragKonstantenverwaltung *constants,
                          WyragTypenverwaltung *types, WyragListen *lists, void *host)
{
    // No size is refused up front: what a check takes per byte differs by a factor of ten
    // between sources (a check that keeps its trees keeps long bodies whole). The check
    // watches its growth instead and ends with the out-of-memory message while there is still
    // room to end.
    // An include checked within this check sets its own record and gives this one back.
    const WyraSpeicherKnapp vorher = wyraSpeicherKnappSetzen({speicherFehlt, q, 0});
    int32_t r = pruefen(q, constants, types, lists, host);
    wyraSpeicherKnappSetzen(vorher);
    if (q && q->speicherFehlte) {
        const int32_t kein = WYRAG_KEIN_SPEICHER;
        if (q->status && *q->status == 0)
            *q->status = kein;
        r = q->status && *q->status != 0 ? *q->status : kein;
    }
    return r;
}

void quelldateiFreigeben(Quelldatei *q)
{
    if (!q)
        return;
    stufenFreigeben(q);
    q->syntaxBaum = nullptr;
    q->parseBaum = nullptr;
    if (q->inhaltEigen)
        free(q->inhalt);
    q->inhalt = nullptr;
    free(q);
}
