// mainwins_pages.cpp: the log and version pages, the requests for the manual, tips and
// changes, and the update choice.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/buildconst.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/kkplatform.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "core/winpos.h"
#include "fields/ffilereader.h"
#include "mainwin/mwtext.h"
#include "net/records/kcaclasses.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#ifndef R4DWO_UPDATE_URL
#define R4DWO_UPDATE_URL ""
#endif

namespace {

const QIODevice::OpenMode readText = QIODevice::ReadOnly | QIODevice::Text;
constexpr int scrollToEnd = 999999999;
constexpr int logFont = 13;   // the model font whose height the log's font takes

// The document requests: kind 0, sub-kind 15, the chapter as sub-number.
constexpr quint8 docRequestKind = 0;
constexpr quint8 docRequestSubKind = 15;

QUrl &downloadUrl()
{
    static QUrl url = QUrl(QStringLiteral(R4DWO_UPDATE_URL));
    return url;
}

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString row(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td>") + label + QStringLiteral("<td>") + esc(value) + QStringLiteral("</tr>");
}

// The system's fixed-pitch font. A platform theme that names no fonts answers with
// its proportional default; then the font configuration's monospace family, and at
// last any fixed-pitch family there is, in the system font's size.
QFont fixedPitchFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(system).fixedPitch())
        return system;
    QFont mono = system;
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    if (QFontInfo(mono).fixedPitch())
        return mono;
    const QFontDatabase db;
    for (const QString &family : db.families()) {
        if (db.isFixedPitch(family)) {
            mono.setFamily(family);
            return mono;
        }
    }
    return system;
}

} // namespace

R4prog *Mainwins::slot0() const
{
    return baseData.progList.value(0, nullptr);
}

QUrl Mainwins::downloadAddress()
{
    const QUrl &url = downloadUrl();
    // only a secured address: the user is sent there to fetch a program
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return url;
}

void Mainwins::setDownloadAddress(const QUrl &url)
{
    downloadUrl() = url;
}

void Mainwins::onBackBtn()
{
    auto *btn = qobject_cast<QWidget *>(sender());
    QWidget *page = btn ? btn->parentWidget() : nullptr;
    if (page && (page == prtRoot || page == verRoot || page == proRoot))
        page->close();
}

// --- log page

void Mainwins::buildPrt()
{
    prtRoot = new QWidget;   // no parent: a window of its own; deleted with the main window
    prtRoot->setObjectName(QStringLiteral("prtRoot"));
    prtTabs = new QTabWidget(prtRoot);
    prtLayout = new QVBoxLayout(prtRoot);
    prtLayout->addWidget(prtTabs);
    prtPage = new QWidget(prtRoot);
    prtTabLayout = new QVBoxLayout(prtPage);
    prtScroll = new QScrollArea(prtPage);
    prtScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    prtScroll->setWidgetResizable(true);
    prtReader = new FFileReader;   // the scroll area takes it below
    prtScroll->setWidget(prtReader);
    prtTabLayout->addWidget(prtScroll);

    QFont font = fixedPitchFont();
    const double mmPerPx = baseData.hwinfo.mmPerPxY;
    if (baseData.modfon && mmPerPx > 0) {
        const int px = int(baseData.modfon->hoehe[logFont] * baseData.skalf / mmPerPx);
        if (px > 0)
            font.setPixelSize(px);
    }
    prtReader->setFont(font);
    // The client's application style sheet polishes the page and puts the parent's
    // proportional font back over one set on the reader: a style sheet of the reader's
    // own names the font, and that one wins.
    // The size keeps its unit: the model's in pixels, else the system font's points.
    const QString size = font.pixelSize() > 0 ? QString::number(font.pixelSize()) + QStringLiteral("px")
                                              : QString::number(font.pointSizeF()) + QStringLiteral("pt");
    prtReader->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2;").arg(QFontInfo(font).family(), size));
    prtReader->setTextInteractionFlags(Qt::TextSelectableByMouse);
    prtReader->setReadOnly(true);
    prtReader->setBackgroundRole(QPalette::Base);

    // the first chunk is read once the page is shown (showPrt): a view without its
    // size would place the log's end wrongly
    prtReader->setFilePath(baseData.prtPfad);

    addPageRoot(prtRoot, &baseData.login.posPrt);
    const QRect saved = winposToRect(baseData.login.posPrt);
    if (saved.width() > 0 && saved.height() > 0)
        prtRoot->setGeometry(saved);
    else
        prtRoot->resize(800, 500);   // never placed: room for a log line
    prtTabs->addTab(prtPage, mwTx(753));
}

