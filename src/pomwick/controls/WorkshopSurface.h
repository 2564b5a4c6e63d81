#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

namespace pomwick::ui
{
// The sound editor's shared drawing vocabulary: tinted paper, plot grids with captions, twine
// cords, wooden handles and rows of section tabs. Stateless; message thread only.
class WorkshopSurface
{
public:
    WorkshopSurface() = delete;

    // Selects a page's paper by number: 1 to 7 pick a tint, anything else the default paper.
    enum class Concern : int
    {
        none = 0
    };

    // The plot area of a graph component: the same insets everywhere, so grids line up.
    static juce::Rectangle<float> plot(juce::Rectangle<int> bounds);
    static juce::Colour paperColour(Concern concern);
    static void background(juce::Graphics& g, juce::Rectangle<int> area, Concern concern);
    static void grid(juce::Graphics& g, juce::Rectangle<float> area, float low, float high,
                     const juce::String& startCaption, const juce::String& endCaption,
                     const juce::String& title);
    // The bottom, middle and top value labels of a grid; none when low equals high.
    static juce::StringArray valueLabels(float low, float high);
    // Strokes every sub-path of `path` as its own cord (shadow, cord, dashed highlight).
    static void twine(juce::Graphics& g, const juce::Path& path, float opacity);
    // One cord of a path as it is: the shadow below, the cord, then its dashed highlight.
    static void strokeCord(juce::Graphics& g, const juce::Path& path, float shadowAlpha, float cordAlpha,
                           float highlightAlpha);
    static void handle(juce::Graphics& g, juce::Point<float> centre, bool active);
    // Lays section tabs out in a row; returns the x just right of the last one.
    static int sections(juce::Rectangle<int> area, std::span<juce::Button*> buttons);

    static inline const juce::Colour gridInk{0xff405748};
    static inline const juce::Colour cordShadow{0xff695735};
    static inline const juce::Colour cord{0xffa07845};
    static inline const juce::Colour cordHighlight{0xfff7deb0};

    static constexpr int plotLeft = 30, plotTop = 39, plotRight = 14, plotBottom = 24;
};
} // namespace pomwick::ui
