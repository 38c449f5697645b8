// filetransfer_test.cpp: the transfer queue against the scripted server: requests one
// at a time, downloads with and without the transfer window, uploads in chunks, the
// server's own requests and the answers of kcsfile.
#include "transferfixture.h"

#include "core/checkedopen.h"
#include "core/conv.h"
#include "core/localpathguard.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCodec>
#include <fcntl.h>
#include <unistd.h>

namespace {
using namespace TestRec;

FileReq download(quint32 evnr, quint32 evsub, const QString &local, const QString &server = QStringLiteral("/srv/f"))
{
    FileReq r;
    r.direction = 2;
    r.evnr = evnr;
    r.evsub = evsub;
    r.serverPath = server;
    r.localPath = local;
    return r;
}

FileAnswer accepted(qint64 size, const QString &clientPath, const QString &serverPath = QStringLiteral("/srv/f"))
{
    FileAnswer a;
    a.serverSize = size;
    a.clientPath = clientPath;
    a.serverPath = serverPath;
    return a;
}

TEST_F(TransferTest, SecondRequestWaitsAndBigDownloadReportsProgress)
{
    const QByteArray data = pattern(250000, 1);
    const QString first = workFile("first.bin");
    request(download(7, 3, first), &prog);
    request(download(8, 4, workFile("second.bin")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    const QByteArray sent = received('c', 5).first();
    EXPECT_EQ(getU32(sent, 0), 584u);
    EXPECT_EQ(getU32(sent, 12), 7u);
    EXPECT_EQ(getText(sent, 328, 256), first);

    // all but the last chunk: the second request still waits
    QList<QByteArray> recs = chunks(7, 3, data);
    const QByteArray last = recs.takeLast();
    settle(QList<QByteArray>{kcsfile(accepted(data.size(), first))} + recs);
    EXPECT_EQ(received('c', 5).size(), 1);
    EXPECT_TRUE(prog.arrivals.isEmpty());

    sendBatched({last});
    ASSERT_TRUE(waitReceived('c', 5, 2));
    EXPECT_EQ(getU32(received('c', 5).at(1), 12), 8u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1 && !prog.progressLog.isEmpty()
                                             && prog.progressLog.last().first == R4Ev::TransferEnd; }, 30000));
    EXPECT_EQ(readAll(first), data);

    // 1080 first, then growing byte counts up to the size, then 1081
    ASSERT_GE(prog.progressLog.size(), 3);
    EXPECT_EQ(prog.progressLog.first().first, R4Ev::TransferStart);
    int lastBytes = 0;
    for (int i = 1; i + 1 < prog.progressLog.size(); ++i) {
        EXPECT_EQ(prog.progressLog.at(i).first, R4Ev::TransferBytes);
        EXPECT_GT(prog.progressLog.at(i).second, lastBytes);
        lastBytes = prog.progressLog.at(i).second;
    }
    EXPECT_EQ(lastBytes, data.size());
    ASSERT_EQ(prog.starts.size(), 1u);
    EXPECT_EQ(prog.starts.front()->total, 250000.0);
    EXPECT_EQ(prog.starts.front()->download, 1);
    EXPECT_EQ(prog.starts.front()->first, "/srv/f");
    EXPECT_EQ(prog.starts.front()->second, first);

    const auto &arrival = prog.arrivals.first();
    EXPECT_EQ(arrival.record.evnr, 7u);
    EXPECT_EQ(getI64(arrival.reply, 40), 250000);
    EXPECT_EQ(getI64(arrival.reply, 320), 250000);
    EXPECT_TRUE(logged("(271)L271: Bytes:250.000 sec:"));
}

TEST_F(TransferTest, SmallDownloadShowsNoWindow)
{
    const QByteArray data = pattern(10000, 2);
    const QString path = workFile("small.bin");
    request(download(9, 1, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords(QList<QByteArray>{kcsfile(accepted(data.size(), path))} + chunks(9, 1, data), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(path), data);
    settle();
    EXPECT_TRUE(prog.progressLog.isEmpty());
}

TEST_F(TransferTest, OptionEightShowsTheWindowForASmallFile)
{
    const QByteArray data = pattern(10000, 9);
    const QString path = workFile("shown.bin");
    FileReq r = download(9, 1, path);
    r.options = 8;
    request(r, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords(QList<QByteArray>{kcsfile(accepted(data.size(), path))} + chunks(9, 1, data), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1 && !prog.progressLog.isEmpty()
                                             && prog.progressLog.last().first == R4Ev::TransferEnd; }, 30000));
    const QList<QPair<int, int>> want = {{R4Ev::TransferStart, 0}, {R4Ev::TransferBytes, 10000},
                                         {R4Ev::TransferEnd, 0}};
    EXPECT_EQ(prog.progressLog, want);
}

TEST_F(TransferTest, ChunkOfAnotherTransferIsIgnored)
{
    const QByteArray data = pattern(3000, 3);
    const QString path = workFile("mine.bin");
    request(download(7, 2, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    const QList<QByteArray> wrong = {kcsfile(accepted(data.size(), path)), kcdfile(9, 0, 2, "WRONG", 0),
                                     kcdfile(7, 0, 5, "WRONG", 0)};
    server.sendRecords(wrong + chunks(7, 2, data), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(path), data);
}

TEST_F(TransferTest, ServerErrorRemovesThePartialFile)
{
    const QString path = workFile("cut.bin");
    request(download(7, 1, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    settle({kcsfile(accepted(40000, path)), kcdfile(7, 0, 1, pattern(16360, 4), 0)});
    // the part lies beside the final name until the last chunk
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(partsOf(path).size(), 1);
    settle({kcdfile(7, 0, 1, "disk full", 2)});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(partsOf(path).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    EXPECT_TRUE(prog.texts.first().startsWith("(34)L34:")) << prog.texts.first().toStdString();
    EXPECT_TRUE(prog.arrivals.isEmpty());
}

TEST_F(TransferTest, DeletingTheConnectionRemovesAPartialDownload)
{
    const QString path = workFile("left.bin");
    request(download(7, 1, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    settle({kcsfile(accepted(40000, path)), kcdfile(7, 0, 1, pattern(100, 5), 0)});
    ASSERT_EQ(partsOf(path).size(), 1);
    thread.requestInterruption();
    thread.quit();
    ASSERT_TRUE(thread.wait(30000));
    delete com;
    com = nullptr;
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(partsOf(path).isEmpty());
}

TEST_F(TransferTest, CutDownloadLeavesTheOldFileAndAWholeOneReplacesIt)
{
    const QString path = workFile("kept.bin");
    ASSERT_TRUE(writeFile(path, "old contents"));
    request(download(7, 1, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    settle({kcsfile(accepted(40000, path)), kcdfile(7, 0, 1, pattern(16360, 6), 0)});
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    settle({kcdfile(7, 0, 1, "gone", 2)});
    EXPECT_EQ(readAll(path), QByteArray("old contents"));

    const QByteArray data = pattern(40000, 7);
    request(download(8, 1, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 2));
    settle(QList<QByteArray>{kcsfile(accepted(data.size(), path))} + chunks(8, 1, data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(path), data);
    EXPECT_TRUE(partsOf(path).isEmpty());
}

// The server answered with the size at +320 as well: the speed line and the progress
// counted those bytes on top of the ones written (twice the size).
TEST_F(TransferTest, SpeedLineAndProgressCountTheAnnouncedSizeOnce)
{
    const QByteArray data = pattern(409656, 8);
    const QString path = workFile("echo.bin");
    request(download(7, 3, path), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = accepted(data.size(), path);
    a.clientSize = data.size();
    sendBatched(QList<QByteArray>{kcsfile(a)} + chunks(7, 3, data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1 && !prog.progressLog.isEmpty()
                                             && prog.progressLog.last().first == R4Ev::TransferEnd; }, 30000));
    EXPECT_EQ(readAll(path), data);
    EXPECT_TRUE(logged("(271)L271: Bytes:409.656 sec:"));
    EXPECT_EQ(loggedCount("Bytes:819.312"), 0);
    int most = 0;
    for (const auto &p : prog.progressLog)
        if (p.first == R4Ev::TransferBytes)
            most = qMax(most, p.second);
    EXPECT_EQ(most, data.size());
    EXPECT_EQ(getI64(prog.arrivals.first().reply, 320), data.size());
}

// The transfer time-out shortened to one second for one test.
struct ShortTimeout {
    int saved = baseData.login.fileTimeout;
    ShortTimeout() { baseData.login.fileTimeout = 1; }
    ~ShortTimeout() { baseData.login.fileTimeout = saved; }
};

// A request the server never answers held the queue for ever.
TEST_F(TransferTest, StalledTransferEndsAfterTheTimeOutAndTheNextGoes)
{
    const ShortTimeout shortened;
    const QString stalled = workFile("stalled.bin");
    const QString next = workFile("next.bin");
    request(download(7, 1, stalled, QStringLiteral("/srv/stalled")), &prog);
    request(download(8, 1, next), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    // it began, then went quiet: one chunk and never the rest
    server.sendRecords({kcsfile(accepted(40000, stalled, QStringLiteral("/srv/stalled"))),
                        kcdfile(7, 0, 1, pattern(100, 9), 0)}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 2));   // after the time-out
    EXPECT_EQ(getU32(received('c', 5).at(1), 12), 8u);
    EXPECT_FALSE(QFileInfo::exists(stalled));
    EXPECT_TRUE(partsOf(stalled).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
    EXPECT_TRUE(prog.texts.first().startsWith("(34)L34:" + stalled)) << prog.texts.first().toStdString();
    EXPECT_TRUE(logged(stalled + " server:/srv/stalled"));

    const QByteArray data = pattern(3000, 10);
    settle(QList<QByteArray>{kcsfile(accepted(data.size(), next))} + chunks(8, 1, data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(prog.arrivals.first().record.evnr, 8u);
    EXPECT_EQ(readAll(next), data);
}

// The answer to a request given up by the time-out came after the next request had gone
// out, and was taken as the next one's: its chunks (the same numbers, as every icon's)
// went into the next file, whose own answer then found the queue empty.
TEST_F(TransferTest, LateAnswerToAGivenUpRequestIsDroppedAndTheNextGetsItsOwnFile)
{
    const ShortTimeout shortened;
    const QByteArray late = pattern(20000, 11);
    const QByteArray own = pattern(3000, 12);
    server.setFileAnswers(true);
    server.serveFile(QStringLiteral("/srv/late"), late);
    server.serveFile(QStringLiteral("/srv/own"), own);
    server.holdFile(QStringLiteral("/srv/late"));
    server.holdFile(QStringLiteral("/srv/own"));
    const QString givenUp = workFile("late.bin");
    const QString next = workFile("own.bin");
    request(download(0, 0xffffffffu, givenUp, QStringLiteral("/srv/late")), &prog);
    request(download(0, 0xffffffffu, next, QStringLiteral("/srv/own")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    // the first request's watch runs with one second; the next one's gets a minute
    baseData.login.fileTimeout = 60;
    ASSERT_TRUE(waitReceived('c', 5, 2));   // the first given up after the time-out
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));

    // the server gets round to the first request now: its answer and its chunks
    server.releaseFile(QStringLiteral("/srv/late"));
    settle();
    EXPECT_TRUE(logged("kcsfile: late answer 0 to the request given up for /srv/late, dropped"));
    EXPECT_TRUE(prog.arrivals.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(next));
    EXPECT_FALSE(QFileInfo::exists(givenUp));
    EXPECT_EQ(com->queuedTransfers(), 1);

    server.releaseFile(QStringLiteral("/srv/own"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(next), own);
    const kccfileTyp &arrived = prog.arrivals.first().record;
    EXPECT_EQ(Conv::getKkString(reinterpret_cast<const uchar *>(arrived.serverPath), sizeof(arrived.serverPath)),
              QStringLiteral("/srv/own"));
    EXPECT_FALSE(QFileInfo::exists(givenUp));
    EXPECT_EQ(com->queuedTransfers(), 0);
}

// An upload the server accepted only after the time-out had given it up: the next
// upload's file must not go out under its numbers, and the server, which waits for
// data, hears that none comes.
TEST_F(TransferTest, LateAcceptOfAGivenUpUploadGetsAnErrorChunkAndTheNextUploadItsOwn)
{
    const ShortTimeout shortened;
    const QString first = workFile("first-up.bin");
    const QString second = workFile("second-up.bin");
    const QByteArray data = pattern(500, 13);
    ASSERT_TRUE(writeFile(first, pattern(700, 14)));
    ASSERT_TRUE(writeFile(second, data));
    FileReq up1 = download(31, 1, first, QStringLiteral("/srv/up1"));
    up1.direction = 1;
    FileReq up2 = download(32, 1, second, QStringLiteral("/srv/up2"));
    up2.direction = 1;
    request(up1, &prog);
    request(up2, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    baseData.login.fileTimeout = 60;        // for the second request's watch
    ASSERT_TRUE(waitReceived('c', 5, 2));   // the first given up after the time-out

    FileAnswer a1 = accepted(0, first, QStringLiteral("/srv/up1"));
    a1.nr1 = 31;
    a1.nr2 = 77;
    a1.nr3 = 1;
    settle({kcsfile(a1)});
    ASSERT_TRUE(waitReceived('d', 2, 1));
    const QByteArray refusal = received('d', 2).first();
    EXPECT_EQ(getU8(refusal, 22), 2);   // an error text, not file data
    EXPECT_EQ(getU32(refusal, 8), 31u);
    EXPECT_EQ(getU32(refusal, 12), 77u);
    EXPECT_TRUE(logged("kcsfile: late answer 0 to the request given up for /srv/up1, dropped"));
    EXPECT_TRUE(prog.arrivals.isEmpty());

    FileAnswer a2 = accepted(0, second, QStringLiteral("/srv/up2"));
    a2.nr1 = 32;
    a2.nr3 = 1;
    server.sendRecords({kcsfile(a2)}, 3);
    ASSERT_TRUE(waitReceived('d', 2, 2));
    const QByteArray chunk = received('d', 2).at(1);
    EXPECT_EQ(getU32(chunk, 8), 32u);
    EXPECT_EQ(getU8(chunk, 22), 1);
    EXPECT_EQ(chunk.mid(24, getU16(chunk, 20)), data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(prog.arrivals.first().record.evnr, 32u);
}

TEST_F(TransferTest, LeftoversOfDeadClientsGoAtTheStart)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("bild")));
    // a process number no process has (above the kernel's limit)
    const QString dead = work.filePath("ico/a.png.999999999-abcdefGHIJ12") + QLatin1String(downloadTempSuffix);
    const QString deadSub = work.filePath("bild/b.jpg.999999999-0123456789ab") + QLatin1String(downloadTempSuffix);
    // files of the user's own that only end alike, and names the client no longer makes
    const QStringList users{work.filePath("notes.r4part"), work.filePath("ico/notes.r4part"),
                            work.filePath("bild/b.jpg.999999999-2.r4part"),
                            work.filePath("bild/b.jpg.abcdefGHIJ12.r4part")};
    for (const QString &f : users)
        ASSERT_TRUE(writeFile(f, "the user's"));
    // a download's file as this process makes it
    CheckedOpen::NewFileBeside made;
    const int fd = made.create(LocalPathGuard::canonical(work.filePath("ico/c.png")), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString mine = made.tempPath();
    const QString whole = work.filePath("ico/a.png");
    for (const QString &f : {dead, deadSub, whole})
        ASSERT_TRUE(writeFile(f, "x"));
    EXPECT_EQ(removeDownloadLeftovers(work.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(deadSub));
    EXPECT_TRUE(QFileInfo::exists(mine));    // this process may still be writing it
    EXPECT_TRUE(QFileInfo::exists(whole));
    for (const QString &f : users)
        EXPECT_EQ(readAll(f), QByteArray("the user's")) << f.toStdString();
}

// Uploads: the sizes around one chunk and the empty file.
struct UploadCase {
    const char *name;
    int size;
    QList<QPair<int, int>> chunks;   // data length and flags of each chunk
};

const UploadCase uploadCases[] = {
    {"oneFullChunk", 16360, {{16360, 1}}},
    {"oneByteMore", 16361, {{16360, 0}, {1, 1}}},
    // the server must learn that an empty file ended
    {"emptyFile", 0, {{0, 1}}},
};

class UploadTest : public TransferTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, Chunks)
{
    const UploadCase &c = GetParam();
    const QByteArray data = pattern(c.size, 6);
    const QString path = workFile("up.bin");
    ASSERT_TRUE(writeFile(path, data));
    FileReq r = download(21, 22, path);
    r.direction = 1;
    request(r, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = accepted(0, path);
    a.nr1 = 101;
    a.nr2 = 102;
    a.nr3 = 103;
    server.sendRecords({kcsfile(a)}, 3);
    ASSERT_TRUE(waitReceived('d', 2, c.chunks.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    const QList<QByteArray> got = received('d', 2);
    ASSERT_EQ(got.size(), c.chunks.size());
    QByteArray joined;
    for (int i = 0; i < got.size(); ++i) {
        const QByteArray &rec = got.at(i);
        EXPECT_EQ(getU32(rec, 0), quint32(24 + c.chunks.at(i).first));
        EXPECT_EQ(getU16(rec, 20), c.chunks.at(i).first);
        EXPECT_EQ(getU8(rec, 22), c.chunks.at(i).second);
        EXPECT_EQ(getU32(rec, 8), 101u);
        EXPECT_EQ(getU32(rec, 12), 102u);
        EXPECT_EQ(getU32(rec, 16), 103u);
        joined += rec.mid(24, getU16(rec, 20));
    }
    EXPECT_EQ(joined, data);
    EXPECT_EQ(getI64(prog.arrivals.first().reply, 320), c.size);
    EXPECT_TRUE(logged("(225)L225: Bytes:"));
    EXPECT_TRUE(prog.progressLog.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transfer, UploadTest, ::testing::ValuesIn(uploadCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(TransferTest, UploadOfAMissingFileSendsAnErrorChunk)
{
    FileReq r = download(21, 22, workFile("missing.bin"));
    r.direction = 1;
    request(r, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = accepted(0, workFile("missing.bin"));
    a.nr1 = 5;
    server.sendRecords({kcsfile(a)}, 3);
    ASSERT_TRUE(waitReceived('d', 2, 1));
    const QByteArray rec = received('d', 2).first();
    EXPECT_EQ(getU8(rec, 22), 2);
    EXPECT_EQ(getU32(rec, 8), 5u);
    const QString text = getText(rec, 24, getU16(rec, 20));
    EXPECT_TRUE(text.startsWith("(223)L223: " + workFile("missing.bin"))) << text.toStdString();
    EXPECT_EQ(getU32(rec, 0), 24u + getU16(rec, 20));
}

TEST_F(TransferTest, DirectoryRequestCreatesItUnderHome)
{
    FileReq r = download(5, 6, QStringLiteral("~/a/b"));
    r.options = 4;
    r.evtyp = 3;
    r.evfkt = 44;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 2, 1));
    EXPECT_TRUE(QFileInfo(home.filePath("a/b")).isDir());
    const QByteArray ev = received('e', 2).first();
    EXPECT_EQ(getU32(ev, 0), 368u);
    EXPECT_EQ(getU32(ev, 8), 5u);
    EXPECT_EQ(getU32(ev, 12), 6u);
    EXPECT_EQ(getU8(ev, 16), 3);
    EXPECT_EQ(getU8(ev, 18), 44);
    // nothing joined the queue
    inThread([&] { EXPECT_EQ(com->queuedTransfers(), 0); });
}

TEST_F(TransferTest, DirectoryThatCannotBeMadeSendsAnError)
{
    // outside the work folder, which a server may not make folders in at all
    ASSERT_TRUE(writeFile(home.filePath("plain"), "x"));
    FileReq r = download(5, 6, home.filePath("plain") + "/sub");
    r.options = 4;
    server.sendRecords({kccfile(r)}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    const QByteArray err = received('e', 1).first();
    EXPECT_EQ(getU32(err, 0), 528u);
    EXPECT_EQ(getU32(err, 8), 1u);
    EXPECT_EQ(getText(err, 16, 512).trimmed(), "(263)L263:" + home.filePath("plain") + "/sub");
}

TEST_F(TransferTest, ServerRequestIsEchoedAtOnceAndQueued)
{
    const QString path = workFile("pushed.bin");
    request(download(7, 1, workFile("mine.bin")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    const QByteArray pushed = kccfile(download(30, 31, path));
    server.sendRecords({pushed}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 2));
    EXPECT_EQ(received('c', 5).at(1), pushed);
    inThread([&] { EXPECT_EQ(com->queuedTransfers(), 2); });
}

TEST_F(TransferTest, ServerRequestWritesTheAnswersPathWithHomeExpanded)
{
    // a server program names the full local path: that is the feature
    const QByteArray data = pattern(500, 7);
    server.sendRecords({kccfile(download(30, 31, QStringLiteral("whatever")))}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords(QList<QByteArray>{kcsfile(accepted(data.size(), QStringLiteral("~/pushed.bin")))}
                           + chunks(30, 31, data),
                       3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(home.filePath("pushed.bin")) == data; }, 30000));
    settle();
    EXPECT_TRUE(prog.arrivals.isEmpty());   // nobody in the client asked for it
}

TEST_F(TransferTest, AnswerNamingAnotherPathUsesTheRequests)
{
    const QByteArray data = pattern(700, 8);
    const QString mine = workFile("asked.bin");
    const QString other = workFile("other.bin");
    request(download(7, 1, mine), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords(QList<QByteArray>{kcsfile(accepted(data.size(), other))} + chunks(7, 1, data), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1; }, 30000));
    EXPECT_EQ(readAll(mine), data);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(loggedCount("kcsfile: the answer names the local file " + other), 1);
}

// Answers that end a request at once: the next request goes out immediately.
struct AnswerCase {
    const char *name;
    qint32 answer;
    quint8 evfkt;
    bool message;           // text 101 shown
    bool createsEmptyFile;
};

const AnswerCase answerCases[] = {
    {"refused", 1, 0, true, false},
    {"refusedQuietly", 1, 109, false, false},
    {"createOnly", 2, 0, false, true},
};

class AnswerTest : public TransferTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, EndsTheRequest)
{
    const AnswerCase &c = GetParam();
    const QString path = workFile("answer.bin");
    request(download(7, 1, path), &prog);
    request(download(8, 1, workFile("next.bin")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = accepted(0, path);
    a.answer = c.answer;
    a.evfkt = c.evfkt;
    a.text = QStringLiteral("nope");
    server.sendRecords({kcsfile(a)}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 2));
    EXPECT_EQ(getU32(received('c', 5).at(1), 12), 8u);
    settle();
    EXPECT_EQ(QFileInfo::exists(path), c.createsEmptyFile);
    if (c.createsEmptyFile) {
        EXPECT_EQ(QFileInfo(path).size(), 0);
    }
    if (c.message) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.texts.isEmpty(); }, 30000));
        EXPECT_EQ(prog.texts.first(), "(101)L101:nope Server:/srv/f Client:" + path
                                          + " parevnr:0 evfkt:0 evtyp:0 evsub:0");
    } else {
        QCoreApplication::processEvents();
        EXPECT_TRUE(prog.texts.isEmpty());
    }
    EXPECT_TRUE(prog.arrivals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transfer, AnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The server refuses what the editor fetches for itself: the log and the indicator say
// so, and no box asks the user for what he never asked.
TEST_F(TransferTest, ARefusedOwnFetchIsLoggedAndShownWithoutABox)
{
    const QString path = workFile("tpl.wrs");
    FileReq r = download(7, 0, path, QStringLiteral("KK/wyrae.tpl/tpl.wrs"));
    r.evfkt = 'k';
    request(r, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    FileAnswer a = accepted(0, path, QStringLiteral("KK/wyrae.tpl/tpl.wrs"));
    a.answer = 1;
    a.evfkt = 'k';
    a.text = QStringLiteral("nope");
    server.sendRecords({kcsfile(a)}, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged("(101)L101:nope Server:KK/wyrae.tpl/tpl.wrs"); }, 30000));
    settle();
    EXPECT_TRUE(prog.texts.isEmpty()) << prog.texts.value(0).toStdString();
    const QList<QPair<int, int>> want = {{R4Ev::TransferStart, 0}, {R4Ev::TransferEnd, 0}};
    EXPECT_EQ(prog.progressLog, want);
    ASSERT_EQ(prog.starts.size(), 1u);
    EXPECT_EQ(prog.starts.front()->second, path);
    EXPECT_EQ(prog.starts.front()->failure, QStringLiteral("nope"));
    EXPECT_EQ(com->queuedTransfers(), 0);
}

// A transfer too small for the indicator that goes quiet after its start is put on the
// indicator after a while, with its names and what came so far, and leaves it at its end.
TEST_F(TransferTest, ASmallTransferThatStallsGoesOntoTheIndicatorUntilItsEnd)
{
    const QByteArray data = pattern(40000, 13);
    const QString path = workFile("quiet.bin");
    request(download(7, 1, path, QStringLiteral("/srv/quiet")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    QList<QByteArray> recs = chunks(7, 1, data);
    const QByteArray first = recs.takeFirst();
    settle({kcsfile(accepted(data.size(), path, QStringLiteral("/srv/quiet"))), first});
    EXPECT_TRUE(prog.progressLog.isEmpty());   // it flows: nothing to show yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog.progressLog.isEmpty(); }, Sercom::stallNoticeMs + 10000));
    ASSERT_EQ(prog.starts.size(), 1u);
    EXPECT_EQ(prog.starts.front()->first, QStringLiteral("/srv/quiet"));
    EXPECT_EQ(prog.starts.front()->second, path);
    EXPECT_EQ(prog.starts.front()->total, 40000.0);
    EXPECT_TRUE(prog.starts.front()->failure.isEmpty());

    sendBatched(recs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.arrivals.size() == 1 && prog.progressLog.last().first == R4Ev::TransferEnd; },
                                30000));
    EXPECT_EQ(readAll(path), data);
    // the start, what had come at the notice, the rest as it came, the end
    ASSERT_GE(prog.progressLog.size(), 3);
    EXPECT_EQ(prog.progressLog.first(), qMakePair(int(R4Ev::TransferStart), 0));
    EXPECT_EQ(prog.progressLog.at(1), qMakePair(int(R4Ev::TransferBytes), int(first.size()) - 24));
    EXPECT_EQ(prog.progressLog.at(prog.progressLog.size() - 2), qMakePair(int(R4Ev::TransferBytes), data.size()));
    EXPECT_TRUE(prog.texts.isEmpty());
}

TEST_F(TransferTest, UnwritableTargetSendsErrorDetail8)
{
    const QString path = workFile("no/such/dir/x.bin");
    request(download(7, 1, path), &prog);
    request(download(8, 1, workFile("next.bin")), &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    server.sendRecords({kcsfile(accepted(10, path))}, 3);
    ASSERT_TRUE(waitReceived('e', 1, 1));
    const QByteArray err = received('e', 1).first();
    EXPECT_EQ(getU32(err, 8), 1u);
    EXPECT_EQ(getU32(err, 12), 8u);
    EXPECT_TRUE(getText(err, 16, 512).startsWith("(102)L102:" + path + " ")) << getText(err, 16, 512).toStdString();
    ASSERT_TRUE(waitReceived('c', 5, 2));
}

} // namespace

namespace {

// A file the client fetches on its own (the start sound a server never serves, an
// icon, a picture, the source editor's templates, its record-designator directory and
// its include files) that stalled opened a message box a minute after the login.
struct StallCase {
    const char *name;
    char evfkt;   // 'e' icon, 'g' picture, 'h' sound, 'k' 'l' 'm' the editor's, 'f' the client installer
    bool box;     // a message for the user
};

class StalledFetchTest : public TransferTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledFetchTest, OnlyWhatSomebodyAskedForGetsABox)
{
    const StallCase &c = GetParam();
    const ShortTimeout shortened;
    const QString local = workFile(QStringLiteral("stalled-%1.bin").arg(c.name));
    FileReq r = download(0, 0xffffffffu, local, QStringLiteral("KW/sounds/r4start_guitar.wav"));
    r.evfkt = quint8(c.evfkt);
    request(r, &prog);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    ASSERT_TRUE(logged(local + " server:KW/sounds/r4start_guitar.wav (nothing received for 1 s)"));
    settle();
    if (c.box) {
        ASSERT_EQ(prog.texts.size(), 1);
        EXPECT_TRUE(prog.texts.first().startsWith("(34)L34:" + local)) << prog.texts.first().toStdString();
        EXPECT_TRUE(prog.progressLog.isEmpty());
        return;
    }
    EXPECT_TRUE(prog.texts.isEmpty()) << prog.texts.value(0).toStdString();
    // the indicator shows it with its names and why it failed, then the end (after
    // which the indicator keeps a failure shown a while)
    const QList<QPair<int, int>> want = {{R4Ev::TransferStart, 0}, {R4Ev::TransferEnd, 0}};
    EXPECT_EQ(prog.progressLog, want);
    ASSERT_EQ(prog.starts.size(), 1u);
    EXPECT_EQ(prog.starts.front()->first, QStringLiteral("KW/sounds/r4start_guitar.wav"));
    EXPECT_EQ(prog.starts.front()->second, local);
    EXPECT_EQ(prog.starts.front()->failure, QStringLiteral("nothing received for 1 s"));
    EXPECT_EQ(com->queuedTransfers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transfers, StalledFetchTest,
                         ::testing::Values(StallCase{"Icon", 'e', false}, StallCase{"Picture", 'g', false},
                                           StallCase{"Sound", 'h', false}, StallCase{"EditorTemplate", 'k', false},
                                           StallCase{"EditorDesignators", 'l', false},
                                           StallCase{"EditorInclude", 'm', false}, StallCase{"Installer", 'f', true}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

// A server program's own download whose names go beyond ASCII: the request's paths in
// UTF-8 (its text flag 1), the answer's local path in the server's 8-bit set. The file
// gets its name, and the speed line names both paths as they are, not UTF-8 bytes read
// as 8-bit characters.
TEST_F(TransferTest, NamesBeyondAsciiAreLoggedAsTheyAre)
{
    // the server's 8-bit set, as its login names it
    QTextCodec *saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-15"));
    auto restore = qScopeGuard([saved] { QTextCodec::setCodecForLocale(saved); });
    const QByteArray data = pattern(500, 9);
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("März 2026")));
    const QString serverPath = QStringLiteral("/srv/März 2026/Daten ä.bin");
    const QString localPath = home.filePath(QStringLiteral("März 2026/Daten ä.bin"));
    QByteArray req = kccfile(download(30, 31, localPath, serverPath));
    req[6] = 1;   // the record's texts are UTF-8
    putUtf8(req, 48, 256, serverPath);
    putUtf8(req, 328, 256, localPath);
    server.sendRecords({req}, 3);
    ASSERT_TRUE(waitReceived('c', 5, 1));
    // the answer's local path in the 8-bit set the client reads it with
    QByteArray answer = kcsfile(accepted(data.size(), QString(), serverPath));
    const QByteArray eightBit = QTextCodec::codecForLocale()->fromUnicode(localPath);
    answer.replace(336, eightBit.size(), eightBit);
    server.sendRecords(QList<QByteArray>{answer} + chunks(30, 31, data), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(localPath) == data; }, 30000));
    EXPECT_TRUE(logged(QStringLiteral("(271)L271: Bytes:500 sec:")));
    EXPECT_TRUE(logged(QStringLiteral(" lokal:") + localPath + QStringLiteral(" server:") + serverPath));
}
