// testrecords_chart.cpp: the chart record builders of the test server.
#include "support/testrecords_chart.h"

namespace TestRec {

// Turns chart definitions, value rows and label rows into three fixed-layout records, written
// field by field at byte offsets. The count field takes the caller's count when that is zero or
// more and the list's size otherwise, while the loops that write the entries follow the list alone
// and stop where the record is full. A test can thus announce a count that differs from the
// entries present. Only the definition can be cut below its full length.
QByteArray kcgchart(const ChartDef &c, quint32 len)
{
    QByteArray rec = record('g', 17, 1760, 1);
    putU8(rec, 8, c.fkt);
    putU8(rec, 9, c.art);
    putU8(rec, 10, c.flags);
    putU8(rec, 11, c.lflags);
    putU8(rec, 12, quint8(c.fontB));
    putU8(rec, 13, quint8(c.fontA));
    putU8(rec, 14, quint8(c.colB));
    putU8(rec, 15, quint8(c.colC));
    putU8(rec, 16, quint8(c.colA));
    putU8(rec, 17, quint8(c.brush));
    putU8(rec, 18, c.rahmStyle);
    putU8(rec, 20, quint8(c.colD));
    putU8(rec, 21, quint8(c.brushPlot));
    putU16(rec, 30, quint16(c.count >= 0 ? c.count : c.series.size()));
    putDouble(rec, 40, c.rahmBreite);
    for (int i = 0; i < 3; ++i) {
        const int at = 48 + 40 * i;
        putU8(rec, at, c.skal[i].flags);
        putU8(rec, at + 1, quint8(c.skal[i].typ));
        putU8(rec, at + 2, c.skal[i].dec);
        putU8(rec, at + 3, quint8(c.skal[i].len));
        putDouble(rec, at + 24, c.skal[i].min);
        putDouble(rec, at + 32, c.skal[i].max);
    }
    putGpos(rec, 168, c.g);
    // 32 series of 48 bytes from 224 end exactly at 1760; further ones are left out, though the
    // default count still includes them.
    for (int s = 0; s < c.series.size() && s < 32; ++s) {
        const int at = 224 + 48 * s;
        for (int k = 0; k < 3; ++k)
            putFloat(rec, at + 4 * k, c.series.at(s).rgb[k]);
        putUtf8(rec, at + 12, 32, c.series.at(s).name);
    }
    // The cut comes last because the writes above need the full record. The length field is then
    // rewritten to agree: len 100 leaves 100 bytes that say 100. Below 4 bytes there is no room
    // for that field, so it is not touched.
    if (len < quint32(rec.size())) {
        rec.truncate(int(len));
        if (len >= 4)
            putU32(rec, 0, len);
    }
    return rec;
}

QByteArray kcgchartw(quint32 parevnr, quint32 parlayevnr, quint32 evsub, quint8 flags, quint8 row,
                     const QList<ChartValueDef> &values, const QString &name, qint32 count)
{
    QByteArray rec = record('g', 18, 6432, 1);
    putU32(rec, 8, parevnr);
    putU32(rec, 12, parlayevnr);
    putU32(rec, 16, evsub);
    putUtf8(rec, 20, 8, name);
    putU8(rec, 28, flags);
    putU8(rec, 29, row);
    putU16(rec, 30, quint16(count >= 0 ? count : values.size()));
    // 200 entries of 32 bytes from 32 fill the 6432 bytes; the loop must not go past that.
    for (int i = 0; i < values.size() && i < 200; ++i) {
        const int at = 32 + 32 * i;
        putU8(rec, at, values.at(i).serie);
        putU8(rec, at + 2, values.at(i).wflags);
        putDouble(rec, at + 8, values.at(i).first);
        putDouble(rec, at + 16, values.at(i).second);
    }
    return rec;
}

QByteArray kcgchartt(quint32 parevnr, quint32 parlayevnr, quint32 evsub, quint8 flags, quint8 row,
                     const QList<QPair<QString, QString>> &labels, qint32 count, quint8 utf8)
{
    QByteArray rec = record('g', 20, 13848, utf8);
    putU32(rec, 8, parevnr);
    putU32(rec, 12, parlayevnr);
    putU32(rec, 16, evsub);
    putU8(rec, 20, flags);
    putU8(rec, 21, row);
    putU16(rec, 22, quint16(count >= 0 ? count : labels.size()));
    for (int i = 0; i < labels.size() && i < 48; ++i) {
        const int at = 24 + 288 * i;
        // The same flag went to record(), so header and encoding agree; only the value 1 selects
        // UTF-8.
        if (utf8 == 1) {
            putUtf8(rec, at, 48, labels.at(i).first);
            putUtf8(rec, at + 48, 240, labels.at(i).second);
        } else {
            putText(rec, at, 48, labels.at(i).first);
            putText(rec, at + 48, 240, labels.at(i).second);
        }
    }
    return rec;
}

} // namespace TestRec
