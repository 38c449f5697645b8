// r4prog_menutool.cpp: the tool bar the controller builds of the server's tool menu
// (its window, its buttons, the fit to its width) and the button states the server
// sets afterwards in the tool bar, in layouts and in title bars.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "core/r4check.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcgclasses.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcgknopfsta.h"
#include "net/records/kcgpos.h"
#include "net/records/kcgshapes.h"
#include "net/wire/kcg.h"
#include "net/wire/kcgknopf.h"
#include "program/creators.h"
#include "program/r4win.h"

#include <QWidget>
#include <cstring>

namespace {
QString num(qint64 n) { return QString::number(n); }

constexpr int toolTitleKind = 13;          // the tool window's title-bar kind
constexpr quint8 toolSizeFlags = 0x20;     // its height is the tool bar's
constexpr quint8 toolProgFlags = 0x10;
constexpr quint8 verticalFlag = 0x02;      // the first tool entry's layout flags
constexpr quint8 entryIcon = 0x04;         // menu entry flags
constexpr quint8 entryArrow = 0x40;
constexpr quint8 statePressed = 2;
constexpr quint8 stateHidden = 4;
constexpr qint32 mainMenuSub = 99;
constexpr qint32 moreSub = 100;
constexpr int mainMenuType = 1073;
constexpr int moreMenuType = 1093;
constexpr int mainMenuText = 408;
constexpr int moreText = 960;
constexpr int moreMenuTitle = 961;
// Byte distance divided by the 8 bytes of a value: (328 - 144) / 8 = 23.
constexpr int modDesBaseIndex = (328 - 144) / 8;   // window design: base size of icons, mm

// Without a text table the number stands in, so text 408 reads "408".
QString shortText(int id)
{
    const Ptx *ptx = baseData.ptxDwo;
    return ptx ? ptx->getTx(id) : num(id);
}
QString longText(int id)
{
    const Ptx *ptx = baseData.ptxDwo;
    return ptx ? ptx->getLtx(id, 1) : QString();
}

// The icons of client-made buttons: the design model's base size, else the settings'.
double baseSizeMm()
{
    // A missing model and a size of 0 or less both lead to the settings' element height.
    const double b = baseData.moddes ? baseData.moddes->mass[modDesBaseIndex] : 0;
    return b > 0 ? b : baseData.layoutSettings.elementHeight;
}

// Whether the object is the button with this number.
bool isKnopf(const Gobj *o, qint32 sub)
{
    return o && o->kind == gobjKindKnopf && o->gpos && o->gpos->evsub == sub;
}
} // namespace

// Builds the tool bar from a copy of the tool menu. The first call creates window, layout and more
// menu; a later one finds the window by its number and only empties the layout. Both ways end in
// addToolKnopfe, which fills it. The first entry is the menu's head and becomes no button.
void R4prog::showMenuTool()
{
    QList<KcfmenuClass> tool;
    {
        QMutexLocker lock(&winMutex);
        tool = menus.tool;
    }
    if (tool.isEmpty())
        return;
    LayoutCreator *lc = Creators::layouts();
    R4_CHECK(lc, return);
    const qint32 toolEvnr = tool.first().winEvnr;
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w->evnr == toolEvnr) {
            win = w;
            break;
        }
    if (win && !win->layouts.isEmpty()) {
        // a later tool menu: new buttons in the same window
        toolMenuLayout = win->layouts.first();
        lc->deleteObjects(toolMenuLayout, win);
    } else {
        const int index = wwinNew(toolEvnr, toolTitleKind, 0, nullptr, nullptr);
        win = windows().value(index);
        R4_CHECK(win && win->record, return);
        // Together with toolMenuLayout this tells setToolMenu that there is a tool bar to fit.
        toolMenuIndex = index;
        {
            // The flags go into the record first; takeRecordValues then brings them into the
            // window, so the order matters.
            QMutexLocker lock(&winMutex);
            win->record->part.sizeFlags = toolSizeFlags;
            win->record->part.progFlags = toolProgFlags;
            win->takeRecordValues();
        }
        kcglayoutTyp raw;
        // Fields not set below count as 0 in the record.
        std::memset(&raw, 0, sizeof raw);
        raw.hdr.len = sizeof raw;
        raw.hdr.grp = 'g';
        raw.hdr.cmd = quint8(gobjKindLayout);
        raw.byte8 = 2;
        // One bit of the head entry picks the direction: a byte of 0x06 contains 0x02 and gives a
        // vertical bar, 0x04 a horizontal one.
        raw.laytyp = (tool.first().bytes12[3] & verticalFlag) ? Laytyp::VER : Laytyp::HOR;
        raw.flags11 = 1;   // background filled
        raw.fillH = 2;     // never the title widget's width
        raw.fillV = 2;
        raw.gpos.parevnr = toolEvnr;
        auto *rec = new KcglayoutClass(&raw);   // the window keeps it
        GlayoutData *lay = lc->newLayout(rec, nullptr, this, win, win->widget.data());
        // The window has not taken the record yet, so on failure it has to be deleted here.
        R4_CHECK(lay, delete rec; return);
        QWidget *lw = lc->widgetOf(lay);
        rec->element = lw;
        lc->init(lay);
        if (lw && win->widget)
            lw->setVisible(true);
        win->records.append(rec);
        // Put in front because a later tool menu finds the bar's layout with layouts.first().
        win->layouts.prepend(lay);
        win->topLayout = lay;
        toolMenuLayout = lay;

        // the more menu: a snapshot of the functions under the title "Functions"
        KcfmenuClass head = tool.first();
        head.label = shortText(moreMenuTitle);
        head.tip = longText(moreMenuTitle);
        // The local copy gets the new head too, since it is appended to the more menu below.
        tool[0] = head;
        FmenuWin more;
        more.evnr = toolEvnr;
        // The head goes in twice, here and as the first element of tool, because showMenuKontext
        // reads the number from record 0 and the title from record 1. A head with four functions
        // gives six records and four choices.
        more.recs.append(head);
        more.recs.append(tool);
        // The shared menus may have changed since the copy was made, so the tool menu is tested
        // again before its head is replaced. The lock ends with this block, before the buttons are
        // made.
        QMutexLocker lock(&winMutex);
        if (!menus.tool.isEmpty())
            menus.tool[0] = head;
        menus.win.append(more);
    }
    addToolKnopfe(tool, toolEvnr);
}

