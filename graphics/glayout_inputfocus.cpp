// glayout_inputfocus.cpp: the layouts' fields, tabs and buttons as the program's tab
// order sees them (where they are on screen, whether they can take the focus), and the
// keys that layouts and buttons hand to the program.
#include "graphics/glayout.h"

#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"
#include "graphics/gknopf.h"
#include "graphics/kkscrollarea.h"
#include "graphics/titelwidget.h"
#include "graphics/wlayoutmanager.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "program/focuslink.h"
#include "program/r4prog.h"

#include <QGraphicsProxyWidget>
#include <QHash>
#include <QMutexLocker>
#include <QVarLengthArray>

namespace {

constexpr quint8 knopfStyleField = 5;   // a field shown as a button: its info button takes the focus

Glayout *glayoutOf(GlayoutData *layout) { return static_cast<Glayout *>(layout); }

QPoint globalOrigin(const QWidget *w) { return w ? w->mapToGlobal(QPoint(0, 0)) : QPoint(); }

// The global origins of the widgets of one layout tree, each found from its parent's:
// mapToGlobal walks every ancestor, so asking it for each layout of a deep nest cost
// the square of the depth at every show-all.
class Origins {
public:
    QPoint of(const QWidget *w)
    {
        if (!w)
            return QPoint();
        // up to a widget whose origin is known, or the window, which asks the screen
        QVarLengthArray<const QWidget *, 64> chain;
        const QWidget *at = w;
        QPoint base;
        for (;;) {
            const auto known = seen.constFind(at);
            if (known != seen.constEnd()) {
                base = known.value();
                break;
            }
            const QWidget *parent = at->parentWidget();
            if (at->isWindow() || !parent || at->graphicsProxyWidget()) {
                base = at->mapToGlobal(QPoint(0, 0));
                seen.insert(at, base);
                break;
            }
            chain.append(at);
            at = parent;
        }
        for (int i = chain.size() - 1; i >= 0; --i) {
            base += chain[i]->pos();
            seen.insert(chain[i], base);
        }
        return base;
    }

private:
    QHash<const QWidget *, QPoint> seen;
};

class GlayoutFocusLink : public FocusLink {
public:
    void appendLayoutEntries(GlayoutData *layout, int layoutIndex, std::vector<R4feld> &out) override
    {
        Origins origins;
        appendEntries(layout, layoutIndex, out, origins);
    }

    void appendWindowEntries(const QList<GlayoutData *> &layouts, std::vector<R4feld> &out) override
    {
        Origins origins;   // one walk for the window's layout trees
        for (int i = 0; i < layouts.size(); ++i)
            appendEntries(layouts.at(i), i, out, origins);
    }

    static void appendEntries(GlayoutData *layout, int layoutIndex, std::vector<R4feld> &out, Origins &origins)
    {
        Glayout *lay = glayoutOf(layout);
        if (!lay)
            return;
        const QPoint origin = origins.of(lay);
        if (lay->layoutType() == Laytyp::TBH) {
            for (int t = 0; t < lay->tabs.size(); ++t) {
                R4feld e;
                e.kind = R4feld::Tab;
                e.layoutIndex = layoutIndex;
                e.layout = layout;
                e.eventNumber = lay->record ? lay->record->posBlock.parevnr : 0;
                e.layoutNumber = lay->layoutNumber;
                e.subNumber = t;
                const Glayout *page = lay->tabs.at(t);
                e.x = origin.x() + (page ? int(page->tabRect.x()) : 0);
                e.y = origin.y() + (page ? int(page->tabRect.y()) : 0);
                out.push_back(e);
            }
        }
        QList<Gobj *> objects;
        QList<GlayoutCell *> cells;
        {
            QMutexLocker lock(&lay->mutex);
            objects = lay->objects;
            cells = lay->cells;
        }
        for (int i = 0; i < objects.size(); ++i)
            appendObject(lay, layoutIndex, objects.at(i), i, origin, out, origins);
        // a grid's objects stand in its cells, each in the cell's own coordinates
        for (const GlayoutCell *cell : qAsConst(cells)) {
            if (!cell)
                continue;
            QList<Gobj *> inCell;
            {
                QMutexLocker lock(&lay->mutex);
                inCell = cell->objects;
            }
            const QPoint cellOrigin = origin + QPoint(int(cell->x), int(cell->y));
            for (Gobj *obj : qAsConst(inCell))
                appendObject(lay, layoutIndex, obj, -1, cellOrigin, out, origins);
        }
    }

