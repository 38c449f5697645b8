// stree_icon_test.cpp: the icon of a tree entry whose name joins icons with '+': the
// icons drawn over each other, a part made of a path's characters left out quietly.
#include "progfixture.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class StackedIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedBase = baseData.basePfad;
        ASSERT_TRUE(work.isValid());
        baseData.basePfad = work.path();
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
        // the left half red, the top half blue; the rest clear
        ASSERT_TRUE(half(QRect(0, 0, 8, 16), Qt::red).save(work.filePath(QStringLiteral("ico/stk_left.png"))));
        ASSERT_TRUE(half(QRect(0, 0, 16, 8), Qt::blue).save(work.filePath(QStringLiteral("ico/stk_top.png"))));
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        prog.reset();
        baseData.basePfad = savedBase;
    }

    static QImage half(const QRect &r, const QColor &c)
    {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(r, c);
        return img;
    }

    static QImage drawn(const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

    QTemporaryDir work;
    QString savedBase;
    std::unique_ptr<R4prog> prog;
};

TEST_F(StackedIconTest, JoinedNamesAreDrawnOverEachOther)
{
    QIcon icon;
    ASSERT_TRUE(prog->getIcon(QStringLiteral("stk_left+stk_top"), 3, 60, 0, icon));
    const QImage img = drawn(icon);
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(Qt::blue));    // the second over the first
    EXPECT_EQ(QColor(img.pixel(2, 13)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(13, 2)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(img.pixel(13, 13)), 0);
}

TEST_F(StackedIconTest, PartMadeOfAPathIsLeftOut)
{
    const qint64 mark = ProgLog::instance().mark();
    QIcon icon;
    // "blank_b" and the first two characters of the parent path "/u..."
    ASSERT_TRUE(prog->getIcon(QStringLiteral("blank_b/u+stk_left"), 3, 60, 0, icon));
    const QImage img = drawn(icon);
    EXPECT_EQ(QColor(img.pixel(2, 13)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(img.pixel(13, 13)), 0);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("icon name refused")), 0);
    // a name of its own that is no file name is still refused, with its line
    ASSERT_TRUE(prog->getIcon(QStringLiteral("a/b"), 3, 60, 0, icon));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("icon name refused")), 1);
}

} // namespace
