// wsc.cpp: life of the check worker, its events and thread, the check itself, and the
// hooks through which the checker reports into the current result.
#include "editor/wsc.h"

#include "base/kkstring.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "editor/wsckomment.h"
#include "editor/wsctext.h"
#include "net/progmsg.h"
#include "program/r4prog.h"
#include "program/wsclink.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/textcut.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/compiler/wyracompiler.h"
#include "wyra/grammar/wyraspeicher.h"
#include "wyra/lexer/wyralexer.h"

#include <QCoreApplication>
#include <QThread>

#include <antlr3.h>

#include <cstring>
#include <new>

namespace {

// The client's text table; a process that has not loaded it (a test) gets its own.
const Ptx &dwoTexts()
{
    if (baseData.ptxDwo)
        return *baseData.ptxDwo;
    static const Ptx own(QStringLiteral(":/pts/r4dwo.pts"), 1);
    return own;
}

char sprache()
{
    const int l = baseData.login.sprache;
    return char(l == 4 || l == 5 ? l : 1);
}

WyragHost *asHost(Wsc *w)
{
    return w;
}

// The C library's free heap goes back to the system once, when the object ends.
struct TrimAmEnde {
    TrimAmEnde() { wyraSpeicherTrimAufschieben(1); }
    ~TrimAmEnde() { wyraSpeicherTrimAufschieben(0); }
    TrimAmEnde(const TrimAmEnde &) = delete;
    TrimAmEnde &operator=(const TrimAmEnde &) = delete;
};

// The records of one of the lexer's position lists; it may be missing.
int recordCount(pANTLR3_VECTOR v)
{
    return v ? int(v->count) : 0;
}

} // namespace

WscVar::~WscVar()
{
    qDeleteAll(fields);
}

WscRumpf::~WscRumpf()
{
    qDeleteAll(parmList);
    qDeleteAll(vars);
}

WscKlasse::~WscKlasse()
{
    qDeleteAll(vars);
    qDeleteAll(ruempfe);
}

WscData::WscData() = default;

WscData::~WscData()
{
    qDeleteAll(klassen);
    qDeleteAll(klassenPos);
    qDeleteAll(defs);
    qDeleteAll(consts);
    qDeleteAll(komments);
    qDeleteAll(meldungen);
}

Wsc::Wsc(R4prog *p) : QObject(nullptr), prog(p)
{
    clock = [] { return kkzeit_get_u(nullptr); };
    // set argument 1: the hook takes the client's language itself
    if (wyrag_init_meldungen(&table, 1, errorText, asHost(this), getPtxFromAdapter) != 0)
        DwoPrt::write(QStringLiteral("Wsc: ") + QString::fromUtf8(errorText), 'F');
    if (wyragCompilerMeldungenAnlegen(&sink, &table, reportFromAdapter, contextFromAdapter) != 0)
        DwoPrt::write(QStringLiteral("Wsc: no message sink: ") + QString::fromUtf8(errorText), 'F');
    if (sink)
        sink->hostData = asHost(this);
}

Wsc::~Wsc()
{
    if (sink)
        sink->free(sink);
    wyragTexteFreigeben(&table);
}

Wsc *Wsc::workerOf(R4prog *p)
{
    if (!p)
        return nullptr;
    if (p->wsc)
        return p->wsc.get();
    auto *worker = new Wsc(p);
    auto *thread = new QThread;   // the controller's; ended and deleted by endWsc
    worker->moveToThread(thread);
    thread->setObjectName(QStringLiteral("Wsc"));
    thread->start(QThread::InheritPriority);
    p->wscThread = thread;
    p->wsc = OpaquePtr<Wsc>(worker, [](Wsc *w) { delete w; });
    return worker;
}

void Wsc::postRequest(R4prog *p, std::unique_ptr<WscRequest> request)
{
    Wsc *worker = workerOf(p);
    if (!worker || !request)
        return;
    QCoreApplication::postEvent(worker, EventObject::carrying(WscEv::Request, 0, request.release()));
}

void Wsc::release(Wsc *worker, std::unique_ptr<WscData> old)
{
    if (!old)
        return;
    if (!worker) {
        old.reset();
        return;
    }
    // still queued when the program ends: freed with the event
    QCoreApplication::postEvent(worker, EventObject::carrying(WscEv::Release, 0, old.release()),
                                Qt::LowEventPriority);
}

