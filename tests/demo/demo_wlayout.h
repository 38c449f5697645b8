// demo_wlayout.h: the demo program's frame window, in which the client arranges the
// program's windows, and a notes window that arrangement records place beside the
// demo window.
#pragma once

#include <QByteArray>
#include <QList>

namespace Demo {
constexpr qint32 frameNr = 9;      // the first window: the frame the windows are arranged in
constexpr qint32 notesNr = 11;     // the window beside the demo window
constexpr double demoShare = 0.68; // the demo window's share of the frame's width
}

// The program's first records: the frame (a window record of number frameNr with the
// place, size and title of demoWindow's record), demoWindow itself, the notes window
// with its content, and the arrangement of the demo window (number demoNr) beside
// the notes, below the tool bar (demo_menus.h).
QList<QByteArray> demoWlayout(const QByteArray &demoWindow, qint32 demoNr);
