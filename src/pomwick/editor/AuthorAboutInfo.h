#pragma once

#include <juce_core/juce_core.h>

namespace pomwick::ui
{
// What the About card says about the product; the card is taller when `detail` is not empty.
struct AuthorAboutInfo
{
    juce::String productName;
    juce::String version;
    juce::String detail;
};
} // namespace pomwick::ui
