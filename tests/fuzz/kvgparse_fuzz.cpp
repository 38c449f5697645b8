// kvgparse_fuzz.cpp: libFuzzer entry point for the parser of vector icon files: any
// bytes, as a whole file and as clipboard records, must parse without reading outside
// them, and every record it accepts must hold what its length and count promise.
#include "iconeditor/kvgformat.h"

#include <cstdlib>

namespace {
// Reads every field a record's kind gives, where the record says it lies.
double touch(const uint8_t *data, const Kvg::Record &r)
{
    const uint8_t *rec = data + r.offset;
    double sum = 0;
    for (int off = Kvg::eX; off + 8 <= Kvg::commonSize; off += 8)
        sum += Kvg::getF64(rec + off);
    const int countAt = Kvg::countOffset(r.kind);
    if (countAt >= 0) {
        const int32_t n = Kvg::getI32(rec + countAt);
        const int step = Kvg::entrySize(r.kind);
        for (int32_t i = 0; i < n; ++i)
            sum += Kvg::getF64(rec + Kvg::fixedSize(r.kind) + size_t(i) * size_t(step) + step - 8);
    }
    if (r.kind == Kvg::Image) {
        const uint32_t png = Kvg::getU32(rec + Kvg::iPngSize);
        if (png > 0)
            sum += rec[Kvg::iFixed + png - 1];
    }
    return sum;
}

void check(const uint8_t *data, size_t size, const Kvg::Parsed &p)
{
    size_t end = 0;
    for (const Kvg::Record &r : p.records) {
        // records lie inside the data, in order, none shorter than its kind
        if (r.offset < end || r.offset + r.length > size || r.length < size_t(Kvg::fixedSize(r.kind)))
            std::abort();
        end = r.offset + r.length;
        volatile double sink = touch(data, r);
        (void)sink;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(data, size, Kvg::parseFile(data, size));
    check(data, size, Kvg::parseRecords(data, size));
    return 0;
}
