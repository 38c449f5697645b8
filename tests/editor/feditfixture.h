// feditfixture.h: what the source-editor tests share: the built-in model and the
// English client texts, a known user and server host, a work folder, kcfedit records
// with the editor's own fields, an editor made without the server or opened by the
// scripted server, blocks of a check result, and pixels of a colour counted.
#pragma once

#include "core/basedata.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "editor/tooltip.h"
#include "editor/wscdata.h"
#include "functions/builtinmodel.h"
#include "graphics/gknopf.h"
#include "net/records/feditdata.h"
#include "net/records/kcaclasses.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "program/progfixture.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <memory>

// The built-in model records as the global ones while a test runs (the editor tests' name).
using EditorModel = BuiltInModel;

// The fields of a kcfedit record the editor reads.
struct EditRec {
    qint32 evnr = 12;
    quint8 fkt = 1;
    quint8 kind = 1;
    qint32 startLine = 0;
    qint32 sbezList = 0;
    qint32 feldList = 0;
    qint32 openEditList = 0;
    QString name = QStringLiteral("kunde.wrs");
    QString path = QStringLiteral("KK/src/kunde.wrs");
    QString upPath = QStringLiteral("KK/src/kunde.wrs");
    bool titel = true;
    QString title = QStringLiteral("kunde.wrs");
};

inline QByteArray kcfeditOf(const EditRec &e)
{
    QByteArray rec = TestRec::kcfedit({e.evnr, e.fkt, 0, e.title}, e.name, e.path);
    TestRec::putU8(rec, 8, e.kind);
    TestRec::putU32(rec, 20, quint32(e.startLine));
    TestRec::putU32(rec, 32, quint32(e.sbezList));
    TestRec::putU32(rec, 36, quint32(e.feldList));
    TestRec::putU32(rec, 40, quint32(e.openEditList));
    TestRec::putUtf8(rec, 696, 256, e.upPath);
    TestRec::putU8(rec, 952 + 7, e.titel ? 1 : 0);   // the window has a title bar
    return rec;
}

inline KcfeditClass *editRecord(const EditRec &e)
{
    const QByteArray rec = kcfeditOf(e);
    return new KcfeditClass(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
}

// Texts, user, host and work folder of the editor tests; restored afterwards.
class EditorEnv {
public:
    EditorEnv()
        : savedTexts(baseData.ptxDwo), savedLogin(baseData.loginReply()), savedBase(baseData.basePfad)
    {
        // the log's first opening sets the work folder: it comes before ours is set
        ProgLog::instance();
        baseData.ptxDwo = &texts;
        auto login = std::make_shared<KcasloginClass>();
        login->user = QStringLiteral("Anna Berg");
        login->text4 = QStringLiteral("AB");
        login->host = QStringLiteral("r4testserver");
        baseData.setLoginReply(login);
        baseData.basePfad = work.path();
        QDir(work.path()).mkpath(QStringLiteral("file"));
    }
    ~EditorEnv()
    {
        baseData.ptxDwo = savedTexts;
        baseData.setLoginReply(savedLogin);
        baseData.basePfad = savedBase;
    }
    // The local path of a server path in the work folder.
    QString local(const QString &serverPath) const
    {
        QString name = serverPath;
        name.replace(QLatin1Char('/'), QLatin1Char('~'));
        return work.path() + QStringLiteral("/file/") + name;
    }

    Ptx texts{QStringLiteral(":/pts/r4dwo.pts"), char(4)};   // English
    QTemporaryDir work;

private:
    Ptx *savedTexts;
    std::shared_ptr<const KcasloginClass> savedLogin;
    QString savedBase;
};

// An editor of a program without a connection, in a window widget of its own.
class FeditLocalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
        prog->getGdraw()->init();
        window.resize(640, 480);
    }
    void TearDown() override
    {
        editor = nullptr;
        delete frame.data();
        win.widget = nullptr;   // the test's own widget
        prog.reset();
    }

    Fedit *make(const EditRec &e = EditRec()) { return make(e, kcfeditOf(e)); }
    // The editor of e from the record's bytes as given (fields EditRec does not name).
    Fedit *make(const EditRec &e, const QByteArray &rec)
    {
        auto d = std::make_shared<FeditData>(e.evnr);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        d->localPath = env.local(e.path);
        data = d;
        win.evnr = e.evnr;
        win.widget = &window;
        editor = new Fedit(d, &win, prog.get(), &window);
        frame = editor->frame();
        frame->resize(window.size());
        return editor;
    }
    // Loads text as the editor's file.
    void load(const QByteArray &text)
    {
        QFile f(editor->localFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_TRUE(editor->loadFile(editor->localFilePath()));
    }

    EditorModel model;
    EditorEnv env;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
    QPointer<QWidget> frame;
};

// An editor opened by its record from the scripted server.
class FeditNetTest : public ProgNetTest {
protected:
    void SetUp() override
    {
        ProgNetTest::SetUp();
        prog->getGdraw()->init();
    }
    // Sends the editor's record and waits for the editor.
    Fedit *open(const EditRec &e = EditRec())
    {
        server.sendRecords({kcfeditOf(e)});
        Fedit *editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                editor = prog->feditNr(e.evnr);
                return editor != nullptr;
            },
            30000));
        return editor;
    }

    EditorModel model;
    EditorEnv env;
};

// A block around the cursor: its kind and level, from (sl, sc) to (el, ec).
inline EditBlock block(int kind, int level, int sl, int sc, int el, int ec, int extra = 1)
{
    EditBlock b;
    b.kind = kind;
    b.level = level;
    b.startLine = sl;
    b.startCol = sc;
    b.extra = extra;
    b.endLine = el;
    b.endCol = ec;
    return b;
}

// A block in a check result's map of blocks, where the map keys it: by its end; the map
// is ready to read after each block, as a result is when it arrives.
inline void put(WscPosMap<WscPos, EditBlock> &m, const EditBlock &b)
{
    m.insert(WscPos(b.endLine, b.endCol), b);
    m.finish();
}

// The pixels in a rectangle painted with an ink over a paper: anti-aliased glyphs of a
// small font seldom reach the ink's own value, so a pixel counts when it lies on the
// blend from the paper to the ink, at least half way.
inline int inked(const QImage &img, const QRect &r, const QColor &ink, const QColor &paper)
{
    const double dr = ink.red() - paper.red(), dg = ink.green() - paper.green(), db = ink.blue() - paper.blue();
    const double span = dr * dr + dg * dg + db * db;
    if (span < 1)
        return 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.rect().contains(x, y))
                continue;
            const QColor p = img.pixelColor(x, y);
            const double pr = p.red() - paper.red(), pg = p.green() - paper.green(), pb = p.blue() - paper.blue();
            const double t = (pr * dr + pg * dg + pb * db) / span;
            const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
            if (t >= 0.5 && t <= 1.1 && er * er + eg * eg + eb * eb <= 20.0 * 20.0)
                ++n;
        }
    return n;
}

// The pixels in a rectangle close to a colour.
inline int near(const QImage &img, const QRect &r, const QColor &c, int tolerance = 40)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.rect().contains(x, y))
                continue;
            const QColor p = img.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue()) <= tolerance)
                ++n;
        }
    return n;
}
