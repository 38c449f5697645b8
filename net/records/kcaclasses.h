// kcaclasses.h: record classes of the login group a.
#pragma once

#include "net/wire/kca.h"

#include <QByteArray>
#include <QString>

// The server's answer to a login; the last one lives in the global state.
class KcasloginClass {
public:
    KcasloginClass();
    // Converts a received record of len bytes (zero-filled up to 336 bytes); texts by
    // the record's text flag.
    KcasloginClass(const uchar *rec, quint32 len);
    ~KcasloginClass();

    kchcmdTyp hdr;
    quint8 result = 0;          // 0 logged in, else the refusal as the server gave it
    quint8 byte9 = 0;
    QString message;            // the server's message, shown on a refusal
    QString user;               // the user name as the server knows it
    QString text4;
    QString host;               // the server's host name
    QString tokenText;          // the token as text
    quint8 serverVersion[3] = {};
    quint8 kept233[4] = {};
    quint8 newMainVersion = 0;  // main version of a newer client on the server, 0 none
    quint8 kept238 = 0;
    quint8 kept240[16] = {};
    quint8 kept256 = 0;
    quint32 installSize = 0;    // bytes of the client installation on the server
    QByteArray token;           // the 48 raw token bytes
    quint32 installTime = 0;    // uzeit of that installation, 0 when none
};
