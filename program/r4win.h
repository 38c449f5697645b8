// r4win.h: one program window, as far as the controller reads it so far: the
// window number, flags and layouts (WinData), its widget and the layout records it owns.
#pragma once

#include "net/records/kcgclasses.h"
#include "net/records/windata.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class R4winClass : public WinData {
public:
    R4winClass() = default;
    ~R4winClass()
    {
        delete widget.data();
        // layouts made without a parent widget (a window that had none yet)
        for (const QPointer<QWidget> &w : qAsConst(looseWidgets))
            delete w.data();
        qDeleteAll(records);
    }

    quint8 sizeFlags = 0;       // size flags of its window record: 0x20 minimum height, 0x40
                                //   minimum width taken from the content
    double widthMm = 0;         // width and height of its window record; above 0 the content
    double heightMm = 0;        //   is laid out for that size
    QPointer<QWidget> titelWidget;   // its title bar, or null
    QPointer<QWidget> widget;   // its widget, or null; owned by the window
    // Records of layouts that are no object of a parent layout (top layouts); owned.
    QList<KcglayoutClass *> records;
    // Layout widgets without a parent widget; owned.
    QList<QPointer<QWidget>> looseWidgets;
};