bool Wsc::event(QEvent *ev)
{
    if (int(ev->type()) == WscEv::Release) {
        if (auto *o = dynamic_cast<EventObject *>(ev))
            delete static_cast<WscData *>(o->takeFirst());
        return true;
    }
    if (int(ev->type()) != WscEv::Request)
        return QObject::event(ev);
    auto *o = dynamic_cast<EventObject *>(ev);
    std::unique_ptr<WscRequest> request(o ? static_cast<WscRequest *>(o->takeFirst()) : nullptr);
    // the controller is ending this thread: a request not yet begun goes unchecked
    if (!request || !request->data || QThread::currentThread()->isInterruptionRequested())
        return true;
    const int rc = check(*request);
    // the editor may close meanwhile: the controller hands the result on by number, or
    // the event frees it
    auto *result = new EventWscResult(request->evnr, rc, request->data.release());
    if (prog)
        QCoreApplication::postEvent(prog, result);
    else
        delete result;
    return true;
}

int Wsc::check(WscRequest &request)
{
    if (!request.data)
        return 0;
    req = &request;
    data = request.data.get();
    errorText[0] = '\0';
    int rc = 0;
    // the check and the restart points lex the same text: the heap is trimmed once, when the
    // check returns, not after each of them with the pages the next one faults in again; what
    // the check freed goes back to the system, not to the next small check's heap
    const TrimAmEnde trim;
    try {
        rc = compile();
        // memory the walker could not get (its own or a hook's) ends the walk on a system
        // error: status 1, with the out-of-memory text in the error text
        if (rc == 1 && outOfMemoryText())
            rc = WYRAG_KEIN_SPEICHER;
        // found here once, so that the editor's repaints need not lex from the text's start
        findRestarts(request.data.get());
        // the descriptions from the comments of the checked text, whose lines the result's
        // line numbers count: the editor need not read a line per body when it arrives
        const WscTextLines checked(request.data->text);
        buildKomments(*request.data, [&checked](int line) { return checked.lineText(line); },
                      WscEditFile{request.fileName, request.serverPath});
        request.data->kommentsDone = true;
    } catch (const std::bad_alloc &) {
        // the check ends here: what it made goes, the result keeps the text and the message
        releaseCheck();
        auto fresh = std::make_unique<WscData>();
        fresh->text = std::move(request.data->text);
        request.data = std::move(fresh);
        data = request.data.get();
        rc = table.outOfMemory ? table.outOfMemory(&table, "wsc", __LINE__) : WYRAG_KEIN_SPEICHER;
    }
    // the checker tells of memory it could not get only in its error text
    if (rc == WYRAG_KEIN_SPEICHER && sink && sink->reportError) {
        if (!errorText[0] && table.outOfMemory)
            table.outOfMemory(&table, "wsc", __LINE__);
        const QByteArray line = QByteArray::number(rc) + ' ' + QByteArray(errorText);
        sink->reportError(sink, line.constData(), fileName, 'd', 1, 0);
        // the check ended early; the client goes on
        DwoPrt::write(QStringLiteral("Wsc: %1: %2").arg(QString::fromUtf8(fileName),
                                                       QString::fromUtf8(errorText)),
                      'F');
    }
    req = nullptr;
    data = nullptr;
    return rc;
}

bool Wsc::outOfMemoryText() const
{
    const QByteArray prefix = '(' + QByteArray::number(WYRAG_KEIN_SPEICHER) + ')';
    return strncmp(errorText, prefix.constData(), size_t(prefix.size())) == 0;
}

void Wsc::showMsg(int number, const QString &detail)
{
    const Ptx &t = dwoTexts();
    const QString title = t.getTx(number);
    const QString text = t.getLtx(number, 1) + detail;
    if (prog)
        postShowMsg(prog, title, text);
    else
        DwoPrt::write(QStringLiteral("Wsc: (%1) %2").arg(number).arg(detail), 'F');
}

void Wsc::kindMsg(int number, const QString &detail)
{
    // every pause in typing checks again: the user is told once per editor
    if (req && req->shared && req->shared->kindMsgShown.exchange(true)) {
        DwoPrt::write(QStringLiteral("Wsc: (%1) %2").arg(number).arg(detail), 'I');
        return;
    }
    showMsg(number, detail);
}

void Wsc::releaseCheck()
{
    // the records first: their walkers still point at the tables
    if (manager)
        manager->free(manager);
    manager = nullptr;
    record = nullptr;
    if (types)
        types->free(types);
    types = nullptr;
    if (constantsMade && constants.free)
        constants.free(&constants);
    constantsMade = false;
    constants = WyragKonstantenverwaltung{};
    if (listsMade && lists.free)
        lists.free(&lists);
    listsMade = false;
    lists = WyragListen{};
    delete lines;
    lines = nullptr;
}

