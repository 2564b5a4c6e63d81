#include "InstrumentHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace pomwick
{
namespace
{

// Renders silence (no voice) in blocks of `block`, the controls changing 128 samples before the end
// (so that the smoothers and the pad are still moving when it ends).
void idle(test::Harness& h, int block, int samples)
{
    std::vector<float> l(static_cast<std::size_t>(block)), r(static_cast<std::size_t>(block));
    for (const int part : {samples - 128, 128})
    {
        if (part == 128)
            h.parameters.set(control::Id::balance, 0.8f)
                .set(sound::Id::gestureX, 10.0f)
                .set(sound::Id::modLfo2Hz, 0.3f)
                .set(sound::Id::wheelRate, 9.1f);
        const Controls c = h.controls();
        for (int done = 0; done < part; done += block)
        {
            h.instrument->render(l.data(), r.data(), block, c, h.timing);
            for (int i = 0; i < block; ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(l[static_cast<std::size_t>(i)]) |
                              std::bit_cast<std::uint32_t>(r[static_cast<std::size_t>(i)]),
                          0u);
        }
    }
}

} // namespace

// With no voice the instrument only moves its shared clocks, the wheel's vibrato, the pad and its
// smoothers, a block at a time. A note struck afterwards hears all of them (a shared LFO on pitch,
// another on pitch too, the shared vibrato, the pad, the balance): it sounds exactly as after
// silence rendered one sample at a time.
TEST(SilentInstrument, ClocksAndSmoothersMoveThroughSilenceAsSampleBySample)
{
    const auto setUp = [](test::Harness& h)
    {
        h.parameters.set(control::Id::balance, 0.2f)
            .set(sound::Id::bodyWave, 2.0f)
            .set(sound::Id::modLfo1On, 1.0f)
            .set(sound::Id::modLfo1Mode, 2.0f)
            .set(sound::Id::modLfo1Hz, 3.7f)
            .set(sound::Id::modRoute1Source, 1.0f)
            .set(sound::Id::modRoute1Target, 1.0f)
            .set(sound::Id::modRoute1Depth, 40.0f)
            .set(sound::Id::modLfo2On, 1.0f)
            .set(sound::Id::modLfo2Mode, 2.0f)
            .set(sound::Id::modLfo2Shape, 4.0f)
            .set(sound::Id::modLfo2Hz, 1.9f)
            .set(sound::Id::modRoute2Source, 2.0f)
            .set(sound::Id::modRoute2Target, 1.0f)
            .set(sound::Id::modRoute2Depth, 30.0f)
            .set(sound::Id::wheelVibrato, 100.0f)
            .set(sound::Id::wheelRate, 5.3f)
            .set(sound::Id::wheelPhase, 1.0f)
            .set(sound::Id::gestureInput, 1.0f)
            .set(sound::Id::gestureX, 80.0f)
            .set(sound::Id::gestureXTarget, 7.0f); // the pad's X moves the Wave's pitch
        h.send(NoteEvent::modWheel, 48, 1.0f);
    };
    test::Harness blocks, samples;
    setUp(blocks);
    setUp(samples);
    constexpr int silence = 62208; // 1.3 s, a whole number of blocks
    idle(blocks, 128, silence);
    idle(samples, 1, silence);
    for (auto* h : {&blocks, &samples})
    {
        h->on(57, 0.9f);
        h->runMs(400);
    }
    ASSERT_EQ(blocks.left.size(), samples.left.size());
    for (std::size_t n = 0; n < blocks.left.size(); ++n)
    {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(blocks.left[n]), std::bit_cast<std::uint32_t>(samples.left[n]))
            << n;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(blocks.right[n]),
                  std::bit_cast<std::uint32_t>(samples.right[n]))
            << n;
    }
}

} // namespace pomwick
