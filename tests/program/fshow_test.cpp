// fshow_test.cpp: files the server asks the client to show: the file request, the
// show modes on arrival, the platform's answer, files that are not handed over, the
// watch and its change report, the messages, refused server paths, and a file fetched
// from the scripted server and opened.
#include "core/kkplatform.h"
#include "core/localpathguard.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "program/fshow.h"
#include "offlineprog.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QUrl>
#include <cstring>

namespace {
using namespace TestRec;

// A platform that writes down what it was asked to open and answers as told.
class OpenRecorder : public KKPlatform {
public:
    OpenRecorder() : KKPlatform(&baseData) {}
    bool openURL(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// A kcfshow record as the connection converts it.
KcfshowClass *showRecord(qint32 evnr, quint8 fkt, quint8 flags, quint8 mode, const QString &path)
{
    QByteArray bytes = kcfshow({evnr, fkt, 0, {}}, path);
    putU8(bytes, 9, flags);
    putU8(bytes, 10, mode);
    return new KcfshowClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size()));
}

// The 584-byte request of a shown file, built field by field.
QByteArray expectedRequest(quint32 evnr, quint32 number, const QByteArray &server, const QByteArray &local)
{
    QByteArray r(584, '\0');
    putU32(r, 0, 584);
    r[4] = 'c';
    r[5] = 5;
    r[8] = 2;
    r[9] = 1;
    r[11] = char(105);
    putU32(r, 12, evnr);
    putU32(r, 20, number);
    r.replace(48, 256, server.leftJustified(256, ' '));
    r.replace(328, 256, local.leftJustified(256, ' '));
    return r;
}

// The 368-byte change report, built field by field.
QByteArray expectedReport(quint32 evnr, const QByteArray &local)
{
    QByteArray r(368, '\0');
    putU32(r, 0, 368);
    r[4] = 'e';
    r[5] = 2;
    putU32(r, 8, evnr);
    r[16] = 15;
    r[17] = 2;
    r[18] = 1;
    r[36] = 1;
    r.replace(112, local.size(), local);
    return r;
}

class ShowTest : public OfflineProgTest<OpenRecorder> {
protected:
    void SetUp() override
    {
        OfflineProgTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
    }
    void TearDown() override
    {
        OfflineProgTest::TearDown();
        baseData.basePfad = savedBase;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;
    }

    void show(qint32 evnr, quint8 fkt, quint8 flags, quint8 mode, const QString &path)
    {
        prog->doFshow(showRecord(evnr, fkt, flags, mode, path));
        QCoreApplication::sendPostedEvents(com.get());
    }
    // The connection's arrival of request r, as it posts it back.
    void arrive(const QByteArray &r)
    {
        kccfileTyp rec;
        std::memcpy(static_cast<void *>(&rec), r.constData(), sizeof rec);
        EventFile ev(&rec, prog.get());
        QCoreApplication::sendEvent(prog.get(), &ev);
    }
    QString fileDir() const { return work.path() + QStringLiteral("/file"); }
    static bool writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
    }
    QStringList watched() const
    {
        return prog->getFileWatcher() ? prog->getFileWatcher()->files() : QStringList();
    }

    QTemporaryDir work;
    QString savedBase;
};

TEST_F(ShowTest, LocalPathOpensAtOnceAndFetchesNothing)
{
    // beside the settings file lie the client's own files: a folder below it is the user's
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("docs")));
    const QString local = LocalPathGuard::canonical(work.path()) + QStringLiteral("/docs/eigen.txt");
    ASSERT_TRUE(writeFile(local, "hallo"));
    show(12, 1, KcfshowClass::localFile, 3, local);
    EXPECT_TRUE(catcher.requests.isEmpty());
    ASSERT_EQ(platform.opened.size(), 1);
    EXPECT_EQ(platform.opened.first(), QUrl::fromLocalFile(local));
    ASSERT_EQ(prog->fshowList.size(), 1);   // stays until the server closes it
    EXPECT_EQ(prog->fshowList.first()->localPath, local);
    EXPECT_TRUE(watched().isEmpty());
}

