// buildconst.cpp: build-information texts that need code (date, host system).
#include "core/buildconst.h"

#include <QSysInfo>

#if __has_include("r4gitinfo.h")
#include "r4gitinfo.h"
#endif

namespace BuildConst {

#ifdef R4_GIT_DATE
// Build texts, part fixed when this file is compiled, part asked of the running host; each
// revision macro falls back by itself.
const char gitDate[] = R4_GIT_DATE;
#else
const char gitDate[] = "unknown";
#endif
#ifdef R4_GIT_BRANCH
const char gitBranch[] = R4_GIT_BRANCH;
#else
const char gitBranch[] = "unknown";
#endif

// Without a revision date this gives "2.0.0-unknown".
QString versionLong()
{
    return QString::fromLatin1(version) + QLatin1Char('-') + QString::fromLatin1(gitDate);
}

// A string literal, valid for the whole run; recompiling other files alone leaves its time as it
// was.
const char *buildDate()
{
    return __DATE__ " " __TIME__;
}

QString buildSystemRelease()
{
    return QSysInfo::kernelVersion();
}

// Only the last word is fixed at compile time.
QString buildSystemBanner()
{
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(' ')
           + QSysInfo::prettyProductName() + QLatin1Char(' ') + QString::fromLatin1(buildArch);
}

} // namespace BuildConst
