// ficonet_test.cpp: the icon editor driven by the scripted server: opened by its window
// command, its icon shipped in data blocks, saved and uploaded, renamed, closed.
#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/builtinmodel.h"
#include "graphics/titelwidget.h"
#include "iconeditor/ficoedit.h"
#include "iconeditor/ficowidget.h"
#include "kvgbuilder.h"
#include "ficonetfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_file.h"
#include "support/testrecords_tree.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QtEndian>

namespace {
using namespace TestRec;

// Bits of the block flags. A file sent in one block carries both, a longer one has the first bit
// on its first block and the last bit on its final one.
constexpr quint8 blockFirst = 0x01;
constexpr quint8 blockLast = 0x04;
constexpr quint16 eventCode = 0x0265;   // kceevent

// Adds to the network fixture an editor opened by the server, a filter for the reports the editor
// sends back, and small helpers for paths, pictures and screenshots. Traffic is asynchronous, so
// tests wait for a visible result before checking.
class FicoNet : public FicoNetTest {
protected:
    // Returns null after 30 seconds without an editor. The failure is recorded here without ending
    // the test, so callers check the pointer before using it.
    FicoEdit *openEditor(qint32 nr, const QString &name, const QString &path)
    {
        QByteArray rec = kcficoedit({nr, 1, 1, QStringLiteral("Icon")}, name, path);
        rec[320 + 7] = 1;   // with a title bar (the first window has one with a title button)
        server.sendRecords({rec});
        FicoEdit *ed = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (ed = editorOf(nr)) != nullptr; }, 30000));
        return ed;
    }
    // The event records of kind 14 the editor sent: (sub-kind, length).
    QList<QPair<int, int>> changedReports(qint32 nr) const
    {
        QList<QPair<int, int>> out;
        for (const QByteArray &r : received(eventCode))
            if (i32(r, 8) == nr && uchar(r.at(16)) == 14)
                out.append({uchar(r.at(18)), int(i32(r, 0))});
        return out;
    }
    static QString text(const QByteArray &r, int at) { return kccfilePath(r, at); }
    // With R4_SCREENSHOT_DIR set, the editor's window as a person sees it, for looking at.
    void saveShot(FicoEdit *ed, const QString &name)
    {
        const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Takes the window around the editor, so that the title bar is in the picture, and the
        // editor itself if it has no parent.
        QWidget *win = ed->parentWidget() ? ed->parentWidget() : ed;
        win->resize(1100, 760);
        // the block's end lays the windows out and places their title bars
        const int before = received(eventCode).size();
        server.sendRecords({kcfcmd(1), kcficoeditfk(ed->evnr(), 18)});
        ed->setIcoChanged(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received(eventCode).size() > before + 1; }, 30000));
        win->show();
        QCoreApplication::processEvents();
        win->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Local copies lie flat in one directory, with the server path's slashes written as "~" in the
    // names passed in.
    QString local(const QString &name) const { return work.path() + QStringLiteral("/file/") + name; }

    // Encodes the picture in memory. PNG is lossless, so the tests can compare the fill colour
    // exactly after loading.
    static QByteArray png(int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(QColor(0, 128, 0));
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return out;
    }

};

