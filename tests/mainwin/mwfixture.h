// mwfixture.h: what the main-window and login-window tests share: the text table, a
// hardware record of known millimetres per pixel, the process log read back from a
// mark, and a platform that records its messages instead of showing them.
#pragma once

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "program/r4prog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// 0.25 mm per pixel across, 0.5 mm down.
inline kcrbhwinfoTyp quarterMm(quint8 extraFlags = 0)
{
    kcrbhwinfoTyp hw{};
    hw.len = 160;
    hw.grp = 'r';
    hw.cmd = 3;
    hw.flags = quint8(3 | extraFlags);
    hw.dotsPerInchX = 101.6;
    hw.dotsPerInchY = 50.8;
    hw.mmPerPxX = 0.25;
    hw.mmPerPxY = 0.5;
    return hw;
}

// The process log, opened once into a temporary work folder.
class MwLog {
public:
    static MwLog &instance()
    {
        static MwLog log;
        return log;
    }
    qint64 mark() const { return QFileInfo(baseData.prtPfad).size(); }
    // The message parts of the lines written since the mark.
    QStringList linesSince(qint64 from) const
    {
        QFile f(baseData.prtPfad);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(from);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int count(qint64 from, const QString &part) const
    {
        int n = 0;
        for (const QString &l : linesSince(from))
            n += l.contains(part) ? 1 : 0;
        return n;
    }

private:
    MwLog() { DwoPrt::open(&baseData, dir.path(), false); }
    QTemporaryDir dir;
};

// Keeps toasts and native boxes instead of showing modal boxes; counts rewrites of
// the settings file and does them only when asked to.
class RecordingPlatform : public KKPlatform {
public:
    RecordingPlatform() : KKPlatform(&baseData) {}
    void doShowToast(const QString &text, Toastdauer) override { toasts.append(text); }
    void doShowNativeMsg(const QString &title, const QString &text) override
    {
        natives.append(title + QLatin1Char('|') + text);
    }
    void writeSettings() override
    {
        ++writes;
        if (realWrites)
            KKPlatform::writeSettings();
    }
    QStringList toasts;
    QStringList natives;
    int writes = 0;
    bool realWrites = false;
};

// The German text table, the known hardware record and the built-in 5 mm icons;
// the slot list and the login block are emptied again afterwards.
class MwTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MwLog::instance();
        if (!baseData.ptxDwo)
            baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), 1);   // lives for the process
        savedHw = baseData.hwinfo;
        savedModdes = baseData.moddes;
        baseData.hwinfo = quarterMm();
        baseData.progList.clear();
        baseData.login = loginProfilTyp();
        baseData.loginFlags = 0;
        baseData.psPort = 0;
        mark = MwLog::instance().mark();
    }

    void TearDown() override
    {
        for (int i = baseData.progList.size() - 1; i >= 0; --i)
            delete baseData.progList.at(i);
        baseData.progList.clear();
        baseData.hwinfo = savedHw;
        baseData.login = loginProfilTyp();
        baseData.loginFlags = 0;
        baseData.psPort = 0;
        baseData.moddes = savedModdes;
        baseData.platform = nullptr;
    }

    // A window-design record whose icon size is mm.
    void setIconMm(double mm)
    {
        ownModdes = std::make_unique<KcsmoddesClass>();
        ownModdes->mass[23] = mm;
        baseData.moddes = ownModdes.get();
    }

    QStringList logSince() const { return MwLog::instance().linesSince(mark); }
    int logCount(const QString &part) const { return MwLog::instance().count(mark, part); }

    qint64 mark = 0;
    kcrbhwinfoTyp savedHw{};
    KcsmoddesClass *savedModdes = nullptr;
    std::unique_ptr<KcsmoddesClass> ownModdes;
};
