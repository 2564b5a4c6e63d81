/*
 * Tests the scene's handling of drawer exchanges, slate wave changes, queued follow-ups, the
 * audition gesture and wave menu ids. Apart from the menu id test, each one builds a LiveScene,
 * makes requests on its scene or through its helpers, steps frames and reads the Presentation that
 * comes back. In it, drawerRevealed and slateChoice are events that show up in a single frame, so
 * loops must look at each frame. A drawer choice becomes the processor's current sound at the
 * reveal, while a slate choice is only handed out and the test has to apply it. Requests that
 * arrive while something runs wait in a queue with one entry per kind.
 */
#include "LiveScene.h"

#include "pomwick/model/ControlHistory.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using pomwick::scene::ExchangePose;
using pomwick::scene::SceneInteraction;
using pomwick::scene::test::finite;
using pomwick::scene::test::LiveScene;
using FollowUps = std::vector<SceneInteraction::FollowUp>;

namespace
{
constexpr int sine = 3, triangle = 13, saw = 11, brownNoise = 17;

// Picks bit 8 out of the pending request word and masks the rest, so the request number in the
// upper 32 bits has no influence on the answer.
bool quickRequested(const PomwickProcessor& processor)
{
    return ((processor.pendingCueRequest() >> 8) & 1u) != 0;
}

// Compares floats exactly on purpose: the scene has to land on the resting values themselves, and
// a pose that is merely close to them counts as still moving.
bool atRest(const ExchangePose& p)
{
    return p.phase == 6 && p.x == 1000.0f && p.y == 145.0f && p.objectAlpha == 1.0f &&
           p.outgoingAlpha == 0.0f;
}
} // namespace

TEST(SceneDrawer, WithReducedMotionAClickMakesTheNewSoundCurrentInTheNextFrame)
{
    LiveScene s;
    s.frame(LiveScene::frameSeconds, true);
    // Taken before anything is staged, since the test can only prove the reveal by seeing the
    // processor's source differ from this one.
    const auto before = s.processor->patch().source;
    ASSERT_TRUE(s.scene.beginDrawer(s.processor->stageRummage(), true));
    const auto p = s.frame(LiveScene::frameSeconds, true);
    EXPECT_TRUE(p.drawerRevealed);
    EXPECT_NE(s.processor->patch().source, before);
    // The observation returned with the reveal must already carry the new source. A frame that
    // revealed the sound but still showed the old snapshot would draw the wrong object.
    EXPECT_EQ(p.observation.snapshot.patch.source, s.processor->patch().source);
    EXPECT_TRUE(atRest(p.scene));
    EXPECT_FALSE(s.scene.busy());
    // The reveal is not taken for a change from elsewhere: nothing starts in the next frame.
    EXPECT_TRUE(atRest(s.frame(LiveScene::frameSeconds, true).scene));
}

TEST(SceneDrawer, TheNewSoundBecomesCurrentAsTheNewObjectLeavesTheDrawer)
{
    LiveScene s;
    s.frame();
    const auto before = s.processor->patch().source;
    ASSERT_TRUE(s.scene.beginDrawer(s.processor->stageRummage(), false));
    EXPECT_TRUE(s.scene.busy());
    // A negative value means that no reveal has been seen yet; the checks below use its sign as
    // the flag.
    float revealedAt = -1.0f;
    float walkedFrom = 1000.0f;
    // The five-second limit ends the loop if the exchange never finishes; the time check after the
    // loop then fails instead of the test hanging.
    while (s.seconds < 5.0f && s.scene.busy())
    {
        const auto p = s.frame();
        ASSERT_TRUE(finite(p.scene));
        if (p.scene.phase == 1)
        {
            // In phase 1 the mascot may stand still or move left from the resting x of 1000, but
            // never step back to the right.
            EXPECT_LE(p.scene.x, walkedFrom);
        }
        walkedFrom = p.scene.x;
        if (!p.drawerRevealed)
        {
            // Compares two truths: the source equals the old one exactly as long as no reveal is
            // recorded. Before the reveal both are true, afterwards both are false, so a sound
            // that changes early or reverts later fails here.
            EXPECT_EQ(s.processor->patch().source == before, revealedAt < 0.0f) << s.seconds;
            continue;
        }
        ASSERT_LT(revealedAt, 0.0f) << "revealed twice";
        revealedAt = s.seconds;
        EXPECT_NE(s.processor->patch().source, before);
        EXPECT_EQ(p.scene.phase, 3);
        // At the hand-over the old object is fully gone and the new one is still almost invisible
        // near the drawer, so the two are never seen together.
        EXPECT_EQ(p.scene.outgoingAlpha, 0.0f);
        EXPECT_LT(p.scene.objectX, 200.0f);
        EXPECT_LT(p.scene.objectAlpha, 0.05f);
    }
    // 1.02 of the timeline's units at 0.7 units a second, then the rest of its 1.97 units.
    EXPECT_NEAR(revealedAt, 1.02f / 0.7f, 0.05f);
    EXPECT_NEAR(s.seconds, 1.97f / 0.7f, 0.05f);
    EXPECT_TRUE(atRest(s.frame().scene));
}

