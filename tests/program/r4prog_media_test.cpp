// r4prog_media_test.cpp: icons, pictures and sounds of the server against the scripted
// server: one request for an awaited icon, composed icons, requesters of ended programs,
// the picture cache, hostile names, the server host's paths and sounds.
#include "progfixture.h"

#include "core/conv.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "program/r4icon.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <zlib.h>

namespace {

// The image is encoded into memory, so a test can hand it to the scripted server without a file.
// PNG is lossless, so the tests can compare exact pixel colours after the round trip.
QByteArray pngOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The format has an alpha channel because the composed icon test starts from a transparent fill
// and paints only half of it.
QImage solid(const QColor &c, int side = 16)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// A name of this run's own: the icon cache outlives a test while another controller lives.
QString unique(const char *stem)
{
    // One counter runs over all stems, so two calls never give the same name within a run,
    // whatever stem they pass.
    static int n = 0;
    return QString::fromLatin1(stem) + QString::number(++n);
}

// Both the key under which the server holds the file and the path expected at offset 48 of a
// request. The "std" in it must agree with the icoSet that SetUp puts into modico.
QString serverIcon(const QString &name)
{
    return QStringLiteral("KW/mod/ico/std.dir/256/") + name + QStringLiteral(".png");
}

// The tests read two paths from a request this way: at offset 48 the one on the server, at 328 the
// local file it is to be written to.
QString pathAt(const QByteArray &rec, int off) { return TestRec::kccfilePath(rec, off); }

// Serves waiting requesters as a list or tree would: notes who was given what.
class NoteRefresher : public IconRefresher {
public:
    struct Served {
        R4prog *prog;
        qint32 obj;
        QString name;
        QIcon *icon;
    };
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *icon) override
    {
        // Entries are appended in the order of serving, which the tests compare with the order of
        // asking. The icon pointer is only noted, not owned.
        served.append({prog, req.objEvnr, req.name, icon});
        // True means the requester was found; the refresher that returns false in
        // RequesterNotFoundIsLoggedWithItsRow gets a log line instead.
        return true;
    }
    QList<Served> served;
};

// A picture object as the graphic layer's: notes the picture it was given.
class NoteBild : public QObject, public BildTarget {
public:
    void setPixmap(QPixmap *picture) override { got = picture; }
    QPixmap *got = nullptr;
};

// A second program slot with its own connection to the same server.
struct OtherSlot {
    // The connection is made here without a parent and moved before its thread starts, since a
    // QObject can only be pushed to another thread from the one it lives in. The caller still has
    // to wait until the server has seen the client.
    void start(quint16 port)
    {
        prog = std::make_unique<R4prog>(2, quarterMillimetre());
        com = new Sercom(2, prog.get(), &baseData);   // deleted in stop, after its thread
        com->moveToThread(&thread);
        thread.start();
        prog->sercom = com;
        prog->thread = &thread;
        connectToTestServer(com, port);
    }
    // The order matters. The program first loses its pointer to the connection, then the thread is
    // told to end and waited for, and only then is the connection deleted, so that its thread no
    // longer runs events for it. The program itself goes last. A second call returns at once
    // because prog is null by then.
    void stop()
    {
        if (!prog)
            return;
        prog->sercom = nullptr;
        thread.requestInterruption();
        thread.quit();
        thread.wait(30000);
        delete com;
        prog->thread = nullptr;
        prog.reset();
    }
    std::unique_ptr<R4prog> prog;
    QThread thread;
    Sercom *com = nullptr;
};

