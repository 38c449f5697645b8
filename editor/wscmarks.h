// wscmarks.h: the check's marks on the editor's lines: error marks from the local
// check's messages, alarm and warning marks from the server's compiler-message list.
// The functions work on a mark store; the editor keeps the marks in its line data.
#pragma once

#include "editor/wscdata.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct FehRow;
struct FlistData;

namespace WscMark {
enum : qint32 {
    Alarm = 0x10,     // a server message of class 'E'
    Warning = 0x20,   // any other server message but 'I'
    Error = 0x40,     // a message of the local check
};
}

// The marks of one line and, with Error, the messages of the current result on it (the
// result owns them; a new result clears Error first). The editor's line record is one;
// `flags` holds every mark bit of the line, also those the check leaves alone.
struct WscLineMarks {
    qint32 flags = 0;
    QVector<const WscMeldung *> meldungen;
};

// The editor's lines as far as marks go. GUI thread.
class WscMarkStore {
public:
    virtual ~WscMarkStore() = default;
    virtual int lineCount() const = 0;
    // The marks of line (from 0); with make, made for a line that has none. Null outside
    // the document, or for a line without marks when make is false.
    virtual WscLineMarks *lineMarks(int line, bool make) = 0;
    // Each line from `from` up to (not with) `to` that has marks, in line order.
    virtual void forEachMarks(int from, int to, const std::function<void(WscLineMarks &)> &take) = 0;
    // Each line that has marks, in line order.
    void forEachMarks(const std::function<void(WscLineMarks &)> &take) { forEachMarks(0, lineCount(), take); }
};

// A store of its own, line by line (tests, benchmarks, an editor before its document).
class WscLineStore : public WscMarkStore {
public:
    explicit WscLineStore(int lines = 0) { setLineCount(lines); }
    void setLineCount(int lines) { store.resize(size_t(qMax(0, lines))); }
    int lineCount() const override { return int(store.size()); }
    WscLineMarks *lineMarks(int line, bool make) override;
    using WscMarkStore::forEachMarks;
    void forEachMarks(int from, int to, const std::function<void(WscLineMarks &)> &take) override;

private:
    std::vector<std::unique_ptr<WscLineMarks>> store;
};

// Clears bits on every line that has marks; with Error also its message list.
void clearAllMarks(WscMarkStore &store, qint32 bits);
// The same on the lines from `from` up to (not with) `to`.
void clearMarks(WscMarkStore &store, qint32 bits, int from, int to);
// Marks the lines of the result's messages with Error and lists the messages there;
// messages beyond the document are dropped.
void buildPafs(WscMarkStore &store, const WscData &data);
// The same with the messages from `from` up to (not with) `to`, in the result's order.
void buildPafs(WscMarkStore &store, const WscData &data, int from, int to);
// The server's compiler messages for the file `fileName`: Alarm for class 'E', Warning
// for every other class but 'I'; rows of other files and of lines beyond the document
// are skipped. Alarm and Warning of earlier rows are cleared first.
void buildWyracFeh(WscMarkStore &store, const QList<FehRow> &rows, const QString &fileName);
// The same over the rows of the list window (read under its row lock).
void buildWyracFeh(WscMarkStore &store, FlistData &list, const QString &fileName);
