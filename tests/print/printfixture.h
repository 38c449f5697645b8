// printfixture.h: print jobs of a controller whose connection runs against the
// scripted server: the window record that starts the job, the records the server got
// back, and the pages of a PDF rendered to images by pdftoppm.
#pragma once

#include "graphics/glayout.h"
#include "graphics/layoutfixture.h"
#include "net/recordio.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"
#include "net/wire/kcgcmd.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

constexpr quint16 hwinfoCode = 0x0372;
// Rendering a page at 300 or 600 dpi is slow on a loaded machine: generous waits.
constexpr int jobWaitMs = 120000;

// The hardware record as the server got it.
inline kcrbhwinfoTyp hwinfoOf(const QByteArray &rec)
{
    kcrbhwinfoTyp hw;
    copyRecord(hw, reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    return hw;
}

// The pages of the PDF at path at dpi, first page first; empty when pdftoppm fails.
inline QList<QImage> pdfPages(const QString &path, int dpi, QString *error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("pdftoppm (poppler-utils, tools/packages.txt) is not installed");
        return {};
    }
    QTemporaryDir out;
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), path,
                   out.path() + QStringLiteral("/page")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QList<QImage> pages;
    // page-1.png ... (one digit more for ten pages and more: sorted by name either way)
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        pages.append(QImage(out.path() + QLatin1Char('/') + f).convertToFormat(QImage::Format_RGB32));
    return pages;
}

inline bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
inline bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }

class PrintJobTest : public LayoutNetTest {
protected:
    static constexpr qint32 winNr = 300;

    void SetUp() override
    {
        LayoutNetTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        savedPort = baseData.psPort;
        savedSkalf = baseData.skalf;
        savedSkali = baseData.skali;
        baseData.basePfad = work.path();
        baseData.psPort = 0;
        mark = ProgLog::instance().mark();
    }

    void TearDown() override
    {
        LayoutNetTest::TearDown();
        baseData.basePfad = savedBase;
        baseData.psPort = savedPort;
        baseData.skalf = savedSkalf;
        baseData.skali = savedSkali;
    }

    // A print window of kind fkt for paper w x h mm, the printed area at x, y.
    static TestRec::Win printWin(quint8 fkt, double w, double h, double x = 0, double y = 0)
    {
        TestRec::Win win;
        win.evnr = winNr;
        win.fkt = fkt;
        win.paperWidth = w;
        win.paperHeight = h;
        win.x = x;
        win.y = y;
        win.width = x != 0 ? w - 2 * x : w;
        win.height = y != 0 ? h - 2 * y : h;
        return win;
    }

    // Sends the window record; waits until the hardware record has come back.
    kcrbhwinfoTyp startJob(const TestRec::Win &w)
    {
        const int before = received(hwinfoCode).size();
        server.sendRecords({TestRec::kcwwin(w)}, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return received(hwinfoCode).size() > before; }, jobWaitMs));
        const QList<QByteArray> hw = received(hwinfoCode);
        return hw.isEmpty() ? kcrbhwinfoTyp{} : hwinfoOf(hw.last());
    }

    // The page's top layout with one red rectangle of 40 x 20 mm.
    void sendRedPage()
    {
        server.sendRecords({TestRec::kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QStringLiteral("page")),
                            TestRec::kcgrect(TestRec::mmBlock(1, 40, 20), false, TestRec::solidLook(1, 0, 0))},
                           0);
    }

    void sendCmd(quint64 flags) { server.sendRecords({TestRec::kcgcmd(flags, 1, winNr)}, 0); }
    void settle() { ASSERT_TRUE(serverSettled(mark)) << serverSentinels; }

    R4winClass *printWindow() const { return prog->windows().value(0); }

    Glayout *topLayout() const
    {
        R4winClass *w = printWindow();
        return w && !w->layouts.isEmpty() ? static_cast<Glayout *>(w->layouts.first()) : nullptr;
    }

    // Object i of the top layout as a rectangle of the page widget, pixels.
    QRectF onPage(int i) const
    {
        Glayout *top = topLayout();
        if (!top || !prog->getMainWidget())
            return {};
        QMutexLocker lock(&top->mutex);
        const Gobj *o = top->objects.value(i);
        if (!o)
            return {};
        const QPoint at = top->mapTo(prog->getMainWidget(), QPoint(int(o->x), int(o->y)));
        return QRectF(at, QSizeF(o->width, o->height));
    }

    // End requests (kind 0, action 3) the server got.
    int endRequests()
    {
        int n = 0;
        for (const kceeventTyp &e : settled())
            if (e.evtyp == EvTyp::Program && e.evfkt == evfktProgEnde)
                ++n;
        return n;
    }

    int loggedSince(const QString &part) const { return ProgLog::instance().count(mark, part); }

    QTemporaryDir work;
    QString savedBase;
    quint16 savedPort = 0;
    double savedSkalf = 1;
    double savedSkali = 1;
    qint64 mark = 0;
};

// Whether rect (pixels at 72 dpi on the page image) is red within 2 pixels: red
// inside each edge, not red outside it.
inline ::testing::AssertionResult redAt(const QImage &img, const QRectF &rect)
{
    auto at = [&](double x, double y) { return img.pixel(int(x), int(y)); };
    const QPointF c = rect.center();
    const struct {
        double x, y;
        bool red;
        const char *where;
    } probes[] = {
        {c.x(), c.y(), true, "centre"},
        {rect.left() + 2.5, c.y(), true, "inside left"},
        {rect.right() - 2.5, c.y(), true, "inside right"},
        {c.x(), rect.top() + 2.5, true, "inside top"},
        {c.x(), rect.bottom() - 2.5, true, "inside bottom"},
        {rect.left() - 2.5, c.y(), false, "outside left"},
        {rect.right() + 2.5, c.y(), false, "outside right"},
        {c.x(), rect.top() - 2.5, false, "outside top"},
        {c.x(), rect.bottom() + 2.5, false, "outside bottom"},
    };
    for (const auto &p : probes) {
        // a shape at the paper's edge has no outside there
        if (!img.rect().contains(int(std::floor(p.x)), int(std::floor(p.y))) || p.x < 0 || p.y < 0)
            continue;
        const QRgb px = at(p.x, p.y);
        if (isRed(px) != p.red)
            return ::testing::AssertionFailure() << p.where << " at " << p.x << "," << p.y << " is "
                                                 << QColor(px).name().toStdString();
    }
    return ::testing::AssertionSuccess();
}
