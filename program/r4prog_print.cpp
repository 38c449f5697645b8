// r4prog_print.cpp: print jobs of a program: its window rendered page by page onto a
// printer of the printer factory or into a PDF file, the page's geometry told to the
// server in the hardware record.
#include "program/r4prog.h"

#include "base/plainname.h"
#include "core/basedata.h"
#include "core/checkedopen.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/localpathguard.h"
#include "core/printmodule.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/records/kcaclasses.h"
#include "net/sercom.h"
#include "net/wire/kcc.h"
#include "net/wire/kcgcmd.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Print options in the program flags of a print window.
constexpr quint8 printOnDefault = 0x04;   // PDF: show the finished file
constexpr quint8 printOnNamed = 0x08;

// Flags of the hardware record of a print job.
constexpr quint8 hwPrintPortrait = 0x01;
constexpr quint8 hwPrintColour = 0x02;
constexpr quint8 hwPrintDevice = 0x08;

constexpr int printerDpi = 600;
constexpr int pdfDpi = 300;

// The upload of a finished PDF: transfer kind and purpose the server files it by.
constexpr quint8 pdfUploadKind = 27;
constexpr quint8 pdfUploadPurpose = 13;

// Paper width and height of a print window, mm: the record's doubles at 104 and 112.
double paperWidthMm(const Kc_wwinClass &part)
{
    double v = 0;
    std::memcpy(&v, part.bytes32 + 24, sizeof v);
    return v;
}

double paperHeightMm(const Kc_wwinClass &part) { return part.double64; }

QString num(double v) { return QString::number(v, 'g', 6); }

QString rectText(const QRectF &r)
{
    return num(r.x()) + QLatin1Char(',') + num(r.y()) + QLatin1Char(' ') + num(r.width()) + QLatin1Char('x')
           + num(r.height()) + QStringLiteral("mm");
}

QString marginsText(const QMarginsF &m)
{
    return num(m.left()) + QLatin1Char(',') + num(m.top()) + QLatin1Char(',') + num(m.right()) + QLatin1Char(',')
           + num(m.bottom()) + QStringLiteral("mm");
}

QString layoutText(const QPageLayout &l)
{
    return (l.orientation() == QPageLayout::Portrait ? QStringLiteral("portrait ") : QStringLiteral("landscape "))
           + rectText(l.fullRect(QPageLayout::Millimeter)) + QStringLiteral(" margins ")
           + marginsText(l.margins(QPageLayout::Millimeter));
}

QString pageSizeText(const QPageSize &s)
{
    const QSizeF mm = s.size(QPageSize::Millimeter);
    return s.name() + QLatin1Char(' ') + num(mm.width()) + QLatin1Char('x') + num(mm.height()) + QStringLiteral("mm");
}

QString serverFormatText(const KcwwinClass &rec)
{
    return QStringLiteral("Server Format:") + num(rec.width) + QStringLiteral("mm x") + num(rec.height)
           + QStringLiteral("mm.");
}

// The page's geometry as the server lays out by it; byte 11 carries code.
void fillPrintHwinfo(kcrbhwinfoTyp &hw, double dpi, const QSizeF &pageMm, const QSizeF &paperMm, quint8 flags,
                     quint8 code)
{
    const double mmPerPx = 25.4 / dpi;
    hw.dotsPerInchX = dpi;
    hw.dotsPerInchY = dpi;
    hw.mmPerPxX = mmPerPx;
    hw.mmPerPxY = mmPerPx;
    hw.widthMm = pageMm.width();
    hw.heightMm = pageMm.height();
    hw.screenWidthMm = paperMm.width();
    hw.screenHeightMm = paperMm.height();
    hw.widthPx = std::ceil(pageMm.width() / mmPerPx);
    hw.heightPx = std::ceil(pageMm.height() / mmPerPx);
    hw.flags = flags;
    hw.reserved9[2] = code;
}

// The highest resolution the printer offers up to 600 dpi; 72 dpi (a printer that
// only describes its page) and none at all give 600.
int printResolution(const QList<int> &offered)
{
    int best = 0;
    for (int r : offered) {
        if (r <= printerDpi && r > best)
            best = r;
    }
    return best <= 72 ? printerDpi : best;
}

