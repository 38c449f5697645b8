// netfixture.h: what the connection tests share: the log opened into a temporary
// folder and read back, a small text table, a stand-in controller, and a Sercom in
// its own thread connected to the scripted server.
#pragma once

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/events/progressinfo.h"
#include "net/proglink.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/ftreedata.h"
#include "net/records/windata.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcsclasses.h"
#include "net/records/kcsprofab.h"
#include "net/sercom.h"
#include "support/sercomlink.h"
#include "support/testserver.h"

#include <QFile>
#include <QMap>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <vector>

// The process log, opened once into a temporary work folder; tests read its lines.
class LogTap {
public:
    // The tap is built on the first call and lives until the process ends, so one log and one text
    // table serve test after test.
    static LogTap &instance()
    {
        static LogTap tap;
        return tap;
    }
    // A position in bytes, not lines: the log's size now. Reading from it later shows just what
    // was appended in between.
    qint64 mark() const { return QFileInfo(baseData.prtPfad).size(); }
    QStringList linesSince(qint64 from) const
    {
        QFile f(baseData.prtPfad);
        // A log that can't be opened reads as empty, so count() gives 0 and waitFor() goes on
        // polling until its time is up.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(from);
        const QString all = QString::fromUtf8(f.readAll());
        // Skipping empty parts drops the piece after the last newline, which would otherwise look
        // like one more line.
        return all.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Counts lines, not occurrences: a line holding part twice adds 1.
    int count(qint64 from, const QString &part) const
    {
        int n = 0;
        for (const QString &l : linesSince(from))
            n += l.contains(part) ? 1 : 0;
        return n;
    }
    bool waitFor(qint64 from, const QString &part, int ms = 30000) const
    {
        // Rereads the log from the mark at each poll. qWaitFor keeps the calling thread's events
        // running meanwhile, so a TestProg living there still receives what is posted to it.
        return QTest::qWaitFor([&] { return count(from, part) > 0; }, ms);
    }

private:
    LogTap()
    {
        DwoPrt::open(&baseData, dir.path(), false);
        // a table of our own: long text n is "L<n>:", so a line shows "(n)L<n>:"
        const QString pts = dir.filePath(QStringLiteral("test.pts1"));
        QFile f(pts);
        if (f.open(QIODevice::WriteOnly)) {
            QTextStream out(&f);
            // A title line, then the number of entries, the same 1000 as the loop's bound, then
            // two lines per entry. Entry 131 becomes "T131" and "L131:", hence the "(131)L131:"
            // the lookup tests expect.
            out << "test table\n" << 1000 << "\n";
            for (int i = 0; i < 1000; ++i)
                out << "T" << i << "\nL" << i << ":\n";
        }
        // The stream has gone out of scope and flushed into the file; closing it puts the rest on
        // disk before loadPtx() reads it back by path.
        f.close();
        // Static because baseData keeps a pointer to the table after this constructor has
        // returned.
        static Ptx table;
        table.loadPtx(pts);
        baseData.ptxDwo = &table;
    }
    // Deletes the folder, log and table included, when the tap is destroyed at process end.
    QTemporaryDir dir;
};

// Stands in for the program controller: records what the connection posts.
class TestProg : public QObject, public ProgLink {
    Q_OBJECT
public:
    QObject *linkObject() override { return this; }
    bool isPaintingOn() const override { return painting.load(); }
    bool hasMainWidget() const override { return mainWidget.load(); }
    bool hasProgram() const override
    {
        QMutexLocker lock(&mutex);
        // A bare name is enough: a test can pretend a program runs without building a record.
        return program || !name.isEmpty();
    }
    QString programName() const override
    {
        QMutexLocker lock(&mutex);
        return program ? program->progName : name;
    }
    // Copies out under the lock, so the caller never holds a pointer to a record that setProgram()
    // may replace. The record goes before the name; with a name alone, out is a fresh record
    // carrying just that name. On false, out is left untouched.
    bool getProgram(KcbprogClass &out) const override
    {
        QMutexLocker lock(&mutex);
        if (program) {
            out = *program;
            return true;
        }
        if (name.isEmpty())
            return false;
        out = KcbprogClass();
        out.progName = name;
        return true;
    }
    // Takes ownership of rec and deletes the record held before; null leaves no record. The
    // counter rises in either case.
    void setProgram(KcbprogClass *rec) override
    {
        QMutexLocker lock(&mutex);
        program.reset(rec);
        ++programsSet;
    }
    bool isEnding() const override { return ending.load(); }
    void setReconnectQuestion() override { question.store(true); }
    // Reads and clears in one step, so a question set once is taken once even if two threads ask.
    bool takeReconnectQuestion() override { return question.exchange(false); }
    void setProgfab(KcsprofabClass *rec) override
    {
        QMutexLocker lock(&mutex);
        progfab.reset(rec);
    }
    std::unique_ptr<KcsprofabClass> progfab;   // guarded by mutex

