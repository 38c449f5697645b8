// testserver_files.cpp: the scripted server's answers to the client's file downloads,
// from files the tests give it.
#include "support/testrecords.h"
#include "support/testrecords_file.h"
#include "support/testserver.h"

namespace {

// Answers file requests with one answer record followed by the file's bytes in data records of at
// most chunkBytes each. A request is noted, then answered at once or kept in heldRequests while
// its path is held. An answer can also stop partway, with its tail left in pausedChunks.
// releaseFile sends both kinds of leftover for one path.
constexpr int chunkBytes = 16360;

QString pathAt(const QByteArray &rec, int off) { return TestRec::kccfilePath(rec, off); }

} // namespace

void TestServer::answerFileRequest(const QByteArray &rec, int client)
{
    if (rec.size() < 584 || quint8(rec.at(8)) != 2)
        return;
    fileRequests.append(rec);
    fileRequestClients.append(client);
    const QString server = pathAt(rec, 48);
    if (heldPaths.contains(server)) {
        heldRequests.append(qMakePair(rec, client));
        return;
    }
    sendFileAnswer(rec, client);
}

void TestServer::sendFileAnswer(const QByteArray &rec, int client)
{
    const QString server = pathAt(rec, 48);
    const quint32 evnr = TestRec::getU32(rec, 12);
    const quint32 evsub = TestRec::getU32(rec, 20);
    TestRec::FileAnswer a;
    a.evtyp = quint8(rec.at(10));
    a.evfkt = quint8(rec.at(11));
    a.nr1 = evnr;
    a.nr3 = evsub;
    a.serverPath = server;
    a.clientPath = pathAt(rec, 328);
    const auto found = files.constFind(server);
    if (found == files.constEnd()) {
        a.answer = 1;
        a.text = QStringLiteral("no such file");
        sendReply({TestRec::kcsfile(a)}, client);
        return;
    }
    const QByteArray &data = *found;
    a.serverSize = data.size();
    QList<QByteArray> out{TestRec::kcsfile(a)};
    int off = 0;
    // The body runs once even for an empty file, so the client still gets a data record with the
    // last flag set. 20000 bytes give 16360 without the flag, then 3640 with it.
    do {
        const int n = qMin(chunkBytes, data.size() - off);
        off += n;
        out.append(TestRec::kcdfile(evnr, 0, evsub, data.mid(off - n, n), off >= data.size() ? 1 : 0));
    } while (off < data.size());
    const auto pause = chunkPauses.constFind(server);
    // The 1 counts the answer record in front. A pause of 1 on two chunks sends two of three
    // records and keeps one; a pause of 2 or more keeps nothing back.
    if (pause != chunkPauses.constEnd() && 1 + *pause < out.size()) {
        pausedChunks.append(qMakePair(server, qMakePair(out.mid(1 + *pause), client)));
        out = out.mid(0, 1 + *pause);
    }
    sendReply(out, client);
}

void TestServer::releaseFile(const QString &serverPath)
{
    // Dropped before the held requests are answered below, or their answers would stop at the
    // pause again.
    chunkPauses.remove(serverPath);
    for (int i = 0; i < pausedChunks.size();) {
        if (pausedChunks.at(i).first == serverPath) {
            // takeAt moves the next entry to i, so i advances only in the other branch.
            const auto rest = pausedChunks.takeAt(i).second;
            sendReply(rest.first, rest.second);
        } else {
            ++i;
        }
    }
    heldPaths.removeAll(serverPath);
    const QList<QPair<QByteArray, int>> waiting = heldRequests;
    heldRequests.clear();
    for (const auto &r : waiting) {
        if (heldPaths.contains(pathAt(r.first, 48)))
            heldRequests.append(r);
        else
            sendFileAnswer(r.first, r.second);
    }
}
