// wshelp_net_test.cpp: the record-designator directory fetched through a program's
// connection from the scripted server, read from its local copy, and the designators'
// fields that the connection appends while the GUI thread reads them.
#include "core/ptx.h"
#include "editor/wshelp.h"
#include "net/events/events.h"
#include "net/filelist.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/progfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"
#include "support/testrecords_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <cstring>

namespace {
using namespace TestRec;

QByteArray line(const char *name, const char *text)
{
    return QByteArray(name).leftJustified(19, ' ') + QByteArray(text) + '\n';
}

const QByteArray programDirectory = line("wyraikon", "Ikone") + line("wh", "Kopfsatz") + line("wyraidwo", "Client");

// Plays an editor window: keeps the letters of the file answers it is given.
class Requester : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != 1201)
            return QObject::event(e);
        letters.append(char(static_cast<EventFile *>(e)->record.evfkt));
        return true;
    }
    QList<char> letters;
};

class HelpNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        server.setFileAnswers(true);
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.basePfad = savedBase;
        baseData.ptxDwo = savedTexts;
    }

    // An editor's data side, known to the controller by its number as an open editor's.
    std::shared_ptr<FeditData> editor(qint32 evnr, QObject *window, quint8 kind = 1)
    {
        auto ed = std::make_shared<FeditData>(evnr);
        ed->record = std::make_unique<KcfeditClass>();
        ed->record->bytes8[0] = kind;
        ed->record->upPath = QStringLiteral("prog/p%1.wrs").arg(evnr);
        ed->receiver = window;
        prog->setFedit(evnr, ed);
        return ed;
    }

    // The file requests that reached the server up to a marker request posted now:
    // the connection sends them one after the other, so any request posted before the
    // marker has arrived when the marker has.
    QStringList requestsUpToMarker()
    {
        const QString marker = QStringLiteral("KK/marker");
        server.serveFile(marker, QByteArray("m"));
        const int before = server.fileRequests.size();
        prog->postFileRequest(downloadRequest('x', marker, work.path() + QStringLiteral("/marker")), nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return server.fileRequests.size() > before && kccfilePath(server.fileRequests.last(), 48) == marker;
            },
            30000));
        QStringList paths;
        for (const QByteArray &r : server.fileRequests)
            paths << kccfilePath(r, 48);
        return paths;
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    QTemporaryDir work;
    QString savedBase;
    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(1)};
    Ptx *savedTexts = nullptr;
    qint64 mark = 0;
};

} // namespace

TEST_F(HelpNetTest, TwoEditorsLoadedBeforeTheReplySendOneRequest)
{
    server.serveFile(allSbezServerPath(), programDirectory);
    server.holdFile(allSbezServerPath());   // the reply waits until both editors are loaded
    WsHelpStore store;
    Requester wa, wb;
    auto a = editor(21, &wa);
    auto b = editor(22, &wb);
    EditTypData *ta = getEditTypData(*a, prog.get(), 1, store);
    EditTypData *tb = getEditTypData(*b, prog.get(), 1, store);
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(a->currentTyp, ta);
    EXPECT_EQ(b->currentTyp, ta);
    EXPECT_TRUE(ta->sbez.isEmpty());   // nothing to adopt yet
    EXPECT_EQ(ta->fkts.size(), 199);
    EXPECT_TRUE(store.allSbezRequested());

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000));
    const QByteArray rec = server.fileRequests.first();
    ASSERT_EQ(rec.size(), 584);
    EXPECT_EQ(rec.mid(8, 4), QByteArray("\x02\x01\x00l", 4));
    EXPECT_EQ(getU32(rec, 12), 21u);   // the first editor asks
    EXPECT_EQ(getU32(rec, 16), 0u);
    EXPECT_EQ(getU32(rec, 20), 0u);
    const QByteArray serverPath = allSbezServerPath().toLatin1();
    EXPECT_EQ(rec.mid(48, 256), serverPath + QByteArray(256 - serverPath.size(), '\0'));
    const QByteArray localPath = allSbezLocalPath().toLatin1();
    EXPECT_EQ(rec.mid(328, 256), localPath + QByteArray(256 - localPath.size(), ' '));

    server.releaseFile(allSbezServerPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wa.letters.isEmpty(); }, 30000));
    EXPECT_EQ(wa.letters, QList<char>({'l'}));
    EXPECT_TRUE(wb.letters.isEmpty());
    EXPECT_EQ(requestsUpToMarker(), QStringList({allSbezServerPath(), QStringLiteral("KK/marker")}));

    // the answer makes the editor read the file; the next build adopts the designators
    getAllSbez(*a, prog.get(), store);
    EXPECT_EQ(store.sbezCount(), 3);
    EXPECT_EQ(getEditTypData(*b, prog.get(), 1, store)->sbez.keys(), QStringList({"wb", "wh", "wk"}));
    EXPECT_EQ(ta->sbez.value(QStringLiteral("wh"))->text, QStringLiteral("Kopfsatz"));
}

