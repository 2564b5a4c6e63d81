#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace pomwick::art
{
// Hand-made paper craft helpers shared by every painter: wobbly ink lines, cut-out paper shapes
// with a scissor margin, soft shading and paper grain. Everything is seeded, so a run of the
// generator always paints the same pixels.
class PaperKit
{
public:
    explicit PaperKit(std::uint32_t seed) : random(static_cast<juce::int64>(seed)) {}

    juce::Random& rng() { return random; }

    // The path redrawn by hand: resampled every `step` pixels and pushed along its normal by a
    // smooth random wave of up to `amount` pixels.
    juce::Path wobble(const juce::Path& path, float amount, float step = 6.0f);

    // A paper cut-out: a pale scissor margin, the coloured paper with a light-to-shadow wash,
    // and an ink outline of roughly `ink` pixels.
    void cutOut(juce::Graphics& g, const juce::Path& shape, juce::Colour paper, float ink,
                float margin = 0.0f, juce::Colour marginColour = juce::Colour(0xfff8f1e3));

    // A soft wash over a shape: lighter towards `light`, darker away from it.
    void shade(juce::Graphics& g, const juce::Path& shape, juce::Point<float> light, float strength);

    // An ink stroke, slightly uneven.
    void ink(juce::Graphics& g, const juce::Path& path, float width, juce::Colour colour = inkColour());

    // Pencil or chalk hatching inside a shape.
    void hatch(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float spacing, float angle,
               float width);

    // Speckles of pigment scattered inside a rectangle.
    void speckle(juce::Graphics& g, juce::Rectangle<float> area, int count, juce::Colour colour, float size);

    // Paper grain over every pixel that is not transparent: soft fibres and blotches.
    void grain(juce::Image& image, float amount, float scale = 8.0f);

    static juce::Colour inkColour() { return juce::Colour(0xff2e2925); }

private:
    juce::Random random;
};
} // namespace pomwick::art
