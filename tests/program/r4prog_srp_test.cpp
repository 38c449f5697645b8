// r4prog_srp_test.cpp: the model records and the program colour record arriving from
// the scripted server replace what the client holds and are announced to the controller.
#include "core/modelrecords.h"
#include "net/records/kcsprofab.h"
#include "progfixture.h"
#include "support/testrecords.h"

#include <QApplication>

namespace {
using namespace TestRec;

class SrpTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        savedToken = baseData.sessionToken;
        baseData.sessionToken = std::make_shared<const QByteArray>(48, 't');   // server colours wanted
        savedPalette = QApplication::palette();
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.sessionToken = savedToken;
        QApplication::setPalette(savedPalette);
    }
    std::shared_ptr<const QByteArray> savedToken;
    QPalette savedPalette;
};

TEST_F(SrpTest, modelRecordsAndShortProgramColourRecord)
{
    QByteArray des = record('s', 2, 648);
    putDouble(des, 144, 0.3);          // a measure: rounded to 0.25 by event 1060
    putU8(des, 104, 0);
    QByteArray fab = record('s', 3, 1628);
    putText(fab, 8, 16, QStringLiteral("blau"));
    putFloat(fab, 104 + 5 * 12, 1.0f);   // entry 5 (code -6): red
    QByteArray fon = record('s', 4, 1016);
    putDouble(fon, 216, 0.3);
    QByteArray kno = record('s', 5, 304);
    putDouble(kno, 136, 0.3);
    QByteArray key = record('s', 12, 6512);
    putU8(key, 111, 1);
    putU32(key, 112, 0x41);
    QByteArray ico = record('s', 13, 144);
    putText(ico, 112, 32, QStringLiteral("flach"));
    // a program colour record of 1000 bytes: colour 75's blue lies past its end
    QByteArray pro = record('s', 9, 1000);
    for (int n = 1; n <= 100; ++n) {
        const int at = 104 + 12 * (n - 1);
        for (int k = 0; k < 3; ++k) {
            if (at + 4 * k + 4 <= 1000)
                putFloat(pro, at + 4 * k, 1.0f);
        }
    }
    putFloat(pro, 104 + 12 * 2, 0.0f);   // colour 3: green and blue only
    server.sendRecords({des, fab, fon, kno, key, ico, pro});

    ASSERT_TRUE(QTest::qWaitFor([] {
        return baseData.modico && baseData.modico->icoSet == QStringLiteral("flach");
    }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return prog->getProgfab() != nullptr; }, 30000));
    QCoreApplication::processEvents();   // the announcing events
    EXPECT_DOUBLE_EQ(baseData.moddes->mass[0], 0.25);
    EXPECT_DOUBLE_EQ(baseData.modfon->hoehe[0], 0.25);
    EXPECT_DOUBLE_EQ(baseData.modkno->knoMass[0], 0.25);
    EXPECT_EQ(baseData.modkey->anzahl, 1);
    EXPECT_EQ(baseData.modkey->taste[0].key, 0x41u);
    ASSERT_NE(baseData.modfabServer, nullptr);
    EXPECT_EQ(baseData.modfabServer->name, QStringLiteral("blau"));
    EXPECT_EQ(baseData.modfab->farbe[5], QColor(255, 0, 0));
    // event 1061 built the palette from the server's colours
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(255, 0, 0));

    EXPECT_EQ(prog->getModCol(char(3)), QColor(0, 255, 255));
    EXPECT_EQ(prog->getModCol(char(74)), QColor(255, 255, 255));
    EXPECT_EQ(prog->getModCol(char(75)), QColor(255, 255, 0));
    for (int n = 76; n <= 100; ++n)
        EXPECT_EQ(prog->getModCol(char(n)), QColor(0, 0, 0)) << n;
    EXPECT_TRUE(prog->getProgfab()->farbName[0].isEmpty());
    EXPECT_TRUE(prog->getProgfab()->fontFamilie.isEmpty());
}

} // namespace
