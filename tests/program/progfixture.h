// progfixture.h: what the controller tests share: a hardware record of known
// millimetres per pixel, the log read back, and a controller whose connection runs in
// its own thread against the scripted server.
#pragma once

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "net/sercom.h"
#include "program/r4prog.h"
#include "support/sercomlink.h"
#include "support/testserver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

// 0.25 mm per pixel across, 0.5 mm down.
inline kcrbhwinfoTyp quarterMillimetre()
{
    kcrbhwinfoTyp hw{};
    hw.len = 160;
    hw.grp = 'r';
    hw.cmd = 3;
    hw.flags = 3;
    hw.dotsPerInchX = 101.6;
    hw.dotsPerInchY = 50.8;
    hw.mmPerPxX = 0.25;
    hw.mmPerPxY = 0.5;
    return hw;
}

// The process log, opened once into a temporary work folder.
class ProgLog {
public:
    static ProgLog &instance()
    {
        static ProgLog log;
        // a test that captured the log in a folder of its own may have closed it since
        // a line of its own each time: the log holds back a line repeated many times within
        // a short while, and a probe held back would look like a closed log and reopen it
        static quint64 probes = 0;
        const qint64 before = log.mark();
        DwoPrt::write(QStringLiteral("test log still open (%1)").arg(++probes), 'I');
        if (log.mark() == before) {
            // opening sets the work folder; a test's own folder stays where it is
            const QString base = baseData.basePfad;
            DwoPrt::open(&baseData, log.dir.path(), false);
            if (!base.isEmpty())
                baseData.basePfad = base;
        }
        return log;
    }
    qint64 mark() const { return QFileInfo(baseData.prtPfad).size(); }
    int count(qint64 from, const QString &part) const
    {
        QFile f(baseData.prtPfad);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        f.seek(from);
        return QString::fromUtf8(f.readAll()).count(part);
    }

private:
    ProgLog() { DwoPrt::open(&baseData, dir.path(), false); }
    QTemporaryDir dir;
};

// A controller of slot 1 whose Sercom runs in its own thread, its socket connected
// to the scripted server, both ends holding the same Twofish key.
class ProgNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        forgetPublishedModels();
        shareTestKey(server);
        ASSERT_TRUE(server.listen());
        prog = std::make_unique<R4prog>(1, hardware());
        com = new Sercom(1, prog.get(), &baseData);   // deleted in TearDown, after its thread
        com->moveToThread(&thread);
        thread.start();
        prog->sercom = com;
        prog->thread = &thread;
        connectToTestServer(com, server.port());
        ASSERT_TRUE(server.waitForClient());
    }

    void TearDown() override
    {
        // as the main window ends a slot: the thread first, then its connection
        prog->sercom = nullptr;
        thread.requestInterruption();
        thread.quit();
        ASSERT_TRUE(thread.wait(30000));
        delete com;
        prog->thread = nullptr;
        prog.reset();
        forgetPublishedModels();
    }

    // The hardware record the controller is made with.
    virtual kcrbhwinfoTyp hardware() const { return quarterMillimetre(); }

    // The connection reads the model records a test puts in place, not copies an
    // earlier test's controller published.
    static void forgetPublishedModels()
    {
        std::atomic_store(&baseData.publishedModels, std::shared_ptr<const basedataTyp::Models>());
    }

    // The records of the given command code the server received, in order.
    QList<QByteArray> received(quint16 code) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : server.records) {
            if (r.size() >= 6 && getU16le(reinterpret_cast<const uchar *>(r.constData()) + 4) == code)
                out.append(r);
        }
        return out;
    }

    TestServer server;
    QThread thread;
    Sercom *com = nullptr;
    std::unique_ptr<R4prog> prog;
};
