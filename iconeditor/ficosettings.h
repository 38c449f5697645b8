// ficosettings.h: the icon editor's tool settings: the live state of its buttons and
// parameter widgets, kept from run to run as a 976-byte little-endian record
// ("ficoedit_" + window number + ".ini" in the work directory).
#pragma once

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QString>
#include <QtGlobal>

struct FicoSettings {
    static constexpr int size = 976;
    static constexpr int colours = 16;
    static constexpr int measures = 32;
    static constexpr int switches = 32;
    static constexpr int textUnits = 64;
    static constexpr int fontUnits = 128;

    qint32 tool = 0;            // 0..17
    qint32 grid = 0;            // grid shown: 1, else 0
    qint8 layer = 0;            // active layer 0..7
    quint8 shown[8] = {};       // layer shown flags
    quint8 reserved17[8] = {};
    quint8 pattern = 0;         // fill pattern 1 or 101..116
    quint8 frameStyle = 0;      // 1..10
    quint8 lineStyle = 0;       // 1..5
    quint8 symbol = 0;          // 1..34
    quint8 reserved29[11] = {};
    double zoom = 0;            // 1..100
    QColor c[colours];          // C0..C15
    double d[measures] = {};    // D0..D31
    char f[switches] = {};      // F0..F31: 0 off, else on; F7, F8 choice values
    QChar text[textUnits] = {};
    QChar font[fontUnits] = {};

    // The record's bytes, field by field.
    QByteArray toBytes() const;
    // Zeros, then the first min(n, 976) bytes of data; non-finite doubles read as 0, a
    // colour whose spec is neither 0 nor 1 as invalid.
    void fromBytes(const QByteArray &data);
    // The defaults for values a fresh or damaged record lacks.
    void applyDefaults();

    // Index helpers: an index beyond its array binds to index 0.
    QColor &colour(int i) { return c[i >= 0 && i < colours ? i : 0]; }
    double &measure(int i) { return d[i >= 0 && i < measures ? i : 0]; }
    char &sw(int i) { return f[i >= 0 && i < switches ? i : 0]; }
    QString textString() const;
    QString fontString() const;
    void setText(const QString &s);
    void setFont(const QString &s);
};
