// winpos.h: saved positions of the client's own windows: checked against the
// screens after reading, turned into a rectangle, taken from a moved window.
#ifndef WINPOS_H
#define WINPOS_H

#include "core/loginprofil.h"

#include <QList>
#include <QRect>

// Geometries of the system's screens in pixels, the primary screen first; empty
// without a GUI application or without a screen.
QList<QRect> screenGeometries();

// Moves a saved position onto an existing screen: without any screen it becomes
// screen 0 at (10, 10) with 480 x 320; a screen number that no longer exists becomes
// screen 0 at (10, 10); a window not wholly on its screen goes to (10, 10). Each of
// these sets changed. A size larger than the primary screen is cut to it less 20.
// A position without a size (never saved) counts as on the screen of its corner.
void verifyWinPos(winposTyp &pos, const QList<QRect> &screens, bool &changed);
// The same against the running system's screens; marks the settings changed in the
// global state. GUI thread.
void verifyWinPos(winposTyp &pos);

QRect winposToRect(const winposTyp &pos);

// Takes the geometry of a moved or resized window: nothing when it lies at (0, 0),
// where a window is before it was placed, or when nothing changed; else the screen
// becomes the one under the top-left corner (the primary when none) and changed is set.
void saveWinPos(const QRect &rect, winposTyp &pos, const QList<QRect> &screens, bool &changed);
void saveWinPos(const QRect &rect, winposTyp &pos);

#endif // WINPOS_H