// Follows one icon through its whole life: activation, loading, saving, renaming and closing. The
// steps build on each other, since upload indexes and report counts run on through the test.
TEST_F(FicoNet, ShippedPngIsShownSavedUploadedAndRenamed)
{
    FicoEdit *ed = openEditor(71, QStringLiteral("b05.png"), QStringLiteral("/a/ico/256/b05.png"));
    ASSERT_NE(ed, nullptr);
    // the first icon editor of the program reports its activation (112 bytes)
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray &r : received(eventCode))
                if (i32(r, 8) == 71 && i32(r, 0) == 112)
                    return true;
            return false;
        },
        30000));
    EXPECT_EQ(prog->aktFico, ed);

    const QByteArray bytes = png(48, 32);
    // The file is cut after 20 bytes, so neither block is a complete PNG; loading can succeed only
    // if the editor joins them in order.
    server.sendRecords({kcsdata(71, 0, 0, 10, blockFirst, bytes.left(20)), kcsdata(71, 0, 0, 10, blockLast, bytes.mid(20))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->loaded == 1; }, 30000));
    EXPECT_EQ(ed->localPath(), local(QStringLiteral("~a~ico~256~b05.png")));
    EXPECT_EQ(ed->recordSize(), QSize(48, 32));
    EXPECT_EQ(ed->canvas()->image()->size(), QSize(48, 32));
    EXPECT_EQ(ed->canvas()->image()->pixelColor(10, 10), QColor(0, 128, 0));
    ASSERT_EQ(ed->canvas()->elements().size(), 1u);   // the raster as an image element on layer 0
    EXPECT_EQ(ed->canvas()->elements()[0]->e->kind(), 7);
    auto *titel = ed->parentWidget()->findChild<TitelWidget *>();
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(titel->titelLabel()->text(), QStringLiteral("b05.png(48x32)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changedReports(71).isEmpty(); }, 30000));
    EXPECT_EQ(changedReports(71).first(), qMakePair(4, 368));   // unchanged, the whole record
    saveShot(ed, QStringLiteral("ficoedit_png"));

    // save: both files written and uploaded, the PNG first
    server.sendRecords({kcficoeditfk(71, 16)});
    // The number is the total since the start of the test, which is why the rename below waits for
    // 4 and looks at uploads 2 and 3.
    acceptUploads(71, 2);
    QList<QByteArray> up = uploads(71);
    // An upload record holds the server path at offset 48 and the local path at 328. The icon came
    // from the 256 directory but, being 48 wide, is saved under 48.
    EXPECT_EQ(text(up.at(0), 48), QStringLiteral("/a/ico/48/b05.png"));
    EXPECT_EQ(text(up.at(0), 328), local(QStringLiteral("~a~ico~48~b05.png")));
    EXPECT_EQ(text(up.at(1), 48), QStringLiteral("/a/ico/kvg/b05.kvg"));
    EXPECT_EQ(text(up.at(1), 328), local(QStringLiteral("~a~ico~kvg~b05.kvg")));
    EXPECT_EQ(QImage(local(QStringLiteral("~a~ico~48~b05.png"))).size(), QSize(48, 32));
    QFile kvg(local(QStringLiteral("~a~ico~kvg~b05.kvg")));
    ASSERT_TRUE(kvg.open(QIODevice::ReadOnly));
    const QByteArray saved = kvg.readAll();
    // Makes sure that the bytes read below exist. The header takes 496 bytes and the first element
    // follows; its second byte is the kind, here 7 for the image.
    ASSERT_GT(saved.size(), 496 + 176);
    EXPECT_EQ(saved.mid(152, 4), QByteArray(".kvg"));
    EXPECT_EQ(KvgBuild::getI32(saved, 160), 48);
    EXPECT_EQ(saved.at(496 + 1), 7);

    // rename: new names, uploaded again, reported unchanged
    const int reportsBefore = changedReports(71).size();
    ed->setIcoChanged(true);
    server.sendRecords({kcficoeditfk(71, 19, QStringLiteral("/a/ico/256/b07.png"))});
    acceptUploads(71, 4);
    up = uploads(71);
    EXPECT_EQ(text(up.at(2), 48), QStringLiteral("/a/ico/48/b07.png"));
    EXPECT_EQ(text(up.at(3), 48), QStringLiteral("/a/ico/kvg/b07.kvg"));
    EXPECT_EQ(ed->iconName(), QStringLiteral("b07.png"));
    // The local path keeps the 256 directory of the new name, though the uploads go to 48 and kvg.
    EXPECT_EQ(ed->localPath(), local(QStringLiteral("~a~ico~256~b07.png")));
    EXPECT_TRUE(QFileInfo::exists(local(QStringLiteral("~a~ico~kvg~b07.kvg"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changedReports(71).size() == reportsBefore + 2; }, 30000));
    EXPECT_EQ(changedReports(71).at(reportsBefore).first, 1);
    EXPECT_EQ(changedReports(71).last().first, 4);
    EXPECT_EQ(titel->titelLabel()->text(), QStringLiteral("b07.png(48x32)"));

    // closed: the window and its editor go
    QPointer<FicoEdit> gone(ed);
    // The same record type as for opening, with 2 in place of 1 as the window function.
    server.sendRecords({kcficoedit({71, 2, 0, QStringLiteral("Icon")})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 30000));
    EXPECT_EQ(prog->ficoEdit(71), nullptr);
    EXPECT_TRUE(QFileInfo::exists(work.path() + QStringLiteral("/ficoedit_71.ini")));
}

// The content decides the format, not the name: a file called .png that starts with a vector
// header is read as vector elements. Three elements and the header's size of 40 x 30 show that; a
// raster would give a single image element.
TEST_F(FicoNet, VectorMagicWinsOverThePngName)
{
    FicoEdit *ed = openEditor(72, QStringLiteral(".png"), QStringLiteral("/a/ico/256/.png"));
    ASSERT_NE(ed, nullptr);
    QByteArray pie = KvgBuild::record(3, 232, 14, 6, 22, 22, 0);
    KvgBuild::putF64(pie, 184, 270);
    KvgBuild::putColour(pie, 192, QColor(255, 200, 0));
    KvgBuild::putColour(pie, 192 + 16, QColor(200, 60, 0));
    pie[192 + 36] = 3;
    QByteArray file = KvgBuild::header(40, 30) + KvgBuild::rect(2, 2, 10, 10, Qt::red, 0) +
                      KvgBuild::rect(5, 5, 4, 4, Qt::blue, 0) + pie;
    server.sendRecords({kcsdata(72, 0, 0, 10, blockFirst | blockLast, file)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->loaded == 1; }, 30000));
    EXPECT_EQ(ed->canvas()->elements().size(), 3u);
    EXPECT_EQ(ed->recordSize(), QSize(40, 30));
    // (3, 3) lies in the red rectangle, which starts at 2, and outside the blue one, which starts
    // at 5.
    EXPECT_EQ(ed->canvas()->image()->pixelColor(3, 3), QColor(255, 0, 0));
    ed->akt.zoom = 8;
    // Setting the parameter alone isn't enough; this call applies it to the view.
    ed->setZoom();
    saveShot(ed, QStringLiteral("ficoedit_kvg"));
}

TEST_F(FicoNet, SaveBeforeAnyFileWritesNothing)
{
    FicoEdit *ed = openEditor(73, QStringLiteral("b09.png"), QStringLiteral("/a/ico/256/b09.png"));
    ASSERT_NE(ed, nullptr);
    // Log lines are counted from this mark on, so messages from opening the editor don't add to
    // the counts.
    const qint64 mark = ProgLog::instance().mark();
    server.sendRecords({kcficoeditfk(73, 16), kcficoedit({73, 9, 0, QStringLiteral("T")})});
    // the unsupported window function arrives after the save: once it is logged, so is the save
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgLog::instance().count(mark, QStringLiteral("(286)")) == 1; }, 30000));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(481)")), 1);
    EXPECT_TRUE(uploads(73).isEmpty());
    // Neither an upload nor a local file may appear, since an empty save would otherwise leave a
    // file that looks like a real icon.
    EXPECT_TRUE(QDir(work.path() + QStringLiteral("/file")).entryList(QDir::Files).isEmpty());
}