// Paper size and orientation of the print window; *failure names a size not taken.
void setUpPrintPage(QPagedPaintDevice *device, const KcwwinClass &rec, QString *failure)
{
    const double w = paperWidthMm(rec.part);
    const double h = paperHeightMm(rec.part);
    const bool portrait = h > w;
    // the size is given upright; landscape turns it
    const QSizeF upright = portrait ? QSizeF(w, h) : QSizeF(h, w);
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    if (!size.isValid() || !device->setPageSize(size))
        *failure = QStringLiteral("Page:") + num(w) + QLatin1Char('x') + num(h) + QStringLiteral("mm ");
    device->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

} // namespace

QPainter *R4prog::printPainter() const
{
    return painter && painter->isActive() ? painter.get() : nullptr;
}

// ---- set-up

void R4prog::sendPrintHwinfo(const kcrbhwinfoTyp &hw)
{
    // a copy of its own for the connection: the controller's may change before it is sent
    auto *copy = static_cast<kcrbhwinfoTyp *>(std::malloc(sizeof(kcrbhwinfoTyp)));
    if (!copy)
        return;
    *copy = hw;
    sendCmd(reinterpret_cast<kchcmdTyp *>(copy), true, true);
}

void R4prog::usePrintHwinfo(const kcrbhwinfoTyp &hw)
{
    if (!printMeasures) {
        screenHwinfo = hwinfo;
        printMeasures = true;
    }
    applyHwinfo(hw);
}

void R4prog::endPrintMeasures()
{
    if (!printMeasures)
        return;
    printMeasures = false;
    applyHwinfo(screenHwinfo);
}

void R4prog::makePageWidget(R4winClass *win)
{
    const QSizeF pageMm(hwinfo.widthMm, hwinfo.heightMm);
    const int w = int(std::ceil(conv->mm2pixH(pageMm.width())));
    const int h = int(std::ceil(conv->mm2pixV(pageMm.height())));
    auto *page = new QWidget;   // the window owns it as its widget
    page->resize(w, h);
    page->setUpdatesEnabled(false);
    win->widget = page;
    setMainWidget(page);
}

