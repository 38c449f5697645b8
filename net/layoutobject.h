// layoutobject.h: the receiver of events for a layout's data side. The layout
// widget lives in the graphic layer above; it registers the finder once at start-up.
#pragma once

class QObject;
struct GlayoutData;

namespace LayoutObject {

using Finder = QObject *(*)(GlayoutData *layout);

void setFinder(Finder f);
// The widget of layout as receiver of posted events; null without a registered
// finder (a logged check) or without a layout.
QObject *of(GlayoutData *layout);

} // namespace LayoutObject
