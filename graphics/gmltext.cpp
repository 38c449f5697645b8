// gmltext.cpp: the multi-line text: its line table, data blocks, painting, search and
// word marking.
#include "graphics/gmltext.h"

#include "core/conv.h"
#include "core/textwidth.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QScrollArea>
#include <QTextCodec>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// step starts at 128 and doubles through 256, 512 and so on to 16384, the first value not below
// this limit; from then on the table grows by 16384 entries at a time.
constexpr int stepLimit = 16000;   // the growth step doubles while below this
constexpr int blockHead = int(sizeof(kcsdataTyp));
} // namespace

// One allocation: the head, then len bytes of the line without terminator.
struct Gmltext::Line {
    quint32 len;
    quint32 incomplete;   // 1: continues in the next data block
    // The text starts right behind the head in the same allocation, so this pointer goes stale as
    // soon as extendLine reallocates the line.
    char *bytes() { return reinterpret_cast<char *>(this + 1); }
    const char *bytes() const { return reinterpret_cast<const char *>(this + 1); }
};

Gmltext::Gmltext(const uchar *rec, quint32 len, R4prog *prog) : KcgmltextClass(rec, len), prog(prog)
{
    setObjectName(QStringLiteral("Gmltext"));
    lines = static_cast<Line **>(std::calloc(size_t(capacity), sizeof(Line *)));
    // With capacity 0 the first appendLine calls newMl, where realloc of a null table acts as
    // malloc, so the table can still come into being later.
    if (!lines)
        capacity = 0;
    // the font before the first data block: the lines are measured in it as they come
    init();
}

Gmltext::~Gmltext()
{
    freeLines();
    std::free(lines);
}

// Keeps the table and its capacity for the lines of a replacing block. Entries from count on are
// stale pointers afterwards and must not be read.
void Gmltext::freeLines()
{
    for (int i = 0; i < count; ++i)
        std::free(lines[i]);
    count = 0;
}

void Gmltext::init()
{
    if (fontNr == 0)
        fontNr = -14;
    if (colour == 0)
        colour = -93;
    if (background == 0)
        background = -76;
    QFont f;   // a copy: this may run in the connection thread
    if (prog)
        prog->getFont(fontNr, &f);
    const Conv *conv = prog ? prog->getConv() : nullptr;
    // A height in the position block overrides the size of the program's font: it is converted
    // from millimetres and rounded up, so 11.2 pixels become 12.
    ownFont = posBlock.height != 0 && conv;
    if (ownFont)
        f.setPixelSize(int(std::ceil(conv->mm2pixV(posBlock.height))));
    font = f;
    // From here on fontSpec and the metrics that addBlock also uses are written, and initSize
    // expects the lock held. QMutex is not recursive by default, so init must not be called by a
    // holder of it.
    QMutexLocker lock(&mutex);
    fontSpec.family = f.family();
    fontSpec.pixelSize = f.pixelSize();
    fontSpec.pointSize = f.pointSizeF();
    fontSpec.weight = f.weight();
    fontSpec.italic = f.italic();
    fontSpec.stretch = f.stretch();
    fontSpec.underline = f.underline();
    initSize();
}

QFont Gmltext::measureFont() const
{
    QFont f(fontSpec.family);
    // A QFont reports -1 for the pixel size when it was set in points and -1 for the point size
    // when it was set in pixels, so one branch at most applies.
    if (fontSpec.pixelSize > 0)
        f.setPixelSize(fontSpec.pixelSize);
    else if (fontSpec.pointSize > 0)
        f.setPointSizeF(fontSpec.pointSize);
    f.setWeight(fontSpec.weight);
    f.setItalic(fontSpec.italic);
    f.setStretch(fontSpec.stretch);
    f.setUnderline(fontSpec.underline);
    return f;
}

