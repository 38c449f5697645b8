// feditdata.cpp: the editors' data sides.
#include "net/records/feditdata.h"

#include "core/localfile.h"
#include "net/records/kcfwin.h"

#include <QMutexLocker>

FeditData::FeditData(qint32 number) : evnr(number) {}

FeditData::~FeditData() = default;

EditTypData *FeditData::helpData(quint8 kind, WsHelpStore &store) const
{
    // Until the editor record exists the path stays empty, and the store is asked with the kind
    // and that empty path.
    QString serverPath;
    {
        QMutexLocker lock(&mutex);
        if (record)
            serverPath = record->upPath;
    }
    return store.typData(kind, serverPath);
}

EditTypData *FeditData::getEditTypData(quint8 kind, WsHelpStore &store)
{
    EditTypData *d = helpData(kind, store);
    QMutexLocker lock(&mutex);
    currentTyp = d;
    return d;
}

FicoEditData::FicoEditData(qint32 number) : evnr(number) {}

FicoEditData::~FicoEditData() = default;

QString FicoEditData::setCliPfad(const QString &serverPath)
{
    // The path is worked out before the mutex is taken, so the lock covers just the assignment.
    // Each call overwrites the remembered path, also with an empty one.
    const QString path = localFilePath(serverPath);
    QMutexLocker lock(&mutex);
    cliPfad = path;
    return path;
}
