// demo_menus.h: the demo program's tool bar (the server's tool menu, placed above the
// demo window by the arrangement) and the context menu the server pops up when the
// tool bar's "Ansicht" function is pressed.
#pragma once

#include <QByteArray>
#include <QList>

namespace Demo {
constexpr qint32 toolNr = 12;        // the tool menu and the tool window the client makes of it
constexpr qint32 viewEntry = 4;      // the tool function that asks for the context menu
constexpr qint32 contextNr = 13;     // the context menu
constexpr double toolShare = 0.1;    // the tool bar's share of the frame's height, at most

// The tool menu: begin, the functions, show.
QList<QByteArray> toolMenu();
// Whether rec is the press of the tool function viewEntry.
bool isViewRequest(const QByteArray &rec);
// The context menu with its title and choices, shown at once.
QList<QByteArray> contextMenu();
} // namespace Demo
