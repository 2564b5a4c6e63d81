#pragma once

#include "pomwick/controls/PaperMetrics.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The paper-and-chalk look's colours and faces: the one place painters take them from.
struct PaperStyle
{
    PaperStyle() = delete;

    static inline const juce::Colour paper{0xffe8e7df};
    static inline const juce::Colour ink{0xff334348};
    static inline const juce::Colour muted{0xff657a6c};
    static inline const juce::Colour sage{0xffe0e5d1};
    static inline const juce::Colour line{0xffc8ceba};
    static inline const juce::Colour chalk{0xff31574c};
    static inline const juce::Colour chalkInk{0xfff1dda0};
    static inline const juce::Colour selected{0xfff5f0dc};
    static inline const juce::Colour envelope{0xffb87f61};
    static inline const juce::Colour accent{0xffce6759};
    static inline const juce::Colour focus{0xff609aa6};
    static inline const juce::Colour controlSurface{0xfffffdf5};
    static inline const juce::Colour controlSelected{0xfff2d88d};
    static inline const juce::Colour controlAction{0xffedc5aa};
    static inline const juce::Colour hoverTint{0xffc8ded8};
    static inline const juce::Colour shadow{0xff394e48};
    static inline const juce::Colour frameWood{0xffcab88f};
    static inline const juce::Colour frameEdge{0xff596250};
    static inline const juce::Colour frameLight{0xffe6d6ac};
    static inline const juce::Colour cardboard{0xffe3d3b6};
    static inline const juce::Colour cardboardControl{0xffe5d2b4};
    static inline const juce::Colour cardboardStrip{0xffd8c6a7};
    static inline const juce::Colour secondarySurface{0xffedf0e6};
    static inline const juce::Colour workshopSurface{0xfff2eedf};
    static inline const juce::Colour controlFace{0xfff7f4e7};
    static inline const juce::Colour plotWave{0xffcce2d5};
    static inline const juce::Colour plotAnnotation{0xffe8eed9};
    static inline const juce::Colour gripSurface{0xffcbd2c5};
    static inline const juce::Colour disclosureHover{0xffe8e9d7};
    static inline const juce::Colour disclosureSurface{0xfffffdf6};

    // The handwriting face at this height (made once, on first use, from the embedded data).
    static juce::Font font(float height);
    // The face and height of a text role; roles 17..19 use the small-print sans face.
    static juce::Font font(PaperMetrics::Text role);

    // The handwriting typeface, for painters that lay out glyphs themselves.
    static juce::Typeface::Ptr handwritingTypeface();
    // The face standing in for Helvetica Neue in the small-print roles.
    static juce::Typeface::Ptr smallPrintTypeface();
    // Whether the handwriting typeface was made yet.
    static bool handwritingLoaded();

    // The licence texts of the two embedded faces, for an About card.
    static juce::String licenceTexts();
};
} // namespace pomwick::ui
