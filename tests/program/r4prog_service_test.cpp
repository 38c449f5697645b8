// r4prog_service_test.cpp: the controller's handlers of the connection's messages,
// the platform functions, list rows that lead into editors, the reconnect requests,
// the network change, the zoom and the service message; the local process, the
// cursor history and the re-initialisation of all windows.
#include "listrow.h"
#include "offlineprog.h"

#include "core/kkplatform.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/flistdata.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kcb.h"
#include "net/wire/kce.h"
#include "program/fedithistory.h"
#include "program/r4win.h"
#include "support/programasker.h"
#include "support/testrecords.h"

#include <QCoreApplication>
#include <QFont>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <cstring>
#include <memory>

namespace {
using namespace TestRec;

// The platform functions the controller calls, recorded; calls and cards answer as told.
class PlatformRecorder : public KKPlatform {
public:
    PlatformRecorder() : KKPlatform(&baseData) {}
    // Title and text are joined with '|', so one string comparison checks both and their order.
    void doShowNativeMsg(const QString &title, const QString &text) override { nativeMsgs.append(title + '|' + text); }
    int makePhoneCall(const QString &number, const QString &type) override
    {
        calls.append(number + '|' + type);
        return callResult;
    }
    bool addVCard(const QString &vcard) override
    {
        cards.append(vcard);
        return cardTaken;
    }
    bool openURL(const QUrl &url) override
    {
        urls.append(url);
        return true;
    }
    bool doShowNotification(const QString &title, const QString &text) override
    {
        notes.append(title + '|' + text);
        return true;
    }
    QStringList nativeMsgs, calls, cards, notes;
    QList<QUrl> urls;
    // Returned by makePhoneCall: 0 counts as success, and the case with 3 expects the "not yet"
    // message.
    int callResult = 0;
    bool cardTaken = true;
};

// Builds the raw record first and then overwrites its byte 13 with the option, since the builder
// takes no argument for it.
KcfcallClass *callRecord(quint8 code, quint8 option, const QString &program, const QString &args)
{
    QByteArray raw = kcfcall(code, 1, program, args);
    putU8(raw, 13, option);
    return new KcfcallClass(reinterpret_cast<const uchar *>(raw.constData()), quint32(raw.size()));
}

class ServiceTest : public OfflineProgTest<PlatformRecorder> {
protected:
    // The zoom and the application state are global and tests here change them, so both are kept
    // and put back for the tests that follow.
    void SetUp() override
    {
        OfflineProgTest::SetUp();
        savedAppState = baseData.appState;
        savedZoom = baseData.skalf;
    }
    void TearDown() override
    {
        OfflineProgTest::TearDown();
        baseData.appState = savedAppState;
        baseData.skalf = savedZoom;
    }

    // sendEvent delivers at once and does not take ownership, so the event is deleted here after
    // the handler returns. Expectations can follow directly without running the event loop.
    bool send(QEvent *ev)
    {
        std::unique_ptr<QEvent> owned(ev);
        return QCoreApplication::sendEvent(prog.get(), ev);
    }
    // The controller posts its requests to the connection, so they are delivered here first;
    // reading the list without this would miss what is still queued.
    const QList<int> &posted()
    {
        QCoreApplication::sendPostedEvents(com.get());
        return catcher.posted;
    }

