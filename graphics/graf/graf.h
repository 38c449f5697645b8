// graf.h: Graf, the vector graphic: a display list that the server builds element by
// element and that every paint replays.
#pragma once

#include "net/records/kcgraf.h"

#include <QMutex>
#include <QPainterPath>
#include <QSet>
#include <QVector>

#include <memory>
#include <vector>

class Conv;
class R4prog;

// One element as it arrived: the first 72 bytes of its record (zero-filled when the
// record was shorter), its millimetres already converted to pixels.
struct GrafElement {
    uchar bytes[sizeof(kcgrafelTyp)];

    quint8 u8(quint32 off) const { return bytes[off]; }
    qint8 i8(quint32 off) const { return qint8(bytes[off]); }
    quint16 typ() const;
    quint32 id() const;
    qint32 i32(quint32 off) const;
    float f(quint32 off) const;
    void setF(quint32 off, float v);
};

// Built by the connection thread from kcgraf; elements and paths arrive there too
// (addElement), while the GUI thread paints. Both lists are guarded by the graphic's
// own mutex, which painting holds for the whole replay. Without a program it keeps
// its elements but paints nothing.
class Graf : public KcgrafClass {
    Q_OBJECT
public:
    Graf(const uchar *rec, quint32 len, R4prog *prog);
    ~Graf() override;

    void paint(QPainter *painter, QPaintEvent *event, QRect *rect, bool flag) override;
    void init() override;
    void addElement(const uchar *rec, quint32 len) override;

    // What the lists hold now, each answer under the mutex.
    int elementCount() const;
    QVector<GrafElement> elementList() const;
    int pathCount() const;
    // Path i, or null when there is none or its entry is empty (deleted).
    std::unique_ptr<QPainterPath> pathAt(int i) const;

    // A converted number beyond this many pixels (or no number) drops its element.
    static constexpr double pixelLimit = 1e7;
    // Path elements one path and all paths together may hold: a path that includes
    // itself doubles with every command.
    static constexpr int pathElementLimit = 65536;
    static constexpr qint64 totalPathElementLimit = 1000000;

    R4prog *prog;
    Conv *conv;

private:
    // Converts the structure's millimetre fields to pixels in place.
    void convert(GrafElement &el, quint8 stru) const;
    // The coordinates, sizes, angles and factors the element's type reads are numbers
    // within the pixel limit.
    static bool numbersFit(const GrafElement &el);
    // Builds the path list from a path element; the caller holds the mutex.
    void addPathElement(const GrafElement &el);
    // Applies a checked path command to path, an entry of the list; the caller holds
    // the mutex.
    void applyPathCommand(QPainterPath &path, const GrafElement &el);
    // Widens the graphic in millimetres to enclose path, whose elements before
    // index from it encloses already.
    void grow(const QPainterPath &path, int from);
    // A message from the connection thread, posted to the program.
    void report(int n, const QString &extra) const;
    struct Replay;
    void replay(Replay &s, int index);
    void replayText(Replay &s, const GrafElement &el);
    // The colour of a brush, pen or font element: a model or program colour by its
    // code (with the element's alpha when withAlpha), else from the floats.
    QColor colourOf(const GrafElement &el, bool withAlpha) const;
    // The path that element index names; null when its entry is empty, and null
    // after message missing when the list has no such entry. The caller holds the mutex.
    const QPainterPath *namedPath(int index, int missing);
    // A missing path met while painting: shown once per element until the element
    // list changes. The caller holds the mutex.
    void reportPaint(int index, int n, const GrafElement &el, qint32 pind);
    QString elementText(const GrafElement &el) const;

    mutable QMutex mutex;
    QVector<GrafElement> elements;
    std::vector<std::unique_ptr<QPainterPath>> paths;   // an entry is null after a delete
    qint64 pathElements = 0;    // elements of all paths together
    QSet<int> shownMissing;     // elements whose missing path painting has reported
};