// Fills the layout in a fixed order: main menu button, spacer, one button for each entry after the
// head, spacer, more button. A head with two functions thus gives six objects. setToolMenu depends
// on the main menu button being first and on a spacer standing before the more button.
void R4prog::addToolKnopfe(const QList<KcfmenuClass> &entries, int toolEvnr)
{
    KnopfCreator *kc = Creators::knopfe();
    LayoutCreator *lc = Creators::layouts();
    GlayoutData *lay = toolMenuLayout;
    R4_CHECK(kc && lc && lay, return);
    QWidget *parent = lc->widgetOf(lay);

    // A template for all buttons of the bar: each record is constructed from it and then changes
    // only what differs.
    kcgknopfTyp t;
    std::memset(&t, 0, sizeof t);
    t.hdr.len = sizeof t;
    t.hdr.grp = 'g';
    t.hdr.cmd = quint8(gobjKindKnopf);
    t.anordnung = 1;   // icon above the caption
    t.style = KcgknopfClass::styleIcon | KcgknopfClass::styleCaption;
    t.typ = 3;
    t.gpos.parevnr = toolEvnr;
    t.gpos.parlayevnr = 0;
    // a small screen gets the base size, any other one and a half of it
    const double b = baseSizeMm();
    // With a base size of 8 mm the icons are 8 mm on a small screen and 12 mm on others.
    t.iconSizeMm = (hwinfo.flags & hwFlagBelow55) ? b : 1.5 * b;

    auto append = [&](KcgknopfClass *rec, int localType) {
        QWidget *k = kc->newKnopf(rec, this, parent, false);   // its record belongs to the layout
        // Set before the record enters the layout, because setToolKnopf reaches the widget through
        // the object found there.
        rec->element = k;
        // Only the two client-made buttons pass a type; the server's entries pass 0 and skip this.
        if (localType)
            kc->setLocal(k, localType, this);
        QMutexLocker lock(&lay->mutex);
        lay->objects.append(rec);
        lay->needsLayout = 1;
        lay->fieldIndexStale = true;
    };
    auto local = [&](const QString &icon, int text, qint32 sub) {
        auto *rec = new KcgknopfClass(&t);
        rec->iconName[0] = icon;
        rec->caption = shortText(text);
        rec->toolText = longText(text);
        // The number by which setToolMenu recognizes the more button and the server's button
        // states find their target.
        rec->posBlock.evsub = sub;
        rec->status = 0;
        return rec;
    };

    append(local(QStringLiteral("mainmenu"), mainMenuText, mainMenuSub), mainMenuType);
    addSpacer(lay);
    for (int i = 1; i < entries.size(); ++i) {
        const KcfmenuClass &e = entries.at(i);
        auto *rec = new KcgknopfClass(&t);
        rec->posBlock.evsub = e.entry;
        // Drops the template's icon and caption; the entry adds back just what it has. A label
        // with flags 0x44 gives caption, arrow and icon.
        rec->style = 0;
        if (!e.label.isEmpty()) {
            rec->caption = e.label;
            rec->style |= KcgknopfClass::styleCaption;
        }
        // Only the pressed state is taken over; any other state starts as 0.
        rec->status = e.state == statePressed ? statePressed : 0;
        if (e.flags & entryArrow)
            rec->style |= KcgknopfClass::styleArrow;
        rec->toolText = e.tip;
        // An icon name counts even without the flag, provided it sorts after a single blank, so an
        // empty or blank name adds no icon.
        if ((e.flags & entryIcon) || e.icon > QLatin1String(" ")) {
            rec->style |= KcgknopfClass::styleIcon;
            rec->iconName[0] = e.icon;
        }
        append(rec, 0);
    }
    addSpacer(lay);
    append(local(QStringLiteral("menumore"), moreText, moreSub), moreMenuType);
}

