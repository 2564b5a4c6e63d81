/*
 * Plays notes through the processor and measures how long and at what pitch the Object layer
 * sounds, with and without Flex. Region and Flex data are prepared in the background, so a test
 * that changes them polls the readiness with settlesAt before it plays or inspects the patch.
 * playNote then renders one held note into a vector, and the measuring helpers reduce that to
 * seconds or a peak frequency. The remaining tests follow the readiness itself through none, ready
 * and failed.
 */
#include "ProcessorFixture.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace
{
using pomwick::RegionReadiness;

// Half a second of a 440 Hz tone as the sound's object.
std::shared_ptr<const pomwick::Source> halfSecondTone()
{
    auto s = std::make_shared<pomwick::Source>();
    s->name = "Tone";
    // 24000 samples at 48 kHz give the half second; both channels are filled before prepareSource
    // runs.
    for (int i = 0; i < 24000; ++i)
        s->left.push_back(0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0)));
    s->right = s->left;
    pomwick::prepareSource(*s);
    return s;
}

// Returns false if the wanted state is not seen within the limit. Another final state does not end
// the wait early: a failure while waiting for ready uses up the whole limit.
bool settlesAt(PomwickProcessor& p, RegionReadiness wanted, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (p.regionReadiness() == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The left channel of `seconds` of the processor's output for one note held throughout.
std::vector<float> playNote(ProcessorFixture& f, int note, double seconds)
{
    f.prepare(48000.0, 512);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // The cast selects JUCE's overload with velocities from 0 to 127; the other one takes a float
    // from 0 to 1.
    midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
    // Whole blocks are rendered, so the result can be longer than asked: one second needs 94
    // blocks, which are 48,128 samples.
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
    // Time counts from the start of the signal, so any delay before the onset is included. The
    // factor 0.00316 is -50 dB, and silence gives 0.
    float peak = 0.0f;
    for (float v : signal)
        peak = std::max(peak, std::abs(v));
    std::size_t last = 0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (std::abs(signal[i]) > peak * 0.00316f)
            last = i;
    return static_cast<double>(last) / 48000.0;
}

// Seconds from the first to the last sample above -40 dB of the peak.
double soundingSpan(const std::vector<float>& signal)
{
    const float threshold = pomwick::test::peakMagnitude(signal) * 0.01f;
    // These starting values make silence return 0, as last then stays below first. Measuring from
    // the first loud sample keeps the output latency out of the span.
    std::size_t first = signal.size(), last = 0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (std::abs(signal[i]) > threshold)
        {
            first = std::min(first, i);
            last = i;
        }
    return last > first ? static_cast<double>(last - first) / 48000.0 : 0.0;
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

    // The extra half second leaves room for the latency and the end of the sound at its recorded
    // speed.
    const auto atRoot = playNote(f, root, recorded + 0.5);
    const auto octaveUp = playNote(f, root + 12, recorded + 0.5);
    const double rootSeconds = soundingSeconds(atRoot);
    const double upSeconds = soundingSeconds(octaveUp);
    ASSERT_GT(rootSeconds, 0.1) << "the object sounds";
    EXPECT_NEAR(upSeconds / rootSeconds, 0.5, 0.05);

    // The octave is read at double speed, so its first 6000 samples cover the same stretch of the
    // recording as 12000 at the root. Equal lengths would compare different parts of the sound.
    const std::vector<float> rootHead(atRoot.begin(), atRoot.begin() + 12000);
    const std::vector<float> upHead(octaveUp.begin(), octaveUp.begin() + 6000);
    const double rootPeak = pomwick::test::FrequencyAnalysis(rootHead, 48000.0).peakFrequency(30.0);
    const double upPeak = pomwick::test::FrequencyAnalysis(upHead, 48000.0).peakFrequency(30.0);
    EXPECT_NEAR(upPeak / rootPeak, 2.0, 0.05) << rootPeak << " Hz and " << upPeak << " Hz";
}

TEST(ObjectPlayback, WithoutLiveRegionsOrFlexThereIsNothingToPrepare)
{
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    // Built directly instead of through the fixture, with contexts that do not ask for live
    // regions or Flex, so the state is none at once and nothing has to be awaited.
    PomwickProcessor p(pomwick::SampleReadRenderContext{1, 0}, pomwick::FxRenderContext{});
    EXPECT_EQ(p.regionReadiness(), RegionReadiness::none);
}

TEST(ObjectPlayback, TheApplicationPreparesEveryWindow)
{
    ProcessorFixture f;
    ASSERT_TRUE(settlesAt(*f.processor, RegionReadiness::ready, std::chrono::seconds(20)));
    const auto patch = f.processor->patch();
    // The whole sound is prepared even while the region setting is off; only activeRegion tells
    // whether a region is in use.
    ASSERT_NE(patch.preparedRegion, nullptr);
    EXPECT_EQ(patch.preparedRegion->source.frames(), patch.source->frames());
    EXPECT_EQ(patch.activeRegion, nullptr) << "the region setting is off";

    f.setParameter("sampleRegion", 1.0f);
    f.setParameter("sampleEnd", 50.0f);
    EXPECT_NE(f.processor->regionReadiness(), RegionReadiness::ready) << "the new window is not held yet";
    ASSERT_TRUE(settlesAt(*f.processor, RegionReadiness::ready, std::chrono::seconds(20)));
    const auto cut = f.processor->patch();
    ASSERT_NE(cut.activeRegion, nullptr);
    // An end of 50 keeps the first half. One frame of tolerance allows for an odd count: 4801
    // frames would halve to 2400.5.
    EXPECT_NEAR(static_cast<double>(cut.activeRegion->source.frames()), patch.source->frames() / 2.0, 1.0);
}

// Flex plays a pre-rendered copy per semitone: every note lasts as long as the region, at its pitch.
TEST(ObjectPlayback, AFlexRegionKeepsItsLengthAtEveryPitch)
{
    ProcessorFixture f;
    f.setParameter("balance", 1.0f);
    auto patch = f.processor->patch();
    patch.source = halfSecondTone();
    ASSERT_TRUE(f.processor->publish(patch, 0, true).succeeded());
    f.setParameter("sampleFlex", 1.0f);
    // The limit is far longer than elsewhere because a copy for each semitone has to be rendered
    // first.
    ASSERT_TRUE(settlesAt(*f.processor, RegionReadiness::ready, std::chrono::seconds(120)));
    ASSERT_NE(f.processor->patch().flexBank, nullptr);
    const int root = f.processor->patch().rootNote;

    // Each pair holds semitones from the root and the expected pitch, 440 * 2^(step / 12): seven
    // semitones up give about 659.3 Hz.
    for (const auto& [step, hz] :
         {std::pair{0, 440.0}, {12, 880.0}, {-12, 220.0}, {7, 440.0 * std::exp2(7.0 / 12.0)}})
    {
        SCOPED_TRACE(step);
        const auto out = playNote(f, root + step, 1.0);
        EXPECT_NEAR(soundingSpan(out), 0.5, 0.02);
        // Takes 0.1 s to 0.4 s of the output, clear of the onset and of the end near 0.5 s, so
        // that neither blurs the peak.
        const std::vector<float> middle(out.begin() + 4800, out.begin() + 19200);
        EXPECT_NEAR(pomwick::test::FrequencyAnalysis(middle, 48000.0).peakFrequency(50.0, 4000.0), hz, 3.0);
    }

    // Flex off plays the region faster or slower again.
    f.setParameter("sampleFlex", 0.0f);
    ASSERT_TRUE(settlesAt(*f.processor, RegionReadiness::ready, std::chrono::seconds(20)));
    EXPECT_EQ(f.processor->patch().flexBank, nullptr);
    // An octave up now runs at double speed, which halves the 0.5 s to 0.25 s.
    EXPECT_NEAR(soundingSpan(playNote(f, root + 12, 1.0)), 0.25, 0.02);
}

TEST(ObjectPlayback, AFlexRegionTooShortToAnalyseFailsWithItsReason)
{
    ProcessorFixture f;
    auto patch = f.processor->patch();
    auto tiny = std::make_shared<pomwick::Source>();
    // 2000 samples are too few for Flex to analyse, though the sound itself can still be
    // published.
    tiny->left.assign(2000, 0.25f);
    pomwick::prepareSource(*tiny);
    patch.source = tiny;
    ASSERT_TRUE(f.processor->publish(patch, 0, true).succeeded());
    f.setParameter("sampleFlex", 1.0f);
    ASSERT_TRUE(settlesAt(*f.processor, RegionReadiness::failed, std::chrono::seconds(20)));
    EXPECT_EQ(f.processor->regionView().failure, pomwick::SampleRegionFailure::flexTooShort);
}
