// r4prog_msg.cpp: the controller's messages, questions and forms: one dialog of the
// program at a time with the descriptions that wait behind it, the message popup, the
// place of a dialog under its field, and the print server, where nobody answers.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "core/systemcolours.h"
#include "net/progmsg.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcr.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdlib>

namespace {
QString num(qint64 n) { return QString::number(n); }

constexpr quint8 answerFlag = 0x01;      // kcfmelde byte 10: the server waits for the answer
constexpr quint8 freshPopupFlag = 0x08;  //   a fresh popup that counts down
constexpr int serverModeAusw = 696;      // a question nobody can answer
constexpr int feldNotFound = 851;
} // namespace

// ---- the dialog and its queue

QWidget *R4prog::getMsgDialog() const { return msgDialog.data(); }

bool R4prog::isMsgShown() const { return msgShown && msgDialog; }

QWidget *R4prog::getPopupMsg() const { return popupMsg.data(); }

void R4prog::openOrQueue(std::unique_ptr<DialogMsg> msg)
{
    if (!msg)
        return;
    // a dialog deleted without its answer (its window closed) holds the place no more
    if (msgShown && msgDialog) {
        queueMsg(std::move(msg));
        return;
    }
    DialogCreator *dc = Creators::dialogs();
    if (!dc) {
        // the message has been logged; without dialogs there is nobody to show it to
        msgShown = false;
        return;
    }
    msgShown = true;
    // the repeats counted while it waited are said as it is shown
    msg->text += repeatNote(msg->repeats);
    msg->repeats = 1;
    msgDialog = dc->newDialog(this, std::move(msg));
}

void R4prog::showMsgNext()
{
    std::unique_ptr<DialogMsg> next = takeNextMsg();
    if (!next) {
        msgShown = false;
        msgDialog.clear();
        return;
    }
    msgShown = false;   // the closed dialog no longer holds the place
    msgDialog.clear();
    openOrQueue(std::move(next));
}

void R4prog::handOverMsg()
{
    DialogCreator *dc = Creators::dialogs();
    std::deque<std::unique_ptr<DialogMsg>> moving;
    if (msgDialog && dc)
        moving.push_back(dc->takeMsg(msgDialog.data()));
    delete msgDialog.data();
    msgDialog.clear();
    msgShown = false;
    while (!msgQueue.empty()) {
        moving.push_back(std::move(msgQueue.front()));
        msgQueue.pop_front();
    }
    R4prog *first = base->progList.value(0);
    if (!first || first == this)
        return;
    for (std::unique_ptr<DialogMsg> &m : moving) {
        // an answer meant for this controller has nobody to go to
        if (!m || m->receiver == this)
            continue;
        first->openOrQueue(std::move(m));
    }
}

void R4prog::questionDone()
{
    DialogCreator *dc = Creators::dialogs();
    auto isReconnect = [this](const DialogMsg *m) {
        return m && m->receiver == this && m->evnr == reconnectQuestionNr;
    };
    // data arrived again: the reconnect question, open or waiting, has been answered
    for (auto it = msgQueue.begin(); it != msgQueue.end();) {
        if (isReconnect(it->get()))
            it = msgQueue.erase(it);
        else
            ++it;
    }
    if (msgDialog && dc && isReconnect(dc->msgOf(msgDialog.data()))) {
        delete msgDialog.data();
        showMsgNext();
    }
}

// ---- messages

void R4prog::showMsg(int id, const QString &text, int kind, int buttons, int answer, const QString &title,
                     quint64 repeats)
{
    if (base->psPort != 0) {
        // head-less: nobody could answer; the server hears that at once
        DwoPrt::write(text, 'F');
        auto *rec = static_cast<kcrfmeldeTyp *>(std::calloc(1, sizeof(kcrfmeldeTyp)));
        if (!rec)
            return;
        rec->hdr.len = sizeof(kcrfmeldeTyp);
        rec->hdr.grp = 'r';
        rec->hdr.cmd = 4;
        sendCmd(&rec->hdr, true, true);
        return;
    }
    auto msg = std::make_unique<DialogMsg>();
    fillMsgTexts(*msg, id, text, kind, title, &answer);
    paintingOnNow();
    msg->repeats = std::max<quint64>(repeats, 1);
    msg->kind = kind;
    msg->answer = answer;
    msg->buttons = buttons;
    openOrQueue(std::move(msg));
}

void R4prog::fillMsgTexts(DialogMsg &msg, int id, const QString &text, int kind, const QString &title, int *answer)
{
    if (id >= 1)
        DwoPrt::write(id, text, 'F');
    else
        DwoPrt::write(title.isEmpty() ? text : title + QStringLiteral(": ") + text, 'F');
    const Ptx *ptx = base->ptxDwo;
    if (id < 1) {
        if (hasProgram()) {
            msg.title = programName();
        } else {
            // without a program the server may still wait for the user
            msg.title = QStringLiteral("r4dwo");
            *answer = 1;
        }
        msg.text = text;
    } else {
        msg.title = ptx ? ptx->getTx(id) : num(id);
        msg.text = (ptx ? ptx->getLtx(id, kind == 2 ? 1 : 0) : QString()) + text;
    }
    if (!title.isEmpty())
        msg.title = title;
}

