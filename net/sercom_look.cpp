// sercom_look.cpp: the lookups that turn the numbers of incoming commands into the
// controller's windows, layouts, graphic objects and function windows, and the
// current target.
#include "net/sercom.h"

#include "net/proglink.h"
#include "net/records/feditdata.h"
#include "net/records/flistdata.h"
#include "net/records/ftreedata.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "net/records/kcgfeldtx.h"
#include "net/records/kcgpos.h"
#include "net/records/windata.h"
#include "net/wire/kcgfeldtx.h"

#include <QMutexLocker>
#include <functional>

namespace {
QString num(qint64 n) { return QString::number(n); }
} // namespace

bool Sercom::targetValid()
{
    // the window goes only after its layouts, and the held one waits for its hold; the
    // window lock must not be taken now, as the GUI thread deletes layouts under it
    if (holdDepth > 0)
        return true;
    WinListLock lock(r4prog);
    bool changed = false;
    const bool found = akt.resolve(r4prog, &changed);
    if (changed) {
        akt.hasGraf = false;
        mlCache = MlTextCache();
    }
    return found;
}

LayoutHold Sercom::holdTarget()
{
    if (holdDepth > 0)
        return LayoutHold(heldLife, &holdDepth);
    std::shared_ptr<GlayoutLife> life;
    {
        WinListLock lock(r4prog);
        if (targetValid() && akt.aktLayout) {
            life = akt.aktLayout->life;
            // what is done on the layout now is shown by the next show-all
            if (akt.aktWin)
                akt.aktWin->changedSinceShown.store(true, std::memory_order_relaxed);
        }
    }
    // between the lookup and the hold the layout may have begun to go: the hold is then
    // empty, and the target forgets it
    if (life)
        heldLife = life;
    return LayoutHold(std::move(life), &holdDepth);
}

int Sercom::getAktWin(qint32 evnr, QString &text)
{
    WinListLock lock(r4prog);
    akt.clearWin();
    // the window found may be a new one in place of a deleted one: the text found
    // last is looked for again
    mlCache = MlTextCache();
    const int n = r4prog ? r4prog->winCount() : 0;
    for (int i = 0; i < n; ++i) {
        WinData *w = r4prog->winAt(i);
        if (w && w->evnr == evnr) {
            akt.aktWin = w;
            akt.aktWinIndex = i;
            akt.aktWinEvnr = evnr;
            return 0;
        }
    }
    text = QStringLiteral("parevnr:") + num(evnr);
    return 125;
}

int Sercom::getAktLayout(qint32 evnr, QString &text)
{
    WinListLock lock(r4prog);
    mlCache = MlTextCache();   // as for a window: the layout may be a new one
    const qint32 current = akt.aktLayEvnr;
    akt.aktLayIndex = -1;
    akt.hasGraf = false;
    if (targetValid()) {
        const QList<GlayoutData *> &list = akt.aktWin->layouts;
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i) && list.at(i)->layoutNumber == evnr) {
                akt.setLayout(list.at(i), i, evnr);
                return 0;
            }
        }
        const QSet<qint32> &refused = akt.aktWin->refusedLayouts;
        if (!refused.isEmpty() && (refused.contains(evnr) || (evnr == 0 && refused.contains(current)))) {
            akt.clearLayout();
            akt.aktLayEvnr = evnr == 0 ? current : evnr;   // and what names none goes too
            return refusedLayout;
        }
    }
    akt.clearLayout();
    text = QStringLiteral("parlayevnr:") + num(evnr) + QStringLiteral(" parevnr:") + num(akt.aktWinEvnr);
    return 127;
}

int Sercom::getWinGlayout(Gobj *gobj)
{
    if (!gobj || !gobj->gpos)
        return 135;
    Kc_gposClass &pos = *gobj->gpos;
    const QString name = gobj->objectName();
    QString text;
    const qint32 w = pos.parevnr;
    const bool winCurrent = targetValid() && w == akt.aktWinEvnr;
    if (w != 0 && !winCurrent) {
        if (const int n = getAktWin(w, text)) {
            showMsg(n, text + QLatin1Char(' ') + name);
            return n;
        }
    }
    if (!targetValid()) {
        showMsg(797, QStringLiteral("parlayevnr:") + num(pos.parlayevnr) + QStringLiteral(" parevnr:") + num(w)
                         + QLatin1Char(' ') + name);
        return 797;
    }
    const qint32 l = pos.parlayevnr;
    const bool layCurrent = akt.aktLayout && akt.aktLayIndex >= 0;
    if (l != 0 && layCurrent && l == akt.aktLayEvnr) {
        // the current layout stays
    } else if (l == 0 && layCurrent) {
        pos.parlayevnr = akt.aktLayEvnr;
    } else if (const int n = getAktLayout(l, text)) {
        showMsg(n, text + QLatin1Char(' ') + name);
        return n;
    }
    if (!akt.aktLayout) {
        showMsg(135, name + QStringLiteral(" parevnr:") + num(w) + QStringLiteral(" parlayevnr:") + num(l)
                         + QStringLiteral(" evsub:") + num(pos.evsub));
        return 135;
    }
    return 0;
}

