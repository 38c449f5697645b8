// wsccheck.cpp: the round trip of an editor's background check.
#include "editor/wsccheck.h"

#include "editor/wscmethoden.h"

#include "net/events/events.h"
#include "program/wsclink.h"

#include <QTimer>

WscQTimer::WscQTimer() : timer(std::make_unique<QTimer>())
{
    timer->setSingleShot(true);
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [this] {
        if (onTimeout)
            onTimeout();
    });
}

WscQTimer::~WscQTimer() = default;

void WscQTimer::start()
{
    timer->start();
}

void WscQTimer::stop()
{
    timer->stop();
}

bool WscQTimer::isActive() const
{
    return timer->isActive();
}

WscCheck::WscCheck(R4prog *p, WscEditorSide *s, qint32 number, quint8 k, const QString &fileName,
                   const QString &serverPath, std::unique_ptr<WscTimer> t)
    : prog(p), side(s), evnr(number), kind(k), edited{fileName, serverPath},
      checked(isCheckedKind(k)), result(std::make_unique<WscData>()),
      shared(std::make_shared<WscShared>()), checkTimer(t ? std::move(t) : std::make_unique<WscQTimer>())
{
    checkTimer->onTimeout = [this] { onWscTimer(); };
    send = [this](std::unique_ptr<WscRequest> request) { Wsc::postRequest(prog, std::move(request)); };
    release = [this](std::unique_ptr<WscData> old) {
        Wsc::release(prog && checked ? Wsc::workerOf(prog) : nullptr, std::move(old));
    };
    // the program's worker and its thread come with the first editor that checks
    if (checked)
        Wsc::workerOf(prog);
}

WscCheck::~WscCheck()
{
    checkTimer->onTimeout = nullptr;
    checkTimer->stop();
}

void WscCheck::setTimer(std::unique_ptr<WscTimer> t)
{
    if (!t)
        return;
    checkTimer->onTimeout = nullptr;
    checkTimer->stop();
    checkTimer = std::move(t);
    checkTimer->onTimeout = [this] { onWscTimer(); };
}

void WscCheck::onTextChanged()
{
    ++textChanges;
    if (checked)
        checkTimer->start();
}

void WscCheck::onWscTimer()
{
    if (!checked)
        return;
    // one request at a time: the text as it is then goes after the running one returns
    if (running) {
        checkTimer->start();
        return;
    }
    auto request = std::make_unique<WscRequest>();
    request->evnr = evnr;
    request->kind = kind;
    request->fileName = edited.fileName;
    request->serverPath = edited.serverPath;
    request->shared = shared;
    request->data = std::make_unique<WscData>();
    request->data->text = side ? side->documentUtf8() : QByteArray();
    lastChecked = request->data->text;
    running = true;
    if (send)
        send(std::move(request));
}

bool WscCheck::handleEvent(QEvent *ev)
{
    const int type = int(ev->type());
    if (type == WscEv::Result) {
        auto *r = dynamic_cast<EventWscResult *>(ev);
        if (r)
            resultArrived(std::unique_ptr<WscData>(static_cast<WscData *>(r->takeResult())));
        return true;
    }
    if (type == R4Ev::File) {
        auto *f = dynamic_cast<EventFile *>(ev);
        if (!f || f->record.evfkt != 'm')
            return false;
        includeArrived();
        return true;
    }
    return false;
}

// A result's hand-over, a piece at a time: the error marks of the lines cleared, the
// result's messages put on their lines, its comments, the method list made outside the
// list and put in whole, then the repaint.
struct WscCheck::Handover {
    quint64 number = 0;
    quint64 textChanges = 0;              // the document's changes when the marks began
    int cleared = 0;                      // the lines whose error marks are cleared
    int marked = 0;                       // the messages put on their lines
    bool kommentsDone = false;
    bool listDone = false;
    bool repaintNow = false;              // the repaint waits no longer
    std::unique_ptr<MethodenRows> rows;   // the method list's rows being made
    // The results replaced, released at the end: until the marks are cleared, lines may
    // still point into them (also into those of hand-overs this one took over).
    std::vector<std::unique_ptr<WscData>> old;
};

namespace {
// What is done between two looks at the clock: the rows of the method list made, the
// lines whose marks are cleared (most have none), the messages put on their lines.
constexpr int rowsPerTurn = 64;
constexpr int linesPerTurn = 4096;
constexpr int messagesPerTurn = 512;
}