TEST(SceneDrawer, RepeatedClicksDuringAnExchangeQueueOneRummage)
{
    LiveScene s;
    s.frame();
    s.clickDrawer();
    s.clickDrawer();
    s.clickDrawer();
    // The first click starts the exchange; the second and third share one drawer entry. Its empty
    // value stands for a rummage rather than a chosen item.
    EXPECT_EQ(s.scene.followUps(), (FollowUps{{true, std::nullopt}}));

    std::vector<float> reveals;
    while (s.seconds < 8.0f)
    {
        const auto p = s.frame();
        if (p.drawerRevealed)
            reveals.push_back(s.seconds);
        // Clicks only while the entry still waits. A click after the queue has emptied would ask
        // for another rummage, and the count of two reveals would no longer hold.
        if (reveals.size() == 1 && !s.scene.followUps().empty())
            s.clickDrawer(); // clicking on while the rummage waits adds nothing
        ASSERT_LE(s.scene.followUps().size(), 1u);
    }
    ASSERT_EQ(reveals.size(), 2u);
    // The rummage waits until the first exchange has passed 1.42 units, then reaches its own hand-over.
    EXPECT_GE(reveals[1] - reveals[0], (1.42f - 1.02f + 1.02f) / 0.7f - 0.05f);
    EXPECT_TRUE(s.scene.followUps().empty());
    EXPECT_FALSE(s.scene.busy());
}

TEST(SceneDrawer, ANewerSoundChoiceCancelsTheStagedOneAndTheQueue)
{
    LiveScene s;
    s.frame();
    s.clickDrawer();
    s.clickDrawer();
    s.frame();
    // Staging directly on the processor bypasses the scene, which has to notice in its next frame
    // that its own staged choice was superseded.
    const auto newer = s.processor->stageDrawerSource(2); // the Object menu of another view, say
    ASSERT_TRUE(newer);
    const auto p = s.frame();
    EXPECT_FALSE(s.scene.busy());
    EXPECT_TRUE(s.scene.followUps().empty());
    EXPECT_FALSE(p.drawerRevealed);
    // Cancelling must drop only the scene's own choice; the newer one has to stay current in the
    // processor.
    EXPECT_TRUE(s.processor->drawerChoiceCurrent(*newer));
}

TEST(SceneDrawer, NotesCutARevealedExchangeShortButNotAPendingOne)
{
    LiveScene s;
    s.frame();
    s.clickDrawer();
    for (int i = 0; i < 20; ++i)
        s.frame();
    // This note comes while the choice is still pending. Cutting the exchange here would lose the
    // sound that was asked for, so the scene must carry on to the reveal.
    s.processor->addNote({pomwick::NoteEvent::noteOn, 60, 0, 0.8f});
    s.frame();
    s.frame();
    EXPECT_TRUE(s.scene.busy()) << "a note before the hand-over changed the exchange";

    bool revealed = false;
    while (!revealed && s.seconds < 3.0f)
        revealed = s.frame().drawerRevealed;
    ASSERT_TRUE(revealed);
    s.processor->addNote({pomwick::NoteEvent::noteOn, 64, 0, 0.8f});
    s.frame();
    s.frame();
    EXPECT_FALSE(s.scene.busy());
    // The scene is free for new requests as soon as the note cuts the exchange, yet the pose may
    // take another 0.12 s to glide home. Two more frames allow for rounding to whole frames.
    const float settledBy = s.seconds + 0.12f + 2 * LiveScene::frameSeconds;
    SceneInteraction::Presentation p;
    while (s.seconds < settledBy)
        p = s.frame();
    EXPECT_TRUE(atRest(p.scene));
}

