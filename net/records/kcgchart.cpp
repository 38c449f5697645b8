// kcgchart.cpp: conversion of the chart records into their classes.
#include "net/records/kcgchart.h"

#include "net/netlog.h"
#include "net/recordio.h"

#include <algorithm>

namespace {

// Taking qint64 lets the unsigned evsub and the int counts share one helper without loss: an evsub
// of 4000000000 prints as that and not as a negative number.
QString num(qint64 n) { return QString::number(n); }

// A count from the server cut to what the record has room for, with one log line
// when it had to be cut.
int cutCount(qint64 announced, int capacity, const char *what, quint32 evsub)
{
    // The explicit qint64 is needed because announced and capacity differ in type, and the clamp
    // needs a capacity of 0 or more. With capacity 32, an announced 40 gives 32 and a log line,
    // while -3 gives 0 silently, since only the upper limit is tested for the log.
    const int n = int(std::clamp<qint64>(announced, 0, capacity));
    if (announced > capacity)
        netLog('F', QString::fromLatin1(what) + QStringLiteral(" evsub:") + num(evsub) + QStringLiteral(": ")
                        + num(announced) + QStringLiteral(" entries announced, ") + num(capacity)
                        + QStringLiteral(" read"));
    return n;
}

} // namespace

// Offsets are relative to off, so the same code reads any of the chart's scales; off must leave
// room for a whole kc_gchartTyp. einheit is taken as UTF-8, as the header's text flag is not at
// hand here.
Kc_gchartClass::Kc_gchartClass(const RecordBytes &r, quint32 off)
{
    flags = r.u8(off + offsetof(kc_gchartTyp, flags));
    typ = char(r.u8(off + offsetof(kc_gchartTyp, typ)));
    dec = r.u8(off + offsetof(kc_gchartTyp, dec));
    len = qint8(r.u8(off + offsetof(kc_gchartTyp, len)));
    anz = qint16(r.u16(off + offsetof(kc_gchartTyp, anz)));
    einheit = r.text(off + offsetof(kc_gchartTyp, einheit), sizeof(kc_gchartTyp::einheit), true);
    wert = r.f64(off + offsetof(kc_gchartTyp, wert));
    min = r.f64(off + offsetof(kc_gchartTyp, min));
    max = r.f64(off + offsetof(kc_gchartTyp, max));
}

// --- KcgchartClass

KcgchartClass::KcgchartClass(const uchar *rec, quint32 len) : Gobj(gobjKindChart, &posBlock)
{
    setObjectName(QStringLiteral("KcgchartClass"));
    const RecordBytes r(rec, len, sizeof(kcgchartTyp));
    hdr = readCmdHeader(r);
    fkt = r.u8(offsetof(kcgchartTyp, fkt));
    art = r.u8(offsetof(kcgchartTyp, art));
    flags = r.u8(offsetof(kcgchartTyp, flags));
    lflags = r.u8(offsetof(kcgchartTyp, lflags));
    fontB = qint8(r.u8(offsetof(kcgchartTyp, fontB)));
    fontA = qint8(r.u8(offsetof(kcgchartTyp, fontA)));
    colB = qint8(r.u8(offsetof(kcgchartTyp, colB)));
    colC = qint8(r.u8(offsetof(kcgchartTyp, colC)));
    colA = qint8(r.u8(offsetof(kcgchartTyp, colA)));
    brush = qint8(r.u8(offsetof(kcgchartTyp, brush)));
    rahmStyle = r.u8(offsetof(kcgchartTyp, rahmStyle));
    byte19 = r.u8(offsetof(kcgchartTyp, byte19));
    colD = qint8(r.u8(offsetof(kcgchartTyp, colD)));
    brushPlot = qint8(r.u8(offsetof(kcgchartTyp, brushPlot)));
    r.bytes(offsetof(kcgchartTyp, byte32), byte32, sizeof byte32);
    rahmBreite = r.f64(offsetof(kcgchartTyp, rahmBreite));
    for (int i = 0; i < 3; ++i)
        skal[i] = Kc_gchartClass(r, quint32(offsetof(kcgchartTyp, skal) + size_t(i) * sizeof(kc_gchartTyp)));
    setGpos(Kc_gposClass(r, offsetof(kcgchartTyp, gpos)));
    // Read as signed, so that a sent 0xFFFF becomes -1 and ends up as 0 series; as an unsigned
    // 65535 it would be cut to 32 instead.
    const qint16 announced = qint16(r.u16(offsetof(kcgchartTyp, anzSerien)));
    // Must follow setGpos, because the log line names the chart by posBlock.evsub. The cut count
    // is stored, not the announced one, so anzSerien can serve directly as the bound for serie.
    anzSerien = qint16(cutCount(announced, kcgchartMaxSerien, "kcgchart series", quint32(posBlock.evsub)));
    for (int s = 0; s < anzSerien; ++s) {
        const quint32 at = quint32(offsetof(kcgchartTyp, serie) + size_t(s) * sizeof(kcgchartSerieTyp));
        serie[s].farbe = readRgb(r, at + offsetof(kcgchartSerieTyp, rgb));
        serie[s].name = r.text(at + offsetof(kcgchartSerieTyp, name), sizeof(kcgchartSerieTyp::name), true);
        serie[s].byte44 = r.u8(at + offsetof(kcgchartSerieTyp, byte44));
    }
}

