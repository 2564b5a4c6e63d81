#include "ProcessorFixture.h"

#include "pomwick/model/ParameterTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A loud chord with the limiter off and the master trim at +12 dB: every sample leaves through the
// safety stage's soft knee, below full scale, and the loudest ones were bent by it.
TEST(PomwickProcessorOutput, TheSafetyStageBendsEveryLoudSampleBelowFullScale)
{
    ProcessorFixture f;
    f.setParameter(pomwick::sound::row(pomwick::sound::Id::fxLimitOn).id, 0.0f);
    f.setParameter(pomwick::session::masterTrim.id, 12.0f);
    f.setParameter(pomwick::control::row(pomwick::control::Id::output).id, 1.0f);
    f.prepare(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int note = 36; note < 84; note += 3)
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 0);
    float loudest = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        f.processor->processBlock(buffer, midi);
        midi.clear();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                loudest = std::max(loudest, std::abs(buffer.getSample(channel, i)));
    }
    EXPECT_LE(loudest, 0.99999994f);
    EXPECT_GT(loudest, 0.999f);
}
