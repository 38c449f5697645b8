// testrecords_menu.cpp: menu records of the scripted server.
#include "support/testrecords_menu.h"

#include "support/testrecords.h"

#include <QList>
#include <QStringList>

namespace TestRec {

// Builds single menu records and chains them into whole menus. kcfmenuEntry() starts from the
// record kcfmenu() makes and adds the flags, state, layout flags and icon. The two list builders
// put a begin record first, then the entries, then the show record, all under one menuEvnr, so the
// list has to be sent in its order.
QByteArray kcfmenuEntry(const MenuEntry &e)
{
    QByteArray rec = kcfmenu(e.fkt, e.kind, e.menuEvnr, e.entry, e.label, e.tip);
    putU8(rec, 10, e.flags);
    putU8(rec, 11, e.state);
    putU8(rec, 15, e.layoutFlags);
    putUtf8(rec, 48, 32, e.icon);
    return rec;
}

QList<QByteArray> toolMenu(qint32 menuEvnr, const QStringList &labels, quint8 layoutFlags,
                           const QList<quint8> &states)
{
    QList<QByteArray> out;
    MenuEntry head;
    head.fkt = 2;
    head.kind = 2;
    head.menuEvnr = menuEvnr;
    head.layoutFlags = layoutFlags;
    out.append(kcfmenuEntry(head));
    for (int i = 0; i < labels.size(); ++i) {
        MenuEntry e;
        e.kind = 2;
        e.menuEvnr = menuEvnr;
        e.entry = i + 1;
        e.label = labels.at(i);
        e.tip = QStringLiteral("tip ") + labels.at(i);
        // value() yields 0 past the end of the list, so states may be shorter than labels: three
        // labels with one state leave entries 2 and 3 at state 0.
        e.state = states.value(i);
        out.append(kcfmenuEntry(e));
    }
    MenuEntry show;
    show.fkt = 5;
    show.kind = 2;
    show.menuEvnr = menuEvnr;
    out.append(kcfmenuEntry(show));
    return out;
}

QList<QByteArray> contextMenu(qint32 menuEvnr, const QString &title, const QStringList &labels)
{
    QList<QByteArray> out;
    MenuEntry head;
    head.fkt = 1;
    head.menuEvnr = menuEvnr;
    out.append(kcfmenuEntry(head));
    MenuEntry t;
    t.menuEvnr = menuEvnr;
    t.entry = 1;
    t.label = title;
    t.tip = QStringLiteral("tip ") + title;
    out.append(kcfmenuEntry(t));
    for (int i = 0; i < labels.size(); ++i) {
        MenuEntry e;
        e.menuEvnr = menuEvnr;
        // Entry 1 is the title, so the label at index 0 becomes entry 2.
        e.entry = i + 2;
        e.label = labels.at(i);
        out.append(kcfmenuEntry(e));
    }
    MenuEntry show;
    show.fkt = 5;
    show.menuEvnr = menuEvnr;
    out.append(kcfmenuEntry(show));
    return out;
}

} // namespace TestRec
