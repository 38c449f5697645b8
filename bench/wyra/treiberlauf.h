// treiberlauf.h: what the fresh-process benchmarks share: one run of a driver ("wyrapruefung",
// "wscpruefung") through the shell, its "key=value" lines read back.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace treiberlauf {

inline std::map<std::string, std::string> lauf(const std::string &befehl)
{
    std::map<std::string, std::string> werte;
    FILE *f = popen(befehl.c_str(), "r");
    if (!f)
        return werte;
    char zeile[1024];
    while (fgets(zeile, sizeof zeile, f)) {
        std::string z = zeile;
        while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
            z.pop_back();
        const size_t gleich = z.find('=');
        if (gleich != std::string::npos)
            werte.emplace(z.substr(0, gleich), z.substr(gleich + 1));
    }
    pclose(f);
    return werte;
}

// A value as a number, -1 when the driver did not print it.
inline double zahl(const std::map<std::string, std::string> &w, const char *schluessel)
{
    const auto it = w.find(schluessel);
    return it == w.end() ? -1.0 : std::stod(it->second);
}

// The source options of a benchmark's second argument: statements of each body, "a = a + 1;"
// or (with `gemischt`) of mixed kinds; none for 0.
inline std::string quelle(long anweisungen, bool gemischt)
{
    if (anweisungen <= 0)
        return std::string();
    return (gemischt ? " --mixed " : " --body ") + std::to_string(anweisungen);
}

} // namespace treiberlauf
