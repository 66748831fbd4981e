#pragma once
// Applies the drawing path chosen for this machine (platform/drawing_path.hpp) before the
// first web view starts WebKit's processes.

namespace velkaro::gtk {

// Needs the display open. Sets WebKit's own WEBKIT_SKIA_ENABLE_CPU_RENDERING for a software
// rasteriser, unless it is set already.
void choose_drawing_path();

// Needs GTK initialised, before the first web view. Scrollbars that stay drawn instead of
// overlay scrollbars: an overlay scrollbar fades in and out over about two seconds whenever
// a page's content height changes, each of its frames a repaint of the whole window, and
// those frames fall on the next keys typed.
void use_steady_scrollbars();

}  // namespace velkaro::gtk
