// systemcolours.h: the system's colours for what the client shows to protect the user
// (a program start, a refusal): the server's colour model must not make it unreadable.
#ifndef SYSTEMCOLOURS_H
#define SYSTEMCOLOURS_H

#include <QPalette>

class QWidget;

// The palette the system gave the client at start-up (the platform's, dark mode
// included), with every role of every group set, so that nothing of the application
// palette, where the server's colours live, shows through. GUI thread.
QPalette systemColours();

// Gives w and its children the system's colours and lets w paint its own background.
void useSystemColours(QWidget *w);

#endif // SYSTEMCOLOURS_H
