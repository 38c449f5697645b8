// kvgformat.cpp: field helpers and the checking parser of vector icon files.
#include "iconeditor/kvgformat.h"

#include <cmath>
#include <cstring>

namespace Kvg {

// Reads and writes little-endian fields and splits icon data into checked records. parseFile
// checks the header length and parseRecords starts at offset 0; both then hand over to
// readRecords, which steps from record to record by the length that checkRecord has accepted. The
// size tables by kind give checkRecord its lower limits, so a new kind needs its entries there
// before its records are accepted. Errors come back as text with the byte offset, not as
// exceptions.
const uint8_t magic[4] = {'.', 'k', 'v', 'g'};

int fixedSize(int kind)
{
    switch (kind) {
    case Rect: return 200;
    case Frame: return 208;
    case Ellipse: return 232;
    case Points: return 184;
    case Path: return 224;
    case Text: return 624;
    case Image: return iFixed;
    case Polyline: return 224;
    case Symbol: return 200;
    default: return 0;
    }
}

int entrySize(int kind)
{
    switch (kind) {
    case Points: return 16;
    case Path: return pathEntry;
    case Polyline: return 16;
    default: return 0;
    }
}

int countOffset(int kind)
{
    switch (kind) {
    case Points: return pCount;
    case Path:
    case Polyline: return aCount;
    default: return -1;
    }
}

const char *kindCode(int kind)
{
    static const char *const codes[] = {"REC", "RAH", "ELI", "PUN", "PFA", "TEX", "IMG", "LIN", "SYM"};
    return kind >= 1 && kind <= 9 ? codes[kind - 1] : "???";
}

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: F0 01
// 00 00 reads as 496.
uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t getI32(const uint8_t *p)
{
    return int32_t(getU32(p));
}

int16_t getI16(const uint8_t *p)
{
    // The cast to 16 unsigned bits comes first so that the top bit becomes the sign: FF FF reads
    // as -1.
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

float getF32(const uint8_t *p)
{
    const uint32_t u = getU32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

double getF64(const uint8_t *p)
{
    const uint64_t u = uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return std::isfinite(d) ? d : 0.0;
}

void putU32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void putI32(uint8_t *p, int32_t v)
{
    putU32(p, uint32_t(v));
}

void putI16(uint8_t *p, int16_t v)
{
    p[0] = uint8_t(uint16_t(v));
    p[1] = uint8_t(uint16_t(v) >> 8);
}

void putF32(uint8_t *p, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    putU32(p, u);
}

void putF64(uint8_t *p, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    putU32(p, uint32_t(u));
    putU32(p + 4, uint32_t(u >> 32));
}

int64_t toWhole(double v, int64_t lo, int64_t hi)
{
    // Both limits are tested before the cast, since converting a double outside the integer's
    // range is undefined. The cast drops the fraction towards zero: 2.9 gives 2. Positive infinity
    // also gives lo, not hi.
    if (!std::isfinite(v) || v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return int64_t(v);
}

bool isKvg(const uint8_t *data, size_t size)
{
    return data && size >= 156 && std::memcmp(data + hMagic, magic, 4) == 0;
}

namespace {
std::string at(const char *what, size_t offset)
{
    return std::string(what) + " at byte " + std::to_string(offset);
}

void readRecords(const uint8_t *data, size_t size, size_t from, Parsed &out)
{
    size_t pos = from;
    while (pos < size) {
        Record r;
        const std::string bad = checkRecord(data, size, pos, r);
        if (!bad.empty()) {
            out.ok = false;
            out.reason = bad;
            return;
        }
        out.records.push_back(r);
        // An accepted length is at least its kind's fixed size and at most the bytes left, so the
        // loop moves on each time and cannot pass the end. Records read before a bad one stay in
        // the list.
        pos += r.length;
    }
}
} // namespace

std::string checkRecord(const uint8_t *data, size_t size, size_t pos, Record &out)
{
    // Needs pos to be no greater than size; the unsigned subtraction would wrap otherwise.
    const size_t left = size - pos;
    if (left < 8)
        return at("record shorter than its length field", pos);
    const uint8_t *rec = data + pos;
    const int kind = rec[eKind];
    const int fixed = fixedSize(kind);
    if (fixed == 0)
        return at(("unknown element kind " + std::to_string(kind)).c_str(), pos);
    const uint32_t length = getU32(rec + eLength);
    if (length < uint32_t(fixed))
        return at(("record length " + std::to_string(length) + " below its kind's " + std::to_string(fixed)).c_str(),
                  pos);
    if (length > left)
        return at(("record length " + std::to_string(length) + " beyond the " + std::to_string(left) + " bytes left")
                      .c_str(),
                  pos);
    const int countAt = countOffset(kind);
    if (countAt >= 0) {
        const int32_t count = getI32(rec + countAt);
        // Computed in 64 bits so that a huge count cannot wrap round and seem to fit. Three points
        // need 184 + 3 * 16 = 232 bytes; a longer record passes too.
        if (count < 0 || uint64_t(fixed) + uint64_t(count) * uint64_t(entrySize(kind)) > length)
            return at(("point count " + std::to_string(count) + " does not fit the record").c_str(), pos);
    }
    // The subtraction cannot wrap: the length was already checked against the fixed size, which
    // for this kind is iFixed.
    if (kind == Image && getU32(rec + iPngSize) > length - iFixed)
        return at("image byte count beyond the record", pos);
    out.offset = pos;
    out.length = length;
    out.kind = kind;
    return std::string();
}

Parsed parseFile(const uint8_t *data, size_t size)
{
    Parsed out;
    out.header.assign(headerSize, 0);
    if (!data || size < 8) {
        out.ok = false;
        out.reason = "file shorter than 8 bytes";
        return out;
    }
    const uint32_t hl = getU32(data + hHeaderLength);
    if (hl < 8 || hl > size) {
        out.ok = false;
        out.reason = "header length " + std::to_string(hl) + " outside 8.." + std::to_string(size);
        return out;
    }
    // At most 496 header bytes are kept, but the records start where the file's own length says. A
    // header of 600 bytes is cut to 496 and reading goes on at 600; a shorter one leaves zeros
    // behind it.
    out.headerBytes = hl < uint32_t(headerSize) ? hl : size_t(headerSize);
    std::memcpy(out.header.data(), data, out.headerBytes);
    readRecords(data, size, hl, out);
    return out;
}

Parsed parseRecords(const uint8_t *data, size_t size)
{
    Parsed out;
    out.header.assign(headerSize, 0);
    // Null data gives an empty list with ok still true.
    if (data)
        readRecords(data, size, 0, out);
    return out;
}

} // namespace Kvg
