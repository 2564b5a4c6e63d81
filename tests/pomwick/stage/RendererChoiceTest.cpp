// Which renderer a stage that asked for OpenGL draws with, from the context's GL_RENDERER.
#include "pomwick/stage/RendererChoice.h"

#include <gtest/gtest.h>

namespace pomwick::stage
{
namespace
{
// Runs each renderer name through the classification and then through the choice, once without and
// once with OpenGL explicitly asked for. Only a software rasteriser that was not asked for turns
// the GPU path off. Just the start of the path text is checked here; the next test covers the full
// wording.
TEST(RendererChoice, ASoftwareRasteriserDrawsWithTheSoftwareRendererUnlessOpenGlIsAskedFor)
{
    struct Case
    {
        const char* renderer;
        bool rasteriser;
    };
    // A rasteriser is recognised by its name anywhere in the string, also in capitals and inside a
    // wrapper's brackets. The wrapper decides nothing: virgl over llvmpipe is software, virgl over
    // a Radeon is not. An empty name counts as a graphics device.
    const Case cases[] = {
        // Mesa's rasterisers on the processor, alone and beneath zink or virgl.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
        {"softpipe", true},
        {"Gallium 0.4 on softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"virgl (LLVMPIPE (LLVM 15.0.6, 256 bits))", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
        {"Google SwiftShader", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        // Graphics devices, real or passed through: "LLVM" alone is a compiler, not a rasteriser.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"SVGA3D; build: RELEASE; LLVM;", false},
        {"virgl (AMD Radeon RX 580)", false},
        {"Apple M1", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(RendererChoice::isSoftwareRasteriser(c.renderer), c.rasteriser);

        const auto onItsOwn = RendererChoice::forRenderer(c.renderer, false);
        EXPECT_EQ(onItsOwn.gpu, !c.rasteriser);
        EXPECT_TRUE(onItsOwn.path.startsWith(c.rasteriser ? "software: OpenGL is " : "OpenGL ("))
            << onItsOwn.path;

        // An explicit request wins over the classification, so even llvmpipe keeps OpenGL.
        const auto asked = RendererChoice::forRenderer(c.renderer, true);
        EXPECT_TRUE(asked.gpu);
        EXPECT_TRUE(asked.path.startsWith("OpenGL (")) << asked.path;
    }
}

TEST(RendererChoice, SaysWhichRendererDrawsAndWhy)
{
    struct Case
    {
        const char* renderer;
        bool anyOpenGl;
        const char* path;
    };
    // The text is matched in full, so a change of wording has to be made here too. A rasteriser's
    // path gives the reason for either outcome, while a graphics device reads the same whether
    // OpenGL was asked for or not. A name of nothing but spaces is replaced by "unnamed OpenGL",
    // so the brackets are never blank.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false,
         "software: OpenGL is llvmpipe (LLVM 15.0.6, 256 bits), a software rasteriser, slower than the "
         "software renderer"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true,
         "OpenGL (llvmpipe (LLVM 15.0.6, 256 bits), a software rasteriser, asked for anyway)"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false,
         "OpenGL (Mesa Intel(R) UHD Graphics 620 (KBL GT2))"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true,
         "OpenGL (Mesa Intel(R) UHD Graphics 620 (KBL GT2))"},
        {"  ", false, "OpenGL (unnamed OpenGL)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(RendererChoice::forRenderer(c.renderer, c.anyOpenGl).path, juce::String(c.path));
    }
}
} // namespace
} // namespace pomwick::stage
