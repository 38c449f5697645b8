// gspaceitem.h: what a layout asks of a spacer object: whether it has a fixed size
// or stretches, its share of free room, and its fixed size.
#pragma once

#include <QtGlobal>

class Glayout;

class GspaceItem {
public:
    virtual ~GspaceItem() = default;
    // 1: a fixed size that initSize computes; any other mode stretches, and mode 0
    // takes a share of the free room of its layout.
    virtual quint8 spaceMode() const = 0;
    // The stretch weight; a spacer's share of free room is proportional to it.
    virtual double spaceWeight() const = 0;
    // Sets the object's pixel width and height from the layout's measures.
    virtual void initSize(Glayout *layout) = 0;
};
