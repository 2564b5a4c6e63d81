/*
 * Checks how a Source is reduced to 750 columns of minimum and maximum, and how these are painted.
 * update fills the columns that overview returns and paint draws, so it has to come first. It
 * skips a source it has already read, judged by the pointer and not by the samples, and a null
 * source sets the columns back to zero.
 */
#include "pomwick/soundeditor/SampleWaveform.h"

#include "pomwick/sources/Source.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::shared_ptr<const pomwick::Source> rampSource(std::size_t frames, bool stereo)
{
    auto s = std::make_shared<pomwick::Source>();
    for (std::size_t i = 0; i < frames; ++i)
    {
        // The left channel climbs from 0.5 to just under 0.75 and is never negative, so a minimum
        // of -0.5 can only come from the right channel.
        s->left.push_back(0.5f + 0.25f * static_cast<float>(i) / static_cast<float>(frames));
        if (stereo)
            s->right.push_back(-0.5f);
    }
    return s;
}
} // namespace

TEST(SampleWaveform, ASourceShorterThanTheColumnsStillFillsEveryColumn)
{
    pomwick::ui::SampleWaveform waveform;
    // With 100 samples for 750 columns, neighbouring columns have to share a sample.
    waveform.update(rampSource(100, false));
    for (const auto& c : waveform.overview())
    {
        EXPECT_GE(c.max, 0.5f); // every column saw at least one sample
        EXPECT_EQ(c.min, 0.0f); // and starts from zero
    }
}

TEST(SampleWaveform, BothChannelsOfAStereoSourceCountAndMonoUsesTheLeftOnly)
{
    pomwick::ui::SampleWaveform mono;
    mono.update(rampSource(3000, false));
    pomwick::ui::SampleWaveform stereo;
    stereo.update(rampSource(3000, true));
    EXPECT_EQ(mono.overview()[10].min, 0.0f);
    EXPECT_EQ(stereo.overview()[10].min, -0.5f);
    EXPECT_EQ(mono.overview()[10].max, stereo.overview()[10].max);
    // Column 749 covers the last four samples.
    EXPECT_NEAR(mono.overview()[749].max, 0.5f + 0.25f * 2999.0f / 3000.0f, 1e-6f);
}

TEST(SampleWaveform, TheSameSourceIsNotReadAgainAndNoSourceClearsTheColumns)
{
    pomwick::ui::SampleWaveform waveform;
    auto s = std::make_shared<pomwick::Source>();
    s->left.assign(1500, 0.3f);
    // Both pointers refer to one object, so the samples can be changed through s while update
    // still sees the same source.
    std::shared_ptr<const pomwick::Source> shared = s;
    waveform.update(shared);
    EXPECT_EQ(waveform.overview()[0].max, 0.3f);
    s->left.assign(1500, 0.9f); // not re-read: the same source
    waveform.update(shared);
    EXPECT_EQ(waveform.overview()[0].max, 0.3f);
    waveform.update(nullptr);
    EXPECT_EQ(waveform.overview()[0].max, 0.0f);
}

TEST(SampleWaveform, PaintsInThePlotWaveColourAtTheGivenAlpha)
{
    pomwick::ui::SampleWaveform waveform;
    auto s = std::make_shared<pomwick::Source>();
    s->left.assign(7500, 1.0f);
    waveform.update(s);
    juce::Image image(juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g(image);
        waveform.paint(g, {0.0f, 0.0f, 100.0f, 40.0f}, 1.0f);
    }
    // Columns reach from the centre up to 0.45 of the height: y 2..20 is drawn, y 30 is not.
    EXPECT_GT(image.getPixelAt(50, 10).getAlpha(), 100);
    // Every sample is 1.0 and the minimum stays at zero, so nothing reaches below the centre line
    // at y 20.
    EXPECT_EQ(image.getPixelAt(50, 30).getAlpha(), 0);
}
