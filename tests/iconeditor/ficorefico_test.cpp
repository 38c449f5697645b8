// ficorefico_test.cpp: the reference icons of the program's colour record, made from a
// template icon that the scripted server shipped, written into the work directory and
// uploaded through the connection; the checks before a run; the window's close that
// arrives during a run.
#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/builtinmodel.h"
#include "iconeditor/ficoedit.h"
#include "iconeditor/ficowidget.h"
#include "kvgbuilder.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/kcsprofab.h"
#include "program/creators.h"
#include "ficonetfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"
#include "support/testrecords_tree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtEndian>

namespace {
using namespace TestRec;

// The program colour record (s 9, 6504 bytes): name at 8, colours as three floats from
// 104, entry texts of 40 UTF-8 bytes from 1512.
QByteArray kcsprofab(const QString &name, const QMap<int, QPair<QColor, QString>> &entries)
{
    QByteArray r = record('s', 9, 6504, 1);
    putUtf8(r, 8, 16, name);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const int i = it.key() - 1;
        putFloat(r, 104 + 12 * i, float(it.value().first.redF()));
        putFloat(r, 108 + 12 * i, float(it.value().first.greenF()));
        putFloat(r, 112 + 12 * i, float(it.value().first.blueF()));
        putUtf8(r, 1512 + 40 * i, 40, it.value().second);
    }
    return r;
}

class FicoRefico : public FicoNetTest {
protected:
    // An editor nr on the template name, loaded with a rectangle and a text "T00".
    FicoEdit *openTemplate(qint32 nr, const QString &name)
    {
        server.sendRecords({kcficoedit({nr, 1, 1, QStringLiteral("Icon")}, name, QStringLiteral("/a/ico/256/") + name)});
        FicoEdit *ed = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (ed = editorOf(nr)) != nullptr; }, 30000));
        if (!ed)
            return nullptr;
        QByteArray text = KvgBuild::record(6, 624, 10, 10, 0, 0, 2);
        KvgBuild::putF64(text, Kvg::tHeight, 60);
        KvgBuild::putColour(text, Kvg::tGrad, Qt::black);
        text[Kvg::tGrad + 37] = 1;
        KvgBuild::putText(text, Kvg::tText, QStringLiteral("T00"));
        KvgBuild::putText(text, Kvg::tFont, QStringLiteral("Sans"));
        const QByteArray file = KvgBuild::header(256, 256) + KvgBuild::rect(0, 0, 256, 256, QColor(0, 0, 0, 128)) + text;
        server.sendRecords({kcsdata(nr, 0, 0, 10, 0x01 | 0x04, file)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return ed->loaded == 1; }, 30000));
        for (quint8 &s : ed->akt.shown)
            s = 1;
        return ed;
    }
    void sendColours(const QString &name, const QMap<int, QPair<QColor, QString>> &entries)
    {
        server.sendRecords({kcsprofab(name, entries)});
        // the first entry's text as sent: a run before may have padded the one before
        const QString first = entries.isEmpty() ? QString() : entries.first().second;
        const int at = entries.isEmpty() ? 0 : entries.firstKey() - 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto pf = prog->getProgfab();
                return pf && pf->text1 == name && pf->farbName[at] == first;
            },
            30000));
    }
    QStringList uploadedPaths(qint32 nr) const
    {
        QStringList out;
        for (const QByteArray &r : uploads(nr))
            out.append(kccfilePath(r, 48));
        return out;
    }
    // The records of a written vector file.
    QList<QByteArray> records(const QString &name) const
    {
        QFile f(work.path() + QStringLiteral("/file/~a~ico~kvg~") + name);
        QList<QByteArray> out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray b = f.readAll();
        for (int at = 496; at + 8 <= b.size();) {
            const int len = KvgBuild::getI32(b, at + 4);
            if (len < 152 || at + len > b.size())
                break;
            out.append(b.mid(at, len));
            at += len;
        }
        return out;
    }
    QImage png(const QString &name) const
    {
        return QImage(work.path() + QStringLiteral("/file/~a~ico~256~") + name);
    }
    static QString textOf(const QByteArray &rec)
    {
        QString s;
        for (int i = 0; i < 3; ++i)
            s.append(QChar(ushort(uchar(rec.at(240 + 2 * i)) | uchar(rec.at(241 + 2 * i)) << 8)));
        return s;
    }

    // The first line of the log from mark on that holds part, without its line end.
    static QString logLine(qint64 mark, const QString &part)
    {
        QFile f(baseData.prtPfad);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        f.seek(mark);
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (line.contains(part))
                return line.trimmed();
        return QString();
    }

};

