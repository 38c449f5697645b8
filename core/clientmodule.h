// clientmodule.h: parts of the client built as loadable modules of their own (Qt
// plugins), so that start-up does not map their libraries: the multimedia stack and its
// sound back ends, the keyring and its D-Bus stack. A module is loaded on first use,
// only from the directory of the running executable, and stays loaded to the end.
#ifndef CLIENTMODULE_H
#define CLIENTMODULE_H

#include <QString>

class QObject;

// The file of module `name` in dir: dir + "/lib" + name + ".so".
QString clientModuleFile(const QString &dir, const QString &name);

// The module's root object from dir, loaded on the first call for that file; null when
// the file is missing or is not a module of this build (error then says why). The
// result, also a failure, is kept: later calls answer at once. GUI thread only.
QObject *loadClientModule(const QString &dir, const QString &name, QString *error = nullptr);

// The same from the executable's own directory (never a path named by the server or
// the environment); a failure is logged once.
QObject *clientModule(const QString &name);

#endif // CLIENTMODULE_H
