// basedata_test.cpp: the global state record as start-up finds it, and the build
// constants against the toolkit and system actually in use.
#include "core/basedata.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BaseData, GlobalStartsEmptyAndZero)
{
    // nothing in this test program writes the global, so it is as start-up finds it
    const basedataTyp &bd = baseData;
    EXPECT_TRUE(bd.progList.isEmpty());
    EXPECT_TRUE(bd.icoMap.isEmpty());
    EXPECT_EQ(bd.settings, nullptr);   // the quit handler must test before deleting
    EXPECT_EQ(bd.platform, nullptr);
    EXPECT_EQ(bd.touch, nullptr);
    EXPECT_EQ(bd.ptxDwo, nullptr);
    EXPECT_EQ(bd.psPort, 0);
    EXPECT_EQ(bd.prtTyp, 0);
    EXPECT_EQ(bd.appState, 0);
    EXPECT_TRUE(bd.basePfad.isEmpty());
    EXPECT_TRUE(bd.environment.isEmpty());
    EXPECT_TRUE(bd.login.profiles.isEmpty());
    EXPECT_FALSE(bd.login.changed);
    EXPECT_EQ(std::atomic_load(&bd.keySchedule), nullptr);
    EXPECT_EQ(std::atomic_load(&bd.sessionToken), nullptr);
}

TEST(BuildConst, VersionTexts)
{
    EXPECT_STREQ(BuildConst::version, "2.0.0");
    EXPECT_EQ(QString::fromLatin1(BuildConst::versionMajor) + QLatin1Char('.')
                  + QLatin1String(BuildConst::versionMinor) + QLatin1Char('.')
                  + QLatin1String(BuildConst::versionPatch),
              QLatin1String(BuildConst::version));
    EXPECT_EQ(BuildConst::versionLong(),
              QStringLiteral("2.0.0-") + QLatin1String(BuildConst::gitDate));
    EXPECT_LE(std::strlen(BuildConst::version), 15u);   // the log's start line keeps 15
    EXPECT_LE(std::strlen(BuildConst::gitDate), 63u);
    EXPECT_EQ(QString::fromLatin1(BuildConst::osVersionMajor) + QLatin1Char('.')
                  + QLatin1String(BuildConst::osVersionMinor) + QLatin1Char('.')
                  + QLatin1String(BuildConst::osVersionPatch),
              QLatin1String(BuildConst::osVersion));
}

TEST(BuildConst, DescribeThisBuild)
{
    // the toolkit compiled against is the one running (Debian ships one Qt 5)
    EXPECT_STREQ(BuildConst::qtVersion, qVersion());
    EXPECT_EQ(QString::fromLatin1(BuildConst::buildSystemName).toLower(), QSysInfo::kernelType());
    EXPECT_EQ(QLatin1String(BuildConst::buildArch), QSysInfo::buildCpuArchitecture());
    EXPECT_TRUE(BuildConst::buildSystemBanner().contains(QSysInfo::kernelVersion()));
    EXPECT_GT(std::strlen(BuildConst::buildDate()), 10u);
}

TEST(BuildConst, LayoutTypeNames)
{
    EXPECT_STREQ(BuildConst::layoutTypeName(0), "NUL");
    EXPECT_STREQ(BuildConst::layoutTypeName(8), "FREI");
    EXPECT_STREQ(BuildConst::layoutTypeName(14), "GRA");
    EXPECT_STREQ(BuildConst::layoutTypeName(15), "");
    EXPECT_STREQ(BuildConst::layoutTypeName(-1), "");
}

} // namespace
