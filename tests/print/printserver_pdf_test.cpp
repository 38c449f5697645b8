// printserver_pdf_test.cpp: the real executable as a print server (r4dwo -s PORT): a
// local client on the plain protocol has a PDF written to the absolute path it names,
// which is not uploaded and is followed by the end request; a path that is relative,
// climbs with "..", or lies in no existing folder gets 220 and nothing is written; nor
// does a path that is, or leads to, a protected place of the user's.
#include "mainwin/startup_process.h"
#include "printfixture.h"

#include <QTcpSocket>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrintServerPdf : public R4Process {
protected:
    void SetUp() override
    {
        R4Process::SetUp();
        if (IsSkipped())
            return;
        base = tmp.path() + QStringLiteral("/kk");
        out = tmp.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/PRT")));
        ASSERT_TRUE(QDir().mkpath(out));
    }

    // Starts the print server on a free port and connects to it.
    void serve()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            port = freePort();
            ASSERT_NE(port, 0);
            log = base + QStringLiteral("/PRT/r4dwo.") + QString::number(port);
            // -d: the log names the moments the test waits for
            start({QStringLiteral("-d"), QStringLiteral("-s"), QString::number(port), QStringLiteral("-u"), base});
            const bool settled = QTest::qWaitFor([&] {
                return countIn(log, QStringLiteral("r4dwo Print Server bereit")) > 0
                       || proc.state() == QProcess::NotRunning;
            }, 30000);
            ASSERT_TRUE(settled) << proc.readAll().toStdString();
            if (proc.state() != QProcess::NotRunning)
                break;
            // the port was taken meanwhile by someone else: another one
            proc.waitForFinished(30000);
        }
        ASSERT_NE(proc.state(), QProcess::NotRunning) << proc.readAll().toStdString();
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(peer->waitForConnected(30000));
        ASSERT_TRUE(waitLog(log, QStringLiteral("Neuer Client verbunden: ")));
    }

    // One plain packet (no compression, no cipher) of these records.
    void send(const QList<QByteArray> &recs)
    {
        QByteArray body;
        for (const QByteArray &r : recs)
            body += r;
        QByteArray head(12, '\0');
        TestRec::putU32(head, 0, quint32(body.size()));
        TestRec::putU32(head, 4, quint32(body.size()));
        peer->write(head + body);
        ASSERT_TRUE(peer->waitForBytesWritten(30000));
    }

    // Reads packets until a record with this code has come; all records read so far.
    bool waitFor(quint16 code)
    {
        return QTest::qWaitFor([&] {
            peer->waitForReadyRead(50);
            input += peer->readAll();
            while (input.size() >= 12) {
                const int bodyLen = int(TestRec::getU32(input, 0));
                if (input.size() < 12 + bodyLen)
                    break;
                const QByteArray body = input.mid(12, bodyLen);
                input.remove(0, 12 + bodyLen);
                for (int pos = 0; pos + 8 <= body.size();) {
                    const int len = int(TestRec::getU32(body, pos));
                    if (len < 8 || pos + len > body.size())
                        break;
                    records.append(body.mid(pos, len));
                    pos += len;
                }
            }
            return !withCode(code).isEmpty();
        }, jobWaitMs);
    }

    QList<QByteArray> withCode(quint16 code) const
    {
        QList<QByteArray> outRecs;
        for (const QByteArray &r : records)
            if (TestRec::getU16(r, 4) == code)
                outRecs.append(r);
        return outRecs;
    }

    // The print job's window, naming path on this machine.
    static QByteArray pdfWindow(const QString &path)
    {
        TestRec::Win w;
        w.evnr = 400;
        w.fkt = KcwwinClass::fktPdf;
        w.paperWidth = 210;
        w.paperHeight = 297;
        w.width = 210;
        w.height = 297;
        w.title = QStringLiteral("auftrag.pdf");
        w.tip = path;
        return TestRec::kcwwin(w);
    }

    QString base;
    QString out;
    quint16 port = 0;
    QString log;
    std::unique_ptr<QTcpSocket> peer;
    QByteArray input;
    QList<QByteArray> records;
};

