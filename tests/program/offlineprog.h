// offlineprog.h: a controller whose connection is never started: what the controller
// posts to its connection (commands, file requests, suspend and reconnect) is taken and
// written down instead, the platform's functions go to a recorder of the test's own, and
// the messages come from the client's German texts.
#pragma once

#include "progfixture.h"

#include "core/kkplatform.h"
#include "core/ptx.h"
#include "net/events/events.h"

#include <QCoreApplication>
#include <memory>

// Takes what the controller posts to its connection.
class PostCatcher : public QObject {
public:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        const int type = int(ev->type());
        if (type == R4Ev::ComSendCmd) {
            auto *e = static_cast<EventComSendCmd *>(ev);
            commands.append(QByteArray(reinterpret_cast<const char *>(e->hcmd), int(e->hcmd->len)));
            flushed.append(e->flush && e->dofree);
            return true;   // the event frees the record
        }
        if (type == R4Ev::File) {
            auto *e = static_cast<EventFile *>(ev);
            requests.append(QByteArray(reinterpret_cast<const char *>(&e->record), int(sizeof e->record)));
            receivers.append(e->receiver);
            return true;
        }
        if (type == R4Ev::Suspend || type == R4Ev::Reconnect) {
            posted.append(type);
            return true;
        }
        return false;
    }
    QList<QByteArray> commands;
    QList<bool> flushed;
    QList<QByteArray> requests;   // file requests, as the records went
    QList<QObject *> receivers;   // where each request's arrival is to go
    QList<int> posted;            // suspend and reconnect
};

// Platform: the test's KKPlatform, set as the process's while a test runs.
template <class Platform>
class OfflineProgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        mark = ProgLog::instance().mark();
        savedPlatform = baseData.platform;
        baseData.platform = &platform;
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &texts;
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        com = std::make_unique<Sercom>(1, prog.get(), &baseData);   // never started: the catcher takes its events
        com->installEventFilter(&catcher);
        prog->sercom = com.get();
    }
    void TearDown() override
    {
        prog->sercom = nullptr;   // the controller would delete it
        prog.reset();
        com.reset();
        baseData.platform = savedPlatform;
        baseData.ptxDwo = savedTexts;
    }

    // What the controller sent, once its posted commands have reached the catcher.
    const QList<QByteArray> &commands()
    {
        QCoreApplication::sendPostedEvents(com.get());
        return catcher.commands;
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The messages' texts as the client shows them (German), read once for the process.
    static Ptx &germanTexts()
    {
        static Ptx table(QStringLiteral(":/pts/r4dwo.pts"), 1);
        return table;
    }

    Ptx &texts = germanTexts();
    Platform platform;
    PostCatcher catcher;
    KKPlatform *savedPlatform = nullptr;
    Ptx *savedTexts = nullptr;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<Sercom> com;
    qint64 mark = 0;
};
