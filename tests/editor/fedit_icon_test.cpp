// fedit_icon_test.cpp: an icon file that comes from the scripted server after a button
// of a source editor's bar asked for it shows on that button; an editor closed before
// the file comes is passed over and its requester logged.
#include "feditfixture.h"

#include "net/records/kcaclasses.h"
#include "program/r4icon.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
using namespace TestRec;

// A colour no placeholder or frame of the bar uses.
const QColor served(0x12, 0xc4, 0x7a);

QByteArray servedPng()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(served);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QString serverIcon(const QString &name) { return QStringLiteral("KW/mod/ico/std.dir/256/") + name + QStringLiteral(".png"); }

class FeditIconTest : public FeditNetTest {
protected:
    void SetUp() override
    {
        FeditNetTest::SetUp();
        savedModico = baseData.modico;
        modico.icoSet = QStringLiteral("std");
        baseData.modico = &modico;
        server.setFileAnswers(true);
        mark = ProgLog::instance().mark();
        // the bar's first button names an icon the client does not carry itself, and
        // the work folder is empty: it is fetched from the server
        QFile own(QStringLiteral(":/pts/r4dwo.pts4"));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = own.readAll().split('\n');
        const int shortLine = 2 + 2 * firstButtonText;   // after the comment and the count
        ASSERT_GT(lines.size(), shortLine);
        lines[shortLine] = name.toUtf8();
        const QString table = env.work.filePath(QStringLiteral("knopf.pts4"));
        QFile changed(table);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write(lines.join('\n'));
        changed.close();
        ASSERT_TRUE(env.texts.loadPtx(table));
        ASSERT_EQ(env.texts.getTx(firstButtonText), name);
        server.serveFile(serverIcon(name), servedPng());
        server.holdFile(serverIcon(name));
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.modico = savedModico;
    }

    Gknopf *button(Fedit *editor) const
    {
        for (QWidget *w : editor->frame()->buttons())
            if (auto *k = qobject_cast<Gknopf *>(w))
                if (k->getEvsub() == sub)
                    return k;
        return nullptr;
    }
    bool requested() const
    {
        for (const QByteArray &r : server.fileRequests)
            if (r.contains(serverIcon(name).toUtf8()))
                return true;
        return false;
    }
    bool arrived() const
    {
        const auto found = baseData.icoMap.constFind(name);
        return found != baseData.icoMap.constEnd() && !baseData.icoList.at(*found)->pending
               && !baseData.icoList.at(*found)->image.isNull();
    }
    // How many of the button's pixels have the served colour, from what it paints now.
    static int servedPixels(Gknopf *k)
    {
        const QImage img = k->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == served;
        return n;
    }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    KcsmodicoClass modico;
    KcsmodicoClass *savedModico = nullptr;
    qint64 mark = 0;
    static constexpr int firstButtonText = 296;
    const int sub = 0;
    const QString name = QStringLiteral("fedit_knopf_vom_server");
};

TEST_F(FeditIconTest, AButtonShowsTheIconThatComesAfterItAsked)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    editor->frame()->resize(900, 500);
    editor->frame()->show();
    Gknopf *k = button(editor);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested(); }, 30000));
    ASSERT_TRUE(k->isVisible());
    QTest::qWait(50);
    // asked for: the placeholder
    EXPECT_EQ(servedPixels(k), 0);
    const QImage before = k->grab().toImage();

    server.releaseFile(serverIcon(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived(); }, 30000));
    // the button repaints by itself with the new icon: no repaint of the window asked for
    ASSERT_TRUE(QTest::qWaitFor([&] { return servedPixels(k) > 16; }, 30000));
    EXPECT_NE(k->grab().toImage(), before);
    EXPECT_EQ(logged(QStringLiteral(" Icon:") + name), 0);   // found, not logged as missing
    if (const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR"); !dir.isEmpty())
        editor->frame()->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/fedit_icon.png"));
}

TEST_F(FeditIconTest, AnEditorClosedBeforeTheArrivalIsPassedOver)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> frame = editor->frame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requested(); }, 30000));
    EditRec closing;
    closing.fkt = 2;
    server.sendRecords({kcfeditOf(closing)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 30000));
    ASSERT_EQ(prog->feditNr(closing.evnr), nullptr);

    server.releaseFile(serverIcon(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived(); }, 30000));
    // the requester of the gone editor is logged (329), nothing of the editor is touched
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logged(QStringLiteral("parevnr:%1 evsub:%2 Icon:").arg(closing.evnr).arg(sub) + name) == 1; },
        30000));
    // a new editor of the same number takes the cached icon at once
    Fedit *again = open();
    ASSERT_NE(again, nullptr);
    again->frame()->resize(900, 500);
    again->frame()->show();
    Gknopf *k = button(again);
    ASSERT_NE(k, nullptr);
    QTest::qWait(50);
    EXPECT_GT(servedPixels(k), 16);
}

} // namespace
