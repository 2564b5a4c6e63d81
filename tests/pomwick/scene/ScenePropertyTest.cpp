/*
 * Runs 10000 short random sequences of scene requests, frames, forged cue words and sound changes,
 * and checks the scene after each step. Each sequence starts with a new scene, but the processor
 * is shared, so its sound, wave layer and cue words carry over from one to the next. The steps
 * that advance a frame have its Presentation checked as well; after the others only the queue is
 * examined. A failure prints the sequence number and the operations drawn so far.
 */
#include "LiveScene.h"

#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

using pomwick::scene::SceneInteraction;
using pomwick::scene::test::LiveScene;

namespace
{
// A frame's checks: every pose finite, the levels in range and at most one queued entry per kind.
testing::AssertionResult sound(const SceneInteraction& scene, const SceneInteraction::Presentation* p)
{
    int drawers = 0, waves = 0;
    for (const auto& entry : scene.followUps())
        ++(entry.drawer ? drawers : waves);
    if (drawers > 1 || waves > 1)
        return testing::AssertionFailure() << drawers << " drawer and " << waves << " wave entries";
    // A step that advanced no frame has no poses to check.
    if (p == nullptr)
        return testing::AssertionSuccess();
    using pomwick::scene::test::finite;
    if (!finite(p->scene) || !finite(p->gesture) || !finite(p->slate))
        return testing::AssertionFailure() << "a pose that is not finite";
    // The range test is written as a negation so that NaN fails: comparisons with NaN are false,
    // and the negation turns that into an error.
    if (!std::isfinite(p->cueLevel) || !(p->callSeconds >= 0.0f && p->callSeconds <= 2.0f))
        return testing::AssertionFailure() << "cue level " << p->cueLevel << ", call " << p->callSeconds;
    return testing::AssertionSuccess();
}
} // namespace

TEST(SceneProperties, RandomRequestsFramesAndCueWordsKeepPosesFiniteAndTheQueueShort)
{
    LiveScene s;
    // The fixed seed makes each run draw the same numbers. Taking a remainder instead of using a
    // standard distribution keeps them equal across standard libraries, whose distributions may
    // differ.
    std::mt19937_64 random(20261217);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    // Both this table and the wave table below are indexed with pick(9), so an entry added to
    // either needs its pick changed too.
    const float dts[]{0.0f,
                      1e-7f,
                      std::numeric_limits<float>::denorm_min(),
                      2.0f,
                      pomwick::test::notANumber,
                      -0.5f,
                      pomwick::test::infinity,
                      LiveScene::frameSeconds,
                      0.05f};
    const std::optional<int> waves[]{std::nullopt, 1, 3, 11, 13, 17, 2, 99, -4};
    const auto start = std::chrono::steady_clock::now();

    for (int sequence = 0; sequence < 10000; ++sequence)
    {
        std::optional<SceneInteraction> scene;
        scene.emplace(*s.processor);
        std::string log;
        const int steps = 1 + pick(8);
        for (int step = 0; step < steps; ++step)
        {
            const int op = pick(12);
            log += std::to_string(op) + " ";
            const bool reduced = pick(4) == 0;
            std::optional<SceneInteraction::Presentation> p;
            switch (op)
            {
            case 0:
            case 1:
                p = scene->advance(dts[pick(9)], reduced, pick(5) == 0);
                break;
            case 2:
                s.render(1 + pick(3));
                p = scene->advance(LiveScene::frameSeconds, reduced, false);
                break;
            case 3:
            {
                // Cue words as the audio thread might publish them, often about the latest request.
                const auto latest = static_cast<std::uint32_t>(s.processor->pendingCueRequest() >> 32);
                // A third of the ids are random; the rest are the latest request or one of the two
                // before it. With latest at 0 the unsigned subtraction wraps, which gives just
                // another unknown id.
                const std::uint32_t id = pick(3) == 0 ? static_cast<std::uint32_t>(random())
                                                      : latest - static_cast<std::uint32_t>(pick(3));
                const std::uint64_t first = (std::uint64_t{id} << 32) | (random() & 0x7fffffffu);
                // Half the time the second word carries the next id, so the two words do not
                // belong together. Its low half is either the bits of a float from 0 to 3.999 or
                // random bits, which can form NaN, infinity or a negative number.
                const std::uint64_t second =
                    (std::uint64_t{pick(2) == 0 ? id : id + 1} << 32) |
                    (pick(2) == 0
                         ? std::bit_cast<std::uint32_t>(static_cast<float>(random() % 4000) / 1000.0f)
                         : static_cast<std::uint32_t>(random()));
                s.processor->cueState.store(first);
                s.processor->cueLength.store(second);
                p = scene->advance(dts[pick(9)], reduced, false);
                break;
            }
            case 4:
            {
                // The token may be empty, freshly staged or a random number. Staged sources run
                // from -2 to 11, so out-of-range requests are covered too.
                std::optional<std::uint64_t> token;
                switch (pick(4))
                {
                case 0:
                    token = s.processor->stageRummage();
                    break;
                case 1:
                    token = s.processor->stageDrawerSource(pick(14) - 2);
                    break;
                case 2:
                    token = random();
                    break;
                default:
                    break;
                }
                // A busy scene gets the request as a follow-up and an idle one starts it directly,
                // the same split that the wave case below uses.
                if (scene->busy())
                    scene->queueFollowUp(true, pick(2) == 0 ? std::optional<int>{} : pick(12) - 1);
                else
                    scene->beginDrawer(token, reduced);
                break;
            }
            case 5:
                if (scene->busy())
                    scene->queueFollowUp(false, waves[pick(9)]);
                else
                    scene->startSlate(waves[pick(9)], reduced);
                break;
            case 6:
                // Times within a sequence spread over 400 ms, so clicks fall on both sides of the
                // quick limit and can even run backwards.
                scene->audition(reduced, start + std::chrono::milliseconds(sequence * 100 + pick(400)));
                break;
            case 7:
                scene->queueFollowUp(pick(2) == 0, pick(3) == 0 ? std::optional<int>{} : pick(20) - 2);
                break;
            case 8:
                s.setWaveLayer(pick(2) == 0);
                break;
            case 9:
                scene->callSeconds = 0.0f;
                break;
            case 10:
                if (pick(40) == 0)
                    s.processor->loadFactoryPreset(static_cast<std::size_t>(pick(70)));
                break;
            default:
                // The old scene is destroyed before the new one is built on the same processor,
                // which may still have a staged choice or a cue under way.
                if (pick(8) == 0)
                    scene.emplace(*s.processor); // the editor closed and opened again
                break;
            }
            ASSERT_TRUE(sound(*scene, p ? &*p : nullptr)) << "sequence " << sequence << ": " << log;
        }
    }
}
