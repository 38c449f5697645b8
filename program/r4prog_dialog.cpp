// r4prog_dialog.cpp: the controller's queue of dialog descriptions that wait while
// a dialog of the program is open.
#include "program/r4prog.h"

#include "core/dwoprt.h"

#include <algorithm>

namespace {
// Nobody waits for what the user does with it: no answer for the server, no receiver,
// no choice or form; it was logged when it came.
bool wantsNothingBack(const DialogMsg &m) { return m.answer == 0 && !m.receiver && !m.ausw && !m.form; }
} // namespace

void R4prog::queueMsg(std::unique_ptr<DialogMsg> msg)
{
    if (!msg)
        return;
    // the same message again while it waits: one description says how often it came
    if (wantsNothingBack(*msg)) {
        for (const std::unique_ptr<DialogMsg> &m : msgQueue) {
            if (wantsNothingBack(*m) && m->kind == msg->kind && m->title == msg->title && m->text == msg->text) {
                m->repeats += msg->repeats;
                return;
            }
        }
    }
    // A stream of messages behind one open dialog nobody answers would grow the queue
    // without end: the oldest that wants nothing back makes room.
    if (msgQueue.size() >= size_t(msgQueueLimit)) {
        const auto oldest = std::find_if(msgQueue.begin(), msgQueue.end(),
                                         [](const std::unique_ptr<DialogMsg> &m) { return wantsNothingBack(*m); });
        if (oldest != msgQueue.end()) {
            // each was logged when it came: the first and every thousandth say so, with the
            // count, rather than a line for every one of a flood
            if (++msgsGivenUp % 1000 == 1)
                DwoPrt::write(QStringLiteral("R4prog: ") + QString::number(msgQueue.size())
                                  + QStringLiteral(" messages wait; the oldest without answer is not shown (")
                                  + QString::number(msgsGivenUp) + QStringLiteral(" so far): ") + (*oldest)->title
                                  + QStringLiteral(": ") + (*oldest)->text.left(120),
                              'F');
            msgQueue.erase(oldest);
        }
    }
    msgQueue.push_back(std::move(msg));
}

const DialogMsg *R4prog::queuedMsg(int index) const
{
    if (index < 0 || index >= int(msgQueue.size()))
        return nullptr;
    return msgQueue[size_t(index)].get();
}

std::unique_ptr<DialogMsg> R4prog::takeNextMsg()
{
    if (msgQueue.empty())
        return nullptr;
    std::unique_ptr<DialogMsg> msg = std::move(msgQueue.front());
    msgQueue.pop_front();
    return msg;
}

int R4prog::purgeMsgQueue()
{
    int n = 0;
    // a description that waits for an answer keeps its place and everything behind it
    while (!msgQueue.empty() && msgQueue.front()->answer == 0) {
        msgQueue.pop_front();
        ++n;
    }
    return n;
}