int Wsc::compile()
{
    if (!req || !data)
        return 0;
    if (!sink)
        return WYRAG_KEIN_SPEICHER;
    memset(fileName, 0, sizeof fileName);
    memset(serverPath, 0, sizeof serverPath);
    Conv::copyKKStringUtf8(req->fileName, reinterpret_cast<uchar *>(fileName), sizeof fileName - 1);
    Conv::copyKKString(req->serverPath, reinterpret_cast<uchar *>(serverPath), sizeof serverPath);
    lines = new WscTextLines(data->text);

    int32_t rc = wyraQuelldateienVerwaltungAnlegen(&manager, &table, sink, &status);
    if (rc != 0 || !manager) {
        releaseCheck();
        return rc ? rc : WYRAG_KEIN_SPEICHER;
    }
    manager->editorArt = req->kind;
    // the result's locals and bodies' heads are made as the check walks them: no copies of
    // them are kept past their element
    manager->symbolHaken = {&Wsc::localTaken, &Wsc::localFreed, &Wsc::headTaken, &Wsc::headFreed,
                            this};
    // include files are read only from the folder of the local copies
    const QByteArray area = (baseData.basePfad + QStringLiteral("/file")).toUtf8();
    strncpy(manager->includeBereich, area.constData(), sizeof manager->includeBereich - 1);

    bool include = false;
    switch (req->kind) {
    case 1:
        manager->art = QUELLE_PROGRAMM;
        break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 10:
        manager->art = QUELLE_SKRIPT;
        break;
    case 50: case 51:
        manager->art = QUELLE_INCLUDE;
        include = true;
        if (data->text.isEmpty()) {
            kindMsg(332, req->serverPath);
            releaseCheck();
            return 332;
        }
        break;
    default:
        kindMsg(331, QString::number(req->kind));
        releaseCheck();
        return 331;
    }
    sink->reset(sink);
    void *host = asHost(this);
    // NUL-terminated; stays with the result. The checker only reads it (its input stream reads
    // the bytes in place), and the editor still holds the same text as the one it checked last:
    // data() would copy the whole source for every check.
    char *text = const_cast<char *>(data->text.constData());
    const auto length = uint64_t(data->text.size());
    rc = include ? manager->includeAusText(manager, host, string_literal_anlegen, &record, text,
                                           length, fileName, serverPath, nullptr, QUELLE_MODUS_PROJEKT)
                 : manager->quelldateiAusText(manager, host, string_literal_anlegen, &record, text,
                                              length, fileName, serverPath, nullptr,
                                              QUELLE_MODUS_PROJEKT);
    if (rc != 0 || !record) {
        releaseCheck();
        return rc ? rc : WYRAG_KEIN_SPEICHER;
    }
    record->inhaltEigen = 0;
    cpybl(record->hostName, QUELLE_PFAD_MAX, fileName, 0);

    rc = wyragKonstantenverwaltungAnlegen(&constants, nullptr, nullptr, &table);
    if (rc != 0) {
        releaseCheck();
        return rc;
    }
    constantsMade = true;
    if (wyragListenAnlegen(&lists, host, ::includeFound, ::commentFound) != 0) {
        releaseCheck();
        return WYRAG_KEIN_SPEICHER;
    }
    listsMade = true;
    rc = wyragTypenverwaltungAnlegen(&types, &record, &constants.konverter, &table, sink,
                                     handle_dd_type, dimensionen_eintragen, host,
                                     string_literal_anlegen);
    if (rc != 0 || !types) {
        types = nullptr;
        releaseCheck();
        return rc ? rc : WYRAG_KEIN_SPEICHER;
    }
    Quelldatei *checked = record;
    const int32_t result = checked->compile(checked, &constants, types, &lists, host);
    // an include checked last leaves itself as the type manager's current source
    record = checked;

    takePositions(checked->lexer);
    if (auto *walker = static_cast<pWyraCompiler>(checked->compiler))
        getKlassen(walker->klassen);
    auto *ende = new WscKlasse;
    ende->line = WscData::endLine;
    data->klassenPos.insert(WscPos(WscData::endLine, 0), ende);
    getDefs(types->typen);
    getConst(constants.konstanten);
    takeSections(checked->lexer);
    releaseCheck();
    return result;
}

