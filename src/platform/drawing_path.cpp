/*
 * Chooses CPU drawing when the lower-cased renderer name contains a known software rasteriser, and
 * WebKit's default otherwise.
 */
#include "platform/drawing_path.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velkaro::platform {

DrawingPath drawing_path_for(std::string_view gl_renderer) {
  std::string name(gl_renderer);
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.empty()) return DrawingPath::CpuRendering;
  // Mesa's software drivers, and the software rasterisers of other stacks.
  constexpr std::array kSoftware = {"llvmpipe", "softpipe",   "swrast", "software rasterizer",
                                    "lavapipe", "swiftshader"};
  // A substring test, since drivers add details: "llvmpipe (LLVM 15.0.6, 256 bits)" matches
  // "llvmpipe" and gives CpuRendering.
  const bool software =
      std::ranges::any_of(kSoftware, [&](const char* word) { return name.contains(word); });
  return software ? DrawingPath::CpuRendering : DrawingPath::WebKitDefault;
}

}  // namespace velkaro::platform
