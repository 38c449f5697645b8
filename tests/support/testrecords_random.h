// testrecords_random.h: a reproducible stream of legal records in random order and
// counts, drawn from a program's own records, with sizes cut or lengthened and with
// references to windows and layouts that were never made or are gone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QVector>

namespace TestRec {

class RandomStream {
public:
    // templates: legal records of one program (its model records, windows, layouts and
    // objects); the same seed and templates give the same stream.
    RandomStream(quint32 seed, const QList<QByteArray> &templates);

    // Kinds of records left out, to look past a fault already known.
    enum LeaveOut : unsigned {
        ArrangeEditor = 0x01,   // kcfcmd's flag that opens the arrangement editor
        Hwinfo = 0x02,          // kcbhwinfo
        Models = 0x04,          // group s records (model and program records) after the start
        WindowClose = 0x08,     // kcwwin functions 7 and 8
        DeepWindows = 0x10,     // windows of deeply nested layouts, opened and closed
        BadFloods = 0x20,       // floods of records that each raise a message (badRecord)
    };
    void leaveOut(unsigned kinds) { left = kinds; }

    // The next count records.
    QList<QByteArray> next(int count);
    quint32 seed() const { return seedValue; }

private:
    QByteArray one();
    QByteArray windowRecord();
    void deepWindow();
    void badFlood();
    void closesBesideDeep();
    void mutateReferences(QByteArray &rec);
    void mutateSize(QByteArray &rec);
    qint32 anyWindow();
    qint32 anyLayout();

    quint32 seedValue;
    unsigned left = 0;
    QRandomGenerator rng;
    QList<QByteArray> graphics;   // group g records of the templates
    QList<QByteArray> others;     // everything else but the windows
    QList<QByteArray> windows;    // kcwwin
    QVector<qint32> windowNrs;    // the templates' windows
    QVector<qint32> layoutNrs;    // the templates' layouts
    QList<QByteArray> pending;    // the rest of a window of nested layouts, sent first
    QVector<qint32> deepOpen;     // its windows that are open
    QVector<qint32> besideOpen;   // windows of one layout open beside the deep ones
};

// The i-th of the records a flood of bad records cycles through, each raising a message
// of the client: rows for a list that does not exist, a text block for a multi-line
// text that does not exist, a row for a chart that does not exist (its sub-number the
// lowest there is), a record of a group the client does not know. Legal in form.
QByteArray badRecord(quint32 i);
constexpr quint32 badRecordKinds = 4;
constexpr qint32 missingList = 4711;   // the first of the eight numbers nothing of the templates has

// Where the 56-byte position block of a group g record starts, -1 for none.
int gposOffset(quint8 cmd);

} // namespace TestRec
