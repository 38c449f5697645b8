// feditdata.h: the data side of a source editor and of an icon editor: what the
// connection reaches by event number. Each is an object of its own (never the
// widget), shared by reference count between the controller's lookup and the editor,
// so a connection that still holds one after its editor closed holds valid memory.
// Each has its own mutex; the process-wide help data of the file kinds has one too.
#pragma once

#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QtGlobal>
#include <memory>

class KcfeditClass;
class KcficoeditClass;

// One field of a record designator, as the server lists it.
struct EditSbezFeld {
    QString name;
    QString text;
    quint8 kind = 0;
    QString typ;               // the designator of the structure the field holds
};

// A record designator with its fields (appended by the connection).
struct EditSbezClass {
    QString name;
    QList<EditSbezFeld> felder;
};

// The help data of one file kind: process-wide, one per kind, living for the process.
// Empty per kind until the editor's help tables fill it.
struct EditTypData {
    quint8 kind = 0;
    QMap<QString, EditSbezClass *> sbez;   // not owned
};

// The process-wide help data: the one lock under which every thread reads and
// appends to any of it, and the data of a kind, built on first use.
QMutex &editTypMutex();
EditTypData *editTypData(quint8 kind);   // never null; caller holds editTypMutex()

struct FeditData {
    explicit FeditData(qint32 number = 0);
    FeditData(const FeditData &) = delete;
    FeditData &operator=(const FeditData &) = delete;
    ~FeditData();

    // The help data of a file kind; it becomes this editor's current help data.
    // Any thread.
    EditTypData *getEditTypData(quint8 kind);

    qint32 evnr;                            // the editor's event number
    mutable QMutex mutex;                   // guards everything below
    std::unique_ptr<KcfeditClass> record;   // the editor record, none until it opens
    QString localPath;                      // the local copy of the file
    QString comparePath;                    // the file of the compare view
    QFile file;                             // the download being written
    QList<std::shared_ptr<EditSbezClass>> requests;   // record designators asked for
    EditTypData *currentTyp = nullptr;      // the last help data returned
};

struct FicoEditData {
    explicit FicoEditData(qint32 number = 0);
    FicoEditData(const FicoEditData &) = delete;
    FicoEditData &operator=(const FicoEditData &) = delete;
    ~FicoEditData();

    // The local download path of a server path: the work directory's "file" folder
    // and the server path with every '/' (and '\') as '~'; remembered. Empty for a
    // path that cannot be one file name there ("", ".", ".." or with a NUL).
    QString setCliPfad(const QString &serverPath);

    qint32 evnr;                              // the icon editor's event number
    mutable QMutex mutex;                     // guards everything below
    std::unique_ptr<KcficoeditClass> record;  // the icon-editor record, none until it opens
    QFile file;                               // the download being written
    QString cliPfad;                          // the remembered local path
};