// Fits the bar to its width, all or nothing: with enough room the entries show and the more button
// hides, otherwise the entries hide and the more button shows. The main menu button and a pressed
// button are left alone. Returns true only if a button appeared or disappeared.
bool R4prog::setToolMenu()
{
    if (toolMenuIndex < 0 || !toolMenuLayout)
        return false;
    LayoutCreator *lc = Creators::layouts();
    if (!lc)
        return false;
    GlayoutData *lay = toolMenuLayout;
    const LayoutCreator::Fit fit = lc->fitOf(lay);
    bool changed = false;
    QMutexLocker lock(&lay->mutex);
    // Room given to the spacers earlier must not count as needed, so their sizes return to 0
    // before the sum; the spacing beside them still counts.
    for (KcgspaceClass *s : qAsConst(lay->spacers)) {
        s->width = 0;
        s->height = 0;
    }
    QList<Gobj *> &objs = lay->objects;
    int more = -1;
    // Start plus width and spacing of each object except the more button. With start 4, spacing 2
    // and widths 40, 0, 60 and 0 the sum is 112; a width of 112 is too small, 113 fits.
    double sum = fit.start;
    for (int i = objs.size() - 1; i >= 0; --i) {
        Gobj *o = objs.at(i);
        if (isKnopf(o, moreSub)) {
            more = i;   // the one lowest in the list counts
            continue;
        }
        if (o)
            sum += o->width + fit.spacing;
    }
    // The first pressed button stays visible even when room is short.
    const Gobj *pressed = nullptr;
    for (Gobj *o : qAsConst(objs))
        if (o && o->kind == gobjKindKnopf && static_cast<KcgknopfClass *>(o)->status == statePressed) {
            pressed = o;
            break;
        }
    // the more button and the spacer before it belong at the end
    if (more >= 0 && more != objs.size() - 1) {
        // The higher index is removed first, so that more - 1 still points at the spacer. From
        // main, spacer, A, spacer, more, B comes main, spacer, A, B, spacer, more.
        Gobj *moreObj = objs.takeAt(more);
        Gobj *before = more > 0 ? objs.takeAt(more - 1) : nullptr;
        if (before)
            objs.append(before);
        objs.append(moreObj);
    }
    if (objs.isEmpty())
        return false;
    const bool fits = fit.availWidth > sum;
    auto setState = [&](Gobj *o, quint8 state) {
        if (!o || o->kind != gobjKindKnopf)
            return;
        auto *k = static_cast<KcgknopfClass *>(o);
        // Only a change between hidden and not hidden alters the room needed; a pressed button
        // that becomes normal does not count.
        if ((k->status == stateHidden) != (state == stateHidden))
            changed = true;
        k->status = state;
        // the button's next size pass takes the state
        k->hidden = state == stateHidden ? 1 : 0;
    };
    // After the reordering above the last object is the more button, if there is one.
    if (more >= 0)
        setState(objs.last(), fits ? stateHidden : 0);
    // Leaves out the first and the last object. Spacers fall within the range, but setState passes
    // over anything that is not a button.
    for (int i = 1; i < objs.size() - 1; ++i)
        if (objs.at(i) != pressed)
            setState(objs.at(i), fits ? 0 : stateHidden);
    if (changed)
        lay->needsLayout = 1;
    return changed;
}

