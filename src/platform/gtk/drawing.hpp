#pragma once
// Applies the drawing path chosen for this machine (platform/drawing_path.hpp) before the
// first web view starts WebKit's processes.

namespace velkaro::gtk {

// Needs the display open. Sets WebKit's own WEBKIT_SKIA_ENABLE_CPU_RENDERING for a software
// rasteriser, unless it is set already.
void choose_drawing_path();

}  // namespace velkaro::gtk
