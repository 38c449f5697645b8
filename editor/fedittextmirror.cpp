// fedittextmirror.cpp: the check's copy of the editor's text, line by line.
#include "editor/fedittextmirror.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

#include <algorithm>
#include <limits>

namespace {

// A character toPlainText writes otherwise: line and paragraph separators (and the
// frame marks) as line ends, a no-break space as a space; 0 for any other.
char plainOf(ushort u)
{
    if (u == 0xA0)
        return ' ';
    if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
        return '\n';
    return 0;
}

// The texts of the blocks a change reports, one after another, each followed by its
// separator.
struct SpanTexts {
    QString text;
    std::vector<int> starts;   // where each block begins in text, and one past the last
    int offset = 0;            // the document position of text's first character
    QStringView line(int k) const
    {
        return QStringView(text).mid(starts[size_t(k)] - offset, starts[size_t(k) + 1] - starts[size_t(k)] - 1);
    }
};

// The texts of `count` blocks from `from` on. A span that is a good part of the document
// comes from one copy of the document's characters: a block's text one by one costs far
// more per line than reading the whole document does (the span Qt reports after a walk
// through a large document covers most of it).
SpanTexts spanTexts(QTextDocument *doc, const QTextBlock &from, int count)
{
    SpanTexts s;
    s.starts.reserve(size_t(count) + 1);
    const bool whole = count >= 64 && qint64(count) * 16 >= doc->blockCount();
    if (whole) {
        s.text = doc->toRawText();
        int at = from.position();
        QTextBlock b = from;
        for (int i = 0; i < count; ++i, b = b.next()) {
            s.starts.push_back(at);
            at += b.length();
        }
        s.starts.push_back(at);
        // the last block's separator is not in the raw text
        if (at - 1 > s.text.size())
            s.starts.clear();
        return s;
    }
    s.offset = from.position();
    int at = s.offset;
    QTextBlock b = from;
    for (int i = 0; i < count; ++i, b = b.next()) {
        s.starts.push_back(at);
        const QString t = b.text();
        s.text += t;
        s.text += QChar(QChar::ParagraphSeparator);
        at += t.size() + 1;
    }
    s.starts.push_back(at);
    return s;
}

} // namespace

FeditTextMirror::FeditTextMirror(QTextDocument *document) : doc(document)
{
    rebuild();
    // a document tells its changes only once it has a layout (an editor's has one)
    if (doc)
        doc->documentLayout();
    if (doc)
        changes = QObject::connect(doc, &QTextDocument::contentsChange,
                                   [this](int position, int removed, int added) {
                                       onContentsChange(position, removed, added);
                                   });
}

FeditTextMirror::~FeditTextMirror() { QObject::disconnect(changes); }

QByteArray FeditTextMirror::lineUtf8(QStringView text)
{
    // most lines hold none of the characters written otherwise
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return plainOf(c.unicode()) != 0; }))
        return text.toUtf8();
    QString t = text.toString();
    for (QChar &c : t)
        if (const char p = plainOf(c.unicode()))
            c = QLatin1Char(p);
    return t.toUtf8();
}

QByteArray FeditTextMirror::blockUtf8(const QTextBlock &block)
{
    const QString t = block.text();
    return lineUtf8(t);
}

bool FeditTextMirror::sameLine(QStringView text, const QByteArray &line)
{
    const uchar *p = reinterpret_cast<const uchar *>(line.constData());
    const uchar *const end = p + line.size();
    const QChar *const stop = text.end();
    for (const QChar *c = text.begin(); c != stop; ++c) {
        const ushort u = c->unicode();
        if (u < 0x80) {
            if (p == end || *p != u)
                return false;
            ++p;
            continue;
        }
        uchar utf8[4];
        int n = 1;
        if (const char plain = plainOf(u)) {
            utf8[0] = uchar(plain);
        } else if (u < 0x800) {
            utf8[0] = uchar(0xC0 | (u >> 6));
            utf8[1] = uchar(0x80 | (u & 0x3F));
            n = 2;
        } else if (!QChar::isSurrogate(u)) {
            utf8[0] = uchar(0xE0 | (u >> 12));
            utf8[1] = uchar(0x80 | ((u >> 6) & 0x3F));
            utf8[2] = uchar(0x80 | (u & 0x3F));
            n = 3;
        } else if (QChar::isHighSurrogate(u) && c + 1 != stop && (c + 1)->isLowSurrogate()) {
            const uint code = QChar::surrogateToUcs4(u, (c + 1)->unicode());
            ++c;
            utf8[0] = uchar(0xF0 | (code >> 18));
            utf8[1] = uchar(0x80 | ((code >> 12) & 0x3F));
            utf8[2] = uchar(0x80 | ((code >> 6) & 0x3F));
            utf8[3] = uchar(0x80 | (code & 0x3F));
            n = 4;
        } else {
            return lineUtf8(text) == line;   // half a pair: as the conversion writes it
        }
        if (end - p < n || memcmp(p, utf8, size_t(n)) != 0)
            return false;
        p += n;
    }
    return p == end;
}

