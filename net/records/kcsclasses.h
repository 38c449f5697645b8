// kcsclasses.h: record classes of the group-s answers to the client's requests: the
// icon answer, the file answer and the line marks of a source editor.
#pragma once

#include "net/wire/kch.h"

#include <QString>
#include <QtGlobal>
#include <memory>

struct FeditData;

// kcsicon: what the server says about an icon the client asked for.
class KcsiconClass {
public:
    // Converts a received record of len bytes (zero-filled up to 312).
    KcsiconClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint8 art = 0;         // 0 icon follows, 1 error, 2 nothing, 3 directory, 4 changed
    quint16 size = 0;       // pixels
    qint32 wert12 = 0;      // carried, not interpreted
    qint32 wert16 = 0;
    qint32 wert20 = 0;
    QString name;           // icon name (UTF-8)
    QString text;           // message (UTF-8)
};

// kcsfile: the server's answer to the first queued file request.
class KcsfileClass {
public:
    // One end of the transfer: two values and two ints carried raw, the path as text.
    struct Block {
        qint64 wert = 0;
        qint64 size = 0;
        qint32 wert16 = 0;
        qint32 wert20 = 0;
        QString path;
    };
    // Converts a received record of len bytes (zero-filled up to 848). The client
    // path is read as 8-bit text, the server path and the message as UTF-8.
    KcsfileClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    qint32 answer = 0;      // 0 accepted, 2 create the local file only, else refused
    quint8 evtyp = 0;
    quint8 evfkt = 0;       // 109: a refusal is not shown
    quint32 parevnr = 0;
    qint32 nr3 = 0;
    quint32 evsub = 0;
    Block server;
    Block client;
    QString text;
};

// kcsedit: line marks for an open source editor.
class KcseditClass {
public:
    static constexpr int lineMax = 1000;
    // Converts a received record of len bytes (zero-filled up to 4024).
    KcseditClass(const uchar *rec, quint32 len);

    kchcmdTyp hdr;
    quint16 art = 0;        // mark kind
    qint32 evnr = 0;        // the source editor
    qint32 count = 0;       // as received; lineCount() is what the lines hold
    quint8 lines[4 * lineMax] = {};   // int32 line numbers, little-endian, raw
    // The editor's data side, held while the record travels to the controller, so
    // the editor the event names stays valid even when it closes meanwhile.
    std::shared_ptr<FeditData> editor;

    // The count capped to the lines the record holds (0 for a negative count).
    int lineCount() const;
    // Line i (1-based number as sent), 0 <= i < lineCount().
    qint32 line(int i) const;
};
