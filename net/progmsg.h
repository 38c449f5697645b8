// progmsg.h: a numbered message from a connection thread to the program controller,
// and the gate every message to a controller passes: what waits is bounded.
#pragma once

#include <QString>
#include <QtGlobal>

class ProgLink;
class Ptx;
class QObject;

// Logs message n with extra as an error line and posts it to link's controller
// (EventShowMsg: short text n as title; the program's name, the long text n and
// extra as text) through postShowMsg. ptx null: the number stands for the texts. Safe
// from any thread; without a controller only the log line is written.
void postProgMsg(ProgLink *link, const Ptx *ptx, int n, const QString &extra);
// Long text n in its numbered form "(n)text"; "(n)" alone without a table.
QString numberedText(const Ptx *ptx, int n);

// Posts a message (EventShowMsg) to target, from any thread, so that a server repeating
// what raises a message cannot fill the receiver's event queue: of one message (the same
// target, title and text) at most one waits; while it waits, its repeats are counted into
// it (and while it rests after it was shown, see MsgGate::take). Of different messages at
// most msgsWaitingMost wait per target; the next one waits as the last of them and
// counts those that come behind it while it waits. The receiver
// takes the counts with EventShowMsg::takeRepeats and says them (repeatNote): nothing is
// dropped without a word. A null target posts nothing.
void postShowMsg(QObject *target, const QString &title, const QString &text);
constexpr int msgsWaitingMost = 100;

// What a message shown says of its repeats: empty for n < 2.
QString repeatNote(quint64 n);
// What the last message that could wait says of the different messages counted into it.
QString othersNote(quint64 others);

namespace MsgGate {
// The counts of the waiting message id, which waits no more: a repeat from now on is
// posted anew. others: the different messages counted into it. Unknown id: 1 and 0.
// shown (called on the receiver's thread as it shows the message): a message that came
// again while it waited rests for restMs: its repeats meanwhile are counted and then
// posted as one event, so a flood of one message costs the receiver a few events a second.
quint64 take(quint64 id, quint64 *others, bool shown = false);
constexpr int restMs = 100;
// The messages the gate holds (waiting or resting), for a look from outside.
int held();
} // namespace MsgGate
