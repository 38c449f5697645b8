// kkzeit_zone.cpp: choice of the time zone: a fixed offset, or a record of the
// zone file "KW/timezones" (196-byte records: zone text and rule text).
#include "base/kkzeit.h"

#include "base/kkpath.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// Trailing blanks and control characters of a fixed field are cut; the first
// character always stays.
void cutField(const unsigned char *from, int len, char *to)
{
    int n = len;
    while (n > 1 && from[n - 1] <= ' ')
        --n;
    std::memcpy(to, from, static_cast<size_t>(n));
    to[n] = '\0';
}

constexpr int zoneRecordSize = 196;

// Number of records of the zone file, measured once; -1 until then. It stays at 0
// after a failed measurement, so later selections fail with the index message.
int kkzeit_tzcount = -1;
std::mutex tzMutex;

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

int kkzeit_settimezone(int index, char *err, int errsize)
{
    if (err && errsize > 0)
        err[0] = '\0';
    auto fail = [&](const char *msg) {
        if (err && errsize > 0)
            std::snprintf(err, static_cast<size_t>(errsize), "%s", msg);
        setZoneVars(nullptr, nullptr);
        kkzeit_init();
        return -1;
    };
    if (index <= 0) {
        setZoneVars(nullptr, nullptr);
        kkzeit_init();
        return 0;
    }
    char path[kkpfadSize];
    pfadex2("KW/timezones", path, 0, 0);
    char msg[kkpfadSize + 64];
    unsigned char rec[zoneRecordSize];
    {
        std::lock_guard<std::mutex> lock(tzMutex);
        if (kkzeit_tzcount < 0) {
            struct stat st{};
            if (stat(path, &st) != 0) {
                std::snprintf(msg, sizeof msg, "kkzeit: Stat error timzones %s, error %d", path, errno);
                kkzeit_tzcount = 0;
                return fail(msg);
            }
            kkzeit_tzcount = static_cast<int>(st.st_size / zoneRecordSize);
        }
        if (index > kkzeit_tzcount) {
            std::snprintf(msg, sizeof msg, "kkzeit: Wrong timzone index %d", index);
            return fail(msg);
        }
        FILE *f = std::fopen(path, "rb");
        if (!f) {
            std::snprintf(msg, sizeof msg, "kkzeit: Open error timzones %s, error %d", path, errno);
            kkzeit_tzcount = 0;
            return fail(msg);
        }
        errno = 0;
        const bool ok = std::fseek(f, static_cast<long>(index - 1) * zoneRecordSize, SEEK_SET) == 0
                        && std::fread(rec, 1, sizeof rec, f) == sizeof rec;
        const int e = errno;
        std::fclose(f);
        if (!ok) {
            std::snprintf(msg, sizeof msg, "kkzeit: Read error timzones %s, error %d", path, e);
            return fail(msg);
        }
    }
    char zone[65];
    char rule[129];
    cutField(rec + 4, 64, zone);
    cutField(rec + 68, 128, rule);
    setZoneVars(zone, rule);
    kkzeit_init();
    return 0;
}

void kkzeit_tzforget()
{
    std::lock_guard<std::mutex> lock(tzMutex);
    kkzeit_tzcount = -1;
}
