// kkcc_date.cpp: date and time field conversions of kkcc. Not carried yet: every
// entry point answers KKCC_ERR_UNSUPPORTED.
#include "base/kkcc_intern.h"

int kkccDigitsToDate(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromTimeText(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromMinuteCount(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromDateText(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromCalendarParts(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccFromMinuteTime(KkccCall &)
{
    return KKCC_ERR_UNSUPPORTED;
}

int kkccNumberToDate(KkccCall &, int64_t, int)
{
    return KKCC_ERR_UNSUPPORTED;
}