// For one test, baseData points at a temporary work directory and at this fixture's own modico and
// ptx, and list requesters are served by notes. These globals outlive the test while the members
// do not, so whatever SetUp replaces it saves first, and TearDown puts it back.
class MediaTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        ASSERT_TRUE(outer.isValid());
        // The work directory lies one level below the temporary one, so a file written through
        // ".." would land beside "work", where HostileNameTest looks for it.
        workPath = outer.path() + QStringLiteral("/work");
        ASSERT_TRUE(QDir().mkpath(workPath + QStringLiteral("/ico")));
        saved.base = baseData.basePfad;
        saved.modico = baseData.modico;
        saved.ptx = baseData.ptxDwo;
        saved.onHost = baseData.aufServerHost;
        saved.kw = baseData.kwPfad;
        baseData.basePfad = workPath;
        modico.icoSet = QStringLiteral("std");
        baseData.modico = &modico;
        baseData.ptxDwo = &ptx;
        savedRefresher = IconRefreshers::get(IconRequester::List);
        IconRefreshers::set(IconRequester::List, &notes);
        server.setFileAnswers(true);
        // The log is one instance for the whole process; counting from this mark leaves out the
        // lines of earlier tests.
        mark = ProgLog::instance().mark();
    }
    void TearDown() override
    {
        // The base is taken down first, while baseData still points at this fixture's modico, ptx
        // and work directory. The old pointers return before those members are destroyed.
        ProgNetTest::TearDown();
        IconRefreshers::set(IconRequester::List, savedRefresher);
        baseData.basePfad = saved.base;
        baseData.modico = saved.modico;
        baseData.ptxDwo = saved.ptx;
        baseData.aufServerHost = saved.onHost;
        baseData.kwPfad = saved.kw;
    }

    // Waits for at least n requests and runs the event loop meanwhile. A test that needs exactly n
    // has to compare the size itself.
    bool waitRequests(int n) { return QTest::qWaitFor([&] { return server.fileRequests.size() >= n; }, 30000); }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }
    // The lookup takes two steps: icoMap gives the number for a name, icoList the entry for that
    // number. An unknown name gives null, so callers that cannot be sure check the pointer before
    // reading pending.
    IcoCacheEntry *entry(const QString &name) const
    {
        const auto it = baseData.icoMap.constFind(name);
        return it == baseData.icoMap.constEnd() ? nullptr : baseData.icoList.value(*it);
    }
    // 16 x 16 is the default side of solid(), and the pixel at (8, 8) is clear of the edges.
    static QColor middleOf(QIcon *icon) { return icon->pixmap(16, 16).toImage().pixelColor(8, 8); }

    QTemporaryDir outer;
    QString workPath;
    struct {
        QString base;
        KcsmodicoClass *modico = nullptr;
        Ptx *ptx = nullptr;
        bool onHost = false;
        QString kw;
    } saved;
    KcsmodicoClass modico;
    Ptx ptx{QStringLiteral(":/pts/r4dwo.pts"), 4};
    NoteRefresher notes;
    IconRefresher *savedRefresher = nullptr;
    qint64 mark = 0;
};

TEST_F(MediaTest, TwoRequestsForAMissingIconSendOneRequestAndServeBoth)
{
    const QString name = unique("kunde");
    server.serveFile(serverIcon(name), pngOf(solid(QColor(0, 200, 0))));
    R4IconParms p;
    p.name = name;
    p.kind = IconRequester::List;
    p.request = 7;
    p.winEvnr = 11;
    p.layEvnr = 12;
    p.objEvnr = 1;
    // The caller gets the entry's own QIcon, which only looks like the placeholder for now; that
    // is why cacheKey is compared and not the address.
    QIcon *first = prog->getIcon(&p);
    EXPECT_EQ(first->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    p.objEvnr = 2;
    // The second requester gets the same address. Both may keep it, because the arriving picture
    // is put into this same QIcon, as the green pixel at the end shows.
    EXPECT_EQ(prog->getIcon(&p), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.served.size() == 2; }, 30000));

    ASSERT_EQ(server.fileRequests.size(), 1);
    const QByteArray rec = server.fileRequests.first();
    // The first four bytes repeat the record's length. Bytes 10, 12 and 16 carry request, winEvnr
    // and layEvnr of the requester; objEvnr, in which the two requesters differ, is checked
    // through the refresher instead.
    ASSERT_EQ(rec.size(), 584);
    EXPECT_EQ(TestRec::getU32(rec, 0), 584u);
    EXPECT_EQ(quint8(rec.at(4)), quint8('c'));
    EXPECT_EQ(quint8(rec.at(5)), 5);
    EXPECT_EQ(quint8(rec.at(8)), 2);
    EXPECT_EQ(quint8(rec.at(9)), 1);
    EXPECT_EQ(quint8(rec.at(10)), 7);
    // The letter tells what is fetched: 'e' here for an icon, 'g' for a picture and 'h' for a
    // sound in the tests below.
    EXPECT_EQ(rec.at(11), 'e');
    EXPECT_EQ(TestRec::getU32(rec, 12), 11u);
    EXPECT_EQ(TestRec::getU32(rec, 16), 12u);
    EXPECT_EQ(TestRec::getU32(rec, 20), quint32(baseData.icoMap.value(name)));
    EXPECT_EQ(pathAt(rec, 48), serverIcon(name));
    EXPECT_EQ(pathAt(rec, 328), workPath + QStringLiteral("/ico/") + name + QStringLiteral(".png"));

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(notes.served[i].prog, prog.get());
        EXPECT_EQ(notes.served[i].obj, i + 1);
        EXPECT_EQ(notes.served[i].icon, first);
    }
    EXPECT_EQ(middleOf(first), QColor(0, 200, 0));
    EXPECT_FALSE(entry(name)->pending);
}

