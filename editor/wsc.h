// wsc.h: Wsc, the source editor's bridge to the Wyra checker. One worker per program
// runs on the program's thread "Wsc" and checks the texts its editors post (1210),
// posting each result back to the controller (1211); one more object per checked
// editor lives on the GUI thread for its highlighting.
#pragma once

#include "base/kkzeit.h"
#include "editor/wscdata.h"
#include "wyra/checker/hosthooks.h"
#include "wyra/checker/konstante.h"
#include "wyra/checker/listen.h"
#include "wyra/checker/messages.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Fedit;
class QTextBlock;
class R4prog;
class WscTextLines;
struct Quelldatei;
struct QuelldateienVerwaltung;
struct WyragTypenverwaltung;
struct WyraLexer_Ctx_struct;
struct ANTLR3_HASH_TABLE_struct;
struct ANTLR3_VECTOR_struct;
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_BASE_RECOGNIZER_struct;
struct Tokenposition;
struct WscHlLexer;

// Frees the highlighter's kept lexer (its type is known to the highlighting only).
struct WscHlLexerFree {
    void operator()(WscHlLexer *kept) const;
};

// What an editor and its requests share with the worker: the include files asked for
// because no local copy existed (the worker counts up, the editor down when one
// arrives), and whether the editor has already shown that its kind cannot be checked.
struct WscShared {
    std::atomic<int> pendingIncludes{0};
    std::atomic<bool> kindMsgShown{false};
};

// One check request: copies of the editor's identity, so that the worker never touches
// the editor, and the record to fill. Owned by the request event, then by the worker.
struct WscRequest {
    qint32 evnr = 0;              // the editor's event number: where the result goes
    quint8 kind = 0;              // the editor's file kind
    QString fileName;             // the server's name of the file
    QString serverPath;           // where the file is saved on the server
    std::shared_ptr<WscShared> shared;
    std::unique_ptr<WscData> data;   // data->text holds the text to check
};

class Wsc : public QObject, public WyragHost {
public:
    // The wyrac text table's 256 long texts are loaded here, in the constructing thread.
    explicit Wsc(R4prog *prog);
    ~Wsc() override;
    Wsc(const Wsc &) = delete;
    Wsc &operator=(const Wsc &) = delete;

    // The program's worker: made with its thread "Wsc" when the program has none yet,
    // owned by the controller from then on (R4prog::endWsc ends both). GUI thread.
    static Wsc *workerOf(R4prog *prog);
    // Posts a request to the program's worker (made when missing); the event owns it.
    static void postRequest(R4prog *prog, std::unique_ptr<WscRequest> request);
    // A result the editor has replaced, freed on the worker's thread so that the GUI
    // thread does not walk a large program's records once more; freed at once without
    // a worker.
    static void release(Wsc *worker, std::unique_ptr<WscData> old);

    // 1210: runs the check of the request and posts its result to the controller;
    // 1212: frees a replaced result.
    bool event(QEvent *ev) override;
    // One full check of the current request: 0, -1 when the checker found errors, or a
    // toolchain or message number (331 kind unknown, 332 empty include file).
    int compile();
    // The client table's text `number` as a message of the controller's dialog.
    void showMsg(int number, const QString &detail);

    // Checks one request here and now, without events (worker thread, or a test).
    int check(WscRequest &request);

    // Where include requests are posted: the program's connection unless set.
    void setFileTarget(QObject *target) { fileTarget = target; }
    // The current local time in minutes; the clock that ages the local include copies.
    void setClock(std::function<uzeit()> c) { clock = std::move(c); }
    // Copies younger than this (minutes) are read without asking the server again.
    static constexpr uzeit includeFreshMinutes = 6;

    // WyragHost: what the checker asks of the editor during a check.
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

