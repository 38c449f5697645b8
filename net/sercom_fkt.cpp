// sercom_fkt.cpp: handler of command group f (function-window commands): the
// command table, menus, trees, editors and the end of a command block. Lists are in
// sercom_list.cpp.
#include "net/sercom.h"

#include "net/events/events.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/feditdata.h"
#include "net/records/fmenulists.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/records/r4ftree.h"
#include "net/wire/kcf.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

namespace {
// Event types of the controller (EventObject unless said otherwise).
constexpr int auswType = 1020;          // 0; KcfauswClass (owned); posted
constexpr int kontextMenuType = 1022;   // EventType: the window menu's index; hand-off
constexpr int toolMenuType = 1023;      // EventType: 0; hand-off
constexpr int treeType = 1024;          // tree index; KcftreeClass (owned but on create); the tree
constexpr int webvType = 1025;          // 0; KcfwebvClass (owned); hand-off
constexpr int dialogType = 1026;        // 0; KcfdialogClass (owned); posted
constexpr int blockEndType = 1030;      // 0; the 16-byte kcfcmd copy (owned); hand-off
constexpr int editType = 1031;          // -1; KcfeditClass (owned); the editor's data or none; hand-off
constexpr int vlistType = 1032;         // 0; KcfvlistClass (owned); posted
constexpr int editFktType = 1033;       // 0; KcfeditfktClass (owned); hand-off only for code 37
constexpr int icoEditType = 1034;       // -1; KcficoeditClass (owned); the editor's data or none; hand-off
constexpr int icoEditFktType = 1035;    // 0; KcficoeditfktClass (owned); posted
constexpr int showType = 1036;          // 0; KcfshowClass (owned); posted
constexpr int soundType = 1038;         // 0; KcfsoundClass (owned); posted
constexpr int callType = 1044;          // 0; KcfcallClass (owned); posted
constexpr int medvType = 1046;          // 0; KcfmedvClass (owned); hand-off

QString num(qint64 n) { return QString::number(n); }

template <class T>
T *convert(kchcmdTyp *hcmd)
{
    return new T(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
}
} // namespace

void Sercom::processFkt(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 1: deliverFkt(EventObject::carrying(auswType, 0, convert<KcfauswClass>(hcmd)), nullptr); break;
    case 3: deliverFkt(new EventFmelde(convert<KcfmeldeClass>(hcmd)), nullptr); break;
    case 4: fktMenu(hcmd); break;
    case 5: fktTree(hcmd); break;
    case 6: {
        auto *ev = EventObject::carrying(webvType, 0, convert<KcfwebvClass>(hcmd));
        deliverFkt(ev, &ev->handOff);
        break;
    }
    case 7: deliverFkt(EventObject::carrying(dialogType, 0, convert<KcfdialogClass>(hcmd)), nullptr); break;
    case 8: fktList(hcmd); break;
    case 9: fktListRow(hcmd); break;
    case 10: fktCmd(hcmd); break;
    case 11: fktEdit(hcmd); break;
    case 12: deliverFkt(EventObject::carrying(vlistType, 0, convert<KcfvlistClass>(hcmd)), nullptr); break;
    case 13: fktEditFkt(hcmd); break;
    case 14: fktIcoEdit(hcmd); break;
    case 15: fktIcoEditFkt(hcmd); break;
    case 16: deliverFkt(EventObject::carrying(showType, 0, convert<KcfshowClass>(hcmd)), nullptr); break;
    case 17: break;   // functions of a shown file: nothing to do, and nothing to say
    case 18: deliverFkt(EventObject::carrying(soundType, 0, convert<KcfsoundClass>(hcmd)), nullptr); break;
    case 19: deliverFkt(EventObject::carrying(callType, 0, convert<KcfcallClass>(hcmd)), nullptr); break;
    case 20: {
        auto *ev = EventObject::carrying(medvType, 0, convert<KcfmedvClass>(hcmd));
        deliverFkt(ev, &ev->handOff);
        break;
    }
    default: wrongPacket('w', hcmd); break;   // 0, 2 ("frei") and above 20
    }
}

void Sercom::deliverFkt(QEvent *ev, HandOff *handOff)
{
    QObject *target = r4prog ? r4prog->linkObject() : nullptr;
    if (!target) {
        delete ev;
        return;
    }
    if (handOff)
        postAndWait(target, ev, *handOff);
    else
        QCoreApplication::postEvent(target, ev);
}

