#pragma once
// Which way the web view draws on this machine, decided from the GL renderer.
//
// Measured on a machine without a GPU (Xvfb, Mesa's llvmpipe): with WebKit's GPU path the
// software rasteriser spends seconds of CPU before the first screen shows (sign-in painted
// at about 2.5 s on a fresh profile against about 1.1 s with Skia's CPU rendering), and
// every screen shown for the first time stalls the same way. On a real GPU the GPU path is
// WebKit's own choice and the faster one. So: a software rasteriser, or no GL at all, draws
// with the CPU; a real GPU keeps WebKit's default.
//
// Compositing stays on with CPU rendering. Turned off, the web process holds about 120 MiB
// less over a shop day, but the first dialog takes about 200 ms to show instead of a few,
// and a sale a quarter longer; the memory gained is not worth the slower screens.

#include <string_view>

namespace velkaro::platform {

enum class DrawingPath { WebKitDefault, CpuRendering };

// `gl_renderer` is GL_RENDERER as the driver names it ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "Mesa Intel(R) UHD Graphics 620"); empty when no GL context could be made.
DrawingPath drawing_path_for(std::string_view gl_renderer);

}  // namespace velkaro::platform
