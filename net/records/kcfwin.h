// kcfwin.h: record classes of the group-f records that open a window of their own:
// tree, web view, source editor, icon editor, shown file and media view. Texts are
// UTF-8 whatever the header's text flag says.
#pragma once

#include "net/records/kcwclasses.h"
#include "net/wire/kcfwin.h"

#include <QString>

class RecordBytes;

// What every window-opening record carries: the header as received, the window part
// and the title-bar buttons (slots not converted stay empty).
class KcfwinPart {
public:
    static constexpr int knoSlots = 12;
    // The window number (the key of later commands) and the window function.
    qint32 winEvnr() const { return wwin.evnr; }
    quint8 windowFkt() const { return wwin.fkt; }
    static bool isCreate(quint8 fkt) { return fkt == 1 || fkt == 6; }
    static bool isClose(quint8 fkt) { return fkt == 2 || fkt == 7; }

    kchcmdTyp hdr{};
    Kc_wwinClass wwin;
    Kc_wknoClass wkno[knoSlots];

protected:
    // Header, window part at wwinAt and the buttons at wknoAt: all twelve slots, or
    // only the window part's count of them.
    void readWinPart(const RecordBytes &r, quint32 len, quint32 wwinAt, quint32 wknoAt, bool allKnopfe);
};

class KcftreeClass : public KcfwinPart {
public:
    static constexpr quint8 localFiles = 0x08;   // flags: the client's own file system
    KcftreeClass() = default;
    KcftreeClass(const uchar *rec, quint32 len);

    quint8 flags = 0;
    quint8 separator = 0;      // splits the root path into levels
    quint8 kind = 0;           // 1 or 2
    quint8 byte11 = 0;
    quint8 byte12 = 0;
    double double16 = 0;
    QString text1;
    QString text2;
    QString root;
};

class KcfwebvClass : public KcfwinPart {
public:
    KcfwebvClass() = default;
    KcfwebvClass(const uchar *rec, quint32 len);

    quint8 bytes8[3] = {};
    float float12 = 0;
    quint8 bytes16[8] = {};
    QString url;
};

class KcfeditClass : public KcfwinPart {
public:
    KcfeditClass() = default;
    KcfeditClass(const uchar *rec, quint32 len);

    quint8 bytes8[7] = {};
    quint8 bytes20[32] = {};
    quint8 bytes52[4] = {};
    quint8 bytes56[8] = {};
    double double64 = 0;
    QString text1;
    QString texts[7];
    QString name;              // the file's displayed name: the editor's label
    QString path;              // the file's path
    QString upPath;            // server path the editor uploads to
};

class KcficoeditClass : public KcfwinPart {
public:
    KcficoeditClass() = default;
    KcficoeditClass(const uchar *rec, quint32 len);

    quint8 bytes8[2] = {};
    qint32 int16 = 0;
    qint32 int20 = 0;
    quint8 bytes24[8] = {};
    QString name;              // the icon's name, shown in the editor
    QString path;              // the icon's server path
};

class KcfshowClass : public KcfwinPart {
public:
    static constexpr quint8 localFile = 0x10;
    KcfshowClass() = default;
    KcfshowClass(const uchar *rec, quint32 len);

    quint8 byte8 = 0;
    quint8 flags = 0;          // localFile: the path names a file on this machine; nothing is fetched
    quint8 byte10 = 0;         // show mode: 3 open, 4 open and watch, others fetch only
    qint32 int12 = 0;
    quint8 bytes16[8] = {};
    QString path;              // server path of the file; with localFile its local path
    QString text2;
};

class KcfmedvClass : public KcfwinPart {
public:
    KcfmedvClass() = default;
    KcfmedvClass(const uchar *rec, quint32 len);

    quint8 bytes8[3] = {};
    quint16 words18[3] = {};
    qint32 int24 = 0;
    qint32 int28 = 0;
    double rect[4] = {};       // mm: x, y, width, height
    QString url;
    QString info1;
    QString info2;
};