void Wsc::takePositions(pWyraLexer lexer)
{
    auto positions = [](pANTLR3_VECTOR v, const std::function<void(const Tokenposition &)> &take) {
        if (!v)
            return;
        for (ANTLR3_UINT32 i = 0; i < v->count; ++i)
            if (auto *p = static_cast<const Tokenposition *>(v->get(v, i)))
                take(*p);
    };
    // a block from the lexer's record: columns into characters of their lines
    auto block = [this](const Tokenposition &p, qint32 kind, qint32 level, qint32 extra, bool closed) {
        EditBlock b;
        b.kind = kind;
        b.level = level;
        b.extra = extra;
        b.startLine = p.zeile - 1;
        b.startCol = lines->utf16Col(p.zeile - 1, p.spalte - 1);
        if (closed) {
            b.endLine = p.endZeile - 1;
            b.endCol = lines->utf16Col(p.endZeile - 1, p.endSpalte - 1);
        } else {
            b.endLine = b.startLine;
            b.endCol = b.startCol;
        }
        return b;
    };
    auto endBlock = [](qint32 kind, qint32 line, qint32 extra) {
        EditBlock b;
        b.kind = kind;
        b.startLine = line;
        b.endLine = line;
        b.extra = extra;
        return b;
    };
    if (lexer) {
        // one entry per record and the end entry; the top-level braces are few and grow
        data->todos.reserve(recordCount(lexer->posTodo) + 1);
        data->braces.reserve(recordCount(lexer->posGklauf) + 1);
        data->parens.reserve(recordCount(lexer->posKlauf) + 1);
        data->comments.reserve(recordCount(lexer->posKommentarAuf) + 1);
        positions(lexer->posTodo, [this](const Tokenposition &p) {
            data->todos.insert(p.zeile - 1, lines->utf16Col(p.zeile - 1, p.spalte - 1));
        });
        positions(lexer->posGklauf, [&](const Tokenposition &p) {
            const EditBlock b = block(p, 1, p.tiefe + 1, 1, true);
            const WscPos key(b.endLine, b.endCol);
            data->braces.insert(key, b);
            if (p.tiefe == 0)
                data->topBraces.insert(key, b);
        });
        positions(lexer->posKlauf, [&](const Tokenposition &p) {
            const EditBlock b = block(p, 2, p.tiefe + 1, 1, true);
            data->parens.insert(WscPos(b.endLine, b.endCol), b);
        });
        positions(lexer->posKommentarAuf, [&](const Tokenposition &p) {
            const bool closed = p.endZeile > 0;
            const EditBlock b = block(p, p.flags == 1 ? 10 : 11, 0, 1, closed);
            data->comments.insert(WscPos(b.endLine, b.endCol), b);
        });
    }
    data->todos.insert(WscData::sectionEndLine, 0);
    data->braces.insert(WscPos(WscData::endLine, 0), endBlock(1, WscData::endLine, 0));
    data->parens.insert(WscPos(WscData::endLine, 0), endBlock(2, WscData::endLine, 0));
    data->comments.insert(WscPos(WscData::endLine, 0),
                          endBlock(10, WscData::endLine, data->comments.isEmpty() ? 0 : 1));
    // the records come in the order of their openers, the maps are keyed by the closers
    data->todos.finish();
    data->braces.finish();
    data->topBraces.finish();
    data->parens.finish();
    data->comments.finish();
}

void Wsc::takeSections(pWyraLexer lexer)
{
    struct Art {
        pANTLR3_VECTOR v;
        qint32 kind;
        qint32 length;
        const char *signature;
    };
    if (lexer) {
        const Art arten[] = {{lexer->posVar, 5, 3, " var"},
                             {lexer->posConst, 7, 5, " const"},
                             {lexer->posDef, 8, 3, " def"},
                             {lexer->posVarparam, 6, 8, " varparam"}};
        int records = 1;   // the end entry
        for (const Art &a : arten)
            records += recordCount(a.v);
        data->sections.reserve(records);
        for (const Art &a : arten) {
            if (!a.v)
                continue;
            for (ANTLR3_UINT32 i = 0; i < a.v->count; ++i) {
                const auto *p = static_cast<const Tokenposition *>(a.v->get(a.v, i));
                if (!p)
                    continue;
                EditBlock b;
                b.kind = a.kind;
                b.extra = a.length;
                b.startLine = p->zeile - 1;
                b.startCol = lines->utf16Col(p->zeile - 1, p->spalte - 1);
                b.endLine = p->endZeile - 1;
                b.endCol = lines->utf16Col(p->endZeile - 1, p->endSpalte - 1);
                data->sections.insert(WscPos(b.endLine, b.endCol), b);
                // a local declaration inside a body is no section of the file
                if (a.kind == 5 && (p->flags & IN_BLOCK))
                    continue;
                addKlasse(p, QString::fromLatin1(a.signature));
            }
        }
    }
    EditBlock ende;
    ende.startLine = WscData::sectionEndLine;
    ende.endLine = WscData::sectionEndLine;
    ende.extra = 8;
    data->sections.insert(WscPos(WscData::sectionEndLine, 0), ende);
    // each kind in the order of its keywords, the map by the ";" that ends them
    data->sections.finish();
}