void R4prog::showGuardMsg(int id, const QString &text, int kind)
{
    if (base->psPort != 0) {
        showMsg(id, text, kind);
        return;
    }
    DialogMsg msg;
    int answer = 0;   // nobody waits for this one's answer
    fillMsgTexts(msg, id, text, kind, QString(), &answer);
    auto *box = new QMessageBox(kind == 2 ? QMessageBox::Information : QMessageBox::Warning, msg.title, msg.text,
                                QMessageBox::Ok, getMainWidget());
    box->setObjectName(QStringLiteral("GuardMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    useSystemColours(box);
    box->open();   // not blocking: the controller goes on while it is read
}

void R4prog::showFausw(KcfauswClass *rec, QObject *receiver, int eventNumber)
{
    if (!rec)
        return;
    if (base->psPort != 0) {
        DwoPrt::write(serverModeAusw, QString(), 'F');
        return;
    }
    auto msg = std::make_unique<DialogMsg>();
    msg->title = rec->title;
    msg->text = rec->message;
    msg->kind = 3;
    msg->answer = 1;
    msg->buttons = rec->count;
    msg->ausw = std::make_unique<KcfauswClass>(*rec);
    msg->receiver = receiver;
    msg->evnr = eventNumber;
    openOrQueue(std::move(msg));
}

void R4prog::showFausw(int number, KcfauswClass *rec)
{
    // the controller's own record stays where it is; any other is the caller's gift
    std::unique_ptr<KcfauswClass> owned(rec != &frage ? rec : nullptr);
    showFausw(rec, this, number);
}

void R4prog::showFdialog(KcfdialogClass *rec, QObject *receiver, int eventNumber)
{
    if (!rec)
        return;
    if (base->psPort != 0) {
        DwoPrt::write(QStringLiteral("kcfdialog arrived in server mode."), 'F');
        return;
    }
    auto msg = std::make_unique<DialogMsg>();
    msg->title = rec->title;
    msg->kind = 3;
    msg->answer = 1;
    msg->buttons = rec->buttonCount();
    msg->form = std::make_unique<KcfdialogClass>(*rec);
    msg->receiver = receiver;
    msg->evnr = eventNumber;
    openOrQueue(std::move(msg));
}

void R4prog::showFmelde(KcfmeldeClass *rec)
{
    std::unique_ptr<KcfmeldeClass> owned(rec);
    if (!rec)
        return;
    if (rec->byte9 != 0) {
        showMsg(0, rec->text, rec->byte8, rec->byte9, rec->byte10 & answerFlag, rec->title);
        return;
    }
    // the popup: nothing to show head-less
    DialogCreator *dc = Creators::dialogs();
    if (base->psPort != 0 || !dc)
        return;
    if (popupMsg && !rec->text.isEmpty() && (rec->byte10 & freshPopupFlag)) {
        delete popupMsg.data();
        popupMsg = dc->newSplash(rec, this, mainWidget.load());
    } else if (popupMsg) {
        dc->splashText(popupMsg.data(), rec);
    } else if (!rec->text.isEmpty()) {
        // an empty text only hides a popup; there is none to hide
        popupMsg = dc->newSplash(rec, this, mainWidget.load());
    }
}

// ---- a dialog under its field

void R4prog::setDialogFeldPos(QWidget *dialog, int winEvnr, int layEvnr, int feldEvnr)
{
    LayoutCreator *lc = Creators::layouts();
    GfeldCreator *gc = Creators::gfelder();
    DialogCreator *dc = Creators::dialogs();
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w->evnr == winEvnr) {
            win = w;
            break;
        }
    if (win && lc && gc && dc) {
        for (int i = win->layouts.size() - 1; i >= 0; --i) {
            GlayoutData *lay = win->layouts.at(i);
            if (!lay || lay->layoutNumber != layEvnr)
                continue;
            Gobj *field = nullptr;
            {
                QMutexLocker lock(&lay->mutex);
                field = findGobj(&lay->objects, gobjKindFeld, feldEvnr);
                for (int c = 0; !field && c < lay->cells.size(); ++c)
                    field = findGobj(&lay->cells.at(c)->objects, gobjKindFeld, feldEvnr);
            }
            if (!field)
                continue;
            const QRect box = gc->boxRect(field);
            QWidget *lw = lc->widgetOf(lay);
            const QPoint topLeft = lw ? lw->mapToGlobal(box.topLeft()) : box.topLeft();
            dc->setFeldPos(dialog, QRect(topLeft, box.size()));
            return;
        }
    }
    showMsg(feldNotFound, QStringLiteral("parevnr:") + num(winEvnr) + QStringLiteral(" evsub:") + num(feldEvnr)
                              + QStringLiteral(" paylayevnr:") + num(layEvnr));
}