void KcgchartClass::takeRecord(const Gobj &from)
{
    Gobj::takeRecord(from);
    const auto *o = dynamic_cast<const KcgchartClass *>(&from);
    if (!o)
        return;
    hdr = o->hdr;
    fkt = o->fkt;
    art = o->art;
    flags = o->flags;
    lflags = o->lflags;
    fontB = o->fontB;
    fontA = o->fontA;
    colB = o->colB;
    colC = o->colC;
    colA = o->colA;
    brush = o->brush;
    rahmStyle = o->rahmStyle;
    byte19 = o->byte19;
    colD = o->colD;
    brushPlot = o->brushPlot;
    anzSerien = o->anzSerien;
    std::copy(std::begin(o->byte32), std::end(o->byte32), std::begin(byte32));
    rahmBreite = o->rahmBreite;
    std::copy(std::begin(o->skal), std::end(o->skal), std::begin(skal));
    // The whole array is copied, not just anzSerien slots: when an update goes from 5 series to 2,
    // slots 2 to 4 take the new record's defaults instead of keeping the old colours and names.
    std::copy(std::begin(o->serie), std::end(o->serie), std::begin(serie));
}

// An override that keeps the rows must not pass rec on to this version, which would delete it
// under its new owner.
void KcgchartClass::addWert(KcgchartwClass *rec)
{
    delete rec;
}

// Neither KcgcharttClass nor its base has a virtual destructor, so rec has to be deleted through
// this concrete type and not as a KcgchartRowClass.
void KcgchartClass::addText(KcgcharttClass *rec)
{
    delete rec;
}

// --- KcgchartwClass

KcgchartwClass::KcgchartwClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcgchartwTyp));
    hdr = readCmdHeader(r);
    parevnr = r.u32(offsetof(kcgchartwTyp, parevnr));
    parlayevnr = r.u32(offsetof(kcgchartwTyp, parlayevnr));
    evsub = r.u32(offsetof(kcgchartwTyp, evsub));
    name = r.text(offsetof(kcgchartwTyp, name), sizeof(kcgchartwTyp::name), true);
    flags = r.u8(offsetof(kcgchartwTyp, flags));
    zeile = r.u8(offsetof(kcgchartwTyp, zeile));
    anz = r.u16(offsetof(kcgchartwTyp, anz));
    // evsub has to be read before this call, as it goes into the log line. anz stays as received
    // while werte holds only the kept entries: 250 announced gives anz 250 and werte.size() 200,
    // so loops over the values must go by werte.size().
    const int n = cutCount(anz, kcgchartwMaxWerte, "kcgchartw values", evsub);
    werte.resize(n);
    for (int i = 0; i < n; ++i) {
        const quint32 at = quint32(offsetof(kcgchartwTyp, wert) + size_t(i) * sizeof(kcgchartWertTyp));
        ChartWert &w = werte[i];
        w.serie = r.u8(at + offsetof(kcgchartWertTyp, serie));
        w.byte1 = r.u8(at + offsetof(kcgchartWertTyp, byte1));
        w.wflags = r.u8(at + offsetof(kcgchartWertTyp, wflags));
        w.byte3 = r.u8(at + offsetof(kcgchartWertTyp, byte3));
        w.spare4 = r.u32(at + offsetof(kcgchartWertTyp, spare4));
        w.first = r.f64(at + offsetof(kcgchartWertTyp, first));
        w.second = r.f64(at + offsetof(kcgchartWertTyp, second));
        w.spare24 = r.f64(at + offsetof(kcgchartWertTyp, spare24));
    }
}

// --- KcgcharttClass

KcgcharttClass::KcgcharttClass(const uchar *rec, quint32 len)
{
    const RecordBytes r(rec, len, sizeof(kcgcharttTyp));
    hdr = readCmdHeader(r);
    parevnr = r.u32(offsetof(kcgcharttTyp, parevnr));
    parlayevnr = r.u32(offsetof(kcgcharttTyp, parlayevnr));
    evsub = r.u32(offsetof(kcgcharttTyp, evsub));
    flags = r.u8(offsetof(kcgcharttTyp, flags));
    zeile = r.u8(offsetof(kcgcharttTyp, zeile));
    anz = r.u16(offsetof(kcgcharttTyp, anz));
    // Both texts of a label follow this flag, unlike the name of a value row, which is read as
    // UTF-8 in any case.
    const bool utf8 = hdr.utf8 == 1;
    const int n = cutCount(anz, kcgcharttMaxTexte, "kcgchartt labels", evsub);
    texte.resize(n);
    for (int i = 0; i < n; ++i) {
        const quint32 at = quint32(offsetof(kcgcharttTyp, text) + size_t(i) * sizeof(kcgchartTextTyp));
        texte[i].first = r.text(at + offsetof(kcgchartTextTyp, kurz), sizeof(kcgchartTextTyp::kurz), utf8);
        texte[i].second = r.text(at + offsetof(kcgchartTextTyp, lang), sizeof(kcgchartTextTyp::lang), utf8);
    }
}