    // One object of the layout (at index of its objects) or of a grid cell (index -1: the
    // entry finds it by its identity) as a tab-order entry; origin is the global position
    // of the coordinates the object stands in.
    static void appendObject(Glayout *lay, int layoutIndex, Gobj *obj, int index, QPoint origin,
                             std::vector<R4feld> &out, Origins &origins)
    {
        if (!obj || !obj->gpos)
            return;
        R4feld e;
        e.layoutIndex = layoutIndex;
        e.objectIndex = index;
        e.layout = lay;
        e.object = obj;
        e.eventNumber = obj->gpos->parevnr;
        e.layoutNumber = obj->gpos->parlayevnr;
        e.subNumber = obj->gpos->evsub;
        if (obj->kind == gobjKindFeld) {
            auto *field = dynamic_cast<Gfeld *>(obj);
            if (!field || field->outputOnly())
                return;
            e.feld = field;
            e.x = origin.x() + int(field->x + field->valueX);
            e.y = origin.y() + int(field->y + field->valueY - field->frameTop);
            if (field->style == knopfStyleField) {
                e.kind = R4feld::Knopf;
                e.widget = field->infoKnopf();
            } else {
                e.kind = R4feld::Feld;
            }
            out.push_back(e);
        } else if (obj->kind == gobjKindKnopf) {
            auto *button = qobject_cast<QWidget *>(obj->element);
            if (!button)
                return;
            e.kind = R4feld::Knopf;
            e.widget = button;
            const QPoint at = origins.of(button);
            e.x = at.x();
            e.y = at.y();
            out.push_back(e);
        }
    }

    void appendTitelEntries(QWidget *titel, std::vector<R4feld> &out) override
    {
        auto *bar = qobject_cast<TitelWidget *>(titel);
        if (!bar)
            return;
        for (Gknopf *k : bar->knoepfe()) {
            if (!k)
                continue;
            R4feld e;
            e.kind = R4feld::Knopf;
            e.eventNumber = k->getEvnr();
            e.subNumber = k->getEvsub();
            e.widget = k;
            const QPoint at = globalOrigin(k);
            e.x = at.x();
            e.y = at.y();
            out.push_back(e);
        }
    }

    bool layoutShown(GlayoutData *layout) override
    {
        Glayout *lay = glayoutOf(layout);
        return lay && lay->isVisible() && !lay->excluded && (!lay->hiddenByDefault || lay->customizeMode);
    }

    void focusTab(GlayoutData *layout, int tab) override
    {
        Glayout *lay = glayoutOf(layout);
        if (!lay || tab < 0 || tab >= lay->tabs.size())
            return;
        lay->setFocus(Qt::OtherFocusReason);
        lay->focusTab = tab;   // after the focus: losing it clears the mark
        lay->update();
    }

    const KcgfeldClass *fieldRecord(Gfeld *field) override { return field; }

    bool fieldExcluded(Gfeld *field) override { return field && (field->excluded || field->isExcluded()); }

    QWidget *fieldList(Gfeld *field) override { return field ? field->boundList.data() : nullptr; }

    void ensureVisible(GlayoutData *layout, Gfeld *field) override
    {
        Glayout *lay = glayoutOf(layout);
        if (!lay || !field)
            return;
        Glayout *scrolling = lay->scrollArea ? lay : lay->scrollOwner;
        if (!scrolling || !scrolling->scrollArea)
            return;
        const QPointF cell = feldCellOffset(field);
        QPoint at(int(cell.x() + field->x + field->valueX), int(cell.y() + field->y + field->valueY));
        if (scrolling != lay && scrolling->isAncestorOf(lay))
            at = lay->mapTo(scrolling, at);
        scrolling->scrollArea->ensureVisible(at.x(), at.y(), 50, 50);
    }

    bool customizeMode(GlayoutData *layout) override
    {
        Glayout *lay = glayoutOf(layout);
        return lay && lay->customizeMode;
    }

    void activateTabPage(GlayoutData *layout) override
    {
        if (Glayout *lay = glayoutOf(layout))
            lay->setTabAktiv(lay);
    }

    KcgknopfClass *knopfRecord(QWidget *button) override
    {
        auto *k = qobject_cast<Gknopf *>(button);
        return k ? k->getRecord() : nullptr;
    }

    void sendKnopf(QWidget *button, kceeventTyp *ev) override
    {
        auto *k = qobject_cast<Gknopf *>(button);
        if (!k) {
            std::free(ev);
            return;
        }
        k->sendKnopf(ev);
    }

    Gfeld *asFeld(QObject *object, qint32 *layoutNumber) override
    {
        auto *field = qobject_cast<Gfeld *>(object);
        if (field && layoutNumber)
            *layoutNumber = field->parLayout() ? field->parLayout()->layoutNumber : 0;
        return field;
    }

};

} // namespace

bool Glayout::programKeyEvent(QKeyEvent *e)
{
    return program && program->checkKeyEvent(e);
}

void registerFocusLink()
{
    static GlayoutFocusLink link;   // lives as long as the process
    FocusLinks::setFocusLink(&link);
}
