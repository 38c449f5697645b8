// r4scanner.cpp: R4Scanner: panel set-up, start and stop, the link's reports and the
// download request of a missing scanner program.
#include "functions/r4scanner.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/r4check.h"
#include "net/events/events.h"
#include "net/sercom.h"
#include "net/wire/kcc.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <new>

#ifndef R4DWO_R4TWAIN_SERVER_PATH
// Used only when the build does not define its own path.
#define R4DWO_R4TWAIN_SERVER_PATH "/r4dwo/install/win64/r4twain.exe"
#endif

// The record is filled as raw bytes with a fixed layout. A changed field order or packing stops
// the build here rather than shifting fields unnoticed.
static_assert(offsetof(kccfileTyp, direction) == 8, "kccfileTyp layout");
static_assert(offsetof(kccfileTyp, evfkt) == 11, "kccfileTyp layout");

// The link gets the panel both as its partner and as its QObject parent. It listens before init()
// has made the widgets, but connections are reported through the event loop, so none reaches the
// panel before this constructor ends.
R4Scanner::R4Scanner(R4prog *program, QWidget *parent)
    : QWidget(parent), program(program), link(this, this)
{
    init();
}

// Each running process is first asked to end and killed after two seconds. The waits block the GUI
// thread, up to about four seconds per process. Processes already deleted show up as null pointers
// and are skipped.
R4Scanner::~R4Scanner()
{
    for (const QPointer<QProcess> &p : qAsConst(processes)) {
        if (!p || p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(2000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

void R4Scanner::init()
{
    layout = new QVBoxLayout;
    scannerBox = new QComboBox(this);
    scannerBox->addItem(QStringLiteral("Keine Scanner vorhanden."));
    startButton = new QPushButton(QStringLiteral("Scan starten"), this);
    stopButton = new QPushButton(QStringLiteral("Scan beenden"), this);
    stopButton->setEnabled(false);
    connect(startButton, &QPushButton::clicked, this, &R4Scanner::onBtnClicked);
    connect(stopButton, &QPushButton::clicked, this, &R4Scanner::onBtnClicked);
    logLines = QStringList{QStringLiteral("Log:")};
    logLabel = new QLabel(logLines.join(QLatin1Char('\n')), this);
    layout->addWidget(scannerBox);
    layout->addWidget(startButton);
    layout->addWidget(stopButton);
    layout->addWidget(logLabel);
    setLayout(layout);
}

void R4Scanner::onBtnClicked()
{
    // Read before the buttons are switched below: the stop button is enabled only during a scan. A
    // click on start therefore gives action 0, a click on stop gives 1.
    const int action = stopButton->isEnabled() ? 1 : 0;
    int scanner = scannerBox->currentIndex();
    auto *folder = new (std::nothrow) R4ScanFolder;
    if (!folder) {
        DwoPrt::write(QStringLiteral("Kein Speicher bekommen"), 'F');
        return;
    }
    std::memset(folder->text, 0, sizeof folder->text);
    // At most 255 characters are copied into the zeroed 256-byte field, so the text keeps its
    // closing NUL.
    std::strncpy(folder->text, targetFolder, sizeof folder->text - 1);
    if (sender() == startButton) {
        startButton->setEnabled(false);
        stopButton->setEnabled(true);
    } else {
        startButton->setEnabled(true);
        stopButton->setEnabled(false);
    }
    // sendEvent returns only after the link has handled the event, so the address of the local
    // scanner index stays valid long enough. The index is -1 when the box is empty.
    EventObject ev(R4ScanEv::Scan, action, &scanner, folder);   // the link deletes folder
    QCoreApplication::sendEvent(&link, &ev);
}

// The link calls this before it posts a new list of names.
void R4Scanner::clearScanners()
{
    scannerBox->clear();
}

// Log events arrive by direct call with text that is valid only during it, so the text is copied
// into logLines. Scanner events arrive posted and hand over a heap string.
bool R4Scanner::event(QEvent *ev)
{
    if (ev->type() == r4EventType(R4ScanEv::Log)) {
        auto *e = static_cast<EventObject *>(ev);
        const QString text = QString::fromLatin1(e->first ? static_cast<const char *>(e->first) : "");
        // Codes of 0 or below are information, positive ones errors: code 3 with text "x" becomes
        // "Fehler[3]:x".
        logLines.append(e->number <= 0 ? QStringLiteral("Info:%1").arg(text)
                                       : QStringLiteral("Fehler[%1]:%2").arg(e->number).arg(text));
        logLabel->setText(logLines.join(QLatin1Char('\n')));
    } else if (ev->type() == r4EventType(R4ScanEv::Scanner)) {
        auto *e = static_cast<EventObject *>(ev);
        // Taking the pointer out of the event makes this function its owner, so the string is
        // deleted on return. A null name adds no entry.
        std::unique_ptr<QString> name(static_cast<QString *>(e->takeFirst()));
        if (name)
            scannerBox->addItem(*name);
    }
    return QWidget::event(ev);
}

bool R4Scanner::eventFilter(QObject *obj, QEvent *ev)
{
    return QWidget::eventFilter(obj, ev);
}

// Without a platform the path is empty, which initR4Twain() takes as nothing to do.
QString R4Scanner::r4twainPath()
{
    KKPlatform *platform = baseData.platform;
    R4_CHECK(platform, return QString());
    return platform->getExtStoragePath() + QStringLiteral("/r4twain/r4twain");
}

QString R4Scanner::r4twainServerPath()
{
    return QStringLiteral(R4DWO_R4TWAIN_SERVER_PATH);
}

kccfileTyp R4Scanner::downloadRecord(qint32 evnr, const QString &localPath)
{
    kccfileTyp rec;
    // Zeroing first gives the fields not set below, and any padding, a defined value.
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.len = sizeof rec;
    rec.hdr.grp = 'c';
    rec.hdr.cmd = 5;
    rec.direction = 1;
    rec.options = 1;
    rec.evtyp = 27;
    rec.evfkt = 13;
    rec.evnr = quint32(evnr);
    rec.evsub = 1;
    Conv::cpyKKString(r4twainServerPath(), reinterpret_cast<uchar *>(rec.serverPath),
                      int(sizeof rec.serverPath));
    Conv::cpyKKString(localPath, reinterpret_cast<uchar *>(rec.localPath), int(sizeof rec.localPath));
    return rec;
}

// Does nothing if the program file is already there. A request needs a session token and a
// connection, and both are checked before the record is built.
void R4Scanner::initR4Twain()
{
    const QString path = r4twainPath();
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    if (program)
        program->showMsg(0, QStringLiteral("r4twain nicht vorhanden, soll es heruntergeladen werden?"), 70, 1, 0,
                         QString());
    // The loaded pointer keeps its own hold on the token, so the token cannot vanish between the
    // null check and isEmpty() if it is replaced meanwhile.
    const std::shared_ptr<const QByteArray> token = std::atomic_load(&baseData.sessionToken);
    if (!token || token->isEmpty())
        return;   // not logged in: no server to ask
    if (!program || !program->sercom) {
        DwoPrt::write(QStringLiteral("r4twain: keine Verbindung fuer das Herunterladen"), 'F');
        return;
    }
    // value(0) gives null for an empty window list, and the record then carries event number 0.
    const R4winClass *first = program->winList.value(0);
    const kccfileTyp rec = downloadRecord(first ? first->evnr : 0, path);
    // the download goes to the local path; nothing here starts the file
    QCoreApplication::postEvent(program->sercom, new EventFile(&rec, nullptr));
}
