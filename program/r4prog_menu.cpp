// r4prog_menu.cpp: the controller's menus: the server's context menus, the client's
// own menus of text-table entries (the main menu) and what the main menu does.
#include "program/r4prog.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/ptx.h"
#include "net/records/glayoutdata.h"
#include "net/records/kcgpos.h"
#include "net/records/kcgshapes.h"
#include "net/gobjcreators.h"
#include "net/sercom.h"
#include "net/wire/kce.h"
#include "net/wire/kcgshape.h"
#include "program/r4icon.h"
#include "program/r4win.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstring>

namespace {
constexpr quint8 entryIcon = 0x04;        // menu entry flags
constexpr quint8 entryCheckable = 0x08;
constexpr quint8 stateChecked = 2;        // menu entry states
constexpr quint8 stateHidden = 3;
constexpr int menuFontNr = -6;
// The value of QFont::Bold on the font weight scale used here.
constexpr int boldWeight = 75;
constexpr quint8 helpAction = 15;         // a manual chapter of the program
} // namespace

QWidget *R4prog::getOpenMenu() const { return openMenu.data(); }

// Brings an action to the state of its entry. Text, tip and visibility are set on each call, while
// icon and check mark change only if the entry's flags ask for them.
void R4prog::setFmenu(QAction *action, const KcfmenuClass &entry)
{
    if (!action)
        return;
    action->setText(entry.label);
    action->setToolTip(entry.tip);
    if (entry.flags & entryIcon) {
        R4IconParms parms;
        parms.name = entry.icon;
        // An icon that cannot be had leaves the action with the one it has.
        if (QIcon *icon = getIcon(&parms))
            action->setIcon(*icon);
        // Asks for the icon explicitly, since some platforms leave icons out of menus by default.
        action->setIconVisibleInMenu(true);
    }
    if (entry.flags & entryCheckable) {
        // Comes before setChecked, because only a checkable action can be checked.
        action->setCheckable(true);
        action->setChecked(entry.state == stateChecked);
    }
    action->setVisible(entry.state != stateHidden);
}

// Shows the menu, waits for the choice and deletes the menu. Returns the number stored in the
// chosen action, 0 when nothing was chosen or the menu was deleted meanwhile, and -1 when the
// controller itself has gone. Actions therefore need a number other than 0 to be told from no
// choice, and a caller that gets -1 must not touch its members.
int R4prog::popupMenu(QMenu *menu)
{
    QPoint at = QCursor::pos();
    // a finger on the screen: the menu comes where it touches
    if (!Conv::touchPoints.isEmpty() && Conv::touchPoints.first().state() != Qt::TouchPointReleased)
        at = Conv::touchPoints.first().lastScreenPos().toPoint();
    // Both guards are set before the loop starts; afterwards they tell whether this object and the
    // menu still exist.
    QPointer<R4prog> self(this);
    QPointer<QMenu> guard(menu);
    openMenu = menu;
    // a loop of its own: anything, this controller's end included, may happen meanwhile
    QAction *chosen = menu->exec(at);
    if (!self)
        return -1;
    openMenu.clear();
    // A menu that is already gone, for instance with its parent widget, must not be deleted again,
    // and its actions cannot be read.
    if (!guard)
        return 0;
    const int data = chosen ? chosen->data().toInt() : 0;
    delete menu;
    return data;
}

