// r4win.h: one program window, as far as the controller's core reads it: the
// window number and flags of its window record, and its widget.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class R4winClass {
public:
    R4winClass() = default;
    R4winClass(const R4winClass &) = delete;
    R4winClass &operator=(const R4winClass &) = delete;
    ~R4winClass() { delete widget.data(); }

    static constexpr quint8 noInnerMargin = 0x40;   // window flag: the main window has no inner margin
    static constexpr quint8 asDialog = 0x20;        // window flag: shown as a dialog

    qint32 evnr = 0;            // window number (event number of its window record)
    quint8 winFlags = 0;        // window flags of its window record
    quint8 sizeFlags = 0;       // size flags of its window record: 0x20 minimum height, 0x40
                                //   minimum width taken from the content
    double widthMm = 0;         // width and height of its window record; above 0 the content
    double heightMm = 0;        //   is laid out for that size
    QPointer<QWidget> titelWidget;   // its title bar, or null
    QPointer<QWidget> widget;   // its widget, or null; owned by the window
};
