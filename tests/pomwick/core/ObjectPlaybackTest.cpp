#include "ProcessorFixture.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The left channel of `seconds` of the processor's output for one note held throughout.
std::vector<float> playNote(ProcessorFixture& f, int note, double seconds)
{
    f.prepare(48000.0, 512);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
    while (static_cast<double>(out.size()) < seconds * 48000.0)
    {
        buffer.clear();
        f.processor->processBlock(buffer, midi);
        midi.clear();
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    return out;
}

// Seconds until the signal last rises above -50 dB of its peak.
double soundingSeconds(const std::vector<float>& signal)
{
    float peak = 0.0f;
    for (float v : signal)
        peak = std::max(peak, std::abs(v));
    std::size_t last = 0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (std::abs(signal[i]) > peak * 0.00316f)
            last = i;
    return static_cast<double>(last) / 48000.0;
}
} // namespace

// The Object layer alone (balance 1) sounds the current drawer object: at its root note as
// recorded, an octave higher twice as fast, so half as long and an octave up.
TEST(ObjectPlayback, AnOctaveAboveTheRootPlaysTheDrawerObjectTwiceAsFast)
{
    ProcessorFixture f;
    f.setParameter("balance", 1.0f);
    const auto patch = f.processor->controlState().patch();
    ASSERT_NE(patch.source, nullptr);
    const int root = patch.rootNote;
    const double recorded = static_cast<double>(patch.source->frames()) / patch.source->sampleRate;

    const auto atRoot = playNote(f, root, recorded + 0.5);
    const auto octaveUp = playNote(f, root + 12, recorded + 0.5);
    const double rootSeconds = soundingSeconds(atRoot);
    const double upSeconds = soundingSeconds(octaveUp);
    ASSERT_GT(rootSeconds, 0.1) << "the object sounds";
    EXPECT_NEAR(upSeconds / rootSeconds, 0.5, 0.05);

    const std::vector<float> rootHead(atRoot.begin(), atRoot.begin() + 12000);
    const std::vector<float> upHead(octaveUp.begin(), octaveUp.begin() + 6000);
    const double rootPeak = pomwick::test::FrequencyAnalysis(rootHead, 48000.0).peakFrequency(30.0);
    const double upPeak = pomwick::test::FrequencyAnalysis(upHead, 48000.0).peakFrequency(30.0);
    EXPECT_NEAR(upPeak / rootPeak, 2.0, 0.05) << rootPeak << " Hz and " << upPeak << " Hz";
}