TEST(SceneSlate, TwoWaveChoicesWhileBusyLeaveOneEntryThatRunsNext)
{
    LiveScene s;
    s.setWaveLayer(true);
    s.applyWave(sine);
    s.frame();
    s.chooseWave(std::nullopt); // "Next wave": Sine to Triangle
    ASSERT_TRUE(s.scene.busy());
    // Triangle is queued and then replaced by saw, so it never runs from the queue.
    s.chooseWave(triangle);
    s.chooseWave(saw);
    EXPECT_EQ(s.scene.followUps(), (FollowUps{{false, saw}}));

    std::vector<int> choices;
    while (s.seconds < 10.0f)
    {
        const auto p = s.frame();
        ASSERT_TRUE(finite(p.slate));
        if (p.slateChoice)
        {
            // Handed out between wiping and drawing.
            EXPECT_GE(p.slate.wipe, 0.99f);
            EXPECT_LE(p.slate.draw, 0.05f);
            choices.push_back(*p.slateChoice);
            // The scene does not change the wave itself. Applying the choice in the same frame
            // also gives the queued entry the right current wave to start from.
            s.applyWave(*p.slateChoice);
        }
    }
    // The triangle here comes from the first request, the step after sine, and not from the queued
    // triangle that saw replaced.
    EXPECT_EQ(choices, (std::vector<int>{triangle, saw}));
    EXPECT_EQ(s.wave(), saw);
    EXPECT_FALSE(s.scene.busy());
    EXPECT_TRUE(s.scene.followUps().empty());
}

TEST(SceneSlate, ReducedMotionHandsTheChoiceOutInTheNextFrameWithoutMoving)
{
    LiveScene s;
    s.setWaveLayer(true);
    s.applyWave(sine);
    s.frame(LiveScene::frameSeconds, true);
    ASSERT_TRUE(s.scene.startSlate(std::nullopt, true));
    auto p = s.frame(LiveScene::frameSeconds, true);
    EXPECT_EQ(p.slateChoice, triangle);
    EXPECT_FALSE(p.slate.running);
    EXPECT_TRUE(atRest(p.scene));
    s.applyWave(*p.slateChoice);
    p = s.frame(LiveScene::frameSeconds, true);
    // A choice is handed out once; a second frame that repeated it would make the caller apply the
    // same wave again.
    EXPECT_FALSE(p.slateChoice);
    EXPECT_EQ(s.wave(), triangle);
}

TEST(SceneSlate, NextWaveFollowsTheOrderAndWrapsToSine)
{
    struct Row
    {
        int from, to;
    };
    // The order is a fixed list and not numeric: 13 is followed by 11, and 17 as the last entry
    // wraps to 3. The ids 2, 1 and 10 are not in the list, so they also lead to sine.
    const Row rows[]{{sine, triangle}, {triangle, saw}, {brownNoise, sine}, {2, sine}, {1, sine}, {10, sine}};
    LiveScene s;
    s.setWaveLayer(true);
    for (const auto& row : rows)
    {
        s.applyWave(row.from);
        // The scene needs a frame to observe the wave just applied, because the next wave is
        // worked out from what it last saw.
        s.frame(LiveScene::frameSeconds, true);
        ASSERT_EQ(s.wave(), row.from);
        ASSERT_TRUE(s.scene.startSlate(std::nullopt, true));
        EXPECT_EQ(s.frame(LiveScene::frameSeconds, true).slateChoice, row.to) << row.from;
    }
}

