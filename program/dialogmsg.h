// dialogmsg.h: DialogMsg, the description of a message, choice or form dialog that
// the controller fills and queues and that a Dialog shows.
#pragma once

#include "net/records/kcfclasses.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>

// The choice and form records belong to the description, so a description that is
// purged from the queue or answered releases them exactly once, with itself.
struct DialogMsg {
    QString title;
    QString text;                 // empty for a form
    qint32 kind = 0;              // 1 warning, 2 information, 3 question, else error
    qint32 answer = 0;            // non-zero: the choice made is reported to the server
    qint32 buttons = 0;           // standard buttons of a plain message (1..3)
    std::unique_ptr<KcfauswClass> ausw;     // the choices of a choice dialog, or null
    std::unique_ptr<KcfdialogClass> form;   // the record of a form dialog, or null
    QPointer<QObject> receiver;   // gets the answer instead of the server, or null
    qint32 evnr = 0;              // event number written into the answer
    quint64 repeats = 1;          // how often it came while it waited; said when it is shown

    bool isForm() const { return form != nullptr; }
    bool isChoice() const { return !form && ausw != nullptr; }
};
