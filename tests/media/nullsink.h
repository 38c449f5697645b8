// nullsink.h: whether this run plays on GStreamer's null audio sink, so that a sound
// plays to its end on a machine without sound.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// Why sounds cannot play here, or empty when they can: the CTest registration chooses the
// null sink, and the plugin with it must be installed.
inline QString nullSinkMissing()
{
    if (!qEnvironmentVariable("GST_PLUGIN_FEATURE_RANK").contains(QStringLiteral("fakeaudiosink:MAX")))
        return QStringLiteral("run outside its CTest registration: GST_PLUGIN_FEATURE_RANK does not choose fakeaudiosink");
    QStringList dirs = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0") << QStringLiteral("/usr/lib/gstreamer-1.0")
         << QStringLiteral("/usr/lib64/gstreamer-1.0");
    for (const QString &d : dirs) {
        if (QFile::exists(d + QStringLiteral("/libgstdebugutilsbad.so")))
            return QString();
    }
    return QStringLiteral("GStreamer's fakeaudiosink (gstreamer1.0-plugins-bad) is not installed");
}
