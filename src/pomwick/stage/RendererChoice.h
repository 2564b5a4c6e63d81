#pragma once

#include <juce_core/juce_core.h>

namespace pomwick::stage
{
// Which renderer draws a stage that asked for OpenGL, once a context is made: OpenGL on a graphics
// device, the software renderer where the only OpenGL is itself a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast), which costs several times the software renderer's time for the
// same frame. Pure: the OpenGL renderer's name in, the choice and its reason out.
struct RendererChoice
{
    bool gpu = false;
    // As the stage logs it: "OpenGL (name)" or "software: reason".
    juce::String path;

    // Whether GL_RENDERER names a rasteriser that runs on the processor.
    static bool isSoftwareRasteriser(const juce::String& renderer);
    // `renderer` is the context's GL_RENDERER; `anyOpenGl` keeps OpenGL on a software rasteriser too
    // (the OpenGL tests and benchmarks, or POMWICK_STAGE_OPENGL=1).
    static RendererChoice forRenderer(const juce::String& renderer, bool anyOpenGl);
};
} // namespace pomwick::stage
