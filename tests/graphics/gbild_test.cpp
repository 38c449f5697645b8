// gbild_test.cpp: pictures and icons in layouts: the picture's size by its mode and
// box, its scaled copy, the icon's square, and both from the scripted server, fetched
// when missing and shown when they arrive.
#include "layoutfixture.h"
#include "textfixture.h"

#include "graphics/gbild.h"
#include "graphics/gicon.h"
#include "program/r4icon.h"
#include "program/r4win.h"
#include "support/testrecords_bild.h"
#include "support/testrecords_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// the sanitizer runtime's count of bytes handed out (no header of this compiler declares it)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace TestRec;

QImage solid(const QColor &c, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

Gpos mm(qint32 sub, double w, double h, quint8 gro = 19)
{
    Gpos g;
    g.evsub = sub;
    g.pos = 13;
    g.gro = gro;
    g.width = w;
    g.height = h;
    g.posFlags = 0x01;
    return g;
}

// The text fixture's controller (0.25 mm per pixel across) with a work directory whose
// "bild" folder holds the pictures.
class BildTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("bild")));
    }
    void TearDown() override
    {
        TextTest::TearDown();
        baseData.basePfad = savedBase;
    }
    // A picture record of the mode and box, its picture of pw x ph in the work directory.
    std::unique_ptr<Gbild> picture(quint8 mode, double wMm, double hMm, int pw, int ph)
    {
        static int n = 0;
        const QString name = QStringLiteral("p%1.png").arg(++n);
        EXPECT_TRUE(solid(Qt::red, pw, ph).save(work.path() + QStringLiteral("/bild/") + name));
        const QByteArray rec = kcgbild(mm(1, wMm, hMm), mode, QStringLiteral("KW/bild/") + name);
        return std::make_unique<Gbild>(bytes(rec), size(rec), prog.get());
    }
    QTemporaryDir work;
    QString savedBase;
};

struct SizeCase {
    const char *name;
    quint8 mode;
    double wMm, hMm;
    int pw, ph;
    double width, height;   // pixels the object takes
};

class BildSizeTest : public BildTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BildSizeTest, ObjectSizeFollowsTheMode)
{
    const SizeCase &c = GetParam();
    auto bild = picture(c.mode, c.wMm, c.hMm, c.pw, c.ph);
    bild->initSize(static_cast<Glayout *>(nullptr));
    ASSERT_NE(bild->picture, nullptr);
    EXPECT_DOUBLE_EQ(bild->width, c.width);
    EXPECT_DOUBLE_EQ(bild->height, c.height);
}

// 0.25 mm per pixel: 20 mm are 80 pixels, 10 mm 40
const SizeCase sizeCases[] = {
    {"fixedWidthHalvesAWidePicture", 1, 20, 0, 400, 200, 80, 40},
    {"fixedHeight", 2, 0, 10, 400, 200, 80, 40},
    {"fitInAWideBoxTakesItsHeight", 3, 40, 5, 400, 200, 40, 20},
    {"fitInATallBoxTakesItsWidth", 3, 10, 40, 400, 200, 40, 20},
    {"naturalSize", 0, 10, 10, 30, 17, 30, 17},
};
INSTANTIATE_TEST_SUITE_P(Modes, BildSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(BildTest, ScaledCopyIsMadeOnlyWhenTheSizeChanges)
{
    auto bild = picture(1, 20, 0, 400, 200);
    bild->initSize(static_cast<Glayout *>(nullptr));
    QImage img = white(100, 60);
    {
        QPainter p(&img);
        bild->paint(&p, nullptr, nullptr, false);
        bild->paint(&p, nullptr, nullptr, false);
    }
    EXPECT_EQ(bild->scaleCount, 1);
    EXPECT_EQ(bild->destRect, QRect(0, 0, 80, 40));
    EXPECT_EQ(img.pixelColor(79, 39), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(80, 20), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(40, 41), QColor(Qt::white));
    bild->boxWidth = 40;   // a new box: scaled once more
    {
        QPainter p(&img);
        bild->paint(&p, nullptr, nullptr, false);
    }
    EXPECT_EQ(bild->scaleCount, 2);
}

TEST_F(BildTest, WithoutPictureNothingIsPainted)
{
    const QByteArray rec = kcgbild(mm(1, 20, 10), 1, QStringLiteral("KW/bild/fehlt.png"));
    Gbild bild(bytes(rec), size(rec), prog.get());
    QImage img = white(40, 40);
    QPainter p(&img);
    bild.paint(&p, nullptr, nullptr, false);
    p.end();
    EXPECT_EQ(count(img, img.rect(), Qt::white), 40 * 40);
}

struct IconCase {
    const char *name;
    quint8 gro;
    double wMm, hMm;
    quint8 flags;
    double side;   // pixels
};

class IconSizeTest : public BildTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconSizeTest, SquareFollowsUnitAndFlag)
{
    const IconCase &c = GetParam();
    const QByteArray rec = kcgicon(mm(1, c.wMm, c.hMm, c.gro), QStringLiteral("info"), QString(), c.flags);
    Gicon icon(bytes(rec), size(rec), prog.get());
    EXPECT_DOUBLE_EQ(icon.width, c.side);
    EXPECT_DOUBLE_EQ(icon.height, c.side);
    EXPECT_TRUE(icon.hasToolText());   // even an empty one
    ASSERT_NE(icon.icon, nullptr);
    EXPECT_NE(icon.icon, R4prog::iconPlaceholder());   // the client's own icon
}

