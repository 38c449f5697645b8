// platform_testlink.h: stand-ins for what the platform reaches above core: event
// receivers that record what was posted, a link that makes plain events, and an
// in-memory password store.
#ifndef PLATFORM_TESTLINK_H
#define PLATFORM_TESTLINK_H

#include "core/basedata.h"
#include "core/kkplatform.h"
#include "core/kkplatform_link.h"
#include "core/loginprofil.h"
#include "core/passwordstore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// What the link posts: type, number and an optional text copy.
class TestEvent : public QEvent {
public:
    TestEvent(int type, int number, const QString &text = QString())
        : QEvent(static_cast<QEvent::Type>(type)), number(number), text(text)
    {
    }
    int number;
    QString text;
};

struct Received {
    int type;
    int number;
    QString text;
};

// Plays a controller or the main window: keeps every TestEvent it receives.
class Recorder : public QObject {
public:
    bool event(QEvent *ev) override
    {
        if (auto *t = dynamic_cast<TestEvent *>(ev)) {
            got.append({int(t->type()), t->number, t->text});
            if (onEvent)
                onEvent(got.last());
            return true;
        }
        return QObject::event(ev);
    }
    QList<Received> got;
    std::function<void(const Received &)> onEvent;
};

// The program list holds R4prog pointers; in these tests they are Recorders, and the
// link turns them back.
inline R4prog *asProg(Recorder *r)
{
    return reinterpret_cast<R4prog *>(r);
}

class TestLink : public KKPlatformLink {
public:
    QObject *progObject(R4prog *prog) override { return reinterpret_cast<Recorder *>(prog); }
    QObject *mainwinObject(Mainwins *mainwin) override { return reinterpret_cast<Recorder *>(mainwin); }
    QEvent *makeEventObject(int type, int number) override { return new TestEvent(type, number); }
    QEvent *makeTextEvent(int type, int number, const QString &text) override
    {
        return new TestEvent(type, number, text);
    }
    void deleteCacheFiles(const QString &folder) override { cacheFolders.append(folder); }
    void deleteMediaPlayer(QObject *) override { ++mediaPlayersDeleted; }
    QWidget *openCameraWin(R4prog *, Gknopf *) override { return nullptr; }
    void showProgMsg(R4prog *prog, int id, const QString &text, int kind) override
    {
        shownMsgs.append({prog, id, text, kind});
    }
    // The tests hand over a QString as the arrived file's event.
    QString arrivedFilePath(EventFile *file) override { return *reinterpret_cast<QString *>(file); }
    int installerVersion() override { return installer; }

    struct ShownMsg {
        R4prog *prog;
        int id;
        QString text;
        int kind;
    };
    int mediaPlayersDeleted = 0;
    QStringList cacheFolders;
    QList<ShownMsg> shownMsgs;
    int installer = 0;
};

// The keyring of the tests; `available` false plays a machine without one.
class MemoryPasswordStore : public PasswordStore {
public:
    int readPassword(const QString &key, QString *password) override
    {
        ++reads;
        if (!available)
            return Unavailable;
        const auto it = entries.constFind(key);
        if (it == entries.constEnd())
            return NotFound;
        *password = *it;
        return Ok;
    }
    int writePassword(const QString &key, const QString &password) override
    {
        ++writes;
        if (!available)
            return Unavailable;
        entries.insert(key, password);
        return Ok;
    }
    int deletePassword(const QString &key) override
    {
        if (!available)
            return Unavailable;
        return entries.remove(key) > 0 ? Ok : NotFound;
    }

    QHash<QString, QString> entries;
    bool available = true;
    int reads = 0;
    int writes = 0;
};

// Delivers what was posted so far.
inline void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

#endif // PLATFORM_TESTLINK_H