int R4prog::printerCreate(R4winClass *win)
{
    R4_CHECK(win && win->record, return 207);
    const KcwwinClass &rec = *win->record;
    base->skalf = 1.0;
    quint8 options = rec.part.progFlags;
    // head-less: nobody could answer a print dialog
    if (base->psPort != 0 && options == 0)
        options = printOnDefault;

    PrinterFactory *factory = printerFactory();
    const bool byOption = options & (printOnDefault | printOnNamed);
    std::unique_ptr<PrinterDevice> chosen;
    if (factory) {
        if (options & printOnDefault) {
            chosen = factory->defaultPrinter();
        } else if (options & printOnNamed) {
            chosen = factory->namedPrinter(rec.part.tip);
            if (!chosen) {
                showMsg(226, rec.part.tip);
                return 226;
            }
            if (chosen->printerName() != rec.part.tip) {
                showMsg(226, rec.part.tip + QLatin1Char(' ') + chosen->printerName());
                return 226;
            }
        } else {
            chosen = factory->newPrinter();
        }
    }
    if (!chosen) {
        showMsg(207, QString());
        return 207;
    }

    quint8 pending = 0;
    QPagedPaintDevice *device = chosen->device();
    QString failure;
    setUpPrintPage(device, rec, &failure);
    chosen->setFullPage(true);
    if (!device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter) || !failure.isEmpty()) {
        const QPageLayout layout = device->pageLayout();
        showMsg(205, failure + QStringLiteral("Margin:") + layoutText(layout) + QStringLiteral("Print Page:")
                         + pageSizeText(layout.pageSize()) + QStringLiteral("PrintLayout Page:")
                         + rectText(layout.paintRect(QPageLayout::Millimeter)) + serverFormatText(rec));
        pending = 205;
    }
    if (byOption) {
        chosen->setDocName(rec.part.title);
        chosen->setResolution(printerDpi);
    } else if (!factory->askUser(*chosen, rec.part.title, mainWidget.load())) {
        // cancelled: the job ends here, and the server hears so at once
        progEndeCmd();
        return 0;
    }
    if (!chosen->isValid()) {
        showMsg(207, chosen->printerName());
        return 207;
    }
    chosen->setResolution(printResolution(chosen->supportedResolutions()));
    const int dpi = chosen->resolution() > 0 ? chosen->resolution() : printerDpi;

    const QRectF pageMm = chosen->pageRectMm();
    const QRectF paperMm = chosen->paperRectMm();
    const bool portrait = device->pageLayout().orientation() == QPageLayout::Portrait;
    kcrbhwinfoTyp hw = hwinfo;
    fillPrintHwinfo(hw, dpi, pageMm.size(), paperMm.size(),
                    quint8(hwPrintDevice | (portrait ? hwPrintPortrait : 0)
                           | (chosen->printsInColour() ? hwPrintColour : 0)),
                    pending);
    sendPrintHwinfo(hw);
    usePrintHwinfo(hw);

    const double x0 = conv->mm2pixH(rec.x);
    const double y0 = conv->mm2pixH(rec.y);
    makePageWidget(win);
    printer = std::move(chosen);
    painter = std::make_unique<QPainter>();
    if (!painter->begin(printer->device())) {
        // nothing could be printed: the printer is not there for this job
        painter.reset();
        showMsg(207, printer->printerName());
        return 207;
    }
    const QSize pagePx = win->widget->size();
    const double scale = std::min(double(printer->device()->width()) / pagePx.width(),
                                  double(printer->device()->height()) / pagePx.height());
    painter->scale(scale, scale);
    if (rec.x != 0)
        painter->translate(int(x0), int(y0));
    DwoPrt::write(209,
                  printer->printerName() + QLatin1Char(' ') + rec.part.title + QStringLiteral(" Dpi:")
                      + QString::number(dpi) + QStringLiteral(" Paper:") + rectText(paperMm)
                      + QStringLiteral(" Page:") + rectText(pageMm) + QStringLiteral(" Scale:") + num(scale)
                      + QLatin1Char(' ') + layoutText(device->pageLayout()),
                  'I');
    return 0;
}

int R4prog::pdfTarget(QString *path, QString *failure)
{
    QString target;
    if (base->psPort != 0) {
        // the listener serves local programs: the path they name is checked as any
        // path a server program names, and only a plain absolute path is taken
        const LocalPathGuard::Verdict v = LocalPathGuard(base).check(printName);
        if (!QDir::isAbsolutePath(printName) || printName.endsWith(QLatin1Char('/'))
            || printName.split(QLatin1Char('/')).contains(QStringLiteral("..")) || !v.allowed) {
            *failure = printName + (v.allowed ? QString() : QLatin1Char(' ') + v.reason);
            if (!v.allowed)
                DwoPrt::write(QStringLiteral("PDF: local path ") + printName + QLatin1Char(' ') + v.reason, 'F');
            return 220;
        }
        target = v.path;
    } else {
        const QString folder = base->basePfad + QStringLiteral("/pdf");
        if (!QDir().mkpath(folder)) {
            *failure = folder;
            return 215;
        }
        target = LocalPathGuard::inResolvedFolder(folder + QLatin1Char('/') + printTitle);
    }
    // the writer writes into a new file beside the target, which takes the target's
    // name once the document is whole: a target that is a hard link of another file
    // (or a link, or a file another user prepared) is replaced, never written into
    auto file = std::make_unique<QFile>();
    const int fd = pdfMade.create(target, O_RDWR);
    if (fd < 0) {
        *failure = target + QLatin1Char(' ') + CheckedOpen::errorText(errno);
        return 220;
    }
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        *failure = target + QLatin1Char(' ') + file->errorString();
        ::close(fd);
        pdfMade.discard();
        return 220;
    }
    pdfFile = std::move(file);
    *path = target;
    return 0;
}

