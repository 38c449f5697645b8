// startup_client_test.cpp: the real executable in the normal mode on the offscreen
// platform: start and stop lines, no password in the log, the start sound's daily
// marker, and the cache folders the settings ask to empty at the end.
#include "startup_process.h"

#include <QDateTime>
#include <QTest>

namespace {

class ClientProcess : public R4Process {
protected:
    void startClient(QStringList args)
    {
        args.prepend(QStringLiteral("-d"));   // debug lines say when start-up is done
        // a log of an earlier start in the same minute has the same name
        QDir prt(workDir + QStringLiteral("/prt"));
        for (const QString &f : prt.entryList(QDir::Files))
            prt.remove(f);
        start(args);
        ASSERT_TRUE(waitClientLog(QStringLiteral("r4dwo bereit"))) << proc.readAll().toStdString();
    }

    void writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("x"))
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void writeSettings(const QByteArray &userGroup)
    {
        writeFile(workDir + QStringLiteral("/r4dwo.ini"), QByteArrayLiteral("[USER]\n") + userGroup);
    }
};

TEST_F(ClientProcess, StartsAndStopsWithoutThePassword)
{
    startClient({QStringLiteral("-b"), QStringLiteral("anna//Geheim99"), QStringLiteral("-r"),
                 QStringLiteral("127.0.0.1"), QStringLiteral("-v"), QStringLiteral("1"),
                 QStringLiteral("-b"), QStringLiteral("x/Geheim77"), QStringLiteral("-qGeheim55")});
    stop(0);
    const QStringList lines = readLines(clientLog());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Start r4dwo"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Stop r4dwo."))) << lines.last().toStdString();
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("r4dwo Eventschleife beendet mit Returncode: 0")), 1);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("(1)")), 1);   // the -b with two parts
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("(5)")), 1);   // -q, by its letter
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Geheim")), 0);
    // the built-in models loaded without a message
    for (int id : {24, 25, 26})
        EXPECT_EQ(countIn(clientLog(), QStringLiteral("(%1)").arg(id)), 0) << id;
}

TEST_F(ClientProcess, StartSoundAtMostOnceADay)
{
    const QString sound = workDir + QStringLiteral("/sounds/start.wav");
    const QString marker = sound + QStringLiteral(".lastplayed");
    writeFile(sound, QByteArray(64, '\0'));
    writeSettings("startSound=start.wav\n");

    // first start: the marker is made today, the media module beside the executable
    // plays the sound or says there is no sound output, once its sound system has started
    startClient({});
    const auto told = [&] {
        return countIn(clientLog(), QStringLiteral("Startsound: ") + sound)
               + countIn(clientLog(), QStringLiteral("Startsound: keine Tonausgabe, nicht gespielt"));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return told() > 0; }, 60000));
    stop(0);
    ASSERT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(QFileInfo(marker).lastModified().date(), QDate::currentDate());
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Modul r4media nicht geladen")), 0);
    EXPECT_EQ(told(), 1);

    // marked earlier today: a second start leaves it alone
    const QDateTime earlier(QDate::currentDate(), QTime(0, 0, 5));
    {
        QFile m(marker);
        ASSERT_TRUE(m.open(QIODevice::ReadWrite));
        ASSERT_TRUE(m.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    startClient({});
    stop(0);
    EXPECT_EQ(QFileInfo(marker).lastModified(), earlier);

    // marked yesterday: the next start plays again
    {
        QFile m(marker);
        ASSERT_TRUE(m.open(QIODevice::ReadWrite));
        ASSERT_TRUE(m.setFileTime(earlier.addDays(-1), QFileDevice::FileModificationTime));
    }
    startClient({});
    stop(0);
    EXPECT_EQ(QFileInfo(marker).lastModified().date(), QDate::currentDate());
}

TEST_F(ClientProcess, WithoutTheMediaModuleTheStartSoundIsSkippedAndLogged)
{
    // the executable alone in a folder of its own: no module lies beside it
    const QString alone = tmp.path() + QStringLiteral("/alone");
    ASSERT_TRUE(QDir().mkpath(alone));
    program = alone + QStringLiteral("/r4dwo");
    ASSERT_TRUE(QFile::copy(binary(), program));
    const QString sound = workDir + QStringLiteral("/sounds/start.wav");
    writeFile(sound, QByteArray(64, '\0'));
    writeSettings("startSound=start.wav\n");
    startClient({});
    stop(0);
    EXPECT_TRUE(QFileInfo::exists(sound + QStringLiteral(".lastplayed")));
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Modul r4media nicht geladen: fehlt: ") + alone + QStringLiteral("/libr4media.so")), 1);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("Startsound: ohne Medienmodul nicht gespielt")), 1);
    EXPECT_TRUE(readLines(clientLog()).last().endsWith(QStringLiteral("Stop r4dwo.")));
}

TEST_F(ClientProcess, NoStartSoundLeavesNoMarker)
{
    const QString sound = workDir + QStringLiteral("/sounds/start.wav");
    writeFile(sound, QByteArray(64, '\0'));
    writeSettings("startSound=start.wav\nnostartsound=true\n");
    startClient({});
    stop(0);
    EXPECT_FALSE(QFileInfo::exists(sound + QStringLiteral(".lastplayed")));
}

TEST_F(ClientProcess, CacheFoldersEmptiedAsTheSettingsAsk)
{
    writeSettings("nocache=true\nnoicons=true\n");
    for (const char *folder : {"file", "pdf", "wyrae", "bild", "ico"})
        writeFile(workDir + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/cached.bin"));
    // what the settings page's buttons keep stays at quit as well: the source editor's
    // safety copies, hidden files and subfolders
    QStringList keptFiles = {workDir + QStringLiteral("/sounds/keep.wav")};
    for (const char *folder : {"file", "pdf", "wyrae", "bild", "ico"}) {
        const QString dir = workDir + QLatin1Char('/') + QLatin1String(folder);
        keptFiles << dir + QStringLiteral("/prog.wy.autosav") << dir + QStringLiteral("/.hidden")
                  << dir + QStringLiteral("/sub/inner.bin");
    }
    for (const QString &f : keptFiles)
        writeFile(f);

    startClient({});
    stop(0);
    for (const char *folder : {"file", "pdf", "wyrae", "bild", "ico"})
        EXPECT_FALSE(QFileInfo::exists(workDir + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/cached.bin")))
            << folder;
    for (const QString &f : keptFiles)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
}

TEST_F(ClientProcess, CacheFoldersKeptByDefault)
{
    writeFile(workDir + QStringLiteral("/pdf/cached.bin"));
    writeFile(workDir + QStringLiteral("/ico/cached.bin"));
    startClient({});
    stop(0);
    EXPECT_TRUE(QFileInfo::exists(workDir + QStringLiteral("/pdf/cached.bin")));
    EXPECT_TRUE(QFileInfo::exists(workDir + QStringLiteral("/ico/cached.bin")));
}

TEST_F(ClientProcess, UnknownLanguageIsLoggedAndFallsBackToGerman)
{
    writeSettings("sprache=2\n");
    // a -b with one part only: its message shows which table is in use
    startClient({QStringLiteral("-b"), QStringLiteral("anna")});
    stop(0);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("No pts File: :/pts/r4dwo.pts2 ")), 1);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("No pts File: :/pts/kkcc.pts2 ")), 1);
    EXPECT_EQ(countIn(clientLog(), QStringLiteral("(1)Kommandozeile:-b user/domain/passwort erwartet")), 1);
}

} // namespace
