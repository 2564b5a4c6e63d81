#pragma once

#include "PoseChecks.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/scene/SceneInteraction.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <array>
#include <memory>
#include <optional>

namespace pomwick::scene::test
{
// A scene over the processor as the application builds it, prepared at 48 kHz in 512-sample blocks.
// The test is the audio callback: each frame renders as many blocks as the frame's time covers, so
// the published cue words move as they would under a running editor.
class LiveScene
{
public:
    static constexpr int blockSize = 512;
    static constexpr float frameSeconds = 1.0f / 60.0f;

    LiveScene()
    {
        processor->setPlayConfigDetails(0, 2, 48000.0, blockSize);
        processor->prepareToPlay(48000.0, blockSize);
        render(1);
    }

    void render(int blocks)
    {
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
            processor->processBlock(buffer, midi);
    }

    // One presentation frame after the audio of `dt` seconds.
    SceneInteraction::Presentation frame(float dt = frameSeconds, bool reducedMotion = false,
                                         bool editing = false)
    {
        pendingSamples += static_cast<double>(dt) * 48000.0;
        while (pendingSamples >= blockSize)
        {
            render(1);
            pendingSamples -= blockSize;
        }
        auto p = scene.advance(dt, reducedMotion, editing);
        seconds += dt;
        return p;
    }

    // What the pointer code and the menus do: queue while the scene is busy.
    void clickDrawer(bool reducedMotion = false)
    {
        if (scene.busy())
            scene.queueFollowUp(true, std::nullopt);
        else
            scene.beginDrawer(processor->stageRummage(), reducedMotion);
    }

    void chooseWave(std::optional<int> id, bool reducedMotion = false)
    {
        if (scene.busy())
            scene.queueFollowUp(false, id);
        else
            scene.startSlate(id, reducedMotion);
    }

    // What the frame does with a slate choice: one UI edit of the seven Wave-source values.
    void applyWave(int id)
    {
        const auto c = BodySourceChoice::forItem(id);
        if (!c)
            return;
        const auto edit = processor->beginUiEdit();
        const std::array<std::pair<const char*, float>, 7> values{{
            {"bodyWave", static_cast<float>(c->wave)},
            {"bodySourceRevision", static_cast<float>(c->revision)},
            {"bodyExtendedBandwidth", c->extendedBandwidth ? 1.0f : 0.0f},
            {"bodyClassicSource", static_cast<float>(c->classicSource)},
            {"bodySourceFamily", static_cast<float>(c->sourceFamily)},
            {"bodyNoiseColor", static_cast<float>(c->noiseColour)},
            {"bodyBrownNoise", c->brownNoise ? 1.0f : 0.0f},
        }};
        for (const auto& [parameter, value] : values)
            processor->previewUiParameter(edit, parameter, value);
        processor->commitUiEdit(edit);
    }

    void setWaveLayer(bool on)
    {
        auto patch = processor->patch();
        patch.waveLayer = on;
        processor->publish(patch, 0, false);
    }

    int wave() const { return SceneInteraction::waveMenuId(processor->observation()); }

    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor = PomwickProcessor::createForApplication();
    SceneInteraction scene{*processor};
    juce::AudioBuffer<float> buffer{2, blockSize};
    double pendingSamples = 0.0;
    float seconds = 0.0f;
};
} // namespace pomwick::scene::test
