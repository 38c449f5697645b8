// flowlayout_test.cpp: row wrapping, height for width and spacing of FlowLayout.
#include "fields/flowlayout.h"

#include <QPushButton>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QPushButton *button(QWidget *parent, int width)
{
    auto *b = new QPushButton(QStringLiteral("B"), parent);
    // Fixing the width leaves only the height to the style, so the tests give x positions as plain
    // numbers and read the height from sizeHint().
    b->setFixedWidth(width);
    return b;
}

} // namespace

TEST(FlowLayout, ThreeButtonsWrapIntoTwoRows)
{
    QWidget host;
    // The widget passed as parent owns the layout, so nothing here deletes it.
    auto *flow = new FlowLayout(&host, 0, 6, 6);
    QPushButton *b[3];
    for (auto &p : b) {
        p = button(&host, 100);
        flow->addWidget(p);
    }
    const int h = b[0]->sizeHint().height();
    // Two buttons end at 100 + 6 + 100 = 206, within 250; a third would end at 312 and wraps. That
    // makes two rows and one gap of 6.
    EXPECT_EQ(flow->heightForWidth(250), 2 * h + 6);

    // The host is never shown, so the test places the items itself by calling setGeometry().
    flow->setGeometry(QRect(0, 0, 250, 200));
    EXPECT_EQ(b[0]->geometry(), QRect(0, 0, 100, h));
    EXPECT_EQ(b[1]->geometry(), QRect(106, 0, 100, h));
    EXPECT_EQ(b[2]->geometry(), QRect(0, h + 6, 100, h));

    // wide enough for all three: one row
    EXPECT_EQ(flow->heightForWidth(320), h);
}

TEST(FlowLayout, MarginsFrameTheRows)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 5, 6, 4);
    QPushButton *a = button(&host, 100);
    QPushButton *b = button(&host, 100);
    flow->addWidget(a);
    flow->addWidget(b);
    const int h = a->sizeHint().height();
    // 5 + 100 + 6 + 100 > 200 - 5: the second button wraps
    EXPECT_EQ(flow->heightForWidth(200), 5 + h + 4 + h + 5);
    flow->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(a->pos(), QPoint(5, 5));
    EXPECT_EQ(b->pos(), QPoint(5, 5 + h + 4));
    // The minimum is the largest single item plus the margin of 5 on both sides, not the sum of
    // the buttons, since they can stand one below the other.
    EXPECT_EQ(flow->minimumSize(), QSize(100 + 10, a->minimumSizeHint().height() + 10));
}

TEST(FlowLayout, ItemWiderThanLayoutTakesItsOwnRowUnshrunk)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 0, 6, 6);
    QPushButton *small = button(&host, 50);
    QPushButton *wide = button(&host, 400);
    QPushButton *after = button(&host, 50);
    flow->addWidget(small);
    flow->addWidget(wide);
    flow->addWidget(after);
    flow->setGeometry(QRect(0, 0, 250, 300));
    const int h = small->sizeHint().height();
    // 400 exceeds the 250 available, yet the button keeps its width and starts at x 0 of the
    // second row. Nothing fits after it, so the next button opens a third row.
    EXPECT_EQ(wide->geometry(), QRect(0, h + 6, 400, h));
    EXPECT_EQ(after->pos(), QPoint(0, 2 * (h + 6)));
    EXPECT_EQ(flow->heightForWidth(250), 3 * h + 2 * 6);
}

TEST(FlowLayout, WithoutParentUsesPushButtonSpacingOfItemStyle)
{
    // Declared before the host so that it is destroyed after the buttons using it: setStyle()
    // takes no ownership.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(style);
    QWidget host;                 // owns the buttons; the layout is not installed
    FlowLayout flow(0, -1, -1);
    EXPECT_EQ(flow.horizontalSpacing(), -1);
    EXPECT_EQ(flow.verticalSpacing(), -1);
    QPushButton *a = button(&host, 100);
    QPushButton *b = button(&host, 100);
    a->setStyle(style.get());
    b->setStyle(style.get());
    flow.addWidget(a);
    flow.addWidget(b);
    const int space = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                           Qt::Horizontal);
    flow.setGeometry(QRect(0, 0, 500, 100));
    EXPECT_EQ(b->x(), 100 + space);
    // Takes the items out of the layout while the buttons stay alive as children of the host.
    flow.removeWidget(a);
    flow.removeWidget(b);
}

TEST(FlowLayout, SpacingComesFromWidgetOrLayoutParent)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 0, -1, -1);
    EXPECT_EQ(flow->horizontalSpacing(),
              host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));

    QWidget other;
    auto *outer = new FlowLayout(&other, 0, 3, 3);
    outer->setSpacing(9);
    auto *inner = new FlowLayout(0, -1, -1);
    outer->addItem(inner);
    // The inner layout's -1 spacing is resolved through its parent, so the parent must be set
    // before the spacing is asked for.
    inner->setParent(outer);
    EXPECT_EQ(inner->horizontalSpacing(), outer->spacing());
    EXPECT_EQ(inner->verticalSpacing(), outer->spacing());
}

TEST(FlowLayout, IndicesOutsideGiveNullAndItemsAreOwned)
{
    FlowLayout flow(0, 0, 0);
    auto *spacer = new QSpacerItem(10, 10);
    flow.addItem(spacer);
    EXPECT_EQ(flow.count(), 1);
    EXPECT_EQ(flow.itemAt(-1), nullptr);
    EXPECT_EQ(flow.itemAt(1), nullptr);
    // An index past the end must also remove nothing: the spacer is still found at 0 afterwards.
    EXPECT_EQ(flow.takeAt(5), nullptr);
    EXPECT_EQ(flow.itemAt(0), spacer);
    EXPECT_EQ(flow.expandingDirections(), Qt::Orientations());
    EXPECT_TRUE(flow.hasHeightForWidth());
    // the spacer is deleted by the layout (the sanitizer build reports a leak otherwise)
}
