// cell_dispose_test.cpp: a grid cell emptied for a new object by the connection: the
// objects that leave it, whose widgets live in the GUI thread, are deleted there,
// widget first.
#include "layoutfixture.h"

#include "graphics/gknopf.h"
#include "graphics/gregler.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace {

using namespace TestRec;

constexpr qint32 winNr = 100;
constexpr qint32 layNr = 1;

struct DisposeCase {
    const char *name;
    bool slider;   // else a button
};

class CellDisposeTest : public LayoutNetTest, public ::testing::WithParamInterface<DisposeCase> {};

// Before the fix the cell's old objects were deleted in the connection thread while
// their widgets still read them.
TEST_P(CellDisposeTest, ReplacedObjectGoesInTheGuiThreadAfterItsWidget)
{
    const qint64 mark = ProgLog::instance().mark();
    R4winClass *win = giveWindow(winNr);
    win->widget->show();
    QByteArray old;
    if (GetParam().slider) {
        Regler r;
        r.flags = 1;
        r.high = 10;
        r.g.evsub = 7;
        r.g.parevnr = winNr;
        r.g.parlayevnr = layNr;
        r.g.width = 20;
        r.g.height = 5;
        old = kcgregler(r);
    } else {
        old = kcgknopfIn(7, winNr, layNr, QStringLiteral("Alt"));
    }
    server.sendRecords({kcglayoutIn(Laytyp::GRI, layNr, winNr, 0, 0x02, QStringLiteral("grid")), old}, 0);
    ASSERT_TRUE(serverSettled(mark));
    auto *grid = static_cast<Glayout *>(win->layouts.value(0));
    ASSERT_NE(grid, nullptr);
    Gobj *record = nullptr;
    {
        QMutexLocker lock(&grid->mutex);
        ASSERT_EQ(grid->cells.size(), 1);
        ASSERT_EQ(grid->cells[0]->objects.size(), 1);
        record = grid->cells[0]->objects[0];
    }
    QPointer<QWidget> widget = qobject_cast<QWidget *>(record->element);
    ASSERT_FALSE(widget.isNull());
    QThread *deletedIn = nullptr;
    bool widgetGoneFirst = false;
    QObject::connect(record, &QObject::destroyed, [&] {
        deletedIn = QThread::currentThread();
        widgetGoneFirst = widget.isNull();
    });

    Gpos g;
    g.evsub = 50;
    g.parevnr = winNr;
    g.parlayevnr = layNr;
    g.cellMode = 2;   // the rectangle replaces the cell's content
    server.sendRecords({kcgrect(g)}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deletedIn != nullptr; }, 10000));
    EXPECT_EQ(deletedIn, qApp->thread());
    EXPECT_TRUE(widgetGoneFirst);
    QMutexLocker lock(&grid->mutex);
    ASSERT_EQ(grid->cells[0]->objects.size(), 1);
    EXPECT_EQ(grid->cells[0]->objects[0]->kind, gobjKindRect);
}

const DisposeCase disposeCases[] = {{"button", false}, {"slider", true}};

INSTANTIATE_TEST_SUITE_P(Kinds, CellDisposeTest, ::testing::ValuesIn(disposeCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