// Makes one edit of each kind through the canvas, then lets the server undo them all at once.
// Elements, layers, picture and changed state all have to return to what was loaded.
TEST_F(FicoNet, UndoAllFunctionUndoesEveryEditAndReportsUnchanged)
{
    FicoEdit *ed = openEditor(74, QStringLiteral("u.kvg"), QStringLiteral("/a/ico/kvg/u.kvg"));
    ASSERT_NE(ed, nullptr);
    const QByteArray file = KvgBuild::header(64, 64) + KvgBuild::rect(2, 2, 10, 10, Qt::red, 0) +
                            KvgBuild::rect(20, 20, 10, 10, Qt::blue, 0);
    server.sendRecords({kcsdata(74, 0, 0, 10, blockFirst | blockLast, file)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->loaded == 1; }, 30000));
    FicoWidget *canvas = ed->canvas();
    ASSERT_EQ(canvas->elements().size(), 2u);
    // Switches grid alignment off, so the new elements stay at the positions given.
    ed->akt.f[17] = 0;
    ed->akt.f[18] = 0;
    // five edits: three new elements, a layer change and a delete
    for (int i = 0; i < 3; ++i)
        canvas->elemInsert(canvas->elemNew(6, 40, 5 + 15 * i, nullptr), true);
    // The layer change works on marked elements and takes the active layer as its target, so
    // marking and setting the layer come first.
    canvas->elemMark(1, canvas->elements()[0].get(), nullptr);
    ed->akt.layer = 2;
    canvas->markedElemsEbene();
    canvas->elemDelete(canvas->elements()[1].get(), true, true);
    // Three inserts, one layer change and one delete make 5 steps. Two loaded elements plus three
    // new ones less the deleted one leave 4.
    ASSERT_EQ(canvas->undoDepth(), 5);
    ASSERT_EQ(canvas->elements().size(), 4u);
    // Waits for the report of the change before counting; if it arrived later, it could be taken
    // for the answer to the undo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changedReports(74).isEmpty() && changedReports(74).last().first == 1; }, 30000));

    const int before = changedReports(74).size();
    server.sendRecords({kcficoeditfk(74, 17)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changedReports(74).size() > before; }, 30000));
    EXPECT_EQ(changedReports(74).last().first, 4);
    EXPECT_EQ(canvas->undoDepth(), 0);
    // The depth is back at 0 while the count stays 5: undoing moves back through the steps without
    // discarding them.
    EXPECT_EQ(canvas->undoCount(), 5);
    ASSERT_EQ(canvas->elements().size(), 2u);
    for (const auto &e : canvas->elements())
        EXPECT_EQ(e->e->layer(), 0);
    EXPECT_EQ(ed->changed, 0);
    // (25, 25) lies in the blue rectangle that was deleted, so its colour shows that the picture
    // was redrawn too.
    EXPECT_EQ(canvas->image()->pixelColor(25, 25), QColor(0, 0, 255));
}

} // namespace