int R4prog::pdfCreate(R4winClass *win)
{
    R4_CHECK(win && win->record, return 213);
    const KcwwinClass &rec = *win->record;
    printTitle = rec.part.title;
    printName = rec.part.tip;
    printPath.clear();
    if (printTitle.isEmpty()) {
        showMsg(213, QString());
        return 213;
    }
    if (printName.isEmpty()) {
        showMsg(214, QString());
        return 214;
    }
    // the file name names a file in the work directory's "pdf" folder, nothing else
    if (base->psPort == 0 && !isPlainFileName(printTitle)) {
        showMsg(213, printTitle);
        return 213;
    }
    QString target;
    QString failure;
    if (const int code = pdfTarget(&target, &failure)) {
        showMsg(code, failure);
        return code;
    }
    printPath = target;

    pdfWriter = std::make_unique<QPdfWriter>(pdfFile.get());
    QString pageFailure;
    setUpPrintPage(pdfWriter.get(), rec, &pageFailure);
    if (rec.x != 0) {
        const double pw = paperWidthMm(rec.part);
        const double ph = paperHeightMm(rec.part);
        const QMarginsF margins(rec.x, rec.y, pw - rec.x - rec.width, ph - rec.y - rec.height);
        if (!pdfWriter->setPageMargins(margins, QPageLayout::Millimeter) || !pageFailure.isEmpty()) {
            const QPageLayout layout = pdfWriter->pageLayout();
            showMsg(216, pageFailure + QStringLiteral("Margin:") + marginsText(margins)
                             + QStringLiteral("PdfLayout:") + layoutText(layout) + QStringLiteral("PdfPaper:")
                             + pageSizeText(layout.pageSize()) + serverFormatText(rec));
        }
    }
    pdfWriter->setTitle(printTitle);
    pdfWriter->setResolution(pdfDpi);
    const auto login = base->loginReply();
    pdfWriter->setCreator(login ? login->user : QString());

    const int dpi = pdfWriter->resolution();
    const QPageLayout layout = pdfWriter->pageLayout();
    kcrbhwinfoTyp hw = hwinfo;
    fillPrintHwinfo(hw, dpi, layout.paintRect(QPageLayout::Millimeter).size(),
                    layout.fullRect(QPageLayout::Millimeter).size(),
                    quint8(hwPrintDevice | hwPrintColour
                           | (layout.orientation() == QPageLayout::Portrait ? hwPrintPortrait : 0)),
                    0);
    sendPrintHwinfo(hw);
    usePrintHwinfo(hw);

    if (base->skalf < 0.1) {
        base->skalf = 1.0;
        base->skali = 1.0;
    }
    DwoPrt::write(217,
                  QStringLiteral("local:") + printPath + QStringLiteral(" server:") + printName
                      + QStringLiteral(" Dpi:") + QString::number(dpi) + QStringLiteral(" Size:") + layoutText(layout),
                  'I');
    makePageWidget(win);
    painter = std::make_unique<QPainter>();
    if (!painter->begin(pdfWriter.get())) {
        painter.reset();
        if (base->psPort != 0)
            DwoPrt::write(218, printPath, 'F');
        else
            showMsg(218, printPath);
        return 218;
    }
    if (rec.x == 0) {
        // drawing starts at the paper's corner, not at the margins' corner
        const QMargins m = layout.marginsPixels(dpi);
        painter->translate(-m.left(), -m.top());
    }
    return 0;
}

void R4prog::startPrintJob(R4winClass *win, int kind)
{
    const int code = kind == KcwwinClass::fktPrint ? printerCreate(win) : pdfCreate(win);
    if (code == 0)
        printing = true;
    else
        printJobFailed(win, code);
}

void R4prog::printJobFailed(R4winClass *win, int code)
{
    kcrbhwinfoTyp hw;
    {
        QMutexLocker lock(&progfabMutex);
        hwinfo.reserved9[2] = quint8(code);
        hw = hwinfo;
    }
    sendPrintHwinfo(hw);
    endPrintMeasures();
    painter.reset();
    pdfWriter.reset();
    pdfFile.reset();
    pdfMade.discard();
    printer.reset();
    // Only the job's page goes (the main widget clears itself when that was it). A job
    // that failed before its page was made has none: the main widget is then still the
    // first window's own, which stays with that window.
    if (win && win->widget) {
        win->widget->removeEventFilter(this);
        delete win->widget.data();
    }
    if (win)
        win->widget = nullptr;
    // no painting and no input: the server ends the program
    progEnde();
}

