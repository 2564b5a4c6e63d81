#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

namespace pomwick
{
struct Source;
}

namespace pomwick::ui
{
// A 750-column overview of a source: the lowest and highest sample of each column, over both
// channels. Rebuilt only when it is handed a different source.
class SampleWaveform
{
public:
    static constexpr int columnCount = 750;

    struct Column
    {
        float min = 0.0f;
        float max = 0.0f;
    };

    void update(const std::shared_ptr<const Source>& newSource);
    void paint(juce::Graphics& g, juce::Rectangle<float> area, float alpha) const;

    const std::shared_ptr<const Source>& held() const { return source; }
    const std::array<Column, columnCount>& overview() const { return columns; }

private:
    std::shared_ptr<const Source> source;
    std::array<Column, columnCount> columns{};
};
} // namespace pomwick::ui