TEST_F(MediaTest, ComposedIconIsCachedOnlyOnceBothPartsHaveCome)
{
    const QString a = unique("grund");
    const QString b = unique("oben");
    // The first part already lies in the work directory and needs no request, so the only one sent
    // must be for the second part.
    ASSERT_TRUE(solid(QColor(0, 200, 0)).save(workPath + QStringLiteral("/ico/") + a + QStringLiteral(".png")));
    QImage half = solid(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            half.setPixelColor(x, y, QColor(220, 0, 0));
    server.serveFile(serverIcon(b), pngOf(half));
    // Holding the answer back keeps the second part pending for as long as the half-made icon is
    // looked at.
    server.holdFile(serverIcon(b));
    R4IconParms p;
    p.name = a + QLatin1Char('+') + b;
    QIcon *mixed = prog->getIcon(&p);
    ASSERT_TRUE(waitRequests(1));
    EXPECT_EQ(pathAt(server.fileRequests.first(), 48), serverIcon(b));   // only the missing part
    EXPECT_NE(mixed, R4prog::iconPlaceholder());
    // The mixture still lacks its second part. Were it cached now, later calls would find the
    // unfinished picture under the composed name.
    EXPECT_FALSE(baseData.icoMap.contains(p.name));
    EXPECT_EQ(prog->getIcon(&p), mixed);   // made again, still not cached

    server.releaseFile(serverIcon(b));
    // This requester sets no kind for the refresher to note, so the wait is on the part's own
    // entry. The entry is tested for null before its flag is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry(b) && !entry(b)->pending; }, 30000));
    QIcon *cached = prog->getIcon(&p);
    ASSERT_TRUE(baseData.icoMap.contains(p.name));
    // Scaled from 16 to 256, each source pixel is 16 wide. x = 40 falls in column 2, where the
    // upper part is transparent, and x = 216 in column 13, within the red columns 8 to 15.
    const QImage img = cached->pixmap(256, 256).toImage();
    EXPECT_EQ(img.pixelColor(40, 128), QColor(0, 200, 0));    // the first part under
    EXPECT_EQ(img.pixelColor(216, 128), QColor(220, 0, 0));   // the second over it
    EXPECT_EQ(prog->getIcon(&p), cached);
    EXPECT_EQ(server.fileRequests.size(), 1);
}

TEST_F(MediaTest, IconOfAnEndedFetcherIsFetchedAgainAndServesTheOtherProgram)
{
    OtherSlot other;
    other.start(server.port());
    ASSERT_TRUE(server.waitForClient(2));
    const QString name = unique("geholt");
    server.serveFile(serverIcon(name), pngOf(solid(QColor(0, 0, 220))));
    server.holdFile(serverIcon(name));

    R4IconParms first;
    first.name = name;
    other.prog->getIcon(&first);
    ASSERT_TRUE(waitRequests(1));
    // The server numbers its clients from 0: the fixture's program is 0, the slot started here is
    // 1.
    EXPECT_EQ(server.fileRequestClients.first(), 1);
    R4IconParms waiting;
    waiting.name = name;
    waiting.kind = IconRequester::List;
    waiting.objEvnr = 5;
    prog->getIcon(&waiting);   // joins the fetch of the other program
    ASSERT_TRUE(entry(name)->pending);
    other.stop();              // its connection goes with it, the file never comes there
    // The end of the fetching program must clear the flag. If it stayed set, the next requester
    // would join a fetch that can no longer finish.
    EXPECT_FALSE(entry(name)->pending);

    server.releaseFile(serverIcon(name));
    waiting.objEvnr = 6;
    prog->getIcon(&waiting);
    ASSERT_TRUE(waitRequests(2));
    EXPECT_EQ(server.fileRequestClients.at(1), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.served.size() == 2; }, 30000));
    // Requester 5 had joined the abandoned fetch. It is kept with the entry and served by the
    // second fetch, ahead of requester 6, which started that one.
    EXPECT_EQ(notes.served[0].obj, 5);
    EXPECT_EQ(notes.served[1].obj, 6);
    EXPECT_EQ(notes.served[0].prog, prog.get());
    EXPECT_EQ(middleOf(notes.served[0].icon), QColor(0, 0, 220));
}

