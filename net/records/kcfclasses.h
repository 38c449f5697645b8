// kcfclasses.h: record classes of the function-window commands (group f).
#pragma once

#include "net/wire/kcf.h"

#include <QString>

// Event number of the connection's own reconnect question.
constexpr int reconnectQuestionNr = 20001;

// A choice dialog: from a kcfausw record, or filled by the client for its own questions.
class KcfauswClass {
public:
    static constexpr int maxChoices = 10;
    KcfauswClass();
    // Converts a received record of len bytes (zero-filled up to the wire size); texts UTF-8.
    KcfauswClass(const uchar *rec, quint32 len);
    ~KcfauswClass();
    // The number of choices a dialog shows: at least one, at most ten.
    int shownChoices() const;

    kchcmdTyp hdr;
    qint32 number = 0;
    quint8 kind = 0;
    quint8 count = 0;
    QString title;
    QString text2;
    QString choice[maxChoices];
    quint8 choiceByte[maxChoices] = {};
    QString choiceLong[maxChoices];
    QString message;
};