const IconCase iconCases[] = {
    {"largerSideWithFlag", 19, 4, 6, 0x01, 24},
    {"smallerSideWithout", 19, 4, 6, 0x00, 16},
    {"fractionTakesTheModelSize", 16, 4, 6, 0x00, 20},   // 5 mm of the design model
    {"symbolUnitsTimesTheModelSize", 18, 2, 3, 0x00, 40},
    {"noBoxTakesTheModelSize", 19, 0, 0, 0x00, 20},
};
INSTANTIATE_TEST_SUITE_P(Units, IconSizeTest, ::testing::ValuesIn(iconCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(BildTest, IconIsAlignedInItsSquare)
{
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(QColor(0, 0, 200));
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
    static int n = 0;
    const QString name = QStringLiteral("blau%1").arg(++n);
    ASSERT_TRUE(own.save(work.path() + QStringLiteral("/ico/") + name + QStringLiteral(".png")));
    Gpos g = mm(1, 20, 8);   // an 80 x 32 box: the square is 32 with the smaller side
    g.alignH = 2;            // right
    g.alignV = 3;            // bottom
    const QByteArray rec = kcgicon(g, name, QStringLiteral("Blau"));
    Gicon icon(bytes(rec), size(rec), prog.get());
    EXPECT_EQ(icon.getToolText(), QStringLiteral("Blau"));
    icon.width = 80;
    icon.height = 32;
    QImage img = white(100, 40);
    QPainter p(&img);
    icon.paint(&p, nullptr, nullptr, false);
    p.end();
    // a 16-pixel icon is not enlarged: it sits in the square's right bottom corner
    EXPECT_EQ(img.pixelColor(25, 25), QColor(0, 0, 200));
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(40, 25), QColor(Qt::white));
}

// ---- from the scripted server

constexpr qint32 winNr = 410;

class BildNetTest : public WindowNetTest {
protected:
    BildNetTest() : WindowNetTest(winNr) {}
    void SetUp() override
    {
        WindowNetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        savedModico = baseData.modico;
        baseData.basePfad = work.path();
        modico.icoSet = QStringLiteral("std");
        baseData.modico = &modico;
        server.setFileAnswers(true);
    }
    void TearDown() override
    {
        WindowNetTest::TearDown();
        baseData.basePfad = savedBase;
        baseData.modico = savedModico;
    }
    static QByteArray png(const QImage &img)
    {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }
    QTemporaryDir work;
    QString savedBase;
    KcsmodicoClass modico;
    KcsmodicoClass *savedModico = nullptr;
};

TEST_F(BildNetTest, PictureAndIconArriveAndShow)
{
    static int n = 0;
    const QString iconName = QStringLiteral("netz%1").arg(++n);
    server.serveFile(QStringLiteral("KW/bilder/wiese.png"), png(solid(QColor(0, 160, 0), 200, 100)));
    const QString iconPath = QStringLiteral("KW/mod/ico/std.dir/256/") + iconName + QStringLiteral(".png");
    server.serveFile(iconPath, png(solid(QColor(0, 0, 200), 32, 32)));
    server.holdFile(iconPath);
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({kcgbild(mm(1, 20, 0), 1, QStringLiteral("KW/bilder/wiese.png")), kcgicon(mm(2, 8, 8), iconName)});
    settle();
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    const QList<Gobj *> objs = objectsOf(top);
    ASSERT_EQ(objs.size(), 2);
    auto *bild = dynamic_cast<Gbild *>(objs.at(0));
    auto *icon = dynamic_cast<Gicon *>(objs.at(1));
    ASSERT_TRUE(bild && icon);
    EXPECT_EQ(bild->layout, top);   // sized in its layout before it joined it
    EXPECT_EQ(icon->icon->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    server.releaseFile(iconPath);
    layOut();   // asks the program for the picture, which is fetched

    ASSERT_TRUE(QTest::qWaitFor([&] { return bild->picture != nullptr && server.fileRequests.size() == 2; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto it = baseData.icoMap.constFind(iconName);
            return it != baseData.icoMap.constEnd() && !baseData.icoList.at(*it)->pending;
        },
        30000));
    EXPECT_DOUBLE_EQ(bild->width, 80);
    EXPECT_DOUBLE_EQ(bild->height, 40);
    layOut();
    const QImage img = grab();
    EXPECT_EQ(probe(img, top, QPointF(bild->x + 40, bild->y + 20)), QColor(0, 160, 0));
    EXPECT_EQ(probe(img, top, QPointF(icon->x + icon->width / 2, icon->y + icon->height / 2)), QColor(0, 0, 200));
}

// An icon request the server never answered held the transfer queue for ever: every
// later icon stayed a placeholder.
TEST_F(BildNetTest, UnansweredIconRequestEndsAndTheNextIconShows)
{
    struct Shortened {
        int saved = baseData.login.fileTimeout;
        Shortened() { baseData.login.fileTimeout = 1; }
        ~Shortened() { baseData.login.fileTimeout = saved; }
    } shortened;
    static int n = 0;
    ++n;
    const QString lost = QStringLiteral("verloren%1").arg(n);
    const QString found = QStringLiteral("gefunden%1").arg(n);
    const QString lostPath = QStringLiteral("KW/mod/ico/std.dir/256/") + lost + QStringLiteral(".png");
    const QString foundPath = QStringLiteral("KW/mod/ico/std.dir/256/") + found + QStringLiteral(".png");
    server.serveFile(lostPath, png(solid(QColor(200, 0, 0), 32, 32)));
    server.holdFile(lostPath);   // never answered
    server.serveFile(foundPath, png(solid(QColor(0, 0, 200), 32, 32)));
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({kcgicon(mm(1, 8, 8), lost), kcgicon(mm(2, 8, 8), found)});
    settle();
    Glayout *top = lay(1);
    ASSERT_NE(top, nullptr);
    const QList<Gobj *> objs = objectsOf(top);
    ASSERT_EQ(objs.size(), 2);
    auto *lostIcon = dynamic_cast<Gicon *>(objs.at(0));
    auto *foundIcon = dynamic_cast<Gicon *>(objs.at(1));
    ASSERT_TRUE(lostIcon && foundIcon);

    // the second waits behind the first until the first has been given up
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 2; }, 30000));
    EXPECT_EQ(TestRec::kccfilePath(server.fileRequests.at(0), 48), lostPath);
    EXPECT_EQ(TestRec::kccfilePath(server.fileRequests.at(1), 48), foundPath);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto it = baseData.icoMap.constFind(found);
            return it != baseData.icoMap.constEnd() && !baseData.icoList.at(*it)->pending;
        },
        30000));
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/ico/") + lost + QStringLiteral(".png")));
    layOut();
    const QImage img = grab();
    EXPECT_EQ(probe(img, top, QPointF(foundIcon->x + foundIcon->width / 2, foundIcon->y + foundIcon->height / 2)),
              QColor(0, 0, 200));
    EXPECT_NE(probe(img, top, QPointF(lostIcon->x + lostIcon->width / 2, lostIcon->y + lostIcon->height / 2)),
              QColor(200, 0, 0));
}

