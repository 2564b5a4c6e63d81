/*
 * Decides between OpenGL and the software renderer by searching the renderer's name for known
 * software rasterisers. A match turns OpenGL down unless the caller insists on it, and the reason
 * is worded for the log either way.
 */
#include "pomwick/stage/RendererChoice.h"

namespace pomwick::stage
{
bool RendererChoice::isSoftwareRasteriser(const juce::String& renderer)
{
    // Mesa's (also under zink or virgl, which name the rasteriser beneath them), and the other
    // systems' stand-ins for a missing device.
    static const char* const names[] = {"llvmpipe",
                                        "softpipe",
                                        "swrast",
                                        "software rasterizer",
                                        "software rasteriser",
                                        "lavapipe",
                                        "swiftshader",
                                        "microsoft basic render driver",
                                        "gdi generic",
                                        "apple software renderer"};
    // The list is in lower case and matched anywhere in the name, so extra words around "llvmpipe"
    // do not matter.
    const auto lower = renderer.toLowerCase();
    for (const char* name : names)
        if (lower.contains(name))
            return true;
    return false;
}

RendererChoice RendererChoice::forRenderer(const juce::String& renderer, bool anyOpenGl)
{
    // A blank name becomes a placeholder that matches no list entry, so a context that reports
    // nothing still gets OpenGL.
    const auto name = renderer.trim().isEmpty() ? juce::String("unnamed OpenGL") : renderer.trim();
    if (!isSoftwareRasteriser(name))
        return {true, "OpenGL (" + name + ")"};
    if (anyOpenGl)
        return {true, "OpenGL (" + name + ", a software rasteriser, asked for anyway)"};
    return {false,
            "software: OpenGL is " + name + ", a software rasteriser, slower than the software renderer"};
}
} // namespace pomwick::stage