    // Symbol data of the checker's tables into the current result (worker thread).
    void getKlassen(ANTLR3_HASH_TABLE_struct *klassen);
    void getRuempfe(ANTLR3_HASH_TABLE_struct *ruempfe, WscKlasse *klasse);
    static void getVarTyp(ANTLR3_BASE_TREE_struct *node, WscVar *var);
    // The error text tells of memory the checker could not get.
    bool outOfMemoryText() const;
    // The checker's hooks for the locals and heads: a body's local as a variable of the
    // result, made while its declaration is walked, and a body of the result with its line
    // and parameters, made when the body opens; freed unless getRuempfe takes them.
    static void *localTaken(void *host, ANTLR3_BASE_TREE_struct *declaration);
    static void localFreed(void *var);
    static void *headTaken(void *host, ANTLR3_BASE_TREE_struct *definition);
    static void headFreed(void *body);
    void getVarStructs(ANTLR3_HASH_TABLE_struct *symbole, QMap<QString, WscVar *> *map);
    void getStruktFelder(ANTLR3_VECTOR_struct *felder, WscVar *var);
    void getDefs(ANTLR3_HASH_TABLE_struct *typen);
    void getConst(ANTLR3_VECTOR_struct *konstanten);
    WscKlasse *addKlasse(const Tokenposition *position, const QString &signature);

    // The body of the checked file in which line (from 0) lies; null before the first.
    static WscRumpf *findRumpf(const WscData *data, int line);

    // ---- highlighting (the editor's own object, GUI thread)
    // The token ranges of the lines first..last (from 0; block is line first) of
    // editor, lexed from result's text and coloured by what result knows of each name.
    void buildHighlightRanges(int first, int last, QTextBlock block, WscData *result, Fedit *editor);
    // The lexer's error display during a pass: the text is composed and dropped, so
    // that a lexing error neither shows nor stops the pass.
    static void processLexerError(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char **tokenNames);
    static QString lexerErrtext(ANTLR3_BASE_RECOGNIZER_struct *recognizer, unsigned char **tokenNames);
    // The restart points of result's text: one lexing pass, once per check (worker).
    static void findRestarts(WscData *result);
    // Lines between two restart points (at least).
    static constexpr int restartSpacing = 100;
    // The lexer of the running pass; null outside a pass.
    WyraLexer_Ctx_struct *currentLexer() const { return hlLexer; }
    // What the last pass did: the line its lexing started at, the tokens it fetched, the
    // lexing errors it dropped; and how many passes ran.
    int passStartLine() const { return hlStartLine; }
    int passTokens() const { return hlTokens; }
    int passErrors() const { return hlErrors; }
    int passCount() const { return hlPasses; }
    // Whether a pass may start at a restart point (else only as the body rule says:
    // the enclosing body's first line, or the text's start).
    void setRestartsUsed(bool on) { hlRestarts = on; }

private:
    void takePositions(WyraLexer_Ctx_struct *lexer);
    void takeSections(WyraLexer_Ctx_struct *lexer);
    // The kind message (331, 332): shown the first time for the editor, then only logged.
    void kindMsg(int number, const QString &detail);
    void outOfIterators(int line);
    // Each structure of a table as a new variable (name, line, file) handed to take, which
    // keeps it; its fields are filled after.
    void structVars(ANTLR3_HASH_TABLE_struct *table, const std::function<void(WscVar *)> &take);
    void releaseCheck();

    R4prog *prog;
    WscRequest *req = nullptr;               // the request being checked
    WscData *data = nullptr;                 // its record
    QuelldateienVerwaltung *manager = nullptr;
    WyragMeldungen table{};                  // the 256 message texts
    WyragCompilerMeldungen *sink = nullptr;
    char errorText[WYRAG_MELDUNG_LAENGE] = {};
    char fileName[260] = {};                 // the editor's file name, UTF-8
    char serverPath[260] = {};               // its server path, server character set
    int32_t status = 0;
    WyragKonstantenverwaltung constants{};
    bool constantsMade = false;
    WyragTypenverwaltung *types = nullptr;
    WyragListen lists{};
    bool listsMade = false;
    Quelldatei *record = nullptr;            // the checked source, the type manager's current
    WscTextLines *lines = nullptr;           // the checked text's lines during a check
    QPointer<QObject> fileTarget;
    std::function<uzeit()> clock;

    WyraLexer_Ctx_struct *hlLexer = nullptr;   // the highlighting lexer of the running pass
    // The highlighter's lexer with its input stream: made at the first pass, pointed at
    // the text of each further one.
    std::unique_ptr<WscHlLexer, WscHlLexerFree> hlKept;
    bool hlRestarts = true;
    int hlStartLine = 0;
    int hlTokens = 0;
    int hlErrors = 0;
    int hlPasses = 0;
};
