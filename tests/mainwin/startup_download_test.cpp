// startup_download_test.cpp: the real executable killed in the middle of an icon
// download leaves nothing under the icon's name, and started again it fetches the icon
// anew and clears away the part the killed one left, and no file of the user's.
#include "startup_process.h"

#include "net/records/glayoutdata.h"
#include "support/testrecords.h"
#include "support/testrecords_bild.h"
#include "support/testrecords_file.h"
#include "support/testserver.h"

#include <QRandomGenerator>

namespace {
using namespace TestRec;

constexpr qint32 winNr = 77;
const QString iconName = QStringLiteral("lager");
const QString serverPath = QStringLiteral("KW/mod/ico/std.dir/256/lager.png");

class DownloadProcess : public R4Process {
protected:
    void SetUp() override
    {
        R4Process::SetUp();
        if (IsSkipped())
            return;
        server.setAutoLogin(true);
        server.setAutoProgram(true);
        server.setFileAnswers(true);
        // three chunks: 16360, 16360 and 15280 bytes
        QRandomGenerator rng(5);
        icon.resize(48000);
        for (char &c : icon)
            c = char(rng.bounded(256));
        server.serveFile(serverPath, icon);
        ASSERT_TRUE(server.listen());
    }

    void startClient()
    {
        server.progStarts.clear();
        start({QStringLiteral("-d"), QStringLiteral("-l"), QStringLiteral("-b"), QStringLiteral("anna/sales/pw"),
               QStringLiteral("-r"), QStringLiteral("127.0.0.1"), QStringLiteral("-v"),
               QString::number(server.port()), QStringLiteral("-c"), QStringLiteral("lager")});
    }

    int programStarted() const
    {
        int n = 0;
        for (const QByteArray &r : server.records)
            if (grp(r) == 'r' && cmd(r) == 2)
                ++n;
        return n;
    }

    // A window whose one object is the icon: the program asks the server for it.
    void showIconWindow()
    {
        Win w;
        w.evnr = winNr;
        w.fkt = 1;
        w.width = 60;
        w.height = 40;
        w.title = QStringLiteral("Lager");
        // the current layout, which the icon joins
        const QByteArray top = kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"));
        server.sendReply({kcsmodico(QStringLiteral("standard"), QStringLiteral("std")), kcwwin(w), top,
                          kcgicon(mmBlock(1, 8, 8), iconName), kcfcmd(0x01)},
                         server.clientCount() - 1);
    }

    QString icoFile() const { return workDir + QStringLiteral("/ico/") + iconName + QStringLiteral(".png"); }
    QStringList parts() const
    {
        return QDir(workDir + QStringLiteral("/ico"))
            .entryList({iconName + QStringLiteral(".png.*.r4part")}, QDir::Files | QDir::Hidden);
    }
    QByteArray icoBytes() const
    {
        QFile f(icoFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestServer server;
    QByteArray icon;
};

TEST_F(DownloadProcess, KilledMidwayLeavesNoIconAndTheNextStartFetchesIt)
{
    server.pauseAfterChunks(serverPath, 2);
    startClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return programStarted() == 1; }, 30000))
        << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    showIconWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000))
        << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kccfilePath(server.fileRequests.first(), 48), serverPath);
    // two chunks written (what the file's buffer let through), the third never comes:
    // the part is there, the icon is not
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList p = parts();
        return p.size() == 1 && QFileInfo(workDir + QStringLiteral("/ico/") + p.first()).size() > 0;
    }, 30000)) << parts().join(QLatin1Char(' ')).toStdString();
    QTest::qWait(200);
    proc.kill();   // SIGKILL: nothing of the client runs after this
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_FALSE(QFileInfo::exists(icoFile()));
    EXPECT_EQ(parts().size(), 1);

    // files of the user's own that only end as the client's parts do stay
    const QStringList users{workDir + QStringLiteral("/notes.r4part"), workDir + QStringLiteral("/ico/notes.r4part"),
                            workDir + QStringLiteral("/ico/lager.png.r4part")};
    for (const QString &f : users) {
        QFile u(f);
        ASSERT_TRUE(u.open(QIODevice::WriteOnly) && u.write("the user's notes") == 16) << f.toStdString();
    }

    // started again, the icon is asked for again and arrives whole
    server.releaseFile(serverPath);
    const int before = server.fileRequests.size();
    startClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return programStarted() == 2; }, 30000))
        << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    showIconWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == before + 1; }, 30000))
        << readLines(clientLog()).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kccfilePath(server.fileRequests.last(), 48), serverPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return icoBytes() == icon; }, 30000)) << icoBytes().size();
    // the killed client's part went at this start, the user's files did not
    EXPECT_TRUE(parts().isEmpty()) << parts().join(QLatin1Char(' ')).toStdString();
    for (const QString &f : users) {
        QFile u(f);
        EXPECT_TRUE(u.open(QIODevice::ReadOnly) && u.readAll() == "the user's notes") << f.toStdString();
    }
    stop(0);
}

} // namespace