TEST_F(MediaTest, ArrivalServesRequestersOfEveryProgramInTheirOwnProgram)
{
    // the file comes through this program's connection; the other program, which
    // asked while it was awaited, is given it in its own windows
    auto other = std::make_unique<R4prog>(3, quarterMillimetre());
    const QString name = unique("geteilt");
    server.serveFile(serverIcon(name), pngOf(solid(QColor(0, 200, 0))));
    server.holdFile(serverIcon(name));
    R4IconParms p;
    p.name = name;
    p.kind = IconRequester::List;
    p.objEvnr = 1;
    // This program has to ask first: the other one is given no connection in this test and can
    // only join a fetch that is already under way.
    prog->getIcon(&p);
    p.objEvnr = 2;
    other->getIcon(&p);
    ASSERT_TRUE(waitRequests(1));
    server.releaseFile(serverIcon(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.served.size() == 2; }, 30000));
    EXPECT_EQ(notes.served[0].prog, prog.get());
    EXPECT_EQ(notes.served[1].prog, other.get());
    EXPECT_EQ(server.fileRequests.size(), 1);
}

TEST_F(MediaTest, RequesterNotFoundIsLoggedWithItsRow)
{
    // a refresher that finds nothing: the requester is logged as the table says
    class Missing : public IconRefresher {
    public:
        bool refreshIcon(R4prog *, const R4IconParms &, QIcon *) override { return false; }
    } missing;
    // The local refresher is entered in a global table, so notes must be put back before it goes
    // out of scope. The wait below is an EXPECT, not an ASSERT, so that the last line is reached
    // even when it fails.
    IconRefreshers::set(IconRequester::List, &missing);
    const QString name = unique("verloren");
    server.serveFile(serverIcon(name), pngOf(solid(Qt::green)));
    R4IconParms p;
    p.name = name;
    p.kind = IconRequester::List;
    p.winEvnr = 44;
    p.objEvnr = 9;
    prog->getIcon(&p);
    const QString line = QStringLiteral("new icon for list arrived, but list not found: parevnr:44 evsub:9 Icon:") + name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(line) == 1; }, 30000));
    IconRefreshers::set(IconRequester::List, &notes);
}

TEST_F(MediaTest, PicturesOfOneFileNameShareAnEntryAndArriveAtTheirObject)
{
    ASSERT_TRUE(QDir().mkpath(workPath + QStringLiteral("/bild")));
    ASSERT_TRUE(solid(Qt::red, 20).save(workPath + QStringLiteral("/bild/p.png")));
    R4BildParms a;
    a.path = QStringLiteral("KW/bilder/p.png");
    QPixmap *first = prog->getBild(&a);
    ASSERT_NE(first, nullptr);
    R4BildParms b;
    b.path = QStringLiteral("QOX/anders/tief/p.png");
    // Root and directories differ, but only the last part, p.png, names the entry. Both paths
    // therefore give the same pixmap, and the list stays at one picture.
    EXPECT_EQ(prog->getBild(&b), first);
    EXPECT_EQ(prog->bildList.size(), 1u);

    const QByteArray blue = pngOf(solid(Qt::blue, 30));
    server.serveFile(QStringLiteral("KW/bilder/neu.png"), blue);
    server.serveFile(QStringLiteral("KW/bilder/weg.png"), blue);
    NoteBild target;
    R4BildParms n;
    n.path = QStringLiteral("KW/bilder/neu.png");
    // The same NoteBild is passed twice: as target to be given the picture, and as object so that
    // its end can be noticed.
    n.target = &target;
    n.object = &target;
    // Unlike an icon, a picture that has yet to come gives null and no placeholder; the caller
    // gets it later through setPixmap.
    EXPECT_EQ(prog->getBild(&n), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.got != nullptr; }, 30000));
    EXPECT_EQ(target.got->size(), QSize(30, 30));
    const QByteArray rec = server.fileRequests.first();
    EXPECT_EQ(rec.at(11), 'g');
    // The picture's number counts from 0: p.png came first, neu.png is second.
    EXPECT_EQ(TestRec::getU32(rec, 20), 1u);
    EXPECT_EQ(pathAt(rec, 328), workPath + QStringLiteral("/bild/neu.png"));

    // an object gone before its picture comes is skipped
    auto gone = std::make_unique<NoteBild>();
    R4BildParms g;
    g.path = QStringLiteral("KW/bilder/weg.png");
    g.target = gone.get();
    g.object = gone.get();
    prog->getBild(&g);
    // The target is destroyed before this test runs the event loop again. No target is left to
    // report the arrival, so the wait below watches the pixmap of the newest list entry.
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prog->bildList.back()->pixmap.isNull(); }, 30000));
}

