// The drawing path follows the GL renderer: software rasterisers draw with the CPU.
#include "platform/drawing_path.hpp"

#include <gtest/gtest.h>

namespace velkaro::platform {
namespace {

// The Radeon string names LLVM 15.0.6 just as the llvmpipe one does, yet expects the default path:
// "LLVM" alone must not count as a sign of software drawing. An empty string stands for having no
// GL renderer and falls on the CPU side, as the software rasterisers do.
TEST(DrawingPath, SoftwareRasterisersOrNoGlDrawWithTheCpu) {
  const struct {
    const char* renderer;
    DrawingPath expected;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", DrawingPath::CpuRendering},
      {"softpipe", DrawingPath::CpuRendering},
      {"Software Rasterizer", DrawingPath::CpuRendering},
      {"Google SwiftShader", DrawingPath::CpuRendering},
      {"", DrawingPath::CpuRendering},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", DrawingPath::WebKitDefault},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", DrawingPath::WebKitDefault},
      {"NVIDIA GeForce GTX 1050/PCIe/SSE2", DrawingPath::WebKitDefault},
      {"virgl (Intel(R) UHD Graphics)", DrawingPath::WebKitDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(drawing_path_for(c.renderer), c.expected) << c.renderer;
}

}  // namespace
}  // namespace velkaro::platform
