// fshow.h: one pending request of the server to show a file on the client's machine.
// A plain class kept by the controller, which fetches, opens and watches the file.
#pragma once

#include "net/records/kcfwin.h"

#include <QString>
#include <memory>

class Fshow {
public:
    // Takes rec (may not be null) and its event number; the local path starts empty.
    explicit Fshow(KcfshowClass *rec) : evnr(rec->winEvnr()), record(rec) {}

    // The record's show mode: 3 open, 4 open and watch, others fetch only.
    quint8 showMode() const { return record->byte10; }
    bool isLocal() const { return record->flags & KcfshowClass::localFile; }

    qint32 evnr;
    std::unique_ptr<KcfshowClass> record;
    QString localPath;     // the file on this machine
    // The number of the file request, unique within the program: the arrival names it,
    // so requests that go meanwhile cannot make it open another one. -1: none (local).
    qint64 requestNr = -1;
};
