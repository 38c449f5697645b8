// srpdata_prog_test.cpp: data blocks from the scripted server as the controller hands
// them on: to an editor that is open, nowhere for one that closed meanwhile, and the
// clipboard text through the platform into the GUI thread.
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/kkplatform_link.h"
#include "net/events/events.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "progfixture.h"
#include "support/testrecords.h"
#include "support/testrecords_tree.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMutexLocker>

namespace {
using namespace TestRec;

// Each block in these tests carries both flags, 0x01 | 0x04 = 0x05, so one record is a whole
// transfer, its beginning and its end.
constexpr quint8 first = 0x01;
constexpr quint8 last = 0x04;

// Plays an editor window: keeps the controller's events with what they carry.
class EditorWindow : public QObject {
public:
    // Holds copies of the values, so a test can look at them after the event and its note are
    // gone.
    struct Seen {
        int type;
        int number;
        quint8 subKind;
        qint32 request;
    };
    // The type is checked before the cast, because other events that reach a QObject are no
    // EventObject. The note is only read here and stays with the event, unlike a takeFirst.
    bool event(QEvent *e) override
    {
        const int t = int(e->type());
        if (t != 1040 && t != 1041 && t != 1070)
            return QObject::event(e);
        auto *o = static_cast<EventObject *>(e);
        auto *note = static_cast<EditorDataNote *>(o->first);
        // An event without a note is kept as subKind 0 and request -2, so it can't pass for one
        // that names request 0.
        seen.append(Seen{t, o->number, note ? note->subKind : quint8(0), note ? note->request : -2});
        return true;
    }
    QList<Seen> seen;
};

// The link start-up installs, as far as the clipboard needs it.
class ClipLink : public KKPlatformLink {
public:
    QObject *progObject(R4prog *prog) override { return prog; }
    QObject *mainwinObject(Mainwins *) override { return nullptr; }
    QEvent *makeEventObject(int type, int number) override { return new EventObject(type, number); }
    // The text goes along as a heap copy, so the event doesn't depend on the caller's string.
    QEvent *makeTextEvent(int type, int number, const QString &text) override
    {
        return EventObject::carrying(type, number, new QString(text));
    }
    void deleteCacheFiles(const QString &) override {}
    void deleteMediaPlayer(QObject *) override {}
    QWidget *openCameraWin(R4prog *, Gknopf *) override { return nullptr; }
    void showProgMsg(R4prog *, int, const QString &, int) override {}
    QString arrivedFilePath(EventFile *) override { return QString(); }
    int installerVersion() override { return 0; }
};

class ProgDataTest : public ProgNetTest {
protected:
    // The folder "file" has to exist before a block arrives, since the tests find the received
    // files there. The mark is taken last, so logged() counts nothing from before the test.
    void SetUp() override
    {
        ProgNetTest::SetUp();
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("file")));
        mark = ProgLog::instance().mark();
        // the server's 8-bit set, as its key agreement names it
        Conv::setBasisZeichensatzServer("ISO-8859-15");
    }
    void TearDown() override
    {
        ProgNetTest::TearDown();
        baseData.basePfad = savedBase;
    }

    // The controller and the caller share the returned data. A test can thus still look into it
    // after setFedit(evnr, nullptr) has closed the editor.
    std::shared_ptr<FeditData> openEditor(qint32 evnr, const QString &path, QObject *window)
    {
        auto ed = std::make_shared<FeditData>(evnr);
        ed->record = std::make_unique<KcfeditClass>();
        ed->record->path = path;
        ed->receiver = window;
        prog->setFedit(evnr, ed);
        return ed;
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }
    QString local(const QString &name) const { return work.path() + QStringLiteral("/file/") + name; }

    QTemporaryDir work;
    QString savedBase;
    qint64 mark = 0;
};