TEST_F(FicoRefico, ThreeEntriesGiveTheirTextAndBlankVariants)
{
    FicoEdit *ed = openTemplate(81, QStringLiteral("b05.png"));
    ASSERT_NE(ed, nullptr);
    sendColours(QStringLiteral("rova"), {{1, {QColor(255, 0, 0), QStringLiteral("ab")}},
                                         {2, {QColor(0, 255, 0), QStringLiteral("12 +x")}},
                                         {5, {QColor(0, 0, 255), QStringLiteral("five")}}});
    const qint64 mark = ProgLog::instance().mark();
    ed->erzBerIcons();
    EXPECT_FALSE(ed->referenceRunning());
    // entry 5 is the template's own number: no b05 text variant, but a blank one
    acceptUploads(81, 10);
    EXPECT_EQ(uploadedPaths(81),
              QStringList({"/a/ico/256/b01.png", "/a/ico/kvg/b01.kvg", "/a/ico/256/b02.png", "/a/ico/kvg/b02.kvg",
                           "/a/ico/256/blank_b01.png", "/a/ico/kvg/blank_b01.kvg", "/a/ico/256/blank_b02.png",
                           "/a/ico/kvg/blank_b02.kvg", "/a/ico/256/blank_b05.png", "/a/ico/kvg/blank_b05.kvg"}));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(919)")), 1);
    EXPECT_TRUE(logLine(mark, QStringLiteral("(919)")).endsWith(QStringLiteral(":5"))) << logLine(mark, "(919)").toStdString();

    // the short text got its two blanks in the program's record
    EXPECT_EQ(prog->getProgfab()->farbName[0], QStringLiteral("ab  "));
    EXPECT_EQ(prog->getProgfab()->farbName[1], QStringLiteral("12 +x"));

    // text variants: the rectangle in the entry's colour (alpha kept), the text's first
    // three units; entry 2's fourth unit "+" adds the "+" element to its variant only
    const QList<QByteArray> b01 = records(QStringLiteral("b01.kvg"));
    ASSERT_EQ(b01.size(), 2);
    EXPECT_EQ(textOf(b01.at(1)), QStringLiteral("ab "));
    const QList<QByteArray> b02 = records(QStringLiteral("b02.kvg"));
    ASSERT_EQ(b02.size(), 3);
    EXPECT_EQ(textOf(b02.at(1)), QStringLiteral("12 "));
    EXPECT_EQ(textOf(b02.at(2)), QStringLiteral("+  "));
    EXPECT_EQ(b02.at(2).at(2), 2);   // the layer of the template's text
    EXPECT_EQ(uchar(b02.at(2).at(232)), 1);   // italic
    const QColor red = png(QStringLiteral("b01.png")).pixelColor(250, 250);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 10);
    EXPECT_NEAR(red.alpha(), 128, 2);
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/file/~a~ico~kvg~b05.kvg")));

    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        for (const char *name : {"b02.png", "blank_b02.png"})
            png(QString::fromLatin1(name)).save(QString::fromLocal8Bit(dir) + QStringLiteral("/refico_") + QString::fromLatin1(name));
    }

    // blank variants: the rectangle alone, in the entry's colour
    const QList<QByteArray> blank5 = records(QStringLiteral("blank_b05.kvg"));
    ASSERT_EQ(blank5.size(), 1);
    EXPECT_EQ(blank5.at(0).at(1), 1);
    EXPECT_GT(png(QStringLiteral("blank_b05.png")).pixelColor(10, 10).blue(), 200);

    // afterwards: the template's names again, both elements, the "+" gone
    EXPECT_EQ(ed->iconName(), QStringLiteral("b05.png"));
    EXPECT_EQ(ed->serverPath(), QStringLiteral("/a/ico/256/b05.png"));
    ASSERT_EQ(ed->canvas()->elements().size(), 2u);
    EXPECT_EQ(ed->canvas()->elements()[1]->e->kind(), 6);
}