// Only the line noted as longest is decoded and measured, so a block costs one text measurement
// however many lines it brings. Without lines the width is 0, but a line height once found is
// kept.
void Gmltext::initSize()
{
    const QFont f = measureFont();
    const QFontMetricsF fm(f);
    charWidth = fm.averageCharWidth();
    if (widestIndex >= 0 && widestIndex < count) {
        width = TextWidths::width(f, decode(lines[widestIndex]));
        const double h = fm.height();
        // std::max returns its first argument when that is NaN, because the comparison is false;
        // the test keeps NaN out of lineHeight and height.
        lineHeight = std::isnan(h) ? fm.lineSpacing() : std::max(h, fm.lineSpacing());
    } else {
        width = 0;
        if (lineHeight <= 0)
            lineHeight = std::max(fm.height(), fm.lineSpacing());
    }
    height = count * lineHeight;
}

void Gmltext::newMl()
{
    if (step < stepLimit)
        step *= 2;
    // The first growth doubles step to 256 and gives 128 + 256 = 384 entries, the second 384 + 512
    // = 896.
    const qint64 want = qint64(capacity) + step;
    auto *grown = static_cast<Line **>(std::realloc(lines, size_t(want) * sizeof(Line *)));
    if (!grown)
        return;   // the table stays as it was; the caller drops the line
    lines = grown;
    capacity = int(want);
    byteCapacity = want * qint64(sizeof(Line *));
}

// Takes ownership of line: it is stored at the end, or freed when the table cannot grow. The
// caller learns of the loss only from count not having risen.
void Gmltext::appendLine(Line *line)
{
    if (count >= capacity)
        newMl();
    if (count >= capacity) {
        std::free(line);
        return;
    }
    lines[count++] = line;
}

Gmltext::Line *Gmltext::extendLine(Line *line, const char *bytes, quint32 n)
{
    const quint32 old = line ? line->len : 0;
    // A null line makes realloc act as malloc. An existing line may move, so its length is read
    // beforehand and the caller must store the returned pointer back into the table.
    auto *grown = static_cast<Line *>(std::realloc(line, sizeof(Line) + old + n));
    if (!grown)
        return line;
    if (!line)
        grown->incomplete = 0;
    if (n)
        std::memcpy(grown->bytes() + old, bytes, n);
    grown->len = old + n;
    return grown;
}

int Gmltext::lengthOf(const Line *line) const
{
    if (hdr.utf8 != 1)
        return int(line->len);
    int n = 0;
    const auto *p = reinterpret_cast<const uchar *>(line->bytes());
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: the bytes C3 A9 (é) add
    // one, not two.
    for (quint32 i = 0; i < line->len; ++i)
        n += (p[i] & 0xC0) != 0x80;
    return n;
}

// The bytes of a line are joined before they are decoded, so a character split between two blocks
// comes out right once its second part has been appended.
QString Gmltext::decode(const Line *line) const
{
    if (hdr.utf8 == 1)
        return QString::fromUtf8(line->bytes(), int(line->len));
    return QTextCodec::codecForLocale()->toUnicode(line->bytes(), int(line->len));
}

void Gmltext::noteWidest(int index)
{
    // the whole line counts, also when it came in pieces over several blocks
    const int n = lengthOf(lines[index]);
    // Of equally long lines the first stays noted. The length is in characters or bytes, not
    // pixels; pixels are measured later by initSize.
    if (n > widestLength) {
        widestLength = n;
        widestIndex = index;
    }
}

