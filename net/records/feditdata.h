// feditdata.h: the data side of a source editor and of an icon editor: what the
// connection reaches by event number. Each is an object of its own (never the
// widget), shared by reference count between the controller's lookup and the editor,
// so a connection that still holds one after its editor closed holds valid memory.
// Each has its own mutex; the process-wide help data of the file kinds (wshelp.h)
// has one too.
#pragma once

#include "net/records/wshelp.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <memory>

class KcfeditClass;
class KcficoeditClass;

// What the controller's 1040, 1041 and 1070 carry (owned) beside the editor's number:
// the data block's sub-kind, and for record designators the request's place, the
// help data and the request itself.
struct EditorDataNote {
    quint8 subKind = 0;
    qint32 request = -1;
    EditTypData *typ = nullptr;
    std::shared_ptr<EditSbezClass> sbez;
};

struct FeditData {
    explicit FeditData(qint32 number = 0);
    FeditData(const FeditData &) = delete;
    FeditData &operator=(const FeditData &) = delete;
    ~FeditData();

    // The help data of a file kind (an include file refined by the record's server
    // path), built on first use; it becomes this editor's current help data. GUI thread
    // only: the connection reaches the store through helpData, which writes nothing here.
    EditTypData *getEditTypData(quint8 kind, WsHelpStore &store = wsHelpStore());
    // The help data of a file kind as getEditTypData finds or builds it, without making
    // it the editor's current one. Any thread; takes mutex and then the store's lock,
    // never both at once.
    EditTypData *helpData(quint8 kind, WsHelpStore &store = wsHelpStore()) const;

    qint32 evnr;                            // the editor's event number
    mutable QMutex mutex;                   // guards everything below
    std::unique_ptr<KcfeditClass> record;   // the editor record, none until it opens
    QString localPath;                      // the local copy of the file
    QString comparePath;                    // the file of the compare view
    QFile file;                             // the download being written
    QList<std::shared_ptr<EditSbezClass>> requests;   // record designators asked for
    EditTypData *currentTyp = nullptr;      // the last help data returned; set in the GUI thread
    bool compareView = false;               // the editor shows a compare view
    // The editor that takes the controller's 1040 and 1070 for this data side; set
    // and read in the GUI thread only (none: the controller drops them).
    QPointer<QObject> receiver;
};

struct FicoEditData {
    explicit FicoEditData(qint32 number = 0);
    FicoEditData(const FicoEditData &) = delete;
    FicoEditData &operator=(const FicoEditData &) = delete;
    ~FicoEditData();

    // The local download path of a server path (localFilePath), remembered; empty
    // for a name that is refused there.
    QString setCliPfad(const QString &serverPath);

    qint32 evnr;                              // the icon editor's event number
    mutable QMutex mutex;                     // guards everything below
    std::unique_ptr<KcficoeditClass> record;  // the icon-editor record, none until it opens
    QFile file;                               // the download being written
    QString cliPfad;                          // the remembered local path
    // The icon editor that takes the controller's 1041; GUI thread only.
    QPointer<QObject> receiver;
};
