// progmsg.h: a numbered message from a connection thread to the program controller.
#pragma once

#include <QString>

class ProgLink;
class Ptx;

// Logs message n with extra as an error line and posts it to link's controller
// (EventShowMsg: short text n as title; the program's name, the long text n and
// extra as text). ptx null: the number stands for the texts. Safe from any thread;
// without a controller only the log line is written.
void postProgMsg(ProgLink *link, const Ptx *ptx, int n, const QString &extra);
// Long text n in its numbered form "(n)text"; "(n)" alone without a table.
QString numberedText(const Ptx *ptx, int n);