TEST_F(MediaTest, PictureAnnouncingTwentyThousandPixelsIsRefusedBeforeDecoding)
{
    // signature and an IHDR chunk of 20000 x 20000 with its CRC; no pixel data follows
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    // Type and data are kept together because a PNG chunk's CRC covers both, while its length
    // field counts the data alone, 13 bytes.
    QByteArray ihdr("IHDR");
    uchar dims[13] = {};
    qToBigEndian<quint32>(20000, dims);
    qToBigEndian<quint32>(20000, dims + 4);
    // Bit depth 8 and colour type 6, RGBA, make 4 bytes a pixel: 20000 * 20000 * 4 is 1.6 billion
    // bytes if the image were decoded. The three bytes left at zero are the standard compression
    // and filter methods and no interlacing.
    dims[8] = 8;
    dims[9] = 6;
    ihdr.append(reinterpret_cast<const char *>(dims), 13);
    uchar word[4];
    qToBigEndian<quint32>(13, word);
    png.append(reinterpret_cast<const char *>(word), 4);
    png.append(ihdr);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), uInt(ihdr.size()))),
                          word);
    png.append(reinterpret_cast<const char *>(word), 4);
    // an empty data chunk: the header is read up to it
    qToBigEndian<quint32>(0, word);
    png.append(reinterpret_cast<const char *>(word), 4);
    png.append("IDAT");
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>("IDAT"), 4)), word);
    png.append(reinterpret_cast<const char *>(word), 4);
    ASSERT_TRUE(QDir().mkpath(workPath + QStringLiteral("/bild")));
    QFile f(workPath + QStringLiteral("/bild/riesig.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    R4BildParms p;
    p.path = QStringLiteral("KW/riesig.png");
    EXPECT_EQ(prog->getBild(&p), nullptr);
    EXPECT_EQ(logged(QStringLiteral("(700)")), 1);
    // The log line names both dimensions, so they were read from the header, the only place in
    // this file that has them.
    EXPECT_EQ(logged(QStringLiteral("image too large: 20000 x 20000")), 1);
}

TEST_F(MediaTest, ServerHostPathsStayUnderTheirRoots)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(solid(Qt::red).save(home.path() + QStringLiteral("/x.png")));
    const QByteArray savedHome = qgetenv("HOME");
    // HOME leads to a directory that really holds x.png. If "HOME/" were taken as a local root,
    // the picture would be found and the checks below would fail.
    qputenv("HOME", home.path().toLocal8Bit());
    baseData.aufServerHost = true;
    baseData.kwPfad = QStringLiteral("/srv/kw");

    EXPECT_EQ(R4prog::getPfad(QStringLiteral("KW/mod/a.png")), QStringLiteral("/srv/kw/mod/a.png"));
    // Under /srv/kw the two ".." would climb to /etc/passwd. The answer is an empty string, not a
    // shortened path.
    EXPECT_EQ(R4prog::getPfad(QStringLiteral("KW/../../etc/passwd")), QString());
    EXPECT_EQ(R4prog::getPfad(QStringLiteral("HOME/x.png")), QString());
    EXPECT_EQ(R4prog::getPfad(QStringLiteral("/etc/passwd")), QString());
    // The root has to be the whole first part of the path; merely beginning with "KW" is not
    // enough.
    EXPECT_EQ(R4prog::getPfad(QStringLiteral("KWKX/a")), QString());

    // another root is no local path: the picture is fetched into the work directory
    R4BildParms p;
    p.path = QStringLiteral("HOME/x.png");
    EXPECT_EQ(prog->getBild(&p), nullptr);
    ASSERT_TRUE(waitRequests(1));
    EXPECT_EQ(pathAt(server.fileRequests.first(), 328), workPath + QStringLiteral("/bild/x.png"));
    qputenv("HOME", savedHome);
}

