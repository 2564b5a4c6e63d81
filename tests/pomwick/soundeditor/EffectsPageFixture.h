#pragma once

#include "../controls/ControlsFixture.h"
#include "pomwick/soundeditor/EffectsEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The real processor as the application builds it (every rack profile on) in a temporary home, and
// the Effects page over it at the size the docked panel gives it, in rack mode.
class EffectsPageFixture : public ControlsFixture
{
protected:
    static constexpr int pageWidth = 888, rackHeight = 188, detailHeight = 216;

    EffectsPageFixture() { makePage(); }

    void makePage()
    {
        page.reset();
        page = std::make_unique<pomwick::ui::EffectsEditor>(*processor);
        page->setSize(pageWidth, rackHeight);
        page->refresh();
    }

    pomwick::ui::FxModuleCard& card(int index) { return page->cards[static_cast<std::size_t>(index)]; }

    // The visible cards as the chain shows them: the movable ones by place, then the limiter.
    std::vector<int> chainOrder() const
    {
        std::vector<std::pair<int, int>> placed;
        for (int i = 0; i < pomwick::ui::EffectsEditor::limiter; ++i)
            if (const auto& c = page->cards[static_cast<std::size_t>(i)]; c.isVisible())
                placed.emplace_back(c.getX(), i);
        std::sort(placed.begin(), placed.end());
        std::vector<int> order;
        for (const auto& [x, i] : placed)
            order.push_back(i);
        if (page->cards[pomwick::ui::EffectsEditor::limiter].isVisible())
            order.push_back(pomwick::ui::EffectsEditor::limiter);
        return order;
    }

    // The shown slider rows, as (label, x) in table order.
    std::vector<std::pair<juce::String, int>> shownSliders() const
    {
        std::vector<std::pair<juce::String, int>> shown;
        for (std::size_t r = 0; r < page->controls.size(); ++r)
            if (page->sliders[r]->isVisible())
                shown.emplace_back(page->controls[r].label, page->sliders[r]->getX());
        return shown;
    }

    juce::Slider* slider(const juce::String& label) const
    {
        for (std::size_t r = 0; r < page->controls.size(); ++r)
            if (page->sliders[r]->isVisible() && page->controls[r].label == label)
                return page->sliders[r].get();
        return nullptr;
    }

    void prepare()
    {
        processor->setPlayConfigDetails(0, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
    }

    // One note from a fresh start; both channels, interleaved block by block.
    std::vector<float> render(double seconds)
    {
        processor->reset();
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, 512);
        const int total = static_cast<int>(seconds * 48000.0);
        for (int at = 0; at < total; at += 512)
        {
            juce::MidiBuffer midi;
            if (at == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + 512);
        }
        return out;
    }

    using ControlsFixture::set;
    void set(const char* id, float real)
    {
        auto* parameter = processor->parameters().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(real));
    }
    float value(const char* id) const { return processor->parameter(id); }

    std::unique_ptr<pomwick::ui::EffectsEditor> page;
};