void WscCheck::resultArrived(std::unique_ptr<WscData> data)
{
    if (!data)
        return;
    // an earlier hand-over still under way is dropped with the rows it made of its result;
    // the results it kept stay until this one's marks are cleared
    std::vector<std::unique_ptr<WscData>> kept;
    if (handover)
        kept = std::move(handover->old);
    handover.reset();
    const Clock::time_point deadline = Clock::now() + stretchBudget;
    kept.push_back(std::move(result));
    result = std::move(data);
    // the checker may have written into its own copy: the text sent is the result's
    if (result->text == lastChecked)
        lastChecked = result->text;
    if (side)
        side->createEditBlocks();
    handover = std::make_unique<Handover>();
    handover->number = ++handovers;
    handover->textChanges = textChanges;
    // the old results go when the GUI thread's work is done, so that freeing them elsewhere
    // does not compete with that work for the memory
    handover->old = std::move(kept);
    continueHandover(handover->number, deadline);
}

void WscCheck::continueHandover(quint64 number, Clock::time_point deadline)
{
    if (!handover || handover->number != number)
        return;
    Handover &h = *handover;
    // at least one piece per stretch, so that a hand-over always comes to its end
    bool worked = false;
    const auto timeUp = [&] {
        if (worked && Clock::now() >= deadline) {
            scheduleHandover(number);
            return true;
        }
        worked = true;
        return false;
    };
    if (side && !h.kommentsDone) {
        WscMarkStore &marks = side->marks();
        // lines added or removed meanwhile have moved marks not yet cleared, and the
        // messages belong on the lines as they are now: the marks begin again
        if (h.textChanges != textChanges) {
            h.textChanges = textChanges;
            h.cleared = 0;
            h.marked = 0;
        }
        while (h.cleared < marks.lineCount()) {
            if (timeUp())
                return;
            const int to = std::min(marks.lineCount(), h.cleared + linesPerTurn);
            clearMarks(marks, WscMark::Error, h.cleared, to);
            h.cleared = to;
        }
        while (h.marked < result->meldungen.size()) {
            if (timeUp())
                return;
            const int to = std::min(int(result->meldungen.size()), h.marked + messagesPerTurn);
            buildPafs(marks, *result, h.marked, to);
            h.marked = to;
        }
        // the worker took them from the checked text; a result made elsewhere gets them here
        if (timeUp())
            return;
        if (!result->kommentsDone)
            buildKomments(*result, [this](int line) { return side->lineText(line); }, edited);
        h.kommentsDone = true;
    }
    if (side && !h.listDone) {
        if (!h.rows) {
            if (FlistData *list = side->isCurrentEditor() ? side->methodenListe() : nullptr)
                h.rows = std::make_unique<MethodenRows>(*list, *result, edited, methodenFilter());
            else
                h.listDone = true;
        }
        while (h.rows) {
            if (timeUp())
                return;
            if (h.rows->make(rowsPerTurn))
                break;
        }
        if (h.rows) {
            // the list as it is now: the editor may have stopped being the current one,
            // the list may be gone or defined anew, the filter switched
            FlistData *list = side->isCurrentEditor() ? side->methodenListe() : nullptr;
            if (list) {
                if (!h.rows->fits(*list, methodenFilter()))
                    h.rows = std::make_unique<MethodenRows>(*list, *result, edited, methodenFilter());
                h.rows->install(*list);
                side->showMethodenListe(*list);
            }
            h.rows.reset();
            h.listDone = true;
        }
    }
    // the repaint colours the visible lines anew: a stretch of its own unless this one
    // has most of its time left
    if (!h.repaintNow && Clock::now() >= deadline - stretchBudget / 2) {
        h.repaintNow = true;
        scheduleHandover(number);
        return;
    }
    std::vector<std::unique_ptr<WscData>> old = std::move(h.old);
    handover.reset();
    running = false;
    if (side)
        side->repaintCheck();
    if (release)
        for (std::unique_ptr<WscData> &o : old)
            if (o)
                release(std::move(o));
}

void WscCheck::scheduleHandover(quint64 number)
{
    const std::weak_ptr<int> still = alive;
    auto step = [this, still, number] {
        if (still.lock())
            continueHandover(number, Clock::now() + stretchBudget);
    };
    if (later)
        later(std::move(step));
    else
        QTimer::singleShot(0, std::move(step));
}

void WscCheck::includeArrived()
{
    // a fresh copy of a file that served the last check was not counted: the count may
    // fall below zero, and each arrival at one or less checks again
    const int before = shared->pendingIncludes.fetch_sub(1);
    if (before <= 1 && checked)
        checkTimer->start();
}
