// gchart_thread_test.cpp: a chart built off the GUI thread, as the connection builds
// it, takes copies of its fonts and leaves the controller's fonts and messages alone.
#include "paintfixture.h"

#include "core/basedata.h"
#include "graphics/gchart.h"
#include "support/testrecords_chart.h"

#include <QWidget>

#include <memory>
#include <thread>

namespace {

TEST_F(PaintTest, ChartBuiltOffTheGuiThreadTakesCopiesOfItsFonts)
{
    // A program font while the program has no colour record yet: asking the
    // controller for it reports message 155, which only the GUI thread may show.
    QWidget mainWidget;
    prog->setMainWidget(&mainWidget);
    const quint16 savedPsPort = baseData.psPort;
    baseData.psPort = 9;   // head-less: a message is logged, never shown
    Ptx *savedTexts = baseData.ptxDwo;
    baseData.ptxDwo = nullptr;   // the log names a message without a text table by its number
    TestRec::ChartDef def;
    def.fontA = 3;
    def.fontB = 4;
    const QByteArray rec = TestRec::kcgchart(def, 1760);
    const qint64 mark = ProgLog::instance().mark();
    std::unique_ptr<Gchart> chart;
    std::thread connection([&] {
        chart = std::make_unique<Gchart>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                         prog.get());
    });
    connection.join();
    baseData.psPort = savedPsPort;
    baseData.ptxDwo = savedTexts;
    prog->setMainWidget(nullptr);

    ASSERT_TRUE(chart);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("id to high:155")), 0);
    // without a colour record a program font is the model's first
    EXPECT_EQ(chart->textFont, prog->fontCopy(-1));
    EXPECT_EQ(chart->skalFont, prog->fontCopy(-1));
    EXPECT_GT(chart->lineA, 0);
}

} // namespace
