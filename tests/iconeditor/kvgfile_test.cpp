// kvgfile_test.cpp: the vector icon file: every element kind read and written back to
// the same bytes, image elements with their PNG padding, the header (length, size
// limits, stamp) and malformed files that must read safely.
#include "core/basedata.h"
#include "iconeditor/ficowidget.h"
#include "iconeditor/kvgformat.h"
#include "kvgbuilder.h"
#include "net/records/kcaclasses.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
using namespace KvgBuild;

// Reads file into a fresh canvas and writes every element back.
QByteArray roundTrip(const QByteArray &file, FicoWidget &canvas)
{
    // The header bytes never enter the result, so a caller compares it with the records alone and
    // not with the whole file.
    canvas.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    QByteArray out;
    for (const auto &e : canvas.elements())
        out += FicoWidget::recordBytes(*e->e);
    return out;
}

// One record of every kind but the image, with values in every field group.
QByteArray everyKind()
{
    QByteArray all;
    // rect puts the colour at 160 to 175 and the pattern byte at 197. The writes below land beside
    // them, at 152, 192, 196 and 198, so nothing set by the builder is overwritten.
    QByteArray r1 = rect(1, 2, 30, 40, QColor(10, 20, 30, 40));
    putF64(r1, 152, 12.5);
    putI32(r1, 160 + 32, 135);
    r1[160 + 36] = 3;
    r1[160 + 38] = 50;
    all += r1;
    QByteArray r2 = record(2, 208, 3, 4, 20, 10);
    putColour(r2, 152, Qt::darkGray);
    putF64(r2, 192, 2.5);
    r2[201] = 7;
    all += r2;
    QByteArray r3 = record(3, 232, 5, 6, 50, 60);
    putF64(r3, 176, 30);
    putF64(r3, 184, 90);
    all += r3;
    // The count at 176 and the record length must agree: three points of 16 bytes from 184 on end
    // at 184 + 48 = 232, with the last y at 224.
    QByteArray r4 = record(4, 184 + 3 * 16);
    putI32(r4, 176, 3);
    for (int i = 0; i < 3; ++i) {
        putF64(r4, 184 + 16 * i, i * 1.5);
        putF64(r4, 192 + 16 * i, i * 2.5);
    }
    all += r4;
    // Path entries are 24 bytes and start at 224, right after the count at 220, so two of them
    // make the record 272 bytes long.
    QByteArray r5 = record(5, 224 + 2 * 24);
    putI32(r5, 220, 2);
    pathEntry(r5, 0, 'm', 0, 0, 1, 1);
    pathEntry(r5, 1, 'c', 4, 1, 9, 9);
    all += r5;
    // A text record has a fixed length. Text goes in as two bytes per character, low byte first,
    // and the zero fill behind it ends the string. The a-umlaut has its high bit set, so sign or
    // charset mistakes would show in the comparison.
    QByteArray r6 = record(6, 624, 7, 8);
    putText(r6, 240, QStringLiteral("Ab\u00e4"));
    putText(r6, 368, QStringLiteral("DejaVu Sans"));
    r6[234] = char(100);
    all += r6;
    // Only the x values at 224 and 240 are set; both y values stay zero from the builder.
    QByteArray r8 = record(8, 224 + 2 * 16);
    putI32(r8, 220, 2);
    putF64(r8, 224, 4);
    putF64(r8, 240, 44);
    all += r8;
    QByteArray r9 = record(9, 200, 1, 1, 16, 16);
    r9[192] = 3;
    r9[193] = 12;
    all += r9;
    return all;
}

TEST(KvgFile, EveryKindWritesBackTheSameBytes)
{
    FicoWidget canvas(nullptr, QSize(64, 64), nullptr);
    const QByteArray records = everyKind();
    const QByteArray out = roundTrip(header(64, 64) + records, canvas);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(out.toHex(), records.toHex());
    // numbered in file order
    ASSERT_EQ(canvas.elements().size(), 8u);
    for (size_t i = 0; i < canvas.elements().size(); ++i)
        EXPECT_EQ(canvas.elements()[i]->nr, qint32(i + 1));
    // a new element takes the next number
    elemintTyp *next = canvas.newEli(new elemTyp(200));
    // Eight elements were read, so the next number is 9. The new entry is not in the canvas list,
    // so the test has to delete it.
    EXPECT_EQ(next->nr, 9);
    delete next;
}

