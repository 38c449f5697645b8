// listrows.cpp: decoding the editor lists' row layouts.
#include "net/records/listrows.h"

#include "base/kkcc.h"
#include "core/conv.h"

#include <array>
#include <cstring>

namespace {
// The row's cells in a zeroed buffer of the layout's size.
template <size_t N>
std::array<uchar, N> fitted(const uchar *cells, qint32 cellLen)
{
    std::array<uchar, N> buf{};
    const size_t n = cellLen > 0 ? qMin(size_t(cellLen), N) : 0;
    if (cells && n)
        std::memcpy(buf.data(), cells, n);
    return buf;
}

QString text(const uchar *p, uint n, bool utf8) { return utf8 ? Conv::getUtf8String(p, n) : Conv::getKkString(p, n); }

// A 6-digit number text at offset off, 0-based: a value other than 0 counts from 1.
qint32 number6(uchar *row, quint32 off)
{
    // copies of the shared descriptors: kkcc may write into the ones it is given
    kkccfeldTyp src = kkccH60;
    kkccfeldTyp dst = kkccB4;
    src.position = off + 1;
    dst.position = 1;
    uchar bin[4] = {};
    if (kkcc(&src, &dst, row, bin) != 0)
        return 0;
    qint32 v;
    std::memcpy(&v, bin, sizeof v);
    return v != 0 ? v - 1 : 0;
}
} // namespace

void getFehRow(FehRow &out, const uchar *cells, qint32 cellLen)
{
    auto row = fitted<527>(cells, cellLen);
    out.flag1 = qint16(qint8(row[0]));
    out.flag2 = qint16(qint8(row[1]));
    out.line = number6(row.data(), 2);
    out.column = number6(row.data(), 8);
    out.source = Conv::getUtf8String(row.data() + 14, 260);
    out.message = Conv::getUtf8String(row.data() + 274, 253);
}

void getListRowTx4(ListRowTx4 &out, const uchar *cells, qint32 cellLen, const kchcmdTyp *hdr)
{
    const bool utf8 = hdr && hdr->utf8 == 1;
    auto row = fitted<756>(cells, cellLen);
    out.text[0] = text(row.data(), 6, utf8);
    out.text[1] = text(row.data() + 6, 250, utf8);
    out.text[2] = text(row.data() + 256, 250, utf8);
    out.text[3] = text(row.data() + 506, 250, utf8);
}

void getListRowTx3(ListRowTx3 &out, const uchar *cells, qint32 cellLen, const kchcmdTyp *hdr)
{
    const bool utf8 = hdr && hdr->utf8 == 1;
    auto row = fitted<388>(cells, cellLen);
    out.text[0] = text(row.data(), 128, utf8);
    out.text[1] = text(row.data() + 128, 4, utf8);
    out.text[2] = text(row.data() + 132, 256, utf8);
}
