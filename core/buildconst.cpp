// buildconst.cpp: build-information texts that need code (date, host system).
#include "core/buildconst.h"

#include <QSysInfo>

namespace BuildConst {

QString versionLong()
{
    return QString::fromLatin1(version) + QLatin1Char('-') + QString::fromLatin1(gitDate);
}

const char *buildDate()
{
    return __DATE__ " " __TIME__;
}

QString buildSystemRelease()
{
    return QSysInfo::kernelVersion();
}

QString buildSystemBanner()
{
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(' ')
           + QSysInfo::prettyProductName() + QLatin1Char(' ') + QString::fromLatin1(buildArch);
}

} // namespace BuildConst
