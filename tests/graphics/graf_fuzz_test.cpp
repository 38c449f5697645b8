// graf_fuzz_test.cpp: a vector graphic fed 100,000 random element and path records
// (fixed seed) stays consistent and paints; run it under the sanitizer build.
#include "graffixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace TestRec;

class Random {
public:
    explicit Random(quint32 seed) : rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    T pick(std::initializer_list<T> from) { return *(from.begin() + below(int(from.size()))); }

    // Mostly ordinary numbers, now and then one no drawing can use.
    float number()
    {
        switch (below(12)) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity() * (chance(50) ? 1 : -1);
        case 2: return pick<float>({1e7f, -1e7f, 2.6e6f, 3e30f, -3e38f, 1e-40f, 0.0f, -0.0f});
        case 3: return float(below(6));   // small indices and angles
        default: return std::uniform_real_distribution<float>(-300, 300)(rng);
        }
    }

    std::mt19937 rng;
};

QByteArray randomRecord(Random &r, int paths)
{
    const quint16 typ = r.chance(5) ? quint16(r.below(65536))
                                    : r.pick<quint16>({1, 2, 3, 4, 5, 257, 258, 259, 260, 262, 513, 514, 515, 515, 515,
                                                       515, 769, 770, 771, 772, 773, 774, 775, 0});
    const quint8 stru = r.chance(90) ? quint8(1 + r.below(6)) : quint8(r.below(256));
    const quint8 fkt = quint8(r.chance(90) ? r.below(4) : r.below(256));
    QByteArray rec = kcgrafel(fkt, stru, typ, quint32(r.below(30)));
    for (int off = 16; off < 72; off += 4)
        putFloat(rec, off, r.number());
    putU8(rec, 17, quint8(r.below(256)) & (r.chance(97) ? 0xFE : 0xFF));   // shadows are rare: they cost
    putU8(rec, 18, quint8(r.below(256)));
    putU8(rec, 19, quint8(r.below(256)));
    if (typ == 515)
        putU8(rec, 16, r.chance(90) ? r.pick<quint8>({1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 30, 31, 100, 101})
                                    : quint8(r.below(256)));
    // path indices: often the next new one, mostly one near the list, now and then any
    if (typ == 515 || typ == 262 || typ == 775)
        putU32(rec, 20, quint32(r.chance(30)   ? paths
                                : r.chance(90) ? r.below(paths + 3) - 1
                                               : qint32(r.rng())));
    if (typ == 259 || (typ == 515 && r.chance(30)))
        putUtf8(rec, 36, 36, QStringLiteral("Wörter %1").arg(r.below(1000)));
    if (r.chance(5))
        rec.truncate(r.below(80));
    return rec;
}

TEST_F(GrafTest, HundredThousandRandomRecordsLeaveAConsistentGraphicThatPaints)
{
    Random rnd(0x64a7f1);
    TestRec::Gpos pos;
    pos.pos = 13;
    pos.gro = 19;
    auto g = graf(pos, 0x01);
    int paints = 0;
    for (int i = 0; i < 100000; ++i) {
        const QByteArray rec = randomRecord(rnd, g->pathCount());
        // exactly the record's bytes on the heap: a read past them is a fault the sanitizer names
        std::vector<uchar> exact(rec.begin(), rec.end());
        g->addElement(exact.empty() ? nullptr : exact.data(), quint32(exact.size()));
        if (i % 1000 == 999)
            messageTexts();   // drained, so that the posted messages do not pile up
        if (i % 20000 == 19999) {
            QImage img(160, 120, QImage::Format_RGB32);
            QPainter p(&img);
            const QTransform before = p.worldTransform();
            g->paint(&p, nullptr, nullptr, false);
            EXPECT_EQ(p.worldTransform(), before);
            ++paints;
        }
    }
    messageTexts();
    QCoreApplication::removePostedEvents(prog.get());
    EXPECT_EQ(paints, 5);

    // what stayed: no refused type, only known structures, only usable numbers
    const QVector<GrafElement> list = g->elementList();
    EXPECT_GT(list.size(), 1000);
    for (const GrafElement &e : list) {
        ASSERT_NE(e.typ(), 513);
        ASSERT_NE(e.typ(), 514);
        ASSERT_NE(e.typ(), 515);
        ASSERT_GE(e.u8(9), 1);
        ASSERT_LE(e.u8(9), 6);
        if (e.typ() == 257 || e.typ() == 258 || e.typ() == 774) {
            for (quint32 off = 16; off <= 28; off += 4)
                ASSERT_TRUE(std::isfinite(e.f(off)) && std::fabs(e.f(off)) <= 1e7) << e.f(off);
        }
    }
    EXPECT_GT(g->pathCount(), 200);
    const Conv *conv = prog->getConv();
    EXPECT_LE(g->posBlock.width, conv->pix2mmH(QWIDGETSIZE_MAX));
    EXPECT_LE(g->posBlock.height, conv->pix2mmV(QWIDGETSIZE_MAX));
    EXPECT_GT(g->posBlock.width, 0);

    // the graphic still paints and leaves the painter as it found it
    QImage img(160, 120, QImage::Format_RGB32);
    QPainter p(&img);
    p.setClipRect(10, 10, 100, 100);
    const QTransform before = p.worldTransform();
    const QRegion clip = p.clipRegion();
    g->paint(&p, nullptr, nullptr, false);
    EXPECT_EQ(p.worldTransform(), before);
    EXPECT_EQ(p.clipRegion(), clip);
    EXPECT_EQ(p.pen(), QPen());
}

} // namespace
