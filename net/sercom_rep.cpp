// sercom_rep.cpp: handler of command group r as the server sends it (calendar import),
// and the calendar export and import through the platform calendar.
#include "net/sercom.h"

#include "core/basedata.h"
#include "core/kkcalendar.h"
#include "core/kkplatform.h"
#include "net/records/kcbclasses.h"
#include "net/records/kcrclasses.h"

#include <QMutexLocker>
#include <cstdlib>
#include <cstring>

namespace {
KKCalendar *platformCalendar(basedataTyp *base)
{
    return base && base->platform ? base->platform->getCalendar() : nullptr;
}
} // namespace

void Sercom::processRep(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 8: {
        KcricalveClass event = readKcricalve(recBuf, hcmd->len);
        handleIcalIn(icalHeader.get(), &event);
        break;
    }
    case 9:
        icalHeader = std::make_unique<KcricalvcClass>(readKcricalvc(recBuf, hcmd->len));
        break;
    default:
        break;   // the other replies are the client's own: nothing to do with them here
    }
}

void Sercom::handleIcal(KcbicalClass *)
{
    auto *rec = static_cast<kcricalveTyp *>(std::calloc(1, sizeof(kcricalveTyp)));
    if (!rec)
        return;
    rec->hdr.len = sizeof(kcricalveTyp);
    putU16le(reinterpret_cast<uchar *>(rec) + 4, cmdCode('r', 8));

    KKCalendar *cal = platformCalendar(base);
    // one export or import at a time per calendar: its iteration has a single cursor
    std::unique_ptr<QMutexLocker> lock;
    int n = 0;
    if (cal) {
        lock = std::make_unique<QMutexLocker>(&cal->exchangeMutex());
        cal->EventFirst();
        n = cal->EventSize();
    }
    if (n <= 0) {
        rec->status = icalNoEvents;
        sendCmd(&rec->hdr, true, false);
        std::free(rec);
        return;
    }
    // n + 1 records: the calendar's first step yields the first event again, and the
    // server counts on that form
    bool flush = false;
    for (int p = 0; p <= n; ++p) {
        rec->entry = cal->getEvent();
        const bool more = cal->EventNext();
        rec->status = !more ? icalLast : p == 0 ? icalFirst : icalFurther;
        if (!more)
            flush = true;
        sendCmd(&rec->hdr, flush, false);
        if (!more)
            break;   // one last record, also from a calendar that ends early
    }
    std::free(rec);
}

void Sercom::handleIcalIn(KcricalvcClass *header, KcricalveClass *event)
{
    if (!event)
        return;
    if (!header) {
        showMsg(725, event->title + QLatin1Char(' ') + event->start.datum);
        return;
    }
    KKCalendar *cal = platformCalendar(base);
    bool added = false;
    if (cal) {
        QMutexLocker lock(&cal->exchangeMutex());
        added = cal->addEvent(header, event);
    }
    if (!added)
        showMsg(725, QStringLiteral("Error in addEvent"));
}
