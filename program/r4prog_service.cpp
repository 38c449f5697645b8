// r4prog_service.cpp: the controller's handlers of the connection's own messages, the
// information popups, the platform functions a server program calls (calls, contact
// cards, e-mail, a local program), list rows that lead into source editors, the
// reconnect requests, the network change and the service message; the local process
// and the cursor history of the source editors.
#include "program/r4prog.h"

#include "base/kkcc.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/localprogramgate.h"
#include "core/ptx.h"
#include "net/events/events.h"
#include "net/progmsg.h"
#include "net/records/flistdata.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcfclasses.h"
#include "net/records/listrows.h"
#include "net/sercom.h"
#include "net/wire/kcb.h"
#include "program/creators.h"
#include "program/fedithistory.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <cstring>
#include <memory>

namespace {
constexpr int noEditorText = 330;       // a row asks for a file, but no source editor is open
constexpr int processErrorText = 907;
constexpr int routeAddedText = 908;
constexpr int emptyServerMsgText = 780;
constexpr int wrongStartText = 779;
constexpr quint8 kindEditor = 8;        // event kind of a source editor's request
constexpr quint8 actionFileRequest = 24;
constexpr int popupSeconds = 10;

// The text "<product> besitzt diese Funktion noch nicht." of a platform function the
// platform cannot carry out.
QString notSupportedText()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" besitzt diese Funktion noch nicht.");
}

// The 1-based six-digit number at the start of a search-result row as a 0-based line.
int searchRowLine(const uchar *cells, qint32 cellLen)
{
    uchar field[6];
    std::memset(field, ' ', sizeof field);
    if (cells && cellLen > 0)
        std::memcpy(field, cells, size_t(qMin<qint32>(cellLen, 6)));
    // copies of the shared descriptors: kkcc may write into the ones it is given
    kkccfeldTyp src = kkccH60;
    kkccfeldTyp dst = kkccB4;
    uchar bin[4] = {};
    if (kkcc(&src, &dst, field, bin) != 0)
        return 0;
    qint32 v;
    std::memcpy(&v, bin, sizeof v);
    return v - 1;
}
} // namespace

void R4prog::connectionMsg(const QString &title, const QString &text, quint64 repeats)
{
    // with no connection at all there may be no window to carry a dialog either
    Sercom *com = sercom;
    if (!com || com->socketState() == QAbstractSocket::UnconnectedState) {
        if (baseData.platform)
            baseData.platform->doShowNativeMsg(title, text + repeatNote(repeats));
        return;
    }
    showMsg(0, text, 0, 0, 0, title, repeats);
}

void R4prog::infoPopup(const QString &title, const QString &text)
{
    auto *rec = new KcfmeldeClass;
    rec->byte8 = 2;   // information
    rec->byte9 = 0;   // no buttons: the popup
    rec->byte10 = 0;
    rec->byte11 = popupSeconds;
    rec->title = title;
    rec->text = text;
    showFmelde(rec);
}

void R4prog::serverMsg(KcbkkmsgClass *rec)
{
    std::unique_ptr<KcbkkmsgClass> owned(rec);
    if (!rec)
        return;
    QString text = rec->view7;   // the variant area as one text: the message
    if (text.isEmpty()) {
        const Ptx *ptx = base->ptxDwo;
        if (rec->msgTyp() != 0)
            text = (ptx ? ptx->getLtx(wrongStartText, 1) : QString()) + QStringLiteral(" :") + rec->progText;
        else
            text = ptx ? ptx->getLtx(emptyServerMsgText, 1) : QString();
    }
    infoPopup(QStringLiteral("kk Message"), text);
}

