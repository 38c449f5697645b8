// sercom_gra.cpp: handler of command group g (graphic-object commands): objects built
// here and added to their layouts, layouts and commands handed to the controller.
#include "net/sercom.h"

#include "net/events/events.h"
#include "net/gobjcreators.h"
#include "net/layoutobject.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobj.h"
#include "net/records/gobjkinds.h"
#include "net/records/kcgfeldtx.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcgknopfsta.h"
#include "net/records/kcgpos.h"
#include "net/records/kcgraf.h"
#include "net/records/kcgshapes.h"
#include "net/records/kcgtexts.h"
#include "net/records/windata.h"
#include "net/wire/kcg.h"
#include "net/wire/kcgcmd.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <memory>

namespace {
// A grid cell index from this on is refused: no layout has so many cells, and the
// cells up to it would all be allocated.
constexpr qint32 cellLimit = 65536;

QString num(qint64 n) { return QString::number(n); }
} // namespace

void Sercom::processGra(kchcmdTyp *hcmd)
{
    const int kind = hcmd->cmd;
    if (!gobjKindAccepted(kind)) {
        wrongPacket('w', hcmd);
        return;
    }
    switch (kind) {
    case 1:
        graCmd(hcmd);
        return;
    case 2:
        graKnopf(hcmd);
        return;
    case 3: {
        // a copy: the controller handles it after the connection has read on
        auto *rec = new KcgknopfstaClass(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
        if (r4prog && r4prog->linkObject())
            QCoreApplication::postEvent(r4prog->linkObject(), EventObject::carrying(R4Ev::KnopfState, 0, rec));
        else
            delete rec;
        return;
    }
    case 9:
        graLayout(hcmd);
        return;
    case 12:
        graFeldtx(hcmd);
        return;
    case 11:
        graFeld(hcmd);
        return;
    case 5:
        graRegler(hcmd);
        return;
    case 25:
        graCmdElem(hcmd);
        return;
    case 18:   // chart values
    case 20:   // chart labels
        graChartRow(hcmd);
        return;
    case 19:
        graUhr(hcmd);
        return;
    case 15:   // picture
        graBild(hcmd);
        return;
    case 27:
        graGraf(hcmd);
        return;
    case 28:
        graGrafel(hcmd);
        return;
    case 4:    // rectangle
    case 6:    // frame
    case 10:   // text
    case 13:   // text list
    case 14:   // static field
    case 17:   // chart
    case 22:   // line
    case 23:   // icon
    case 29:   // multi-line text
    case 30:   // spacer
        graObject(hcmd);
        return;
    default:
        // buttons, sliders, fields, pictures, clocks, chart data and vector graphics
        // need their widgets or owners, which are not built yet
        graNotYet(hcmd);
        return;
    }
}

void Sercom::graNotYet(kchcmdTyp *hcmd)
{
    const size_t kind = hcmd->cmd;
    if (kind < graLogged.size() && !graLogged.test(kind)) {
        graLogged.set(kind);
        wrongPacket('n', hcmd);
    }
}

void Sercom::graFeldtx(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcgfeldtxClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    const qint32 w = qint32(rec->parevnr);
    const qint32 l = qint32(rec->parlayevnr);
    const QString missText = feldtxMissText(*rec);
    QString text;
    if (!(targetValid() && w == akt.aktWinEvnr)) {
        if (const int n = getAktWin(w, text)) {
            showMsg(n, text + missText);
            return;
        }
    }
    if (!(targetValid() && akt.aktLayout && l == akt.aktLayEvnr)) {
        if (const int n = getAktLayout(l, text)) {
            // a window without layouts keeps its title-bar fields in a layout of its own
            GlayoutData *title = nullptr;
            {
                WinListLock lock(r4prog);
                if (targetValid())
                    title = akt.aktWin->searchLayout;
                if (title)
                    akt.setLayout(title, -1, l);
            }
            if (!title) {
                showMsg(n, text + missText);
                return;
            }
        }
    }
    if (const int n = getAktGfeld(rec, text))
        showMsg(n, text);
    // a record the field did not keep goes with rec
}

void Sercom::postGraphic(QObject *target, int type, int number, void *first, void *second)
{
    auto *ev = new EventObject(type, number, first, second);
    postAndWait(target, ev, ev->handOff);
}

void Sercom::graCmd(kchcmdTyp *hcmd)
{
    kcgcmdTyp cmd;
    copyRecord(cmd, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    const quint64 flags = cmd.flags;
    QString text;
    if (flags & KCG_CMD_WIN_MASK) {
        if (const int n = getAktWin(cmd.winevnr, text)) {
            showMsg(n, text + QStringLiteral(" in gcmd"));
            return;
        }
    }
    if (flags & KCG_CMD_LAY_MASK) {
        if (const int n = getAktLayout(cmd.evnr, text)) {
            showMsg(n, text + QStringLiteral(" in gcmd"));
            return;
        }
    }
    // selecting alone needs no controller
    if (!(flags & ~(KCG_CMD_WIN_SEL | KCG_CMD_LAY_SEL)))
        return;
    if (r4prog && r4prog->linkObject())
        postGraphic(r4prog->linkObject(), R4Ev::GraphicCmd, 0, hcmd, &akt);
    // the command may have deleted the multi-line text found last
    mlCache = MlTextCache();
}

void Sercom::graCmdElem(kchcmdTyp *hcmd)
{
    kcgcmdelemTyp cmd;
    copyRecord(cmd, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    QString text;
    int n = getAktWin(cmd.winEvnr, text);
    if (!n)
        n = getAktLayout(cmd.layEvnr, text);
    if (n) {
        showMsg(n, text + QStringLiteral(" in gcmdelem"));
        return;
    }
    // the layout reads the record in the receive buffer while this thread waits; it is
    // posted to while held, and a layout that goes before it gets there drops the event
    auto *ev = new EventObject(R4Ev::CmdElem, 0, hcmd, &akt);
    bool posted = false;
    {
        LayoutHold hold = holdTarget();
        QObject *layout = hold ? LayoutObject::of(hold.get()) : nullptr;
        if (!layout) {
            delete ev;
            return;
        }
        posted = postHandOff(layout, ev, ev->handOff);
    }
    if (posted)
        waitHandOff();
}

void Sercom::graLayout(kchcmdTyp *hcmd)
{
    const RecordBytes r(reinterpret_cast<const uchar *>(hcmd), hcmd->len, sizeof(kcglayoutTyp));
    const quint8 byte8 = r.u8(offsetof(kcglayoutTyp, byte8));
    const qint32 evnr = r.i32(offsetof(kcglayoutTyp, evnr));
    const qint32 parevnr = r.i32(offsetof(kcglayoutTyp, gpos) + offsetof(kc_gposTyp, parevnr));
    const qint32 parlayevnr = r.i32(offsetof(kcglayoutTyp, gpos) + offsetof(kc_gposTyp, parlayevnr));
    const QString title = r.text(offsetof(kcglayoutTyp, title), sizeof(kcglayoutTyp::title), true);
    QString text;
    if (!(targetValid() && parevnr == akt.aktWinEvnr)) {
        if (const int n = getAktWin(parevnr, text)) {
            showMsg(n, text + QStringLiteral(" glayout:") + title);
            return;
        }
    }
    if (parlayevnr == 0) {
        akt.clearLayout();
    } else if (!(akt.aktLayout && akt.aktLayIndex >= 0 && parlayevnr == akt.aktLayEvnr)) {
        if (const int n = getAktLayout(parlayevnr, text)) {
            if (n == refusedLayout && !(byte8 & 0x04)) {
                // nested in a refused layout: refused with it, and what it would hold
                WinListLock lock(r4prog);
                if (targetValid())
                    akt.aktWin->refusedLayouts.insert(evnr);
                if (byte8 & 0x02)
                    akt.aktLayEvnr = evnr;   // the current one: what names none goes too
            }
            showMsg(n, text + QStringLiteral(" glayout:") + num(evnr) + QLatin1Char(' ') + title);
            return;
        }
    }
    bool hasTop = false;
    {
        WinListLock lock(r4prog);
        if (!targetValid()) {
            showMsg(125, QStringLiteral("parevnr:") + num(parevnr) + QStringLiteral(" glayout:") + title);
            return;
        }
        hasTop = akt.aktWin->topLayout != nullptr;
    }
    if (!(byte8 & 0x04) && parlayevnr == 0 && hasTop) {
        showMsg(126, QStringLiteral("parelayvnr:0 ") + title);
        return;
    }
    if (!r4prog || !r4prog->linkObject())
        return;
    // the controller builds the layout from the record in the receive buffer while
    // this thread waits, and may make the new layout the current one
    akt.aktLayRecord = reinterpret_cast<const uchar *>(hcmd);
    akt.aktLayRecordLen = hcmd->len;
    postGraphic(r4prog->linkObject(), R4Ev::Layout, akt.aktWinIndex, &akt, nullptr);
    akt.aktLayRecord = nullptr;
    akt.aktLayRecordLen = 0;
}

void Sercom::graObject(kchcmdTyp *hcmd)
{
    const int kind = hcmd->cmd;
    if (!GobjCreators::hasCreator(kind)) {
        graNotYet(hcmd);
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    Gobj *obj = GobjCreators::create(rec, hcmd->len, r4prog);
    if (!obj)
        return;
    if (getWinGlayout(obj)) {
        delete obj;
        return;
    }
    const GobjKindInfo *info = gobjKindInfo(kind);
    const bool update = info && info->updateByte >= 0 && info->updateByte < qint16(hcmd->len)
                        && rec[info->updateByte] == info->updateValue;
    LayoutHold hold = holdTarget();
    Gobj *now = addGobj(obj, update);
    if (now && kind == 17 && hold) {
        QMutexLocker lock(&hold->mutex);
        hold->hasChart = 1;
    }
}

void Sercom::graKnopf(kchcmdTyp *hcmd)
{
    auto rec = std::make_unique<KcgknopfClass>(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    QObject *target = r4prog ? r4prog->linkObject() : nullptr;
    if (rec->typ == KcgknopfClass::typTitel) {
        const qint32 win = rec->posBlock.parevnr;
        if (win != 0 && !(targetValid() && win == akt.aktWinEvnr)) {
            QString text;
            if (const int n = getAktWin(win, text)) {
                showMsg(n, text + QLatin1Char(' ') + rec->objectName());
                return;
            }
        }
        if (!target || !targetValid())
            return;
        // the record goes to the title bar; unhandled, the event deletes it
        auto *ev = EventObject::carrying(R4Ev::TitelKnopf, 0, rec.release(), &akt);
        postAndWait(target, ev, ev->handOff);
        return;
    }
    KcgknopfClass *raw = rec.get();
    if (getWinGlayout(raw))
        return;
    // the controller finds the button by its numbers: the button may go before it
    // gets there, and the record of an update or delete joins no layout
    auto ref = std::make_unique<GobjRef>();
    ref->layout = raw->posBlock.parlayevnr;
    ref->sub = raw->posBlock.evsub;
    ref->kind = gobjKindKnopf;
    ref->win = raw->posBlock.parevnr;
    ref->mode = raw->mode;
    if (rec->mode != 2 && !addGobj(rec.release(), ref->mode == 3))
        return;
    if (!target)
        return;
    auto *ev = EventObject::carrying(R4Ev::Knopf, 0, ref.release(), &akt);
    postAndWait(target, ev, ev->handOff);
}

Gobj *Sercom::addGobj(Gobj *obj, bool update)
{
    if (!obj)
        return nullptr;
    if (!obj->gpos) {
        delete obj;
        return nullptr;
    }
    LayoutHold hold = holdTarget();
    if (!hold) {
        delete obj;
        return nullptr;
    }
    GlayoutData *lay = hold.get();
    QMutexLocker lock(&lay->mutex);
    lay->needsLayout = 1;
    lay->needsInit = 1;
    lay->fieldIndexStale = true;   // a field may join, in a cell as well, or leave its cell
    if (!lay->isGrid()) {
        if (update)
            return updateGobj(*lay, &lay->objects, obj);
        lay->objects.append(obj);
        if (obj->kind == gobjKindSpace) {
            auto *space = dynamic_cast<KcgspaceClass *>(obj);
            if (space && space->mode == 0)
                lay->spacers.append(space);
        }
        return obj;
    }
    const qint32 cell = obj->gpos->cell();
    if (cell >= cellLimit) {
        netLog('F', obj->objectName() + QStringLiteral(" refused: cell ") + num(cell) + QStringLiteral(" evsub:")
                        + num(obj->gpos->evsub));
        delete obj;
        return nullptr;
    }
    while (lay->cells.size() <= cell)
        lay->cells.append(new GlayoutCell);
    GlayoutCell *c = lay->cells.at(cell);
    Gobj *now = obj;
    if (obj->gpos->cellMode == 2) {
        // the object replaces the whole content of its cell; what leaves may have a
        // widget in the GUI thread, which deletes both (last first)
        QList<Gobj *> gone;
        while (!c->objects.isEmpty())
            gone.append(c->objects.takeLast());
        if (r4prog)
            r4prog->disposeGobjs(gone);
        else
            qDeleteAll(gone);
        c->objects.append(obj);
    } else if (update) {
        now = updateGobj(*lay, &c->objects, obj);
    } else {
        c->objects.append(obj);
    }
    if (now && (now->gpos->posFlags & 0x02))
        c->number = now->gpos->evsub;
    return now;
}

Gobj *Sercom::updateGobj(const GlayoutData &lay, QList<Gobj *> *list, Gobj *obj)
{
    for (Gobj *o : qAsConst(*list)) {
        if (!o || o == obj || o->kind != obj->kind || !o->gpos || o->gpos->evsub != obj->gpos->evsub)
            continue;
        // the GUI thread may be sizing or asking o for its tool tip right now, without
        // the lock: o is rewritten there, by number, before the events posted after this
        GobjRef ref;
        ref.layout = lay.layoutNumber;
        ref.sub = obj->gpos->evsub;
        ref.kind = obj->kind;
        ref.win = akt.aktWinEvnr;
        if (!r4prog || !r4prog->updateGobjLater(akt.aktWinEvnr, ref, obj)) {
            o->takeRecord(*obj);
            delete obj;
        }
        return o;
    }
    const Kc_gposClass &k = *obj->gpos;
    showMsg(160, obj->objectName() + QStringLiteral(" parevnr:") + num(k.parevnr) + QStringLiteral(" parleyevnr:")
                     + num(k.parlayevnr) + QStringLiteral(" evsub:") + num(k.evsub));
    delete obj;
    return nullptr;
}

void Sercom::graGraf(kchcmdTyp *hcmd)
{
    akt.hasGraf = false;
    if (!GobjCreators::hasCreator(gobjKindGraf)) {
        graNotYet(hcmd);
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    std::unique_ptr<Gobj> obj(GobjCreators::create(rec, hcmd->len, r4prog));
    auto *graf = dynamic_cast<KcgrafClass *>(obj.get());
    if (!graf || getWinGlayout(graf))
        return;
    // the graphic is kept by its sub-number and found again for each element
    const qint32 sub = graf->gpos->evsub;
    if (graf->fkt == KCG_GRAF_CONTINUE) {
        // the new object only names the graphic whose list goes on
        if (findAktGobj(graf)) {
            akt.hasGraf = true;
            akt.aktGrafSub = sub;
        }
        return;
    }
    LayoutHold hold = holdTarget();
    if (!hold)
        return;
    graf->layout = hold.get();
    if (addGobj(obj.release(), graf->fkt == KCG_GRAF_UPDATE)) {
        akt.hasGraf = true;
        akt.aktGrafSub = sub;
    }
}

KcgrafClass *Sercom::grafIn(const GlayoutData &lay, qint32 sub)
{
    auto search = [sub](const QList<Gobj *> &list) -> KcgrafClass * {
        // the latest of the sub-number: a graphic made anew follows the one it replaces
        for (int i = list.size() - 1; i >= 0; --i) {
            Gobj *o = list.at(i);
            if (o && o->kind == gobjKindGraf && o->gpos && o->gpos->evsub == sub)
                return dynamic_cast<KcgrafClass *>(o);
        }
        return nullptr;
    };
    if (KcgrafClass *g = search(lay.objects))
        return g;
    for (const GlayoutCell *cell : qAsConst(lay.cells))
        if (KcgrafClass *g = cell ? search(cell->objects) : nullptr)
            return g;
    return nullptr;
}

void Sercom::graGrafel(kchcmdTyp *hcmd)
{
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    // the last graphic is found by its number: a command of the controller may have
    // deleted the layout's objects since
    if (akt.hasGraf) {
        LayoutHold hold = holdTarget();
        if (hold) {
            GlayoutData *lay = hold.get();
            QMutexLocker lock(&lay->mutex);
            if (KcgrafClass *graf = grafIn(*lay, akt.aktGrafSub)) {
                // under the layout's mutex: the graphic stays while it takes the element
                graf->addElement(rec, hcmd->len);
                return;
            }
        }
    }
    akt.hasGraf = false;
    const RecordBytes r(rec, hcmd->len, sizeof(kcgrafelTyp));
    showMsg(169, QStringLiteral("Fkt:") + num(r.u8(offsetof(kcgrafelTyp, fkt))) + QStringLiteral("Stru:")
                     + num(r.u8(offsetof(kcgrafelTyp, stru))) + QStringLiteral("Id:")
                     + num(r.u32(offsetof(kcgrafelTyp, id))));
}

void Sercom::graUhr(kchcmdTyp *hcmd)
{
    if (!GobjCreators::hasCreator(hcmd->cmd)) {
        graNotYet(hcmd);
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    auto *clock = dynamic_cast<KcguhrClass *>(GobjCreators::create(rec, hcmd->len, r4prog));
    if (!clock)
        return;
    if (getWinGlayout(clock)) {
        delete clock;
        return;
    }
    qint32 layNumber = akt.aktLayEvnr;
    const quint8 mode = clock->update;
    {
        LayoutHold hold = holdTarget();
        if (!hold) {
            delete clock;
            return;
        }
        clock->setParglayout(hold.get());
        layNumber = hold->layoutNumber;
        if (!addGobj(clock, mode == 1) || mode == 2)
            return;   // added with needs-layout only (addGobj marks it), or nothing to announce
    }
    // posted without waiting: named by the window's and the layout's numbers, which the
    // controller looks up when it gets there
    if (r4prog && r4prog->linkObject())
        QCoreApplication::postEvent(r4prog->linkObject(),
                                    EventObject::carrying(R4Ev::Uhr, akt.aktWinEvnr, new qint32(layNumber)));
}
