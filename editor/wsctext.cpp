// wsctext.cpp: line index and column conversion of a checked text.
#include "editor/wsctext.h"

WscTextLines::WscTextLines(const QByteArray &t) : text(t)
{
    starts.append(0);
    const char *d = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i)
        if (d[i] == '\n')
            starts.append(i + 1);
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

int WscTextLines::utf16Col(int line, int byteCol) const
{
    if (byteCol <= 0 || line < 0 || line >= starts.size())
        return byteCol;
    const int from = starts[line];
    const int lineEnd = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
    const int inLine = qMin(byteCol, lineEnd - from);
    const auto *p = reinterpret_cast<const uchar *>(text.constData() + from);
    int i = 0;
    // most lines are ASCII: their columns are the same in both counts
    while (i < inLine && p[i] < 0x80)
        ++i;
    if (i == inLine)
        return byteCol;
    // a cut in the middle of a character counts the character once
    int units = i;
    while (i < inLine) {
        const uchar c = p[i];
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
        while (k < len && i + k < lineEnd - from && (p[i + k] & 0xC0) == 0x80)
            ++k;
        if (k < len) {
            len = 1;
            u = 1;
        }
        units += u;
        i += len;
    }
    return units + (byteCol - inLine);
}
