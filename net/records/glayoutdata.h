// glayoutdata.h: the part of a layout that the connection thread fills: its object
// lists, grid cells and spacers, under the layout's mutex. The layout widget
// (graphics/) derives from it; the connection and the controller's lookups hold a
// GlayoutData* and never touch the widget.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QtGlobal>
#include <memory>

class Gobj;
class KcgspaceClass;
class KcglayoutClass;

// Layout types: the type byte of a layout record, in the order of their codes.
namespace Laytyp {
enum : quint8 { NUL, HOR, HOZ, VER, VEZ, ABS, LIH, LIV, FREI, TBH, TBV, TBN, TBE, GRI, GRA, Count };
}

// One cell of a GRI or GRA grid: its own objects and, after placement, its rectangle.
struct GlayoutCell {
    QList<Gobj *> objects;   // owned by the layout
    qint32 number = 0;       // the cell's number (an object may name it by its evsub)
    int skip = 0;            // further columns the cell spans
    double x = 0;            // pixels within the layout
    double y = 0;
    double width = 0;
    double height = 0;
};

struct GlayoutData;

// A layout's life as another thread sees it. The connection finds a layout by number
// under the window lock, keeps this shared block, and works on the layout while it
// holds `mutex`; a layout that goes takes `mutex` and clears `layout` before anything
// of it is freed, so it waits for that work and is never found half gone.
struct GlayoutLife {
    explicit GlayoutLife(GlayoutData *l) : layout(l) {}
    QRecursiveMutex mutex;
    GlayoutData *layout;   // null once the layout has begun to go; under mutex
};

struct GlayoutData {
    GlayoutData() = default;
    ~GlayoutData() { endLife(); }
    GlayoutData(const GlayoutData &) = delete;
    GlayoutData &operator=(const GlayoutData &) = delete;

    // The layout begins to go: no other thread works on it from now on (it waits for
    // one that does). The first thing the layout's destructor does; more calls do nothing.
    void endLife()
    {
        QMutexLocker lock(&life->mutex);
        life->layout = nullptr;
    }
    const std::shared_ptr<GlayoutLife> life = std::make_shared<GlayoutLife>(this);

    // The layout type of the record, Laytyp::Count when there is no record.
    quint8 layoutType() const;
    bool isGrid() const;

    // The grid cell whose objects hold obj; null for one of the layout's own objects and
    // for an object the layout no longer has. The caller holds mutex.
    GlayoutCell *cellOf(const Gobj *obj) const;

    // Guards objects, spacers, cells and the field index against the connection thread.
    mutable QMutex mutex;
    qint32 layoutNumber = 0;                // the layout's event number (record u32 at 32)
    KcglayoutClass *record = nullptr;       // read only; its creator owns it
    QList<Gobj *> objects;                  // non-grid layouts, in arrival order; owned
    QList<KcgspaceClass *> spacers;         // stretch spacers (mode 0), also listed in objects
    QList<GlayoutCell *> cells;             // GRI and GRA only; owned
    quint8 needsLayout = 1;                 // set by every added object; no painting until laid out
    quint8 needsInit = 1;                   // the next size pass takes the look anew first
    quint8 hasChart = 0;                    // a chart was added
    // Where a field stands: index in objects (cell -1) or in the objects of that cell.
    struct FieldPlace {
        int cell = -1;
        int index = -1;
    };
    QMap<qint32, FieldPlace> fieldIndex;    // field sub-number -> its place, cell fields too
    bool fieldIndexStale = true;            // rebuild fieldIndex before the next lookup; set
                                            // by whatever adds or takes objects or cells
    quint8 hasFelder = 0;                   // a field joined the layout
    double feldPosMax = 0;                  // widest value box of fields with a button (pixels)
};