// Sets the state of one tool bar button. Message 118 reports a record whose parent is not the tool
// menu or a bar not yet built, message 119 a number with no button widget in the bar, along with
// the count of objects there.
void R4prog::setToolKnopf(KcgknopfstaClass *rec)
{
    if (!rec)
        return;
    KnopfCreator *kc = Creators::knopfe();
    // Read inside a lambda so that winMutex is free again before the layout's mutex is taken.
    const qint32 toolEvnr = [this] {
        QMutexLocker lock(&winMutex);
        return menus.tool.isEmpty() ? 0 : menus.tool.first().winEvnr;
    }();
    GlayoutData *lay = toolMenuLayout;
    if (!lay || qint32(rec->parevnr) != toolEvnr) {
        showMsg(118, QStringLiteral("parevnr:") + num(rec->parevnr) + QStringLiteral(" evnr:") + num(rec->evsub)
                         + QStringLiteral(" typ:") + num(rec->target));
        return;
    }
    QWidget *knopf = nullptr;
    int count = 0;
    {
        QMutexLocker lock(&lay->mutex);
        count = lay->objects.size();
        for (Gobj *o : qAsConst(lay->objects))
            if (o && o->kind == gobjKindKnopf && o->gpos && o->gpos->evsub == qint32(rec->evsub)) {
                knopf = qobject_cast<QWidget *>(o->element);
                break;
            }
    }
    if (!knopf || !kc) {
        showMsg(119, QStringLiteral("Toolbar Anz:") + num(count) + QStringLiteral("evnr:") + num(rec->evsub));
        return;
    }
    // Called after the layout's lock has ended; the widget was only looked up under it.
    kc->setStatus(knopf, char(rec->status));
}

// Sets a button's state inside a window's layouts, searching from the last layout to the first and
// stopping at the first match. A layout number of 0 in the record admits each layout of the
// window.
void R4prog::setGknopfLay(KcgknopfstaClass *rec)
{
    if (!rec)
        return;
    KnopfCreator *kc = Creators::knopfe();
    R4winClass *win = nullptr;
    for (R4winClass *w : windows())
        if (w->evnr == qint32(rec->parevnr)) {
            win = w;
            break;
        }
    if (win && kc) {
        for (int i = win->layouts.size() - 1; i >= 0; --i) {
            GlayoutData *lay = win->layouts.at(i);
            if (!lay || (rec->parlayevnr != 0 && lay->layoutNumber != qint32(rec->parlayevnr)))
                continue;
            Gobj *found = nullptr;
            {
                QMutexLocker lock(&lay->mutex);
                found = findGobj(&lay->objects, gobjKindKnopf, qint32(rec->evsub));
                // The cells are searched only when the layout's own objects do not hold the
                // button.
                for (int c = 0; !found && c < lay->cells.size(); ++c)
                    found = findGobj(&lay->cells.at(c)->objects, gobjKindKnopf, qint32(rec->evsub));
            }
            if (!found)
                continue;
            // Read before the new state is set, because the test below needs to see a button
            // leaving the hidden state as well as one entering it.
            const quint8 old = static_cast<KcgknopfClass *>(found)->status;
            if (auto *w = qobject_cast<QWidget *>(found->element))
                kc->setStatus(w, char(rec->status));
            else
                static_cast<KcgknopfClass *>(found)->status = rec->status;
            // a button that appears or disappears changes the layout's room
            if (old == stateHidden || rec->status == stateHidden)
                lay->needsLayout = 1;
            return;
        }
    }
    // Reached when the window, the creator or the button is not found.
    showMsg(157, QStringLiteral("parevnr:") + num(rec->parevnr) + QStringLiteral(" evnr:") + num(rec->evsub)
                     + QStringLiteral(" paylayevnr:") + num(rec->parlayevnr));
}

// Sets a title bar button's state through its widget. A window with the right number but no title
// widget is passed over and the search goes on; a missing title, button or widget ends in message
// 120.
void R4prog::setGknopfTitel(KcgknopfstaClass *rec)
{
    if (!rec)
        return;
    KnopfCreator *kc = Creators::knopfe();
    QWidget *titel = nullptr;
    for (R4winClass *w : windows())
        if (w->evnr == qint32(rec->parevnr) && w->titelWidget) {
            titel = w->titelWidget.data();
            break;
        }
    KcgknopfClass *knopf = titel && kc ? kc->titelKnopf(titel, qint32(rec->evsub)) : nullptr;
    auto *w = knopf ? qobject_cast<QWidget *>(knopf->element) : nullptr;
    if (!w) {
        showMsg(120, QStringLiteral("parevnr:") + num(rec->parevnr) + QStringLiteral(" evnr:") + num(rec->evsub)
                         + QStringLiteral(" typ:") + num(rec->target));
        return;
    }
    kc->setStatus(w, char(rec->status));
}

// Looks up the record of a title bar button and changes nothing. The result is null, with message
// 730, when the window, its title widget, the creator or the button is missing; callers must test
// it. A null window is reported as evnr 0.
KcgknopfClass *R4prog::getGknopfTitel(R4winClass *win, int number)
{
    KnopfCreator *kc = Creators::knopfe();
    QWidget *titel = win ? win->titelWidget.data() : nullptr;
    KcgknopfClass *knopf = titel && kc ? kc->titelKnopf(titel, number) : nullptr;
    if (!knopf)
        showMsg(730, QStringLiteral("evnr:") + num(win ? win->evnr : 0) + QStringLiteral(" evsub:") + num(number));
    return knopf;
}