void Mainwins::showPrt()
{
    const bool first = !prtRoot;
    if (first)
        buildPrt();
    prtTabLayout->invalidate();
    prtRoot->setWindowTitle(mwTx(66) + baseData.prtPfad);
    prtRoot->setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    prtScroll->verticalScrollBar()->setValue(scrollToEnd);
    prtRoot->show();
    prtRoot->raise();
    if (first && !prtReader->open(readText, 5000)) {
        prtReader->setPlainText((baseData.ptxDwo ? baseData.ptxDwo->getLtx(65, 0) : QString()) + baseData.prtPfad
                                + QLatin1Char(' ') + prtReader->errorString());
        return;
    }
    // The reader scrolls itself: at its last line it reads the next chunk, and so on
    // until the end of the log, from where it follows the file. Once more after the
    // window's layout has settled: a page that grows or gains its horizontal scroll
    // bar then would leave the view above the end.
    QPointer<FFileReader> reader = prtReader;
    auto toEnd = [reader, first] {
        if (!reader)
            return;
        QScrollBar *bar = reader->verticalScrollBar();
        bar->setValue(bar->maximum());
        // a first chunk that fits the page gives nothing to scroll: read on from here
        if (first && bar->maximum() == 0 && reader->readPosition() < reader->sizeAtLastRead())
            reader->open(readText, 5000);
    };
    toEnd();
    QTimer::singleShot(0, prtReader, toEnd);
}

// --- version page

void Mainwins::buildVer()
{
    verRoot = new QWidget;   // no parent: a window of its own; deleted with the main window
    verRoot->setObjectName(QStringLiteral("verRoot"));
    verLabel = new QLabel;   // the scroll area takes it below
    verLayout = new QVBoxLayout(verRoot);
    verScroll = new QScrollArea(verRoot);
    verScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verScroll->setWidgetResizable(true);
    QScroller::grabGesture(verScroll->viewport(), QScroller::LeftMouseButtonGesture);
    verScroll->setWidget(verLabel);
    verLayout->addWidget(verScroll);
    verLabel->setBackgroundRole(QPalette::Base);
    verLabel->setAutoFillBackground(true);
    verLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    verLabel->setAlignment(Qt::AlignTop);
    addPageRoot(verRoot, &baseData.login.posVer);
    const QRect saved = winposToRect(baseData.login.posVer);
    if (saved.width() > 0 && saved.height() > 0) {
        verRoot->setGeometry(saved);
        verPlaced = true;
    }
}

void Mainwins::fitVer()
{
    // what the text needs: the label's size, the scroll area's frame, the margins
    verLayout->activate();
    const QMargins m = verLayout->contentsMargins();
    const int frame = 2 * verScroll->frameWidth();
    const QSize text = verLabel->sizeHint();
    const QSize need(text.width() + frame + m.left() + m.right(), text.height() + frame + m.top() + m.bottom());
    QSize size = verPlaced ? verRoot->size().expandedTo(need) : need;
    const QScreen *screen = verRoot->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        verRoot->resize(size);
        return;
    }
    // the frame the window system draws around the page (known once it was shown)
    const QRect outer = verRoot->frameGeometry();
    const QRect inner = verRoot->geometry();
    const QSize decoration = outer.size() - inner.size();
    const QPoint offset = inner.topLeft() - outer.topLeft();
    const QRect avail = screen->availableGeometry();
    const QSize room = avail.size() - decoration;
    // a text wider than the screen scrolls sideways: its bar must not cover the last row
    if (size.width() > room.width())
        size.rheight() += verScroll->horizontalScrollBar()->sizeHint().height();
    if (size.height() > room.height())
        size.rwidth() += verScroll->verticalScrollBar()->sizeHint().width();
    size = size.boundedTo(room);
    if (!verPlaced) {
        verRoot->resize(size);
        return;
    }
    // the page with its frame stays on the screen
    QRect r(outer.topLeft(), size + decoration);
    if (r.right() > avail.right())
        r.moveRight(avail.right());
    if (r.bottom() > avail.bottom())
        r.moveBottom(avail.bottom());
    r.moveTopLeft(QPoint(std::max(r.left(), avail.left()), std::max(r.top(), avail.top())));
    const QRect target(r.topLeft() + offset, size);
    if (target != inner)
        verRoot->setGeometry(target);
}

