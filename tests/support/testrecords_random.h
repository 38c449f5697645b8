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
    };
    void leaveOut(unsigned kinds) { left = kinds; }

    // The next count records.
    QList<QByteArray> next(int count);
    quint32 seed() const { return seedValue; }

private:
    QByteArray one();
    QByteArray windowRecord();
    void deepWindow();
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

// Where the 56-byte position block of a group g record starts, -1 for none.
int gposOffset(quint8 cmd);

} // namespace TestRec
