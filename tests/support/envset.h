// envset.h: an environment variable set (or removed) for as long as the object lives,
// as it was afterwards.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class EnvSet {
public:
    // value null: the variable is removed
    EnvSet(const char *n, const char *value) : name(n), had(qEnvironmentVariableIsSet(n)), before(qgetenv(n))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvSet()
    {
        if (had)
            qputenv(name, before);
        else
            qunsetenv(name);
    }
    EnvSet(const EnvSet &) = delete;
    EnvSet &operator=(const EnvSet &) = delete;

private:
    const char *name;
    bool had;
    QByteArray before;
};
