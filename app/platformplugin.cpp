// platformplugin.cpp: the platform plugin opened early, beside the main thread.
#include "app/platformplugin.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace {

std::atomic<void *> earlyHandle{nullptr};

// Qt's plugin names: letters, digits, '-' and '_'; nothing that could leave the folder.
bool plainPluginName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                        || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QString earlyPlatformPluginFile(const QByteArray &platformEnv, bool platformArgument, bool pluginPathEnv,
                                const QString &pluginDir)
{
    if (platformArgument || pluginPathEnv || pluginDir.isEmpty())
        return QString();
    // "name:arguments", several choices separated by ';': the first is tried first
    QByteArray name = platformEnv.split(';').first().split(':').first().trimmed();
    if (platformEnv.trimmed().isEmpty())
        name = QByteArrayLiteral(R4_QT_DEFAULT_PLATFORM);
    if (!plainPluginName(name))
        return QString();
    return pluginDir + QStringLiteral("/libq") + QString::fromLatin1(name.toLower()) + QStringLiteral(".so");
}

bool argumentsChoosePlatform(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (!a)
            continue;
        if (std::strcmp(a, "-platform") == 0 || std::strcmp(a, "--platform") == 0
            || std::strcmp(a, "-platformpluginpath") == 0 || std::strcmp(a, "--platformpluginpath") == 0)
            return true;
    }
    return false;
}

void openPlatformPluginEarly(const QString &file)
{
    if (file.isEmpty() || earlyHandle.load() || !QFileInfo(file).isFile())
        return;
    // the flags Qt opens its plugins with, so that its own open shares this one
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY);
    void *expected = nullptr;
    if (handle && !earlyHandle.compare_exchange_strong(expected, handle))
        dlclose(handle);
}

void closePlatformPlugin()
{
    if (void *handle = earlyHandle.exchange(nullptr))
        dlclose(handle);
}