WscKlasse *Wsc::addKlasse(const Tokenposition *position, const QString &signature)
{
    if (!data || !position)
        return nullptr;
    auto *k = new WscKlasse;
    k->line = position->zeile;
    k->file = position->quelle ? QString::fromUtf8(static_cast<const char *>(position->quelle))
                               : QString();
    k->signature = signature;
    data->klassen.append(k);
    return k;
}

// --- the host's hooks

int32_t Wsc::getPtx(char **texts, int32_t /*language*/, char *errorText)
{
    const Ptx wyrac(QStringLiteral(":/pts/wyrac.pts"), sprache());
    for (int i = 0; i < WYRAG_ANZAHL_TEXTE; ++i) {
        texts[i] = wyragTextKopieren(wyrac.getLtx(i, 0).toUtf8().constData());
        if (!texts[i]) {
            if (errorText)
                wyragFormatieren(errorText, WYRAG_MELDUNG_LAENGE, "no memory for text %d", i);
            return 1;
        }
    }
    return 0;
}

int32_t Wsc::report(WyragCompilerMeldungen * /*sink*/, const char *text, const char *source,
                    char /*kind*/, int32_t line, int32_t column, char /*classLetter*/)
{
    if (!data)
        return 0;
    auto *m = new WscMeldung;
    m->line = line - 1;
    m->column = column - 1;
    // a column of the edited text counts characters; one of an include stays as it came
    if (lines && m->column > 0 && source && strcmp(source, fileName) == 0)
        m->column = lines->utf16Col(m->line, m->column);
    QString t = QString::fromUtf8(text ? text : "");
    int n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    t.truncate(n);
    m->text = t;
    data->meldungen.append(m);
    return 0;
}

int32_t Wsc::context(WyragCompilerMeldungen *, const char *, const char *, int64_t,
                     ANTLR3_COMMON_TOKEN_struct *, ANTLR3_BASE_TREE_struct *,
                     ANTLR3_EXCEPTION_struct *)
{
    return 0;
}

int32_t Wsc::stringLiteralAnlegen(int32_t *index, const char *literal)
{
    *index = 0;
    if (!data || !literal)
        return 0;
    *index = data->strings.size();
    data->strings.append(Conv::getKkString(reinterpret_cast<const uchar *>(literal),
                                           uint(strlen(literal))));
    return 0;
}

void Wsc::includeFound(const char *name, int32_t, int32_t, int32_t)
{
    if (!data || !name)
        return;
    const QString key = QString::fromUtf8(name);
    delete data->komments.value(key, nullptr);
    data->komments.insert(key, new QMap<int, WscKomment>);
}

void Wsc::commentFound(int32_t sourceIndex, int32_t line, int32_t column, const char *text,
                       int32_t length)
{
    Q_UNUSED(column)
    if (!data || !text || length < 0)
        return;
    QString file;
    if (listsMade && lists.quellen && sourceIndex >= 0
        && ANTLR3_UINT32(sourceIndex) < lists.quellen->count) {
        if (auto *name = static_cast<const char *>(lists.quellen->get(lists.quellen, ANTLR3_UINT32(sourceIndex))))
            file = QString::fromUtf8(name);
    }
    QMap<int, WscKomment> *inner = data->komments.value(file, nullptr);
    if (!inner)
        return;
    WscKomment k;
    k.line = line;
    k.length = length;
    k.text = Conv::getKkString(reinterpret_cast<const uchar *>(text), uint(length)).trimmed();
    inner->insert(line, k);
}

WscRumpf *Wsc::findRumpf(const WscData *d, int line)
{
    if (!d || d->fileRuempfe.isEmpty())
        return nullptr;
    // the greatest start line not after line + 1
    auto it = d->fileRuempfe.upperBound(line + 1);
    if (it == d->fileRuempfe.constBegin())
        return nullptr;
    --it;
    return it.value();
}