// ---- pages

void R4prog::outputPage(R4winClass *win, bool withBackground)
{
    paintingOnNow();
    QWidget *page = mainWidget.load();
    // a veil over the page would be printed with it
    R4winClass *last = getLastEwin(0);
    if (page && last && last->dialog) {
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if (child->inherits("DialogOverlay") && child->isVisible())
                child->close();
        }
    }
    ++pageCount;
    WindowCreator *wc = Creators::windows();
    if (wc && win && win->topLayout) {
        wc->layBase(win->topLayout, win);
        wc->laySize(win->topLayout, win);
    }
    if (page) {
        const QWidget::RenderFlags flags = withBackground
                                               ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                                               : QWidget::RenderFlags(QWidget::DrawChildren);
        page->render(painter.get(), QPoint(0, 0), QRegion(), flags);
    }
}

void R4prog::printPage(const kcgcmdTyp &cmd, R4winClass *win)
{
    if (!printer || !printPainter())
        return;
    outputPage(win, true);
    if (cmd.flags & KCG_CMD_DOCEND) {
        if (painter->end())
            DwoPrt::write(210, printer->printerName(), 'I');
        else
            DwoPrt::write(211, printer->printerName(), 'F');
        endPrintMeasures();
        progEndeCmd();
    } else if (cmd.flags & KCG_CMD_PAGE) {
        if (!printer->device()->newPage())
            DwoPrt::write(212, printer->printerName(), 'F');
    }
}

void R4prog::pdfPage(const kcgcmdTyp &cmd, R4winClass *win)
{
    if (!pdfWriter || !printPainter())
        return;
    outputPage(win, false);
    if (cmd.flags & KCG_CMD_DOCEND) {
        // the pages are done: what the program draws from now on is for the screen
        endPrintMeasures();
        const bool ended = painter->end();
        // the writer's last bytes are in the file before anyone reads or uploads it
        bool closed = pdfFile && pdfFile->flush();
        if (pdfFile)
            pdfFile->close();
        // whole: it takes its name now (a half-written document never does)
        QString why;
        if (ended && closed && !pdfMade.putInPlace()) {
            why = QLatin1Char(' ') + CheckedOpen::errorText(errno);
            closed = false;
        }
        if (!ended || !closed) {
            // not passed off as a finished document: reported, not uploaded
            pdfMade.discard();
            showMsg(220, printPath + why);
            progEndeCmd();
            return;
        }
        DwoPrt::write(219, printPath, 'I');
        const quint8 options = win && win->record ? win->record->part.progFlags : 0;
        if ((options & printOnDefault) && !QDesktopServices::openUrl(QUrl::fromLocalFile(printPath)))
            showMsg(222, printPath);
        if (!printName.isEmpty() && base->psPort == 0)
            uploadPdf(win);
        else
            progEndeCmd();
    } else if (cmd.flags & KCG_CMD_PAGE) {
        if (!pdfWriter->newPage())
            DwoPrt::write(221, printPath, 'F');
    }
}

void R4prog::uploadPdf(R4winClass *win)
{
    kccfileTyp rec;
    std::memset(static_cast<void *>(&rec), 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'c';
    rec.hdr.cmd = 5;
    rec.direction = 1;
    rec.options = 1;
    rec.evtyp = pdfUploadKind;
    rec.evfkt = pdfUploadPurpose;
    rec.evnr = quint32(win ? win->evnr : 0);
    rec.evsub = 1;
    Conv::copyKKString(printName, reinterpret_cast<uchar *>(rec.serverPath), sizeof rec.serverPath);
    Conv::copyKKString(printPath, reinterpret_cast<uchar *>(rec.localPath), sizeof rec.localPath);
    // a path cut short would send the file to the wrong place, or the wrong file
    if (Conv::getKkString(reinterpret_cast<const uchar *>(rec.serverPath), sizeof rec.serverPath) != printName
        || Conv::getKkString(reinterpret_cast<const uchar *>(rec.localPath), sizeof rec.localPath) != printPath) {
        showMsg(220, printName);
        progEndeCmd();
        return;
    }
    if (sercom)
        QCoreApplication::postEvent(sercom, new EventFile(&rec, nullptr));
}
