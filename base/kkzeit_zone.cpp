// kkzeit_zone.cpp: choice of the time zone: a fixed offset, or a record of the
// zone file "KW/timezones" (196-byte records: zone text and rule text).
#include "base/kkzeit.h"

#include <cstdio>
#include <cstdlib>

namespace {

void setZoneVars(const char *zone, const char *rule)
{
    if (zone) {
        setenv("TZ", zone, 1);
        setenv("TZ_NAME", zone, 1);
        setenv("TZ_RULE", rule, 1);
    } else {
        unsetenv("TZ");
        unsetenv("TZ_RULE");
        unsetenv("TZ_NAME");
    }
}

} // namespace

int kkzeit_offtime(int hours, int minutes)
{
    char zone[40];
    if (minutes != 0)
        std::snprintf(zone, sizeof zone, "KKT%d:%d", hours, minutes);
    else
        std::snprintf(zone, sizeof zone, "KKT%d", hours);
    setZoneVars(zone, zone);
    return kkzeit_init();
}
