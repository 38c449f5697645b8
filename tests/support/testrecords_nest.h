// testrecords_nest.h: windows whose layouts the server nests deep, as a program that
// builds its forms from nested rows and columns sends them: the records that open one,
// fill it and show it, and the record that closes it.
#pragma once

#include <QByteArray>
#include <QList>

namespace TestRec {

// Window win (a window after the program's first) holding depth layouts, each the
// only child of the one before: HOR and VER by turns, margins of 1 mm, filling both
// ways; one rectangle in the innermost. Closed by the block end that shows it (kcfcmd 1).
QList<QByteArray> nestedWindow(qint32 win, int depth);

// kcwwin function 2 for window win: the window closes, its arrangement record stays.
QByteArray closeWindow(qint32 win);

} // namespace TestRec