TEST(SceneSlate, StartsOnlyWithTheWaveLayerOnAndTowardAnotherWave)
{
    LiveScene s;
    s.setWaveLayer(false);
    s.frame();
    EXPECT_FALSE(s.scene.startSlate(std::nullopt, false));
    s.setWaveLayer(true);
    s.applyWave(sine);
    s.frame();
    // Sine is already the current wave, so the request is refused and must leave the scene idle.
    EXPECT_FALSE(s.scene.startSlate(sine, false));
    EXPECT_FALSE(s.scene.busy());
    EXPECT_TRUE(s.scene.startSlate(saw, false));

    // Switching the layer off ends it and drops queued waves.
    s.scene.queueFollowUp(false, triangle);
    s.frame();
    s.setWaveLayer(false);
    const auto p = s.frame();
    EXPECT_FALSE(p.slate.running);
    EXPECT_FALSE(p.slateChoice);
    EXPECT_TRUE(s.scene.followUps().empty());
}

TEST(SceneSlate, AStrokeStartedAfterTheRequestEndsItOneInProgressDoesNot)
{
    for (bool strokeAtRequest : {false, true})
    {
        LiveScene s;
        s.setWaveLayer(true);
        s.applyWave(sine);
        // The last argument says whether a stroke is in progress. Its value in this frame is what
        // the scene can hold as the state at the time of the request.
        s.frame(LiveScene::frameSeconds, false, strokeAtRequest);
        ASSERT_TRUE(s.scene.startSlate(std::nullopt, false));
        EXPECT_TRUE(s.frame(LiveScene::frameSeconds, false, strokeAtRequest).slate.running);
        bool running = true;
        for (int i = 0; i < 10; ++i)
            running = s.frame(LiveScene::frameSeconds, false, true).slate.running;
        // With no stroke at the request, the one in the loop is new and ends the slate. With a
        // stroke already held, it simply continues and the slate keeps running.
        EXPECT_EQ(running, strokeAtRequest);
    }
}

TEST(SceneSlate, AnotherEditOpenedBeforeTheWipeEndsItTheOneOpenAtTheRequestDoesNot)
{
    for (bool openAtRequest : {false, true})
    {
        LiveScene s;
        s.setWaveLayer(true);
        s.applyWave(sine);
        s.frame();
        std::uint64_t edit = 0;
        // An edit opened here precedes startSlate and has to be tolerated. Opened after the
        // request instead, the same edit on the same parameter has to stop the slate.
        if (openAtRequest)
        {
            edit = s.processor->beginUiEdit();
            s.processor->previewUiParameter(edit, "balance", 0.4f);
        }
        ASSERT_TRUE(s.scene.startSlate(std::nullopt, false));
        s.frame();
        if (!openAtRequest)
        {
            edit = s.processor->beginUiEdit();
            s.processor->previewUiParameter(edit, "balance", 0.4f);
        }
        EXPECT_EQ(s.frame().slate.running, openAtRequest);
        s.processor->cancelUiEdit(edit);
    }
}

TEST(SceneSlate, WaitsAtTheSlateForItsCueAnEighthOfASecondAtMost)
{
    // No audio runs, so the slate cue never reports: the mascot reaches the slate after
    // (0.22 + 0.22) / 0.7 s, waits 0.12 s and wipes anyway.
    LiveScene s;
    s.setWaveLayer(true);
    s.applyWave(sine);
    s.scene.advance(0.0f, false, false);
    ASSERT_TRUE(s.scene.startSlate(std::nullopt, false));
    // The start values are the failing ones: if no step fell into a time window, waiting would
    // stay 1 and wiping 0, and the checks at the end would fail.
    float seconds = 0.0f, waiting = 1.0f, wiping = 0.0f;
    constexpr float step = 0.005f;
    while (seconds < 0.9f)
    {
        const float wipe = s.scene.advance(step, false, false).slate.wipe;
        seconds += step;
        // Arrival is at 0.44 / 0.7 = 0.629 s and the wait ends at 0.749 s. The window from 0.68 to
        // 0.72 s lies well inside the wait, and 0.85 s is well past it.
        if (seconds > 0.68f && seconds < 0.72f)
            waiting = std::min(waiting, wipe);
        if (seconds > 0.85f)
            wiping = std::max(wiping, wipe);
    }
    EXPECT_LT(waiting, 0.001f);
    EXPECT_GT(wiping, 0.01f);
}

