// hwinfo.h: the 160-byte hardware and screen record that the server lays its
// windows out by, and the measuring of the screens that fills it.
#pragma once

#include <QList>
#include <QRect>
#include <QVector>
#include <QtEndian>
#include <QtGlobal>
#include <cstddef>

struct screenRectTyp;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the hardware record is sent as it lies in memory");

#pragma pack(push, 1)
// Sent whole as the reply kcrbhwinfo (code 0x0372); its first 8 bytes are the
// command header of that reply.
struct kcrbhwinfoTyp {
    quint32 len;             // 160
    quint8  grp;             // 'r'
    quint8  cmd;             // 3
    quint8  utf8;            // 0
    quint8  reserved7;
    quint8  flags;           // hwFlag* bits
    quint8  reserved9[3];
    char    laytyp;          // device class letter 'g', 'k', 't' or 'h'
    quint8  reserved13[9];
    quint8  screens;         // number of screens
    quint8  reserved23;
    double  dotsPerInchX;    // first screen, physical
    double  dotsPerInchY;
    double  widthPx;         // whole desktop
    double  heightPx;
    double  mmPerPxX;        // 25.4 / dotsPerInchX
    double  mmPerPxY;
    double  widthMm;         // widthPx x mmPerPxX
    double  heightMm;
    double  screenWidthMm;   // the first screen's available area
    double  screenHeightMm;
    quint8  reserved104[8];
    double  dwoconWerte[2];  // zero here; the two login-settings values go in when sent
    quint8  reserved128[32];
};
#pragma pack(pop)

static_assert(sizeof(kcrbhwinfoTyp) == 160, "kcrbhwinfoTyp size");
static_assert(offsetof(kcrbhwinfoTyp, flags) == 8, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, laytyp) == 12, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, screens) == 22, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, dotsPerInchX) == 24, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, mmPerPxX) == 56, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, screenWidthMm) == 88, "kcrbhwinfoTyp layout");
static_assert(offsetof(kcrbhwinfoTyp, dwoconWerte) == 112, "kcrbhwinfoTyp layout");

constexpr quint32 hwinfoLen = 160;
constexpr quint8 hwFlagBase = 0x03;      // always set
constexpr quint8 hwFlagVirtual = 0x04;   // the screens form one virtual desktop
constexpr quint8 hwFlagMainShown = 0x10; // never set by this client
constexpr quint8 hwFlagBelow55 = 0x20;   // first screen under 55 mm along the measured side
constexpr quint8 hwFlagBelow110 = 0x40;  // under 110 mm
constexpr quint8 hwFlagTouch = 0x80;     // at least one touch device

// Screens that report no physical size or no resolution (offscreen, virtual
// displays) are taken at this resolution, so no millimetre conversion divides by 0.
constexpr double hwFallbackDpi = 96.0;

// What the screens told us, gathered from Qt by getSystemInfo; kept apart so the
// record's arithmetic does not depend on the machine it runs on.
struct hwMeasureTyp {
    double dotsPerInchX = 0;          // first screen, physical; <= 0: unknown
    double dotsPerInchY = 0;
    bool physicalSizeKnown = false;   // the first screen reports its size in mm
    bool virtualDesktop = false;
    QRect virtualGeometry;            // the desktop when virtualDesktop
    QVector<QRect> available;         // available geometry per screen, first screen first
    bool firstPortrait = false;       // first screen held upright
    bool touchDevice = false;
};

// Zeroes hw and fills it from m; screenList (may be null) gets one entry per screen.
void fillHwinfo(kcrbhwinfoTyp &hw, const hwMeasureTyp &m, QList<screenRectTyp> *screenList);

// Measures the screens into baseData.hwinfo and baseData.screenList. GUI thread,
// at start-up; the argument is not used.
class QWidget;
void getSystemInfo(QWidget *unused);

// Device class of the desktop by its diagonal in inches: 'g' from 19, 'k' from 12,
// 't' from 8, else 'h'. The whole inches of width and height go to the pointers
// (either may be null).
char getLayTyp(const kcrbhwinfoTyp *hw, int *widthInch, int *heightInch);