TEST(KvgFile, PngPaddingAddsItsRemainderModuloEight)
{
    // n + n mod 8, not n rounded up to a multiple of 8
    EXPECT_EQ(Kvg::paddedPngSize(13), 18);
    EXPECT_EQ(Kvg::paddedPngSize(16), 16);
    // 7 mod 8 is 7, which gives 14: the padded size need not be a multiple of 8 itself.
    EXPECT_EQ(Kvg::paddedPngSize(7), 14);
    EXPECT_EQ(Kvg::paddedPngSize(0), 0);
}

// Two different images go through the canvas, are written as records behind a header and are read
// into a second canvas. The PNG is encoded again here, so the expected lengths and bytes do not
// come from recordBytes.
TEST(KvgFile, ImageElementsCarryTheirOwnPngAndReadBack)
{
    FicoWidget canvas(nullptr, QSize(32, 32), nullptr);
    QImage a(8, 4, QImage::Format_ARGB32);
    a.fill(QColor(255, 0, 0));
    QImage b(3, 3, QImage::Format_ARGB32);
    // Colour and alpha differ from pixel to pixel, so a swapped axis or channel, or a lost alpha,
    // shows up after reading back.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            b.setPixelColor(x, y, QColor(40 * x, 70 * y, 255, 128 + 20 * x));
    canvas.elemNewImg(&a, 1, 2);
    canvas.elemNewImg(&b, 5, 6);
    QByteArray file = header(32, 32);
    QList<int> pngSizes;
    for (const auto &e : canvas.elements()) {
        // the decoded image lies beside the record, never in it
        for (int i = 168; i < 176; ++i)
            EXPECT_EQ(e->e->rec[size_t(i)], 0) << i;
        const QByteArray rec = FicoWidget::recordBytes(*e->e);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        e->e->image.save(&buf, "PNG", -1);
        const int n = png.size();
        // The stored size counts the padding too. A PNG of 13 bytes would give 18 here, a record
        // length of 176 + 18 = 194 and five zero bytes at the end.
        EXPECT_EQ(getI32(rec, 152), n + n % 8);
        EXPECT_EQ(getI32(rec, 4), 176 + n + n % 8);
        EXPECT_EQ(rec.size(), 176 + n + n % 8);
        EXPECT_EQ(rec.mid(168, 8), QByteArray(8, '\0'));
        EXPECT_EQ(rec.mid(176, n), png);
        EXPECT_EQ(rec.mid(176 + n), QByteArray(n % 8, '\0'));
        pngSizes.append(n);
        file += rec;
    }
    ASSERT_EQ(pngSizes.size(), 2);
    EXPECT_NE(pngSizes.at(0), pngSizes.at(1));   // each with the byte count of its own PNG

    // A fresh canvas, so the images can come only from the file bytes.
    FicoWidget again(nullptr, QSize(32, 32), nullptr);
    again.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    ASSERT_EQ(again.elements().size(), 2u);
    EXPECT_EQ(again.elements()[0]->e->image.pixelColor(7, 3), QColor(255, 0, 0));
    EXPECT_EQ(again.elements()[1]->e->image.size(), QSize(3, 3));
    // Pixel (2, 1) was set to 40 * 2 = 80, 70 * 1 = 70, 255 and alpha 128 + 20 * 2 = 168.
    EXPECT_EQ(again.elements()[1]->e->image.pixelColor(2, 1), QColor(80, 70, 255, 168));
    // In memory the record is back to 184 bytes, whatever the length of the PNG in the file; the
    // pixels are held in image.
    EXPECT_EQ(again.elements()[1]->e->size(), 184u);
}

TEST(KvgFile, HeaderLengthDecidesWhereElementsStart)
{
    FicoWidget canvas(nullptr, QSize(64, 64), nullptr);
    // A reference to the canvas's own header buffer. The fill marks its bytes, so those that
    // reading leaves alone can be told from those it copies.
    QByteArray &kept = canvas.header();
    kept.fill(char(0xAB));
    const QByteArray r = rect(1, 1, 5, 5, Qt::red);
    // The rectangle starts at 400. A reader that assumed 496 would begin 96 bytes inside it and
    // find no valid record.
    QByteArray file = header(40, 50, 400) + r;
    ASSERT_EQ(file.size(), 400 + 200);
    const QRectF got = canvas.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size());
    EXPECT_EQ(got, QRectF(0, 0, 40, 50));
    ASSERT_EQ(canvas.elements().size(), 1u);
    EXPECT_EQ(canvas.elements()[0]->e->kind(), 1);
    // only 400 header bytes are taken over
    EXPECT_EQ(uchar(kept.at(399)), 0);
    EXPECT_EQ(uchar(kept.at(400)), 0xAB);
    EXPECT_EQ(uchar(kept.at(495)), 0xAB);
}

