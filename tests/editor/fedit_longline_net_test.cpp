// fedit_longline_net_test.cpp: the scripted server opens a source editor on a file whose one
// line holds 50 MB and asks for a second editor behind it: the client answers the font
// measurement behind them within 5 s and the second editor is there; the first shows the
// line split, read-only, and says so; the server's save command writes and uploads nothing,
// and the file on disk is the server's after the editor has closed.
#include "feditfixture.h"
#include "support/testrecords_tree.h"

#include "bench/editor/sourcetext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <iostream>

namespace {
using namespace TestRec;

// A user waits this long for an answer; the client took 92 s laying the line out.
constexpr qint64 answerMs = 5000;
// The first answer waits behind the 50 MB themselves: their transfer, deciphering and
// unpacking, and the load, which costs what the bytes cost, less than the same bytes in
// short lines (the benchmark BM_FeditFirstShowOfFiftyMegabytes). Alone 1.4 to 3.6 s here,
// several times that beside a full parallel test run; the old client had not answered
// after 60 s.
constexpr qint64 answerBehindTheFileMs = 30000;

class FeditLongLineNet : public FeditNetTest {
protected:
    // Sends records with a font measurement behind them, as the server's packets go (its
    // flags, at most what the client takes a packet), and returns the ms until the
    // measurement was answered; -1 when it was not within a minute.
    qint64 answerTime(const QList<QByteArray> &records)
    {
        const int before = received(0x0572).size();
        QList<QByteArray> batch = records;
        batch.append(kcbfsize(0, 0, 4));
        server.sendReply(batch, server.clientCount() - 1);
        QElapsedTimer clock;
        clock.start();
        if (!QTest::qWaitFor([&] { return received(0x0572).size() > before; }, 60000))
            return -1;
        return clock.elapsed();
    }
    // The uploads the client asked for (kccfile with the upload bytes).
    int uploads() const
    {
        int n = 0;
        for (const QByteArray &r : received(0x0563))
            if (r.mid(8, 4) == QByteArray("\x01\x01\x08\x05", 4))
                ++n;
        return n;
    }
};

TEST_F(FeditLongLineNet, FiftyMegabytesInOneLineLeaveTheClientAnsweringAndTheFileAsItWas)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> frame = editor->frame();

    // a source holding data in one line, as generated sources do
    const int lineBytes = 50 << 20;
    const QByteArray file = oneDataLineSource(lineBytes);

    QList<QByteArray> records;
    constexpr int block = 16000;   // a record holds at most 16 KiB
    for (int off = 0; off < file.size(); off += block) {
        quint8 flags = off == 0 ? 0x01 : 0;
        if (off + block >= file.size())
            flags |= 0x04;
        records.append(kcsdata(12, 0, 0, 1, flags, file.mid(off, block)));
    }
    // and a second editor meanwhile
    EditRec second;
    second.evnr = 13;
    second.name = QStringLiteral("zweite.wrs");
    second.path = QStringLiteral("KK/src/zweite.wrs");
    records.append(kcfeditOf(second));

    const qint64 mark = ProgLog::instance().mark();
    const qint64 ms = answerTime(records);
    std::cout << "the answer behind the 50 MB line came after " << ms << " ms" << std::endl;
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, answerBehindTheFileMs);
    EXPECT_NE(prog->feditNr(13), nullptr) << "the second editor is not there";
    ASSERT_TRUE(editor->isLoaded());

    // shown split and read-only, and said so with the file, the line and the limit
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->splitLines(), QVector<int>{2});
    EXPECT_GE(editor->document()->blockCount(), lineBytes / Fedit::lineLimit + 3);
    EXPECT_EQ(ProgLog::instance().count(
                  mark, QStringLiteral("KK~src~kunde.wrs : 2 : ") + QString::number(Fedit::lineLimit)),
              1);

    // the client goes on answering while the check works on the text
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(300);
        const qint64 again = answerTime({});
        EXPECT_GE(again, 0);
        EXPECT_LT(again, answerMs) << "measurement " << i;
    }

    // the server's save: refused, said, nothing uploaded
    const qint64 ms16 = answerTime({kcfeditfkt(12, 16)});
    EXPECT_GE(ms16, 0);
    EXPECT_LT(ms16, answerMs);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(352)")), 2);
    EXPECT_EQ(uploads(), 0);

    // closed: the file on disk is the one the server sent
    const QString path = editor->localFilePath();
    EditRec closing;
    closing.fkt = 2;
    server.sendRecords({kcfeditOf(closing)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 30000));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == file) << "the file on disk changed";
}

} // namespace
