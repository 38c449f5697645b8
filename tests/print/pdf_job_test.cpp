// pdf_job_test.cpp: a program running as a PDF job against the scripted server: the
// page's geometry in the hardware record, the pages in the file under "pdf" where
// the shapes lie at their millimetres, the upload of the finished file, and the
// set-up failures reported in byte 11.
#include "printfixture.h"

#include <QFileInfo>
#include <QPointer>

namespace {

constexpr double pt72PerMm = 72.0 / 25.4;

class PdfJobTest : public PrintJobTest {};

TEST_F(PdfJobTest, TwoPagesGoIntoTheFileWhichIsUploaded)
{
    TestRec::Win w = printWin(KcwwinClass::fktPdf, 210, 297);
    w.title = QStringLiteral("rechnung.pdf");
    w.tip = QStringLiteral("/srv/druck/rechnung.pdf");
    const kcrbhwinfoTyp hw = startJob(w);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, 300);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchY, 300);
    EXPECT_DOUBLE_EQ(hw.mmPerPxX, 25.4 / 300);
    EXPECT_EQ(hw.flags, 0x08 | 0x02 | 0x01);
    EXPECT_EQ(hw.reserved9[2], 0);
    EXPECT_NEAR(hw.screenWidthMm, 210, 0.5);
    EXPECT_NEAR(hw.screenHeightMm, 297, 0.5);
    EXPECT_EQ(hw.widthPx, std::ceil(hw.widthMm / (25.4 / 300)));
    EXPECT_TRUE(prog->printing);
    // the page widget measures the page at 300 dpi
    ASSERT_NE(prog->getMainWidget(), nullptr);
    EXPECT_EQ(prog->getMainWidget()->width(), int(std::ceil(hw.widthMm / (25.4 / 300))));

    sendRedPage();
    sendCmd(KCG_CMD_PAGE);
    settle();
    const QRectF first = onPage(0);
    ASSERT_FALSE(first.isEmpty());
    // 40 x 20 mm at 300 dpi
    EXPECT_NEAR(first.width(), 40 / (25.4 / 300), 1);
    EXPECT_NEAR(first.height(), 20 / (25.4 / 300), 1);
    EXPECT_EQ(prog->pageCount, 1);

    // the second page gets a blue one below the red one
    server.sendRecords({TestRec::kcgrect(TestRec::mmBlock(2, 30, 30), false, TestRec::solidLook(0, 0, 1))}, 0);
    sendCmd(KCG_CMD_DOCEND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received(kccfileCode).isEmpty(); }, jobWaitMs));
    EXPECT_EQ(prog->pageCount, 2);
    const QRectF second = onPage(1);

    // the hardware record first, then the upload, and no end request: the server ends
    int hwAt = -1;
    int fileAt = -1;
    for (int i = 0; i < server.records.size(); ++i) {
        const quint16 code = getU16le(reinterpret_cast<const uchar *>(server.records.at(i).constData()) + 4);
        if (code == hwinfoCode && hwAt < 0)
            hwAt = i;
        if (code == kccfileCode && fileAt < 0)
            fileAt = i;
    }
    EXPECT_GE(hwAt, 0);
    EXPECT_LT(hwAt, fileAt);
    EXPECT_EQ(endRequests(), 0);

    const QString local = work.path() + QStringLiteral("/pdf/rechnung.pdf");
    const QByteArray up = received(kccfileCode).first();
    ASSERT_EQ(up.size(), 584);
    EXPECT_EQ(TestRec::getU32(up, 0), 584u);
    EXPECT_EQ(TestRec::getU16(up, 4), 0x0563);
    EXPECT_EQ(TestRec::getU8(up, 8), 1);
    EXPECT_EQ(TestRec::getU8(up, 9), 1);
    EXPECT_EQ(TestRec::getU8(up, 10), 27);
    EXPECT_EQ(TestRec::getU8(up, 11), 13);
    EXPECT_EQ(TestRec::getU32(up, 12), quint32(winNr));
    EXPECT_EQ(TestRec::getU32(up, 20), 1u);
    EXPECT_EQ(TestRec::getText(up, 48, 256), w.tip);
    EXPECT_EQ(TestRec::getText(up, 328, 256), local);
    EXPECT_EQ(loggedSince(QStringLiteral("(219)")), 1);

    QString error;
    const QList<QImage> pages = pdfPages(local, 72, &error);
    ASSERT_EQ(pages.size(), 2) << error.toStdString();
    // A4 upright at 72 dpi
    EXPECT_EQ(pages.at(0).size(), QSize(595, 842));
    const double f = 72.0 / 300;
    const QRectF red(first.x() * f, first.y() * f, first.width() * f, first.height() * f);
    EXPECT_TRUE(redAt(pages.at(0), red));
    const QPointF blue = QPointF(second.center().x() * f, second.center().y() * f);
    EXPECT_TRUE(isBlue(pages.at(1).pixel(blue.toPoint())));
    EXPECT_FALSE(isBlue(pages.at(0).pixel(blue.toPoint())));
    EXPECT_TRUE(redAt(pages.at(1), red));
}

