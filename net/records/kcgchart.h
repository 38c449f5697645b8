// kcgchart.h: record classes of a chart's definition, its value rows and its label
// rows. The painted chart of the graphic layer derives from KcgchartClass.
#pragma once

#include "net/records/gobj.h"
#include "net/records/kcgpos.h"
#include "net/wire/kcgchart.h"

#include <QColor>
#include <QPair>
#include <QString>
#include <QVector>

class RecordBytes;
class KcgchartwClass;
class KcgcharttClass;

// One scale of a chart, as received.
class Kc_gchartClass {
public:
    Kc_gchartClass() = default;
    // The scale at offset off of a fitted chart record.
    Kc_gchartClass(const RecordBytes &r, quint32 off);

    quint8 flags = 0;
    char typ = 0;             // label format; 0x40 or below: no labels
    quint8 dec = 0;
    qint8 len = 0;
    qint16 anz = 0;
    QString einheit;
    double wert = 0;
    double min = 0;
    double max = 0;
};

// Scale flags.
constexpr quint8 SKAL_LABELS = 0x01;
constexpr quint8 SKAL_NO_LABEL_LINE = 0x02;
constexpr quint8 SKAL_ROW_NAMES = 0x20;
constexpr quint8 SKAL_GRID = 0x40;

struct ChartSerie {
    QColor farbe;             // invalid for a series the record does not hold
    QString name;
    quint8 byte44 = 0;
};

// One value entry of a row; the series is 0-based once the chart has taken it.
struct ChartWert {
    quint8 serie = 0;
    quint8 byte1 = 0;
    quint8 wflags = 0;        // bars: bit 0 the start, bit 1 the end is a fringe
    quint8 byte3 = 0;
    quint32 spare4 = 0;
    double first = 0;
    double second = 0;
    double spare24 = 0;
};

// A label: its short text (names, texts in bars) and long text (tool tips).
using ChartText = QPair<QString, QString>;

// The chart's definition. Reads a received record of len bytes as if zero-filled to
// 1760 bytes; a series count beyond 32 is cut to 32, below 0 taken as 0.
class KcgchartClass : public Gobj {
public:
    KcgchartClass(const uchar *rec, quint32 len);
    void takeRecord(const Gobj &from) override;

    // Late data of the chart; the chart takes rec (owned from now on). The record
    // class alone keeps no rows and deletes it.
    virtual void addWert(KcgchartwClass *rec);
    virtual void addText(KcgcharttClass *rec);

    kchcmdTyp hdr;
    quint8 fkt = 0;
    quint8 art = 0;
    quint8 flags = 0;
    quint8 lflags = 0;
    qint8 fontB = 0;
    qint8 fontA = 0;
    qint8 colB = 0;
    qint8 colC = 0;
    qint8 colA = 0;
    qint8 brush = 0;
    quint8 rahmStyle = 0;
    quint8 byte19 = 0;
    qint8 colD = 0;
    qint8 brushPlot = 0;
    qint16 anzSerien = 0;     // 0..32
    quint8 byte32[8] = {};
    double rahmBreite = 0;    // mm
    Kc_gchartClass skal[3];
    Kc_gposClass posBlock;
    ChartSerie serie[kcgchartMaxSerien];
};

// What a values and a labels record share: the chart they name and their row.
class KcgchartRowClass {
public:
    kchcmdTyp hdr;
    quint32 parevnr = 0;
    quint32 parlayevnr = 0;
    quint32 evsub = 0;        // the chart's sub-number
    quint8 flags = 0;
    quint8 zeile = 0;
    quint16 anz = 0;          // entries as received
};

// Values of one row. At most 200 entries are kept.
class KcgchartwClass : public KcgchartRowClass {
public:
    KcgchartwClass(const uchar *rec, quint32 len);

    QString name;             // UTF-8 whatever the text flag says
    QVector<ChartWert> werte;
};

// Labels of one row, converted by the text flag. At most 48 are kept.
class KcgcharttClass : public KcgchartRowClass {
public:
    KcgcharttClass(const uchar *rec, quint32 len);

    QVector<ChartText> texte;
};

// Flags of value and label rows: a record without bit 1 or 2 carries nothing.
constexpr quint8 CHART_ROW_VALID = 0x06;
constexpr quint8 CHART_ROW_CLEAR = 0x01;
