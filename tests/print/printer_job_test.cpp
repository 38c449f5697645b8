// printer_job_test.cpp: a program running as a print job on printers of a test
// factory: QPrinters writing PDF files, a print dialog the test accepts or cancels.
#include "printfixture.h"

#include "core/printmodule.h"
#include "printsupport/qtprinterdevice.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>

namespace {

// A PDF-writing printer that answers to a name of the test's choosing.
class NamedPdfPrinter : public QtPrinterDevice {
public:
    // pdfPrinter() is static because it runs while the base is being initialised, before this
    // object's own members exist. In name(name) the outer name is the member and the inner one the
    // parameter.
    NamedPdfPrinter(const QString &file, const QString &name) : QtPrinterDevice(pdfPrinter(file)), name(name) {}
    QString printerName() const override { return name; }
    // Clearing the flag makes a working printer look unusable; setting it cannot make an invalid
    // one valid.
    bool isValid() const override { return valid && QtPrinterDevice::isValid(); }
    bool valid = true;
    QList<int> supportedResolutions() const override
    {
        return offered.isEmpty() ? QtPrinterDevice::supportedResolutions() : offered;
    }

    QList<int> offered;   // empty: what the QPrinter says

private:
    static std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(file);
        return p;
    }
    QString name;
};

// Stands in for the system's printers and the print dialog. Each device it hands out writes to the
// same file, and the counters and recorded titles tell a test which way the job took to its
// printer.
class TestPrinterFactory : public PrinterFactory {
public:
    // The settings are copied into the device here, so a test has to set offered and defaultValid
    // before it starts the job.
    std::unique_ptr<PrinterDevice> defaultPrinter() override
    {
        ++defaults;
        auto p = std::make_unique<NamedPdfPrinter>(file, QStringLiteral("Standard"));
        p->offered = offered;
        p->valid = defaultValid;
        return p;
    }
    // Covers three outcomes: "Etikett" gets a printer of that very name, "Lager" gets one that
    // calls itself "Etikett", and any other name gets a null pointer. The call is counted in each
    // case, also when nothing is found.
    std::unique_ptr<PrinterDevice> namedPrinter(const QString &name) override
    {
        ++named;
        // "Lager" is known by another name
        if (name == QLatin1String("Etikett") || name == QLatin1String("Lager"))
            return std::make_unique<NamedPdfPrinter>(file, QStringLiteral("Etikett"));
        return nullptr;
    }
    // Leaves the counters alone, so a job that goes through the dialog still shows defaults == 0.
    std::unique_ptr<PrinterDevice> newPrinter() override
    {
        return std::make_unique<NamedPdfPrinter>(file, QStringLiteral("Gewaehlt"));
    }
    // Shows nothing and leaves the device as it came; the answer is whatever the test put into
    // accept.
    bool askUser(PrinterDevice &, const QString &title, QWidget *) override
    {
        dialogTitles.append(title);
        return accept;
    }

    QString file;
    QList<int> offered;   // the default printer's resolutions; empty: the QPrinter's
    bool defaultValid = true;
    bool accept = false;
    int defaults = 0;
    int named = 0;
    QStringList dialogTitles;
};

// Puts the test's factory in place for the length of one test. The factory is a member, so its
// counters start at zero for each test.
class PrinterJobTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        factory.file = work.path() + QStringLiteral("/drucker.pdf");
        setPrinterFactory(&factory);
    }
    void TearDown() override
    {
        // The registered pointer leads into this fixture, so it is taken back before the fixture
        // and its factory are destroyed.
        setPrinterFactory(nullptr);
        PrintJobTest::TearDown();
    }

    // A printer job uses the record's texts differently from a PDF job: tip carries the printer's
    // name and title the document's name. In options, 0x04 asks for the default printer and 0x08
    // for the one named in tip; 0 leads to the dialog unless a print server port is set.
    TestRec::Win printerWin(quint8 options, const QString &name = QString(), double x = 0, double y = 0)
    {
        TestRec::Win w = printWin(KcwwinClass::fktPrint, 210, 297, x, y);
        w.progFlags = options;
        w.tip = name;
        w.title = QStringLiteral("Lieferschein");
        return w;
    }

    TestPrinterFactory factory;
};

