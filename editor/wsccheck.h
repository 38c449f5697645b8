// wsccheck.h: the background check of one editor: a quiet second after the last change
// posts the whole text to the program's worker, at most one request is out at a time,
// and the result that comes back replaces the last one and marks the lines.
#pragma once

#include "editor/wsc.h"
#include "editor/wsckomment.h"
#include "editor/wscmarks.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class MethodenRows;
class QEvent;
class QTimer;
class R4prog;
struct FlistData;

// The check's single-shot timer of one second. The editor's runs on a QTimer; a test
// drives its own.
class WscTimer {
public:
    static constexpr int intervalMs = 1000;
    virtual ~WscTimer() = default;
    virtual void start() = 0;   // (re)starts the second
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> onTimeout;   // set by the owner
};

class WscQTimer : public WscTimer {
public:
    WscQTimer();
    ~WscQTimer() override;
    void start() override;
    void stop() override;
    bool isActive() const override;

private:
    std::unique_ptr<QTimer> timer;
};

// What applying a result needs of the editor widget besides its marks. GUI thread.
class WscEditorSide {
public:
    virtual ~WscEditorSide() = default;
    // The document's whole plain text in UTF-8, as the check reads it. Called at each
    // check's start: kept at hand, not made from the document then.
    virtual QByteArray documentUtf8() = 0;
    virtual QString lineText(int line) = 0;      // the document's line (from 0)
    virtual WscMarkStore &marks() = 0;           // the marks of its lines
    virtual void createEditBlocks() = 0;         // blocks from the new result
    virtual bool isCurrentEditor() = 0;          // the program's current editor
    // The program's method list that the editor fills while it is the program's current
    // editor; null when it is not current or the list does not exist (now).
    virtual FlistData *methodenListe() = 0;
    // The list, filled, is linked to the editor, titled and shown anew.
    virtual void showMethodenListe(FlistData &list) = 0;
    virtual void repaintCheck() = 0;             // frame (gutter, overview) and editor
};

class WscCheck {
public:
    // Kinds 1 to 98 but 9 are checked; the others are highlighted as text tables.
    static bool isCheckedKind(int kind) { return kind >= 1 && kind <= 98 && kind != 9; }

    // The editor's identity is copied into each request. Without a timer a QTimer.
    WscCheck(R4prog *prog, WscEditorSide *side, qint32 evnr, quint8 kind, const QString &fileName,
             const QString &serverPath, std::unique_ptr<WscTimer> timer = nullptr);
    ~WscCheck();
    WscCheck(const WscCheck &) = delete;
    WscCheck &operator=(const WscCheck &) = delete;

    bool isChecked() const { return checked; }
    bool isRunning() const { return running; }
    // A result's hand-over has stretches still to come.
    bool isApplying() const { return handover != nullptr; }
    // How long one stretch of a hand-over may work before the GUI thread goes back to its
    // event loop; each stretch does at least a small piece.
    void setStretchBudget(std::chrono::microseconds budget) { stretchBudget = budget; }
    // The last result (an empty one before the first); owned.
    WscData *current() const { return result.get(); }
    // The text sent with the latest request.
    QString lastText() const { return QString::fromUtf8(lastChecked); }
    const WscEditFile &editFile() const { return edited; }
    int pendingIncludes() const { return shared->pendingIncludes.load(); }
    WscTimer &timer() { return *checkTimer; }
    // Replaces the timer (a test's own); a running second is dropped with the old one.
    void setTimer(std::unique_ptr<WscTimer> timer);

    // The document changed: the check waits for a quiet second again (and a hand-over
    // under way marks its lines anew).
    void onTextChanged();
    // The quiet second has passed: the text goes to the worker unless a request is out,
    // in which case the second starts again.
    void onWscTimer();
    // A result arrived: it replaces the last one, the marks, comments and the method list
    // follow. The editor's event handler passes 1211 and 1201 'm' here; true when taken.
    bool handleEvent(QEvent *ev);
    // The result becomes the current one; the error marks of the lines are cleared and set
    // from its messages, its comments and the method list made, then the repaint, each a
    // piece at a time: a large result goes on in further stretches (`later`). A result
    // that arrives meanwhile takes over: the rest of the earlier hand-over is dropped. A
    // change of the document while the marks are under way starts them again.
    void resultArrived(std::unique_ptr<WscData> data);
    // An include file asked for by a check has been stored.
    void includeArrived();

    // Where requests go: the program's worker, unless set (a test's own sink).
    std::function<void(std::unique_ptr<WscRequest>)> send;
    // Where a replaced result goes: freed on the program's worker thread, unless set.
    std::function<void(std::unique_ptr<WscData>)> release;
    // Where the next stretch of a result's hand-over goes: the GUI thread's event loop,
    // unless set (a test or benchmark runs the stretches itself).
    std::function<void(std::function<void()>)> later;

private:
    using Clock = std::chrono::steady_clock;
    struct Handover;
    // The hand-over numbered `number` goes on until `deadline`, unless a later one took over.
    void continueHandover(quint64 number, Clock::time_point deadline);
    void scheduleHandover(quint64 number);

    R4prog *prog;
    WscEditorSide *side;
    qint32 evnr;
    quint8 kind;
    WscEditFile edited;
    bool checked;
    bool running = false;
    // The latest request's text as it was sent (UTF-8); once its result is here, that
    // result's text, shared: the editor keeps no copy of the source beside its document
    // and the result.
    QByteArray lastChecked;
    std::unique_ptr<WscData> result;
    std::shared_ptr<WscShared> shared;
    std::unique_ptr<WscTimer> checkTimer;
    std::unique_ptr<Handover> handover;        // the hand-over under way; null when none
    quint64 handovers = 0;                     // the number of the latest hand-over
    std::chrono::microseconds stretchBudget{8000};
    // Tells a stretch still queued whether this check is still there.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    quint64 textChanges = 0;                   // the document's changes so far
};