void R4prog::platformCall(const KcfcallClass &rec)
{
    KKPlatform *platform = base->platform;
    switch (rec.code) {
    case 1:
    case 4: {
        const QString mode = rec.code == 1 ? QStringLiteral("NORMAL") : QStringLiteral("WHATSAPP");
        if (!platform || platform->makePhoneCall(rec.text2, mode) != 0)
            showMsg(0, notSupportedText());
        return;
    }
    case 2:
        if (!platform || !platform->addVCard(rec.text2))
            showMsg(0, notSupportedText());
        return;
    case 3: {
        // only a mail address opens: the text cannot make another scheme of it
        const QUrl url(QStringLiteral("mailto:") + rec.text2);
        if (!url.isValid() || url.scheme() != QLatin1String("mailto")) {
            DwoPrt::write(QStringLiteral("fcall: no mail address: ") + rec.text2, 'F');
            return;
        }
        if (platform)
            platform->openURL(url);
        return;
    }
    case 5:
        startProcess(rec.text1, rec.text2, rec.byte13 & 0x01);
        return;
    default: {
        const QString text = QStringLiteral("fcall with illegal function:") + QString::number(rec.code);
        qDebug("%s", qPrintable(text));
        DwoPrt::write(text, 'F');
        showMsg(0, text);
        return;
    }
    }
}

void R4prog::startProcess(const QString &program, const QString &arguments, bool attached)
{
    // every single blank separates: two blanks in a row give an empty argument
    const QStringList args = arguments.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // a program is started as itself with its arguments, never through a shell
    DwoPrt::write(QStringLiteral("Lokales Programm: ") + program, 'I');
    auto *p = new QProcess;   // owned through process; deleted by its slots or the destructor
    delete process;
    process = p;
    p->setProgram(program);
    p->setArguments(args);
    // the user decides whether a server program may start it; refused, it fails to start
    if (!LocalProgramGate::allow(base, program, args)) {
        onProcessError(QProcess::FailedToStart);
        return;
    }
    connect(p, &QProcess::errorOccurred, this, &R4prog::onProcessError);
    connect(p, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &R4prog::onProcessFinished);
    if (attached) {
        p->start(QIODevice::ReadWrite);
    } else if (!p->startDetached()) {
        // a detached start reports no signal
        onProcessError(QProcess::FailedToStart);
    }
}

void R4prog::onProcessError(QProcess::ProcessError error)
{
    QProcess *p = process;
    if (!p)
        return;
    showMsg(processErrorText, QString::number(int(error)) + QLatin1Char(' ') + p->program() + QLatin1Char(' ')
                                  + p->arguments().join(QLatin1Char(' ')));
    process = nullptr;
    p->deleteLater();   // it may be emitting this signal
}

void R4prog::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *p = process;
    if (exitCode == 0 && status == QProcess::NormalExit)
        showMsg(routeAddedText, QString(), 2);
    process = nullptr;
    if (p)
        p->deleteLater();
}

bool R4prog::listRowChosen(EventObject *ev)
{
    auto *list = static_cast<FlistData *>(ev->first);
    const auto *row = static_cast<const ListRow *>(ev->second);
    if (!list || !row)
        return false;
    // the list may have closed since the row was chosen
    if (!flists().contains(list))
        return false;
    FlistCreator *fc = Creators::flists();
    // the list's current row goes into its model before the row is read
    if (fc)
        list->currentRow = fc->currentRow(list);
    Flist *shown = fc ? fc->flistOf(list) : nullptr;
    const bool syntax = shown && shown == wyracList;
    const bool search = shown && shown == searchList;
    auto entry = std::make_unique<FileToOpen>(rowFile(*row, syntax, search));
    entry->list = list;
    FeditCreator *maker = Creators::fedits();
    const QList<Fedit *> editors = fedits();
    if (maker) {
        // an open editor of the row's file takes the row itself
        for (Fedit *editor : editors) {
            if (maker->fileName(editor) != entry->name)
                continue;
            if (syntax) {
                maker->buildWyracFeh(editor, shown);
                maker->setCursor(editor, entry->line, entry->column, true, true);
            } else if (search) {
                maker->setCursor(editor, entry->line, entry->column, true, true);
            } else if (R4winClass *win = feditWindow(editor)) {
                if (win->tabWidget && win->widget && win->tabWidget->currentWidget() != win->widget.data())
                    win->tabWidget->setCurrentWidget(win->widget.data());
            }
            addFeditCurpos(entry->line, entry->column, editor);
            return true;
        }
    }
    // the file is asked for on behalf of the current editor, else of the first one
    Fedit *asking = aktFedit ? aktFedit : (editors.isEmpty() ? nullptr : editors.first());
    if (!asking || !maker) {
        showMsg(noEditorText, QString());
        return true;
    }
    requestEditorFile(maker->evnrOf(asking), std::move(entry));
    return true;
}

