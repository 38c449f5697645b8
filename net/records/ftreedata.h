// ftreedata.h: the part of a directory tree that the connection's lookups read: its
// number, its place in the program's tree list and whether it is closing. The tree
// holder derives from it; the controller owns the program's trees.
#pragma once

#include <QtGlobal>
#include <atomic>

struct FtreeData {
    FtreeData() = default;
    FtreeData(const FtreeData &) = delete;
    FtreeData &operator=(const FtreeData &) = delete;
    virtual ~FtreeData() = default;

    qint32 evnr = 0;          // the tree's number (its window's event number)
    qint32 index = -1;        // its place in the program's tree list, set by the lookup
    // set by the connection when the tree closes, read by both threads; a closing
    // tree is not found
    std::atomic<quint8> closing{0};
};
