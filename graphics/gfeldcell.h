// gfeldcell.h: where a field stands in its layout when it lies in a grid cell. A cell's
// objects are placed and painted in the cell's own coordinates, so whatever lays itself
// over such a field (the field editors, the pickers) adds the cell's position.
#pragma once

#include <QPointF>
#include <QRect>

class Gfeld;

// The top-left of the grid cell that holds the field, in its layout (pixels); (0, 0) for
// a field that is one of the layout's own objects, or has no layout.
QPointF feldCellOffset(const Gfeld *field);

// The field's value box in its layout, for the multi-line and check-box editors: the
// value offset, the object position and the cell position each truncated to whole
// pixels, the size truncated.
QRect feldBoxInLayout(const Gfeld *field);
