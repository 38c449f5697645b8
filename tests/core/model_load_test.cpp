// model_load_test.cpp: the start-up loader of the model records: the built-in files,
// a cache file preferred over them, short, empty and unreadable cache files.
#include "core/modelload.h"

#include "core/basedata.h"
#include "core/modelrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One call of the sink, kept for comparison.
struct Shown {
    int id;
    QString extra;
};

// Keeps the messages in the order they come, so a test can check their number as well as their
// content.
class RecordingSink : public ModelMsgSink {
public:
    void showModelMsg(int id, const QString &extra) override { shown.push_back({id, extra}); }
    std::vector<Shown> shown;
};

class ModelLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // a state record of its own: the program's global stays untouched
        bd = std::make_unique<basedataTyp>();
        // The loader looks for its cache below this path; with the folder empty, as SetUp leaves
        // it, the records come from the built-in files.
        bd->basePfad = tmp.path();
        cacheDir = tmp.path() + QStringLiteral("/cache/mod");
        ASSERT_TRUE(QDir().mkpath(cacheDir));
    }

    // The records belong to the test once loaded. Those a test left unloaded are null, and
    // deleting null does nothing.
    void TearDown() override
    {
        delete bd->moddes;
        delete bd->modfab;
        delete bd->modfon;
        delete bd->modico;
        delete bd->modkey;
        delete bd->modkno;
    }

    // The file is closed on return, so the bytes are on disk before the loader opens it. An empty
    // array makes an existing file of size 0.
    void writeCache(const char *name, const QByteArray &bytes)
    {
        QFile f(cacheDir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir tmp;
    std::unique_ptr<basedataTyp> bd;
    QString cacheDir;
    RecordingSink sink;
};

// A file is its record without the 8-byte head: the des record has 648 bytes, its file 640. The
// offsets named in the tests below count from the start of the record.
TEST(ModelFiles, BuiltInFilesHaveTheRecordSizes)
{
    const struct {
        const char *name;
        qint64 size;
    } files[] = {{"des", 640}, {"fab", 1620}, {"fon", 1008}, {"ico", 1008}, {"key", 6504}, {"kno", 296}};
    for (const auto &f : files) {
        QFile res(QStringLiteral(":/mod/") + QLatin1String(f.name));
        EXPECT_TRUE(res.exists()) << f.name;
        EXPECT_EQ(res.size(), f.size) << f.name;
    }
    // The size given for ico is smaller than the built-in file's 1008 bytes, so a longer file must
    // not count as an error. A name it does not know gives 0.
    EXPECT_EQ(modelFileSize(QStringLiteral("ico")), 136);
    EXPECT_EQ(modelFileSize(QStringLiteral("key")), 6504);
    EXPECT_EQ(modelFileSize(QStringLiteral("xyz")), 0);
}

TEST_F(ModelLoadTest, BuiltInDefaultsWithoutCache)
{
    loadModDefaults(&sink, bd.get());
    EXPECT_TRUE(sink.shown.empty());   // the 1008-byte icon file loads without a message

    ASSERT_NE(bd->moddes, nullptr);
    EXPECT_EQ(bd->moddes->name, QStringLiteral("standard"));
    EXPECT_EQ(bd->moddes->bezeichnung, QStringLiteral("Leicht abgerundete Ecken"));
    // The head is not in the file: it holds the record size, 640 + 8 = 648, and from byte 4 the
    // code of the record kind. Both are little endian on every machine.
    EXPECT_EQ(qFromLittleEndian<quint32>(bd->moddes->head), 648u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bd->moddes->head + 4), kcsmoddesCode);
    const quint8 schalter[40] = {2, 34, 28, 46, 40, 80, 6, 8, 1, 1, 1, 1, 2, 0, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 0, 4, 4, 8, 2, 4, 8, 7, 8, 2, 2, 2, 0};
    EXPECT_EQ(std::memcmp(bd->moddes->schalter, schalter, 40), 0);
    EXPECT_DOUBLE_EQ(bd->moddes->mass[10], 0.16);
    // The values of mass start at record offset 144, right after the 40 bytes of schalter at 104,
    // and take 8 bytes each: 144 + 16 * 8 = 272.
    EXPECT_DOUBLE_EQ(bd->moddes->mass[16], 2.0);    // panel frame width at offset 272
    EXPECT_DOUBLE_EQ(bd->moddes->mass[23], 5.0);    // icon size at offset 328
    EXPECT_DOUBLE_EQ(bd->moddes->mass[38], 1.0);    // splitter handle at offset 448
    EXPECT_DOUBLE_EQ(bd->moddes->mass[43], 0.0);
    // The last eight of 52 values; they end at 144 + 52 * 8 = 560, where mass2 begins.
    for (int i = 44; i < 52; ++i)
        EXPECT_DOUBLE_EQ(bd->moddes->mass[i], 0.5) << i;
    EXPECT_DOUBLE_EQ(bd->moddes->mass2, 10.0);

    ASSERT_NE(bd->modfab, nullptr);
    EXPECT_EQ(bd->modfab->bezeichnung, QStringLiteral("Helles blau mit gelbem Akzent Kopie von lightblue"));
    // QColor holds a channel in 16 bits, so 0.7 comes back up to about 0.000015 off; the tolerance
    // leaves room for that.
    const QColor c117 = bd->modfab->farbe[117];
    EXPECT_NEAR(c117.redF(), 0.7, 1e-4);
    EXPECT_EQ(c117.green(), 0);
    EXPECT_NEAR(c117.blueF(), 0.7, 1e-4);
    const QColor c122 = bd->modfab->farbe[122];
    EXPECT_EQ(c122.red(), 0);
    EXPECT_NEAR(c122.greenF(), 0.4, 1e-4);
    EXPECT_NEAR(c122.blueF(), 0.45, 1e-4);
    int defined = 0;
    // Black counts as not defined here, so the number below is a lower bound that a genuinely
    // black entry does not raise.
    for (const QColor &c : bd->modfab->farbe) {
        EXPECT_EQ(c.alpha(), 255);
        if (c != QColor(0, 0, 0))
            ++defined;
    }
    EXPECT_GE(defined, 120);
    // a light blue background and a dark blue-green among them
    EXPECT_GT(bd->modfab->farbe[0].blueF(), 0.9);
    EXPECT_GT(bd->modfab->farbe[0].lightnessF(), 0.9);
    EXPECT_LT(bd->modfab->farbe[45].lightnessF(), 0.3);
    EXPECT_GT(bd->modfab->farbe[45].greenF(), bd->modfab->farbe[45].redF());

    ASSERT_NE(bd->modfon, nullptr);
    EXPECT_EQ(bd->modfon->bezeichnung, QStringLiteral("KK Standard DejaVu"));
    EXPECT_DOUBLE_EQ(bd->modfon->hoehe[0], 3.6);
    EXPECT_DOUBLE_EQ(bd->modfon->hoehe[15], 2.8);
    // The table has 20 places and the built-in fonts do not fill them all: an unused place has
    // height 0 or an empty family.
    EXPECT_DOUBLE_EQ(bd->modfon->hoehe[19], 0.0);
    EXPECT_EQ(bd->modfon->familie[0], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bd->modfon->familie[13], QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(bd->modfon->familie[16], QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(bd->modfon->familie[17].isEmpty());
    EXPECT_EQ(bd->modfon->stil[18][1], 1);
    EXPECT_EQ(bd->modfon->stil[17][1], 0);

    ASSERT_NE(bd->modico, nullptr);
    EXPECT_EQ(bd->modico->bezeichnung, QStringLiteral("3D Icons mit Bildern"));
    EXPECT_TRUE(bd->modico->icoSet.isEmpty());

    ASSERT_NE(bd->modkey, nullptr);
    EXPECT_EQ(bd->modkey->bezeichnung, QStringLiteral("KK Standard Belegung mit crtl- Key"));
    // The blank entry at index 0 counts too, so the last key is at index 54, the end of the table
    // below.
    EXPECT_EQ(bd->modkey->anzahl, 55);
    EXPECT_EQ(bd->modkey->taste[0].key, 0u);
    // A sample of the table. In the modifier 1 is Ctrl and 2 is Shift, and they add up:
    // Ctrl+Shift+z has 3.
    const struct {
        int index;
        int key;
        quint8 mods;
        const char *name;
    } keys[] = {
        {1, Qt::Key_Tab, 0, "Tab"},           {2, Qt::Key_Backtab, 2, "Shift+Backtab"},
        {11, Qt::Key_Home, 1, "Ctrl+Home"},   {17, Qt::Key_Delete, 0, "Del"},
        {18, Qt::Key_Backspace, 0, "Backspace"}, {20, Qt::Key_Insert, 0, "Ins"},
        {21, Qt::Key_Space, 0, "Space"},      {26, Qt::Key_Z, 3, "Ctrl+Shift+z"},
        {30, Qt::Key_Print, 1, "Ctrl+Print"}, {33, Qt::Key_F5, 1, "Ctrl+F5"},
        {37, Qt::Key_Escape, 0, "Esc"},       {38, Qt::Key_Return, 0, "Return"},
        {42, Qt::Key_F1, 0, "F1"},            {46, Qt::Key_F3, 2, "Shift+F3"},
        {49, Qt::Key_PageUp, 0, "PgUp"},      {50, Qt::Key_PageDown, 0, "PgDown"},
        {54, Qt::Key_F, 3, "Ctrl+Shift+f"},
    };
    for (const auto &k : keys) {
        EXPECT_EQ(bd->modkey->taste[k.index].key, quint32(k.key)) << k.name;
        EXPECT_EQ(bd->modkey->taste[k.index].modifier, k.mods) << k.name;
        EXPECT_EQ(bd->modkey->taste[k.index].name, QLatin1String(k.name));
    }

    ASSERT_NE(bd->modkno, nullptr);
    EXPECT_EQ(bd->modkno->bezeichnung, QStringLiteral("Licht Effekt"));
    EXPECT_EQ(bd->modkno->knoArt, 11);
    // Numbers and letter codes share this array, so it is compared as raw bytes.
    const quint8 kno[26] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 's', 't', 1, 0, 0, 0, 0, 2, 2, 2, 2};
    EXPECT_EQ(std::memcmp(bd->modkno->knoSchalter, kno, 26), 0);
    EXPECT_DOUBLE_EQ(bd->modkno->knoMass[1], 3.6);
    EXPECT_DOUBLE_EQ(bd->modkno->knoMass[3], 5.0);
    EXPECT_DOUBLE_EQ(bd->modkno->knoMass2, 1.4);
    EXPECT_EQ(bd->modkno->knoBild[0], QStringLiteral("blank_b99"));
    EXPECT_EQ(bd->modkno->knoBild[3], QStringLiteral("blank_b00"));
}

TEST_F(ModelLoadTest, CacheFileIsPreferred)
{
    // Starts as all zero, so whatever is not set below must load as 0 or empty; a value from the
    // built-in file would show.
    char des[640] = {};
    std::memcpy(des, "cache", 5);               // name at record offset 8
    des[104 - 8] = 1;                           // schalter[0]: keep the system palette
    const double mass2 = 12.5;
    // Goes to file position 560 - 8 = 552. Copied as bytes, since a char array need not be aligned
    // for a double.
    std::memcpy(des + 560 - 8, &mass2, 8);
    // The size is passed because the image is full of zero bytes; without it the array would end
    // after "cache".
    writeCache("des", QByteArray(des, sizeof des));

    loadModDefaults(&sink, bd.get());
    EXPECT_TRUE(sink.shown.empty());
    ASSERT_NE(bd->moddes, nullptr);
    EXPECT_EQ(bd->moddes->name, QStringLiteral("cache"));
    EXPECT_EQ(bd->moddes->schalter[0], 1);
    EXPECT_EQ(bd->moddes->schalter[1], 0);
    EXPECT_DOUBLE_EQ(bd->moddes->mass2, 12.5);
    // the others still come from the client
    ASSERT_NE(bd->modfon, nullptr);
    // Cache or built-in is decided for each name by itself: only des has a cache file here.
    EXPECT_EQ(bd->modfon->name, QStringLiteral("standard"));
}

TEST_F(ModelLoadTest, ShortCacheFileLeavesTheRestZero)
{
    // a full font file image of our own, cut after 500 bytes (record offset 508)
    char fon[1008] = {};
    // Heights lie at 216 with 8 bytes each, families at 376 with 32 each, so the 20 heights end
    // exactly where the families begin. Family 4 starts at 376 + 4 * 32 = 504 and is cut at 508.
    for (int i = 0; i < 20; ++i) {
        const double h = 1.0 + i;
        std::memcpy(fon + 216 - 8 + i * 8, &h, 8);
        const QByteArray fam = "Family" + QByteArray::number(i);
        std::memcpy(fon + 376 - 8 + i * 32, fam.constData(), size_t(fam.size()));
    }
    writeCache("fon", QByteArray(fon, 500));

    loadModDefaults(&sink, bd.get());
    // A short file is accepted without a message; only an empty or unopenable one is reported.
    EXPECT_TRUE(sink.shown.empty());
    ASSERT_NE(bd->modfon, nullptr);
    EXPECT_DOUBLE_EQ(bd->modfon->hoehe[19], 20.0);
    EXPECT_EQ(bd->modfon->familie[3], QStringLiteral("Family3"));   // ends at record offset 504
    EXPECT_EQ(bd->modfon->familie[4], QStringLiteral("Fami"));      // the 4 bytes up to 508
    for (int i = 5; i < 20; ++i)
        EXPECT_TRUE(bd->modfon->familie[i].isEmpty()) << i;
    // The image sets no name, so an empty one shows that the gaps were not filled from the
    // built-in file.
    EXPECT_TRUE(bd->modfon->name.isEmpty());
}

TEST_F(ModelLoadTest, EmptyCacheFileIsReportedAndKeepsTheRecord)
{
    writeCache("key", QByteArray());
    // A record with values of its own, so that a replaced or cleared one would be noticed.
    bd->modkey = new KcsmodkeyClass();
    bd->modkey->anzahl = 7;
    bd->modkey->name = QStringLiteral("before");

    loadModDefaults(&sink, bd.get());
    // One message in all: the other five names load quietly.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].id, 26);
    // Only the path and the blank after it are compared; what follows is left open.
    EXPECT_TRUE(sink.shown[0].extra.startsWith(cacheDir + QStringLiteral("/key "))) << sink.shown[0].extra.toStdString();
    // the built-in key table is not tried for that name
    EXPECT_EQ(bd->modkey->name, QStringLiteral("before"));
    EXPECT_EQ(bd->modkey->anzahl, 7);
    // the loader went on with the next name
    ASSERT_NE(bd->modkno, nullptr);
    EXPECT_EQ(bd->modkno->knoArt, 11);
}

TEST_F(ModelLoadTest, UnopenableCacheFileIsReported)
{
    // a folder by the file's name exists but cannot be opened as a file
    ASSERT_TRUE(QDir().mkpath(cacheDir + QStringLiteral("/ico")));
    loadModDefaults(&sink, bd.get());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].id, 25);
    EXPECT_TRUE(sink.shown[0].extra.startsWith(cacheDir + QStringLiteral("/ico "))) << sink.shown[0].extra.toStdString();
    // No record existed before and none is created on failure, so users of the pointer must expect
    // null. The key record, which comes later, is loaded all the same.
    EXPECT_EQ(bd->modico, nullptr);
    EXPECT_NE(bd->modkey, nullptr);
}