Gobj *Sercom::findIn(const GlayoutData &lay, const Gobj &key)
{
    const Kc_gposClass &k = *key.gpos;
    for (Gobj *o : qAsConst(lay.objects))
        if (o && o->gpos && o->gpos->evsub == k.evsub)
            return o;
    const qint32 cell = k.parevsub;
    if (cell >= 0 && cell < lay.cells.size() && lay.cells.at(cell)) {
        for (Gobj *o : qAsConst(lay.cells.at(cell)->objects))
            if (o && o->gpos && o->gpos->evsub == k.evsub)
                return o;
    }
    return nullptr;
}

Gobj *Sercom::findAktGobj(Gobj *key)
{
    if (!key || !key->gpos)
        return nullptr;
    const Kc_gposClass &k = *key->gpos;
    {
        LayoutHold hold = holdTarget();
        if (hold) {
            QMutexLocker lock(&hold->mutex);
            if (Gobj *o = findIn(*hold.get(), *key))
                return o;
        }
    }
    showMsg(159, key->objectName() + QStringLiteral(" parevnr:") + num(k.parevnr) + QStringLiteral(" parleyevnr:")
                     + num(k.parlayevnr) + QStringLiteral(" parevsub:") + num(k.parevsub)
                     + QStringLiteral(" evsub:") + num(k.evsub));
    return nullptr;
}

int Sercom::findGobj(Gobj *key, QList<Gobj *> *list)
{
    if (!key || !key->gpos)
        return -1;
    const Kc_gposClass &k = *key->gpos;
    if (list) {
        for (int i = 0; i < list->size(); ++i) {
            Gobj *o = list->at(i);
            if (o && o->gpos && o->gpos->evsub == k.evsub)
                return i;
        }
    }
    showMsg(145, key->objectName() + QStringLiteral(" parevnr:") + num(k.parevnr) + QStringLiteral(" parleyevnr:")
                     + num(k.parlayevnr) + QStringLiteral(" evsub:") + num(k.evsub));
    return -1;
}

Gobj *Sercom::getMlText(qint32 win, qint32 lay, qint32 sub, const std::function<void(Gobj *)> &use)
{
    constexpr qint8 mlTextKind = 29;
    const MlTextCache &c = mlCache;
    if (c.obj && c.win == win && c.lay == lay && c.sub == sub) {
        LayoutHold hold = holdTarget();
        if (hold) {
            QMutexLocker lock(&hold->mutex);
            // Still listed, and still the text: the pointer alone proves nothing, as an
            // object made after the text was deleted may have been given its address.
            // Only a listed object is looked into.
            if (hold->objects.contains(c.obj) && c.obj->kind == mlTextKind && c.obj->gpos
                && c.obj->gpos->evsub == sub) {
                hold->needsLayout = 1;
                if (use)
                    use(c.obj);
                return c.obj;
            }
        }
    }
    mlCache = MlTextCache();
    QString text;
    int n = getAktWin(win, text);
    if (!n)
        n = getAktLayout(lay, text);
    if (n) {
        showMsg(n, text + QStringLiteral(" sdata for kcgmltext"));
        return nullptr;
    }
    {
        LayoutHold hold = holdTarget();
        if (hold) {
            QMutexLocker lock(&hold->mutex);
            hold->needsLayout = 1;
            for (Gobj *o : qAsConst(hold->objects)) {
                if (o && o->kind == mlTextKind && o->gpos && o->gpos->evsub == sub) {
                    mlCache = {win, lay, sub, o};
                    if (use)
                        use(o);
                    return o;
                }
            }
        }
    }
    showMsg(145, QStringLiteral("sdata for gmltext evnr:") + num(win) + QStringLiteral(" layevnr:") + num(lay)
                     + QStringLiteral(" evsub:") + num(sub));
    return nullptr;
}

QString Sercom::feldtxMissText(const KcgfeldtxClass &rec)
{
    // the value may be a password field's text: the message (and with it the log)
    // names only its length
    return QStringLiteral(" gfeldtx parevnr:") + num(qint32(rec.parevnr)) + QStringLiteral(" parleyevnr:")
           + num(qint32(rec.parlayevnr)) + QStringLiteral(" evsub:") + num(rec.evsub) + QStringLiteral(" len:")
           + num(rec.langtext.size());
}

