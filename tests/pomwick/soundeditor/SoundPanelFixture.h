#pragma once

#include "../controls/ControlsFixture.h"
#include "pomwick/soundeditor/Model.h"
#include "pomwick/soundeditor/SoundPanel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The real processor in a temporary home and a sound panel over it, laid out at a docked size, with
// helpers to find its controls by component ID, to drive them with synthetic events and to hear
// what the processor plays.
// Writes a picture of the panel to the folder named by POMWICK_PANEL_PICTURES, when it is set.
inline void keepPanelPicture(const juce::Image& image, const juce::String& name, float scale)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("POMWICK_PANEL_PICTURES", {});
    if (folder.isEmpty())
        return;
    juce::File file = juce::File(folder).getChildFile(name + (scale > 1.0f ? "@2x" : "") + ".png");
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

class SoundPanelFixture : public ControlsFixture
{
protected:
    SoundPanelFixture()
    {
        panel = std::make_unique<pomwick::ui::SoundPanel>(model, *processor);
        panel->setSize(900, pomwick::ui::SoundPanel::height);
    }

    template<typename T = juce::Component>
    T* find(const juce::String& id) const
    {
        return dynamic_cast<T*>(findIn(*panel, id));
    }

    static juce::Component* findIn(juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID() == id)
                return child;
            if (auto* deeper = findIn(*child, id))
                return deeper;
        }
        return nullptr;
    }

    // The first component with this ID that shows inside the panel (it and its parents visible).
    juce::Component* visible(const juce::String& id) const { return visibleIn(*panel, id); }

    static juce::Component* visibleIn(juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (!child->isVisible())
                continue;
            if (child->getComponentID() == id)
                return child;
            if (auto* deeper = visibleIn(*child, id))
                return deeper;
        }
        return nullptr;
    }

    static juce::Component* findByName(juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }

    // Chooses a "Wave source" item as the user does.
    void chooseSource(int itemId)
    {
        auto* box = dynamic_cast<juce::ComboBox*>(findByName(*panel, "Wave source"));
        ASSERT_NE(box, nullptr);
        box->setSelectedId(itemId, juce::sendNotificationSync);
        panel->updateVisibility();
    }

    float value(const char* id) const { return processor->parameter(id); }

    using ControlsFixture::set;
    using ControlsFixture::value;

    // Sets a parameter by its ID as the host would, outside any UI edit.
    void set(const char* id, float real)
    {
        auto* parameter = processor->parameters().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(real));
    }

    // A click on a toggle bound to its parameter: the state flips, then the button's handler runs.
    static void toggle(juce::Button& button)
    {
        button.setToggleState(!button.getToggleState(), juce::dontSendNotification);
        button.onClick();
    }

    void prepare()
    {
        processor->setPlayConfigDetails(0, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
    }

    // Plays one note from the start of a fresh render and returns the left channel.
    std::vector<float> render(int note, double seconds, double noteSeconds)
    {
        processor->reset();
        std::vector<float> out;
        const int total = static_cast<int>(seconds * 48000.0);
        const int off = static_cast<int>(noteSeconds * 48000.0);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int at = 0; at < total; at += 512)
        {
            juce::MidiBuffer midi;
            if (at == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 0);
            if (off >= at && off < at + 512)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), off - at);
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        return out;
    }

    pomwick::ui::Model model;
    std::unique_ptr<pomwick::ui::SoundPanel> panel;
};
