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

    QPointer<QWidget> widget;   // its widget, or null; owned by the window
    // Records of layouts that are no object of a parent layout (top layouts); owned.
    QList<KcglayoutClass *> records;
    // Layout widgets without a parent widget; owned.
    QList<QPointer<QWidget>> looseWidgets;
};