void Gmltext::addBlock(const kcsdataTyp *block)
{
    if (!block)
        return;
    const quint32 len = block->hdr.len;
    // This also keeps the unsigned subtraction for room from wrapping round to a huge value.
    if (len < quint32(blockHead))
        return;
    const auto *raw = reinterpret_cast<const char *>(block);
    const char *text = raw + blockHead;
    const quint32 room = len - quint32(blockHead);
    // the text ends at its NUL, or at the record's end when the NUL is missing
    const void *nul = std::memchr(text, 0, room);
    const quint32 size = nul ? quint32(static_cast<const char *>(nul) - text) : room;

    QMutexLocker lock(&mutex);
    // Without widestLength back at 0, no new line shorter than the old widest would be noted. The
    // mark and the hit are line numbers of the old text and mean nothing in the new one.
    if (block->flags & KCSDATA_REPLACE) {
        freeLines();
        widestLength = 0;
        widestIndex = 0;
        markLine = -1;
        foundLine = -1;
    }
    // Only the first piece of a block can belong to an older line. A block "ab\ncd" leaves "ab"
    // complete and "cd" incomplete; a following "ef\n" extends the latter to "cdef" and clears its
    // flag. A block of just "\n" closes an open line without adding bytes.
    bool continuing = count > 0 && lines[count - 1]->incomplete;
    quint32 start = 0;
    for (;;) {
        const void *nl = std::memchr(text + start, '\n', size - start);
        if (!nl)
            break;
        const quint32 end = quint32(static_cast<const char *>(nl) - text);
        if (continuing) {
            Line *l = extendLine(lines[count - 1], text + start, end - start);
            l->incomplete = 0;
            lines[count - 1] = l;
            noteWidest(count - 1);
        } else {
            Line *l = extendLine(nullptr, text + start, end - start);
            const int before = count;
            appendLine(l);
            // When appendLine dropped the line, count - 1 would name an older line, or -1 in an
            // empty table.
            if (count > before)
                noteWidest(count - 1);
        }
        continuing = false;
        start = end + 1;
    }
    // Text that ends in a newline leaves start equal to size here, so no empty line is added after
    // it.
    if (start < size) {
        if (continuing) {
            Line *l = extendLine(lines[count - 1], text + start, size - start);
            lines[count - 1] = l;
            l->incomplete = 1;
            noteWidest(count - 1);
        } else {
            Line *l = extendLine(nullptr, text + start, size - start);
            l->incomplete = 1;
            const int before = count;
            appendLine(l);
            if (count > before)
                noteWidest(count - 1);
        }
    }
    // Runs once per block, after the last line, and also when a replacing block brought no text,
    // which sets width and height to 0.
    initSize();
}

int Gmltext::findText(int start, int direction, QScrollArea *area)
{
    int hit = -1;
    double lh = 0;
    {
        QMutexLocker lock(&mutex);
        foundLine = -1;
        if (count == 0 || !searchText || direction == 0)
            return -1;
        const auto cs = Qt::CaseSensitivity(searchCase);
        const int dir = direction > 0 ? 1 : -1;
        int line = start;
        if (line < 0 || line >= count)
            line = dir > 0 ? 0 : count - 1;
        // Visits each line once, the start line included: with 5 lines, start 3 and direction 1
        // the order is 3, 4, 0, 1, 2.
        for (int n = 0; n < count; ++n) {
            if (decode(lines[line]).contains(*searchText, cs)) {
                hit = line;
                break;
            }
            line += dir;
            if (line >= count)
                line = 0;
            else if (line < 0)
                line = count - 1;
        }
        foundLine = hit;
        lh = lineHeight;
    }
    // The lock is released by now: scrolling may lead to a repaint, and paint takes the same
    // mutex. That is why lineHeight was copied to lh.
    if (hit >= 0 && area)
        area->ensureVisible(0, int(y + hit * lh), 50, 50);
    return hit;
}

bool Gmltext::markText(double px, double py, kceeventTyp *)
{
    QString word;
    {
        QMutexLocker lock(&mutex);
        if (lineHeight <= 0 || charWidth <= 0 || py < y)
            return false;
        const int line = int((py - y) / lineHeight);
        if (line < 0 || line >= count)
            return false;
        const QString text = decode(lines[line]);
        const int n = text.size();
        const double cx = (px - x) / charWidth;
        if (cx < 0)
            return false;
        const int c = int(cx);
        if (c > n || (c < n && text.at(c) == QLatin1Char(' ')))
            return false;
        // The column spreads to the blanks on both sides. In "one two" column 5 moves first to 4
        // and last to 6, which marks "two" with length 3. Column 7, just behind the text, starts
        // last at 6 and marks the same word.
        int first = c;
        while (first > 0 && text.at(first - 1) != QLatin1Char(' '))
            --first;
        int last = c < n ? c : n - 1;
        while (last + 1 < n && text.at(last + 1) != QLatin1Char(' '))
            ++last;
        if (c == n && (n == 0 || text.at(n - 1) == QLatin1Char(' ')))
            return false;   // after a trailing blank: no last word there
        markLine = line;
        markColumn = first;
        markLength = last - first + 1;
        markedText = text.mid(first, markLength);
        word = markedText;
    }
    // Uses the copy in word, so the mutex is not held while the clipboard tells its listeners of
    // the change.
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(word);
    return true;
}