// The end of a block of commands: the controller lays out and shows its windows
// before the next record is read.
void Sercom::fktCmd(kchcmdTyp *hcmd)
{
    auto *rec = new kcfcmdTyp;
    copyRecord(*rec, reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    auto *ev = EventObject::carrying(blockEndType, 0, rec);
    deliverFkt(ev, &ev->handOff);
}

void Sercom::fktMenu(kchcmdTyp *hcmd)
{
    const KcfmenuClass rec(reinterpret_cast<const uchar *>(hcmd), hcmd->len);
    if (!r4prog || !r4prog->menuLists())
        return;
    const bool fresh = rec.fkt == 1 || rec.fkt == 2 || rec.fkt == 8;
    int missing = 0;        // the number of the message to show, after the lock
    EventType *show = nullptr;
    {
        WinListLock lock(r4prog);
        FmenuLists &menus = *r4prog->menuLists();
        QList<KcfmenuClass> *target = nullptr;
        int winIndex = -1;
        if (rec.kind == KcfmenuClass::toolMenu) {
            target = &menus.tool;
            if (fresh)
                target->clear();
        } else {
            for (int i = 0; i < menus.win.size() && winIndex < 0; ++i)
                if (menus.win.at(i).evnr == rec.winEvnr)
                    winIndex = i;
            if (rec.fkt == 1 || rec.fkt == 8) {
                if (winIndex < 0) {
                    menus.win.append(FmenuWin{rec.winEvnr, {}, {}});
                    winIndex = menus.win.size() - 1;
                } else {
                    menus.win[winIndex].recs.clear();
                }
            }
            if (winIndex >= 0)
                target = &menus.win[winIndex].recs;
        }
        if (!target || (rec.fkt == 5 && target->isEmpty())) {
            // nothing to update or show: an empty menu would show nothing either
            missing = 100;
        } else if (rec.fkt == 5) {
            if (target->first().kind == KcfmenuClass::toolMenu)
                show = new EventType(toolMenuType, 0);
            else
                show = new EventType(kontextMenuType, winIndex);
        } else if (rec.fkt == 4) {
            auto it = std::find_if(target->begin(), target->end(),
                                   [&](const KcfmenuClass &m) { return m.entry == rec.entry; });
            if (it != target->end())
                *it = rec;
            else
                missing = 177;
        } else {
            target->append(rec);
        }
    }
    if (missing == 100)
        showMsg(100, QStringLiteral("evnr:") + num(rec.winEvnr) + rec.label);
    else if (missing == 177)
        showMsg(177, QStringLiteral("evnr:") + num(rec.winEvnr) + QStringLiteral("evsub:") + num(rec.entry)
                         + rec.label);
    if (show)
        deliverFkt(show, &show->handOff);
}

void Sercom::fktTree(kchcmdTyp *hcmd)
{
    std::unique_ptr<KcftreeClass> rec(convert<KcftreeClass>(hcmd));
    QObject *target = r4prog ? r4prog->linkObject() : nullptr;
    if (!target)
        return;
    const quint8 fkt = rec->windowFkt();
    if (KcfwinPart::isCreate(fkt)) {
        KcftreeClass *named = rec.get();
        auto tree = std::make_unique<R4Ftree>(rec.release());
        // a view's model belongs to the GUI thread: both go there before anyone sees them
        tree->moveToThreadOf(target);
        R4Ftree *listed = tree.get();
        const int index = r4prog->appendFtree(listed);
        if (index < 0)
            return;
        tree.release();   // the controller's from now on
        // the tree owns its record: the event only names it; the second pointer is the
        // tree's lookup side, as for an update
        auto *ev = new EventObject(treeType, index, named, static_cast<FtreeData *>(listed));
        deliverFkt(ev, &ev->handOff);
        return;
    }
    const qint32 evnr = rec->winEvnr();
    const QList<FtreeData *> trees = r4prog->ftrees();
    int at = -1;
    for (int i = 0; i < trees.size() && at < 0; ++i)
        if (trees.at(i) && trees.at(i)->evnr == evnr && !trees.at(i)->closing)
            at = i;
    if (at < 0) {
        showMsg(108, QStringLiteral("evnr:") + num(evnr) + QLatin1Char(' ') + rec->wwin.title);
        return;
    }
    FtreeData *tree = trees.at(at);
    tree->index = at;
    // the record is swapped by the controller: the GUI may be reading the old one now
    auto *ev = EventObject::carrying(treeType, at, rec.release(), tree);
    if (KcfwinPart::isClose(fkt)) {
        r4prog->setLastFtree(nullptr);
        tree->closing = 1;
        deliverFkt(ev, &ev->handOff);
    } else {
        deliverFkt(ev, nullptr);
    }
}

void Sercom::fktEdit(kchcmdTyp *hcmd)
{
    std::unique_ptr<KcfeditClass> rec(convert<KcfeditClass>(hcmd));
    std::shared_ptr<FeditData> editor;
    if (!KcfwinPart::isCreate(rec->windowFkt()))
        editor = getFedit(rec->winEvnr());   // a miss is reported and still goes on
    // the data side stays whole while this thread waits, since it holds it
    auto *ev = EventObject::carrying(editType, -1, rec.release(), editor.get());
    deliverFkt(ev, &ev->handOff);
    // no editor is remembered between records: the controller may have made, closed
    // or retitled editors meanwhile
}

void Sercom::fktIcoEdit(kchcmdTyp *hcmd)
{
    std::unique_ptr<KcficoeditClass> rec(convert<KcficoeditClass>(hcmd));
    std::shared_ptr<FicoEditData> editor;
    if (!KcfwinPart::isCreate(rec->windowFkt()))
        editor = getFicoEdit(rec->winEvnr());
    auto *ev = EventObject::carrying(icoEditType, -1, rec.release(), editor.get());
    deliverFkt(ev, &ev->handOff);
}

void Sercom::fktEditFkt(kchcmdTyp *hcmd)
{
    std::unique_ptr<KcfeditfktClass> rec(convert<KcfeditfktClass>(hcmd));
    const std::shared_ptr<FeditData> editor = getFedit(rec->number);
    if (!editor)
        return;
    if (rec->code == KcfeditfktClass::compareView) {
        auto *ev = EventObject::carrying(editFktType, 0, rec.release(), editor.get());
        deliverFkt(ev, &ev->handOff);
        return;
    }
    // posted: the editor may close before the controller gets to it, so the
    // controller finds it by the record's number
    deliverFkt(EventObject::carrying(editFktType, 0, rec.release()), nullptr);
}

void Sercom::fktIcoEditFkt(kchcmdTyp *hcmd)
{
    std::unique_ptr<KcficoeditfktClass> rec(convert<KcficoeditfktClass>(hcmd));
    if (!getFicoEdit(rec->number))
        return;
    deliverFkt(EventObject::carrying(icoEditFktType, 0, rec.release()), nullptr);
}