struct SideCase {
    const char *name;
    int width, height;
    QRectF expected;
};

class KvgSides : public ::testing::TestWithParam<SideCase> {};

// A side is accepted from 9 to 1024. One outside that range becomes 256 on its own, while the
// other side keeps its value.
TEST_P(KvgSides, OutOfRangeSidesReadAs256)
{
    const SideCase &c = GetParam();
    FicoWidget canvas(nullptr, QSize(64, 64), nullptr);
    const QByteArray file = header(c.width, c.height);
    EXPECT_EQ(canvas.builtElems(reinterpret_cast<const uchar *>(file.constData()), file.size()), c.expected);
}

const SideCase sideCases[] = {
    {"width1025", 1025, 40, QRectF(0, 0, 256, 40)},
    {"height8", 30, 8, QRectF(0, 0, 30, 256)},
    {"limitsStay", 9, 1024, QRectF(0, 0, 9, 1024)},
};
// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Header, KvgSides, ::testing::ValuesIn(sideCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KvgFile, StampTakesTheClockAndAtMostFortyCharactersOfTheUser)
{
    // baseData is shared by the whole process, so the login is put back at the end. The checks
    // between are EXPECTs, which do not leave the test early and skip that.
    const auto saved = baseData.loginReply();
    auto login = std::make_shared<KcasloginClass>();
    // Three characters are replaced by three, so the name stays 50 long and ten have to be cut
    // off.
    login->user = QString(50, QLatin1Char('u')).replace(0, 3, QStringLiteral("Ana"));
    baseData.setLoginReply(login);
    FicoWidget canvas(nullptr, QSize(48, 32), nullptr);
    // A fixed clock makes the stamp predictable; a second value further down tells the two stamps
    // apart.
    canvas.minuteClock = [] { return qint32(1036141920 + 77); };
    canvas.elemKvgHead(true);
    // A reference, so the checks after the second elemKvgHead call see the new bytes without
    // fetching the header again.
    const QByteArray &h = canvas.header();
    EXPECT_EQ(h.size(), 496);
    EXPECT_EQ(h.mid(152, 4), QByteArray(".kvg"));
    EXPECT_EQ(getI32(h, 4), 496);
    EXPECT_EQ(getI32(h, 160), 48);
    EXPECT_EQ(getI32(h, 164), 32);
    EXPECT_EQ(getI32(h, 168), 1036141920 + 77);
    EXPECT_EQ(getI32(h, 172), 0);
    // 40 units, the 40th a 'u' and no NUL after it inside the field
    EXPECT_EQ(h.at(176), 'A');
    EXPECT_EQ(h.at(176 + 2 * 39), 'u');
    // The name at 176 takes 40 * 2 = 80 bytes and ends at 255. The second name field starts at 256
    // and must still be empty after a call with true.
    EXPECT_EQ(h.mid(256, 80), QByteArray(80, '\0'));
    canvas.minuteClock = [] { return qint32(1036141920 + 99); };
    canvas.elemKvgHead(false);
    // A call with false fills only the second pair, the time at 172 and the name at 256; the first
    // time stays.
    EXPECT_EQ(getI32(h, 168), 1036141920 + 77);
    EXPECT_EQ(getI32(h, 172), 1036141920 + 99);
    EXPECT_EQ(h.at(256), 'A');
    baseData.setLoginReply(saved);
}

// Malformed files: each reads without touching bytes outside the data, keeps the
// records before the bad one and says why it stopped.
struct BadCase {
    const char *name;
    QByteArray file;
    size_t recordsKept;
    bool ok;
};

QByteArray withRecords(const QList<QByteArray> &recs)
{
    QByteArray f = header(32, 32);
    for (const QByteArray &r : recs)
        f += r;
    return f;
}

// Works for a header as well as a record, since both keep their length at offset 4. The argument
// is a copy, so okRect stays intact for the other cases.
QByteArray withLength(QByteArray r, qint32 len)
{
    putI32(r, 4, len);
    return r;
}

// The offset depends on the kind: 176 for kind 4, 220 for kinds 5 and 8, and 152 for the PNG size
// of kind 7.
QByteArray withCount(QByteArray r, int at, qint32 n)
{
    putI32(r, at, n);
    return r;
}

QByteArray withKind(QByteArray r, int kind)
{
    r[1] = char(kind);
    return r;
}

QByteArray nanRect()
{
    QByteArray r = rect(1, 1, 4, 4, Qt::red);
    putF64(r, 8, std::numeric_limits<double>::quiet_NaN());
    putF64(r, 24, std::numeric_limits<double>::infinity());
    return r;
}