void Gmltext::paint(QPainter *painter, QPaintEvent *, QRect *area, bool)
{
    if (!painter || !prog)
        return;
    // Held until the last line is drawn, so addBlock cannot move or free a line in between; it
    // waits instead.
    QMutexLocker lock(&mutex);
    if (count == 0 || lineHeight <= 0)
        return;
    const double top = area ? area->top() : y;
    const double bottom = area ? area->bottom() : y + height;
    const int first = std::max(0, int((top - y) / lineHeight));
    const int last = std::min(count - 1, int((bottom - y) / lineHeight));
    if (first > last)
        return;
    const QBrush lineBrush = background != 0 ? prog->getModBrush(char(background)) : QBrush();
    const QColor ink = prog->getModCol(char(colour));
    const QColor markFill = prog->getModCol(char(-79));
    const QColor markInk = prog->getModCol(char(-98));
    const QColor foundFill = prog->getModCol(char(-53));
    const QColor foundInk = prog->getModCol(char(-54));
    const QColor hitFill = prog->getModCol(char(-42));
    const QColor hitInk = prog->getModCol(char(-45));
    const bool searching = searchText && !searchText->isEmpty();
    const auto cs = Qt::CaseSensitivity(searchCase);
    painter->save();
    painter->setFont(font);
    const QFontMetricsF fm(font);
    const int align = Qt::AlignLeft | Qt::AlignTop;
    for (int line = first; line <= last; ++line) {
        const double ly = y + line * lineHeight;
        const QRectF r(x, ly, width, lineHeight);
        if (background != 0)
            painter->fillRect(r, lineBrush);
        const QString text = decode(lines[line]);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(ink);
        // width belongs to the line with the most characters; one with fewer but wider characters
        // may need more room, so the rectangle takes the larger of the two.
        painter->drawText(QRectF(x, ly, std::max(width, fm.horizontalAdvance(text)), lineHeight), align, text);
        if (line == markLine && markColumn <= text.size()) {
            const QRectF m(x + fm.horizontalAdvance(text.left(markColumn)), ly, fm.horizontalAdvance(markedText),
                           lineHeight);
            painter->fillRect(m, markFill);
            painter->setPen(markInk);
            painter->drawText(m, align, markedText);
        }
        if (!searching)
            continue;
        const bool isFound = line == foundLine;
        for (int from = 0;;) {
            const int at = text.indexOf(*searchText, from, cs);
            if (at < 0)
                break;
            // Taken from the line rather than from searchText, so a hit found regardless of case
            // keeps its own spelling.
            const QString hit = text.mid(at, searchText->size());
            const QRectF h(x + fm.horizontalAdvance(text.left(at)), ly, fm.horizontalAdvance(hit), lineHeight);
            painter->fillRect(h, isFound ? foundFill : hitFill);
            painter->setPen(isFound ? foundInk : hitInk);
            painter->drawText(h, align, hit);
            // Advancing by one character also finds overlapping hits: "aa" in "aaa" is painted at
            // 0 and at 1.
            from = at + 1;
        }
    }
    painter->restore();
}

int Gmltext::lineCount() const
{
    QMutexLocker lock(&mutex);
    return count;
}

QString Gmltext::lineText(int line) const
{
    QMutexLocker lock(&mutex);
    // A line number out of range gives a null string, so callers need not compare with lineCount,
    // which may change between two calls.
    return line >= 0 && line < count ? decode(lines[line]) : QString();
}

bool Gmltext::lineComplete(int line) const
{
    QMutexLocker lock(&mutex);
    return line >= 0 && line < count && !lines[line]->incomplete;
}

int Gmltext::lineCapacity() const
{
    QMutexLocker lock(&mutex);
    return capacity;
}

double Gmltext::getLineHeight() const
{
    QMutexLocker lock(&mutex);
    return lineHeight;
}
