// buildconst.h: what this build is: client version, build system, toolkit and
// source revision, and the names of the layout types.
#ifndef BUILDCONST_H
#define BUILDCONST_H

#include <QString>
#include <QtGlobal>

namespace BuildConst {

// Client version.
inline constexpr char versionMajor[] = "2";
inline constexpr char versionMinor[] = "0";
inline constexpr char versionPatch[] = "0";
inline constexpr char version[] = "2.0.0";

// Source revision: the build writes r4gitinfo.h (R4_GIT_DATE / R4_GIT_BRANCH) when
// it is configured in a git checkout; otherwise both are unknown. Only buildconst.cpp
// reads that header, so a new revision recompiles that file alone.
extern const char gitDate[];
extern const char gitBranch[];

// "2.0.0-" followed by the revision date.
QString versionLong();

// Build system: what the compiler knew, and the build host as seen at run time.
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr char buildArch[] = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr char buildArch[] = "arm64";
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr char buildArch[] = "i386";
#else
inline constexpr char buildArch[] = "unknown";
#endif

#if defined(__APPLE__)
inline constexpr char buildSystemName[] = "Darwin";
#elif defined(__linux__)
inline constexpr char buildSystemName[] = "Linux";
#elif defined(_WIN32)
inline constexpr char buildSystemName[] = "Windows";
#else
inline constexpr char buildSystemName[] = "unknown";
#endif

#ifdef NDEBUG
inline constexpr char buildType[] = "Release";
#else
inline constexpr char buildType[] = "Debug";
#endif

const char *buildDate();           // date and time this library was compiled
QString buildSystemRelease();      // kernel release of the host (run time)
QString buildSystemBanner();       // "<kernel type> <release> <product name> <arch>"

// Oldest operating-system release this build is meant for (Debian 12).
inline constexpr char osVersionMajor[] = "12";
inline constexpr char osVersionMinor[] = "0";
inline constexpr char osVersionPatch[] = "0";
inline constexpr char osVersion[] = "12.0.0";

// Client-system code sent to the server until the login says otherwise.
inline constexpr char clientSystemCode[] = "0";

// Toolkit this build was compiled against, and its modules.
inline constexpr char qtVersion[] = QT_VERSION_STR;
inline constexpr char qtModules[] =
    "core gui svg network printsupport multimedia multimediawidgets webenginewidgets widgets";

// Names of the layout types 0 to 14, as used in layout object names.
inline constexpr int layoutTypeCount = 15;
inline constexpr const char *layoutTypeNames[layoutTypeCount] = {
    "NUL", "HOR", "HOZ", "VER", "VEZ", "ABS", "LIH", "LIV",
    "FREI", "TBH", "TBV", "TBN", "TBE", "GRI", "GRA"};

// Name of layout type t; an unknown type gives an empty text.
inline const char *layoutTypeName(int t)
{
    return (t >= 0 && t < layoutTypeCount) ? layoutTypeNames[t] : "";
}

} // namespace BuildConst

#endif // BUILDCONST_H