// Has to stand before badCases: objects in one source file are initialised in the order of their
// definition, and the table copies this one.
const QByteArray okRect = rect(0, 0, 2, 2, Qt::red);

// Several cases miss by the smallest step. Length 201 meets 200 remaining bytes, three path
// entries need 224 + 72 = 296 bytes in a record of 272, and a 9-byte PNG ends at 185 in a record
// of 184. countHuge times 16 bytes would overflow 32-bit arithmetic. The last case is a valid
// record with odd values, so it is kept and ok is true.
const BadCase badCases[] = {
    {"empty", QByteArray(), 0, false},
    {"headerLength4", withLength(header(32, 32), 4), 0, false},
    {"headerPastEnd", withLength(header(32, 32), 9999), 0, false},
    {"lengthZero", withRecords({okRect, withLength(okRect, 0)}), 1, false},
    {"lengthBeyondRest", withRecords({okRect, withLength(okRect, 201)}), 1, false},
    {"lengthBelowKind", withRecords({withLength(record(6, 624), 300)}), 0, false},
    {"kind0", withRecords({okRect, withKind(okRect, 0)}), 1, false},
    {"kind10", withRecords({withKind(okRect, 10)}), 0, false},
    {"countMinus1", withRecords({okRect, withCount(record(4, 200), 176, -1)}), 1, false},
    {"countHuge", withRecords({withCount(record(8, 256), 220, 0x7fffffff)}), 0, false},
    {"pathCountOneTooMany", withRecords({withCount(record(5, 224 + 48), 220, 3)}), 0, false},
    {"pngBeyondRecord", withRecords({withCount(record(7, 184), 152, 9)}), 0, false},
    {"truncatedTail", withRecords({okRect}) + QByteArray(5, '\1'), 1, false},
    {"nanReadsAsZero", withRecords({nanRect()}), 1, true},
};

class KvgBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(KvgBad, ReadsSafely)
{
    const BadCase &c = GetParam();
    // an exact-size copy, so a sanitizer sees any read past the data
    std::vector<uint8_t> data(c.file.begin(), c.file.end());
    // The parser is checked directly first, then through the canvas, which must keep the same
    // number of records.
    const Kvg::Parsed p = Kvg::parseFile(data.data(), data.size());
    EXPECT_EQ(p.records.size(), c.recordsKept);
    EXPECT_EQ(p.ok, c.ok) << p.reason;
    if (!c.ok) {
        EXPECT_FALSE(p.reason.empty());
    }
    FicoWidget canvas(nullptr, QSize(32, 32), nullptr);
    canvas.builtElems(data.data(), int(data.size()), QStringLiteral("bad.kvg"));
    EXPECT_EQ(canvas.elements().size(), c.recordsKept);
    for (const auto &e : canvas.elements())
        for (int off : {8, 16, 24, 32})
            EXPECT_TRUE(std::isfinite(e->e->d(off)));
}

INSTANTIATE_TEST_SUITE_P(Malformed, KvgBad, ::testing::ValuesIn(badCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(KvgFile, NonFiniteDoublesReadAsZero)
{
    const QByteArray r = nanRect();
    EXPECT_EQ(Kvg::getF64(reinterpret_cast<const uint8_t *>(r.constData()) + 8), 0.0);
    EXPECT_EQ(Kvg::getF64(reinterpret_cast<const uint8_t *>(r.constData()) + 24), 0.0);
    // NaN gives the lower bound, values beyond the range are clamped to it, and fractions are cut
    // towards zero, so -3.7 gives -3 and not -4.
    EXPECT_EQ(Kvg::toWhole(std::numeric_limits<double>::quiet_NaN(), -5, 5), -5);
    EXPECT_EQ(Kvg::toWhole(1e300, -5, 5), 5);
    EXPECT_EQ(Kvg::toWhole(-3.7, -5, 5), -3);
}

TEST(KvgFile, VectorMagicNeedsItsWholeWord)
{
    QByteArray f = header(32, 32);
    EXPECT_TRUE(Kvg::isKvg(reinterpret_cast<const uint8_t *>(f.constData()), size_t(f.size())));
    // The magic takes bytes 152 to 155, so at least 156 bytes are needed; with 155 its last letter
    // lies outside the data.
    EXPECT_FALSE(Kvg::isKvg(reinterpret_cast<const uint8_t *>(f.constData()), 155));
    f[155] = 'x';
    EXPECT_FALSE(Kvg::isKvg(reinterpret_cast<const uint8_t *>(f.constData()), size_t(f.size())));
}

} // namespace
