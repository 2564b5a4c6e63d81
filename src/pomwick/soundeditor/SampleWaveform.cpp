/*
 * Reduces a source to one lowest and highest value per column, then draws each column as a
 * vertical line. update() does the scan and keeps the source alive through its shared pointer;
 * paint() reads only the stored columns, so repainting costs the same for any source length.
 */
#include "pomwick/soundeditor/SampleWaveform.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/sources/Source.h"

#include <algorithm>

namespace pomwick::ui
{
void SampleWaveform::update(const std::shared_ptr<const Source>& newSource)
{
    // Compares pointers, not samples: the same object handed in again is not rescanned.
    if (newSource == source)
        return;
    source = newSource;
    columns.fill({});
    if (source == nullptr || source->left.empty())
        return;

    const std::size_t n = source->left.size();
    const std::size_t columnsTotal = columnCount;
    for (std::size_t j = 0; j < columnsTotal; ++j)
    {
        // With 1500 samples column 1 covers samples 2 and 3. With 300, columns 0 to 2 all show
        // sample 0, since b is at least a + 1 and no column is left without a sample.
        const std::size_t a = std::min(n * j / columnsTotal, n - 1);
        const std::size_t b = std::min(std::max(n * (j + 1) / columnsTotal, a + 1), n);
        Column& c = columns[j];
        for (std::size_t i = a; i < b; ++i)
        {
            // Both extremes start at 0, so a column always reaches the centre line, even where all
            // its samples are positive.
            c.min = std::min(c.min, source->left[i]);
            c.max = std::max(c.max, source->left[i]);
            // The left channel sets the length; a shorter or empty right channel just stops
            // contributing.
            if (i < source->right.size())
            {
                c.min = std::min(c.min, source->right[i]);
                c.max = std::max(c.max, source->right[i]);
            }
        }
    }
}

void SampleWaveform::paint(juce::Graphics& g, juce::Rectangle<float> area, float alpha) const
{
    juce::Path path;
    const float cy = area.getY() + area.getHeight() / 2.0f;
    const float h = area.getHeight();
    for (int j = 0; j < columnCount; ++j)
    {
        // Dividing by one less than the count puts the last column exactly on the right edge.
        const float x =
            area.getX() + static_cast<float>(j) * area.getWidth() / static_cast<float>(columnCount - 1);
        const Column& c = columns[static_cast<std::size_t>(j)];
        // A sample of 1 in an area 100 high lies 45 above the centre, which leaves a 5 px margin.
        path.startNewSubPath(x, cy - c.max * h * 0.45f);
        path.lineTo(x, cy - c.min * h * 0.45f);
    }
    g.setColour(PaperStyle::plotWave.withMultipliedAlpha(alpha));
    g.strokePath(path, juce::PathStrokeType(0.8f));
}
} // namespace pomwick::ui