// A local file is checked as any path a server program names; the one opened and
// watched is the one checked.
TEST_F(ShowTest, LocalPathOfAProtectedPlaceIsNotOpened)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("docs")));
    ASSERT_TRUE(writeFile(work.path() + QStringLiteral("/r4dwo.ini"), "[USER]\n"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../r4dwo.ini"), work.path() + QStringLiteral("/docs/settings.txt")));
    const qint64 mark = ProgLog::instance().mark();
    int evnr = 20;
    for (const QString &path : {QStringLiteral("/proc/self/environ"), work.path() + QStringLiteral("/r4dwo.ini"),
                                work.path() + QStringLiteral("/docs/fehlt/../settings.txt"),
                                work.path() + QStringLiteral("/docs/settings.txt")})
        show(evnr++, 1, KcfshowClass::localFile, 4, path);
    EXPECT_TRUE(platform.opened.isEmpty());
    EXPECT_TRUE(prog->fshowList.isEmpty());
    EXPECT_TRUE(watched().isEmpty());
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("fshow: lokale Datei nicht gezeigt")), 4);
}

TEST_F(ShowTest, LocalPathThroughALinkIsOpenedAndWatchedWhereItLeads)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("docs/real")));
    const QString real = LocalPathGuard::canonical(work.path()) + QStringLiteral("/docs/real/brief.txt");
    ASSERT_TRUE(writeFile(real, "hallo"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real"), work.path() + QStringLiteral("/docs/via")));
    show(30, 1, KcfshowClass::localFile, 4, work.path() + QStringLiteral("/docs/via/brief.txt"));
    ASSERT_EQ(platform.opened.size(), 1);
    EXPECT_EQ(platform.opened.first(), QUrl::fromLocalFile(real));
    EXPECT_EQ(watched(), QStringList{real});
}

TEST_F(ShowTest, RequestBytesAndTheFileFolder)
{
    ASSERT_FALSE(QFileInfo::exists(fileDir()));
    show(77, 1, 0, 3, QStringLiteral("/srv/docs/bericht.pdf"));
    show(78, 6, 0, 2, QStringLiteral("zweiter.txt"));
    EXPECT_TRUE(QFileInfo(fileDir()).isDir());
    ASSERT_EQ(catcher.requests.size(), 2);
    EXPECT_EQ(catcher.receivers.first(), prog.get());
    EXPECT_EQ(catcher.requests.at(0), expectedRequest(77, 0, "/srv/docs/bericht.pdf",
                                                      QFile::encodeName(fileDir() + "/bericht.pdf")));
    EXPECT_EQ(catcher.requests.at(1), expectedRequest(78, 1, "zweiter.txt",
                                                      QFile::encodeName(fileDir() + "/zweiter.txt")));
    EXPECT_TRUE(platform.opened.isEmpty());   // nothing opens before the file is here
    EXPECT_EQ(prog->fshowList.size(), 2);
}

// What becomes of a fetched file on its arrival, by mode and the platform's answer.
struct ArrivalCase {
    const char *name;
    quint8 mode;
    const char *fileName;
    bool executable;
    bool platformOpens;
    bool handedOver;     // the platform was asked
    bool pending;        // the request stays
    bool watchedAfter;
    int message;         // 0: none
};

const ArrivalCase arrivalCases[] = {
    {"fetchOnly", 2, "a.pdf", false, true, false, false, false, 0},
    {"modeZeroFetchesOnly", 0, "a.pdf", false, true, false, false, false, 0},
    {"open", 3, "a.pdf", false, true, true, true, false, 0},
    {"openAndWatch", 4, "a.odt", false, true, true, true, true, 0},
    {"platformCannotOpen", 3, "a.xyz", false, false, true, false, false, 252},
    {"watchedButNotOpened", 4, "a.xyz", false, false, true, false, false, 252},
    // the default application would run these rather than show them
    {"executableIsNotHandedOver", 3, "run.sh", true, true, false, false, false, 252},
    {"desktopEntryIsNotHandedOver", 4, "start.desktop", false, true, false, false, false, 252},
};

class ArrivalTest : public ShowTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, ModeDecides)
{
    const ArrivalCase &c = GetParam();
    platform.answer = c.platformOpens;
    show(40, 1, 0, c.mode, QStringLiteral("/srv/") + c.fileName);
    ASSERT_EQ(catcher.requests.size(), 1);
    const QString local = fileDir() + QLatin1Char('/') + c.fileName;
    ASSERT_TRUE(writeFile(local, "inhalt"));   // as the transfer leaves it
    if (c.executable) {
        ASSERT_TRUE(QFile::setPermissions(local, QFile::permissions(local) | QFileDevice::ExeOwner));
    }
    arrive(catcher.requests.first());