struct PageCase {
    const char *name;
    double paperW, paperH;
    double x, y, width, height;   // the printed area, mm
    double zoom, zoomAfter;
    bool portrait;
    QSize page72;                 // the page at 72 dpi
    QSizeF paintMm;               // the page's paint area; empty: inside the writer's own margins
};

const PageCase pageCases[] = {
    {"uprightFromTheCorner", 210, 297, 0, 0, 210, 297, 0.05, 1.0, true, {595, 842}, {}},
    {"landscape", 297, 210, 0, 0, 297, 210, 0.5, 0.5, false, {842, 595}, {}},
    {"marginsOfTheArea", 210, 297, 20, 30, 150, 200, 1.3, 1.3, true, {595, 842}, {150, 200}},
};

class PdfPageTest : public PrintJobTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PdfPageTest, PageSizeOrientationMarginsAndZoom)
{
    const PageCase &c = GetParam();
    baseData.skalf = c.zoom;
    baseData.skali = 0.5;
    TestRec::Win w = printWin(KcwwinClass::fktPdf, c.paperW, c.paperH, c.x, c.y);
    w.width = c.width;
    w.height = c.height;
    w.title = QStringLiteral("blatt.pdf");
    w.tip = QStringLiteral("/srv/blatt.pdf");
    const kcrbhwinfoTyp hw = startJob(w);
    EXPECT_EQ(hw.reserved9[2], 0);
    EXPECT_EQ(bool(hw.flags & 0x01), c.portrait);
    EXPECT_NEAR(hw.screenWidthMm, c.paperW, 0.5);
    EXPECT_NEAR(hw.screenHeightMm, c.paperH, 0.5);
    if (c.paintMm.isEmpty()) {
        // the paper less the writer's margins, which are left as they are
        EXPECT_LT(hw.widthMm, c.paperW);
        EXPECT_GT(hw.widthMm, c.paperW - 20);
        EXPECT_NEAR(c.paperW - hw.widthMm, c.paperH - hw.heightMm, 0.01);
    } else {
        EXPECT_NEAR(hw.widthMm, c.paintMm.width(), 0.5);
        EXPECT_NEAR(hw.heightMm, c.paintMm.height(), 0.5);
    }
    EXPECT_EQ(hw.widthPx, std::ceil(hw.widthMm / (25.4 / 300)));
    EXPECT_DOUBLE_EQ(baseData.skalf, c.zoomAfter);
    // the icon scale goes with the zoom when that is set back, else it stays
    EXPECT_DOUBLE_EQ(baseData.skali, c.zoom < 0.1 ? 1.0 : 0.5);

