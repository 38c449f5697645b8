// wshelp.h: the help data of the source editor's file kinds (functions, keywords,
// record designators, object codes) and the process-wide store that holds it with
// the record-designator directory. Shared by the editors of every program and by the
// connection threads that append a designator's fields.
#pragma once

#include "net/records/wstables.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Ptx;

// One field of a record designator, as the server lists it.
struct EditFeldClass {
    QString name;
    QString text;
    quint8 kind = 0;           // the field's kind letter
    QString typ;               // the designator of the structure the field holds
};

// A record designator of the directory with the fields the server sent for it.
struct EditSbezClass {
    QString kurz;              // the short name of the last file kind that adopted it
    QString name;              // the directory key
    QString text;              // the description
    QList<EditFeldClass> felder;   // filled by the connection under the store's lock
    qint32 requested = 0;      // 1 once its fields have been asked from the server
};

// One function, keyword or text-table entry of a file kind's help data.
struct EditFktClass {
    QString name;
    QString kurz;              // short text
    QString help;              // null when the row has none
    QString erg;               // the result text
    qint32 minParm = 0;
    qint32 anzParm = 0;
    qint32 mask = 0;           // the row's mask; 4 for a text-table entry
    QStringList parms;         // one text per parameter
};

// The help data of one file kind: built once, living for the process. Functions and
// object codes never change after the build, so whoever got the data from the store
// reads them as they are; the designator map is filled again while it is empty (the
// directory may arrive after the first build), so it, and the designators it names,
// are read under the store's lock.
struct EditTypData {
    quint8 kind = 0;                       // the file kind after refinement
    QMap<QString, EditSbezClass *> sbez;   // short name -> directory entry (not owned)
    QMap<QString, EditFktClass> fkts;      // name -> function
    QMap<QString, int> objCodes;           // object-class code -> position in the kind's list
};

// Adds every row of table (up to its end row) whose mask shares a bit with mask.
// A later row of the same name replaces an earlier one.
void addWsfkts(const wsfktTyp *table, unsigned mask, EditTypData *data);
// Adds the entries from..to of a text table: short text as name, plain long text as
// short text, kind mask 4; entries without a short text are passed over.
void addPtxFkts(const Ptx &texts, int from, int to, EditTypData *data);
// The same on the client's text table "r4dwo"; nothing without it.
void addPtxFkts(int from, int to, EditTypData *data);

// The file kind whose help data an editor uses: an include file (kind 50) takes the
// kind its server path names; every other kind stays.
quint8 refineEditKind(quint8 kind, const QString &serverPath);

// The process-wide help data: the list of built file kinds, the record-designator
// directory with its requested flag and the designators' field lists, under one lock.
// Every reader and writer of any of it takes mutex(); the functions below take it
// themselves.
class WsHelpStore {
public:
    WsHelpStore() = default;
    WsHelpStore(const WsHelpStore &) = delete;
    WsHelpStore &operator=(const WsHelpStore &) = delete;

    QMutex &mutex() { return lock; }

    // The directory is empty and nobody asked the server for its file yet.
    bool allSbezWanted();
    // The file has been asked from the server: no second request in this process.
    void setAllSbezRequested();
    bool allSbezRequested();

    // Reads the directory file (Latin-1, one designator a line: name in characters
    // 0..18, description from 19 on) into the directory. False with the file's error
    // text when it cannot be opened; the directory then stays as it was.
    bool readAllSbez(const QString &path, QString *error);

    // The help data of a file kind (kind 50 refined by serverPath): built on first
    // use, its designators adopted again while none is; never null. Writes no
    // editor's member, so the connection thread may call it.
    EditTypData *typData(quint8 kind, const QString &serverPath);

    // A directory entry by name (a request for its fields points at it); null when
    // the directory lacks it.
    std::shared_ptr<EditSbezClass> sbezEntry(const QString &name);
    int sbezCount();
    // Every directory entry, in name order.
    QList<std::shared_ptr<EditSbezClass>> sbezEntries();
    // A copy of the fields of the designator that typ uses under its short name.
    QList<EditFeldClass> felder(const EditTypData *typ, const QString &kurz);

private:
    void adoptSbez(EditTypData *typ);   // caller holds lock

    QMutex lock;
    QMap<QString, std::shared_ptr<EditSbezClass>> allSbez;
    bool requested = false;
    std::vector<std::unique_ptr<EditTypData>> typList;
};

// The client's one store.
WsHelpStore &wsHelpStore();
// Its lock: the one under which every thread reads and appends to the help data.
QMutex &editTypMutex();
