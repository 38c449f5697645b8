// progress_test.cpp: the transfer indicator strip: the direction line, the bar as
// bytes arrive, hidden at the end; a picture of it for the eye.
#include "fields/progress.h"

#include "net/events/events.h"
#include "net/events/progressinfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

void send(QWidget &w, int type, int number, ProgressInfo *info = nullptr)
{
    std::unique_ptr<EventObject> ev(info ? EventObject::carrying(type, number, info) : new EventObject(type, number));
    QCoreApplication::sendEvent(&w, ev.get());
}

ProgressInfo *transfer(bool download, double total)
{
    auto *info = new ProgressInfo;
    info->first = QStringLiteral("KW/daten/bericht.pdf");
    info->second = QStringLiteral("/home/anna/bericht.pdf");
    info->total = total;
    info->download = download ? 1 : 0;
    return info;
}

struct LineCase {
    const char *name;
    bool download;
    const char *line;
};

const LineCase lineCases[] = {
    {"download", true, "KW/daten/bericht.pdf -> /home/anna/bericht.pdf"},
    {"upload", false, "KW/daten/bericht.pdf <- /home/anna/bericht.pdf"},
};

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTest, ShowsTheDirection)
{
    Progress p(nullptr, nullptr);
    EXPECT_FALSE(p.isVisible());
    send(p, R4Ev::TransferStart, 0, transfer(GetParam().download, 1000));
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.directionLine(), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(p.findChild<QLabel *>(QStringLiteral("ProgressLine"))->text(), QString::fromUtf8(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Progress, BarFollowsTheBytesAndTheEndHides)
{
    Progress p(nullptr, nullptr);
    send(p, R4Ev::TransferBytes, 50);   // before a start: nothing to fill
    EXPECT_EQ(p.perMille(), 0);
    send(p, R4Ev::TransferStart, 0, transfer(true, 250000));
    auto *bar = p.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    send(p, R4Ev::TransferBytes, 62500);
    EXPECT_EQ(p.perMille(), 250);
    EXPECT_EQ(bar->value(), 250);
    send(p, R4Ev::TransferBytes, 250000);
    EXPECT_EQ(bar->value(), 1000);
    send(p, R4Ev::TransferEnd, 0);
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(p.directionLine().isEmpty());
    // a new start empties the bar
    send(p, R4Ev::TransferStart, 0, transfer(false, 0));
    EXPECT_EQ(bar->value(), 0);
    send(p, R4Ev::TransferBytes, 10);   // a size of 0 divides nothing
    EXPECT_EQ(p.perMille(), 0);
}

TEST(Progress, PictureOfADownload)
{
    Progress p(nullptr, nullptr);
    send(p, R4Ev::TransferStart, 0, transfer(true, 250000));
    send(p, R4Ev::TransferBytes, 150000);
    QImage img(p.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    p.render(&img);
    // the bar's filled part is drawn in the palette's highlight on its left, not on its right
    auto *bar = p.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    const QPoint left = bar->geometry().topLeft() + QPoint(bar->width() / 10, bar->height() / 2);
    const QPoint right = bar->geometry().topLeft() + QPoint(bar->width() * 9 / 10, bar->height() / 2);
    EXPECT_NE(img.pixelColor(left), img.pixelColor(right));
    img.save(QStringLiteral(R4_BINARY_DIR "/progress_strip.png"));
}

} // namespace