TEST_F(PrintServerPdf, WrittenToTheAbsolutePathNotUploadedThenTheEndRequest)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    const QString target = out + QStringLiteral("/auftrag.pdf");
    send({TestRec::kcbprog(1, QStringLiteral("druck"), 5), pdfWindow(target)});
    ASSERT_TRUE(waitFor(hwinfoCode)) << proc.readAll().toStdString();
    const kcrbhwinfoTyp hw = hwinfoOf(withCode(hwinfoCode).first());
    EXPECT_EQ(hw.reserved9[2], 0);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, 300);

    send({TestRec::kcglayoutIn(Laytyp::VER, 1, 400, 0, 0x02, QStringLiteral("seite")),
          TestRec::kcgrect(TestRec::mmBlock(1, 50, 50), false, TestRec::solidLook(1, 0, 0)),
          TestRec::kcgcmd(KCG_CMD_DOCEND, 1, 400)});
    ASSERT_TRUE(waitFor(kceeventCode)) << proc.readAll().toStdString();
    const QByteArray end = withCode(kceeventCode).first();
    EXPECT_EQ(TestRec::getU8(end, 16), EvTyp::Program);
    EXPECT_EQ(TestRec::getU8(end, 18), evfktProgEnde);
    EXPECT_TRUE(withCode(kccfileCode).isEmpty());
    EXPECT_TRUE(waitLog(log, QStringLiteral("(219)")));

    QString error;
    const QList<QImage> pages = pdfPages(target, 72, &error);
    ASSERT_EQ(pages.size(), 1) << error.toStdString();
    int redPixels = 0;
    for (int y = 0; y < pages.first().height(); ++y)
        for (int x = 0; x < pages.first().width(); ++x)
            redPixels += isRed(pages.first().pixel(x, y)) ? 1 : 0;
    // 50 x 50 mm at 72 dpi, give or take the edges
    const double expected = (50 * 72 / 25.4) * (50 * 72 / 25.4);
    EXPECT_NEAR(redPixels, expected, expected * 0.05);
    stop(0);
}

struct PathCase {
    const char *name;
    QString path;   // under the test's folder: "%1" becomes it
};

const PathCase pathCases[] = {
    {"relative", QStringLiteral("out/auftrag.pdf")},
    {"climbing", QStringLiteral("../out/auftrag.pdf")},
    {"climbingFromTheRoot", QStringLiteral("/../%1/out/auftrag.pdf")},
    {"noSuchFolder", QStringLiteral("%1/fehlt/auftrag.pdf")},
};

class PrintServerPdfPath : public PrintServerPdf, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PrintServerPdfPath, RefusedWith220AndNothingWritten)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    const QString path = GetParam().path.contains(QLatin1String("%1")) ? GetParam().path.arg(tmp.path())
                                                                        : GetParam().path;
    send({TestRec::kcbprog(1, QStringLiteral("druck"), 5), pdfWindow(path)});
    ASSERT_TRUE(waitFor(hwinfoCode)) << proc.readAll().toStdString();
    EXPECT_EQ(hwinfoOf(withCode(hwinfoCode).last()).reserved9[2], 220);
    // head-less, the message is one error line with its extra text and the kcrfmelde the server hears
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/auftrag.pdf")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/fehlt")));
    stop(0);
}