    qint32 savedAppState = 0;
    double savedZoom = 1.0;
};

// The native box replaces the dialog entirely: nothing is queued as a message and nothing reaches
// the log.
TEST_F(ServiceTest, ConnectionMessageWithoutSocketGoesToTheNativeBox)
{
    send(new EventShowMsg(QStringLiteral("Verbindung"), QStringLiteral("Server nicht erreichbar")));
    EXPECT_EQ(platform.nativeMsgs, QStringList{QStringLiteral("Verbindung|Server nicht erreichbar")});
    EXPECT_EQ(prog->msgQueueCount(), 0);
    EXPECT_EQ(logged(QStringLiteral("Server nicht erreichbar")), 0);   // no dialog logged it
}

struct CallCase {
    const char *name;
    quint8 code;
    int callResult;
    bool cardTaken;
    QStringList calls;
    QStringList cards;
    bool unsupported;   // the "not yet" message follows
};

// Code 1 and code 4 both end in a phone call and differ only in the type text; code 2 hands over a
// card. A refusal is a non-zero result for calls but false for cards, and either one must lead to
// the same message.
const CallCase callCases[] = {
    {"phone", 1, 0, true, {QStringLiteral("+49 30 1|NORMAL")}, {}, false},
    {"messenger", 4, 0, true, {QStringLiteral("+49 30 1|WHATSAPP")}, {}, false},
    {"phoneFails", 1, 3, true, {QStringLiteral("+49 30 1|NORMAL")}, {}, true},
    {"card", 2, 0, true, {}, {QStringLiteral("+49 30 1")}, false},
    {"cardRefused", 2, 0, false, {}, {QStringLiteral("+49 30 1")}, true},
};

class CallTest : public ServiceTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallTest, PlatformGetsTheArgumentTextAndFailuresAreShown)
{
    const CallCase &c = GetParam();
    platform.callResult = c.callResult;
    platform.cardTaken = c.cardTaken;
    // The program field is filled with a word that must not turn up in the calls or cards; only
    // the argument text is passed on.
    send(EventObject::carrying(1044, 0, callRecord(c.code, 0, QStringLiteral("ignored"), QStringLiteral("+49 30 1"))));
    EXPECT_EQ(platform.calls, c.calls);
    EXPECT_EQ(platform.cards, c.cards);
    EXPECT_EQ(logged(QSysInfo::prettyProductName() + QStringLiteral(" besitzt diese Funktion noch nicht.")),
              c.unsupported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Service, CallTest, ::testing::ValuesIn(callCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The argument comes without a scheme; the controller adds it, and the address itself stays
// unchanged as the path.
TEST_F(ServiceTest, MailOpensOnlyAMailtoAddress)
{
    send(EventObject::carrying(1044, 0, callRecord(3, 0, QString(), QStringLiteral("anna@example.org"))));
    ASSERT_EQ(platform.urls.size(), 1);
    EXPECT_EQ(platform.urls.first().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(platform.urls.first().path(), QStringLiteral("anna@example.org"));
}

TEST_F(ServiceTest, IllegalFunctionIsLoggedAndShown)
{
    send(EventObject::carrying(1044, 0, callRecord(9, 0, QString(), QString())));
    // the 'F' line and the message's own line (a debug line may come with them)
    EXPECT_GE(logged(QStringLiteral("fcall with illegal function:9")), 2);
    EXPECT_TRUE(platform.calls.isEmpty());
}

TEST_F(ServiceTest, LocalProgramGetsEverySingleBlankAsSeparator)
{
    // "a  b": two blanks give an empty middle argument
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(sh.isEmpty());
    // Answers the permission question in place of a user, so the test does not stop at a dialog.
    // It has to exist before the event is sent.
    ScriptedAsker user(LocalProgramAsker::Answer::AllowOnce);
    send(EventObject::carrying(1044, 0, callRecord(5, 1, sh, QStringLiteral("-c  exit"))));
    ASSERT_NE(prog->process, nullptr);
    EXPECT_EQ(prog->process->program(), sh);
    // The blanks in "-c  exit" are two separators with nothing between them. Skipping empty parts
    // would give "-c", "exit", and sh would then run exit instead of an empty command.
    EXPECT_EQ(prog->process->arguments(), (QStringList{QStringLiteral("-c"), QString(), QStringLiteral("exit")}));
    EXPECT_EQ(logged(QStringLiteral("Lokales Programm: ") + sh), 1);
    // sh runs "" and ends with 0: the information message, and the process goes
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->process == nullptr; }, 30000));
    EXPECT_EQ(logged(texts.getLtx(908, 1)), 1);
}

TEST_F(ServiceTest, LocalProgramThatCannotStartGivesMessage907)
{
    const QString missing = QStringLiteral("/nonexistent/r4dwo-no-such-program");
    send(EventObject::carrying(1044, 0, callRecord(5, 1, missing, QStringLiteral("x y"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->process == nullptr; }, 30000));
    // The logged line is the error number, the program and the arguments as they were received,
    // joined by blanks. FailedToStart is 0, so it begins with "0 ".
    EXPECT_EQ(logged(QString::number(int(QProcess::FailedToStart)) + QLatin1Char(' ') + missing + QStringLiteral(" x y")),
              1);
}

// The two flags of rowFile choose the row layout: false, true for a search result, true, false for
// a syntax message, and both false for other lists. Each layout keeps the file name at a different
// offset.
TEST_F(ServiceTest, SearchRowOfLineOneLeadsToLineZero)
{
    // a search-result row: six digits of the line, then three 250-byte texts
    QByteArray cells(756, ' ');
    cells.replace(0, 6, "000001");
    // The third text starts at 6 + 2 * 250 = 506. The line digits "000001" are 1-based, so the
    // expected line is 1 - 1 = 0.
    cells.replace(506, 9, "modul.wyr");
    const FileToOpen f = R4prog::rowFile(*listRow(cells), false, true);
    EXPECT_EQ(f.name, QStringLiteral("modul.wyr"));
    EXPECT_EQ(f.line, 0);
    EXPECT_EQ(f.column, 0);
    EXPECT_EQ(f.kind, 2);

    // a syntax message: line and column from their fields (1-based there), kind 1
    QByteArray feh(527, '\0');
    // Six digits each for line and column: 12 becomes 11 and 4 becomes 3. The name follows
    // directly at 2 + 12 = 14 and ends at its zero byte.
    feh.replace(2, 12, "000012000004");
    feh.replace(14, 6, "a.wyr\0", 6);
    const FileToOpen m = R4prog::rowFile(*listRow(feh), true, false);
    EXPECT_EQ(m.name, QStringLiteral("a.wyr"));
    EXPECT_EQ(m.line, 11);
    EXPECT_EQ(m.column, 3);
    EXPECT_EQ(m.kind, 1);

    // any other list: its third text
    QByteArray tx3(388, ' ');
    // The name is padded with blanks, which must be cut off before it is used as a file name.
    tx3.replace(132, 7, "b.wyr  ");
    EXPECT_EQ(R4prog::rowFile(*listRow(tx3), false, false).name, QStringLiteral("b.wyr"));
}

// The row holds a line number but only blanks where the name would be. No editor is open either,
// so the request has to end with the message: no command goes out and no entry stays waiting.
TEST_F(ServiceTest, RowWithoutAnyEditorGivesMessage330AndSendsNothing)
{
    auto *list = new FlistData;
    list->evnr = 40;
    prog->addFlist(list);
    QByteArray cells(756, ' ');
    cells.replace(0, 6, "000001");
    auto row = listRow(cells);
    send(new EventObject(1069, 0, list, row.get()));
    EXPECT_EQ(logged(texts.getLtx(330, 0)), 1);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(prog->filesToOpen.empty());
    // The list belongs to the test, so it is taken out of the controller before it is deleted;
    // otherwise the controller would keep a dangling pointer.
    prog->removeFlist(list);
    delete list;
}

// The entry moves into filesToOpen and waits there while the request goes out. Its line number
// stays available on the client for when the file arrives.
TEST_F(ServiceTest, FileRequestForAnEditorIsKindEightActionTwentyFour)
{
    auto entry = std::make_unique<FileToOpen>();
    entry->name = QStringLiteral("modul.wyr");
    entry->line = 7;
    prog->requestEditorFile(55, std::move(entry));
    ASSERT_EQ(commands().size(), 1);
    const QByteArray &r = commands().first();
    // 112 bytes of header and the 256-byte name field make 368.
    EXPECT_EQ(r.size(), 368);
    EXPECT_EQ(getU32(r, 8), 55u);
    EXPECT_EQ(getU32(r, 12), 0u);
    EXPECT_EQ(getU8(r, 16), 8);
    EXPECT_EQ(getU8(r, 18), 24);
    EXPECT_EQ(getText(r, 112, 256), QStringLiteral("modul.wyr"));
    ASSERT_EQ(prog->filesToOpen.size(), 1u);
    EXPECT_EQ(prog->filesToOpen.front()->line, 7);
}

// The returned value is the 1-based position of the new entry, which is also the new cursorAkt.
// Four entries leave it at 4, two steps back make it 2, so the next entry goes to index 2 and 3 is
// returned. cursorEnd drops to 3 as well, which cuts off the old fourth entry without removing it.
TEST_F(ServiceTest, CursorHistoryAfterTwoStepsBackOverwritesAndEnds)
{
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(prog->addFeditCurpos(line, 0, nullptr), line);
    ASSERT_EQ(prog->cursorHistory.size(), 4u);
    // two steps back, as the editor's back key does
    prog->cursorAkt -= 2;
    EXPECT_EQ(prog->addFeditCurpos(20, 5, nullptr), 3);
    ASSERT_EQ(prog->cursorHistory.size(), 4u);   // overwritten, not appended
    EXPECT_EQ(prog->cursorHistory.at(2)->line, 20);
    EXPECT_EQ(prog->cursorHistory.at(2)->column, 5);
    EXPECT_EQ(prog->cursorHistory.at(3)->line, 4);   // still stored, but past the end
    EXPECT_EQ(prog->cursorAkt, 3);
    EXPECT_EQ(prog->cursorEnd, 3);
    // at the end it appends again
    EXPECT_EQ(prog->addFeditCurpos(30, 0, nullptr), 4);
    EXPECT_EQ(prog->cursorHistory.at(3)->line, 30);
    EXPECT_EQ(prog->addFeditCurpos(31, 0, nullptr), 5);
    EXPECT_EQ(prog->cursorHistory.size(), 5u);
}

struct NetCase {
    const char *name;
    int type;
    int state;       // the connection's state
    int appState;    // the application's state
    // The expected event numbers in order of posting; an empty list means that nothing may be
    // posted.
    QList<int> posted;
};

// The application state matters in the idle change: state 1 posts 1204 with 0 but nothing with 1.
// When connected (3), a change posts 1203 before 1204, so the order is part of the check. A
// reconnect request is dropped when connected, and a disconnect request is dropped when idle.
const NetCase netCases[] = {
    {"changeWhileIdle", 1329, 1, 0, {1204}},
    {"changeWhileIdleInBackground", 1329, 1, 1, {}},
    {"changeWhileConnected", 1329, 3, 0, {1203, 1204}},
    {"changeWhileNew", 1329, 0, 0, {}},
    {"reconnectSuspended", 1311, 4, 0, {1204}},
    {"reconnectIdle", 1311, 1, 0, {1204}},
    {"reconnectConnected", 1311, 3, 0, {}},
    {"disconnectConnected", 1312, 3, 0, {1203}},
    {"disconnectIdle", 1312, 1, 0, {}},
};

class NetTest : public ServiceTest, public ::testing::WithParamInterface<NetCase> {};

TEST_P(NetTest, PostsWhatTheStateAllows)
{
    const NetCase &c = GetParam();
    // Both states are set before the event is sent, because the handler decides from them while
    // send is still running.
    com->setState(c.state);
    baseData.appState = c.appState;
    send(new QEvent(r4EventType(c.type)));
    EXPECT_EQ(posted(), c.posted);
}

INSTANTIATE_TEST_SUITE_P(Service, NetTest, ::testing::ValuesIn(netCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The event's number decides whether the carried factor counts: number 2 leaves the zoom at 1.0,
// number 1 sets it to 1.5.
TEST_F(ServiceTest, ZoomOnlyFromNumberOne)
{
    baseData.skalf = 1.0;
    send(EventObject::carrying(1339, 2, new double(1.5)));
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.0);
    send(EventObject::carrying(1339, 1, new double(1.5)));
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.5);
}

TEST_F(ServiceTest, ServiceMessageOfKindTwoIsReported)
{
    auto msg = std::make_unique<kkmsgTyp>();
    // The record is filled by raw bytes, so everything else must be zero first. This also ends the
    // text, as the copy below takes its 13 characters without a terminator.
    std::memset(static_cast<void *>(msg.get()), 0, sizeof *msg);
    auto *raw = reinterpret_cast<uchar *>(msg.get());
    // The structure begins at byte 8 of the record, so each record offset is lowered by 8: byte 10
    // is raw[2] and the text at 748 is raw + 740.
    raw[10 - 8] = 2;                                  // byte 10 of the record
    std::memcpy(raw + 748 - 8, "Termin 10 Uhr", 13);  // its text at 748
    send(new EventService(msg.release()));
    ASSERT_EQ(commands().size(), 1);
    const QByteArray &r = commands().first();
    // The report's length is the 112-byte header plus the 13 characters of the text, 125 in all,
    // with no terminator counted.
    EXPECT_EQ(getU32(r, 0), 112u + 13u);
    EXPECT_EQ(getU32(r, 8), 10u);
    EXPECT_EQ(getU32(r, 12), 20u);
    EXPECT_EQ(getU8(r, 16), 12);
    EXPECT_EQ(getU8(r, 18), 2);
    EXPECT_EQ(getU32(r, 28), 0u);
    EXPECT_EQ(r.mid(112, 13), QByteArray("Termin 10 Uhr"));

    auto other = std::make_unique<kkmsgTyp>();
    std::memset(static_cast<void *>(other.get()), 0, sizeof *other);
    // The same kind byte as above, now 3. The count of commands staying at 1 shows that this kind
    // is not reported.
    reinterpret_cast<uchar *>(other.get())[2] = 3;
    send(new EventService(other.release()));
    EXPECT_EQ(commands().size(), 1);
}

// Event 1300 shows the text in a message and 1307 sends it as a platform notification. The log
// count staying at 1 after 1301 proves that this number adds nothing.
TEST_F(ServiceTest, MessagesAndNotificationsByNumber)
{
    send(new EventType(1300, 330));
    EXPECT_EQ(logged(texts.getLtx(330, 0)), 1);
    send(new EventType(1301, 330));   // means nothing
    EXPECT_EQ(logged(texts.getLtx(330, 0)), 1);
    send(new EventType(1307, 330));
    EXPECT_EQ(platform.notes, QStringList{texts.getTx(330) + QStringLiteral("|r4dwo")});
}

TEST_F(ServiceTest, InitAllKeepsFontsMarksLayoutsAndReportsTheZoom)
{
    // The pointer is kept to compare it after initAll: code that holds a font pointer must still
    // find a valid font there.
    QFont *model = prog->getFont(-1);
    ASSERT_NE(model, nullptr);
    auto *win = new R4winClass;
    GlayoutData top;
    // Both marks start at 0, so finding 1 later proves that initAll set them.
    top.needsLayout = 0;
    top.needsInit = 0;
    win->layouts.append(&top);
    {
        // The window list is shared under this mutex. The inner block releases it before initAll
        // is called, which would hang if it locked the same non-recursive mutex.
        QMutexLocker lock(&prog->winMutex);
        prog->winList.append(win);
    }
    // The two factors differ, so a report that swapped the values at 80 and 88 would fail.
    baseData.skalf = 1.25;
    baseData.skali = 1.0;
    prog->initPending = true;
    prog->initAll(0);
    EXPECT_EQ(prog->getFont(-1), model);   // the same font, rebuilt in place
    EXPECT_EQ(top.needsLayout, 1);
    EXPECT_EQ(top.needsInit, 1);
    ASSERT_EQ(commands().size(), 1);
    const QByteArray &r = commands().first();
    EXPECT_EQ(getU8(r, 16), 0);
    EXPECT_EQ(getU8(r, 18), 17);
    EXPECT_DOUBLE_EQ(getDouble(r, 80), 1.25);
    EXPECT_DOUBLE_EQ(getDouble(r, 88), 1.0);

    // not pending: nothing reported
    prog->initPending = false;
    // The call is the same but nothing is pending, so the count of commands stays at 1.
    prog->initAll(0);
    EXPECT_EQ(commands().size(), 1);
    // The layout lives on the stack, so the window's pointer to it is dropped before the window is
    // deleted.
    win->layouts.clear();
    {
        QMutexLocker lock(&prog->winMutex);
        prog->winList.removeOne(win);
    }
    delete win;
    // TearDown restores skalf only, so this second factor is put back here.
    baseData.skali = 1.0;
}

} // namespace

// The native box needs a socket in some other state than unconnected to give way to
// the dialog: a controller connected to the scripted server logs the message instead.
class ConnectedMsgTest : public ProgNetTest {};

TEST_F(ConnectedMsgTest, ConnectionMessageWhileConnectedIsADialog)
{
    PlatformRecorder platform;
    KKPlatform *saved = baseData.platform;
    baseData.platform = &platform;
    // The socket must be connected before the event is sent, since its state at that moment
    // decides between the native box and the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return com->socketState() == QAbstractSocket::ConnectedState; }, 30000));
    // Counting starts at this mark, so earlier log lines cannot satisfy the check.
    const qint64 mark = ProgLog::instance().mark();
    std::unique_ptr<QEvent> ev(new EventShowMsg(QStringLiteral("Titel"), QStringLiteral("Nachricht 4711")));
    QCoreApplication::sendEvent(prog.get(), ev.get());
    EXPECT_TRUE(platform.nativeMsgs.isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("Nachricht 4711")), 1);
    // The recorder is a local object, so the global pointer goes back to the previous platform
    // before the recorder is destroyed.
    baseData.platform = saved;
}
