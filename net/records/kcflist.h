// kcflist.h: KcflistClass, the definition of a server list (kcflist, f 8).
#pragma once

#include "net/records/kcwclasses.h"
#include "net/wire/kcflist.h"

#include <QString>

class KcflistClass {
public:
    KcflistClass() = default;
    // A received record of len bytes, zero-filled up to its 13,240 bytes; texts UTF-8.
    KcflistClass(const uchar *rec, quint32 len);

    // The window part: the list's number, its window function (1 or 6 create, 2 or 7
    // close, 4 hide, 5 update, 8 re-initialise, 22 re-sort) and its title.
    qint32 listNumber() const { return wwin.evnr; }
    quint8 windowFkt() const { return wwin.fkt; }
    void setWindowFkt(quint8 fkt) { wwin.fkt = fkt; }
    QString title() const { return wwin.title; }
    void setTitle(const QString &title) { wwin.title = title; }
    // Title-bar buttons converted: the window part's count, at most twelve.
    int knopfCount() const { return wwin.knoCount; }
    // The column count and the icon count, at most 48 each.
    int colCount() const { return cols; }
    int iconCount() const { return icons; }
    // Bytes 10 to 19, 28 and 32 of the record, and per-column bytes by meaning.
    quint8 listFlags() const { return bytes8[10 - 8]; }    // 0x01 icons in column 0, 0x04 column 0
                                                            //   names its icon, 0x08 icon rows, 0x10 no title
    quint8 listFlags2() const { return bytes8[11 - 8]; }   // 0x01 clicks keep marks, 0x04 tree levels,
                                                            //   0x10 first list icon joins column 0's names
    qint8 retCol() const { return qint8(bytes8[12 - 8]); }
    qint8 sortCol() const { return qint8(bytes8[15 - 8]); }
    void setSortCol(qint8 c) { bytes8[15 - 8] = quint8(c); }
    bool sortDesc() const { return bytes8[16 - 8] != 0; }
    void setSortDesc(bool desc) { bytes8[16 - 8] = desc ? 1 : 0; }
    quint8 searchFlags() const { return bytes8[18 - 8]; }  // 0x01 filter, 0x02 case, 0x04 active
    void setSearchFlags(quint8 flags) { bytes8[18 - 8] = flags; }
    quint8 searchCol() const { return bytes8[19 - 8]; }
    void setSearchCol(quint8 c) { bytes8[19 - 8] = c; }
    qint32 selRowId() const { return int28; }
    double rowPadMm() const;                                // millimetres around icons in icon rows
    quint8 colDec(int c) const { return colByte2336[c]; }
    quint8 colFlags(int c) const { return colByte2432[c]; } // 0x01 highlighted title, 0x02 icon name,
                                                            //   0x04 icon number

    kchcmdTyp hdr{};                          // as received, length included
    quint8 bytes8[12] = {};                   // bytes 8..19 as sent
    qint32 rowCount = 0;                      // rows of the list; set before each display update
    qint32 int28 = 0;
    quint8 bytes32[16] = {};
    QString icon[KCF_LIST_COLS];              // icon names, up to the icon count
    QString searchText;
    qint32 int1624[3] = {};
    double colWidth[KCF_LIST_COLS] = {};      // mm; up to the column count
    quint16 colLen[KCF_LIST_COLS] = {};       // cell bytes per column
    quint8 colType[KCF_LIST_COLS] = {};       // type letters; below '0' taken as 'X'
    quint8 colByte2336[KCF_LIST_COLS] = {};
    quint8 colByte2384[KCF_LIST_COLS] = {};
    quint8 colByte2432[KCF_LIST_COLS] = {};
    QString colTitle[KCF_LIST_COLS];
    QString colText[KCF_LIST_COLS];
    // The window part and the title-bar buttons for the window that will show the
    // list: the first knopfCount() buttons, the others empty.
    Kc_wwinClass wwin;
    Kc_wknoClass wkno[KCF_LIST_KNOPFE];

private:
    int cols = 0;
    int icons = 0;
};