TEST(SceneFollowUps, AWholeSoundChangeDiscardsThem)
{
    LiveScene s;
    s.setWaveLayer(true);
    s.frame();
    s.clickDrawer();
    s.scene.queueFollowUp(true, 4);
    s.scene.queueFollowUp(false, std::nullopt);
    s.frame();
    // An ordinary frame leaves both entries in place while the exchange runs, so their loss
    // further down can only be due to the preset.
    ASSERT_EQ(s.scene.followUps().size(), 2u);
    ASSERT_TRUE(s.processor->loadFactoryPreset(3).succeeded());
    s.frame();
    EXPECT_TRUE(s.scene.followUps().empty());
}

TEST(SceneFollowUps, RestoringTheSameSoundDiscardsThemToo)
{
    // Queued in the frame's own time (as the pointer code does between frames), the entry would
    // start in the next frame; a restore of the same sound in between discards it.
    LiveScene s;
    s.frame();
    s.scene.queueFollowUp(true, 4);
    juce::MemoryBlock state;
    s.processor->getStateInformation(state);
    const auto source = s.processor->patch().source;
    s.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The source is equal before and after, so comparing sounds would reveal nothing; the scene
    // has to recognise the restore itself as a change.
    ASSERT_EQ(s.processor->patch().source, source);
    s.frame();
    EXPECT_TRUE(s.scene.followUps().empty());
    EXPECT_FALSE(s.scene.busy());
}

TEST(SceneFollowUps, KeepOneEntryPerKindWithTheNewestValue)
{
    LiveScene s;
    s.scene.queueFollowUp(true, 4);
    s.scene.queueFollowUp(false, triangle);
    s.scene.queueFollowUp(true, std::nullopt); // an empty value keeps the item asked for
    s.scene.queueFollowUp(false, saw);
    s.scene.queueFollowUp(true, 6);
    // A new value replaces the old one within its entry. The drawer value 6 was queued last, yet
    // its entry still stands ahead of the wave entry.
    EXPECT_EQ(s.scene.followUps(), (FollowUps{{true, 6}, {false, saw}}));
    s.frame(LiveScene::frameSeconds, true);
    EXPECT_TRUE(s.scene.followUps().empty()) << "reduced motion empties the queue";
}

TEST(SceneAudition, ASecondClickWithinAThirdOfASecondAsksForTheQuickCue)
{
    LiveScene s;
    s.frame();
    // Click times are passed in, so the test can place clicks seconds apart without waiting for
    // real time to pass.
    const auto t0 = std::chrono::steady_clock::now();
    s.scene.audition(false, t0);
    EXPECT_FALSE(quickRequested(*s.processor));
    // Before the audio has taken the first request nothing sounds: only the time makes it quick.
    s.scene.audition(false, t0 + std::chrono::milliseconds(200));
    EXPECT_TRUE(quickRequested(*s.processor));
    // This click is 400 ms after the second and 600 ms after the first, beyond a third of a second
    // from either, so it is not quick.
    s.scene.audition(false, t0 + std::chrono::milliseconds(600));
    EXPECT_FALSE(quickRequested(*s.processor));

    // Later, while the cue still sounds, it is quick too.
    s.frame();
    ASSERT_TRUE(pomwick::scene::CueFrame::decode(s.processor->cueState.load(), 0).active);
    s.scene.audition(false, t0 + std::chrono::seconds(5));
    EXPECT_TRUE(quickRequested(*s.processor));

    // Once the cue is over and the time has passed, the mascot walks in again.
    for (int i = 0; i < 600 && s.frame().gestureActive; ++i)
    {
    }
    for (int i = 0; i < 10; ++i)
        s.frame();
    s.scene.audition(false, t0 + std::chrono::seconds(30));
    EXPECT_FALSE(quickRequested(*s.processor));
}

TEST(SceneAudition, TheGestureFollowsTheCueAndCountsItsStrikeOnce)
{
    LiveScene s;
    s.frame();
    s.scene.audition(false, std::chrono::steady_clock::now());
    bool active = false, struck = false, ended = false;
    float nearest = 1000.0f, loudest = 0.0f;
    std::uint64_t strikes = 0;
    while (s.seconds < 10.0f && !ended)
    {
        const auto p = s.frame();
        ASSERT_TRUE(finite(p.gesture));
        if (p.gestureActive)
        {
            active = true;
            // While the gesture is active it owns the mascot, so the pose to be drawn must be
            // exactly the gesture's own.
            EXPECT_EQ(p.scene, p.gesture.pose);
            nearest = std::min(nearest, p.scene.x);
            loudest = std::max(loudest, p.cueLevel);
        }
        struck = struck || p.struck;
        strikes = p.strikes;
        // Inactive frames before the gesture starts must not end the loop, hence the test that it
        // was active at some time.
        ended = active && !p.gestureActive;
    }
    EXPECT_TRUE(active);
    EXPECT_TRUE(struck);
    EXPECT_TRUE(ended);
    EXPECT_EQ(strikes, 1u);
    EXPECT_LT(nearest, 900.0f); // walked to the object
    EXPECT_GT(loudest, 0.0f);   // the cue's level reached the scene
}

