// windowfit.h: a function window's widget that fills its program window below the
// window's title bar.
#pragma once

class QEvent;
class QWidget;

// Whether ev moves, resizes, shows or hides the window or its title bar, after which
// the widget fits again.
bool changesPlace(const QEvent *ev);
// w takes its parent's rectangle, below titel while that is shown (titel may be null).
void fitBelowTitle(QWidget *w, const QWidget *titel);
