// ficonetfixture.h: what the icon editor's tests against the scripted server share: the
// client's texts and built-in model, a work folder of the test's own with its "file"
// folder, an editor found by its number, and the editor's uploads, let go ahead one after
// the other as the server does.
#pragma once

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/builtinmodel.h"
#include "iconeditor/ficoedit.h"
#include "program/progfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"

#include <QApplication>
#include <QDir>
#include <QtEndian>

class FicoNetTest : public ProgNetTest {
protected:
    static constexpr quint16 fileCode = 0x0563;   // kccfile

    void SetUp() override
    {
        if (!baseData.ptxDwo)
            baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), 4);   // lives for the process
        ProgNetTest::SetUp();   // opens the log, which sets the work directory
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        QDir(work.path()).mkpath(QStringLiteral("file"));
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.basePfad = savedBase;
    }

    // The editor of window nr, found by its object name.
    static FicoEdit *editorOf(qint32 nr)
    {
        const QString name = QStringLiteral("FicoEdit_") + QString::number(nr);
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == name)
                return qobject_cast<FicoEdit *>(w);
        return nullptr;
    }
    static qint32 i32(const QByteArray &r, int at)
    {
        return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(r.constData()) + at);
    }
    // The upload requests of editor nr the server received, in order.
    QList<QByteArray> uploads(qint32 nr) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : received(fileCode))
            if (uchar(r.at(8)) == 1 && uchar(r.at(10)) == 14 && i32(r, 12) == nr)
                out.append(r);
        return out;
    }
    // Lets the uploads of editor nr up to the total go ahead, one after the other, as the
    // server does: each is accepted, its data follows, then the next request comes.
    void acceptUploads(qint32 nr, int total)
    {
        for (int k = accepted; k < total; ++k) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return uploads(nr).size() > k; }, 30000)) << k;
            const QByteArray r = uploads(nr).at(k);
            TestRec::FileAnswer a;
            a.evtyp = 14;
            a.evfkt = 5;
            a.nr1 = quint32(nr);
            a.serverPath = TestRec::kccfilePath(r, 48);
            a.clientPath = TestRec::kccfilePath(r, 328);
            server.sendRecords({TestRec::kcsfile(a)});
        }
        accepted = total;
    }

    int accepted = 0;   // the uploads let go so far
    BuiltInModel model;
    QTemporaryDir work;
    QString savedBase;
};
