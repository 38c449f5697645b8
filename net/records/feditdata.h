// feditdata.h: the parts of a source editor and of an icon editor that the
// connection reaches by event number. The editor windows derive from them; the
// controller lists them by number and the lookups use only the pointer.
#pragma once

#include <QtGlobal>

struct FeditData {
    FeditData() = default;
    FeditData(const FeditData &) = delete;
    FeditData &operator=(const FeditData &) = delete;
    virtual ~FeditData() = default;

    qint32 evnr = 0;          // the editor's event number
};

struct FicoEditData {
    FicoEditData() = default;
    FicoEditData(const FicoEditData &) = delete;
    FicoEditData &operator=(const FicoEditData &) = delete;
    virtual ~FicoEditData() = default;

    qint32 evnr = 0;          // the icon editor's event number
};
