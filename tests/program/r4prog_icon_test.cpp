// r4prog_icon_test.cpp: icons by name from the client's resources, the work directory's
// "ico" folder or the placeholder, and names that are no plain file name.
#include "progfixture.h"

#include "program/r4icon.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

class IconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        savedBase = baseData.basePfad;
        ASSERT_TRUE(work.isValid());
        baseData.basePfad = work.path();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        prog.reset();
        baseData.basePfad = savedBase;
    }

    QIcon *get(const QString &name)
    {
        R4IconParms p;
        p.name = name;
        p.kind = 5;
        return prog->getIcon(&p);
    }

    // The colour of the icon's middle at 16 x 16.
    static QColor middle(QIcon *icon)
    {
        return icon->pixmap(16, 16).toImage().pixelColor(8, 8);
    }

    QTemporaryDir work;
    QString savedBase;
    std::unique_ptr<R4prog> prog;
};

TEST_F(IconTest, ClientIconIsFoundAndKept)
{
    QIcon *info = get(QStringLiteral("info"));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info, R4prog::iconPlaceholder());
    EXPECT_FALSE(info->isNull());
    EXPECT_EQ(get(QStringLiteral("info")), info);   // the same cache entry the next time
}

TEST_F(IconTest, WorkDirectoryIconIsFoundAndUnknownOnesArePlaceholders)
{
    // the icon cache lives as long as the process: a name of this run's own, so a
    // repeated run does not find the icon an earlier run cached
    static int run = 0;
    const QString name = QStringLiteral("kunde%1").arg(++run);
    // the cache entry's icon, which shows the placeholder until the file is there
    QIcon *missing = get(name);
    EXPECT_EQ(missing->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(work.path() + QStringLiteral("/ico/") + name + QStringLiteral(".png")));
    // looked for again: without a connection to fetch it, a missing icon is not
    // remembered as missing, and the same entry takes the file
    QIcon *kunde = get(name);
    EXPECT_EQ(kunde, missing);
    ASSERT_NE(kunde->cacheKey(), R4prog::iconPlaceholder()->cacheKey());
    EXPECT_EQ(middle(kunde), QColor(0, 200, 0));
}

TEST_F(IconTest, LastControllerFreesTheIconCache)
{
    auto second = std::make_unique<R4prog>(2, quarterMillimetre());
    ASSERT_NE(get(QStringLiteral("info")), R4prog::iconPlaceholder());
    EXPECT_FALSE(baseData.icoList.isEmpty());
    prog.reset();
    // the other controller's windows may still show the icons
    EXPECT_FALSE(baseData.icoList.isEmpty());
    second.reset();
    EXPECT_TRUE(baseData.icoList.isEmpty());
    EXPECT_TRUE(baseData.icoMap.isEmpty());
}

TEST_F(IconTest, NamesThatLeaveTheFolderGetThePlaceholder)
{
    // a file one level up that a path name could reach
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("ico")));
    ASSERT_TRUE(red.save(work.path() + QStringLiteral("/boese.png")));
    const qint64 mark = ProgLog::instance().mark();
    for (const QString &bad : {QStringLiteral("../boese"), QStringLiteral(".."), QStringLiteral("a\\b"),
                               QString(), QStringLiteral("x") + QChar(0)})
        EXPECT_EQ(get(bad), R4prog::iconPlaceholder()) << bad.toStdString();
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("icon name refused")), 5);
    EXPECT_EQ(prog->getIcon(nullptr), R4prog::iconPlaceholder());
}

} // namespace
