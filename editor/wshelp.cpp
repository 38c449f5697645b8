// wshelp.cpp: the help data of an editor's file kind and the fetching of the
// record-designator directory.
#include "editor/wshelp.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "net/filelist.h"
#include "net/records/feditdata.h"
#include "program/r4prog.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <cstring>

namespace {
const int txAllSbezRead = 339;   // the local directory file cannot be read
} // namespace

QString allSbezServerPath()
{
    return QStringLiteral("KK/wyrae.fil/allsbez");
}

QString allSbezLocalPath()
{
    return baseData.basePfad + QStringLiteral("/wyrae/allsbez");
}

kccfileTyp allSbezRequest(qint32 evnr)
{
    kccfileTyp rec = downloadRequest(quint8('l'), allSbezServerPath(), allSbezLocalPath());
    std::memset(rec.serverPath, 0, sizeof rec.serverPath);
    Conv::copyKKString(allSbezServerPath(), reinterpret_cast<uchar *>(rec.serverPath), sizeof rec.serverPath);
    rec.evnr = quint32(evnr);
    rec.evsub = 0;
    return rec;
}

void getAllSbez(FeditData &editor, R4prog *prog, WsHelpStore &store)
{
    const QString path = allSbezLocalPath();
    if (QFileInfo::exists(path)) {
        QString error;
        if (!store.readAllSbez(path, &error)) {
            const QString extra = path + QStringLiteral(" : ") + error;
            if (prog)
                prog->showMsg(txAllSbezRead, extra);
            else
                DwoPrt::write(txAllSbezRead, extra, 'F');
        }
        return;
    }
    // asked for at most once per process, even when an answer leaves no file behind
    if (store.allSbezRequested())
        return;
    store.setAllSbezRequested();
    qint32 evnr;
    {
        QMutexLocker lock(&editor.mutex);
        evnr = editor.evnr;
    }
    // answered to the controller, which hands the answer to the editor of that number
    // while it is open: the editor may close before the answer comes
    if (!prog || !prog->postFileRequest(allSbezRequest(evnr), prog))
        DwoPrt::write(QStringLiteral("editor %1: no connection to fetch %2").arg(evnr).arg(allSbezServerPath()), 'F');
}

EditTypData *getEditTypData(FeditData &editor, R4prog *prog, quint8 kind, WsHelpStore &store)
{
    if (store.allSbezWanted())
        getAllSbez(editor, prog, store);
    return editor.getEditTypData(kind, store);
}