INSTANTIATE_TEST_SUITE_P(PrintServer, PrintServerPdfPath, ::testing::ValuesIn(pathCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ProtectedCase {
    const char *name;
    QString path;       // "%1" becomes the home folder
    QString kept;       // the file in the home folder that must keep its contents
};

const ProtectedCase protectedCases[] = {
    // a local peer had the print server truncate the user's shell start-up file
    {"bashrc", QStringLiteral("%1/.bashrc"), QStringLiteral(".bashrc")},
    {"throughALinkInTheMiddle", QStringLiteral("%1/Dokumente/conf/r4dwo.ini"), QStringLiteral(".config/r4dwo.ini")},
    {"linkAsLastComponent", QStringLiteral("%1/Dokumente/profil.pdf"), QStringLiteral(".profile")},
    {"throughProcSelfRoot", QStringLiteral("/proc/self/root%1/.bashrc"), QStringLiteral(".bashrc")},
};

class PrintServerPdfProtected : public PrintServerPdf, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(PrintServerPdfProtected, RefusedWith220AndTheFileKeepsItsContents)
{
    const ProtectedCase &c = GetParam();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Dokumente")));
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral(".config")));
    for (const QString &name : {QStringLiteral(".bashrc"), QStringLiteral(".config/r4dwo.ini"), QStringLiteral(".profile")}) {
        QFile f(home + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("../.config"), home + QStringLiteral("/Dokumente/conf")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../.profile"), home + QStringLiteral("/Dokumente/profil.pdf")));
    ASSERT_NO_FATAL_FAILURE(serve());
    send({TestRec::kcbprog(1, QStringLiteral("druck"), 5), pdfWindow(c.path.arg(home))});
    ASSERT_TRUE(waitFor(hwinfoCode)) << proc.readAll().toStdString();
    EXPECT_EQ(hwinfoOf(withCode(hwinfoCode).last()).reserved9[2], 220);
    EXPECT_TRUE(waitLog(log, QStringLiteral("refused: a hidden file or folder in the home folder")));
    QFile kept(home + QLatin1Char('/') + c.kept);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own"));
    stop(0);
}

INSTANTIATE_TEST_SUITE_P(PrintServer, PrintServerPdfProtected, ::testing::ValuesIn(protectedCases),
                         [](const auto &info) { return std::string(info.param.name); });

class PrintServerPdfShared : public PrintServerPdf {
protected:
    void SetUp() override
    {
        PrintServerPdf::SetUp();
        if (IsSkipped())
            return;
        // a folder everybody may write, as /tmp
        shared = tmp.path() + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Dokumente")));
        wichtig = home + QStringLiteral("/Dokumente/wichtig.pdf");
        ASSERT_TRUE(write(wichtig, "the user's own"));
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The job to path: the result code of its set-up, and with 0 the page and the end.
    int job(const QString &path)
    {
        send({TestRec::kcbprog(1, QStringLiteral("druck"), 5), pdfWindow(path)});
        EXPECT_TRUE(waitFor(hwinfoCode)) << proc.readAll().toStdString();
        if (withCode(hwinfoCode).isEmpty())
            return -1;
        const int code = hwinfoOf(withCode(hwinfoCode).last()).reserved9[2];
        if (code != 0)
            return code;
        send({TestRec::kcglayoutIn(Laytyp::VER, 1, 400, 0, 0x02, QStringLiteral("seite")),
              TestRec::kcgrect(TestRec::mmBlock(1, 50, 50), false, TestRec::solidLook(1, 0, 0)),
              TestRec::kcgcmd(KCG_CMD_DOCEND, 1, 400)});
        EXPECT_TRUE(waitFor(kceeventCode)) << proc.readAll().toStdString();
        EXPECT_TRUE(waitLog(log, QStringLiteral("(219)")));
        return 0;
    }

    // The PDF at path has one page.
    static void isOnePagePdf(const QString &path)
    {
        QString error;
        EXPECT_EQ(pdfPages(path, 72, &error).size(), 1) << error.toStdString();
    }

    QString shared;
    QString wichtig;
};

TEST_F(PrintServerPdfShared, AnotherUsersLinkInASharedFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a link of another user (nobody) needs root";
    const QString link = shared + QStringLiteral("/bericht.pdf");
    ASSERT_TRUE(QFile::link(wichtig, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(job(link), 220);
    EXPECT_TRUE(waitLog(log, QStringLiteral("is a link of another user (uid 65534) in the shared folder")));
    EXPECT_EQ(read(wichtig), QByteArray("the user's own"));
    EXPECT_EQ(QDir(home + QStringLiteral("/Dokumente")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("wichtig.pdf")});
    stop(0);
}

TEST_F(PrintServerPdfShared, TheUsersOwnLinkThereIsWrittenThrough)
{
    const QString link = shared + QStringLiteral("/mein.pdf");
    ASSERT_TRUE(QFile::link(wichtig, link));
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(job(link), 0);
    isOnePagePdf(wichtig);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(home + QStringLiteral("/Dokumente")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("wichtig.pdf")});   // no file of the job left beside it
    stop(0);
}

TEST_F(PrintServerPdfShared, AHardLinkedNameIsReplacedAndTheOtherFileKeepsItsContents)
{
    // the name is a second name of the user's shell start-up file
    const QString bashrc = home + QStringLiteral("/.bashrc");
    ASSERT_TRUE(write(bashrc, "the user's own"));
    const QString name = out + QStringLiteral("/auftrag.pdf");
    ASSERT_EQ(::link(QFile::encodeName(bashrc).constData(), QFile::encodeName(name).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(job(name), 0);
    EXPECT_EQ(read(bashrc), QByteArray("the user's own"));
    isOnePagePdf(name);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("auftrag.pdf")});
    stop(0);
}

TEST_F(PrintServerPdfShared, APrivateDocumentItReplacesStaysPrivate)
{
    // the new document was renamed over the old one with the rights of a new file
    const QString name = out + QStringLiteral("/privat.pdf");
    ASSERT_TRUE(write(name, "the user's own"));
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(serve());
    EXPECT_EQ(job(name), 0);
    isOnePagePdf(name);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600)) << std::oct << (st.st_mode & 07777);
    stop(0);
}

} // namespace
