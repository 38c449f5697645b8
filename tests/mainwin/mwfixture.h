// mwfixture.h: what the main-window and login-window tests share: the text table, the
// controller tests' hardware record and process log, and a platform that records its
// messages instead of showing them.
#pragma once

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "program/progfixture.h"
#include "program/r4prog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The controller tests' hardware record (0.25 mm per pixel across, 0.5 mm down)
// with further flags.
inline kcrbhwinfoTyp quarterMm(quint8 extraFlags = 0)
{
    kcrbhwinfoTyp hw = quarterMillimetre();
    hw.flags = quint8(hw.flags | extraFlags);
    return hw;
}

// The lines the process log got since a mark of ProgLog.
inline QStringList logLinesSince(qint64 from)
{
    QFile f(baseData.prtPfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(from);
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
        ProgLog::instance();
        if (!baseData.ptxDwo)
            baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), 1);   // lives for the process
        savedHw = baseData.hwinfo;
        savedModdes = baseData.moddes;
        baseData.hwinfo = quarterMm();
        baseData.progList.clear();
        baseData.login = loginProfilTyp();
        baseData.loginFlags = 0;
        baseData.psPort = 0;
        mark = ProgLog::instance().mark();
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

    QStringList logSince() const { return logLinesSince(mark); }
    int logCount(const QString &part) const
    {
        int n = 0;
        for (const QString &l : logSince())
            n += l.contains(part) ? 1 : 0;
        return n;
    }

    qint64 mark = 0;
    kcrbhwinfoTyp savedHw{};
    KcsmoddesClass *savedModdes = nullptr;
    std::unique_ptr<KcsmoddesClass> ownModdes;
};
