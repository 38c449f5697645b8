// windata.h: the part of a program window that the connection's lookups read: its
// number and its layouts. The controller's window (program/) derives from it.
#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <atomic>

struct GlayoutData;

struct WinData {
    WinData() = default;
    WinData(const WinData &) = delete;
    WinData &operator=(const WinData &) = delete;

    static constexpr quint8 dialogFlag = 0x20;      // window flag: the window is a dialog
    static constexpr quint8 noInnerMargin = 0x40;   // window flag: the main window has no inner margin

    qint32 evnr = 0;                        // window number (event number of its window record)
    quint8 winFlags = 0;                    // window flags of its window record
    // The window's layouts in creation order. Changed only in the GUI thread while the
    // connection waits in a hand-off; the layouts belong to the window's widgets.
    QList<GlayoutData *> layouts;
    GlayoutData *topLayout = nullptr;       // the first layout made without a parent
    GlayoutData *searchLayout = nullptr;    // title-bar field layout kept while the window had no layout
    bool scrollRefPending = false;          // a layout asks for coupled scrolling
    // Numbers of the layouts refused for nesting too deep, and of those the server went
    // on to nest in them: what names one of them is dropped without a message of its
    // own (the refusal was logged once). Changed under the window lock: by the GUI
    // thread in a hand-off, by the connection for a layout nested in a refused one.
    QSet<qint32> refusedLayouts;
    // Something of the window's layouts may look different since the last show-all: the
    // connection worked on one of them (a graphic's elements, a chart's values), a handler
    // built into it, or one of them skipped a paint while painting was off. The show-all
    // repaints such windows only; set from both threads, cleared by the show-all.
    std::atomic<bool> changedSinceShown{true};
};
