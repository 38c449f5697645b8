// wsctext.cpp: line index and column conversion of a checked text.
#include "editor/wsctext.h"

namespace {

// The distance of the marks of a long line; shorter lines are walked from their start.
constexpr int markStep = 256;

} // namespace

WscTextLines::WscTextLines(const QByteArray &t) : text(t)
{
    starts.append(0);
    const auto *d = reinterpret_cast<const uchar *>(text.constData());
    const int n = text.size();
    bool high = false;
    for (int i = 0; i < n; ++i) {
        const uchar c = d[i];
        if (c == '\n') {
            nonAscii.append(high);
            high = false;
            starts.append(i + 1);
        } else if (c >= 0x80) {
            high = true;
        }
    }
    nonAscii.append(high);
}

QString WscTextLines::lineText(int line) const
{
    if (line < 0 || line >= starts.size())
        return QString();
    const int from = starts[line];
    int to = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
    if (to > from && text.at(to - 1) == '\r')
        --to;
    return QString::fromUtf8(text.constData() + from, to - from);
}

int WscTextLines::walk(const uchar *p, int &i, int units, int inLine, int lineLen)
{
    // a cut in the middle of a character counts the character once
    while (i < inLine) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++units;
            ++i;
            continue;
        }
        int len = 1;
        int u = 1;
        if (c >= 0xC0 && c < 0xE0) {
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            len = 3;
        } else if (c >= 0xF0 && c < 0xF8) {
            len = 4;
            u = 2;   // a surrogate pair
        }
        // a sequence that does not continue properly is one unit per byte, as the
        // decoder of the document replaces each such byte
        int k = 1;
        while (k < len && i + k < lineLen && (p[i + k] & 0xC0) == 0x80)
            ++k;
        if (k < len) {
            len = 1;
            u = 1;
        }
        units += u;
        i += len;
    }
    return units;
}

const QVector<WscTextLines::Mark> &WscTextLines::marksOf(int line, const uchar *p,
                                                         int lineLen) const
{
    auto it = marks.constFind(line);
    if (it != marks.constEnd())
        return it.value();
    // mark k: the first character boundary at or after k * markStep
    QVector<Mark> m;
    m.reserve(lineLen / markStep + 1);
    int i = 0;
    int units = 0;
    for (int next = 0; next <= lineLen; next += markStep) {
        if (i < next)
            units = walk(p, i, units, next, lineLen);
        m.append(Mark{i, units});
    }
    return marks.insert(line, m).value();
}

int WscTextLines::utf16Col(int line, int byteCol) const
{
    if (byteCol <= 0 || line < 0 || line >= starts.size())
        return byteCol;
    // ASCII lines count the same in both
    if (!nonAscii[line])
        return byteCol;
    const int from = starts[line];
    const int lineLen = (line + 1 < starts.size() ? starts[line + 1] - 1 : text.size()) - from;
    const int inLine = qMin(byteCol, lineLen);
    const auto *p = reinterpret_cast<const uchar *>(text.constData() + from);
    int start = 0;
    int units = 0;
    if (lineLen >= 2 * markStep) {
        const QVector<Mark> &m = marksOf(line, p, lineLen);
        int k = qMin(inLine / markStep, m.size() - 1);
        while (k > 0 && m[k].byte > inLine)
            --k;
        start = m[k].byte;
        units = m[k].units;
    }
    return walk(p, start, units, inLine, lineLen) + (byteCol - inLine);
}
