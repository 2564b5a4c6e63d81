#pragma once

#include "pomwick/fx/Instance.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace pomwick::ui
{
// Paints the effect cards' material faces: the picture, the family label, the model's glyph, the
// caption plate and the instance number, and the material enable switch. Stateless but for the
// pictures and glyphs, which are decoded and parsed once per process.
class FxMaterialCard
{
public:
    FxMaterialCard() = delete;

    struct Resources
    {
        Resources();
        std::array<juce::Image, 8> images;
        // Desaturated copies, for bypassed modules.
        std::array<juce::Image, 8> faded;
        std::array<std::array<juce::Path, 3>, 8> glyphs;
    };

    static void draw(juce::Graphics& g, fx::Module kind, juce::Rectangle<float> area, int modelIndex,
                     const juce::String& caption, int instanceNumber, bool enabled, bool selected);
    static void drawSwitch(juce::Graphics& g, fx::Module kind, juce::Rectangle<float> area, bool on);
    // Text as a filled outline centred in the area, neither clipped nor shrunk.
    static void inkText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float size,
                        juce::Colour colour);
    // "#rrggbb" as an opaque colour.
    static juce::Colour colour(const char* text);
    static Resources& resources();

    // The card's square: the largest centred in the area.
    static juce::Rectangle<float> square(juce::Rectangle<float> area);
    // The glyph of a kind for a model index (clamped to 0..2).
    static const juce::Path& glyph(fx::Module kind, int modelIndex);

    static inline const juce::Colour labelInk{0xff304044};
    static inline const juce::Colour plateOn{0xfffff3dc};
    static inline const juce::Colour plateOff{0xffdeded8};
    static inline const juce::Colour plateEdge{0xff9ca58e};
    static inline const juce::Colour trackOff{0xffc9cbc5};
    static inline const juce::Colour trackEdgeOff{0xff92978e};
    static inline const juce::Colour knobOn{0xfffff1d4};
    static inline const juce::Colour knobOff{0xffe0e1db};
    static constexpr const char* unavailable = "Artwork unavailable";
};
} // namespace pomwick::ui
