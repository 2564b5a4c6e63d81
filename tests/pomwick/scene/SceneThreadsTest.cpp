/*
 * Runs processBlock on a second thread while the test thread steps 900 frames and makes audition,
 * drawer and wave requests. Beyond finite poses and a short queue, it requires that a gesture and
 * a reveal were really seen, so a run in which nothing happened cannot pass.
 */
#include "LiveScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using pomwick::scene::test::finite;
using pomwick::scene::test::LiveScene;

// The audio thread renders without pause while the scene reads the cue words, the cue level and
// the frame and makes its requests: every value they share must be read whole.
TEST(SceneThreads, FramesAndRequestsWhileTheAudioThreadRenders)
{
    LiveScene s;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, LiveScene::blockSize);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                s.processor->processBlock(buffer, midi);
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    s.setWaveLayer(true);
    bool sawGesture = false, sawReveal = false;
    for (int frame = 0; frame < 900; ++frame)
    {
        // 900 frames make six rounds of 150, each with one request of each kind at its own offset.
        switch (frame % 150)
        {
        case 1:
            s.scene.audition(false, std::chrono::steady_clock::now());
            break;
        case 40:
            s.clickDrawer();
            break;
        case 100:
            s.chooseWave(std::nullopt);
            break;
        default:
            break;
        }
        const auto p = s.scene.advance(LiveScene::frameSeconds, false, false);
        if (p.slateChoice)
            s.applyWave(*p.slateChoice);
        sawGesture = sawGesture || p.gestureActive;
        sawReveal = sawReveal || p.drawerRevealed;
        ASSERT_TRUE(finite(p.scene) && finite(p.gesture) && finite(p.slate));
        ASSERT_LE(s.scene.followUps().size(), 2u);
        // The pause gives the audio thread time to render between frames; the gesture depends on
        // the progress of its cue.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The thread uses s by reference, so it has to be stopped and joined before s is destroyed.
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(sawReveal);
    EXPECT_TRUE(sawGesture);
}
