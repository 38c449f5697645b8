// kvgformat.h: the vector icon file (".kvg"): header and element record offsets, the
// little-endian field helpers, and the one parser that takes a whole file (or a run
// of element records from the clipboard) to a header and a list of checked records.
// Plain C++ without Qt, so the fuzz target builds it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kvg {

// Header (496 bytes).
constexpr int headerSize = 496;
constexpr int hHeaderLength = 4;
constexpr int hMagic = 152;
constexpr int hWidth = 160;
constexpr int hHeight = 164;
constexpr int hCreated = 168;
constexpr int hChanged = 172;
constexpr int hCreator = 176;   // 40 UTF-16 units
constexpr int hChanger = 256;   // 40 UTF-16 units
constexpr int nameUnits = 40;
constexpr int minSide = 9;
constexpr int maxSide = 1024;
constexpr int defaultSide = 256;
extern const uint8_t magic[4];   // ".kvg"

// Common part of every element record (152 bytes).
constexpr int eFlags = 0;      // bit 0 clip, bit 1 inverted clip
constexpr int eKind = 1;
constexpr int eLayer = 2;
constexpr int eMode = 3;       // bit 0 replace, 1 rotate, 2 shear, 3 mirror, 4 scale
constexpr int eLength = 4;
constexpr int eX = 8;
constexpr int eY = 16;
constexpr int eW = 24;
constexpr int eH = 32;
constexpr int eRotAngle = 40;
constexpr int eRotX = 48;
constexpr int eRotY = 56;
constexpr int eMirrorAngle = 64;
constexpr int eMirrorX = 72;
constexpr int eMirrorY = 80;
constexpr int eShearX = 88;
constexpr int eShearY = 96;
constexpr int eShearH = 104;
constexpr int eShearV = 112;
constexpr int eScaleX = 120;
constexpr int eScaleY = 128;
constexpr int eScaleH = 136;
constexpr int eScaleV = 144;
constexpr int commonSize = 152;

enum Kind { Rect = 1, Frame = 2, Ellipse = 3, Points = 4, Path = 5, Text = 6, Image = 7, Polyline = 8, Symbol = 9 };

// Gradient block (40 bytes) inside kinds 1, 3, 5, 6, 8.
constexpr int gColour1 = 0;
constexpr int gColour2 = 16;
constexpr int gDirection = 32;
constexpr int gFlags = 36;     // bit 0 gradient on, bit 1 radial
constexpr int gPattern = 37;
constexpr int gPos2 = 38;
constexpr int gradientSize = 40;

// Kind-specific offsets.
constexpr int rRadius = 152, rGrad = 160;                                     // 1
constexpr int fDark = 152, fBright = 168, fRadius = 184, fWidth = 192,        // 2
    fFlags = 200, fStyle = 201;
constexpr int lEdgeColour = 152, lEdgeWidth = 168, lStart = 176, lArc = 184,  // 3
    lGrad = 192;
constexpr int pColour = 152, pDiameter = 168, pCount = 176, pPoints = 184;    // 4
constexpr int aGrad = 152, aLineColour = 192, aThickness = 208,              // 5, 8
    aLineFlags = 216, aPenStyle = 217, aCount = 220, aEntries = 224;
constexpr int tGrad = 152, tHeight = 192, tEdgeColour = 200, tEdgeWidth = 216, // 6
    tAngle = 224, tAttribute = 232, tWeight = 233, tStretch = 234, tText = 240, tFont = 368;
constexpr int textUnits = 64, fontUnits = 128;
constexpr int iPngSize = 152, iImageRef = 168, iFixed = 176;                   // 7
constexpr int sFill = 152, sEdge = 168, sAngle = 184, sFlags = 192, sSymbol = 193;  // 9
// A path entry (24 bytes).
constexpr int pathEntry = 24;
constexpr int peCmd = 0, peRole = 1, peCtrl = 4, pePx = 8, pePy = 16;

// The fixed part of a kind: the whole record of fixed-length kinds; the part before
// the points, entries or PNG bytes of the others. 0 for an unknown kind.
int fixedSize(int kind);
// The size of one point or entry of kinds 4, 5 and 8; 0 for the others.
int entrySize(int kind);
// Where the count of kinds 4, 5 and 8 lies; -1 for the others.
int countOffset(int kind);
// The three-letter code the element list shows ("REC" ...); "???" for an unknown kind.
const char *kindCode(int kind);

// Little-endian fields. The reads take offsets the caller has checked.
uint32_t getU32(const uint8_t *p);
int32_t getI32(const uint8_t *p);
int16_t getI16(const uint8_t *p);
float getF32(const uint8_t *p);      // a non-finite value reads as 0
double getF64(const uint8_t *p);     // a non-finite value reads as 0
void putU32(uint8_t *p, uint32_t v);
void putI32(uint8_t *p, int32_t v);
void putI16(uint8_t *p, int16_t v);
void putF32(uint8_t *p, float v);
void putF64(uint8_t *p, double v);
// A double as a whole number within [lo, hi]; non-finite gives lo.
int64_t toWhole(double v, int64_t lo, int64_t hi);

// The byte count an image element gives n PNG bytes: n + n mod 8 (the PNG and its
// zero padding).
inline int paddedPngSize(int n) { return n + n % 8; }

// Whether the bytes are a vector icon file (at least 156 bytes, the magic at 152).
bool isKvg(const uint8_t *data, size_t size);

struct Record {
    size_t offset = 0;   // where the record starts in the data
    size_t length = 0;   // its length field
    int kind = 0;
};

struct Parsed {
    std::vector<uint8_t> header;    // 496 bytes: the header bytes taken over (zero beyond)
    size_t headerBytes = 0;         // how many of them came from the data
    std::vector<Record> records;    // the sound records, in file order
    bool ok = true;                 // false: reading stopped at a bad record (or header)
    std::string reason;             // why, with the offset
};

// A whole vector icon file: a header length outside 8..size is refused (no records);
// records are read up to the first bad one, which ends the reading.
Parsed parseFile(const uint8_t *data, size_t size);
// Element records back to back (the clipboard format), the same checks from offset 0.
Parsed parseRecords(const uint8_t *data, size_t size);
// Checks the record at data[at]; empty when it is sound, else the reason.
std::string checkRecord(const uint8_t *data, size_t size, size_t at, Record &out);

} // namespace Kvg