    bool windowsShown() const override { return shown.load(); }
    void setHwinfo(const kcrbhwinfoTyp &hw) override
    {
        QMutexLocker lock(&mutex);
        hwinfo = hw;
        ++hwinfoSet;
    }
    // Windows and function windows the test gives the controller (owned by the test).
    int winCount() const override
    {
        QMutexLocker lock(&mutex);
        return wins.size();
    }
    WinData *winAt(int index) const override
    {
        QMutexLocker lock(&mutex);
        // value() gives null for an index out of range. That matters because winCount() and
        // winAt() lock separately and the list may shrink between the two calls.
        return wins.value(index);
    }
    QList<FlistData *> flists() const override
    {
        QMutexLocker lock(&mutex);
        // The caller gets its own copy of the list and can walk it without the lock; the pointers
        // in it still belong to the test.
        return lists;
    }
    QList<FtreeData *> ftrees() const override
    {
        QMutexLocker lock(&mutex);
        return trees;
    }
    FtreeData *lastFtree() const override
    {
        QMutexLocker lock(&mutex);
        return lastTree;
    }
    void setLastFtree(FtreeData *tree) override
    {
        QMutexLocker lock(&mutex);
        lastTree = tree;
    }
    std::shared_ptr<FeditData> fedit(qint32 evnr) const override
    {
        QMutexLocker lock(&mutex);
        // An unknown number gives null. A found editor stays alive while the caller holds the
        // pointer, even if the test removes it from the map.
        return editors.value(evnr);
    }
    std::shared_ptr<FicoEditData> ficoEdit(qint32 evnr) const override
    {
        QMutexLocker lock(&mutex);
        return icoEditors.value(evnr);
    }
    bool isEdited(const Gobj *field) const override
    {
        QMutexLocker lock(&mutex);
        // The null check is needed because edited is null by default: without it a null field
        // would count as being edited.
        return field && field == edited;
    }
    void setFocusRequest(qint32 win, qint32 lay, qint32 sub, bool flag) override
    {
        QMutexLocker lock(&mutex);
        focus = {win, lay, sub, flag};
        ++focusCount;
    }
    // The defaults mean that no focus was requested, so a test resets with {} and compares with {}
    // to show that nothing moved.
    struct Focus {
        qint32 win = -1, lay = -1, sub = -1;
        bool flag = false;
        bool operator==(const Focus &o) const { return win == o.win && lay == o.lay && sub == o.sub && flag == o.flag; }
    };
    QList<WinData *> wins;                        // guarded by mutex, like everything below
    QList<FlistData *> lists;
    QList<FtreeData *> trees;
    FtreeData *lastTree = nullptr;
    QMap<qint32, std::shared_ptr<FeditData>> editors;
    QMap<qint32, std::shared_ptr<FicoEditData>> icoEditors;
    const Gobj *edited = nullptr;
    Focus focus;
    int focusCount = 0;

    // The font the connection asks for, and who asked, for what number, in which thread.
    QFont fontCopy(int number) const override
    {
        QMutexLocker lock(&mutex);
        // This is a direct call, not an event, so the current thread is the asker's own.
        fontAsks.append({number, QThread::currentThread()});
        return modelFont;
    }
    struct FontAsk {
        int number;
        QThread *thread;
    };
    mutable QList<FontAsk> fontAsks;
    QFont modelFont;

    Q_INVOKABLE void progEnde() { ++progEndeCount; }

    // Runs in the thread this object lives in, when that thread handles its events. Qt deletes a
    // posted event after delivery, so records are taken out of it and kept here.
    bool event(QEvent *ev) override
    {
        const int t = int(ev->type());
        if (t == R4Ev::ShowMsg) {
            auto *m = static_cast<EventShowMsg *>(ev);
            // The three lists grow together: the same index in repeats, titles and texts belongs
            // to one message.
            repeats.append(m->takeRepeats());
            titles.append(m->title);
            texts.append(m->text);
            return true;
        }
        if (t == R4Ev::Freeze) {
            auto *o = static_cast<EventObject *>(ev);
            freezeFirst = o->first;
            ++freezeCount;
            // Released last, so that whoever waits for the hand-off finds pointer and count
            // already stored.
            o->handOff.release();
            return true;
        }
        if (t == R4Ev::QuestionDone) {
            ++questionDone;
            return true;
        }
        if (t == R4Ev::Question) {
            auto *o = static_cast<EventObject *>(ev);
            // takeFirst() hands over an untyped pointer; the event type alone says which class it
            // is, so poster and cast must agree.
            questions.emplace_back(static_cast<KcfauswClass *>(o->takeFirst()));
            questionNumbers.append(o->number);
            return true;
        }
        if (t == R4Ev::ShowLogin) {
            ++showLogin;
            return true;
        }
        if (t == R4Ev::ServerMsg) {
            auto *o = static_cast<EventObject *>(ev);
            serverMsgs.emplace_back(static_cast<KcbkkmsgClass *>(o->takeFirst()));
            return true;
        }
        if (t == R4Ev::InitAll) {
            initAlls.append(static_cast<EventObject *>(ev)->number);
            return true;
        }
        if (t == R4Ev::TransferStart) {
            auto *o = static_cast<EventObject *>(ev);
            starts.emplace_back(static_cast<ProgressInfo *>(o->takeFirst()));
            progressLog.append({t, o->number});
            o->handOff.release();
            return true;
        }
        if (t == R4Ev::TransferBytes || t == R4Ev::TransferEnd) {
            // Goes into the same log as the starts, so a test can check the order across all three
            // types.
            progressLog.append({t, static_cast<EventObject *>(ev)->number});
            return true;
        }
        if (t == R4Ev::File) {
            auto *f = static_cast<EventFile *>(ev);
            // Copies the whole reply array, zero bytes included, because the event does not
            // outlive its delivery.
            arrivals.append({f->record, QByteArray(reinterpret_cast<const char *>(f->reply), sizeof(f->reply))});
            return true;
        }
        if (t == R4Ev::EditList) {
            auto *o = static_cast<EventObject *>(ev);
            editLists.emplace_back(static_cast<KcseditClass *>(o->takeFirst()));
            // Kept as a bare address to compare, not owned; entry i belongs to editLists entry i.
            editTargets.append(o->second);
            return true;
        }
        return QObject::event(ev);
    }