    sendRedPage();
    sendCmd(KCG_CMD_DOCEND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received(kccfileCode).isEmpty(); }, jobWaitMs));
    const QRectF rect = onPage(0);
    ASSERT_FALSE(rect.isEmpty());

    QString error;
    const QList<QImage> pages = pdfPages(work.path() + QStringLiteral("/pdf/blatt.pdf"), 72, &error);
    ASSERT_EQ(pages.size(), 1) << error.toStdString();
    EXPECT_EQ(pages.first().size(), c.page72);
    // the page widget starts at the paper's corner, or at the margins when x is set
    const double f = 72.0 / 300;
    const QPointF origin(c.x * pt72PerMm, c.y * pt72PerMm);
    const QRectF red(origin.x() + rect.x() * f, origin.y() + rect.y() * f, rect.width() * f, rect.height() * f);
    EXPECT_TRUE(redAt(pages.first(), red));
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfPageTest, ::testing::ValuesIn(pageCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FailCase {
    const char *name;
    QString title, tip;
    bool baseIsFile;   // the work directory is a plain file: no "pdf" folder can be made
    int code;
    bool fileIsFolder = false;   // "pdf/a.pdf" is a folder: no file opens there
};

const FailCase failCases[] = {
    {"noFileName", QString(), QStringLiteral("/srv/a.pdf"), false, 213},
    {"noServerPath", QStringLiteral("a.pdf"), QString(), false, 214},
    {"fileNameWithAFolder", QStringLiteral("../a.pdf"), QStringLiteral("/srv/a.pdf"), false, 213},
    {"noPdfFolder", QStringLiteral("a.pdf"), QStringLiteral("/srv/a.pdf"), true, 215},
    {"fileDoesNotOpen", QStringLiteral("a.pdf"), QStringLiteral("/srv/a.pdf"), false, 220, true},
};

class PdfFailTest : public PrintJobTest, public ::testing::WithParamInterface<FailCase> {
protected:
    // the work directory made into what makes the case fail
    void prepareFailure(const FailCase &c)
    {
        if (c.baseIsFile) {
            QFile f(work.path() + QStringLiteral("/datei"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            baseData.basePfad = f.fileName();
        }
        if (c.fileIsFolder) {
            ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/pdf/a.pdf")));
        }
    }
};

TEST_P(PdfFailTest, CodeInByte11AndTheProgramStops)
{
    const FailCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepareFailure(c));
    prog->onCheckEnabled();
    TestRec::Win w = printWin(KcwwinClass::fktPdf, 210, 297);
    w.title = c.title;
    w.tip = c.tip;
    const kcrbhwinfoTyp hw = startJob(w);
    EXPECT_EQ(hw.reserved9[2], c.code);
    EXPECT_EQ(loggedSince(QStringLiteral("(%1)").arg(c.code)), 1);
    EXPECT_FALSE(prog->printing);
    EXPECT_FALSE(prog->hasPdfWriter());
    EXPECT_TRUE(prog->isEnding());
    EXPECT_FALSE(prog->isPaintingOn());
    EXPECT_EQ(prog->getMainWidget(), nullptr);
    // page commands that still come produce nothing
    sendRedPage();
    sendCmd(KCG_CMD_DOCEND);
    settle();
    EXPECT_EQ(prog->pageCount, 0);
    EXPECT_TRUE(received(kccfileCode).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work.path() + QStringLiteral("/a.pdf")));
    EXPECT_TRUE(QDir(work.path() + QStringLiteral("/pdf")).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfFailTest, ::testing::ValuesIn(failCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A job that failed before its page was made took the main widget with it, which was
// still the first window's own: that window was left without its widget and title bar.
TEST_P(PdfFailTest, TheProgramsFirstWindowKeepsItsWidget)
{
    const FailCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepareFailure(c));
    prog->onCheckEnabled();
    TestRec::Win first;
    first.evnr = 10;
    first.titelFlag = 1;   // a title bar with one button
    first.knoCount = 1;
    first.knoTexts = QStringList{QStringLiteral("Ende")};
    first.width = 100;
    first.height = 80;
    first.title = QStringLiteral("Kunden");
    server.sendRecords({TestRec::kcwwin(first)}, 0);
    settle();
    R4winClass *firstWin = prog->windows().value(0);
    ASSERT_NE(firstWin, nullptr);
    ASSERT_EQ(firstWin->evnr, 10);
    QPointer<QWidget> widget = firstWin->widget.data();
    QPointer<QWidget> bar = firstWin->titelWidget.data();
    ASSERT_FALSE(widget.isNull());
    ASSERT_FALSE(bar.isNull());
    ASSERT_EQ(prog->getMainWidget(), widget.data());

    TestRec::Win w = printWin(KcwwinClass::fktPdf, 210, 297);
    w.title = c.title;
    w.tip = c.tip;
    const kcrbhwinfoTyp hw = startJob(w);
    EXPECT_EQ(hw.reserved9[2], c.code);
    EXPECT_TRUE(prog->isEnding());
    EXPECT_FALSE(widget.isNull());
    EXPECT_FALSE(bar.isNull());
    EXPECT_EQ(firstWin->widget.data(), widget.data());
    EXPECT_EQ(prog->getMainWidget(), widget.data());
    R4winClass *job = prog->windows().value(1);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->widget, nullptr);
}

} // namespace