    EXPECT_EQ(platform.opened, c.handedOver ? QList<QUrl>{QUrl::fromLocalFile(local)} : QList<QUrl>{});
    EXPECT_EQ(prog->fshowList.size(), c.pending ? 1 : 0);
    EXPECT_EQ(watched(), c.watchedAfter ? QStringList{local} : QStringList{});
    if (c.message) {
        EXPECT_EQ(logged(QStringLiteral("kein localer Viewer ifür den Dateityp installiert.") + QUrl::fromLocalFile(local).toDisplayString()), 1);
    } else {
        EXPECT_EQ(logged(QStringLiteral("kein localer Viewer")), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(local));   // the client never deletes a shown file
}

INSTANTIATE_TEST_SUITE_P(Show, ArrivalTest, ::testing::ValuesIn(arrivalCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ShowTest, CloseEndsTheRequestSilentlyAndASecondCloseGives254)
{
    show(55, 1, 0, 4, QStringLiteral("/srv/plan.ods"));
    const QString local = fileDir() + QStringLiteral("/plan.ods");
    ASSERT_TRUE(writeFile(local, "x"));
    arrive(catcher.requests.first());
    ASSERT_EQ(watched(), QStringList{local});

    show(55, 2, 0, 0, QStringLiteral("/srv/plan.ods"));
    EXPECT_TRUE(prog->fshowList.isEmpty());
    EXPECT_TRUE(watched().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("dwofshow ist nicht aktiv")), 0);

    show(55, 7, 0, 0, QStringLiteral("/srv/plan.ods"));
    EXPECT_EQ(logged(QStringLiteral("dwofshow ist nicht aktiv:Evnr:55 Path:/srv/plan.ods")), 1);
    EXPECT_EQ(catcher.requests.size(), 1);   // a close fetches nothing
}

TEST_F(ShowTest, ModeThreeStaysPendingUnwatchedUntilItsClose)
{
    show(56, 1, 0, 3, QStringLiteral("/srv/brief.txt"));
    ASSERT_TRUE(writeFile(fileDir() + QStringLiteral("/brief.txt"), "x"));
    arrive(catcher.requests.first());
    EXPECT_EQ(prog->fshowList.size(), 1);
    EXPECT_EQ(prog->getFileWatcher(), nullptr);
    show(56, 2, 0, 0, QString());
    EXPECT_TRUE(prog->fshowList.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("dwofshow ist nicht aktiv")), 0);
}

// Positions shift when an earlier request goes; the arrival still finds its own.
TEST_F(ShowTest, ArrivalFindsItsRequestAfterAnEarlierOneWasClosed)
{
    show(1, 1, 0, 3, QStringLiteral("/srv/erst.txt"));
    show(2, 1, 0, 3, QStringLiteral("/srv/zweit.txt"));
    ASSERT_EQ(catcher.requests.size(), 2);
    show(1, 2, 0, 0, QString());   // the first goes before its file came
    ASSERT_EQ(prog->fshowList.size(), 1);
    const QString second = fileDir() + QStringLiteral("/zweit.txt");
    ASSERT_TRUE(writeFile(second, "2"));
    arrive(catcher.requests.at(1));
    EXPECT_EQ(platform.opened, QList<QUrl>{QUrl::fromLocalFile(second)});

    // the first one's file comes late: nobody asked for it any more
    arrive(catcher.requests.at(0));
    EXPECT_EQ(logged(QStringLiteral("kein kcfshow mit der evsub Nummer aktiv. Id:0 /srv/erst.txt")), 1);
    EXPECT_EQ(platform.opened.size(), 1);
}

