#pragma once

#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PomwickEditor.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

// The real processor in a temporary home with JUCE's message manager up, an editor over it whose
// computer keys are read from `keysDown`, and the audio thread's blocks pumped by the test.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() : processor(PomwickProcessor::createForApplication())
    {
        keysDown().fill(false);
        processor->setPlayConfigDetails(0, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
    }

    ~EditorFixture() override { keysDown().fill(false); }

    static std::array<bool, 256>& keysDown()
    {
        static std::array<bool, 256> down{};
        return down;
    }

    static bool poll(int code)
    {
        return code >= 0 && code < 256 && keysDown()[static_cast<std::size_t>(code)];
    }

    std::shared_ptr<ovk::ui::EditorPreferences> store()
    {
        return std::make_shared<ovk::ui::EditorPreferences>("Pomwick Tumblet");
    }

    std::unique_ptr<PomwickEditor> open(std::shared_ptr<ovk::ui::EditorPreferences> preferences = nullptr)
    {
        return std::make_unique<PomwickEditor>(*processor, false, false, &EditorFixture::poll,
                                               std::move(preferences), "thanksgiving");
    }

    void pump(int blocks = 1)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
            processor->processBlock(buffer, midi);
    }

public:
    // The component's picture at 1x and 2x, kept as NAME-1x.png and NAME-2x.png under
    // POMWICK_SCREENSHOT_DIR when it is set.
    static void keepPictures(juce::Component& component, const juce::String& name)
    {
        const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR");
        if (folder == nullptr)
            return;
        for (const int scale : {1, 2})
        {
            const auto image = component.createComponentSnapshot(component.getLocalBounds(), true,
                                                                 static_cast<float>(scale));
            auto file = juce::File(folder).getChildFile(name + "-" + juce::String(scale) + "x.png");
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
    }

    // The audio thread's blocks of `seconds` (the cues' clocks follow them).
    void pumpFor(double seconds) { pump(static_cast<int>(std::ceil(seconds * 48000.0 / 512.0))); }

protected:
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PomwickProcessor> processor;
};