TEST_F(ModelLoadTest, WithoutSinkNothingIsShownAndLoadingGoesOn)
{
    // An empty file takes the path that reports, so this run would call the sink if there were
    // one.
    writeCache("des", QByteArray());
    loadModDefaults(nullptr, bd.get());
    EXPECT_EQ(bd->moddes, nullptr);
    EXPECT_NE(bd->modfab, nullptr);
    EXPECT_NE(bd->modkno, nullptr);
}

TEST_F(ModelLoadTest, SecondLoadReplacesByAssignment)
{
    loadModDefaults(nullptr, bd.get());
    KcsmodfonClass *held = bd->modfon;
    // Without this change the second load could do nothing and the test would still pass.
    held->familie[0] = QStringLiteral("changed by the server");
    loadModDefaults(nullptr, bd.get());
    EXPECT_EQ(bd->modfon, held);   // readers keep their pointer
    // The content is overwritten inside the same object, so a local change does not outlive a
    // reload.
    EXPECT_EQ(bd->modfon->familie[0], QStringLiteral("DejaVu Sans"));
}

TEST(ModelFont, PixelsFromTheBaseHeight)
{
    // Height divided by the size of a pixel, cut to a whole number and at least 11: 3.0 / 0.25 =
    // 12, while 2.0 / 0.25 = 8 is raised to 11.
    EXPECT_EQ(modelFontPixels(3.0, 0.25), 12);
    EXPECT_EQ(modelFontPixels(2.0, 0.25), 11);    // the minimum
    EXPECT_EQ(modelFontPixels(3.6, 0.2645833), 13);   // 96 dpi: 13.6 truncated
    // A scale of zero or below gives 0 and not the minimum, so the caller can tell that no size
    // could be worked out.
    EXPECT_EQ(modelFontPixels(3.0, 0.0), 0);      // no scale: the caller takes 11 points
    EXPECT_EQ(modelFontPixels(3.0, -1.0), 0);
    EXPECT_EQ(modelFontPixels(0.0, 0.25), 11);
    // Not a number and 1e9 / 0.25 = 4e9 both fall back to 11: neither fits an int, and converting
    // such a value is undefined in C++.
    EXPECT_EQ(modelFontPixels(std::nan(""), 0.25), 11);
    EXPECT_EQ(modelFontPixels(1e9, 0.25), 11);
}

} // namespace