TEST(SceneAudition, ARestedGestureEndsAtOnceAndIgnoresTheRestOfItsCue)
{
    LiveScene s;
    s.frame();
    s.scene.audition(false, std::chrono::steady_clock::now());
    bool active = false;
    while (s.seconds < 10.0f && !active)
        active = s.frame().gestureActive;
    ASSERT_TRUE(active);
    s.scene.restGesture();
    // The cue may go on sounding after the rest, so the scene has to remember that it dismissed
    // this one and not pick the gesture up again.
    for (int i = 0; i < 120; ++i)
        ASSERT_FALSE(s.frame().gestureActive) << i;
}

TEST(SceneAudition, CallSecondsCountsUpFromTheCallAndStopsAtTwo)
{
    LiveScene s;
    EXPECT_EQ(s.frame().callSeconds, 2.0f);
    s.scene.callSeconds = 0.0f;
    EXPECT_FLOAT_EQ(s.frame(0.05f).callSeconds, 0.05f);
    // A frame adds at most 0.1 s: 0.05 plus a 2 s step gives 0.15. The NaN and negative steps that
    // follow add nothing.
    EXPECT_FLOAT_EQ(s.frame(2.0f).callSeconds, 0.15f);
    EXPECT_FLOAT_EQ(s.frame(pomwick::test::notANumber).callSeconds, 0.15f);
    EXPECT_FLOAT_EQ(s.frame(-1.0f).callSeconds, 0.15f);
    for (int i = 0; i < 30; ++i)
        s.frame(0.1f);
    // Thirty steps of 0.1 s would bring 0.15 up to 3.15, but the count stops at exactly 2.
    EXPECT_EQ(s.frame().callSeconds, 2.0f);
}

TEST(SceneWaves, TheMenuIdComesFromTheSevenWaveSourceValues)
{
    struct Row
    {
        std::vector<std::pair<const char*, float>> values;
        int id;
    };
    // A row lists only the values that differ from zero. Some rows show which value wins: the
    // classic source with wave 2 gives 13 and not 3, and brown noise together with source family 1
    // gives 17 and not 14.
    const std::vector<Row> rows{
        {{}, 1},
        {{{"bodyWave", 2.0f}}, 3},
        {{{"bodyWave", 3.0f}, {"bodySourceRevision", 1.0f}}, 9},
        {{{"bodyWave", 4.0f}, {"bodySourceRevision", 1.0f}, {"bodyExtendedBandwidth", 1.0f}}, 12},
        {{{"bodyClassicSource", 1.0f}, {"bodyWave", 2.0f}}, 13},
        {{{"bodySourceFamily", 1.0f}}, 14},
        {{{"bodySourceFamily", 2.0f}}, 15},
        {{{"bodySourceFamily", 2.0f}, {"bodyNoiseColor", 1.0f}}, 16},
        {{{"bodyBrownNoise", 1.0f}, {"bodySourceFamily", 1.0f}}, 17},
    };
    for (const auto& row : rows)
    {
        pomwick::control::Observation o;
        o.snapshot.sound.fill(0.0f);
        // The lookup result is dereferenced unchecked, so an id in the table above has to be the
        // name of an existing parameter.
        for (const auto& [id, value] : row.values)
            pomwick::ControlHistory::setValue(o.snapshot, *pomwick::ControlHistory::parameterIndex(id),
                                              value);
        EXPECT_EQ(SceneInteraction::waveMenuId(o), row.id) << row.id;
    }
    EXPECT_EQ(SceneInteraction::waveOrder(), (std::vector<int>{3, 13, 11, 12, 14, 15, 16, 17}));
}
