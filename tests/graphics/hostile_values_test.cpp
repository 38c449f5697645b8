// hostile_values_test.cpp: records from the scripted server whose sizes and numbers lie
// at the ends of their ranges (a button or a slider of 1e308 millimetres, pixels or
// symbol units, a chart row of the lowest sub-number): the client takes each without
// arithmetic past the ends of int (the sanitizer build's entry sanitize.hostile_values
// stops at the first such report), the widgets keep sizes a widget can have, and a
// chart row that can name no chart is reported.
#include "layoutfixture.h"

#include "graphics/gknopf.h"
#include "graphics/gregler.h"
#include "graphics/reglerwidget.h"
#include "support/testrecords.h"
#include "support/testrecords_chart.h"

#include <limits>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 100;
constexpr qint32 layNr = 1;
constexpr double huge = 1e308;
constexpr int widgetMost = QWIDGETSIZE_MAX;

struct Shape {
    const char *name;
    char kind;         // 'k' button, 'r' slider
    quint8 pos, gro;   // the position block's modes: 13 mm, 14 pixels; 18 symbol units, 19 mm
    double x, y, width, height;
};

const Shape shapes[] = {
    {"buttonPixels", 'k', 14, 0, huge, huge, huge, huge},
    {"buttonPixelsWide", 'k', 14, 0, 0, 0, huge, 10},
    {"buttonPixelsNegative", 'k', 14, 0, -huge, -huge, -huge, -huge},
    {"buttonMillimetres", 'k', 13, 19, huge, huge, huge, huge},
    {"buttonSymbolUnits", 'k', 0, 18, 0, 0, huge, huge},
    {"buttonNotANumber", 'k', 14, 19, std::numeric_limits<double>::quiet_NaN(), 0,
     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
    {"sliderHuge", 'r', 0, 0, huge, huge, huge, huge},
    {"sliderHugeVertical", 'r', 0, 0, 0, 0, 20, huge},
    {"sliderNegative", 'r', 0, 0, -huge, -huge, -huge, -huge},
};

class HostileValueTest : public LayoutNetTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        mark = ProgLog::instance().mark();
        win = giveWindow(winNr);
        server.sendRecords({kcglayoutIn(Laytyp::VER, layNr, winNr, 0, 0x02, QStringLiteral("top"))}, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !win->layouts.isEmpty(); }, 10000));
        win->widget->show();
    }
    Glayout *top() const { return static_cast<Glayout *>(win->layouts.value(0)); }

    R4winClass *win = nullptr;
    qint64 mark = 0;
};

void expectWidgetSized(const QWidget *w)
{
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->width(), 0);
    EXPECT_LE(w->width(), widgetMost);
    EXPECT_GE(w->height(), 0);
    EXPECT_LE(w->height(), widgetMost);
}

} // namespace

TEST_P(HostileValueTest, SizesAtTheEndsOfTheirRangeGiveWidgetsOfSizesAWidgetCanHave)
{
    const Shape &s = GetParam();
    Gpos g;
    g.pos = s.pos;
    g.gro = s.gro;
    g.evsub = 3;
    g.parevnr = winNr;
    g.parlayevnr = layNr;
    g.x = s.x;
    g.y = s.y;
    g.width = s.width;
    g.height = s.height;
    QByteArray rec;
    if (s.kind == 'k') {
        rec = kcgknopfIn(3, winNr, layNr, QStringLiteral("Riesig"));
        putGpos(rec, 40, g);
    } else {
        Regler r;
        r.flags = s.width > s.height ? 0x01 : 0;
        r.high = 10;
        r.textLen = 4;
        r.textType = 'H';
        r.g = g;
        rec = kcgregler(r);
    }
    server.sendRecords({rec}, 0);
    ASSERT_TRUE(serverSettled(mark));
    // laid out as the window lays out its objects: the slider is placed there
    top()->layBase(nullptr, win);
    top()->laySize(nullptr, win);
    if (s.kind == 'k') {
        expectWidgetSized(win->widget->findChild<Gknopf *>(QStringLiteral("GKNOPF_100_3")));
    } else {
        Gregler *r = firstOf<Gregler>(top());
        ASSERT_NE(r, nullptr);
        expectWidgetSized(r->widget);
    }
    EXPECT_TRUE(win->widget->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Records, HostileValueTest, ::testing::ValuesIn(shapes),
                         [](const auto &info) { return std::string(info.param.name); });

// A chart row's sub-number is its chart's plus a cell base: the lowest sub-number there
// is names no chart, which is said (726 for values, 727 for labels) and nothing else.
TEST_F(HostileValueTest, AChartRowOfTheLowestSubNumberNamesNoChart)
{
    server.sendRecords({kcgchartw(winNr, layNr, 0x80000000u, 0, 1, {ChartValueDef{}})}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgLog::instance().count(mark, QStringLiteral("(726)")) == 1; }, 10000));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("evsub:     2147483648")), 1);
}
