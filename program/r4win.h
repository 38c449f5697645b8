// r4win.h: one program window: its window record, the number, flags and layouts
// (WinData), its widget and title bar, and the layout records it owns.
#pragma once

#include "net/records/kcgclasses.h"
#include "net/records/kcwclasses.h"
#include "net/records/windata.h"
#include "program/r4feld.h"

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <memory>
#include <vector>

class QTabWidget;
class Fmedv;

class R4winClass : public WinData {
public:
    R4winClass() = default;
    // A window in its initial state that owns rec (may be null).
    explicit R4winClass(KcwwinClass *rec) : record(rec) { takeRecordValues(); }
    ~R4winClass()
    {
        delete widget.data();
        delete dialog.data();   // a window shown as a dialog: its frame, after the inner widget
        // layouts made without a parent widget (a window that had none yet)
        for (const QPointer<QWidget> &w : qAsConst(looseWidgets))
            delete w.data();
        qDeleteAll(records);
    }

    // Copies number, flags and size of the record into the fields the passes and the
    // lookups read; after every change of the record, under the window lock.
    void takeRecordValues()
    {
        if (!record)
            return;
        evnr = record->part.evnr;
        winFlags = record->part.winFlags;
        sizeFlags = record->part.sizeFlags;
        // A print job's record gives the printed area, a dialog's its size: the content is
        // laid out for that. A screen window's record gives the size it starts with; from
        // then on its widget, which the user resizes, gives the room.
        const quint8 kind = record->part.fkt;
        const bool fixed = kind == KcwwinClass::fktPrint || kind == KcwwinClass::fktPdf
                           || (record->part.winFlags & 0x20);
        widthMm = fixed ? record->width : 0;
        heightMm = fixed ? record->height : 0;
    }

    std::unique_ptr<KcwwinClass> record;   // the window record, or null (a window made by a test)
    quint8 sizeFlags = 0;       // size flags of its window record: 0x20 minimum height, 0x40
                                //   minimum width taken from the content
    double widthMm = 0;         // width and height that its window record fixes (a print job,
    double heightMm = 0;        //   a dialog); above 0 the content is laid out for that size
    QPointer<QWidget> titelWidget;   // its title bar, or null
    QPointer<QWidget> widget;   // its widget, or null; owned by the window
    QPointer<QWidget> dialog;   // the Dialog that frames it when it is shown as a dialog; owned
    // Records of layouts that are no object of a parent layout (top layouts); owned.
    QList<KcglayoutClass *> records;
    // Layout widgets without a parent widget; owned.
    QList<QPointer<QWidget>> looseWidgets;
    bool arranged = false;      // placed into the splitter arrangement
    QPointer<QTabWidget> tabWidget;   // the tab widget whose page holds the window
    bool cursorSet = false;     // the server set a cursor shape for the window
    QCursor cursor;
    std::vector<R4feld> tabOrder;   // what takes the focus, in the order Tab walks it
    bool tabOrderDirty = true;  // the tab order is to be rebuilt before the next focus move
    bool sizePending = false;   // resized while painting was paused: its size pass waits
    int focusIndex = -1;        // the entry of tabOrder with the focus; -1 none
    R4winClass *callerWin = nullptr;   // a function window: the window it was opened from
    // The function window it holds, each a child of widget (null where it holds none).
    // Such a window is arranged and shown like one with layouts, and its function
    // window takes the window's content rectangle, below the title bar.
    Fmedv *fmedv = nullptr;     // its media player; it goes with the window's widget
    QPointer<QWidget> ficoEdit; // its icon editor
    QPointer<QWidget> flist;    // its list's widget
    QPointer<QWidget> ftree;    // its tree's view
    QPointer<QWidget> fedit;    // its source editor's frame
    QPointer<QWidget> fwebv;    // its web view

    // Whether it holds any function window.
    bool holdsFunction() const { return fmedv || ficoEdit || flist || ftree || fedit || fwebv; }
};
