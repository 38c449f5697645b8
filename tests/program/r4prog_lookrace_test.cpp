// r4prog_lookrace_test.cpp: the connection replaces the program colour record and the
// colour model a thousand times while the GUI thread resolves colours and fonts; every
// answer comes whole from one record, and records are never seen going backwards.
#include "core/modelrecords.h"
#include "net/records/kcsprofab.h"
#include "progfixture.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QTest>

namespace {
using namespace TestRec;

constexpr int generations = 1000;

// Generation g paints with its parity p: colour n is (p, n odd, p) in full components,
// so a colour taken half from one record and half from another shows red != blue.
// Program fonts of an even generation are "FamA" 2 mm high, of an odd one "FamB" 3 mm.
QByteArray programColours(int g)
{
    const float p = float(g % 2);
    QByteArray rec = record('s', 9, 6504);
    for (int i = 0; i < KcsprofabClass::farbCount; ++i) {
        putFloat(rec, 104 + 12 * i, p);
        putFloat(rec, 104 + 12 * i + 4, float(i % 2));
        putFloat(rec, 104 + 12 * i + 8, p);
    }
    for (int i = 0; i < KcsprofabClass::fontCount; ++i)
        putDouble(rec, 1304 + 8 * i, g % 2 ? 3.0 : 2.0);
    putUtf8(rec, 1512, 40, QString::number(g));   // name of colour 1: the generation
    putUtf8(rec, 6344, 32, g % 2 ? QStringLiteral("FamB") : QStringLiteral("FamA"));
    return rec;
}

QByteArray colourModel(int g)
{
    const float p = float(g % 2);
    QByteArray rec = record('s', 3, 1628);
    putText(rec, 8, 16, QString::number(g));
    for (int e = 0; e < modFarbeCount; ++e) {
        putFloat(rec, 104 + 12 * e, p);
        putFloat(rec, 104 + 12 * e + 4, float(e % 2));
        putFloat(rec, 104 + 12 * e + 8, p);
    }
    return rec;
}

// A colour of some generation's entry: red and blue agree and green is the entry's own.
bool whole(const QColor &c, int entry)
{
    return (c.red() == 0 || c.red() == 255) && c.blue() == c.red() && c.green() == (entry % 2 ? 255 : 0);
}

class LookRaceTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        savedToken = baseData.sessionToken;
        baseData.sessionToken = std::make_shared<const QByteArray>(48, 't');   // server colours wanted
        savedPalette = QApplication::palette();
        savedFab = copyOf(baseData.modfab);
        savedFabServer = copyOf(baseData.modfabServer);
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        QCoreApplication::processEvents();   // installs still queued
        delete baseData.modfab;
        baseData.modfab = savedFab;
        delete baseData.modfabServer;
        baseData.modfabServer = savedFabServer;
        baseData.sessionToken = savedToken;
        QApplication::setPalette(savedPalette);
    }
    static KcsmodfabClass *copyOf(const KcsmodfabClass *r) { return r ? new KcsmodfabClass(*r) : nullptr; }

    std::shared_ptr<const QByteArray> savedToken;
    QPalette savedPalette;
    KcsmodfabClass *savedFab = nullptr;
    KcsmodfabClass *savedFabServer = nullptr;
};

TEST_F(LookRaceTest, thousandReplacementsWhileTheGuiResolves)
{
    for (int g = 0; g < generations; ++g)
        server.sendRecords({programColours(g), colourModel(g)});

    int lastProgram = -1, lastModel = -1, programFlips = 0, rounds = 0;
    int seenParity = -1;
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        ++rounds;
        // program colours: 0 and 1 name entry 0, n names entry n - 1; once a record
        // has come, there is always one
        for (int n : {0, 1, 2, 51, 100}) {
            const int entry = n <= 1 ? 0 : n - 1;
            const bool had = prog->getProgfab() != nullptr;
            const QColor c = prog->getModCol(char(n));
            const QColor b = prog->getModBrush(char(n)).color();
            if (!had)
                continue;
            ASSERT_TRUE(whole(c, entry)) << "code " << n << " " << c.name().toStdString();
            ASSERT_TRUE(whole(b, entry)) << "brush " << n << " " << b.name().toStdString();
            if (c.red() / 255 != seenParity) {
                seenParity = c.red() / 255;
                ++programFlips;
            }
        }
        // model colours, installed between event rounds; the model before the first
        // has no number for a name
        bool ours = false;
        const int model = baseData.modfab ? baseData.modfab->name.toInt(&ours) : -1;
        if (ours) {
            for (int code : {-1, -2, -64, -127}) {
                const QColor c = prog->getModCol(char(code));
                ASSERT_TRUE(whole(c, -code - 1)) << "code " << code << " " << c.name().toStdString();
            }
            ASSERT_GE(model, lastModel);
            lastModel = model;
        }
        // program fonts built anew from whatever record is current: family and height
        // always of the same generation (0.5 mm per pixel down)
        prog->deleteFonts();
        for (int n : {0, 5, 11}) {
            const QFont *f = prog->getFont(n);
            ASSERT_NE(f, nullptr);
            if (f->family() == QStringLiteral("FamA")) {
                ASSERT_EQ(f->pixelSize(), 4) << n;
            } else if (f->family() == QStringLiteral("FamB")) {
                ASSERT_EQ(f->pixelSize(), 6) << n;
            }
        }
        // never an older record after a newer one
        if (const auto pf = prog->getProgfab()) {
            const int g = pf->farbName[0].toInt();
            ASSERT_GE(g, lastProgram);
            lastProgram = g;
        }
        if (lastProgram == generations - 1 && lastModel == generations - 1)
            break;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(lastProgram, generations - 1);
    ASSERT_EQ(lastModel, generations - 1);
    // the last model's announcement (event 1061, which builds the palette) may still be on
    // its way from the connection's thread: wait for it rather than one round of events
    const QColor lastWindow(255, 255, 255);   // code -6, entry 5 of the odd last generation
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::palette().color(QPalette::Active, QPalette::Window) == lastWindow; }, 10000));

    // the last generation is odd: full red and blue everywhere, fonts "FamB" 3 mm
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(prog->getModCol(char(n)), QColor(255, (n - 1) % 2 ? 255 : 0, 255)) << n;
    for (int e = 0; e < modFarbeCount; ++e)
        EXPECT_EQ(prog->getModCol(char(-e - 1)), QColor(255, e % 2 ? 255 : 0, 255)) << e;
    ASSERT_NE(baseData.modfabServer, nullptr);
    EXPECT_EQ(baseData.modfabServer->name, QString::number(generations - 1));
    prog->deleteFonts();
    EXPECT_EQ(prog->getFont(3)->family(), QStringLiteral("FamB"));
    EXPECT_EQ(prog->getFont(3)->pixelSize(), 6);
    // event 1061 built the palette from the last model: Window is code -6, entry 5
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(255, 255, 255));
    RecordProperty("rounds", rounds);
    RecordProperty("programFlips", programFlips);
}

} // namespace
