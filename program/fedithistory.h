// fedithistory.h: what the controller keeps for the jumps from list rows into source
// editors: the files asked for on behalf of a row, and the cursor history.
#pragma once

#include <QPointer>
#include <QString>

class Fedit;
struct FlistData;

// A file that a list row asked the server for; the row's place waits in it until the
// file arrives for an editor.
struct FileToOpen {
    QString name;
    int line = 0;
    int column = 0;
    int kind = 2;                   // 1 a syntax-message row, 2 any other row
    FlistData *list = nullptr;      // identity only: the list the row came from
};

// One position of the cursor history: a place in an editor, which may close meanwhile
// (the editor's frame is kept).
struct CursorPos {
    int line = 0;
    int column = 0;
    QPointer<QObject> editor;
};