TEST_F(MediaTest, SoundsPlayWhenThereAndAreFetchedOtherwise)
{
    ASSERT_TRUE(QDir().mkpath(workPath + QStringLiteral("/sounds")));
    const QString local = workPath + QStringLiteral("/sounds/da.wav");
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four bytes are no playable sound; the test goes by the log line, which names the local file.
    f.write("RIFF");
    f.close();
    prog->getSound(QStringLiteral("KW/sounds/da.wav"), true);   // there: played, nothing fetched
    EXPECT_EQ(logged(QStringLiteral("Sound: ") + local), 1);
    prog->getSound(QStringLiteral("KW/sounds/da.wav"), false);  // fetched even though it is there
    ASSERT_TRUE(waitRequests(1));
    EXPECT_EQ(server.fileRequests.first().at(11), 'h');
    EXPECT_EQ(pathAt(server.fileRequests.first(), 48), QStringLiteral("KW/sounds/da.wav"));

    server.serveFile(QStringLiteral("KW/sounds/neu.wav"), QByteArray("RIFFdata"));
    prog->getSound(QStringLiteral("KW/sounds/neu.wav"), true);
    const QString arrived = workPath + QStringLiteral("/sounds/neu.wav");
    // The line for the new file can only come after its arrival, so a fetched sound is played
    // without a second call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("Sound: ") + arrived) == 1; }, 30000));
    EXPECT_FALSE(R4prog::doPlaySound(workPath + QStringLiteral("/sounds/fehlt.wav")));
}

// A name that a server program may send where one file name belongs.
struct HostileName {
    const char *label;
    QString name;
    // Decides the expected number of requests, since pictures and sounds go by the last part of a
    // path: "a/b" leaves "b" and "../x" leaves "x", while ".." stays as it is and is refused.
    bool lastPartIsName;   // the part after the last '/' is a plain name after all
};

class HostileNameTest : public MediaTest, public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileNameTest, NothingIsRequestedOrWrittenOutsideTheWorkDirectory)
{
    const HostileName &c = GetParam();
    R4IconParms icon;
    icon.name = c.name;
    icon.kind = IconRequester::List;
    // Here the address itself is compared: a refused name gets the shared placeholder and no QIcon
    // of its own that could be filled later.
    EXPECT_EQ(prog->getIcon(&icon), R4prog::iconPlaceholder());
    // The second way in: the icon's name is good, but the set, which becomes a directory in the
    // server path, is the hostile text.
    modico.icoSet = c.name;
    R4IconParms good;
    good.name = unique("gut");
    EXPECT_EQ(prog->getIcon(&good)->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    modico.icoSet = QStringLiteral("std");
    R4BildParms bild;
    bild.path = QStringLiteral("KW/bild/") + c.name;
    EXPECT_EQ(prog->getBild(&bild), nullptr);
    prog->getSound(QStringLiteral("KW/sounds/") + c.name, true);

    // a request behind them: what came before it is all they asked for
    const QString sentinel = unique("zuletzt") + QStringLiteral(".wav");
    // Passing false makes this a fetch in any case. Once it is the last request the server has
    // seen, those sent before it have been seen too, so missing requests show without waiting for
    // a time limit.
    prog->getSound(QStringLiteral("KW/sounds/") + sentinel, false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !server.fileRequests.isEmpty() && pathAt(server.fileRequests.last(), 48).endsWith(sentinel);
        },
        30000));
    const int before = server.fileRequests.size() - 1;
    // The sentinel is taken off. The 2 are the picture and the sound, each asked for by its last
    // part; neither icon call may add a request, even for "a/b".
    EXPECT_EQ(before, c.lastPartIsName ? 2 : 0);
    for (const QByteArray &rec : qAsConst(server.fileRequests))
        EXPECT_TRUE(pathAt(rec, 328).startsWith(workPath + QLatin1Char('/'))) << pathAt(rec, 328).toStdString();
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"work"});
}

const HostileName hostileNames[] = {
    {"empty", QString(), false},
    {"dot", QStringLiteral("."), false},
    {"dotdot", QStringLiteral(".."), false},
    {"slash", QStringLiteral("a/b"), true},
    {"backslash", QStringLiteral("a\\b"), false},
    {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    {"up", QStringLiteral("../x"), true},
};
// The labels are words such as "dotdot" because googletest allows only letters, digits and
// underscores in the name of a parameterised test.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, ::testing::ValuesIn(hostileNames),
                         [](const auto &c) { return std::string(c.param.label); });

} // namespace
