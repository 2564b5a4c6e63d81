#pragma once

#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"

#include "pomwick/library/StartingPoints.h"

#include <optional>
#include <vector>

// An editor over the real processor with a preferences store in the temporary home, and the helpers
// of the menus' tests: the Wave values, the scene settled, a dialog answered.
inline const char* const waveParameters[] = {
    "bodyWave",         "bodySourceRevision", "bodyExtendedBandwidth", "bodyClassicSource",
    "bodySourceFamily", "bodyNoiseColor",     "bodyBrownNoise"};

class MenusFixture : public EditorFixture
{
protected:
    MenusFixture() { editor = open(store()); }

    pomwick::ui::EditorMenus& menus() { return editor->menus(); }

    void setWaveLayer(bool on)
    {
        auto patch = processor->patch();
        patch.waveLayer = on;
        ASSERT_TRUE(processor->publish(patch, 0, false).succeeded());
        editor->advancePresentation(0.0f);
    }

    std::vector<float> waveValues() const
    {
        std::vector<float> v;
        for (const auto* id : waveParameters)
            v.push_back(processor->parameter(id));
        return v;
    }

    // Runs frames (with the audio blocks behind them) until the scene is free.
    void settleScene()
    {
        for (int i = 0; i < 400 && editor->scene().busy(); ++i)
        {
            pump(4);
            editor->advancePresentation(1.0f / 30.0f);
        }
        ASSERT_FALSE(editor->scene().busy());
    }

    // Answers the dialog shown now.
    void answer(int result)
    {
        auto* dialog = menus().questionWindow.get();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        dialog->exitModalState(result);
        pumpMessagesUntil([dialog] { return !dialog->isVisible(); }, 2000);
    }

    juce::File userFolder() const
    {
        return juce::File(home.data().string()).getChildFile("OvelkinStudios/OvkPomwickTumblet/Presets/User");
    }

    std::optional<std::size_t> positionOf(const juce::String& name) const
    {
        const auto saved = processor->soundPresets();
        for (std::size_t k = 0; k < saved.size(); ++k)
            if (saved[k].name == name)
                return pomwick::presets::factoryRowCount + k;
        return std::nullopt;
    }

    juce::String notice() const { return editor->presentation().notice; }

    std::unique_ptr<PomwickEditor> editor;
};