    std::atomic<bool> painting{false};
    std::atomic<bool> mainWidget{false};
    std::atomic<bool> question{false};
    std::atomic<bool> ending{false};
    // Not recursive: a test holding it must not call a method here that locks it too, or it blocks
    // itself.
    mutable QMutex mutex;                         // guards program and name against the connection thread
    std::unique_ptr<KcbprogClass> program;
    int programsSet = 0;
    std::vector<std::unique_ptr<KcfauswClass>> questions;
    QList<int> questionNumbers;
    int showLogin = 0;
    QString name;
    QStringList titles;
    QStringList texts;
    QList<quint64> repeats;   // how often each message came while it waited
    void *freezeFirst = nullptr;
    int freezeCount = 0;
    int questionDone = 0;
    int progEndeCount = 0;
    std::atomic<bool> shown{false};               // the windows-shown flag
    kcrbhwinfoTyp hwinfo{};                       // guarded by mutex
    int hwinfoSet = 0;                            // guarded by mutex
    std::vector<std::unique_ptr<KcbkkmsgClass>> serverMsgs;
    QList<int> initAlls;
    // transfer window events in order: type and number; the records of the starts
    QList<QPair<int, int>> progressLog;
    std::vector<std::unique_ptr<ProgressInfo>> starts;
    struct Arrival {
        kccfileTyp record;
        QByteArray reply;
    };
    QList<Arrival> arrivals;                      // EventFile: transfers that ended
    std::vector<std::unique_ptr<KcseditClass>> editLists;
    QList<void *> editTargets;
};

// A Sercom of slot 0 in its own thread, its socket connected to the scripted server,
// both ends holding the same Twofish key.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogTap::instance();
        DwoPrt::setPrtTyp('D');
        shareTestKey(server);
        ASSERT_TRUE(server.listen());
        baseData.login.host = QStringLiteral("127.0.0.1");
        // Read after listen(), when the server has its port.
        baseData.login.port = server.port();
        com = new Sercom(0, &prog, &baseData);
        // An object can be moved only from the thread it lives in, so it is built here and handed
        // over before the thread starts. From then on tests reach it through inThread().
        com->moveToThread(&thread);
        thread.setObjectName(QStringLiteral("Sercom slot 0"));
        thread.start();
        connectToTestServer(com, server.port());
        ASSERT_TRUE(server.waitForClient());
        // Taken last, so lines logged while connecting don't count for the test.
        mark = LogTap::instance().mark();
    }

    void TearDown() override
    {
        thread.requestInterruption();
        thread.quit();
        // quit() ends the event loop but not a handler still running, so the wait is needed. On a
        // timeout the assertion leaves here, and com is not deleted under a running thread.
        ASSERT_TRUE(thread.wait(30000));
        delete com;
        DwoPrt::setPrtTyp('F');
    }

    // Runs f in the connection's thread and waits for it.
    template <class F>
    void inThread(F f)
    {
        // Queued behind the events already posted to com, and back only when f is done, so f may
        // capture locals by reference. Calling it from com's own thread, or holding a mutex f
        // needs, would deadlock.
        QMetaObject::invokeMethod(com, f, Qt::BlockingQueuedConnection);
    }

    bool logged(const QString &part, int ms = 30000) { return LogTap::instance().waitFor(mark, part, ms); }
    // Counts what is there now without waiting; call logged() first for a line still on its way.
    int loggedCount(const QString &part) { return LogTap::instance().count(mark, part); }
    QStringList logLines() { return LogTap::instance().linesSince(mark); }

    TestServer server;
    TestProg prog;
    QThread thread;
    Sercom *com = nullptr;
    qint64 mark = 0;
};