QString Mainwins::verText() const
{
    using namespace BuildConst;
    QString t = esc(QStringLiteral("r4dwo project")) + QStringLiteral(" Client r4dwo ") + esc(QLatin1String(buildSystemName))
                + QStringLiteral("_V ") + esc(QLatin1String(versionMajor)) + QLatin1Char('.')
                + esc(QLatin1String(versionMinor)) + QLatin1Char('.') + esc(QLatin1String(versionPatch))
                + QLatin1Char(' ') + esc(QLatin1String(buildType)) + QStringLiteral("<br>");
    t += QStringLiteral("<table>");
    t += row(QStringLiteral("r4dwo local date: "), baseData.exeDatum);
    t += row(QStringLiteral("r4dwo local data: "), baseData.basePfad);
    t += row(QStringLiteral("r4dwo server date: "), baseData.serverDatum);
    if (baseData.updNeu)
        t += QStringLiteral("<tr><td>r4dwo update is available</tr>");
    t += row(QStringLiteral("Build date: "), QLatin1String(buildDate()));
    t += row(QStringLiteral("Build by: "), QLatin1String(buildSystemName) + QLatin1Char(' ') + buildSystemRelease()
                                               + QLatin1Char('-') + QLatin1String(buildArch));
    t += row(QStringLiteral("Qt-Version: "), QLatin1String(qtVersion));
    t += row(QStringLiteral("Qt-Modules: "), QLatin1String(qtModules));
    t += row(QStringLiteral("GIT version: "), QLatin1String(gitDate));
    t += row(esc(QLatin1String(buildSystemName)) + QStringLiteral(" version: "), KKPlatform::OS_VERSION_STRING);
    t += QStringLiteral("</table>");
    return t;
}

void Mainwins::showVer()
{
    if (!verRoot)
        buildVer();
    const QString text = verText();
    verLabel->setTextFormat(Qt::RichText);
    verLabel->setText(text);
    // the title is the page's first line as plain text
    const QString head = text.left(text.indexOf(QStringLiteral("<br>")));
    verRoot->setWindowTitle(QTextDocumentFragment::fromHtml(head).toPlainText());
    verLayout->invalidate();
    fitVer();
    verRoot->setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    verScroll->verticalScrollBar()->setValue(scrollToEnd);
    verRoot->show();
    verRoot->raise();
    verPlaced = true;
    fitVer();   // now with the window system's frame
}

// --- documents of the server and the update

void Mainwins::showAnl()
{
    doShowFile(QString(), 3);
}

void Mainwins::showTip()
{
    doShowFile(QString(), 4);
}

void Mainwins::showChg()
{
    doShowFile(QString(), 8);
}

void Mainwins::doShowFile(const QString &, int chapter)
{
    R4prog *prog = slot0();
    if (!prog)
        return;
    const auto token = std::atomic_load(&baseData.sessionToken);
    if (!token || token->isEmpty()) {
        prog->showMsg(30, mwLtx(755), 0, 1, 0, QString());
        return;
    }
    kceeventTyp *rec = prog->getEevent(nullptr);
    if (!rec)
        return;
    rec->evtyp = docRequestKind;
    rec->evfkt = docRequestSubKind;   // byte 18
    rec->evsub = chapter;
    Conv::copyKKString(QStringLiteral("r4dwo"), reinterpret_cast<uchar *>(rec->text), int(sizeof(rec->text)));
    prog->sendCmd(&rec->hdr, true, true);
}

void Mainwins::showUpd()
{
    R4prog *prog = slot0();
    if (!prog)
        return;
    prog->getR4Update(false);
    QMessageBox box;   // modal, without parent
    box.setObjectName(QStringLiteral("updateChoice"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(mwTx(731));
    box.setText(mwLtx(731));
    QPushButton *manual = box.addButton(mwTx(732), QMessageBox::YesRole);
    QPushButton *automatic = box.addButton(mwTx(733), QMessageBox::NoRole);
    manual->setToolTip(mwLtx(732));
    automatic->setToolTip(mwLtx(733));
    // Escape and the window's close would otherwise choose the no-role button and
    // install: a closed box does nothing
    QPushButton *closed = box.addButton(QMessageBox::Cancel);
    closed->hide();
    box.setEscapeButton(closed);
    const QUrl address = downloadAddress();
    manual->setEnabled(!address.isEmpty());
    const auto reply = baseData.loginReply();
    // the login reply's text at offset 264 names the update file; empty: none offered
    automatic->setEnabled(reply && !reply->tokenText.isEmpty());
    box.exec();
    if (box.clickedButton() == manual && manual->isEnabled()) {
        if (baseData.platform)
            baseData.platform->openURL(address);
    } else if (box.clickedButton() == automatic && automatic->isEnabled()) {
        // the controller may have ended while the box was open
        if (R4prog *now = slot0())
            now->getR4Update(true);
    }
}