R4winClass *R4prog::feditWindow(Fedit *editor) const
{
    FeditCreator *maker = Creators::fedits();
    if (!maker || !editor)
        return nullptr;
    const qint32 nr = maker->evnrOf(editor);
    for (R4winClass *w : windows())
        if (w->evnr == nr)
            return w;
    return nullptr;
}

FileToOpen R4prog::rowFile(const ListRow &row, bool syntaxList, bool searchList)
{
    FileToOpen out;
    const uchar *cells = row.cells.get();
    if (syntaxList) {
        FehRow feh;
        getFehRow(feh, cells, row.cellLen);
        out.name = feh.source;
        out.line = feh.line;
        out.column = feh.column;
        out.kind = 1;
        return out;
    }
    if (searchList) {
        ListRowTx4 tx;
        getListRowTx4(tx, cells, row.cellLen, &row.header->hdr);
        out.name = tx.text[3];
        out.line = searchRowLine(cells, row.cellLen);
        out.kind = 2;
        return out;
    }
    ListRowTx3 tx;
    getListRowTx3(tx, cells, row.cellLen, &row.header->hdr);
    out.name = tx.text[2];
    out.kind = 2;
    return out;
}

void R4prog::requestEditorFile(qint32 editorEvnr, std::unique_ptr<FileToOpen> entry)
{
    if (!entry)
        return;
    if (kceeventTyp *rec = getEevent(nullptr)) {
        rec->evnr = quint32(editorEvnr);
        rec->evsub = 0;
        rec->evtyp = kindEditor;
        rec->evfkt = actionFileRequest;
        Conv::copyKKString(entry->name, reinterpret_cast<uchar *>(rec->text), int(sizeof rec->text));
        sendCmd(&rec->hdr, true, true);
    }
    filesToOpen.push_back(makeOpaque(entry.release()));
}

void R4prog::reconnectRequest(bool reconnect)
{
    Sercom *com = sercom;
    if (!com)
        return;
    const int state = com->getState();
    if (reconnect && (state == 4 || state == 1))
        QCoreApplication::postEvent(com, new EventObject(R4Ev::Reconnect, 0));
    else if (!reconnect && state == 3)
        QCoreApplication::postEvent(com, new EventObject(R4Ev::Suspend, 0));
}

void R4prog::networkChanged()
{
    qDebug("Netzwerk-Schnittstelle hat sich geaendert --- Neue Verbindung herstellen!");
    Sercom *com = sercom;
    if (!com)
        return;
    if (com->getState() == 3) {
        QCoreApplication::postEvent(com, new EventObject(R4Ev::Suspend, 0), Qt::HighEventPriority);
        // the disconnect goes first; the reconnect follows it by a short pause
        QThread::msleep(10);
    }
    if (base->appState != 1 && com->getState() != 0)
        QCoreApplication::postEvent(com, new EventObject(R4Ev::Reconnect, 0), Qt::LowEventPriority);
}

void R4prog::serviceMsg(const kkmsgTyp &msg)
{
    // offsets of the whole record: its command header lies before the structure
    const auto *raw = reinterpret_cast<const uchar *>(&msg);
    constexpr int headerLen = 8;
    if (raw[10 - headerLen] != 2)
        return;
    const QString text = Conv::getKkString(raw + 748 - headerLen, 40);
    kceeventTyp *rec = getEevent(nullptr);
    if (!rec)
        return;
    rec->evnr = 10;
    rec->evsub = 20;
    rec->evtyp = 12;
    rec->evfkt = 2;
    rec->laynr = 0;
    const int n = Conv::copyKKString(text, reinterpret_cast<uchar *>(rec->text), int(sizeof rec->text));
    rec->hdr.len = kceeventNoText + quint32(qMax(0, n - 1));   // the text without its NUL
    sendCmd(&rec->hdr, true, true);
}
