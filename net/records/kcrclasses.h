// kcrclasses.h: converters of the received calendar records (group r) into the
// record classes the platform calendar reads.
#pragma once

#include "core/kkcalendar_records.h"
#include "net/wire/kcr.h"

// A calendar header of len bytes (zero-filled up to 488); texts UTF-8.
KcricalvcClass readKcricalvc(const uchar *rec, quint32 len);
// A calendar event of len bytes (zero-filled up to 1752); texts UTF-8.
KcricalveClass readKcricalve(const uchar *rec, quint32 len);
