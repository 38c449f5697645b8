// r4prog_dialog.cpp: the controller's queue of dialog descriptions that wait while
// a dialog of the program is open.
#include "program/r4prog.h"

void R4prog::queueMsg(std::unique_ptr<DialogMsg> msg)
{
    if (msg)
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
