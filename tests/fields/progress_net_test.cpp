// progress_net_test.cpp: the transfer indicator of a controller whose connection runs
// against the scripted server: a transfer that stalls after the server's start stays
// on the indicator, readable with its file's name, for as long as it stalls.
#include "fields/indicatorfixture.h"
#include "functions/builtinmodel.h"
#include "program/overlayfixture.h"

#include "net/events/progressinfo.h"
#include "net/filelist.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTemporaryDir>

namespace {

using namespace overlaytest;

const QColor stripColour(40, 40, 60);     // -21
const QColor textColour(250, 250, 120);   // -60

class ProgressNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        baseData.modfab->farbe[21 - 1] = stripColour;
        baseData.modfab->farbe[60 - 1] = textColour;
        ProgNetTest::SetUp();
        server.setFileAnswers(true);
        ASSERT_TRUE(shown.showFor(*prog));
    }

    void TearDown() override
    {
        prog->setMainWidget(nullptr);
        ProgNetTest::TearDown();
    }

    // A quarter millimetre a pixel both ways: a strip of 24 pixels without a window
    // manager's title strip, as on a common screen.
    kcrbhwinfoTyp hardware() const override { return quarterBoth(); }

    Progress *indicator() const { return shown.indicator(); }

    BuiltInModel model;
    IndicatorWindow shown{defaultFileTimeout};   // the user's time-out, unchanged
    QTemporaryDir work;
};

TEST_F(ProgressNetTest, AStalledTransferStaysOnTheIndicatorWithItsName)
{
    const QString serverPath = QStringLiteral("KK/bilder/lager.png");
    const QString local = work.filePath(QStringLiteral("lager.png"));
    // small enough to show no indicator while it flows
    server.serveFile(serverPath, QByteArray(40000, 'x'));
    server.pauseAfterChunks(serverPath, 0);   // the start, then nothing
    QElapsedTimer clock;
    clock.start();
    prog->postFileRequest(downloadRequest('x', serverPath, local), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.fileRequests.size() == 1; }, 30000));

    for (const int second : {5, 20, 40}) {
        QTest::qWait(int(std::max<qint64>(0, second * 1000 - clock.elapsed())));
        SCOPED_TRACE(second);
        Progress *p = indicator();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        ASSERT_NE(p->transfer(), nullptr);
        EXPECT_EQ(p->transfer()->first, serverPath);
        EXPECT_EQ(p->transfer()->second, local);
        EXPECT_EQ(p->nameText(), QStringLiteral("lager.png"));
        // readable: as wide as the square and the name, in a font that fits the strip
        // and is not shrunk to a few pixels
        const QFontMetricsF fm(p->nameFont());
        EXPECT_GE(p->width(), p->height() + fm.horizontalAdvance(p->nameText()));
        EXPECT_LE(fm.height(), p->height());
        EXPECT_GE(fm.height(), 10);
        const QImage img = p->grab().toImage();
        if (second == 5) {
            ASSERT_TRUE(img.save(pictureDir() + QStringLiteral("/progress_stalled.png")));
        }
        const QRect nameArea(p->height() + 1, 0, img.width() - p->height() - 1, img.height());
        EXPECT_GT(countNear(img, nameArea, textColour, 60), 10);
    }

    // the rest comes: the file is whole, and the indicator goes a second after its end
    server.releaseFile(serverPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(local).size() == 40000; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator() && !indicator()->isVisible(); }, 10000));
}

} // namespace
