// gmltext.h: Gmltext, a multi-line text: an empty frame when it arrives, filled by any
// number of data blocks that the connection thread appends while the GUI thread paints,
// searches and marks words in it.
#pragma once

#include "net/records/kcgtexts.h"

#include <QFont>
#include <QMutex>
#include <QString>

class KKScrollArea;
class QScrollArea;
class R4prog;
struct kceeventTyp;

// The line table lives under the object's own mutex: addBlock runs in the connection
// thread, paint, findText and markText in the GUI thread. Lines are kept as the bytes
// that came (one allocation each) and decoded only to paint, search or measure them.
class Gmltext : public KcgmltextClass {
    Q_OBJECT
public:
    Gmltext(const uchar *rec, quint32 len, R4prog *prog);
    ~Gmltext() override;

    void paint(QPainter *painter, QPaintEvent *event, QRect *area, bool flag) override;
    void init() override;

    // Appends a data block of block->hdr.len bytes (20 bytes of head, then the text,
    // lines ending in byte 10, closed by a NUL). Connection thread; the block stays
    // the caller's.
    void addBlock(const kcsdataTyp *block) override;
    // Grows the line table by one step. Caller holds mutex.
    void newMl();
    // Width, line height and height anew. Caller holds mutex.
    void initSize();
    // The first line from start on (direction +1 or -1, wrapping) that holds the search
    // text; -1 when none. The found line is scrolled into view when area is given.
    int findText(int start, int direction, QScrollArea *area);
    // Marks the word under (x, y) (layout pixels) and puts it on the clipboard; false
    // when nothing was marked (below the last line, on a blank). ev is not read.
    bool markText(double x, double y, kceeventTyp *ev);

    // Thread-safe views for the layout and tests.
    int lineCount() const;
    QString lineText(int line) const;
    bool lineComplete(int line) const;
    int lineCapacity() const;
    double getLineHeight() const;

    R4prog *prog;
    // Set by the layout's search in the GUI thread.
    const QString *searchText = nullptr;   // the layout's; null: no search
    int searchCase = Qt::CaseInsensitive;
    int foundLine = -1;
    // The marked word (GUI thread).
    int markLine = -1;
    int markColumn = 0;
    int markLength = 0;
    QString markedText;

private:
    struct Line;
    // Appends bytes to line (an existing line, realloc'd) or makes a new line when line
    // is null. Returns the line as it is now.
    static Line *extendLine(Line *line, const char *bytes, quint32 n);
    void freeLines();
    void appendLine(Line *line);
    int lengthOf(const Line *line) const;   // bytes, or characters for UTF-8
    QString decode(const Line *line) const;
    void noteWidest(int index);
    // A font measuring may use in any thread: a fresh one from fontSpec.
    QFont measureFont() const;

    mutable QMutex mutex;
    QFont font;                    // GUI thread: what paint draws with
    bool ownFont = false;          // the record's height gave it its own pixel size
    // What makes the font, for measuring in the connection thread with a font of its
    // own (fonts that share their data must not be used in two threads at once).
    struct FontSpec {
        QString family;
        int pixelSize = -1;
        qreal pointSize = -1;
        int weight = QFont::Normal;
        bool italic = false;
        int stretch = 0;
        bool underline = false;
    } fontSpec;
    Line **lines = nullptr;
    int count = 0;
    int capacity = 128;            // lines
    int step = 128;
    qint64 byteCapacity = 128 * qint64(sizeof(void *));
    int widestLength = 0;
    int widestIndex = 0;
    double lineHeight = 0;
    double charWidth = 0;
};
