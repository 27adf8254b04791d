/*
 * Feeds renderer name strings to AntiAliasingFor and DrawsInSoftware and checks that both agree: a
 * name counts as software drawing exactly when it gets EdgePass.
 */
#include "platform/render/AntiAliasing.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(AntiAliasing, SoftwareRenderersAreToldApartAndGetTheEdgePassWhileGpusMultisample) {
    const struct {
        const char* renderer;
        AntiAliasing expected;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", AntiAliasing::EdgePass},
        {"LLVMPIPE", AntiAliasing::EdgePass},
        {"softpipe", AntiAliasing::EdgePass},
        {"Software Rasterizer", AntiAliasing::EdgePass},
        {"SwiftShader Device (Subzero)", AntiAliasing::EdgePass},
        {"Microsoft Basic Render Driver", AntiAliasing::EdgePass},
        // Real GPUs, some of them with a compiler named in the string.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", AntiAliasing::Multisample},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", AntiAliasing::Multisample},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", AntiAliasing::Multisample},
        {"", AntiAliasing::Multisample},
    };
    // Looking for "LLVM" alone would not pass, because the AMD row carries it too. The upper-case
    // LLVMPIPE row needs a match that ignores case, and an empty name falls to Multisample.
    for (const auto& c : cases) {
        EXPECT_EQ(AntiAliasingFor(c.renderer), c.expected) << c.renderer;
        EXPECT_EQ(DrawsInSoftware(c.renderer), c.expected == AntiAliasing::EdgePass) << c.renderer;
    }
}