TEST_F(FicoRefico, ChecksBeforeARun)
{
    struct Case {
        const char *record;   // null: no colour record
        const char *name;
        int message;          // 919 when the run goes ahead
    };
    const Case cases[] = {
        {nullptr, "b05.png", 916}, {"Rova", "b05.png", 917}, {"ROVA", "b05.png", 917},
        {"rova", "B05.png", 918},  {"rova", "c00.png", 918}, {"rova", "a.png", 918},
        {"rova", "b9.png", 919},   {"rova", "b99.png", 919}, {"rova", "b00.png", 919},
    };
    qint32 nr = 90;
    for (const Case &k : cases) {
        FicoEdit *ed = openTemplate(++nr, QString::fromLatin1(k.name));
        ASSERT_NE(ed, nullptr);
        if (k.record)
            sendColours(QString::fromLatin1(k.record), {{3, {QColor(1, 2, 3), QStringLiteral("x")}}});
        else
            prog->setProgfab(nullptr);
        const qint64 mark = ProgLog::instance().mark();
        ed->erzBerIcons();
        for (int m : {916, 917, 918, 919})
            EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(%1)").arg(m)), m == k.message ? 1 : 0)
                << k.record << " " << k.name << " " << m;
        if (k.message != 919)
            EXPECT_TRUE(uploads(nr).isEmpty()) << k.name;
        else
            acceptUploads(nr, 4);   // b03 and blank_b03
        accepted = 0;
    }
}

TEST_F(FicoRefico, FullRecordWritesEveryVariant)
{
    FicoEdit *ed = openTemplate(82, QStringLiteral("b07.png"));
    ASSERT_NE(ed, nullptr);
    QMap<int, QPair<QColor, QString>> all;
    for (int n = 1; n <= 100; ++n)
        all.insert(n, {QColor::fromHsv((n * 3) % 360, 200, 200), QStringLiteral("E%1").arg(n)});
    sendColours(QStringLiteral("rova"), all);
    const qint64 mark = ProgLog::instance().mark();
    ed->erzBerIcons();
    acceptUploads(82, 398);
    const QStringList paths = uploadedPaths(82);
    EXPECT_EQ(paths.size(), 398);
    EXPECT_FALSE(paths.contains(QStringLiteral("/a/ico/256/b07.png")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/a/ico/256/b00.png")));        // entry 100
    EXPECT_TRUE(paths.contains(QStringLiteral("/a/ico/256/blank_b07.png")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/a/ico/kvg/blank_b00.kvg")));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(919)")), 1);
    EXPECT_TRUE(logLine(mark, QStringLiteral("(919)")).endsWith(QStringLiteral("199"))) << logLine(mark, "(919)").toStdString();
    EXPECT_EQ(textOf(records(QStringLiteral("b00.kvg")).value(1)), QStringLiteral("E10"));
}

TEST_F(FicoRefico, CloseDuringTheRunWaitsForItsEnd)
{
    FicoEdit *ed = openTemplate(83, QStringLiteral("b01.png"));
    ASSERT_NE(ed, nullptr);
    sendColours(QStringLiteral("rova"), {{2, {Qt::red, QStringLiteral("xy")}}, {3, {Qt::blue, QStringLiteral("z")}}});
    QPointer<FicoEdit> watch(ed);
    bool sawRun = false;
    bool deferredHere = false;
    int fired = 0;
    // fires while the run lets events through: the server's close of the window, as
    // the controller gets it, and a program end through the creator
    QTimer::singleShot(0, [&] {
        sawRun = watch && watch->referenceRunning();
        const QByteArray close = kcficoedit({83, 2, 0, QStringLiteral("Icon")});
        auto *rec = new KcficoeditClass(reinterpret_cast<const uchar *>(close.constData()), quint32(close.size()));
        std::unique_ptr<EventObject> ev(EventObject::carrying(1034, 83, rec));
        QCoreApplication::sendEvent(prog.get(), ev.get());
        deferredHere = Creators::ficoEdits()->deferWhileBusy(prog.get(), prog.get(), [&] { ++fired; });
    });
    ed->erzBerIcons();
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(deferredHere);
    EXPECT_FALSE(watch.isNull());   // still there when the run ends
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 30000));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(prog->ficoEdit(83), nullptr);
    // no run: nothing is held
    EXPECT_FALSE(Creators::ficoEdits()->deferWhileBusy(prog.get(), prog.get(), [] {}));
}

} // namespace
