// platformplugin.h: the platform plugin that the application object is about to load,
// opened beside the main thread beforehand. Loading it (its own libraries and their
// relocations) is the largest single step of making the application object; opened
// early, the application's own load finds it loaded and only counts it once more.
#pragma once

#include <QByteArray>
#include <QString>

// The file of the plugin the application object will load: the one the environment's
// QT_QPA_PLATFORM names (its first choice, without arguments), or Qt's default, in
// Qt's own plugin folder pluginDir. Empty where the choice is not that simple: a
// command line that names a platform or a plugin path, a plugin folder of the
// environment's, or a name that is not a plain plugin name.
QString earlyPlatformPluginFile(const QByteArray &platformEnv, bool platformArgument, bool pluginPathEnv,
                                const QString &pluginDir);

// Whether the command line names a platform or a plugin folder for the application.
bool argumentsChoosePlatform(int argc, char **argv);

// Opens the plugin file, when there is one, and keeps it open until closePlatformPlugin().
void openPlatformPluginEarly(const QString &file);
void closePlatformPlugin();