void FeditTextMirror::rebuild()
{
    lines.clear();
    bytes = 0;
    if (!doc)
        return;
    lines.reserve(size_t(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        lines.push_back(blockUtf8(b));
        bytes += lines.back().size();
    }
    taken += qint64(lines.size());
}

void FeditTextMirror::expectWhole(const QString &text)
{
    expected = text;
    expecting = true;
}

void FeditTextMirror::expectNothing()
{
    expected = QString();
    expecting = false;
}

// The lines of the whole document, set to text: its blocks end where the document's
// text cursor breaks a block on insertion. False (nothing taken) where the document
// holds other than text that way.
bool FeditTextMirror::takeWhole(const QString &text)
{
    const int n = text.size();
    if (!doc || doc->characterCount() - 1 != n)
        return false;   // the document made something else of it ("\r\n" as one break)
    const auto breaks = [](ushort u) { return u == '\n' || u == '\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1; };
    std::vector<QByteArray> made;
    made.reserve(size_t(doc->blockCount()));
    qint64 sum = 0;
    const QChar *const c = text.constData();
    int from = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && !breaks(c[i].unicode()))
            continue;
        made.push_back(lineUtf8(QStringView(c + from, i - from)));
        sum += made.back().size();
        from = i + 1;
    }
    if (int(made.size()) != doc->blockCount())
        return false;
    lines = std::move(made);
    bytes = sum;
    taken += qint64(lines.size());
    return true;
}

void FeditTextMirror::onContentsChange(int position, int, int added)
{
    if (expecting) {
        if (added == 0 && doc->characterCount() <= 1) {
            // the document emptied before the text goes in
            lines.assign(1, QByteArray());
            bytes = 0;
            return;
        }
        expecting = false;
        const QString whole = std::move(expected);
        expected = QString();
        if (position == 0 && takeWhole(whole))
            return;
        rebuild();
        return;
    }
    const int count = doc->blockCount();
    const int old = int(lines.size());
    // The changed blocks are those from the one at position to the one at the end of
    // what was added; the blocks after them are the old last ones, unchanged.
    QTextBlock from = doc->findBlock(position);
    QTextBlock to = doc->findBlock(position + added);
    if (!from.isValid())
        from = doc->lastBlock();
    if (!to.isValid())
        to = doc->lastBlock();
    const int first = from.blockNumber();
    const int now = to.blockNumber() - first + 1;   // lines now
    const int before = now - (count - old);         // lines before
    if (first < 0 || now < 1 || before < 0 || first + before > old) {
        rebuild();   // a change this reckoning does not cover: take the whole text
        return;
    }
    // The span also holds every line whose layout got new formats since the last change
    // (the colours of the lines shown), their text unchanged: the lines at either end of
    // it that are what the mirror holds stay, only those between are taken anew.
    const SpanTexts span = spanTexts(doc, from, now);
    if (span.starts.empty()) {
        rebuild();
        return;
    }
    const int limit = std::min(now, before);
    int head = 0;
    while (head < limit && sameLine(span.line(head), lines[size_t(first + head)]))
        ++head;
    int tail = 0;
    while (tail < limit - head && sameLine(span.line(now - 1 - tail), lines[size_t(first + before - 1 - tail)]))
        ++tail;
    const int at = first + head;
    const int replaced = before - head - tail;
    const int fresh = now - head - tail;
    for (int i = at; i < at + replaced; ++i)
        bytes -= lines[size_t(i)].size();
    std::vector<QByteArray> made;
    made.reserve(size_t(fresh));
    for (int k = head; k < head + fresh; ++k) {
        made.push_back(lineUtf8(span.line(k)));
        bytes += made.back().size();
    }
    taken += fresh;
    const auto start = lines.begin() + at;
    const int common = std::min(replaced, fresh);
    std::move(made.begin(), made.begin() + common, start);
    if (fresh > replaced)
        lines.insert(start + common, std::make_move_iterator(made.begin() + common),
                     std::make_move_iterator(made.end()));
    else if (replaced > fresh)
        lines.erase(start + common, start + replaced);
}

QByteArray FeditTextMirror::text() const
{
    const qint64 size = bytes + std::max<qint64>(0, qint64(lines.size()) - 1);
    if (size > qint64(std::numeric_limits<int>::max()) / 2)
        return doc ? doc->toPlainText().toUtf8() : QByteArray();   // beyond what one array holds
    QByteArray out(int(size), Qt::Uninitialized);
    char *p = out.data();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            *p++ = '\n';
        const QByteArray &l = lines[i];
        memcpy(p, l.constData(), size_t(l.size()));
        p += l.size();
    }
    return out;
}
