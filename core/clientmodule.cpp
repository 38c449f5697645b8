// clientmodule.cpp: loading the client's own modules.
#include "core/clientmodule.h"

#include "core/dwoprt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace {

struct Loaded {
    QObject *root = nullptr;
    QPluginLoader *loader = nullptr;   // kept with the library it holds, for the module's objects
    QString error;
};

// Per file: loaded once, kept to the end (the objects they made may live that long).
QHash<QString, Loaded> &loadedModules()
{
    static auto *modules = new QHash<QString, Loaded>;   // never destroyed: outlives every module object
    return *modules;
}

} // namespace

QString clientModuleFile(const QString &dir, const QString &name)
{
    return dir + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

QObject *loadClientModule(const QString &dir, const QString &name, QString *error)
{
    const QString file = clientModuleFile(dir, name);
    auto &modules = loadedModules();
    auto it = modules.find(file);
    if (it == modules.end()) {
        Loaded l;
        if (dir.isEmpty() || !QFileInfo(file).isAbsolute()) {
            l.error = QStringLiteral("kein absoluter Pfad: ") + file;
        } else if (!QFileInfo(file).isFile()) {
            l.error = QStringLiteral("fehlt: ") + file;
        } else {
            auto *loader = new QPluginLoader(file);
            loader->setLoadHints(QLibrary::PreventUnloadHint);
            l.root = loader->instance();
            if (l.root) {
                l.loader = loader;
            } else {
                l.error = loader->errorString();
                delete loader;
            }
        }
        it = modules.insert(file, l);
    }
    if (error)
        *error = it->error;
    return it->root;
}

QObject *clientModule(const QString &name)
{
    // without an application object there is no executable's directory to trust
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const bool first = !loadedModules().contains(clientModuleFile(dir, name));
    QString error;
    QObject *root = loadClientModule(dir, name, &error);
    if (!root && first)
        DwoPrt::write(QStringLiteral("Modul %1 nicht geladen: %2").arg(name, error), 'F');
    return root;
}