// Shows the menu kept at this index and sends the choice to the server. The first record supplies
// the menu's number, the second its title, and the choices start at the third, so five records
// give three choices. Closing the menu without choosing also sends an event, with evsub 0.
void R4prog::showMenuKontext(int index, char kind)
{
    QList<KcfmenuClass> entries;
    {
        // The lock covers only the copying. The menu is built and shown from the copy, so other
        // users of the list need not wait for the choice.
        QMutexLocker lock(&winMutex);
        if (index < 0 || index >= menus.win.size()) {
            DwoPrt::write(QStringLiteral("R4prog: no context menu at index %1").arg(index), 'F');
            return;
        }
        menus.win[index].actions.clear();
        entries = menus.win.at(index).recs;
    }
    if (entries.isEmpty())
        return;
    const qint32 menuEvnr = entries.first().winEvnr;
    // value() yields an empty record when there is only one, where at() would fail.
    const KcfmenuClass title = entries.value(1);
    QWidget *parent = topSplitterWidget ? topSplitterWidget.data() : mainWidget.load();
    auto *menu = new QMenu(title.label, parent);   // deleted after the choice
    QFont *font = getFont(menuFontNr);
    if (font)
        menu->setFont(*font);
    menu->setToolTipsVisible(true);
    QAction *section = menu->addSection(title.label);
    section->setToolTip(title.tip);
    if (font)
        section->setFont(*font);
    QList<QAction *> actions;
    // a menu of fewer than three entries has its title and nothing to choose
    if (entries.size() >= 3) {
        for (int i = 2; i < entries.size(); ++i) {
            const KcfmenuClass &e = entries.at(i);
            QAction *a = menu->addAction(e.label);
            setFmenu(a, e);
            // The entry's number travels in the action, and popupMenu hands it back as the choice.
            a->setData(e.entry);
            a->setToolTip(e.tip);
            actions.append(a);
        }
    }
    {
        // The list was unlocked while the menu was built, so the index is tested again.
        QMutexLocker lock(&winMutex);
        if (index < menus.win.size())
            menus.win[index].actions = actions;
    }
    const int chosen = popupMenu(menu);
    if (chosen < 0)
        return;   // the controller has gone
    {
        // popupMenu has deleted the menu together with its actions; the stored pointers must go
        // too. The list may have shrunk during the menu's loop, hence the new test of the index.
        QMutexLocker lock(&winMutex);
        if (index < menus.win.size())
            menus.win[index].actions.clear();
    }
    kceeventTyp *ev = getEevent(nullptr);
    if (!ev)
        return;
    ev->evnr = quint32(menuEvnr);
    ev->evsub = chosen;
    ev->evtyp = quint8(kind);
    sendCmd(&ev->hdr, true, true);
}

void R4prog::showMenuMore()
{
    // the more menu was made with the tool bar under the tool menu's number; a
    // context menu the server defined before stands in front of it in the list
    int index = 0;
    {
        QMutexLocker lock(&winMutex);
        // The same number that showMenuTool gave the more menu when it added it to the list.
        const qint32 toolEvnr = menus.tool.isEmpty() ? 0 : menus.tool.first().winEvnr;
        for (int i = 0; i < menus.win.size(); ++i)
            if (menus.win.at(i).evnr == toolEvnr) {
                index = i;
                break;
            }
        if (menus.win.isEmpty())
            return;
    }
    // Called after the lock's block has ended, because showMenuKontext takes the same mutex. The 3
    // becomes the event's evtyp.
    showMenuKontext(index, 3);
}

// Builds a menu from consecutive entries of the text table and returns the position of the choice,
// counted from 1. With firstId 500 the third entry has text 502 and returns 3. No choice gives 0,
// and so does the -1 of popupMenu.
int R4prog::showMenuIntern(int titleId, int firstId, int count, QWidget *parent)
{
    const Ptx *ptx = base->ptxDwo;
    // Without a text table the number itself serves as the short text, and the long text is empty.
    auto tx = [ptx](int id) { return ptx ? ptx->getTx(id) : QString::number(id); };
    auto ltx = [ptx](int id) { return ptx ? ptx->getLtx(id, 1) : QString(); };
    auto *menu = new QMenu(tx(titleId), parent);   // deleted after the choice
    menu->setToolTipsVisible(true);
    // A copy, so that the bold weight does not alter the font getFont hands out.
    QFont bold = menu->font();
    if (QFont *f = getFont(menuFontNr))
        bold = *f;
    bold.setWeight(boldWeight);
    menu->setFont(bold);
    QAction *section = menu->addSection(tx(titleId));
    section->setToolTip(ltx(titleId));
    section->setFont(bold);
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        R4IconParms parms;
        parms.name = tx(id);   // the short text names the icon
        QIcon *icon = getIcon(&parms);
        // A long text may hold label and tip parted by a colon: "Close:Ends the program" becomes
        // the entry Close with that tip. Without a colon the whole text is the label, and parts
        // after a second colon are dropped.
        const QStringList parts = ltx(id).split(QLatin1Char(':'));
        QAction *a = menu->addAction(parts.size() < 2 ? ltx(id) : parts.at(0));
        if (parts.size() >= 2)
            a->setToolTip(parts.at(1));
        if (icon)
            a->setIcon(*icon);
        a->setIconVisibleInMenu(true);
        // Counted from 1, because popupMenu uses 0 for no choice.
        a->setData(i + 1);
    }
    return std::max(popupMenu(menu), 0);
}