int Sercom::getAktGfeld(std::unique_ptr<KcgfeldtxClass> &rec, QString &text)
{
    if (!rec)
        return 0;
    const quint8 mode = rec->mode;
    GfeldData *field = nullptr;
    qint32 win = 0, lay = 0, sub = 0;   // the field's numbers, read under the layout's mutex
    {
        LayoutHold hold = holdTarget();
        if (hold) {
            GlayoutData *l = hold.get();
            QMutexLocker lock(&l->mutex);
            if (l->fieldIndex.isEmpty() || l->fieldIndexStale) {
                l->fieldIndex.clear();
                l->fieldIndexStale = false;
                // a later field with the same sub-number wins, and one of the layout's
                // own objects wins over one in a grid cell
                auto enter = [l](const QList<Gobj *> &list, int cell) {
                    for (int i = 0; i < list.size(); ++i) {
                        Gobj *o = list.at(i);
                        if (o && o->kind == gobjKindFeld && o->gpos && dynamic_cast<GfeldData *>(o))
                            l->fieldIndex.insert(o->gpos->evsub, {cell, i});
                    }
                };
                for (int c = 0; c < l->cells.size(); ++c)
                    if (const GlayoutCell *cell = l->cells.at(c))
                        enter(cell->objects, c);
                enter(l->objects, -1);
            }
            const auto it = l->fieldIndex.constFind(qint32(rec->evsub));
            if (it != l->fieldIndex.constEnd()) {
                const GlayoutData::FieldPlace place = it.value();
                const GlayoutCell *cell = place.cell < 0 ? nullptr : l->cells.value(place.cell);
                const QList<Gobj *> *list = place.cell < 0 ? &l->objects : cell ? &cell->objects : nullptr;
                if (!list || place.index < 0 || place.index >= list->size())
                    return 0;   // the index outlived its object: nothing to change
                field = dynamic_cast<GfeldData *>(list->at(place.index));
                if (!field || field->gpos->evsub != qint32(rec->evsub))
                    return 0;
            }
            if (field) {
                win = field->gpos->parevnr;
                lay = field->gpos->parlayevnr;
                sub = field->gpos->evsub;
                // a tool tip or an editor may be reading the value it took: that one
                // stays as it was, and the field gets another
                if (KcgfeldtxClass *now = mode == KCG_FELDTX_APPEND ? field->valueToChange() : nullptr)
                    now->langtext += rec->langtext;
                else
                    field->feldtx = std::shared_ptr<KcgfeldtxClass>(rec.release());
            }
        }
    }
    if (!field) {
        text = feldtxMissText(*rec);
        return 131;
    }
    if (r4prog && ((mode & KCG_FELDTX_FOCUS) || r4prog->isEdited(field)))
        r4prog->setFocusRequest(win, lay, sub, (mode & KCG_FELDTX_FLAG) != 0);
    return 0;
}

FlistData *Sercom::findFlist(qint32 evnr)
{
    const QList<FlistData *> lists = r4prog ? r4prog->flists() : QList<FlistData *>();
    // the cached list only while the controller still has it
    const int cached = lastFlist ? lists.indexOf(lastFlist) : -1;
    if (cached >= 0 && lastFlist->evnr == evnr) {
        lastFlist->index = cached;
        return lastFlist;
    }
    for (int i = 0; i < lists.size(); ++i) {
        FlistData *l = lists.at(i);
        if (l && l->evnr == evnr) {
            l->index = i;
            lastFlist = l;
            return l;
        }
    }
    lastFlist = nullptr;
    showMsg(105, QStringLiteral("evnr:") + num(evnr));
    return nullptr;
}

FtreeData *Sercom::findFtree(qint32 evnr)
{
    if (!r4prog) {
        showMsg(110, QStringLiteral("evnr:") + num(evnr));
        return nullptr;
    }
    const QList<FtreeData *> trees = r4prog->ftrees();
    FtreeData *last = r4prog->lastFtree();
    const int cached = last ? trees.indexOf(last) : -1;
    if (cached >= 0 && last->evnr == evnr && !last->closing) {
        last->index = cached;
        return last;
    }
    for (int i = 0; i < trees.size(); ++i) {
        FtreeData *t = trees.at(i);
        if (t && t->evnr == evnr && !t->closing) {
            t->index = i;
            r4prog->setLastFtree(t);
            return t;
        }
    }
    r4prog->setLastFtree(nullptr);
    showMsg(110, QStringLiteral("evnr:") + num(evnr));
    return nullptr;
}

std::shared_ptr<FeditData> Sercom::getFedit(qint32 evnr)
{
    // asked of the controller every time: a user may close an editor between two
    // records, which no cache of the connection would hear of
    if (std::shared_ptr<FeditData> e = r4prog ? r4prog->fedit(evnr) : nullptr)
        return e;
    showMsg(284, QStringLiteral("evnr:") + num(evnr));
    return nullptr;
}

std::shared_ptr<FicoEditData> Sercom::getFicoEdit(qint32 evnr)
{
    if (std::shared_ptr<FicoEditData> e = r4prog ? r4prog->ficoEdit(evnr) : nullptr)
        return e;
    showMsg(400, QStringLiteral("evnr:") + num(evnr));
    return nullptr;
}
