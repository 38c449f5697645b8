// testrecords_menu.h: menu and tool-menu records the scripted server sends.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>

namespace TestRec {

// One menu entry as the server sends it (kcfmenu, f 4, 624 bytes).
struct MenuEntry {
    quint8 fkt = 3;           // 1, 8 begin; 2 begin the tool menu; 4 replace; 5 show; else append
    quint8 kind = 0;          // 2 the tool menu
    qint32 menuEvnr = 0;      // u32 at 20
    qint32 entry = 0;         // u32 at 24
    QString label;            // at 80, 32 bytes
    QString tip;              // at 112, 512 bytes
    QString icon;             // at 48, 32 bytes
    quint8 flags = 0;         // byte 10: 4 icon, 8 checkable, 0x40 menu arrow
    quint8 state = 0;         // byte 11: 2 checked or pressed, 3 hidden
    quint8 layoutFlags = 0;   // byte 15: bit 1 a vertical tool bar
};
QByteArray kcfmenuEntry(const MenuEntry &e);

// A whole tool menu: begin (entry 0), one entry per label, show.
QList<QByteArray> toolMenu(qint32 menuEvnr, const QStringList &labels, quint8 layoutFlags = 0,
                           const QList<quint8> &states = {});

// A whole context menu: begin, title (entry 1), one item per label from entry 2, show.
QList<QByteArray> contextMenu(qint32 menuEvnr, const QString &title, const QStringList &labels);

} // namespace TestRec
