// r4prog_focusorder.cpp: the sort order of a tab order and the row moves on it; plain
// functions of positions, so that they can be checked on hand-built orders.
#include "program/r4feld.h"

bool compareFelder(const R4feld &a, const R4feld &b)
{
    return placeBefore(a.y, a.x, a.layoutIndex, b.y, b.x, b.layoutIndex);
}

namespace {

constexpr int columnTolerance = 4;   // pixels either side of the column that count as in it

// Walks the row that holds entry start, in direction step, for the field nearest to x.
int walkRow(const std::vector<R4feld> &order, int start, int step, int p, const std::function<bool(int)> &visibleField)
{
    const int count = int(order.size());
    const qint32 rowY = order[size_t(start)].y;
    const qint32 x = order[size_t(p)].x;
    int last = -1;   // the last field of the row met so far
    for (int i = start; i >= 0 && i < count; i += step) {
        if (!visibleField(i))
            continue;
        const R4feld &e = order[size_t(i)];
        if (e.y != rowY)
            break;   // the row ended: its last field
        if (e.x >= x - columnTolerance && e.x <= x + columnTolerance)
            return i;
        // past the column: the field before it, or this one when it is the first
        const bool past = step > 0 ? e.x > x : e.x < x;
        if (past)
            return last >= 0 ? last : i;
        last = i;
    }
    return last;
}

} // namespace

int focusRowTarget(const std::vector<R4feld> &order, int p, bool down, const std::function<bool(int)> &visibleField)
{
    const int count = int(order.size());
    if (p < 0 || p >= count)
        return -1;
    const qint32 y = order[size_t(p)].y;
    if (down) {
        for (int i = p + 1; i < count; ++i) {
            if (visibleField(i) && order[size_t(i)].y > y)
                return walkRow(order, i, +1, p, visibleField);
        }
        return -1;   // no lower row
    }
    if (p == 0)
        return -1;
    if (p == 1)
        return visibleField(0) ? 0 : -1;
    for (int i = p - 1; i >= 0; --i) {
        if (visibleField(i) && order[size_t(i)].y < y)
            return walkRow(order, i, -1, p, visibleField);
    }
    // no field above: a tab bar or button above them all is the way up
    return order[0].y < y ? 0 : -1;
}
