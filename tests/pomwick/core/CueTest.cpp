#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 64;

// A processor at 48 kHz with nothing playing, rendered block by block into one left channel.
struct CueRun
{
    CueRun()
    {
        f.prepare(48000.0, blockSize);
        renderBlocks(1); // a sound is adopted; cue requests are served from now on
        left.clear();
    }

    void renderBlocks(int blocks)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            f.processor->processBlock(buffer, midi);
            for (int i = 0; i < blockSize; ++i)
                left.push_back(buffer.getSample(0, i));
            states.push_back(f.processor->cueState.load());
        }
    }

    // Lets the region worker prepare the window the sample settings ask for; blocks use the settings
    // of the prepared window.
    void settleRegion()
    {
        using pomwick::RegionReadiness;
        for (int i = 0; i < 2000; ++i)
        {
            renderBlocks(1);
            f.processor->collect();
            const auto r = f.processor->regionReadiness();
            if (r != RegionReadiness::preparing && r != RegionReadiness::waitingForMemory && i > 4)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    float lengthWord() const
    {
        const auto word = f.processor->cueLength.load();
        const auto bits = static_cast<std::uint32_t>(word);
        float length = 0.0f;
        std::memcpy(&length, &bits, sizeof length);
        return (word >> 32) == (f.processor->cueState.load() >> 32) ? length : 0.0f;
    }

    ProcessorFixture f;
    std::vector<float> left;
    std::vector<std::uint64_t> states;
};

long firstAbove(const std::vector<float>& s, float threshold)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > threshold)
            return static_cast<long>(i);
    return -1;
}
} // namespace

TEST(Cues, AnObjectTapStartsAfterItsDelayInTheOutput)
{
    CueRun run;
    const auto sequence = run.f.processor->objectAction(false, false, false);
    run.renderBlocks(48000 / blockSize);
    const long latency = run.f.processor->getLatencySamples();
    // The delay is 0.6714286 s: sample 32228.57, so the first sample at or after it is 32229.
    const long onset = firstAbove(run.left, 0.0f) - latency;
    EXPECT_NEAR(static_cast<double>(onset), 32229.0, 1.0) << "latency " << latency;
    EXPECT_EQ(run.states.back() >> 32, sequence);
    EXPECT_EQ((run.states.back() >> 24) & 3u, 1u); // an object cue
    EXPECT_NE(run.states.back() & (1ull << 28), 0u);
}

TEST(Cues, AWholeNoteAtPaceFourAndOneHundredTwentyBeatsLastsTwoSeconds)
{
    CueRun run;
    run.f.setParameter("sync", 0.0f);
    run.f.setParameter("bpm", 120.0f);
    run.f.setParameter("pace", 4.0f);
    run.f.setParameter("tail", 180.0f);
    for (const auto& [id, v] : {std::pair{"balance", 0.0f},
                                {"bodyEnvelope", 1.0f},
                                {"bodyAttack", 1.0f},
                                {"bodySustain", 100.0f},
                                {"bodyRelease", 5.0f},
                                {"bodyFilter", 0.0f}})
        run.f.setParameter(id, v);
    run.f.processor->objectAction(true, false, true);
    run.renderBlocks(4);
    EXPECT_FLOAT_EQ(run.lengthWord(), 2.0f);
    run.renderBlocks(3 * 48000 / blockSize);
    // The note ends at 2 s; the timeline stays active max(tail, 0.5 s) longer.
    std::size_t lastActive = 0;
    for (std::size_t b = 0; b < run.states.size(); ++b)
        if (run.states[b] & (1ull << 27))
            lastActive = b;
    const double end = static_cast<double>((lastActive + 1) * blockSize) / 48000.0;
    EXPECT_NEAR(end, 2.5, 2.0 * blockSize / 48000.0);
    // A held Wave note with full sustain and a short release: the sound stops 2 s after it began.
    const long latency = run.f.processor->getLatencySamples();
    float steady = 0.0f;
    for (std::size_t i = 48000; i < 72000; ++i)
        steady = std::max(steady, std::abs(run.left[i]));
    ASSERT_GT(steady, 1e-3f);
    long last = 0;
    for (std::size_t i = 0; i < run.left.size(); ++i)
        if (std::abs(run.left[i]) > 0.1f * steady)
            last = static_cast<long>(i);
    EXPECT_NEAR(static_cast<double>(last - latency) / 48000.0, 2.0, 0.02);
}

TEST(Cues, StateWordsFollowTheRequestsThroughTheProcessor)
{
    CueRun run;
    auto& p = *run.f.processor;
    ASSERT_TRUE(p.controlState().selectDrawerSource(8).succeeded());
    run.renderBlocks(2);

    // The tape dispenser's object asks for a tape cue; the options travel with it.
    auto sequence = p.objectAction(true, true, false);
    run.renderBlocks(2);
    auto state = run.states.back();
    EXPECT_EQ(state >> 32, sequence);
    EXPECT_EQ((state >> 24) & 3u, 2u);
    EXPECT_NE(state & (1ull << 26), 0u);
    EXPECT_NE(state & (1ull << 29), 0u);
    EXPECT_EQ(state & (1ull << 30), 0u);
    EXPECT_EQ(state & 0xFFFFFFu, static_cast<std::uint64_t>(2 * blockSize));

    sequence = p.slateAction();
    run.renderBlocks(1);
    state = run.states.back();
    EXPECT_EQ(state >> 32, sequence);
    EXPECT_EQ((state >> 24) & 3u, 0u);
    EXPECT_NE(state & (1ull << 30), 0u);

    // A region audition carries the block's sample settings: its length follows the fine tuning.
    ASSERT_TRUE(p.controlState().selectDrawerSource(0).succeeded());
    run.f.setParameter("sampleRegion", 1.0f);
    run.f.setParameter("sampleStart", 0.0f);
    run.f.setParameter("sampleEnd", 50.0f);
    for (const float fine : {0.0f, 100.0f})
    {
        run.f.setParameter("sampleFine", fine);
        run.settleRegion();
        sequence = p.auditionRegion();
        run.renderBlocks(1);
        EXPECT_EQ(run.states.back() >> 32, sequence);
        const auto* source = p.patch().source.get();
        ASSERT_NE(source, nullptr);
        const double frames = std::floor(0.5 * static_cast<double>(source->frames() - 1)) + 1.0;
        EXPECT_NEAR(run.lengthWord(), frames / source->sampleRate / std::pow(2.0, static_cast<double>(fine) / 1200.0), 1e-5)
            << fine;
    }
}

TEST(Cues, AMascotClickWithInterfaceSoundsOffIsConsumedSilently)
{
    CueRun run;
    auto& p = *run.f.processor;
    p.interfaceSounds = false;
    p.characterCueRequest = true;
    run.renderBlocks(100);
    EXPECT_FALSE(p.characterCueRequest.load());
    EXPECT_EQ(firstAbove(run.left, 0.0f), -1);

    p.interfaceSounds = true;
    p.characterCueRequest = true;
    run.renderBlocks(100);
    EXPECT_GT(firstAbove(run.left, 1e-4f), 0);
}
