// webvfixture.h: what the web-view tests share, offscreen and under Xvfb: a controller
// with its first window, the web-view creator (and the title bars) registered, the
// messages' German texts, the log read back, and kcfwebv records as the connection
// converts them.
#pragma once

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "functions/fwebv.h"
#include "graphics/layoutcreator.h"
#include "net/records/kcfwin.h"
#include "program/creators.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A kcfwebv record; the window part at 1048: title-bar flag at +7, title, tip at +200.
inline KcfwebvClass *webvRecord(qint32 evnr, quint8 fkt, const QString &url, bool titleBar = false,
                                const QString &title = QString(), const QString &tip = QString())
{
    constexpr int partAt = 1048;
    QByteArray bytes = TestRec::kcfwebv({evnr, fkt, 0, title}, url);
    if (titleBar)
        TestRec::putU8(bytes, partAt + 7, 0x01);
    TestRec::putUtf8(bytes, partAt + 200, 256, tip);
    return new KcfwebvClass(reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size()));
}

class WebvFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // one log for the executable: the read-back needs it to stay where it is
        static QTemporaryDir logDir;
        ASSERT_TRUE(logDir.isValid());
        if (!baseData.prtPfad.startsWith(logDir.path()))
            DwoPrt::open(&baseData, logDir.path(), false);
        static Ptx germanTexts(QStringLiteral(":/pts/r4dwo.pts"), 1);
        savedTexts = baseData.ptxDwo;
        baseData.ptxDwo = &germanTexts;
        savedWebviews = Creators::webviews();
        savedWindows = Creators::windows();
        savedLayouts = Creators::layouts();
        registerLayoutCreator();   // the title bars
        registerWebviewCreator();
        kcrbhwinfoTyp hw{};
        hw.len = 160;
        hw.mmPerPxX = 0.25;
        hw.mmPerPxY = 0.25;
        prog = std::make_unique<R4prog>(1, hw);
        prog->wwinNew(1, 0, 0, nullptr, nullptr);   // the program's first window
        mark = QFileInfo(baseData.prtPfad).size();
    }
    void TearDown() override
    {
        prog.reset();
        baseData.ptxDwo = savedTexts;
        Creators::setWebviews(savedWebviews);
        Creators::setWindows(savedWindows);
        Creators::setLayouts(savedLayouts);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;
    }

    int logged(const QString &part) const
    {
        QFile f(baseData.prtPfad);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        f.seek(mark);
        return QString::fromUtf8(f.readAll()).count(part);
    }
    Fwebv *view(int i = 0) const { return prog->fwebvList.value(i); }

    std::unique_ptr<R4prog> prog;
    qint64 mark = 0;

private:
    WebviewCreator *savedWebviews = nullptr;
    WindowCreator *savedWindows = nullptr;
    LayoutCreator *savedLayouts = nullptr;
    Ptx *savedTexts = nullptr;
};
