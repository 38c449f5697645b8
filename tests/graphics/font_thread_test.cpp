// font_thread_test.cpp: the controller's font table used from a connection thread,
// which measures the objects it builds, while the GUI thread asks for the same fonts
// and resizes them in place.
#include "textfixture.h"

#include "graphics/gfeld.h"
#include "support/testrecords.h"

#include <QSemaphore>

#include <thread>

namespace {

constexpr int modelFonts = 20;

TestRec::Feld feld()
{
    TestRec::Feld f;
    f.g.evsub = 1;
    f.label = QStringLiteral("Kundennummer");
    f.structName = QStringLiteral("kunde");
    f.fieldName = QStringLiteral("nummer");
    f.shortName = f.fieldName;
    return f;
}

struct Measured {
    double lineH = 0;
    double labelW = 0;
};

Measured measureField(R4prog *prog)
{
    const QByteArray rec = TestRec::kcgfeld(feld());
    Gfeld field(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()), prog);
    return {field.lineH, field.labelW};
}

class FontThreadTest : public TextTest {};

TEST_F(FontThreadTest, BothThreadsShareOneFontPerNumberAndMeasureAlike)
{
    // each round a fresh controller, whose fonts both threads make at the same moment
    for (int round = 0; round < 30; ++round) {
        auto p = std::make_unique<R4prog>(1, quarterMillimetre());
        QFont *theirs[modelFonts] = {};
        int theirSize[modelFonts] = {};
        Measured theirField;
        QSemaphore ready;
        std::thread connection([&] {
            ready.release();
            for (int i = 0; i < modelFonts; ++i) {
                QFont value;
                theirs[i] = p->getFont(-1 - i, &value);
                theirSize[i] = value.pixelSize();
            }
            theirField = measureField(p.get());
        });
        ready.acquire();
        // the other way round, so that the two threads meet at some font
        QFont *mine[modelFonts] = {};
        for (int i = modelFonts - 1; i >= 0; --i)
            mine[i] = p->getFont(-1 - i);
        p->initAll(0);   // sets every font's size again, in place
        connection.join();

        for (int i = 0; i < modelFonts; ++i) {
            ASSERT_EQ(theirs[i], mine[i]) << "round " << round << " font " << -1 - i;
            // 6 mm at 0.5 mm per pixel down
            EXPECT_EQ(theirSize[i], mine[i]->pixelSize()) << "font " << -1 - i;
            EXPECT_EQ(theirSize[i], 12) << "font " << -1 - i;
        }
        const Measured here = measureField(p.get());
        EXPECT_EQ(theirField.lineH, here.lineH);
        EXPECT_EQ(theirField.labelW, here.labelW);
        EXPECT_GT(here.labelW, 0);
    }
}

} // namespace