// Server paths that do not name one file in the "file" folder fetch nothing.
class RefusedPathTest : public ShowTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RefusedPathTest, NothingIsFetchedOrWritten)
{
    const QString path = QString::fromUtf8(GetParam());
    show(9, 1, 0, 3, path);
    EXPECT_TRUE(catcher.requests.isEmpty());
    EXPECT_TRUE(prog->fshowList.isEmpty());
    EXPECT_TRUE(platform.opened.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("fshow: Datei nicht angefordert, Evnr:9 Path:") + path), 1);
    const QStringList entries = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(entries.isEmpty() || entries == QStringList{QStringLiteral("file")}) << entries.join(' ').toStdString();
    EXPECT_TRUE(QDir(fileDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Show, RefusedPathTest,
                         ::testing::Values("../x", "a/..", "x\\y", "", "ordner/", "/srv/.", "a/../b"),
                         [](const auto &c) { return "case" + std::to_string(c.index); });

class WatchTest : public ShowTest {
protected:
    // A request of mode 4 whose file has arrived and is watched; its local path.
    QString watchedFile(qint32 evnr, const QString &name)
    {
        const int before = catcher.requests.size();
        show(evnr, 1, 0, 4, QStringLiteral("/srv/") + name);
        const QString local = fileDir() + QLatin1Char('/') + name;
        if (catcher.requests.size() != before + 1 || !writeFile(local, "v1"))
            return QString();
        arrive(catcher.requests.last());
        return local;
    }
};

TEST_F(WatchTest, RepeatWithinASecondIsOneReportAnotherFileReportsAtOnce)
{
    const QString a = watchedFile(61, QStringLiteral("a.odt"));
    const QString b = watchedFile(62, QStringLiteral("b.odt"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    prog->onShowFileChanged(a);
    prog->onShowFileChanged(a);   // the same save seen twice
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands().at(0), expectedReport(61, QFile::encodeName(a)));
    EXPECT_TRUE(catcher.flushed.at(0));
    prog->onShowFileChanged(b);
    ASSERT_EQ(commands().size(), 2);
    EXPECT_EQ(commands().at(1), expectedReport(62, QFile::encodeName(b)));
    prog->onShowFileChanged(a);   // the previous change was another file's
    EXPECT_EQ(commands().size(), 3);
    EXPECT_EQ(watched().size(), 2);
}

TEST_F(WatchTest, SameFileAfterMoreThanASecondIsReportedAgain)
{
    const QString a = watchedFile(63, QStringLiteral("c.odt"));
    ASSERT_FALSE(a.isEmpty());
    prog->onShowFileChanged(a);
    QTest::qWait(1100);
    prog->onShowFileChanged(a);
    EXPECT_EQ(commands().size(), 2);
}

TEST_F(WatchTest, ChangeOfAPathWithoutRequestGives253)
{
    const QString a = watchedFile(64, QStringLiteral("d.odt"));
    ASSERT_FALSE(a.isEmpty());
    show(64, 2, 0, 0, QString());
    prog->onShowFileChanged(a);   // a change the watcher had queued before the close
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(logged(QStringLiteral("aber kein fshow mehr aktiv:") + a), 1);
}

TEST_F(WatchTest, FileReplacedBySavingStaysWatched)
{
    const QString a = watchedFile(65, QStringLiteral("e.odt"));
    ASSERT_FALSE(a.isEmpty());
    // an editor writes a new file and renames it over the old one
    const QString temp = fileDir() + QStringLiteral("/e.odt.neu");
    ASSERT_TRUE(writeFile(temp, "v2"));
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::rename(temp, a));
    EXPECT_TRUE(QTest::qWaitFor([&] { return commands().size() == 1; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched() == QStringList{a}; }, 20000));
    // and a later change of the new file reaches the controller through the watcher
    QTest::qWait(1100);
    ASSERT_TRUE(writeFile(a, "v3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands().size() >= 2; }, 20000));
    EXPECT_EQ(commands().last(), expectedReport(65, QFile::encodeName(a)));
}

// Against the scripted server: the request as it travels, the file it sends, opened.
class ShowNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        savedPlatform = baseData.platform;
        baseData.platform = &platform;
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.platform = savedPlatform;
        baseData.basePfad = savedBase;
    }
    QTemporaryDir work;
    QString savedBase;
    KKPlatform *savedPlatform = nullptr;
    OpenRecorder platform;
};

TEST_F(ShowNetTest, FetchedFileOpens)
{
    QByteArray rec = kcfshow({31, 1, 0, {}}, QStringLiteral("/srv/a/plan.pdf"));
    putU8(rec, 10, 3);
    server.sendRecords({rec}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received(kccfileCode).isEmpty(); }, 30000));
    const QString local = work.path() + QStringLiteral("/file/plan.pdf");
    EXPECT_EQ(received(kccfileCode).first(), expectedRequest(31, 0, "/srv/a/plan.pdf", QFile::encodeName(local)));

    const QByteArray data("%PDF-1.4 kein echtes pdf");
    FileAnswer answer;
    answer.serverSize = data.size();
    answer.serverPath = QStringLiteral("/srv/a/plan.pdf");
    answer.clientPath = local;
    server.sendRecords({kcsfile(answer), kcdfile(31, 0, 0, data, 1)}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.opened.isEmpty(); }, 30000));
    EXPECT_EQ(platform.opened, QList<QUrl>{QUrl::fromLocalFile(local)});
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), data);
    EXPECT_EQ(prog->fshowList.size(), 1);
}

} // namespace
