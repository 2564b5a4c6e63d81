#pragma once

#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/StageTexture.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <span>

namespace pomwick::stage
{
// Draws a frame's draw list with OpenGL: one shader program for every draw, a texture per picture
// slot, premultiplied blending over the paper clear colour. It renders offscreen into a frame
// buffer and reads the frame back, so the stage paints it as an ordinary picture and the editor's
// controls keep drawing above it. Message thread only.
class GlStageLayer
{
public:
    // A layer with its own offscreen context, or nothing when no context, shader or pipeline can be
    // made (no display, no OpenGL, or POMWICK_SOFTWARE_STAGE=1): the caller then draws in software.
    static std::unique_ptr<GlStageLayer> create();
    // The same; `reason` names the OpenGL renderer, or why no layer could be made.
    static std::unique_ptr<GlStageLayer> create(juce::String& reason);
    // Starts making a layer on a thread of its own (loading the OpenGL driver and making a context
    // took a large part of a start); the next `create` takes that layer, or its reason, instead of
    // making one. Once per process.
    static void prepare();
    // Whether `create` would now return without making a layer itself: the layer `prepare` started
    // is made (or failed). True when none is being made ahead, when `create` makes one here.
    static bool preparedReady();
    // Whether `prepare` has been called in this process.
    static bool prepareStarted();
    // Waits for a layer `prepare` started and drops it: no thread is left inside the driver when the
    // one who asked is gone (a quit tore the driver down under it).
    static void dropPrepared();
    ~GlStageLayer();

    // Makes the slot's texture from the picture (an invalid picture leaves the slot empty). Returns
    // false, with the slot empty, when the texture could not be made.
    bool setPicture(int slot, const juce::Image& picture);

    struct Replacement
    {
        int slot;
        juce::Image picture;
    };
    // Makes every texture first and installs them only when all were made: otherwise nothing changes
    // and the result is false. An invalid picture empties its slot and is not a failure.
    bool replacePictures(std::span<const Replacement> replacements);

    bool hasTexture(int slot) const;

    // The context's GL_RENDERER ("OpenGL" when it gives none).
    juce::String rendererName() const;

    // Pictures wider or taller than this cannot become textures (the device's own limit, or a
    // smaller one).
    int textureSideLimit() const;
    void setTextureSideLimit(int pixels);

    // Draws the list (built for the target's pixel size) and reads the frame into `target`, an RGB
    // picture. Returns false when the frame could not be drawn.
    bool render(const StageDrawList& list, juce::Image& target);

    static const juce::Colour clearColour;

    struct Device;

private:
    explicit GlStageLayer(std::unique_ptr<Device> device);
    static std::unique_ptr<GlStageLayer> make(juce::String& reason);
    std::unique_ptr<Device> device;

    JUCE_DECLARE_NON_COPYABLE(GlStageLayer)
};
} // namespace pomwick::stage