// Carries out a choice by its position in the menu; 0 and unknown numbers do nothing. Whether the
// main window is shown decides how windows change places: if so they are raised and lowered,
// otherwise restored and minimized.
void R4prog::doMainMenu(int choice)
{
    QWidget *mw = mainWidget.load();
    auto *mainwin = qobject_cast<QWidget *>(Sercom::getMainwin());
    const bool mainShown = hwinfo.flags & hwFlagMainShown;
    switch (choice) {
    case 1:   // the running programs
        if (mainShown) {
            if (mainwin) {
                mainwin->raise();
                mainwin->update();
            }
            if (mw)
                mw->lower();
        } else {
            if (mainwin)
                mainwin->showNormal();
            if (mw)
                mw->showMinimized();
        }
        return;
    case 2:   // chapters of the program's manual
    case 3:
    case 4: {
        kceeventTyp *ev = getEevent(nullptr);
        if (!ev)
            return;
        // Indexed by choice - 2: choices 2, 3 and 4 ask for chapters 3, 4 and 8.
        static const int chapters[] = {3, 4, 8};
        ev->evnr = 0;
        ev->evsub = chapters[choice - 2];
        ev->evtyp = 0;
        ev->evfkt = helpAction;
        Conv::cpyKKString(programName(), reinterpret_cast<uchar *>(ev->text), int(sizeof ev->text));
        sendCmd(&ev->hdr, true, true);
        return;
    }
    case 5: {   // a picture of the program's window into the clipboard
        if (!mw)
            return;
        getSound(QStringLiteral("KW/sounds/camera-shutter.wav"), true);
        const QPixmap shot = mw->grab();
        // Leaves out the last column and row: a grab of 800 by 600 pixels becomes 799 by 599.
        const QPixmap picture = shot.copy(0, 0, shot.width() - 1, shot.height() - 1);
        if (QClipboard *cb = QGuiApplication::clipboard())
            cb->setPixmap(picture);
        return;
    }
    case 6:
        if (mw) {
            if (mainShown)
                mw->lower();
            else
                mw->showMinimized();
        }
        return;
    case 7:
        // With a sercom the end goes through progEndeCmd and the window stays visible. Without one
        // the controller marks itself as ending and stops its windows from painting and from
        // passing events through its filter.
        if (sercom) {
            progEndeCmd();
            checkUpdateEnabled(true);
            if (mw) {
                mw->setVisible(true);
                mw->show();
            }
        } else {
            ending.store(true);
            if (mw)
                mw->setUpdatesEnabled(false);
            for (R4winClass *win : windows()) {
                if (QWidget *w = win->widget.data()) {
                    w->removeEventFilter(this);
                    w->setUpdatesEnabled(false);
                }
            }
        }
        return;
    default:
        return;
    }
}

// Returns the first object of this kind and number, passing over null entries and objects without
// a position block. It takes no lock itself; setGknopfLay calls it with the layout's mutex held.
Gobj *R4prog::findGobj(const QList<Gobj *> *list, char kind, int number)
{
    if (!list)
        return nullptr;
    for (Gobj *o : *list)
        if (o && o->kind == kind && o->gpos && o->gpos->evsub == number)
            return o;
    return nullptr;
}

// Makes a spacer as if the server had sent one: a zeroed record with its length in the first four
// bytes, then the group 'g' and the kind, goes through the general object creator.
void R4prog::addSpacer(GlayoutData *layout)
{
    if (!layout)
        return;
    QByteArray raw(int(sizeof(kcgspaceTyp)), '\0');
    auto *rec = reinterpret_cast<uchar *>(raw.data());
    const quint32 len = sizeof(kcgspaceTyp);
    std::memcpy(rec, &len, sizeof len);
    rec[4] = 'g';
    rec[5] = quint8(gobjKindSpace);
    Gobj *obj = GobjCreators::create(rec, len, this);
    // The creator returns the base class, so the type is checked before use; an object of another
    // type is deleted here because no layout has taken it.
    auto *space = dynamic_cast<KcgspaceClass *>(obj);
    if (!space) {
        delete obj;
        return;
    }
    // The spacer stands in both lists under one lock. The second list lets setToolMenu reset
    // spacers without searching all objects.
    QMutexLocker lock(&layout->mutex);
    layout->objects.append(space);   // the layout owns it
    layout->spacers.append(space);
    layout->needsLayout = 1;
}