TEST_F(BildNetTest, UpdateTakesTheNewPathInTheSameObject)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("bild")));
    ASSERT_TRUE(solid(Qt::red, 40, 40).save(work.path() + QStringLiteral("/bild/rot.png")));
    ASSERT_TRUE(solid(Qt::blue, 20, 40).save(work.path() + QStringLiteral("/bild/blau.png")));
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({kcgbild(mm(7, 10, 0), 1, QStringLiteral("KW/rot.png"))});
    settle();
    layOut();
    auto *bild = dynamic_cast<Gbild *>(objectsOf(lay(1)).value(0));
    ASSERT_NE(bild, nullptr);
    EXPECT_DOUBLE_EQ(bild->height, 40);
    send({kcgbild(mm(7, 10, 0), 1, QStringLiteral("KW/blau.png"), 2)});
    settle();
    layOut();
    const QList<Gobj *> objs = objectsOf(lay(1));
    ASSERT_EQ(objs.size(), 1);
    EXPECT_EQ(objs.first(), bild);
    EXPECT_EQ(bild->path, QStringLiteral("KW/blau.png"));
    EXPECT_DOUBLE_EQ(bild->height, 80);   // 40 wide, twice as high
}

TEST_F(BildNetTest, PictureWithoutBlockWidthPaintsWithTheLayoutWidth)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("bild")));
    ASSERT_TRUE(solid(Qt::red, 100, 50).save(work.path() + QStringLiteral("/bild/breit.png")));
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    // a rectangle gives the layout its width
    send({kcgbild(mm(1, 0, 0), 1, QStringLiteral("KW/breit.png")), kcgrect(mm(2, 30, 5))});
    settle();
    layOut();
    auto *bild = dynamic_cast<Gbild *>(objectsOf(lay(1)).value(0));
    ASSERT_NE(bild, nullptr);
    grab();
    ASSERT_GT(lay(1)->extentWidth, 0);
    EXPECT_DOUBLE_EQ(bild->boxWidth, lay(1)->extentWidth);
    EXPECT_EQ(bild->destRect.width(), int(lay(1)->extentWidth));
}

