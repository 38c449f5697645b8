// feditdata.cpp: the editors' data sides and the process-wide help data of the file kinds.
#include "net/records/feditdata.h"

#include "core/localfile.h"
#include "net/records/kcfwin.h"

#include <QMutexLocker>
#include <map>

namespace {
// The help data lives for the process: editors of every program keep pointers to it.
std::map<quint8, std::unique_ptr<EditTypData>> &editTypStore()
{
    static std::map<quint8, std::unique_ptr<EditTypData>> store;
    return store;
}
} // namespace

QMutex &editTypMutex()
{
    static QMutex mutex;
    return mutex;
}

EditTypData *editTypData(quint8 kind)
{
    std::unique_ptr<EditTypData> &d = editTypStore()[kind];
    if (!d) {
        d = std::make_unique<EditTypData>();
        d->kind = kind;
    }
    return d.get();
}

FeditData::FeditData(qint32 number) : evnr(number) {}

FeditData::~FeditData() = default;

EditTypData *FeditData::getEditTypData(quint8 kind)
{
    EditTypData *d;
    {
        QMutexLocker lock(&editTypMutex());
        d = editTypData(kind);
    }
    QMutexLocker lock(&mutex);
    currentTyp = d;
    return d;
}

FicoEditData::FicoEditData(qint32 number) : evnr(number) {}

FicoEditData::~FicoEditData() = default;

QString FicoEditData::setCliPfad(const QString &serverPath)
{
    const QString path = localFilePath(serverPath);
    QMutexLocker lock(&mutex);
    cliPfad = path;
    return path;
}