TEST_F(HelpNetTest, LocalCopyIsReadWithoutAskingTheServer)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("wyrae")));
    QFile f(allSbezLocalPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(line("vpoint", "Intern") + line("kcfeld", "Feld"));
    f.close();
    WsHelpStore store;
    Requester w;
    auto ed = editor(31, &w, 50);
    ed->record->upPath = QStringLiteral("src/vpo.inc");
    EditTypData *d = getEditTypData(*ed, prog.get(), 50, store);
    EXPECT_EQ(d->kind, 2);
    EXPECT_EQ(d->sbez.keys(), QStringList({"kcgfeld", "vpoint"}));
    EXPECT_EQ(d->objCodes.size(), 13);
    EXPECT_FALSE(store.allSbezRequested());
    EXPECT_EQ(requestsUpToMarker(), QStringList({QStringLiteral("KK/marker")}));
}

TEST_F(HelpNetTest, UnreadableLocalCopyShowsItsMessageAndIsTriedAgain)
{
    // a folder where the file should lie: it exists, but cannot be opened as a file
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("wyrae/allsbez")));
    WsHelpStore store;
    Requester w;
    auto ed = editor(41, &w);
    EditTypData *d = getEditTypData(*ed, prog.get(), 1, store);
    EXPECT_EQ(d->fkts.size(), 199);
    EXPECT_TRUE(d->sbez.isEmpty());
    const QString extra = allSbezLocalPath() + QStringLiteral(" : ");
    EXPECT_EQ(logged(QStringLiteral("(339)")), 1);
    EXPECT_EQ(logged(extra), 1);
    EXPECT_FALSE(store.allSbezRequested());
    // not marked requested: the next build reads again
    getEditTypData(*ed, prog.get(), 1, store);
    EXPECT_EQ(logged(extra), 2);
    EXPECT_EQ(requestsUpToMarker(), QStringList({QStringLiteral("KK/marker")}));
}

TEST_F(HelpNetTest, ServerWithoutTheFileIsAskedOnlyOnce)
{
    WsHelpStore store;
    Requester w;
    auto ed = editor(51, &w);
    getEditTypData(*ed, prog.get(), 1, store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.letters.isEmpty() || server.fileRequests.size() == 1; }, 30000));
    EXPECT_EQ(requestsUpToMarker(), QStringList({allSbezServerPath(), QStringLiteral("KK/marker")}));
    getEditTypData(*ed, prog.get(), 2, store);
    getEditTypData(*ed, prog.get(), 1, store);
    getAllSbez(*ed, prog.get(), store);   // as on an answer that left no file
    EXPECT_EQ(store.sbezCount(), 0);
    EXPECT_EQ(requestsUpToMarker(),
              QStringList({allSbezServerPath(), QStringLiteral("KK/marker"), QStringLiteral("KK/marker")}));
}

// The connection appends a designator's fields under the store's lock while the GUI
// thread looks the same designator up: every look-up sees whole fields, never fewer
// than before, and in the end all of them.
TEST_F(HelpNetTest, FieldsAppendedByTheConnectionWhileTheGuiReadsThem)
{
    WsHelpStore &store = wsHelpStore();   // the connection reaches the client's one store
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("wyrae")));
    {
        QFile f(allSbezLocalPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(programDirectory);
    }
    Requester w;
    const std::shared_ptr<FeditData> ed = editor(61, &w);
    EditTypData *typ = getEditTypData(*ed, prog.get(), 1, store);
    ASSERT_TRUE(typ->sbez.contains(QStringLiteral("wk")));
    const std::shared_ptr<EditSbezClass> wk = store.sbezEntry(QStringLiteral("wyraikon"));
    ASSERT_TRUE(wk);
    const int before = store.felder(typ, QStringLiteral("wk")).size();   // an earlier run may have left some
    {
        // the connection's lookup must leave this alone: only the GUI thread sets it
        QMutexLocker lock(&ed->mutex);
        ed->currentTyp = nullptr;
    }
    {
        QMutexLocker lock(&ed->mutex);
        ed->requests << wk;
    }
    const int blocks = 400, perBlock = 8, perPacket = 10;   // a packet holds at most 128 KiB
    const auto packet = [&](int first) {
        QList<QByteArray> records;
        for (int j = first; j < first + perPacket; ++j) {
            QByteArray data;
            for (int k = 0; k < perBlock; ++k)
                data += sbezEntry(QStringLiteral("f%1_%2").arg(j).arg(k), QStringLiteral("Feld %1").arg(k), 'X',
                                  QStringLiteral("wyraidwo"));
            records << kcsdata(61, 0, perBlock, 4, quint8(0x01 | (j == blocks - 1 ? 0x04 : 0)), data);
        }
        return records;
    };
    // the packets go out one per look-up, so the connection appends while the GUI reads
    int sent = 0, seen = before, lookups = 0;
    QElapsedTimer clock;
    clock.start();
    while (seen < before + blocks * perBlock && clock.elapsed() < 60000) {
        if (sent < blocks) {
            server.sendRecords(packet(sent));
            sent += perPacket;
        }
        const QList<EditFeldClass> felder = store.felder(typ, QStringLiteral("wk"));
        ASSERT_GE(felder.size(), seen);
        for (int i = before; i < felder.size(); ++i) {
            ASSERT_TRUE(felder.at(i).name.startsWith(QLatin1Char('f')));
            ASSERT_EQ(felder.at(i).typ, QStringLiteral("wyraidwo"));
        }
        seen = felder.size();
        ++lookups;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(seen, before + blocks * perBlock);
    EXPECT_GE(lookups, blocks / perPacket);
    EXPECT_EQ(ed->currentTyp, nullptr);
    prog->setFedit(61, nullptr);
}