// This process's resident memory in MB; negative when it cannot be read. Built with
// AddressSanitizer, freed memory stays resident in its quarantine, so there it is what
// the allocator has handed out and not taken back.
double residentMb()
{
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
#endif
}

// The pictures of a closed window stayed in the program's picture cache until the
// program ended: 100 MB held with nothing left to show them.
TEST_F(BildNetTest, PicturesOfAClosedWindowGoWithItAndAreReadAgainWhenShown)
{
    constexpr int count = 4;   // 3200 x 2000 at 4 bytes a pixel: 25.6 MB each
    const QColor colours[count] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
    QList<QByteArray> objects;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("KW/gross/gross%1.png").arg(i);
        server.serveFile(path, png(solid(colours[i], 3200, 2000)));
        objects.append(kcgbild(mm(i + 1, 20, 0), 1, path));
    }
    const double before = residentMb();
    ASSERT_GT(before, 0);
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send(objects);
    settle();
    layOut();   // asks for the pictures, which are fetched
    QList<Gbild *> bilder;
    for (Gobj *o : objectsOf(lay(1)))
        bilder.append(dynamic_cast<Gbild *>(o));
    ASSERT_EQ(bilder.size(), count);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(bilder.begin(), bilder.end(), [](Gbild *b) { return b && b->picture; }); }, 60000));
    layOut();
    const QImage img = grab();
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(probe(img, lay(1), QPointF(bilder[i]->x + 40, bilder[i]->y + 20)), colours[i]) << i;
    const double full = residentMb();
    EXPECT_GT(full, before + 90) << "the pictures shown are held: " << before << " MB before, " << full << " MB";

    prog->deleteR4win(win, true, false);   // as the server's window close does
    win = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return residentMb() < before + 20; }, 10000))
        << before << " MB before, " << full << " MB shown, " << residentMb() << " MB after the close";
    // the entries stay (file requests name them by their index), their pictures do not
    ASSERT_EQ(prog->bildList.size(), size_t(count));
    for (const auto &e : prog->bildList)
        EXPECT_TRUE(e->pixmap.isNull()) << e->fileName.toStdString();

    // shown again: read from the file fetched before, not asked for a second time
    const int requests = server.fileRequests.size();
    win = giveWindow(winNr);
    send({kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("top"))});
    send({objects.at(2)});
    settle();
    layOut();
    auto *again = dynamic_cast<Gbild *>(objectsOf(lay(1)).value(0));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->picture, nullptr);
    EXPECT_EQ(again->picture->size(), QSize(3200, 2000));
    EXPECT_EQ(server.fileRequests.size(), requests);
    layOut();
    EXPECT_EQ(probe(grab(), lay(1), QPointF(again->x + 40, again->y + 20)), colours[2]);
}

} // namespace
