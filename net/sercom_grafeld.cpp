// sercom_grafeld.cpp: fields (g 11) and sliders (g 5): built, added to their layouts,
// and handed to the controller for their widgets.
#include "net/sercom.h"

#include "core/textwidth.h"

#include "net/events/events.h"
#include "net/gobjcreators.h"
#include "net/proglink.h"
#include "net/records/glayoutdata.h"
#include "net/records/gobjkinds.h"
#include "net/records/kcgfeld.h"
#include "net/records/windata.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <memory>

namespace {
// The two update codes differ: a field record marks an update of an existing object with 2, a
// slider record with 1. Other values make both handlers insert a new object.
constexpr quint8 feldUpdate = 2;
constexpr quint8 reglerUpdate = 1;
constexpr quint8 styleSlider = 3;
} // namespace

// Settles the window first, then the layout, since layouts are searched within the current window.
// The field is then added under a hold on that layout, and the controller is told only after the
// hold has ended.
void Sercom::graFeld(kchcmdTyp *hcmd)
{
    if (!GobjCreators::hasCreator(hcmd->cmd)) {
        graNotYet(hcmd);
        return;
    }
    // Owns the object until it is released, so an early return before that frees it.
    std::unique_ptr<Gobj> obj(GobjCreators::create(reinterpret_cast<const uchar *>(hcmd), hcmd->len, r4prog));
    auto *field = dynamic_cast<KcgfeldClass *>(obj.get());
    if (!field)
        return;
    const QString names = QLatin1Char(' ') + field->objectName() + QLatin1Char(' ') + field->structName
                          + QLatin1Char('.') + field->shortName;
    QString text;
    // A reference into the field itself: the layout number filled in below lands in the record
    // that is added.
    Kc_gposClass &pos = field->posBlock;
    // A parevnr of 0 means the current window, and a number equal to the current one needs no
    // lookup while that window still exists.
    if (pos.parevnr != 0 && !(targetValid() && pos.parevnr == akt.aktWinEvnr)) {
        if (const int n = getAktWin(pos.parevnr, text)) {
            showMsg(n, text + names);
            return;
        }
    }
    if (!targetValid()) {
        showMsg(797, QStringLiteral("parlayevnr:") + QString::number(pos.parlayevnr) + names);
        return;
    }
    const bool layCurrent = akt.aktLayout && akt.aktLayIndex >= 0;
    if (pos.parlayevnr == 0 && layCurrent) {
        // Without a layout number the field joins the current layout and takes its number; with no
        // current layout, 0 is looked up like any other number.
        pos.parlayevnr = akt.aktLayEvnr;
    } else if (!(layCurrent && pos.parlayevnr == akt.aktLayEvnr)) {
        if (const int n = getAktLayout(pos.parlayevnr, text)) {
            bool titel = false;
            {
                // The lock ends with this block, before the wait below: the GUI thread takes it
                // too, so waiting with it held could block both threads.
                WinListLock lock(r4prog);
                titel = r4prog && r4prog->hasTitelFor(pos.parevnr);
            }
            if (titel && r4prog->linkObject()) {
                // the controller builds a layout for it in the title bar meanwhile
                auto *ev = EventObject::carrying(R4Ev::TitelFeld, 0, obj.release(), &akt);
                postAndWait(r4prog->linkObject(), ev, ev->handOff);
                return;
            }
            showMsg(n, text + names);
            return;
        }
    }
    KcgfeldClass *now = field;
    bool hiddenChanged = false;
    bool hasKnopf = false;
    bool slider = false;
    quint8 style = 0;
    GobjRef ref;
    {
        LayoutHold hold = holdTarget();
        if (!hold)
            return;
        GlayoutData *lay = hold.get();
        field->setParlayout(lay);
        // Despite its name this is the new record's visibility. It and the style are read now
        // because addGobj takes the object over.
        const quint8 hiddenBefore = field->visibility;
        style = field->style;
        const bool update = field->update == feldUpdate;
        if (update) {
            quint8 oldVisibility = 0;
            {
                QMutexLocker lock(&lay->mutex);
                // Looks for the field being updated by its evsub among the layout's own objects;
                // if none is found, 0 is compared.
                for (Gobj *o : qAsConst(lay->objects))
                    if (o && o->kind == gobjKindFeld && o->gpos && o->gpos->evsub == pos.evsub) {
                        if (auto *old = dynamic_cast<KcgfeldClass *>(o))
                            oldVisibility = old->visibility;
                        break;
                    }
            }
            now = dynamic_cast<KcgfeldClass *>(addGobj(obj.release(), true));
            if (!now)
                return;
            // For example, 0 in the old field and 1 in the record gives true, and the controller
            // gets an event.
            hiddenChanged = oldVisibility != hiddenBefore;
        } else {
            now = dynamic_cast<KcgfeldClass *>(addGobj(obj.release(), false));
            if (!now)
                return;
        }
        // a field with widgets has them made in the GUI thread; the field stays in its layout
        QMutexLocker lock(&lay->mutex);
        hasKnopf = now->hasInfoRecord();
        slider = style == styleSlider;   // the record's: an update reaches now later
        // Copied under the lock, so nothing after the hold needs the pointer to the field.
        ref = GobjRef{lay->layoutNumber, now->gpos->evsub, now->kind};
    }
    // posted without waiting: named by numbers, found by the controller when it gets there
    if ((hiddenChanged || hasKnopf || slider) && r4prog && r4prog->linkObject())
        QCoreApplication::postEvent(r4prog->linkObject(),
                                    EventObject::carrying(R4Ev::FeldWidgets, akt.aktWinEvnr, new GobjRef(ref)));
}

// Unlike a field, a slider leaves finding its window and layout to getWinGlayout, and this thread
// waits for the controller at the end.
void Sercom::graRegler(kchcmdTyp *hcmd)
{
    if (!GobjCreators::hasCreator(hcmd->cmd)) {
        graNotYet(hcmd);
        return;
    }
    const auto *rec = reinterpret_cast<const uchar *>(hcmd);
    Gobj *obj = GobjCreators::create(rec, hcmd->len, r4prog);
    auto *slider = dynamic_cast<KcgreglerClass *>(obj);
    if (!slider) {
        delete obj;
        return;
    }
    // A result other than 0 is the number of a message already shown, so the slider is only
    // deleted.
    if (getWinGlayout(slider)) {
        delete slider;
        return;
    }
    // Filled after getWinGlayout, which may have replaced a layout number of 0 with the current
    // one, and before addGobj takes the slider over.
    auto ref = std::make_unique<GobjRef>();
    ref->layout = slider->posBlock.parlayevnr;
    ref->sub = slider->posBlock.evsub;
    ref->kind = slider->kind;
    ref->win = akt.aktWinEvnr;
    if (!addGobj(slider, slider->update == reglerUpdate) || !r4prog || !r4prog->linkObject())
        return;
    // named by numbers: the controller finds the slider when it gets there
    auto *ev = EventObject::carrying(R4Ev::Regler, 0, ref.release(), &akt);
    postAndWait(r4prog->linkObject(), ev, ev->handOff);
}

void ProgLink::prepareDefaultFonts() const
{
    for (const int number : {-1, -14})
        TextWidths::prepareFont(fontCopy(number));
}

// Deletes the objects but leaves the caller's list as it is: its pointers must not be used
// afterwards.
void ProgLink::disposeGobjs(const QList<Gobj *> &objects)
{
    qDeleteAll(objects);
}