struct TransformCase {
    const char *name;
    double x, y;   // the printed area's corner, mm
};

// printWin() takes the corner off on both sides, so 20, 10 leaves an area of 170 x 277 mm on the
// 210 x 297 mm paper.
const TransformCase transformCases[] = {
    {"fromThePaperCorner", 0, 0},
    {"shiftedByTheArea", 20, 10},
};

class PrinterTransformTest : public PrinterJobTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(PrinterTransformTest, DefaultPrinterAt600DpiScaledAndShifted)
{
    const TransformCase &c = GetParam();
    // A zoom other than 1 is set so that the check below can see the printer job put it back to
    // 1.0.
    baseData.skalf = 1.5;
    const kcrbhwinfoTyp hw = startJob(printerWin(0x04, QString(), c.x, c.y));
    EXPECT_EQ(factory.defaults, 1);
    EXPECT_TRUE(factory.dialogTitles.isEmpty());
    EXPECT_DOUBLE_EQ(baseData.skalf, 1.0);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, 600);
    EXPECT_DOUBLE_EQ(hw.mmPerPxY, 25.4 / 600);
    EXPECT_EQ(hw.reserved9[2], 0);
    EXPECT_EQ(hw.flags & 0x09, 0x09);
    EXPECT_NEAR(hw.screenWidthMm, 210, 0.5);
    EXPECT_EQ(loggedSince(QStringLiteral("(209)")), 1);

    QPainter *p = prog->printPainter();
    ASSERT_NE(p, nullptr);
    const QTransform t = p->transform();
    // the page widget fills the page: the scale is 1 but for rounding up to whole pixels
    EXPECT_DOUBLE_EQ(t.m11(), t.m22());
    EXPECT_GT(t.m11(), 0.995);
    EXPECT_LE(t.m11(), 1.0);
    // The shift is cut to whole printer pixels before it is scaled: 20 mm / (25.4 / 600) = 472.4
    // gives 472, and 10 mm gives 236. Without the int() the exact comparison would miss by the
    // fraction.
    EXPECT_DOUBLE_EQ(t.dx(), int(c.x / (25.4 / 600)) * t.m11());
    EXPECT_DOUBLE_EQ(t.dy(), int(c.y / (25.4 / 600)) * t.m11());

    sendRedPage();
    sendCmd(KCG_CMD_DOCEND);
    // A printer job reports its end with an end request. The wait has to come before pdfPages(),
    // because the PDF can be read only once it has been finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return endRequests() == 1; }, jobWaitMs));
    EXPECT_EQ(loggedSince(QStringLiteral("(210)")), 1);
    const QRectF rect = onPage(0);
    ASSERT_FALSE(rect.isEmpty());

    QString error;
    const QList<QImage> pages = pdfPages(factory.file, 72, &error);
    ASSERT_EQ(pages.size(), 1) << error.toStdString();
    // One printer pixel is 72 / 600 = 0.12 image pixels, so the shift of 472 becomes 56.64 and the
    // 40 mm width about 113. The painter's scale is left out: being above 0.995 it moves an edge
    // by less than one pixel here, which redAt() tolerates.
    const double f = 72.0 / 600;
    const QPointF origin(int(c.x / (25.4 / 600)) * f, int(c.y / (25.4 / 600)) * f);
    EXPECT_TRUE(redAt(pages.first(), QRectF(origin.x() + rect.x() * f, origin.y() + rect.y() * f,
                                            rect.width() * f, rect.height() * f)));
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterTransformTest, ::testing::ValuesIn(transformCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ResolutionCase {
    const char *name;
    QList<int> offered;
    double dpi;
};

// The highest value not above 600 wins, so 300 is taken from {300, 1200}. The first and last cases
// expect 600 although the list does not offer it: a lone 72 is not used as a print resolution, and
// a list with nothing up to 600 falls back to it.
const ResolutionCase resolutionCases[] = {
    {"onlyDescribesItsPage", {72}, 600},
    {"highestUpTo600", {150, 300, 600, 1200}, 600},
    {"belowAndAbove600", {300, 1200}, 300},
    {"onlyAbove600", {1200}, 600},
};

class PrinterResolutionTest : public PrinterJobTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(PrinterResolutionTest, HighestOfferedUpTo600)
{
    factory.offered = GetParam().offered;
    const kcrbhwinfoTyp hw = startJob(printerWin(0x04));
    EXPECT_DOUBLE_EQ(hw.dotsPerInchX, GetParam().dpi);
    EXPECT_DOUBLE_EQ(hw.dotsPerInchY, GetParam().dpi);
    EXPECT_DOUBLE_EQ(hw.mmPerPxX, 25.4 / GetParam().dpi);
    // the page widget is measured at that resolution
    ASSERT_NE(prog->getMainWidget(), nullptr);
    // The width is rounded up to whole pixels: 210 mm at 300 dpi would be 2480.3 and give 2481.
    EXPECT_EQ(prog->getMainWidget()->width(), int(std::ceil(hw.widthMm / (25.4 / GetParam().dpi))));
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterResolutionTest, ::testing::ValuesIn(resolutionCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct NameCase {
    const char *name;
    QString printer;
    QString shown;    // the extra text of message 226
    int code;
};

// For "Lager" the factory does return a printer, but the job is refused all the same because the
// printer's own name differs. The message then shows both, the name asked for first.
const NameCase nameCases[] = {
    {"known", QStringLiteral("Etikett"), QString(), 0},
    {"unknown", QStringLiteral("Keller"), QStringLiteral("Keller"), 226},
    {"knownByAnotherName", QStringLiteral("Lager"), QStringLiteral("Lager Etikett"), 226},
};

class PrinterNameTest : public PrinterJobTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PrinterNameTest, NamedPrinterOrCode226AndTheProgramStops)
{
    const NameCase &c = GetParam();
    prog->onCheckEnabled();
    const kcrbhwinfoTyp hw = startJob(printerWin(0x08, c.printer));
    EXPECT_EQ(factory.named, 1);
    EXPECT_EQ(hw.reserved9[2], c.code);
    EXPECT_EQ(prog->printing, c.code == 0);
    EXPECT_EQ(prog->isEnding(), c.code != 0);
    EXPECT_EQ(prog->hasPrinter(), c.code == 0);
    if (c.code != 0) {
        EXPECT_EQ(loggedSince(QStringLiteral("(226)")), 1);
        // The text must turn up in exactly one log entry, so a second message that repeats the
        // printer's name would fail the test too.
        EXPECT_EQ(loggedSince(c.shown), 1);
        EXPECT_FALSE(prog->isPaintingOn());
        // No other window was made in this test, so the window at index 0 is the job's own.
        EXPECT_EQ(printWindow()->widget, nullptr);
        // nothing is printed any more
        sendRedPage();
        sendCmd(KCG_CMD_DOCEND);
        // The counts below are expected to be zero, which says something only after the server's
        // records have been worked through.
        settle();
        EXPECT_EQ(prog->pageCount, 0);
        // A job refused with a code sends no end request, unlike a cancelled dialog, which sends
        // one.
        EXPECT_EQ(endRequests(), 0);
    } else {
        EXPECT_NE(prog->printPainter(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrinterJobTest, InvalidPrinterGives207AndTheProgramStops)
{
    factory.defaultValid = false;
    prog->onCheckEnabled();
    const kcrbhwinfoTyp hw = startJob(printerWin(0x04));
    EXPECT_EQ(hw.reserved9[2], 207);
    EXPECT_EQ(loggedSince(QStringLiteral("(207)")), 1);
    EXPECT_FALSE(prog->hasPrinter());
    EXPECT_FALSE(prog->printing);
    EXPECT_TRUE(prog->isEnding());
    EXPECT_FALSE(prog->isPaintingOn());
}

TEST_F(PrinterJobTest, PrintServerWithoutOptionsTakesTheDefaultPrinterWithoutDialog)
{
    // The fixture sets the port to 0 and restores the saved value in TearDown(). With any options
    // bit missing, this port is what keeps the dialog away; the next test sends the same record
    // without it and is asked.
    baseData.psPort = 4999;
    startJob(printerWin(0));
    EXPECT_EQ(factory.defaults, 1);
    EXPECT_TRUE(factory.dialogTitles.isEmpty());
    EXPECT_TRUE(prog->hasPrinter());
    EXPECT_NE(prog->printPainter(), nullptr);
}

TEST_F(PrinterJobTest, DialogAcceptedPrintsOnTheChosenPrinter)
{
    factory.accept = true;
    startJob(printerWin(0));
    // The title of the window record becomes the title of the dialog.
    EXPECT_EQ(factory.dialogTitles, QStringList{QStringLiteral("Lieferschein")});
    EXPECT_EQ(factory.defaults, 0);
    ASSERT_NE(prog->printPainter(), nullptr);
    sendRedPage();
    sendCmd(KCG_CMD_PAGE);
    // The first command closes page one and this one closes page two, so two pages come out
    // although no new shapes were sent between them.
    sendCmd(KCG_CMD_DOCEND);
    EXPECT_TRUE(QTest::qWaitFor([&] { return endRequests() == 1; }, jobWaitMs));
    QString error;
    // Only the number of pages matters here, so a coarse 20 dpi is enough.
    EXPECT_EQ(pdfPages(factory.file, 20, &error).size(), 2) << error.toStdString();
}

TEST_F(PrinterJobTest, CancelledDialogSendsOneEndRequestAndPrintsNothing)
{
    factory.accept = false;
    // startJob() cannot be used: it waits for a hardware record, which does not come after a
    // cancelled dialog, and would fail after the full jobWaitMs.
    server.sendRecords({TestRec::kcwwin(printerWin(0))}, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return endRequests() == 1; }, jobWaitMs));
    EXPECT_EQ(factory.dialogTitles.size(), 1);
    // no page follows, so the server learns no page geometry
    EXPECT_TRUE(received(hwinfoCode).isEmpty());
    EXPECT_TRUE(prog->isEnding());
    EXPECT_FALSE(prog->hasPrinter());
    sendRedPage();
    sendCmd(KCG_CMD_PAGE);
    sendCmd(KCG_CMD_DOCEND);
    settle();
    // Checked a second time because the page and document commands sent since then must not cause
    // another end request.
    EXPECT_EQ(endRequests(), 1);
    EXPECT_EQ(prog->pageCount, 0);
    // QPrinter creates its output file when painting begins, so a missing file shows that no
    // painter was started on it.
    EXPECT_FALSE(QFileInfo::exists(factory.file));
}

// The job's page record stayed in force after the job: a window the program made
// afterwards was measured at the printer's resolution (a rectangle of 40 mm came out
// 472 pixels wide at 300 dpi instead of 160 at the screen's quarter millimetre).
struct AfterJobCase {
    const char *name;
    quint8 fkt;   // printer or PDF
};

const AfterJobCase afterJobCases[] = {
    {"printer", KcwwinClass::fktPrint},
    {"pdf", KcwwinClass::fktPdf},
};

class AfterJobTest : public PrinterJobTest, public ::testing::WithParamInterface<AfterJobCase> {};

TEST_P(AfterJobTest, AWindowAfterTheJobIsMeasuredOnTheScreen)
{
    const kcrbhwinfoTyp screen = prog->getHwinfo();
    // The expected sizes rest on this value: at 0.25 mm per pixel, 40 x 20 mm are 160 x 80 pixels.
    ASSERT_DOUBLE_EQ(screen.mmPerPxX, 0.25);
    TestRec::Win job = printerWin(0x04);
    // A PDF job needs a file name in title and a server path in tip, so the printer's record is
    // replaced as a whole.
    if (GetParam().fkt == KcwwinClass::fktPdf) {
        job = printWin(KcwwinClass::fktPdf, 210, 297);
        job.title = QStringLiteral("beleg.pdf");
        job.tip = QStringLiteral("/srv/druck/beleg.pdf");
    }
    const kcrbhwinfoTyp page = startJob(job);
    // Makes sure that page and screen differ clearly; with similar resolutions the checks after
    // the job would pass even if the page's record had stayed.
    ASSERT_GT(page.dotsPerInchX, 200);
    // during the job the page's measures are in force
    EXPECT_DOUBLE_EQ(prog->getHwinfo().mmPerPxX, page.mmPerPxX);
    sendRedPage();
    sendCmd(KCG_CMD_DOCEND);
    settle();
    const QRectF printed = onPage(0);
    EXPECT_NEAR(printed.width(), 40 / page.mmPerPxX, 1);

    // the document is done: the screen's record is back, and the server heard nothing more of it
    const int hwSent = received(hwinfoCode).size();
    EXPECT_DOUBLE_EQ(prog->getHwinfo().mmPerPxX, screen.mmPerPxX);
    EXPECT_DOUBLE_EQ(prog->getHwinfo().mmPerPxY, screen.mmPerPxY);
    TestRec::Win next;
    next.evnr = winNr + 1;
    next.fkt = KcwwinClass::fktCreate;
    next.width = 120;
    next.height = 80;
    sendBlock({TestRec::kcwwin(next),
               TestRec::kcglayoutIn(Laytyp::VER, 2, next.evnr, 0, 0x02, QStringLiteral("danach")),
               TestRec::kcgrect(TestRec::mmBlock(1, 40, 20), false, TestRec::solidLook(1, 0, 0))});
    settle();
    // The job's window has not been removed and still holds index 0, so the new one is at index 1.
    R4winClass *after = prog->windows().value(1);
    ASSERT_NE(after, nullptr);
    ASSERT_FALSE(after->layouts.isEmpty());
    auto *top = static_cast<Glayout *>(after->layouts.first());
    // The layout's objects are read under its mutex, as onPage() does; the lock stays until the
    // end of the test and so covers the use of rect.
    QMutexLocker lock(&top->mutex);
    const Gobj *rect = top->objects.value(0);
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->width, 40 / screen.mmPerPxX, 1);
    EXPECT_NEAR(rect->height, 20 / screen.mmPerPxY, 1);
    EXPECT_EQ(received(hwinfoCode).size(), hwSent);
}

INSTANTIATE_TEST_SUITE_P(Print, AfterJobTest, ::testing::ValuesIn(afterJobCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A print job's page takes the main widget's place and goes with its window; the first
// window rebuilt after that made a new widget and left its old one behind, with no owner.
TEST_F(PrinterJobTest, FirstWindowRebuiltAfterAJobLeavesNoWidgetBehind)
{
    TestRec::Win first;
    // Must differ from winNr, which the job's window uses, so that the closing record further down
    // meets the job and not this window.
    first.evnr = winNr + 5;
    first.fkt = KcwwinClass::fktCreate;
    first.title = QStringLiteral("Auftrag");
    first.width = 120;
    first.height = 80;
    server.sendRecords({TestRec::kcwwin(first)}, 0);
    settle();
    R4winClass *win = prog->windows().value(0);
    ASSERT_NE(win, nullptr);
    // A QPointer turns null when its widget is deleted, which lets the test see later whether the
    // old widget is gone.
    const QPointer<QWidget> before = win->widget.data();
    ASSERT_FALSE(before.isNull());

    startJob(printerWin(0x04));
    sendRedPage();
    sendCmd(KCG_CMD_DOCEND);
    // Removes the job's window, and its page widget with it, before the first window is rebuilt;
    // that order is what the test is about.
    TestRec::Win gone;
    gone.evnr = winNr;
    gone.fkt = KcwwinClass::fktCloseRemove;
    server.sendRecords({TestRec::kcwwin(gone)}, 0);
    settle();
    ASSERT_EQ(prog->windows().size(), 1);

    // The same record is sent again with only fkt changed. Its evnr leads to the existing window,
    // so the R4winClass object must stay the same while its widget may be a new one.
    first.fkt = KcwwinClass::fktRebuild;
    server.sendRecords({TestRec::kcwwin(first)}, 0);
    settle();
    ASSERT_EQ(prog->windows().value(0), win);
    ASSERT_FALSE(win->widget.isNull());
    // Either outcome is right: the old widget was deleted, or the window goes on using it.
    EXPECT_TRUE(before.isNull() || before.data() == win->widget.data())
        << "the old widget stays behind beside the new one";
    EXPECT_EQ(prog->getMainWidget(), win->widget.data());
}

} // namespace