TEST_F(ProgDataTest, FileAndFieldsReachTheOpenEditors)
{
    EditorWindow window, icoWindow;
    auto ed = openEditor(5, QStringLiteral("src/a.wyr"), &window);
    auto req = std::make_shared<EditSbezClass>();
    {
        // The connection works on the same data from its side, so the list is changed only under
        // the mutex.
        QMutexLocker lock(&ed->mutex);
        ed->requests << req;
    }
    auto ico = std::make_shared<FicoEditData>(6);
    ico->record = std::make_unique<KcficoeditClass>();
    ico->record->path = QStringLiteral("ico/b.kvg");
    ico->receiver = &icoWindow;
    prog->setFicoEdit(6, ico);

    // Two blocks go to number 5 and one to number 6, hence two events at window and one at
    // icoWindow. The second block answers the request put in above, the list's only one, at index
    // 0.
    server.sendRecords({kcsdata(5, 0, 0, 1, first | last, QByteArray("Inhalt")),
                        kcsdata(5, 0, 1, 4, first | last, sbezEntry(QStringLiteral("f"), QString(), 0, QString())),
                        kcsdata(6, 0, 0, 10, first | last, QByteArray("<svg/>"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.seen.size() == 2 && icoWindow.seen.size() == 1; }, 30000));
    EXPECT_EQ(window.seen.at(0).type, 1040);
    EXPECT_EQ(window.seen.at(0).number, 5);
    EXPECT_EQ(window.seen.at(0).subKind, 1);
    EXPECT_EQ(window.seen.at(1).type, 1070);
    EXPECT_EQ(window.seen.at(1).request, 0);
    EXPECT_EQ(icoWindow.seen.at(0).type, 1041);
    EXPECT_EQ(icoWindow.seen.at(0).number, 6);
    // The slash of the server path becomes "~": src/a.wyr lies as src~a.wyr directly in the
    // folder, with no subfolder needed.
    QFile f(local(QStringLiteral("src~a.wyr")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Inhalt"));
    // Both windows live on the stack, so the controller has to drop the editors that name them as
    // receivers before the test returns.
    prog->setFedit(5, nullptr);
    prog->setFicoEdit(6, nullptr);
}

TEST_F(ProgDataTest, BlockForAnEditorClosedMeanwhileIsDroppedAtTheController)
{
    auto window = std::make_unique<EditorWindow>();
    auto ed = openEditor(7, QStringLiteral("b.wyr"), window.get());
    server.sendRecords({kcsdata(7, 0, 0, 1, first | last, QByteArray("spaet"))});
    // without turning the event loop: the data arrives, the editor closes, and only
    // then does the controller get to the announcement
    bool written = false;
    // At most 3000 rounds of 10 ms, about 30 seconds. msleep handles no events, so the
    // announcement stays queued for the controller.
    for (int i = 0; i < 3000 && !written; ++i) {
        {
            QMutexLocker lock(&ed->mutex);
            // Complete means that a path is set, the file is closed again and it holds the 5 bytes
            // of "spaet".
            written = !ed->localPath.isEmpty() && !ed->file.isOpen() && QFileInfo(ed->localPath).size() == 5;
        }
        // Sleeps after the inner block has released the mutex; otherwise the writer would be held
        // up during the pause.
        if (!written)
            QThread::msleep(10);
    }
    ASSERT_TRUE(written);
    // The editor is signed off first and its window destroyed after, both before qWaitFor turns
    // the event loop and delivers the announcement.
    prog->setFedit(7, nullptr);
    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("for editor 7, which is gone")) == 1; }, 30000));
    // the data side the connection held is still whole
    QMutexLocker lock(&ed->mutex);
    EXPECT_EQ(ed->localPath, local(QStringLiteral("b.wyr")));
}

struct ClipCase {
    const char *name;
    quint8 utf8;
    QByteArray data;
    QString text;
};

// The sizes are given because the data holds a zero byte, at which a plain literal would end: 13
// bytes of text, the zero and "Rest" make 18, and 16 + 1 + 4 make 21. The expected text stops
// before the zero and loses the blanks or line feed at its end. Byte 0xa4 is the euro sign in
// ISO-8859-15, the set named in SetUp.
const ClipCase clipCases[] = {
    {"eightBit", 0, QByteArray("Gr\xfc\xdf \xa4 Ende  \0Rest", 18), QStringLiteral("Gr\u00fc\u00df \u20ac Ende")},
    {"utf8", 1, QByteArray("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac Ende\n\0Rest", 21), QStringLiteral("Gr\u00fc\u00df \u20ac Ende")},
};

class ClipTest : public ProgDataTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, ClipboardTextByTheTextFlag)
{
    KKPlatform *saved = baseData.platform;
    auto platform = std::make_unique<KKPlatform>(&baseData);
    platform->setLink(std::make_unique<ClipLink>());
    platform->setProg0(prog.get());
    baseData.platform = platform.get();
    // A known text to start from: the wait below ends as soon as the clipboard holds anything
    // else, and the comparison then shows whether it is the right text.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    server.sendRecords({kcsdata(0, 0, 0, 12, first | last, GetParam().data, GetParam().utf8)});
    const bool arrived = QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text() != QStringLiteral("vorher"); }, 30000);
    // Put back before the ASSERT, which leaves the function when it fails; baseData would
    // otherwise keep a pointer to the destroyed platform.
    baseData.platform = saved;
    platform.reset();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(ProgData, ClipTest, ::testing::ValuesIn(clipCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
