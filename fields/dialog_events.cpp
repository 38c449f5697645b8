// dialog_events.cpp: Dialog: the answer of a pressed button, the form's record and
// keys, dragging the dialog, and painting.
#include "fields/dialog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "fields/dialogoverlay.h"
#include "net/events/events.h"
#include "net/wire/kce.h"
#include "net/wire/kcr.h"
#include "program/dialogmsg.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <cstring>

namespace {
constexpr char frameKind = 7;

// A logged-in client holds the token of the server's login answer.
bool loggedIn()
{
    // The local copy keeps the token alive during the test, even if another thread replaces the
    // shared one meanwhile.
    const auto token = std::atomic_load(&baseData.sessionToken);
    return token && !token->isEmpty();
}

// A zeroed record of T from malloc, for R4prog::sendCmd with dofree.
template <class T>
T *newSendRecord()
{
    // calloc, because the connection releases the record with free; fields not set later stay 0.
    // Callers must expect null when memory runs out.
    auto *rec = static_cast<T *>(std::calloc(1, sizeof(T)));
    if (rec)
        rec->hdr.len = sizeof(T);
    return rec;
}
} // namespace

// Returning true ends the handling here; cases that break go on to QFrame::event.
bool Dialog::event(QEvent *e)
{
    switch (int(e->type())) {
    case knopfEvent:
        answer(e);
        return true;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        setCursor(Qt::ClosedHandCursor);
        dragging = true;
        // The start point is static in Conv, not a member, so it is shared beyond this dialog.
        Conv::moveStartPos = m->globalPos();
        Conv::moved = 0;
        return true;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        // A move without a button, as hovering brings, must not drag the dialog.
        if (m->buttons() == Qt::NoButton)
            break;
        // The distance since the last move, not since the press, which is why the start point is
        // renewed below. From 100, 100 to 130, 110 the dialog goes 30 right and 10 down; with the
        // old start point the next move would add that again.
        const QPointF delta = m->globalPos() - Conv::moveStartPos;
        if (!delta.isNull()) {
            move(int(x() + delta.x()), int(y() + delta.y()));
            update();
            Conv::moveStartPos = m->globalPos();
        }
        dragging = true;
        return true;
    }
    case QEvent::MouseButtonRelease:
        setCursor(Qt::ArrowCursor);
        dragging = false;
        return true;
    case QEvent::Enter:
        setCursor(dragging ? Qt::ClosedHandCursor : Qt::ArrowCursor);
        break;
    case QEvent::WindowActivate:
        if (isHidden())
            show();
        break;
    // Swallowed: the base class does not see them.
    case QEvent::WindowDeactivate:
    case QEvent::HoverMove:
        return true;
    case QEvent::Resize:
        if (innerWidget)
            innerWidget->move(int(frameWidth), int(frameWidth));
        // the title bar keeps its own height: the window's content lies below it
        if (win && win->titelWidget)
            win->titelWidget->resize(int(W), win->titelWidget->height());
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

// Sends the press one way: a form to sendEdialog, else to the receiver, else to the server if the
// message wants an answer. Whichever it was, the dialog then ends.
void Dialog::answer(QEvent *e)
{
    // a second press queued before the first was handled answers nothing
    if (ended)
        return;
    // A press without a record, or in a dialog without a description, has nothing to report and
    // just closes the dialog.
    auto *o = dynamic_cast<EventObject *>(e);
    auto *rec = o ? static_cast<kceeventTyp *>(o->first) : nullptr;
    if (!rec || !msg) {
        finish();
        return;
    }
    rec->evnr = quint32(msg->evnr);
    // Read now, since the receiver may take the record out of the event, and sub is still needed
    // after that.
    const int sub = rec->evsub;
    if (msg->isForm()) {
        sendEdialog(sub);
    } else if (msg->receiver) {
        // the receiver takes the record out of the event when it keeps it
        msg->receiver->event(e);
    } else if (msg->answer) {
        rec->evnr = 0;
        if (msg->isChoice()) {
            rec->evtyp = 5;
            if (prog) {
                // A copy, because sendCmd is told to free what it sends, while the original
                // belongs to the event.
                auto *send = static_cast<kceeventTyp *>(std::malloc(sizeof(kceeventTyp)));
                if (send) {
                    std::memcpy(send, rec, sizeof(kceeventTyp));
                    prog->sendCmd(&send->hdr, true, true);
                }
            }
        } else if (prog && loggedIn()) {
            // A plain message reports just the button number, and only when logged in; a choice
            // above is sent without that condition.
            if (auto *melde = newSendRecord<kcrfmeldeTyp>()) {
                melde->hdr.grp = 'r';
                melde->hdr.cmd = 4;
                melde->knopf = quint8(sub);
                prog->sendCmd(&melde->hdr, true, true);
            }
        }
    }
    // the event's record goes with the event when nobody took it
    if (sub == okAllSub && prog)
        prog->purgeMsgQueue();
    // Last, because dialogEnded lets the controller show the next description; an "ok all" must
    // have emptied the queue before.
    finish();
}

void Dialog::finish()
{
    // Set first, so presses and keys still queued are ignored while the dialog waits for its
    // deletion.
    ended = true;
    if (prog)
        QCoreApplication::postEvent(prog, new EventObject(dialogEnded, 0, nullptr, this));
    close();
    // Not a direct delete: finish runs inside the dialog's own event handling or an editor's event
    // filter, and both still return through this object.
    deleteLater();
}

// Can collect the values only once, since each editor is given up as it is read. Row i goes into
// feld[i].
void Dialog::sendEdialog(int sub)
{
    if (!msg || !msg->form)
        return;
    const KcfdialogClass &form = *msg->form;
    const bool toReceiver = msg->receiver != nullptr;
    // a receiver frees the record with delete, the connection with free
    kcedialogTyp *rec = toReceiver ? new kcedialogTyp() : newSendRecord<kcedialogTyp>();
    if (!rec)
        return;
    // Needed for the record made with new; newSendRecord has set it already.
    rec->hdr.len = sizeof(kcedialogTyp);
    rec->hdr.grp = 'e';
    rec->hdr.cmd = 4;
    // A form reports its own number from its record, not the evnr of the message.
    rec->evnr = quint32(form.number);
    rec->evsub = sub;
    const int n = form.fieldCount();
    for (int i = 0; i < n; ++i) {
        auto *field = reinterpret_cast<uchar *>(rec->feld[i]);
        if (QLineEdit *e = lineEdits[i]) {
            // Keys that still reach the editor before it is deleted must not come back to
            // eventFilter.
            e->removeEventFilter(this);
            Conv::cpyKKString(e->text(), field, int(sizeof rec->feld[i]));
            // later: the key that ends the form is still being delivered to it
            e->deleteLater();
            lineEdits[i] = nullptr;
        } else if (QDateEdit *d = dateEdits[i]) {
            Conv::cpyKKString(d->date().toString(QStringLiteral("yyyyMMdd")), field, int(sizeof rec->feld[i]));
            d->deleteLater();
            dateEdits[i] = nullptr;
        } else if (QCheckBox *c = checkBoxes[i]) {
            // The same '1' that setDialogFelder looks for when it fills the box.
            field[0] = c->isChecked() ? '1' : '0';
            c->deleteLater();
            checkBoxes[i] = nullptr;
        }
    }
    // The record changes hands here: the posted event carries it to the receiver, or sendCmd frees
    // it; with neither a receiver nor a program it is freed on the spot.
    if (toReceiver) {
        QCoreApplication::postEvent(msg->receiver, EventObject::carrying(formAnswer, sub, rec));
    } else if (prog) {
        prog->sendCmd(&rec->hdr, true, true);
    } else {
        std::free(rec);
    }
}

bool Dialog::eventFilter(QObject *watched, QEvent *e)
{
    // Once the form is answered, further keys go the normal way and send nothing.
    if (e->type() != QEvent::KeyPress || !msg || !msg->isForm() || ended)
        return QFrame::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return QFrame::eventFilter(watched, e);
    // The same numbers the first and second button report: Return and Enter act as button 1,
    // Escape as button 2.
    sendEdialog(key == Qt::Key_Escape ? 2 : 1);
    finish();
    // The key is used up; the editor does not get it as well.
    return true;
}

// Paints from back to front, using the sizes from setMsgSize. A window dialog stops after the
// frame, as does one whose description was taken.
void Dialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (gdraw)
        gdraw->drawRahm(QRectF(rect()), frameWidth, frameKind, frameOuter, frameInner, 0, p);
    if (!msg)
        return;
    const double F = frameWidth;
    p.fillRect(QRectF(F, F, width() - 2 * F, height() - 2 * F), background);
    if (prog && !prog->progIcon.isNull())
        prog->progIcon.paint(&p, QRect(int(F + s), int(F + t), iconSize, iconSize), Qt::AlignCenter);
    if (gdraw)
        gdraw->drawSymInt(W - F - s - iconSize, F + t, iconSize, iconSize, symbolAngle, symbolLine, symbolFill, 3,
                          char(symbol), p);
    // setMsgSize left only the size; the absolute move gives the same place at every repaint.
    titleRect.moveTo((W - titleRect.width()) * 0.5, F);
    p.setFont(titleFont);
    p.setPen(titleColour);
    p.drawText(titleRect, Qt::AlignCenter, msg->title);
    // Half the line width further down, so the line starts at the title's lower edge: width 2,
    // title 40 and frame 4 give 45.
    const int yL = int(lineWidth * 0.5 + titleRect.height() + F);
    QPen line(lineColour);
    // Below one pixel this becomes 0, which Qt still draws as a line one pixel wide.
    line.setWidth(int(lineWidth));
    p.setPen(line);
    p.drawLine(int(F), yL, int(W - F), yL);
    textRect.moveTo((W - textRect.width()) * 0.5, titleRect.height() + t + F);
    p.setFont(textFont);
    if (msg->isForm()) {
        p.setPen(textColour);
        const int n = msg->form->fieldCount();
        // Starts beside the first editor, one pixel higher, and moves down by rowHeight, as the
        // editors did in setDialogFelder.
        QRectF label(F + s, F + titleRect.height() + t - 1, labelWidth, rowHeight - rowGap);
        for (int i = 0; i < n; ++i) {
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, msg->form->label[i]);
            label.translate(0, rowHeight);
        }
        return;
    }
    p.fillRect(textRect, textBackground);
    p.setPen(textColour);
    // Must use the flags the text was measured with, or the lines would wrap differently and no
    // longer fit textRect.
    p.drawText(textRect, textFlags, msg->text);
}
